#pragma once

#include <QColor>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>

#include <optional>

namespace tavrin {

/// "#RRGGBB" (opaque) or "#AARRGGBB"; anything else gives none.
std::optional<QColor> quillColorFromHex(std::optional<QStringView> text);

/// Opaque black on colours whose WCAG 2 relative luminance is above 0.5, else
/// opaque white (exactly 0.5 gives white).
QColor quillContrastOn(const QColor &colour);

/// The editors' custom-style callback: a "background" attribute with a valid hex
/// colour gives a format whose only setting is the legible text colour on it;
/// anything else gives an empty format that inherits everything.
QTextCharFormat quillHighlightContrastStyle(QStringView key, const QJsonValue &value);

} // namespace tavrin
