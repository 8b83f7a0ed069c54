/*
 * Reads hex colour attributes and picks black or white text for a highlight: the style callback
 * parses the value first, and only a colour that parses reaches the luminance test.
 */
#include "utils/rich_text/quill_colors.h"

#include "utils/text/hex_digit.h"
#include "utils/text/text_helpers.h"

#include <QBrush>

namespace tavrin {

namespace {

constexpr double kContrastLuminanceThreshold = 0.5;

// True for an empty view, so the caller has to check the length itself.
bool allHexDigits(QStringView digits)
{
    for (const QChar c : digits) {
        if (hexDigitValue(c) < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<QColor> quillColorFromHex(std::optional<QStringView> text)
{
    if (!text || !text->startsWith(u'#'))
        return std::nullopt;
    const QStringView digits = text->mid(1);
    // Length alone is not enough: toUInt in base 16 also takes a 0x prefix, so "#0x12ab" would get
    // through.
    if ((digits.size() != 6 && digits.size() != 8) || !allHexDigits(digits))
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits leave the alpha byte zero, so it is filled in: 336699 becomes 0xFF336699.
    const QRgb argb = digits.size() == 6 ? (0xFF000000u | value) : value;
    return QColor::fromRgba(argb);
}

QColor quillContrastOn(const QColor &colour)
{
    return relativeLuminance(colour) > kContrastLuminanceThreshold ? QColor(Qt::black)
                                                                   : QColor(Qt::white);
}

QTextCharFormat quillHighlightContrastStyle(QStringView key, const QJsonValue &value)
{
    QTextCharFormat format;
    if (key != u"background" || !value.isString())
        return format;
    const QString hex = value.toString();
    // The view points into `hex`, so that string must stay alive during the call.
    if (const auto colour = quillColorFromHex(QStringView(hex)))
        format.setForeground(QBrush(quillContrastOn(*colour)));
    return format;
}

} // namespace tavrin
