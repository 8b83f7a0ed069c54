/*
 * Reads one administered keyword from its JSON object, checking the shape of the word list before
 * converting anything.
 */
#include "features/ai_settings/domain/ai_mention.h"

#include "features/ai_settings/domain/mentionable_keyword.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

Result<AiMention> AiMention::fromJson(const QJsonObject &object)
{
    const QJsonValue words = object.value("relative_words"_L1);
    // A missing or null list passes and becomes an empty array below, so the keyword simply has no
    // related words.
    if (!(words.isArray() || words.isNull() || words.isUndefined()))
        return Failure{u"unexpected kind of \"relative_words\""_s};
    AiMention out{
        keywordScalarText(object.value("id"_L1)), keywordScalarText(object.value("name"_L1)), {}};
    for (const QJsonValue &word : words.toArray())
        out.relatedWords.append(keywordScalarText(word));
    return Result<AiMention>::success(std::move(out));
}

} // namespace tavrin
