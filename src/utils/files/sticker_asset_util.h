#pragma once

#include "core/time/clock.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// A sticker written out as an uploadable temporary file.
struct StickerFile {
    QString path;
    QString name; // sticker identifier + "." + extension
    qint64 sizeBytes = 0;

    bool operator==(const StickerFile &) const = default;
};

class StickerAssetUtil final {
public:
    /// `tempFolder` defaults to privateTemporaryFolder().
    explicit StickerAssetUtil(Clock &clock = systemClock(), QString tempFolder = QString());

    /// Copies the bundled asset ("assets/..." or a ":/" resource path) to
    /// "sticker_<identifier>_<ms>.<ext>" in the temporary folder. A raster name
    /// ("x.webp", "x.png") that the bundle keeps as a drawing ("x.svg") is drawn
    /// at 512 × 512 and encoded in the named format, off the UI thread.
    [[nodiscard]] QCoro::Task<Result<StickerFile>> materializeToTempFile(QString assetPath,
                                                                         QString identifier) const;

private:
    Clock *m_clock;
    QString m_tempFolder;
};

} // namespace tavrin
