#pragma once

#include "core/time/instant.h"
#include "core/types/page_meta.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// The answer of a message check (the whisper's and the HTTP one).
struct MessageCheckResult {
    std::optional<Instant> latestUpdatedAt;
    bool reset = false;
    /// The service's own verdict, when it gives one.
    std::optional<bool> needToSync;

    /// A reset, or a change strictly after the cursor's time. A false verdict
    /// does not hide a newer time: the message list must not miss an edit the
    /// service announced but judged minor.
    [[nodiscard]] bool hasChangesSince(std::optional<Instant> cursorTime) const;

    bool operator==(const MessageCheckResult &) const = default;
};

struct MessageCheckResponseModel : MessageCheckResult {
    bool operator==(const MessageCheckResponseModel &) const = default;
    bool operator==(const MessageCheckResult &) const = delete;

    /// Fails on a member of the wrong kind.
    [[nodiscard]] static Result<MessageCheckResponseModel> fromJsonText(QByteArray text);
    [[nodiscard]] static Result<MessageCheckResponseModel> fromJson(JsonNode answer);
    [[nodiscard]] MessageCheckResult toEntity() const { return *this; }
};

/// The point up to which a conversation's messages are known.
struct MessageCursor {
    /// ISO-8601, as the service wrote it.
    QString updatedSince;
    /// Breaks ties between messages of the same time.
    std::optional<QString> sinceId;

    bool operator==(const MessageCursor &) const = default;
};

struct MessageSyncResult {
    QList<ChatMessage> messages;
    bool hasMore = false;
    std::optional<QString> nextSince;
    std::optional<QString> nextSinceId;
    bool reset = false;

    bool operator==(const MessageSyncResult &) const = default;
};

/// One page of a message sync, its messages keeping their exact JSON.
struct MessageSyncResponseModel {
    QList<ChatMessageModel> messages;
    bool hasMore = false;
    std::optional<QString> nextSince;
    std::optional<QString> nextSinceId;
    bool reset = false;
    std::optional<qint64> total;

    /// One message that fails to read fails the page.
    [[nodiscard]] static Result<MessageSyncResponseModel> fromJsonText(QByteArray text,
                                                                       Instant now);
    [[nodiscard]] static Result<MessageSyncResponseModel> fromJson(JsonNode answer, Instant now);
    [[nodiscard]] MessageSyncResult toEntity() const;

    bool operator==(const MessageSyncResponseModel &) const = default;
};

/// One page of history.
struct PaginatedMessages {
    QList<ChatMessage> messages;
    PageMeta meta;
    std::optional<LastSeenModel> lastSeen;

    bool operator==(const PaginatedMessages &) const = default;
};

} // namespace tavrin
