#pragma once

#include "features/ai_assistant/domain/ask_message_state.h"
#include "features/ai_assistant/domain/assistant_message.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

/// One chat with an outside provider as its view shows it.
struct LlmMessageState {
    /// Oldest first.
    QList<ChatMessage> messages;
    /// The running question's thinking row, until its answer's first text.
    QList<TypingIndicator> typingIndicators;
    /// A session is being opened.
    bool isLoading = false;
    /// A question is in flight: until its answer is complete, failed or stopped.
    bool isSending = false;
    /// A load failure with nothing to show; the view offers a retry.
    std::optional<QString> error;
    /// The failure of the last answer, for exactly one state change: every
    /// later change clears it (as it clears `error`).
    std::optional<QString> streamError;
    /// The open session; none in a new chat until the service names one.
    std::optional<QString> sessionId;
    std::optional<QString> sessionTitle;
    /// A load has finished, or this is a new chat.
    bool hasLoadedOnce = true;
    /// The answer being streamed or typed out.
    std::optional<QString> streamingMessageId;

    bool operator==(const LlmMessageState &) const = default;
};

} // namespace tavrin::ai_assistant
