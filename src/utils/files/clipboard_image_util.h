#pragma once

#include "core/time/clock.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

class QClipboard;

namespace tavrin {

/// An image the user pasted, ready to upload: png, jpg or gif file bytes.
struct PastedImage {
    QByteArray bytes;
    QString extension;

    bool operator==(const PastedImage &) const = default;
};

/// The temporary and the shown name of a pasted image.
struct PastedImageNaming {
    QString fileName;    // "image_" + milliseconds since the epoch + "." + extension
    QString displayName; // "image." + extension

    bool operator==(const PastedImageNaming &) const = default;
};

/// Reads pasted images (copied files first, then raw image data) and puts images
/// on the clipboard. Formats other than png, jpg and gif become PNG on a worker.
class ClipboardImageUtil final {
public:
    /// The clipboard defaults to the application's; it must outlive this object.
    explicit ClipboardImageUtil(QClipboard *clipboard = nullptr);

    /// None when the clipboard holds no usable image.
    [[nodiscard]] QCoro::Task<Result<std::optional<PastedImage>>> readImage() const;
    [[nodiscard]] QCoro::Task<VoidResult> writeImage(QByteArray bytes) const;

    static PastedImageNaming buildPastedImageNaming(QStringView extension, Instant now);
    /// The format of raw image bytes by their signature; png when unknown.
    static QString detectImageExtension(const QByteArray &bytes);
    /// PNG bytes of any image the decoder reads (WebP, BMP...); none otherwise.
    static std::optional<QByteArray> transcodeToPng(QByteArray bytes);
    /// Uploadable bytes and extension, transcoding to PNG where needed.
    [[nodiscard]] static QCoro::Task<Result<PastedImage>> normalizeToUploadable(QByteArray bytes,
                                                                                QString extension);

private:
    QClipboard *m_clipboard;
};

} // namespace tavrin
