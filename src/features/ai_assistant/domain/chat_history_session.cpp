/*
 * Converts a provider conversation between JSON and ChatHistorySession. fromJson reads the
 * top-level object without unwrapping "data" and keeps its text in `raw`, while toJson builds new
 * text from the fields and ignores `raw`. Both use the same six keys, so text written by toJson
 * can be read back by fromJson.
 */
#include "features/ai_assistant/domain/chat_history_session.h"

#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/json_tree.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

Result<ChatHistorySession> ChatHistorySession::fromJson(const QByteArray &json, Instant now)
{
    const std::optional<JsonTree> tree = JsonTree::parse(json);
    if (!tree || !tree->root().isObject())
        return Failure{u"Not a session object"_s};
    const JsonNode object = tree->root();
    try {
        // Absent and unparseable times take the caller's `now`, but a ShapeError thrown by optText
        // still leaves the lambda and fails the session in the catch below.
        const auto timeOf = [&](const char *key) {
            const std::optional<QString> text = chat_json::optText(object, key);
            const std::optional<Instant> parsed = text ? Instant::parse(*text) : std::nullopt;
            return parsed.value_or(now);
        };
        ChatHistorySession session;
        session.id = chat_json::text(object, "id");
        session.llmConfigId = chat_json::text(object, "llm_config_id");
        session.provider = chat_json::text(object, "provider");
        session.title = chat_json::text(object, "title");
        session.createdAt = timeOf("created_at");
        session.updatedAt = timeOf("updated_at");
        session.raw = object.raw().toByteArray();
        return Success{std::move(session)};
    } catch (const chat_json::ShapeError &error) {
        return Failure{QString::fromUtf8(error.what())};
    }
}

QByteArray ChatHistorySession::toJson() const
{
    // QJsonObject sorts its keys: the order is written by hand.
    const auto text = [](const QString &value) { return json_text::quoted(value); };
    // Strings pass through json_text::quoted because titles are free text; joining them bare would
    // break the JSON at the first quotation mark.
    return "{\"id\":" + text(id) + ",\"llm_config_id\":" + text(llmConfigId) +
           ",\"provider\":" + text(provider) + ",\"title\":" + text(title) +
           ",\"created_at\":" + text(createdAt.toIsoString()) +
           ",\"updated_at\":" + text(updatedAt.toIsoString()) + "}";
}

} // namespace tavrin::ai_assistant
