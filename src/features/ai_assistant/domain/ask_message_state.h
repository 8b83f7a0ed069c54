#pragma once

#include "core/time/instant.h"
#include "features/ai_assistant/domain/assistant_message.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

/// The assistant's "thinking" row while a question is answered.
struct TypingIndicator {
    /// "thinking_" + milliseconds since the epoch.
    QString id;
    QString conversationId;
    QString message;
    Instant createdAt;
    std::optional<int> step;
    std::optional<int> total;

    bool operator==(const TypingIndicator &) const = default;

    /// A new row with one of the waiting texts, chosen by the time.
    [[nodiscard]] static TypingIndicator thinking(const QString &conversationId, Instant now);
    [[nodiscard]] bool isThinking() const { return id.contains(u"thinking"); }
};

/// The built-in assistant's conversation as its page shows it.
struct MessageState {
    /// Oldest first.
    QList<ChatMessage> messages;
    QList<TypingIndicator> typingIndicators;
    /// A visible load runs.
    bool isLoading = false;
    /// A question is being answered.
    bool isSending = false;
    /// The last load failure.
    std::optional<QString> error;
    /// Older pages may exist on the service.
    bool hasMore = true;
    /// The page the next plain load asks for.
    int currentPage = 1;
    /// Cached messages, a page or a load failure has been shown.
    bool hasLoadedOnce = false;
    /// The failure of the last answer, for exactly one state change: every
    /// later change clears it.
    std::optional<QString> streamError;

    bool operator==(const MessageState &) const = default;
};

} // namespace tavrin::ai_assistant
