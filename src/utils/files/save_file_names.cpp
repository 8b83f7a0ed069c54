/*
 * Builds names for saved files out of text that may hold anything. buildSaveFileName cleans the
 * extension and the identifier separately, puts the time stamp, an optional number and the
 * extension into a tail, and shortens the identifier to the bytes the tail leaves free.
 * subFolderFor sorts resolved extensions into folders. The functions work on their arguments alone
 * and never look at the disk, so finding a free name is up to the caller, who raises the index.
 */
#include "utils/files/save_file_names.h"

#include "utils/datetime/date_pattern.h"
#include "utils/text/text_spaces.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

bool isIllegalFileNameChar(QChar c)
{
    constexpr std::array<char16_t, 10> kIllegal{u'<',  u'>', u':', u'"', u'/',
                                                u'\\', u'|', u'?', u'*', u'#'};
    // Codes up to 0x1F are the control characters.
    return c.unicode() <= 0x1F ||
           std::find(kIllegal.begin(), kIllegal.end(), c.unicode()) != kIllegal.end();
}

// Format characters (Unicode category Cf) are invisible but steer how a name
// is shown: U+202E turns "gpj.exe" around to read as a picture, and zero-width
// marks make two different names look the same. Such names are dropped, whole
// code points at a time (some format characters lie outside the BMP).
QString withoutFormatCharacters(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, text[i + 1]);
            if (QChar::category(point) != QChar::Other_Format) {
                kept += c;
                kept += text[i + 1];
            }
            // The low half was handled together with the high one. A surrogate without its partner
            // goes to the single-character test below.
            ++i;
            continue;
        }
        if (c.category() != QChar::Other_Format)
            kept += c;
    }
    return kept;
}

qsizetype utf8Length(QStringView text)
{
    // Counted in bytes because the limits are in bytes: "é" is one QChar but two bytes.
    return text.toUtf8().size();
}

QString withoutEdgeDots(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Text made only of dots ends with start equal to end and gives an empty result.
    while (start < end && text[start] == u'.')
        ++start;
    while (end > start && text[end - 1] == u'.')
        --end;
    return text.mid(start, end - start).toString();
}

} // namespace

// For example, " Q3:  report. " becomes "Q3_ report".
QString SaveFileNames::sanitizeSegment(QStringView identifier)
{
    QString collapsed;
    bool inSpace = false;
    const QString visible = withoutFormatCharacters(identifier);
    for (const QChar c : visible) {
        // The space test comes first, so a control character that counts as space turns into a
        // space and not into "_".
        if (isTextSpace(c)) {
            if (!inSpace)
                collapsed += u' ';
            inSpace = true;
            continue;
        }
        inSpace = false;
        collapsed += isIllegalFileNameChar(c) ? QChar(u'_') : c;
    }
    // The outer trim removes spaces that the dots were hiding: "a ." loses its dot, then the space
    // before it.
    return trimText(withoutEdgeDots(trimText(collapsed)));
}

QString SaveFileNames::sanitizeExtension(QStringView extension)
{
    // Format characters go first, or an invisible mark before the dot would hide it from the check
    // below.
    QString text = trimText(withoutFormatCharacters(extension)).toLower();
    if (text.startsWith(u'.'))
        text.remove(0, 1);
    QString kept;
    for (const QChar c : std::as_const(text)) {
        // Illegal characters are dropped here, not replaced: ".P D:F" becomes "pdf".
        if (!isIllegalFileNameChar(c) && !isTextSpace(c))
            kept += c;
    }
    return clampUtf8(kept, kMaxExtensionBytes);
}

QString SaveFileNames::resolveSaveExtension(QStringView extension)
{
    const QString sanitized = sanitizeExtension(extension);
    return sanitized.isEmpty() ? u"bin"_s : sanitized;
}

// Matching is exact, so the extension must be resolved to lower case first. Whatever is in no
// list, such as "pdf" or the fallback "bin", goes to "Files".
QString SaveFileNames::subFolderFor(QStringView resolvedExtension)
{
    static const QStringList images{u"jpg"_s,  u"jpeg"_s, u"png"_s, u"gif"_s,  u"webp"_s, u"bmp"_s,
                                    u"heic"_s, u"heif"_s, u"svg"_s, u"tiff"_s, u"ico"_s};
    static const QStringList videos{u"mp4"_s,  u"mov"_s, u"avi"_s, u"mkv"_s,
                                    u"webm"_s, u"m4v"_s, u"wmv"_s, u"3gp"_s};
    static const QStringList audio{u"mp3"_s,  u"m4a"_s, u"wav"_s,  u"ogg"_s,
                                   u"opus"_s, u"aac"_s, u"flac"_s, u"amr"_s};
    const QString extension = resolvedExtension.toString();
    if (images.contains(extension))
        return u"Images"_s;
    if (videos.contains(extension))
        return u"Videos"_s;
    if (audio.contains(extension))
        return u"Audio"_s;
    return u"Files"_s;
}

QString SaveFileNames::clampUtf8(QStringView text, qsizetype maxBytes)
{
    if (utf8Length(text) <= maxBytes)
        return text.toString();
    QString clamped;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one code point (4 bytes); never split it.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView codePoint = text.mid(i, pair ? 2 : 1);
        const qsizetype size = utf8Length(codePoint);
        // Stops at the first code point that does not fit, so the result is a true prefix: "aé"
        // within 2 bytes gives "a", since "é" would make 3.
        if (bytes + size > maxBytes)
            break;
        clamped += codePoint;
        bytes += size;
        i += codePoint.size();
    }
    return trimTextRight(clamped);
}

QString SaveFileNames::buildSaveFileName(QStringView extension, QStringView identifier,
                                         const QDateTime &localTime, int index)
{
    const QString resolvedExtension = resolveSaveExtension(extension);
    QString name = sanitizeSegment(identifier);
    if (name.isEmpty())
        name = u"file"_s;
    // The time is written with dashes because ":" is among the illegal characters.
    QString tail = u' ' + formatDatePattern(localTime, u"dd-MM-yyyy hh-mm");
    if (index >= 1)
        tail += u" ("_s + QString::number(index) + u')';
    tail += u'.' + resolvedExtension;
    // The tail is never shortened, so the number and extension survive a long name. " 07-03-2025
    // 09-05.pdf" takes 21 bytes and leaves 234 for the name; " (1)" takes 4 more. The lower bound
    // keeps the budget positive.
    const qsizetype budget =
        std::clamp(kMaxNameBytes - utf8Length(tail), qsizetype{1}, kMaxNameBytes);
    return clampUtf8(name, budget) + tail;
}

} // namespace tavrin
