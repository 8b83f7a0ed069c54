/*
 * Cleans Markdown answers with two independent string passes, one for percent escapes and one for
 * an enclosing code fence.
 */
#include "utils/rich_text/markdown_utils.h"

#include "utils/text/text_spaces.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

QString MarkdownUtils::decodeBackendEscapes(QStringView text)
{
    QString decoded = text.toString();
    decoded.replace(u"%23"_s, u"#"_s);
    decoded.replace(u"%26"_s, u"&"_s);
    return decoded;
}

QString MarkdownUtils::stripEnclosingCodeFence(QStringView text)
{
    // The line break is required, so a stream that has only delivered "```cpp" is returned
    // unchanged.
    static const QRegularExpression openingFence(uR"(\A```[^\n`]*\r?\n)"_s);
    const QString leftTrimmed = trimTextLeft(text);
    const auto opening = openingFence.match(leftTrimmed);
    if (!opening.hasMatch())
        return text.toString();

    const QString rest = leftTrimmed.mid(opening.capturedEnd());
    const QString trimmedRest = trimTextRight(rest);
    constexpr QStringView kFence = u"```";
    if (trimmedRest.endsWith(kFence))
        return trimTextRight(QStringView(trimmedRest).chopped(kFence.size()));
    // A later fence at a line start means the block closed early.
    if (trimmedRest.contains(u"\n```"_s))
        return text.toString();
    return rest;
}

} // namespace tavrin
