/*
 * Writes 16-bit PCM recordings into WAV files and repairs the size fields of files whose writer
 * stopped early. Creating a writer empties the file, registers its path as active and stores a
 * header for zero samples; appends then write behind that header, and syncing makes the samples
 * durable before it rewrites the two sizes. Finishing syncs, closes and unregisters the path. The
 * repair derives both sizes from the file length and skips paths found in the active set, which
 * one mutex guards because the repair runs on pool threads. All file access passes explicit
 * offsets, so no file position has to be tracked.
 */
#include "features/meeting_minutes/domain/pcm_wav_writer.h"

#include "core/logging/dev_log.h"
#include "features/meeting_minutes/domain/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtConcurrentRun>
#include <QtEndian>

#include <QCoroFuture>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kWavLogName = u"PcmWavWriter";
constexpr qint64 kHeaderBytes = 44;
constexpr qint64 kRiffSizeOffset = 4;
constexpr qint64 kDataSizeOffset = 40;
constexpr quint32 kPcmFmtChunkBytes = 16;
constexpr quint16 kPcmFormatTag = 1;
// The RIFF size field leaves out the first 8 bytes of the file, so a 32-bit value can describe at
// most 4294967295 + 8 = 4294967303 bytes.
constexpr qint64 kLargestDescribable = qint64(std::numeric_limits<quint32>::max()) + 8;

// Guards activePaths() and must be held around each access to it. The static inside the function
// is built on first use, which C++ makes thread-safe.
QMutex &activeMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &activePaths()
{
    static QSet<QString> paths;
    return paths;
}

// Gives different spellings of a path one key: "/a/b/../rec.wav" and "/a/rec.wav" both become
// "/a/rec.wav". The cleaning works on the text and does not resolve symbolic links.
QString activeKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Takes the error number as an argument so that callers read errno at the point of failure, before
// cleanup such as closing the descriptor can overwrite it.
Failure fileFailure(const QString &what, int error)
{
    return Failure{what + u": "_s + QString::fromLocal8Bit(std::strerror(error))};
}

// The whole of `bytes` at `offset`, retried over short writes and signals.
bool writeAllAt(int fd, const char *bytes, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After a short write the rest follows on: with 10 bytes at offset 44 and 4 written, the
        // next round writes 6 bytes at offset 48.
        bytes += written;
        size -= written;
        offset += written;
    }
    return true;
}

bool writeU32At(int fd, quint32 value, qint64 offset)
{
    char bytes[4];
    // WAV stores its numbers little-endian whatever the host uses, so 36 is written as the bytes
    // 24 00 00 00 in hex.
    qToLittleEndian(value, bytes);
    return writeAllAt(fd, bytes, 4, offset);
}

bool readAllAt(int fd, char *bytes, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of file, so a file that holds fewer bytes than asked for counts as a
        // failure instead of looping.
        if (got <= 0)
            return false;
        bytes += got;
        size -= got;
        offset += got;
    }
    return true;
}

// "RIFF" size "WAVE", a 16-byte PCM "fmt " chunk, then "data" at 36: the one
// layout whose two size fields the repair may rewrite. Anything else (a LIST
// or fact chunk first, an extensible format) has its sizes elsewhere.
bool isCanonicalPcm(const char *header)
{
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0 &&
           std::memcmp(header + 12, "fmt ", 4) == 0 &&
           qFromLittleEndian<quint32>(header + 16) == kPcmFmtChunkBytes &&
           qFromLittleEndian<quint16>(header + 20) == kPcmFormatTag &&
           std::memcmp(header + 36, "data", 4) == 0;
}

// Closes the descriptor on every return path of patchHeaderNow. Copying is disabled because two
// owners would close the same number twice.
class FdCloser {
public:
    explicit FdCloser(int fd)
        : m_fd(fd)
    {
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

} // namespace

// Takes ownership of `fd` and registers the path at once, so a writer that fails later in create()
// is still closed and unregistered by its destructor.
PcmWavWriter::PcmWavWriter(QString path, PcmFormat format, int fd)
    : m_path(std::move(path))
    , m_format(format)
    , m_fd(fd)
{
    QMutexLocker lock(&activeMutex());
    activePaths().insert(activeKey(m_path));
}

PcmWavWriter::~PcmWavWriter()
{
    // finish() leaves -1 here, which keeps a finished writer from closing a descriptor number that
    // may since belong to another file.
    if (m_fd >= 0)
        ::close(m_fd);
    QMutexLocker lock(&activeMutex());
    activePaths().remove(activeKey(m_path));
}

QByteArray PcmWavWriter::canonicalHeader(PcmFormat format, quint32 dataBytes)
{
    QByteArray header(kHeaderBytes, '\0');
    char *out = header.data();
    // Bytes for one sample across all channels: mono at 16 bits gives 1 * 16 / 8 = 2.
    const quint16 blockAlign = quint16(format.channels * format.bitsPerSample / 8);
    std::memcpy(out, "RIFF", 4);
    // The RIFF size covers the samples plus the 36 header bytes after the first 8, so 32000 bytes
    // of samples give 32036 here and 32000 in the data field.
    qToLittleEndian<quint32>(dataBytes + 36, out + 4);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    qToLittleEndian<quint32>(kPcmFmtChunkBytes, out + 16);
    qToLittleEndian<quint16>(kPcmFormatTag, out + 20);
    qToLittleEndian<quint16>(quint16(format.channels), out + 22);
    qToLittleEndian<quint32>(quint32(format.sampleRate), out + 24);
    qToLittleEndian<quint32>(quint32(format.bytesPerSecond()), out + 28);
    qToLittleEndian<quint16>(blockAlign, out + 32);
    qToLittleEndian<quint16>(quint16(format.bitsPerSample), out + 34);
    std::memcpy(out + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, out + 40);
    return header;
}

Result<std::shared_ptr<PcmWavWriter>> PcmWavWriter::create(const QString &path, PcmFormat format)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fileFailure(u"recording file not created"_s, errno);
    // From here the writer owns the descriptor, so the failure return below needs no close of its
    // own. The constructor is private, which rules out std::make_shared.
    std::shared_ptr<PcmWavWriter> writer(new PcmWavWriter(path, format, fd));
    const QByteArray header = canonicalHeader(format, 0);
    if (!writeAllAt(fd, header.constData(), header.size(), 0) || ::fdatasync(fd) != 0)
        return fileFailure(u"recording header not written"_s, errno);
    return Result<std::shared_ptr<PcmWavWriter>>::success(std::move(writer));
}

VoidResult PcmWavWriter::append(QByteArrayView samples)
{
    // The first append failure is kept and returned by each later append and sync, so no samples
    // are added after a gap.
    if (m_failure)
        return *m_failure;
    if (m_fd < 0)
        return Failure{u"recording file closed"_s};
    // The limit itself is allowed: 4294967259 bytes of samples plus 44 reach it exactly, and the
    // RIFF size is then the largest 32-bit value. This bound is what lets sync() narrow
    // m_dataBytes to quint32 without wrapping.
    if (m_dataBytes + samples.size() + kHeaderBytes > kLargestDescribable)
        m_failure = Failure{u"recording too long for one file"_s};
    else if (!writeAllAt(m_fd, samples.data(), samples.size(), kHeaderBytes + m_dataBytes))
        m_failure = fileFailure(u"recording samples not written"_s, errno);
    if (m_failure)
        return *m_failure;
    // Advances after a complete write only, so the sizes sync() stores do not count a partly
    // written block.
    m_dataBytes += samples.size();
    return VoidResult::success();
}

VoidResult PcmWavWriter::sync()
{
    if (m_failure)
        return *m_failure;
    if (m_fd < 0)
        return VoidResult::success();
    // Samples first, sizes after: a kill in between leaves a header that
    // describes fewer samples than the file holds, which still opens.
    if (::fdatasync(m_fd) != 0)
        return fileFailure(u"recording samples not synced"_s, errno);
    if (!writeU32At(m_fd, quint32(m_dataBytes + 36), kRiffSizeOffset) ||
        !writeU32At(m_fd, quint32(m_dataBytes), kDataSizeOffset) || ::fdatasync(m_fd) != 0)
        return fileFailure(u"recording header not synced"_s, errno);
    return VoidResult::success();
}

// Closes and unregisters even when the sync failed, and hands that failure back. Since a second
// call returns success, the first result is the one to check.
VoidResult PcmWavWriter::finish()
{
    if (m_fd < 0)
        return VoidResult::success();
    VoidResult synced = sync();
    ::close(m_fd);
    m_fd = -1;
    QMutexLocker lock(&activeMutex());
    activePaths().remove(activeKey(m_path));
    return synced;
}

bool PcmWavWriter::isActive(const QString &path)
{
    QMutexLocker lock(&activeMutex());
    return activePaths().contains(activeKey(path));
}

// Decides by length and layout whether the header may be rewritten, and returns false for each
// case it leaves alone. The checks run from the cheapest to those that need the file open.
Result<bool> PcmWavWriter::patchHeaderNow(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failure{u"recording file missing"_s};
    const qint64 length = info.size();
    // A file of exactly 44 bytes is a bare header, so there are no samples to describe.
    if (length <= kHeaderBytes)
        return Result<bool>::success(false);
    if (isActive(path)) {
        devLog(lcMeetingMinuteState(), kWavLogName,
               u"skipped the active recording "_s + info.fileName());
        return Result<bool>::success(false);
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fileFailure(u"recording file not opened"_s, errno);
    const FdCloser closer(fd);
    char header[kHeaderBytes];
    if (!readAllAt(fd, header, kHeaderBytes, 0))
        return fileFailure(u"recording header not read"_s, errno);
    if (!isCanonicalPcm(header)) {
        devLog(lcMeetingMinuteState(), kWavLogName,
               u"left a file of another layout untouched: "_s + info.fileName());
        return Result<bool>::success(false);
    }
    // Must come before the casts below, which would wrap for a longer file and store sizes that
    // are far too small.
    if (length > kLargestDescribable) {
        devWarn(lcMeetingMinuteState(), kWavLogName,
                u"refused a recording too long for its header (%1 bytes): %2"_s.arg(length).arg(
                    info.fileName()));
        return Result<bool>::success(false);
    }
    // For a length of 32044 the expected data size is 32000; a header that already says so is not
    // written again.
    if (qFromLittleEndian<quint32>(header + kDataSizeOffset) == quint32(length - kHeaderBytes))
        return Result<bool>::success(false);
    // The data size goes last because it is the field compared above: a process killed between the
    // two writes leaves it outdated, and the next repair picks the file up again.
    if (!writeU32At(fd, quint32(length - 8), kRiffSizeOffset) ||
        !writeU32At(fd, quint32(length - kHeaderBytes), kDataSizeOffset) || ::fdatasync(fd) != 0)
        return fileFailure(u"recording header not written"_s, errno);
    return Result<bool>::success(true);
}

// Reads the duration from the header, not the file length, so an unrepaired recording reports what
// its last sync described. The division drops the remainder: 80000 bytes at 32000 per second give
// 2.
std::optional<qint64> PcmWavWriter::describedSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(kHeaderBytes);
    if (header.size() != kHeaderBytes || !isCanonicalPcm(header.constData()))
        return std::nullopt;
    const quint32 byteRate = qFromLittleEndian<quint32>(header.constData() + 28);
    // A zero rate in a damaged header would otherwise divide by zero.
    if (byteRate == 0)
        return std::nullopt;
    return qint64(qFromLittleEndian<quint32>(header.constData() + kDataSizeOffset) / byteRate);
}

QCoro::Task<Result<bool>> PcmWavWriter::patchHeaderFromLength(QString path)
{
    // The lambda holds its own copy of the path, because it runs on a pool thread apart from this
    // coroutine's frame.
    auto patching = QtConcurrent::run([path] { return patchHeaderNow(path); });
    co_return co_await std::move(patching);
}

QCoro::Task<> PcmWavWriter::patchOrphans(QString folder)
{
    auto scanning = QtConcurrent::run([folder] {
        const QDir dir(folder);
        if (!dir.exists())
            return;
        // Regular files only, links not followed, in the order the folder gives.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            // The match is case-sensitive, so "a.WAV" is passed over.
            if (!entry.fileName().endsWith(u".wav"_s, Qt::CaseSensitive))
                continue;
            // A failure is logged and the loop goes on, so one unreadable file does not stop the
            // rest from being repaired.
            const Result<bool> patched = patchHeaderNow(entry.filePath());
            if (const Failure *failure = patched.failure()) {
                devWarn(lcMeetingMinuteState(), kWavLogName,
                        u"orphan patch failed for "_s + entry.fileName() + u": "_s +
                            failure->message);
            } else if (*patched.data()) {
                devLog(lcMeetingMinuteState(), kWavLogName,
                       u"patched orphaned recording header: "_s + entry.fileName());
            }
        }
    });
    co_await std::move(scanning);
}

} // namespace tavrin
