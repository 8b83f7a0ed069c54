#pragma once

#include "features/ai_assistant/data/sse_framer.h"
#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/json_tree.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tavrin::ai_assistant {

/// What one event's data decodes to: a chunk, nothing (the event is skipped),
/// or data of the wrong shape, which ends the stream with an error.
template <class Chunk>
struct DecodedEvent {
    std::optional<Chunk> chunk;
    bool unreadable = false;
};

} // namespace tavrin::ai_assistant

namespace tavrin::ai_assistant::sse_json {

/// The event's trimmed data as a JSON object; nullopt for blank data, text that
/// is not JSON and JSON that is not an object.
[[nodiscard]] std::optional<JsonTree> objectOf(const SseEvent &event);

/// The first of `keys` whose value is not null, which must be text (a
/// chat_json::ShapeError otherwise); later keys are not read.
[[nodiscard]] std::optional<QString> firstText(JsonNode object,
                                               std::initializer_list<const char *> keys);

/// The kind an event name stands for, compared exactly; none for another name.
template <class Kind>
[[nodiscard]] std::optional<Kind>
kindNamed(const std::optional<QString> &name,
          std::initializer_list<std::pair<const char16_t *, Kind>> kinds)
{
    if (!name)
        return std::nullopt;
    for (const auto &[text, kind] : kinds) {
        if (*name == QStringView(text))
            return kind;
    }
    return std::nullopt;
}

/// An event of a known kind read by `read(kind, object)`, which throws
/// chat_json::ShapeError for data of the wrong shape; blank data, text that is
/// not a JSON object and unknown names are skipped.
template <class Chunk, class Kind, class Read>
[[nodiscard]] DecodedEvent<Chunk> decodeEvent(const SseEvent &event, std::optional<Kind> kind,
                                              Read read)
{
    if (!kind)
        return {};
    const std::optional<JsonTree> data = objectOf(event);
    if (!data)
        return {};
    try {
        return {read(*kind, data->root()), false};
    } catch (const chat_json::ShapeError &) {
        return {std::nullopt, true};
    }
}

} // namespace tavrin::ai_assistant::sse_json
