#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tavrin {

/// A colour as rich-text colour attributes store it: "#" and eight
/// upper-case hexadecimal digits, alpha first.
[[nodiscard]] QString colorToAttributeHex(const QColor &color);

/// Reads a stored colour attribute tolerantly: every "#" is dropped; 3 digits
/// double up (abc is aabbcc), 3 and 6 digits are opaque, 8 digits are
/// alpha, red, green, blue. Anything else is none.
[[nodiscard]] std::optional<QColor> colorFromAttributeHex(const std::optional<QString> &text);

} // namespace tavrin
