#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"
#include "features/ai_assistant/domain/assistant_message.h"
#include "features/chat/domain/json_tree.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

/// A provider chat's messages between the service's (and the cache's) JSON
/// and ChatMessage.
struct LlmMessageMapper {
    /// id, session_id, role, content, attachments, created_at (UTC), in this
    /// order: the cached form. A local file path is never written.
    [[nodiscard]] static QByteArray toJson(const ChatMessage &message);
    /// Role "user" is the user's own question, anything else (or none) an
    /// answer. `fallbackSessionId` stands in for a missing or null
    /// "session_id"; a missing or unreadable time is `now`. A member of the
    /// wrong kind fails.
    [[nodiscard]] static Result<ChatMessage>
    toChatMessage(JsonNode object, const std::optional<QString> &fallbackSessionId, Instant now);
};

} // namespace tavrin::ai_assistant
