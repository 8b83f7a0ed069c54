// Forced faults in a helper process leave one crash file in the folder the
// error reporter armed, in the crash-file format, and the crash goes on.

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char **environ;

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct HelperExit {
    bool exited = false;
    int code = -1;
    int signal = 0;
};

HelperExit runCrashHelper(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {TAVRIN_TEST_CRASH_HELPER, TAVRIN_TEST_FAULTBOOK_LIBRARY});
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    HelperExit result;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

std::vector<fs::path> crashFilesIn(const fs::path &folder)
{
    std::vector<fs::path> files;
    if (!fs::exists(folder))
        return files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".kvxcrash")
            files.push_back(entry.path());
    }
    return files;
}

std::vector<std::string> linesOf(const fs::path &file, std::string &raw)
{
    std::ifstream in(file, std::ios::binary);
    raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < raw.size()) {
        const std::size_t end = raw.find('\n', start);
        lines.push_back(
            raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

bool isCrashHex(const std::string &text)
{
    return text.size() >= 3 && text.rfind("0x", 0) == 0 && (text.size() == 3 || text[2] != '0') &&
           text.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

bool isDecimal(const std::string &text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

class LinuxCrashHandler : public ::testing::Test {
protected:
    LinuxCrashHandler()
        : m_folder(fs::temp_directory_path() /
                   ("tavrin_crash_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~LinuxCrashHandler() override { fs::remove_all(m_folder); }

    fs::path crashFolder() const { return m_folder / "faultbook_crashes"; }

    // Checks the file line by line; returns the lines after "backtrace:".
    std::vector<std::string> checkCrashFile(const fs::path &file, const char *name,
                                            const char *code, const char *message)
    {
        std::string raw;
        const auto lines = linesOf(file, raw);
        EXPECT_EQ(raw.find('\r'), std::string::npos);
        EXPECT_EQ(raw.back(), '\n');
        EXPECT_EQ(raw.rfind("\xef\xbb\xbf", 0), std::string::npos);
        std::size_t i = 0;
        const auto next = [&]() { return i < lines.size() ? lines[i++] : std::string("<end>"); };
        EXPECT_EQ(next(), "kvx_crash=1");
        EXPECT_EQ(next(), "platform=linux");
        EXPECT_EQ(next(), "kind=signal");
        EXPECT_EQ(next(), std::string("name=") + name);
        EXPECT_EQ(next(), std::string("code=") + code);
        const std::string address = next();
        EXPECT_TRUE(address.rfind("address=", 0) == 0 && isCrashHex(address.substr(8))) << address;
        std::string line = next();
        if (line.rfind("module=", 0) == 0) {
            EXPECT_EQ(line.rfind("module=/", 0), 0u) << line;
            const std::string offset = next();
            EXPECT_TRUE(offset.rfind("module_offset=", 0) == 0 && isCrashHex(offset.substr(14)))
                << offset;
            line = next();
        }
        EXPECT_TRUE(line.rfind("thread=", 0) == 0 && isDecimal(line.substr(7))) << line;
        const std::string stamp = next();
        EXPECT_EQ(stamp.rfind("timestamp=", 0), 0u);
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const long long seconds = std::atoll(stamp.c_str() + 10);
        EXPECT_GT(seconds, now - 600);
        EXPECT_LE(seconds, now);
        if (message) {
            EXPECT_EQ(next(), std::string("message=") + message);
        }
        EXPECT_EQ(next(), "backtrace:");
        std::vector<std::string> frames(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                        lines.end());
        EXPECT_FALSE(frames.empty());
        EXPECT_LE(frames.size(), 62u);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            EXPECT_EQ(frames[f].rfind(std::to_string(f) + ": ", 0), 0u) << frames[f];
            EXPECT_EQ(frames[f].back(), ']') << frames[f];
        }
        return frames;
    }

    fs::path m_folder;
};

TEST_F(LinuxCrashHandler, WriteFaultLeavesACrashFileAndIsPassedOn)
{
    const HelperExit exit = runCrashHelper(
        {"chain-write-null", crashFolder().string(), (m_folder / "first_folder").string()});
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 77);
    EXPECT_TRUE(crashFilesIn(m_folder / "first_folder").empty())
        << "a later install moves the folder";
    const auto files = crashFilesIn(crashFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("crash_", 0), 0u);
    const auto frames = checkCrashFile(files[0], "SIGSEGV", "0xb", "access violation writing 0x0");
    std::string raw;
    const auto lines = linesOf(files[0], raw);
    EXPECT_NE(raw.find("\nmodule=" + fs::canonical(TAVRIN_TEST_CRASH_HELPER).string() + "\n"),
              std::string::npos);
    // Capture starts at the writer itself, inside the library (a sanitizer's
    // interceptor of backtrace() may stand before it).
    bool writerFrame = false;
    for (std::size_t f = 0; f < frames.size() && f < 2; ++f)
        writerFrame =
            writerFrame || frames[f].find(": libfaultbook_plugin.so+0x") != std::string::npos;
    EXPECT_TRUE(writerFrame) << frames.front();
}

TEST_F(LinuxCrashHandler, WithoutAnEarlierHandlerTheProcessStillDiesOfTheSignal)
{
    const HelperExit exit = runCrashHelper({"read-null", crashFolder().string()});
    EXPECT_FALSE(exit.exited);
    EXPECT_EQ(exit.signal, SIGSEGV);
    const auto files = crashFilesIn(crashFolder());
    ASSERT_EQ(files.size(), 1u);
    checkCrashFile(files[0], "SIGSEGV", "0xb", "access violation reading 0x0");
}

TEST_F(LinuxCrashHandler, AbortHasNoMessageLine)
{
    const HelperExit exit = runCrashHelper({"abort", crashFolder().string()});
    EXPECT_EQ(exit.signal, SIGABRT);
    const auto files = crashFilesIn(crashFolder());
    ASSERT_EQ(files.size(), 1u);
    checkCrashFile(files[0], "SIGABRT", "0x6", nullptr);
}

TEST_F(LinuxCrashHandler, TwoThreadsCrashingAtOnceWriteOneWholeFile)
{
    const HelperExit exit = runCrashHelper({"chain-two-threads", crashFolder().string()});
    EXPECT_EQ(exit.code, 77);
    const auto files = crashFilesIn(crashFolder());
    ASSERT_EQ(files.size(), 1u);
    checkCrashFile(files[0], "SIGSEGV", "0xb", "access violation writing 0x0");
}

TEST_F(LinuxCrashHandler, HandlerOutlivesThePluginHost)
{
    const HelperExit exit = runCrashHelper({"chain-after-host", crashFolder().string()});
    EXPECT_EQ(exit.code, 77);
    ASSERT_EQ(crashFilesIn(crashFolder()).size(), 1u);
}

TEST_F(LinuxCrashHandler, RefusedFolderArmsNothing)
{
    const HelperExit exit =
        runCrashHelper({"write-null", (m_folder / "missing" / "faultbook_crashes").string()});
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 5); // the helper's "install answered false"
}

} // namespace
} // namespace tavrin
