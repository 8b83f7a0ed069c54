/*
 * Trims user text by scanning inward from an edge until isTextSpace() rejects a character, then
 * copying the remaining slice into a new QString.
 */
#include "utils/text/text_spaces.h"

namespace tavrin {

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

qsizetype firstNonSpace(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isTextSpace(text[start]))
        ++start;
    return start;
}

qsizetype endOfNonSpace(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isTextSpace(text[end - 1]))
        --end;
    return end;
}

} // namespace

bool isTextSpace(QChar c)
{
    return c.isSpace() || c.unicode() == kByteOrderMark;
}

QString trimTextRight(QStringView text)
{
    return text.left(endOfNonSpace(text)).toString();
}

QString trimTextLeft(QStringView text)
{
    return text.mid(firstNonSpace(text)).toString();
}

QString trimText(QStringView text)
{
    const qsizetype start = firstNonSpace(text);
    const qsizetype end = endOfNonSpace(text);
    // On blank text the two scans cross: two spaces give start 2 and end 0, a length of -2.
    return start >= end ? QString() : text.mid(start, end - start).toString();
}

} // namespace tavrin
