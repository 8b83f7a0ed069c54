/*
 * Writes a text report for an exception that nothing else handled, then lets the earlier filter
 * decide what follows. installCrashHandler stores the folder and registers crashFilter; on a crash
 * the filter builds the file name, and writeCrashLines sends the exception, its module and the
 * backtrace through the shared CrashLineWriter. An interlocked flag gives the static buffers to
 * the first crashing thread, while others wait for the second flag.
 */
#include "faultbook/windows/crash_handler.h"

#include "faultbook/windows/crash_line_writer.h"

#include <windows.h>

#include <cstdint>

namespace tavrin::faultbook {

namespace {

constexpr int kCrashPathChars = 260;
constexpr int kCrashMaxFrames = 62;
// 780 is 3 * 260: one UTF-16 unit needs at most three bytes in UTF-8.
constexpr int kCrashModulePathUtf8Bytes = 780;
constexpr DWORD kCrashAccessViolation = 0xC0000005u;
constexpr std::uint64_t kCrashUnixEpochIn100ns = 116444736000000000ull;
// A second crashing thread waits this long for the first one's file.
constexpr int kCrashWriterWaitMillis = 2000;

// Everything the filter touches is static: it never allocates.
wchar_t s_crashFolder[kCrashPathChars];
bool s_crashInstalled = false;
LPTOP_LEVEL_EXCEPTION_FILTER s_previousFilter = nullptr;
volatile LONG s_crashOnce = 0;
volatile LONG s_crashWritten = 0;
wchar_t s_crashFileName[kCrashPathChars];
CrashLineWriter s_crashLine;
wchar_t s_modulePath[kCrashPathChars];
char s_modulePathUtf8[kCrashModulePathUtf8Bytes + 1];
void *s_crashFrames[kCrashMaxFrames];

// A failed write is ignored, as nothing better can be done in a crash. The count must be passed
// because the call is not overlapped.
void writeToHandle(void *context, const char *data, std::size_t size)
{
    DWORD written = 0;
    WriteFile(*static_cast<HANDLE *>(context), data, static_cast<DWORD>(size), &written, nullptr);
}

// The module holding `address`, its path in s_modulePathUtf8 ("" when it has
// none or the path cannot be converted); null when no module holds it.
HMODULE findModule(std::uint64_t address)
{
    HMODULE module = nullptr;
    s_modulePathUtf8[0] = '\0';
    // With the unchanged reference count the handle is only borrowed, so it must not be freed.
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(address)), &module) ||
        !module)
        return nullptr;
    const DWORD length = GetModuleFileNameW(module, s_modulePath, kCrashPathChars);
    // Ends the text even when a longer path was cut to the buffer.
    s_modulePath[kCrashPathChars - 1] = L'\0';
    if (length > 0) {
        // A length of -1 converts up to and including the terminating zero.
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, s_modulePath, -1, s_modulePathUtf8,
                                              kCrashModulePathUtf8Bytes, nullptr, nullptr);
        if (bytes <= 0)
            s_modulePathUtf8[0] = '\0';
        s_modulePathUtf8[kCrashModulePathUtf8Bytes] = '\0';
    }
    return module;
}

void appendWide(std::size_t &length, const wchar_t *text)
{
    for (; *text != L'\0' && length < kCrashPathChars - 1; ++text)
        s_crashFileName[length++] = *text;
}

void appendWideDecimal(std::size_t &length, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits.
    wchar_t digits[20];
    int count = 0;
    // Runs at least once, so 0 yields a digit. The lowest digit comes first: 305 is stored as 5,
    // 0, 3 and copied out backwards.
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0 && length < kCrashPathChars - 1)
        s_crashFileName[length++] = digits[--count];
}

void buildCrashFileName()
{
    // The append helpers advance this length and stop one short of the buffer's end, which keeps
    // room for the zero.
    std::size_t length = 0;
    appendWide(length, s_crashFolder);
    appendWide(length, L"\\crash_");
    appendWideDecimal(length, GetCurrentProcessId());
    appendWide(length, L"_");
    appendWideDecimal(length, GetTickCount64());
    appendWide(length, L".kvxcrash");
    s_crashFileName[length] = L'\0';
}

__attribute__((noinline)) void writeCrashLines(HANDLE file, const EXCEPTION_POINTERS *pointers)
{
    s_crashLine.reset(&writeToHandle, &file);
    const EXCEPTION_RECORD *record = pointers ? pointers->ExceptionRecord : nullptr;
    const DWORD code = record ? record->ExceptionCode : 0;
    const auto address = static_cast<std::uint64_t>(
        reinterpret_cast<std::uintptr_t>(record ? record->ExceptionAddress : nullptr));
    s_crashLine.text("kvx_crash=1").endLine();
    s_crashLine.text("platform=windows").endLine();
    s_crashLine.text("kind=seh").endLine();
    s_crashLine.text("name=").text(sehExceptionName(code)).endLine();
    s_crashLine.text("code=").hex(code).endLine();
    s_crashLine.text("address=").hex(address).endLine();
    // A module's handle is its load address, so subtracting it gives an offset that does not
    // depend on where the module was loaded.
    if (HMODULE module = findModule(address)) {
        s_crashLine.text("module=").text(s_modulePathUtf8).endLine();
        s_crashLine.text("module_offset=")
            .hex(address - static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(module)))
            .endLine();
    }
    s_crashLine.text("thread=").decimal(GetCurrentThreadId()).endLine();
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // File time counts steps of 100 ns, ten million to a second. A count 25000000 above the Unix
    // epoch gives 2.
    s_crashLine.text("timestamp=")
        .decimal((ticks - kCrashUnixEpochIn100ns) / 10000000ull)
        .endLine();
    // An access violation carries two values, the kind of access and the address; the count is
    // checked before they are read.
    if (record && code == kCrashAccessViolation && record->NumberParameters >= 2) {
        s_crashLine.text("message=access violation ")
            .text(accessKindText(record->ExceptionInformation[0]))
            .hex(record->ExceptionInformation[1])
            .endLine();
    }
    s_crashLine.text("backtrace:").endLine();
    const USHORT frames = RtlCaptureStackBackTrace(0, kCrashMaxFrames, s_crashFrames, nullptr);
    for (USHORT i = 0; i < frames; ++i) {
        const auto frame =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s_crashFrames[i]));
        // Overwrites s_modulePathUtf8, so the line is written before the next frame is looked up.
        // Without a module the path is null and the base 0.
        HMODULE module = findModule(frame);
        s_crashLine.frameLine(i, frame, module ? s_modulePathUtf8 : nullptr,
                              static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(module)));
    }
    FlushFileBuffers(file);
}

LONG WINAPI crashFilter(EXCEPTION_POINTERS *pointers)
{
    // Returns the old value, so exactly one thread sees 0 and writes.
    if (InterlockedCompareExchange(&s_crashOnce, 1, 0) == 0) {
        buildCrashFileName();
        HANDLE file = CreateFileW(s_crashFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            writeCrashLines(file, pointers);
            CloseHandle(file);
        }
        // Also set when the file could not be created, which releases the waiting threads early.
        InterlockedExchange(&s_crashWritten, 1);
    } else {
        // Another thread is writing the one file; dying now would cut it short.
        for (int waited = 0; waited < kCrashWriterWaitMillis && s_crashWritten == 0; ++waited)
            Sleep(1);
    }
    // The earlier filter's answer is returned as it is; without one, Windows goes on with its
    // default handling.
    if (s_previousFilter)
        return s_previousFilter(pointers);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

bool installCrashHandler(std::string_view folderUtf8)
{
    if (folderUtf8.empty())
        return false;
    wchar_t folder[kCrashPathChars] = {};
    // Malformed UTF-8 and paths over 259 units make this return 0. An explicit length means that
    // no terminating zero is written, so it is added below.
    const int chars =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, folderUtf8.data(),
                            static_cast<int>(folderUtf8.size()), folder, kCrashPathChars - 1);
    if (chars <= 0)
        return false;
    folder[chars] = L'\0';
    if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // Copied only once the folder exists, up to and including the zero.
    for (int i = 0; i <= chars; ++i)
        s_crashFolder[i] = folder[i];
    // A second registration would return crashFilter as the previous filter, and it would then
    // call itself.
    if (!s_crashInstalled) {
        s_previousFilter = SetUnhandledExceptionFilter(&crashFilter);
        s_crashInstalled = true;
    }
    return true;
}

} // namespace tavrin::faultbook
