/*
 * Converts mentions between tokens in text, such as @[Ana](7), and custom embed operations.
 * mentionTokensToEmbeds splits text inserts around their tokens and builds embeds through
 * CustomEmbed::toInsert; mentionEmbedsToTokens goes back through tokenOf. An embed's data is JSON
 * text inside another JSON text, so compactJson and objectOf are each applied at two levels.
 * Operations without a mention pass through both directions unchanged and in place.
 */
#include "utils/rich_text/mention_embeds.h"

#include "utils/mention/mention_tokens.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Gives none for damaged or empty text and also for valid JSON whose top level is not an object.
std::optional<QJsonObject> objectOf(QStringView text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// An operation without attributes yields an undefined value here; the key is then left out rather
// than written as null.
QJsonObject textOp(const QString &text, const QJsonValue &attributes)
{
    QJsonObject op{{u"insert"_s, text}};
    if (!attributes.isUndefined() && !attributes.isNull())
        op.insert(u"attributes"_s, attributes);
    return op;
}

// The token of a person or keyword embed held by an operation; none for anything else.
std::optional<QString> tokenOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonValue insert = value.toObject().value(u"insert"_s);
    if (!insert.isObject())
        return std::nullopt;
    const QJsonValue custom = insert.toObject().value(u"custom"_s);
    if (!custom.isString())
        return std::nullopt;
    const auto wrapper = objectOf(custom.toString());
    if (!wrapper)
        return std::nullopt;
    // The person type is tried first, so a wrapper holding both keys becomes an "@" token. Unlike
    // CustomEmbed::fromInsert, extra keys in the wrapper are tolerated.
    for (const auto &[type, sigil] :
         {std::pair{MentionEmbed::kType, u'@'}, std::pair{KeywordMentionEmbed::kType, u'#'}}) {
        const auto it = wrapper->constFind(type);
        if (it == wrapper->constEnd())
            continue;
        // Null data reads as an empty text and so leads to an empty name and id; a number or
        // object makes the whole operation stay an embed.
        if (!it.value().isString() && !it.value().isNull())
            return std::nullopt;
        // The person parser serves keywords too: their payload has no "profile", which it accepts
        // as absent.
        const MentionPayload payload = MentionEmbed::parsePayload(it.value().toString());
        return mentionToken(QChar(sigil), payload.name, payload.id);
    }
    return std::nullopt;
}

} // namespace

QJsonObject CustomEmbed::toInsert() const
{
    return QJsonObject{{u"custom"_s, compactJson(QJsonObject{{type, data}})}};
}

std::optional<CustomEmbed> CustomEmbed::fromInsert(const QJsonObject &insert)
{
    const QJsonValue custom = insert.value(u"custom"_s);
    if (!custom.isString())
        return std::nullopt;
    const auto wrapper = objectOf(custom.toString());
    // The size test comes first, so begin() is only read when there is exactly one entry.
    if (!wrapper || wrapper->size() != 1 || !wrapper->begin().value().isString())
        return std::nullopt;
    return CustomEmbed{wrapper->begin().key(), wrapper->begin().value().toString()};
}

CustomEmbed MentionEmbed::fromMention(const QString &id, const QString &name,
                                      const std::optional<QString> &profile)
{
    // QJsonDocument writes keys by name, which is the payload's order.
    const QJsonObject payload{{u"id"_s, id},
                              {u"name"_s, name},
                              {u"profile"_s, profile ? QJsonValue(*profile) : QJsonValue()}};
    return CustomEmbed{kType.toString(), compactJson(payload)};
}

MentionPayload MentionEmbed::parsePayload(QStringView payload)
{
    const auto object = objectOf(payload);
    if (!object)
        return {};
    const QJsonValue id = object->value(u"id"_s);
    const QJsonValue name = object->value(u"name"_s);
    const QJsonValue profile = object->value(u"profile"_s);
    const auto textOrNull = [](const QJsonValue &value) {
        return value.isString() || value.isNull() || value.isUndefined();
    };
    // One value of the wrong type, such as a numeric id, discards all three fields. A missing key
    // passes and reads as an empty text, or as no profile.
    if (!textOrNull(id) || !textOrNull(name) || !textOrNull(profile))
        return {};
    return MentionPayload{id.toString(), name.toString(),
                          profile.isString() ? std::optional(profile.toString()) : std::nullopt};
}

CustomEmbed KeywordMentionEmbed::fromKeyword(const QString &id, const QString &name)
{
    return CustomEmbed{kType.toString(),
                       compactJson(QJsonObject{{u"id"_s, id}, {u"name"_s, name}})};
}

QString mentionToken(QChar sigil, const QString &name, const QString &id)
{
    return sigil + u"["_s + escapeMentionName(name) + u"]("_s + id + u")"_s;
}

QJsonArray mentionTokensToEmbeds(const QJsonArray &ops,
                                 const MentionProfileResolver &resolveProfile)
{
    QJsonArray out;
    for (const QJsonValue &value : ops) {
        // Elements that are not objects get an undefined insert and so take the same copy path as
        // embeds.
        const QJsonValue insert = value.isObject() ? value.toObject().value(u"insert"_s)
                                                   : QJsonValue(QJsonValue::Undefined);
        if (!insert.isString()) {
            out.append(value);
            continue;
        }
        const QString text = insert.toString();
        auto matches = mentionTokenRegex().globalMatch(text);
        // Text without tokens is appended as the original value, which keeps any further keys of
        // the operation.
        if (!matches.hasNext()) {
            out.append(value);
            continue;
        }
        const QJsonValue attributes = value.toObject().value(u"attributes"_s);
        qsizetype cursor = 0;
        // For "Hi @[Ana](7)!" the token spans 3 to 12: "Hi " is written first, then the embed, the
        // cursor moves to 12, and the "!" left over is added after the loop.
        while (matches.hasNext()) {
            const auto match = matches.next();
            // Skips the empty text operation that a token at the start, or one directly after
            // another, would otherwise produce.
            if (cursor < match.capturedStart())
                out.append(textOp(text.mid(cursor, match.capturedStart() - cursor), attributes));
            const QString name = unescapeMentionName(match.capturedView(2));
            const QString id = match.captured(3);
            // The resolver is asked for persons only, and tested first because calling an empty
            // std::function throws.
            const CustomEmbed embed =
                match.capturedView(1) == u"#"
                    ? KeywordMentionEmbed::fromKeyword(id, name)
                    : MentionEmbed::fromMention(id, name,
                                                resolveProfile ? resolveProfile(id) : std::nullopt);
            out.append(QJsonObject{{u"insert"_s, embed.toInsert()}});
            cursor = match.capturedEnd();
        }
        if (cursor < text.size())
            out.append(textOp(text.mid(cursor), attributes));
    }
    return out;
}

QJsonArray mentionEmbedsToTokens(const QJsonArray &ops)
{
    QJsonArray out;
    for (const QJsonValue &value : ops) {
        // Each token becomes an operation of its own, not merged with neighbouring text, so the
        // result has as many elements as the input.
        if (const auto token = tokenOf(value))
            out.append(QJsonObject{{u"insert"_s, *token}});
        else
            out.append(value);
    }
    return out;
}

} // namespace tavrin
