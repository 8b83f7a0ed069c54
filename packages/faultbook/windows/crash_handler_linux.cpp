/*
 * Writes a text report when one of the listed signals hits the process, then hands the signal to
 * whatever handled it before. installCrashHandler stores the folder, saves the earlier actions and
 * registers crashSignalHandler, which names the file, fills it through the shared CrashLineWriter
 * and passes the signal on. The first thread to crash claims s_crashOnce and is the sole user of
 * the static buffers; later ones wait for s_crashWritten. The handler works with static storage
 * and plain system calls, because the heap may be damaged or locked at that moment.
 */
#include "faultbook/windows/crash_handler.h"

#include "faultbook/windows/crash_line_writer.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace tavrin::faultbook {

namespace {

constexpr std::size_t kCrashPathBytes = 4096;
constexpr int kCrashMaxFrames = 62;
constexpr std::size_t kCrashMapsBufferBytes = 8192;
constexpr std::size_t kCrashAltStackBytes = 64 * 1024;
// A second crashing thread waits this long for the first one's file.
constexpr int kCrashWriterWaitMillis = 2000;

// The position in this list is also the index into s_previousActions, so the order may change
// between builds but not while the process runs.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kCrashSignalCount =
    static_cast<int>(sizeof(kCrashSignals) / sizeof(kCrashSignals[0]));

// Everything the handler touches is static: it never allocates.
char s_crashFolder[kCrashPathBytes];
bool s_crashInstalled = false;
struct sigaction s_previousActions[kCrashSignalCount];
// Goes from 0 to 1 once and is not reset, so a process writes one report at most.
std::atomic<int> s_crashOnce{0};
std::atomic<int> s_crashWritten{0};
char s_crashFileName[kCrashPathBytes];
CrashLineWriter s_crashLine;
void *s_crashFrames[kCrashMaxFrames];
char s_mapsBuffer[kCrashMapsBufferBytes];
// Room for a full path plus 128 bytes for the fields before it; findModule cuts longer lines.
char s_moduleLine[kCrashPathBytes + 128];
char s_modulePath[kCrashPathBytes];
alignas(16) char s_altStack[kCrashAltStackBytes];

struct ModuleHit {
    bool found = false;
    std::uint64_t base = 0;
};

// write() may take only part of the data: if 60 of 100 bytes go out, the next round sends the
// remaining 40. An interrupted call is repeated.
void writeToFd(void *context, const char *data, std::size_t size)
{
    const int fd = *static_cast<int *>(context);
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // write errors are ignored
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Reads lowercase hex digits, as the maps file prints them, and leaves c on the first other
// character. "1f-" gives 1 * 16 + 15 = 31 with c on the dash.
std::uint64_t parseHex(const char *&c)
{
    std::uint64_t value = 0;
    for (;; ++c) {
        if (*c >= '0' && *c <= '9')
            value = value * 16 + static_cast<std::uint64_t>(*c - '0');
        else if (*c >= 'a' && *c <= 'f')
            value = value * 16 + static_cast<std::uint64_t>(*c - 'a' + 10);
        else
            return value;
    }
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
// The module's base is the start of the first mapping of the same file.
void considerMapsLine(const char *line, std::uint64_t address, std::uint64_t &runBase,
                      ModuleHit &hit)
{
    // Works from left to right on one cursor: the range, then four skipped fields, then the path.
    const char *c = line;
    const std::uint64_t start = parseHex(c);
    if (*c != '-')
        return;
    ++c;
    const std::uint64_t end = parseHex(c);
    int fields = 0;
    while (*c != '\0' && fields < 4) { // perms, offset, dev, inode
        while (*c == ' ')
            ++c;
        while (*c != ' ' && *c != '\0')
            ++c;
        ++fields;
    }
    while (*c == ' ')
        ++c;
    if (*c != '/') {
        return; // anonymous memory, the stack, the vdso: no module
    }
    // A path that differs from the last one starts a new run, and its first address becomes the
    // base. Later mappings of the same file keep that base: with 0x1000-0x2000 and 0x2000-0x3000
    // of one library, address 0x2400 gets base 0x1000.
    if (std::strcmp(c, s_modulePath) != 0) {
        std::size_t i = 0;
        for (; c[i] != '\0' && i < sizeof(s_modulePath) - 1; ++i)
            s_modulePath[i] = c[i];
        s_modulePath[i] = '\0';
        runBase = start;
    }
    // The end of a mapping is exclusive; an address equal to it belongs to the next one.
    if (address >= start && address < end) {
        hit.found = true;
        hit.base = runBase;
    }
}

// Finds the mapped file holding `address` by reading /proc/self/maps with
// plain system calls; on success s_modulePath holds its path.
ModuleHit findModule(std::uint64_t address)
{
    ModuleHit hit;
    // Emptied so that the first path in the file differs from it and sets the base.
    s_modulePath[0] = '\0';
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return hit;
    std::uint64_t runBase = 0;
    // Kept outside the read loop, because a line can begin in one block and end in the next.
    std::size_t lineLength = 0;
    for (;;) {
        const ssize_t got = read(fd, s_mapsBuffer, sizeof(s_mapsBuffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !hit.found; ++i) {
            const char c = s_mapsBuffer[i];
            if (c != '\n') {
                // An overlong line loses its tail but is still followed to its newline, so the
                // next line starts clean.
                if (lineLength < sizeof(s_moduleLine) - 1)
                    s_moduleLine[lineLength++] = c;
                continue;
            }
            s_moduleLine[lineLength] = '\0';
            considerMapsLine(s_moduleLine, address, runBase, hit);
            lineLength = 0;
        }
        if (hit.found)
            break;
    }
    close(fd);
    // The buffer holds the last file looked at, which is not the answer when nothing matched.
    if (!hit.found)
        s_modulePath[0] = '\0';
    return hit;
}

// The saved program counter tells where the thread was executing. si_addr is the fallback when
// there is no context or the processor is another one; for a memory fault it is the address
// accessed, not the code.
std::uint64_t instructionAddress(const siginfo_t *info, const void *context)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
    if (uc)
        return static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc)
        return uc->uc_mcontext.pc;
#else
    (void)uc;
#endif
    return reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr);
}

const char *faultAccessKind(const void *context)
{
#if defined(__x86_64__)
    // The page-fault error code: bit 1 a write, bit 4 an instruction fetch.
    if (const auto *uc = static_cast<const ucontext_t *>(context)) {
        const auto error = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
        // The fetch bit is tested first. An error code of 0x14 gives 8, 0x6 gives 1 and 0x4 gives
        // 0, the same numbers Windows uses for execute, write and read.
        if (error & 0x10)
            return accessKindText(8);
        return accessKindText((error & 0x2) ? 1 : 0);
    }
#else
    (void)context;
#endif
    return accessKindText(~0ull);
}

__attribute__((noinline)) void writeCrashLines(int fd, int signalNumber, const siginfo_t *info,
                                               const void *context)
{
    // The writer is given the address of the parameter fd, which is valid until this function
    // returns.
    s_crashLine.reset(&writeToFd, &fd);
    const std::uint64_t address = instructionAddress(info, context);
    s_crashLine.text("kvx_crash=1").endLine();
    s_crashLine.text("platform=linux").endLine();
    s_crashLine.text("kind=signal").endLine();
    s_crashLine.text("name=").text(signalName(signalNumber)).endLine();
    s_crashLine.text("code=").hex(static_cast<std::uint32_t>(signalNumber)).endLine();
    s_crashLine.text("address=").hex(address).endLine();
    const ModuleHit hit = findModule(address);
    // Both module lines are left out when no mapped file holds the address, as after a jump
    // through a null pointer.
    if (hit.found) {
        s_crashLine.text("module=").text(s_modulePath).endLine();
        s_crashLine.text("module_offset=").hex(address - hit.base).endLine();
    }
    s_crashLine.text("thread=").decimal(static_cast<std::uint64_t>(syscall(SYS_gettid))).endLine();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    s_crashLine.text("timestamp=").decimal(static_cast<std::uint64_t>(now.tv_sec)).endLine();
    if (signalNumber == SIGSEGV && info) {
        s_crashLine.text("message=access violation ")
            .text(faultAccessKind(context))
            .hex(reinterpret_cast<std::uintptr_t>(info->si_addr))
            .endLine();
    }
    s_crashLine.text("backtrace:").endLine();
    // The list begins with the handler's own frames; the crashed code follows after them.
    const int frames = backtrace(s_crashFrames, kCrashMaxFrames);
    for (int i = 0; i < frames; ++i) {
        const auto frame = reinterpret_cast<std::uintptr_t>(s_crashFrames[i]);
        // Each lookup reads the maps again and overwrites s_modulePath, so a frame's line has to
        // be written before the next lookup.
        const ModuleHit frameHit = findModule(frame);
        s_crashLine.frameLine(static_cast<std::size_t>(i), frame,
                              frameHit.found ? s_modulePath : nullptr, frameHit.base);
    }
    // Asks the system to put the report on the disk before the signal is passed on.
    fsync(fd);
}

// Borrows s_crashLine with a sink that writes to memory. It has to run before writeCrashLines,
// which points the same writer at the file.
void buildCrashFileName()
{
    // folder + "/crash_" + pid + "_" + milliseconds since boot + ".kvxcrash",
    // cut to the buffer.
    CrashLineWriter &name = s_crashLine;
    std::size_t length = 0;
    struct Target {
        char *buffer;
        std::size_t *length;
    } target{s_crashFileName, &length};
    name.reset(
        [](void *context, const char *data, std::size_t size) {
            auto *t = static_cast<Target *>(context);
            // Stops at a newline, so none gets into the name, and leaves the last byte for the
            // terminating zero.
            for (std::size_t i = 0; i < size && data[i] != '\n' && *t->length < kCrashPathBytes - 1;
                 ++i)
                t->buffer[(*t->length)++] = data[i];
        },
        &target);
    timespec boot{};
    clock_gettime(CLOCK_MONOTONIC, &boot);
    // 12 s and 345678901 ns give 12000 + 345 = 12345.
    const std::uint64_t millis = static_cast<std::uint64_t>(boot.tv_sec) * 1000u +
                                 static_cast<std::uint64_t>(boot.tv_nsec) / 1000000u;
    name.text(s_crashFolder)
        .text("/crash_")
        .decimal(static_cast<std::uint64_t>(getpid()))
        .text("_");
    name.decimal(millis).text(".kvxcrash").endLine();
    s_crashFileName[length] = '\0';
}

int signalIndex(int signalNumber)
{
    for (int i = 0; i < kCrashSignalCount; ++i) {
        if (kCrashSignals[i] == signalNumber)
            return i;
    }
    return -1;
}

// Calls the earlier handler when there was a real one. SIG_DFL and SIG_IGN both lead to the
// default action, since a crashed process cannot go on.
void passOn(int signalNumber, siginfo_t *info, void *context)
{
    const int index = signalIndex(signalNumber);
    if (index >= 0) {
        const struct sigaction &previous = s_previousActions[index];
        // SA_SIGINFO tells which of the two handler fields is in use; they may share storage, so
        // the flag is tested before either is called.
        if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
            previous.sa_sigaction(signalNumber, info, context);
            return;
        }
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
            previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signalNumber);
            return;
        }
    }
    // The system's own handling follows: the default action, once this
    // handler returns (a fault re-executes; a sent signal is raised again).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    // A signal is blocked while its handler runs, so this one stays pending until
    // crashSignalHandler returns.
    raise(signalNumber);
}

void crashSignalHandler(int signalNumber, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    int expected = 0;
    if (s_crashOnce.compare_exchange_strong(expected, 1)) {
        buildCrashFileName();
        const int fd = open(s_crashFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeCrashLines(fd, signalNumber, info, context);
            close(fd);
        }
        // Set even when the file could not be opened, so that waiting threads do not sit out the
        // full time.
        s_crashWritten.store(1);
    } else {
        // Another thread is writing the one file; dying now would cut it short.
        for (int waited = 0; waited < kCrashWriterWaitMillis && s_crashWritten.load() == 0;
             ++waited) {
            // One million nanoseconds is 1 ms, so 2000 rounds make about two seconds.
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    errno = savedErrno;
    passOn(signalNumber, info, context);
}

void installAlternateStack()
{
    // Lets the handler run after a stack overflow on the installing thread.
    stack_t current{};
    // A stack that is already set up for this thread is kept, since its owner may depend on it.
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp)
        return;
    stack_t stack{};
    stack.ss_sp = s_altStack;
    stack.ss_size = sizeof(s_altStack);
    sigaltstack(&stack, nullptr);
}

} // namespace

bool installCrashHandler(std::string_view folderUtf8)
{
    // A path of 4096 bytes would leave no room for the terminating zero, and a zero inside it
    // would silently shorten it.
    if (folderUtf8.empty() || folderUtf8.size() >= kCrashPathBytes ||
        folderUtf8.find('\0') != std::string_view::npos)
        return false;
    char folder[kCrashPathBytes];
    std::memcpy(folder, folderUtf8.data(), folderUtf8.size());
    folder[folderUtf8.size()] = '\0';
    if (mkdir(folder, 0700) != 0 && errno != EEXIST)
        return false;
    std::memcpy(s_crashFolder, folder, folderUtf8.size() + 1);
    // Registering twice would save crashSignalHandler as its own predecessor, and passOn would
    // then call it without end.
    if (s_crashInstalled)
        return true;

    // backtrace() loads its unwinder on first use; do that now, not in a crash.
    void *warmUp[1];
    backtrace(warmUp, 1);
    installAlternateStack();
    for (int i = 0; i < kCrashSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = &crashSignalHandler;
        // SA_SIGINFO delivers the fault details and the registers; SA_ONSTACK makes use of the
        // stack set up just before.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kCrashSignals[i], &action, &s_previousActions[i]);
    }
    s_crashInstalled = true;
    return true;
}

} // namespace tavrin::faultbook
