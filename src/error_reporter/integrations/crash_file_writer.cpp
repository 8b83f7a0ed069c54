/*
 * Writes one text file describing how the process ended: key=value lines, then the backtrace. The
 * folder must be given through setFolder before write is called, as write gives up without one;
 * creating it is a separate step, ensureFolder. The text is put together in memory first and then
 * sent to the file as one buffer.
 */
#include "error_reporter/integrations/crash_file_writer.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

namespace tavrin {

namespace {

// Counts bytes, not characters, and includes the key: "name=" leaves 4090 bytes for the value.
constexpr std::size_t kCrashLineMaxBytes = 4095;

std::string &crashFolderUtf8()
{
    static std::string folder;
    return folder;
}

std::atomic<int> &crashFileWritten()
{
    static std::atomic<int> written{0};
    return written;
}

void writeCrashBytes(int fd, const std::string &bytes)
{
    const char *data = bytes.data();
    std::size_t size = bytes.size();
    // write may take only part: after 4 of 10 bytes the loop goes on with the remaining 6. An
    // interrupted call is repeated; any other error ends the writing.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= std::size_t(written);
    }
}

// One line: no line break inside, at most 4095 bytes before its line feed.
std::string crashLine(const std::string &key, const QString &value)
{
    QString flat = value;
    // Without this, a line break in a message could start a line that reads as another key. "\r\n"
    // becomes two spaces.
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    std::string line = key + '=' + flat.toStdString();
    if (line.size() > kCrashLineMaxBytes)
        line.resize(kCrashLineMaxBytes);
    return line + '\n';
}

} // namespace

void CrashFileWriter::setFolder(const QString &folder)
{
    crashFolderUtf8() = folder.toStdString();
}

QString CrashFileWriter::folder()
{
    return QString::fromStdString(crashFolderUtf8());
}

bool CrashFileWriter::ensureFolder(const QString &folder)
{
    // mkpath also succeeds for a folder that already exists, so repeated calls work and set the
    // owner-only permissions again.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

bool CrashFileWriter::write(const char *kind, const QString &name, const QString &message,
                            const QString &frames)
{
    const std::string &folder = crashFolderUtf8();
    // The first end of the process writes; a second one (terminate inside qFatal) does not.
    int expected = 0;
    // The folder is tested first, so a call without one does not use up the single write. A failed
    // open does use it up.
    if (folder.empty() || !crashFileWritten().compare_exchange_strong(expected, 1))
        return false;
    // The steady clock does not give calendar time, so this number only helps to tell file names
    // apart; the date is in the timestamp line.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const std::string path = folder + "/crash_" + std::to_string(::getpid()) + '_' +
                             std::to_string(millis) + ".kvxcrash";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string text = "kvx_crash=1\nplatform=linux\n";
    text += std::string("kind=") + kind + '\n';
    text += crashLine("name", name);
    // The kernel's thread id, which on Linux equals the process id in the main thread.
    text += "thread=" + std::to_string(long(::syscall(SYS_gettid))) + '\n';
    text += "timestamp=" + std::to_string(qint64(std::time(nullptr))) + '\n';
    if (!message.isEmpty())
        text += crashLine("message", message);
    text += "backtrace:\n";
    for (const QString &frame : frames.split(u'\n', Qt::SkipEmptyParts)) {
        std::string line = frame.toStdString();
        if (line.size() > kCrashLineMaxBytes)
            line.resize(kCrashLineMaxBytes);
        text += line + '\n';
    }
    writeCrashBytes(fd, text);
    ::fsync(fd);
    ::close(fd);
    return true;
}

} // namespace tavrin
