/*
 * Converts between QColor and the hexadecimal text of colour attributes, both ways through a
 * 32-bit ARGB number.
 */
#include "shared/emoji/color_hex.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

QString colorToAttributeHex(const QColor &color)
{
    const QRgb argb = color.rgba();
    // The zero padding keeps eight digits when alpha is small: red at alpha 0x0A gives #0AFF0000,
    // not seven digits, which the reader below would refuse.
    return u"#"_s + u"%1"_s.arg(qulonglong(argb), 8, 16, QChar(u'0')).toUpper();
}

std::optional<QColor> colorFromAttributeHex(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString digits = *text;
    digits.remove(u'#');
    // QRegularExpression's "$" also matches before a final newline: anchor on \z.
    static const QRegularExpression kAttributeHexDigits(
        u"\\A(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\\z"_s);
    if (!kAttributeHexDigits.match(digits).hasMatch())
        return std::nullopt;
    // #abc becomes aabbcc here and ffaabbcc below, which is opaque.
    if (digits.size() == 3) {
        QString doubled;
        for (const QChar c : std::as_const(digits))
            doubled += QString(2, c);
        digits = doubled;
    }
    if (digits.size() == 6)
        digits.prepend(u"ff"_s);
    bool ok = false;
    const uint argb = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // fromRgba keeps the alpha, which QColor's QRgb constructor drops.
    return QColor::fromRgba(argb);
}

} // namespace tavrin
