#pragma once

#include "core/time/instant.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

enum class AskStreamEventKind : quint8 { Meta, Progress, Delta, Done, Error };

/// One decoded event of the built-in assistant's answer stream.
struct AskStreamChunk {
    AskStreamEventKind kind = AskStreamEventKind::Delta;
    std::optional<QString> conversationId;    ///< meta, done
    std::optional<QString> questionMessageId; ///< meta
    std::optional<int> step;                  ///< progress
    std::optional<int> total;                 ///< progress
    std::optional<QString> progressMessage;   ///< progress
    std::optional<QString> delta;             ///< delta: "" when the event carried no text
    /// done: the final message object, exactly as the service wrote it.
    std::optional<QByteArray> messageJson;
    std::optional<QString> messageId; ///< done
    std::optional<QString> content;   ///< done
    std::optional<Instant> createdAt; ///< done
    std::optional<QString> error;     ///< error
    /// An error made from a transport failure that asking again may cure.
    bool retryable = false;

    bool operator==(const AskStreamChunk &) const = default;

    [[nodiscard]] static AskStreamChunk failure(std::optional<QString> message,
                                                bool retryable = false)
    {
        AskStreamChunk chunk;
        chunk.kind = AskStreamEventKind::Error;
        chunk.error = std::move(message);
        chunk.retryable = retryable;
        return chunk;
    }
};

/// "meta", "progress"... for logs.
[[nodiscard]] QString askStreamEventKindName(AskStreamEventKind kind);

} // namespace tavrin::ai_assistant
