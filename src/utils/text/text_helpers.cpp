/*
 * Small stateless helpers that turn names into colours and initials, and check or reshape short
 * texts. The colour functions build on each other: a name's character sum picks a hue, and where
 * that colour is too faint on a background, its lightness is moved until the contrast suffices.
 */
#include "utils/text/text_helpers.h"

#include "utils/text/text_spaces.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QRgb kEmptyNameAvatarColor = 0xFF4F46E5;
constexpr double kAvatarHueStep = 137.508;
constexpr double kAvatarSaturation = 0.55;
constexpr double kAvatarLightness = 0.42;
// Normal-size text needs 4.5:1 against what it is drawn on.
constexpr double kSenderNameMinContrast = 4.5;
constexpr int kSenderNameLightnessSteps = 50;

// Undoes the sRGB gamma curve for a channel of 0 to 255, since luminance may only be summed from
// linear values.
double textHelpersLinearChannel(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * textHelpersLinearChannel(colour.red()) +
           0.7152 * textHelpersLinearChannel(colour.green()) +
           0.0722 * textHelpersLinearChannel(colour.blue());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Taking the larger luminance on top makes the argument order irrelevant. The result runs from
    // 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Keeps the avatar's hue and saturation and changes only lightness. At the 0.18 luminance that
// decides the direction, both ends pass: black gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23,
// about 4.57. Moving that limit far either way would break this.
QColor senderNameColor(QStringView name, const QColor &background)
{
    const QColor base = senderAvatarColor(name);
    if (contrastRatio(base, background) >= kSenderNameMinContrast)
        return base;
    // Toward black on a light background, toward white on a dark one; the
    // far end always passes (black on a light colour, white on a dark one).
    const bool darken = relativeLuminance(background) > 0.18;
    const float hue = base.hslHueF();
    const float saturation = base.hslSaturationF();
    const float from = base.lightnessF();
    const float to = darken ? 0.0f : 1.0f;
    // Takes the first step that passes, so the name stays as close to its avatar colour as the
    // contrast allows. From lightness 0.42, a step toward black is 0.42 / 50 = 0.0084.
    for (int step = 1; step <= kSenderNameLightnessSteps; ++step) {
        const float lightness = from + (to - from) * float(step) / kSenderNameLightnessSteps;
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness, 1.0);
        if (contrastRatio(candidate, background) >= kSenderNameMinContrast)
            return candidate;
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

QColor senderAvatarColor(QStringView name)
{
    if (name.isEmpty())
        return QColor::fromRgba(kEmptyNameAvatarColor);
    // The sum depends only on the characters, so a name keeps its colour between runs, and names
    // with the same letters in another order share one. "A" gives 65 * 137.508 = 8938.02, which
    // leaves a hue of 298.02 degrees.
    qint64 sum = 0;
    for (const QChar unit : name)
        sum += unit.unicode();
    double hue = std::fmod(static_cast<double>(sum) * kAvatarHueStep, 360.0);
    if (hue < 0)
        hue += 360.0;
    return QColor::fromHslF(static_cast<float>(hue / 360.0), kAvatarSaturation, kAvatarLightness,
                            1.0);
}

// Uses the first two words, or one letter for a single word: "ann  bea cox" gives "AB" and "ann"
// gives "A".
QString nameInitials(QStringView name)
{
    const QString trimmed = trimText(name);
    if (trimmed.isEmpty())
        return u"?"_s;
    QStringList words;
    QString current;
    for (const QChar c : trimmed) {
        if (isTextSpace(c)) {
            // Emptying `current` here means a run of several spaces adds no empty word, so
            // words[0][0] and words[1][0] exist below.
            if (!current.isEmpty())
                words.append(std::exchange(current, QString()));
        } else {
            current += c;
        }
    }
    // The trimmed text ends without a space, so the last word is added here.
    if (!current.isEmpty())
        words.append(current);
    if (words.size() >= 2)
        return (QString(words[0][0]) + words[1][0]).toUpper();
    return QString(trimmed[0]).toUpper();
}

bool isValidEmail(QStringView text)
{
    // Written for PCRE2: the ECMAScript class [\w-\.] (word characters, "-", ".")
    // is refused by PCRE2, so it is spelled out; \w stays ASCII-only as in
    // ECMAScript, and `\z` replaces `$`, which in PCRE2 also matches before a
    // final line feed.
    static const QRegularExpression pattern(
        uR"(\A[A-Za-z0-9_.\-]+@([A-Za-z0-9_\-]+\.)+[A-Za-z0-9_\-]{2,4}\z)"_s);
    return pattern.match(text).hasMatch();
}

QString capitalize(QStringView text)
{
    if (text.isEmpty())
        return QString();
    // Upper-cased as a string because one character may become two, as "ß" becomes "SS". The rest
    // keeps its case.
    return QString(text[0]).toUpper() + text.mid(1).toString();
}

QString red(QStringView text)
{
    // The closing sequence resets all terminal attributes, so text printed afterwards is not
    // coloured.
    return u"\x1b[31m"_s + text.toString() + u"\x1b[0m"_s;
}

QString magenta(QStringView text)
{
    return u"\x1b[35m"_s + text.toString() + u"\x1b[0m"_s;
}

QString resolveFullFileUrl(QStringView path, QStringView contentBaseUrl)
{
    if (path.startsWith(u"http://") || path.startsWith(u"https://"))
        return path.toString();
    // Plain joining: no slash is added, so the base or the path must bring it.
    return contentBaseUrl.toString() + path.toString();
}

} // namespace tavrin
