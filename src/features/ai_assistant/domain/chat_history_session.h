#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

/// One conversation with an outside provider, as the service lists it. Two
/// sessions are the same session when their ids are equal.
struct ChatHistorySession {
    QString id;
    QString llmConfigId;
    /// The provider key ("chatgpt"...).
    QString provider;
    QString title;
    Instant createdAt;
    Instant updatedAt;
    /// The service's object exactly as it arrived; none for one built here.
    std::optional<QByteArray> raw;

    bool operator==(const ChatHistorySession &) const = default;

    /// Missing texts are empty and a missing or unreadable time is `now`;
    /// a member of another kind fails the whole session.
    [[nodiscard]] static Result<ChatHistorySession> fromJson(const QByteArray &json, Instant now);
    /// id, llm_config_id, provider, title, created_at and updated_at (UTC).
    [[nodiscard]] QByteArray toJson() const;
};

} // namespace tavrin::ai_assistant
