/*
 * Stateless helpers that parse an event's data and pick a text from it.
 */
#include "features/ai_assistant/data/sse_event_json.h"

#include "features/chat/domain/chat_json_read.h"

namespace tavrin::ai_assistant::sse_json {

std::optional<JsonTree> objectOf(const SseEvent &event)
{
    const QString data = event.data.trimmed();
    if (data.isEmpty())
        return std::nullopt;
    std::optional<JsonTree> tree = JsonTree::parse(data.toUtf8());
    // Data such as [1] is valid JSON but stops here, so readers can rely on an object at the root.
    if (!tree || !tree->root().isObject())
        return std::nullopt;
    return tree;
}

std::optional<QString> firstText(JsonNode object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (std::optional<QString> value = chat_json::optText(object, key))
            return value;
    }
    return std::nullopt;
}

} // namespace tavrin::ai_assistant::sse_json
