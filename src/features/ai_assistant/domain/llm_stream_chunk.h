#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

enum class LlmStreamEventKind : quint8 { Meta, Delta, Done, Error };

/// One decoded event of an outside provider's answer stream.
struct LlmStreamChunk {
    LlmStreamEventKind kind = LlmStreamEventKind::Delta;
    std::optional<QString> sessionId;     ///< meta, done
    std::optional<QString> sessionTitle;  ///< meta
    std::optional<QString> userMessageId; ///< meta
    std::optional<QString> messageId;     ///< done
    std::optional<QString> deltaText;     ///< delta: "" when the event carried none
    std::optional<QString> content;       ///< done: the stored answer
    std::optional<Instant> createdAt;     ///< done
    QList<Attachment> attachments;        ///< done
    std::optional<QString> errorMessage;  ///< error

    bool operator==(const LlmStreamChunk &) const = default;

    [[nodiscard]] static LlmStreamChunk failure(std::optional<QString> message)
    {
        LlmStreamChunk chunk;
        chunk.kind = LlmStreamEventKind::Error;
        chunk.errorMessage = std::move(message);
        return chunk;
    }
};

} // namespace tavrin::ai_assistant
