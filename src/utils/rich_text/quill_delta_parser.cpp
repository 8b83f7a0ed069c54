/*
 * Tells delta JSON from other text in two steps, parsing to an array and then checking its
 * elements, and separately completes an operation list with its closing line feed.
 */
#include "utils/rich_text/quill_delta_parser.h"

#include "utils/text/text_spaces.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<QJsonArray> QuillDeltaParser::tryDecodeOps(std::optional<QStringView> text)
{
    if (!text || trimText(*text).isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // A lone object is refused too: `{"insert":"a"}` gives none, while `[]` gives an empty array.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

bool QuillDeltaParser::isDeltaOps(const QJsonArray &ops)
{
    if (ops.isEmpty())
        return false;
    for (const QJsonValue &op : ops) {
        // Only the key's presence counts: `[{"insert":5}]` passes here and is refused when the
        // document is planned.
        if (!op.isObject() || !op.toObject().contains(u"insert"_s))
            return false;
    }
    return true;
}

std::optional<QJsonArray> QuillDeltaParser::tryDecodeDelta(std::optional<QStringView> text)
{
    auto ops = tryDecodeOps(text);
    if (ops && isDeltaOps(*ops))
        return ops;
    return std::nullopt;
}

QJsonArray QuillDeltaParser::normalizeOps(const QJsonArray &ops)
{
    if (!ops.isEmpty()) {
        const QJsonValue last = ops.last();
        if (last.isObject()) {
            // An embed or a missing "insert" is not a string, so both still get the line feed.
            const QJsonValue insert = last.toObject().value(u"insert"_s);
            if (insert.isString() && insert.toString().endsWith(u'\n'))
                return ops;
        }
    }
    QJsonArray normalized = ops;
    // Kept apart from the last text, whose attributes would otherwise become the line's.
    normalized.append(QJsonObject{{u"insert"_s, u"\n"_s}});
    return normalized;
}

} // namespace tavrin
