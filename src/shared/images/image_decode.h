#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace tavrin {

/// How a picture fills the box it is shown in.
enum class ImageFit : quint8 { Contain, Cover, Fill, None };

/// What size to decode a file at, in device pixels. With one side only, the
/// other follows the picture's aspect; with neither, the natural size.
struct ImageDecodeRequest {
    std::optional<int> width;
    std::optional<int> height;
    /// With both sides: fill them, cropping the centre (avatars) instead of
    /// fitting inside them.
    bool cover = false;

    bool operator==(const ImageDecodeRequest &) const = default;
};

/// The size a picture of `natural` size is decoded at for `request`.
[[nodiscard]] QSize decodedSizeFor(QSize natural, const ImageDecodeRequest &request);

/// Decodes the file at the requested size, reading only what that size needs
/// (JPEG decoders scale while reading). A null image when the file is missing,
/// unreadable or not a picture. Pure: safe on any thread.
[[nodiscard]] QImage decodeImageFile(QString path, ImageDecodeRequest request);

/// Where a picture of `picture` size goes in `box` for `fit` (centred).
[[nodiscard]] QRectF fittedImageRect(QSizeF picture, QRectF box, ImageFit fit);

} // namespace tavrin
