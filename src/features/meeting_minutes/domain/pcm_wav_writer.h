#pragma once

#include "core/types/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// The sample layout of a meeting recording.
struct PcmFormat {
    int sampleRate = 16000;
    int channels = 1;
    /// Always 16: the header and the repair know no other.
    int bitsPerSample = 16;

    [[nodiscard]] int bytesPerSecond() const { return sampleRate * channels * bitsPerSample / 8; }
    bool operator==(const PcmFormat &) const = default;
};

/// A meeting recording as a PCM WAV file with the canonical 44-byte header,
/// and the repair of recordings whose writer stopped before it finished.
///
/// The writer keeps the file valid at every moment: `sync` writes the sizes of
/// what was appended into the header and makes both durable, so a process
/// killed between two syncs leaves a file that players open as it stands,
/// short of the samples since the last sync. While a writer is open its path
/// counts as the active recording, which the repair never touches.
class PcmWavWriter final {
public:
    PcmWavWriter(const PcmWavWriter &) = delete;
    PcmWavWriter &operator=(const PcmWavWriter &) = delete;
    ~PcmWavWriter();

    /// Creates (or empties) the file at `path` with a header for no samples,
    /// durable before it returns.
    [[nodiscard]] static Result<std::shared_ptr<PcmWavWriter>> create(const QString &path,
                                                                      PcmFormat format);

    /// Appends samples after those already written; not durable until `sync`.
    /// After a failed append the writer takes no more samples.
    [[nodiscard]] VoidResult append(QByteArrayView samples);
    /// Writes the sizes of everything appended into the header and flushes
    /// samples and header to the disk; fails once an append failed.
    [[nodiscard]] VoidResult sync();
    /// `sync`, then closes the file; later calls do nothing.
    [[nodiscard]] VoidResult finish();

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] PcmFormat format() const { return m_format; }
    [[nodiscard]] qint64 dataBytes() const { return m_dataBytes; }
    /// Whole seconds of audio appended so far.
    [[nodiscard]] qint64 seconds() const { return m_dataBytes / m_format.bytesPerSecond(); }

    /// The 44-byte header of a file holding `dataBytes` bytes of samples.
    [[nodiscard]] static QByteArray canonicalHeader(PcmFormat format, quint32 dataBytes);

    /// Repairs every ".wav" file directly in `folder` (not below it, no
    /// links followed); never fails, logs per file.
    static QCoro::Task<> patchOrphans(QString folder);
    /// Makes the two size fields of a canonical file agree with its length,
    /// off the UI thread. True when it wrote; false when the header was
    /// already final, the file is too short, is not the canonical layout, is
    /// too long for the 32-bit sizes, or is the active recording. A file that
    /// cannot be read or written is a failure.
    [[nodiscard]] static QCoro::Task<Result<bool>> patchHeaderFromLength(QString path);
    /// The same, on the calling thread.
    [[nodiscard]] static Result<bool> patchHeaderNow(const QString &path);
    /// Whole seconds of audio a canonical file's header describes; none for
    /// another layout or a file that cannot be read.
    [[nodiscard]] static std::optional<qint64> describedSeconds(const QString &path);
    /// True while a writer has the file open.
    [[nodiscard]] static bool isActive(const QString &path);

private:
    PcmWavWriter(QString path, PcmFormat format, int fd);

    QString m_path;
    PcmFormat m_format;
    int m_fd = -1;
    qint64 m_dataBytes = 0;
    std::optional<Failure> m_failure;
};

} // namespace tavrin
