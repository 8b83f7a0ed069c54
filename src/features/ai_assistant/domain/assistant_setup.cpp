/*
 * Reads the assistant conversation from JSON and prepares the values used to set it up and clear
 * it. AssistantConversation::fromJson reports failures as a Result, whether it finds them itself
 * or catches a ShapeError. clearNowRange and cleanupInstantText supply a time range and its text
 * form, and toggledScanTypes computes a new selection without keeping state.
 */
#include "features/ai_assistant/domain/assistant_setup.h"

#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/json_tree.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

ClearRange clearNowRange(Instant now)
{
    constexpr qint64 kDay = 24LL * 60 * 60;
    // For a `now` of 2026-03-01T10:00:05Z the range runs from 1969-12-31T00:00:00Z to
    // 2026-03-02T10:00:05Z. A day in microseconds is 86,400,000,000, which needs the 64-bit type
    // of kDay.
    return {Instant::fromSecs(-kDay), Instant::fromMicros(now.micros() + kDay * 1'000'000)};
}

QString cleanupInstantText(Instant instant)
{
    // The quoted 'Z' is literal text, so toUTC() must come first for it to be true; fractions of a
    // second are dropped.
    return instant.toDateTime().toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
}

Result<AssistantConversation> AssistantConversation::fromJson(const QByteArray &json)
{
    const std::optional<JsonTree> tree = JsonTree::parse(json);
    if (!tree || !tree->root().isObject())
        return Failure{u"Not a conversation"_s};
    const JsonNode object = chat_json::unwrapData(tree->root());
    try {
        AssistantConversation conversation;
        const std::optional<QString> id = chat_json::optText(object, "id");
        const std::optional<QString> name = chat_json::optText(object, "name");
        const std::optional<QString> slug = chat_json::optText(object, "slug");
        if (!id || !name || !slug)
            return Failure{u"A conversation without id, name or slug"_s};
        conversation.id = *id;
        conversation.name = *name;
        conversation.slug = *slug;
        const JsonNode retention = object["retention_days"];
        if (!retention.isNull()) {
            const std::optional<qint64> days = chat_json::truncatedNumber(retention);
            if (!days)
                return Failure{u"retention_days is not a number"_s};
            conversation.retentionDays = int(*days);
        }
        // Vision counts as supported unless the service says otherwise.
        conversation.supportsVision = chat_json::optFlag(object, "supports_vision").value_or(true);
        return Success{std::move(conversation)};
    } catch (const chat_json::ShapeError &error) {
        return Failure{QString::fromUtf8(error.what())};
    }
}

QStringList toggledScanTypes(QStringList selection, const QString &value)
{
    if (value.isEmpty())
        return selection;
    if (value == u"all")
        return {};
    // A value chosen again after removal goes to the end: toggling "a" twice on [a, b] gives [b],
    // then [b, a].
    if (selection.contains(value))
        selection.removeAll(value);
    else
        selection.append(value);
    return selection;
}

} // namespace tavrin::ai_assistant
