#pragma once

#include <QByteArray>

#include <optional>

namespace tavrin {

/// The EXIF block (APP1 payload starting "Exif\0\0") of JPEG bytes, with the
/// orientation entry taken out of the image directory; none without EXIF or for a
/// block that does not parse. Used when pixels were already turned upright.
std::optional<QByteArray> exifWithoutOrientation(const QByteArray &jpeg);

/// JPEG bytes with `exif` inserted as an APP1 segment right after the start marker
/// (and after a JFIF APP0 segment, when there is one).
QByteArray insertExif(const QByteArray &jpeg, const QByteArray &exif);

} // namespace tavrin
