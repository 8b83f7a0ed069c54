#pragma once

#include "core/time/clock.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// What to upload: a smaller copy, or the original file unchanged.
struct DownscaledImage {
    QString path;
    qint64 sizeBytes = 0;
    bool resized = false;

    bool operator==(const DownscaledImage &) const = default;
};

/// Downscales JPEG and PNG photos to a long edge of 1920 px before upload. Copies
/// go to the temporary folder (privateTemporaryFolder() unless given) as
/// "resized_<µs>_<n>.<ext>", the owner's alone; copies older than a
/// day are swept once per instance (the application keeps one for the process).
/// UI thread; decoding and encoding run on a worker.
class ImageDownscaleUtil final {
public:
    static constexpr int kMaxLongEdge = 1920;
    static constexpr int kJpegQuality = 90;

    explicit ImageDownscaleUtil(Clock &clock = systemClock(), QString tempFolder = QString());

    /// Never fails: on any error the given path and size come back, not resized.
    [[nodiscard]] QCoro::Task<DownscaledImage> forUpload(QString path, qint64 sizeBytes);

    /// The lower-case text after the last "." of the file name; empty without one.
    static QString extensionOf(QStringView path);
    /// The re-encoded bytes (PNG for "png", else JPEG at `jpegQuality`) when the
    /// image's long edge is above `maxLongEdge` and the copy is smaller than the
    /// source; none otherwise. Pure: safe on any thread.
    static std::optional<QByteArray> resizeToLongEdge(QByteArray bytes, QString extension,
                                                      int maxLongEdge = kMaxLongEdge,
                                                      int jpegQuality = kJpegQuality);

private:
    void sweepStaleTempFiles();

    Clock *m_clock;
    QString m_tempFolder;
    bool m_swept = false;
    quint64 m_sequence = 0;
};

} // namespace tavrin
