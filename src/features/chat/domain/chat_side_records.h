#pragma once

#include "core/time/instant.h"
#include "core/types/page_meta.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/json_tree.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// A report message saved on the service to be sent later.
struct MessageDraft {
    QString id;
    QString conversationId;
    QString conversationSlug;
    QString messageType = QStringLiteral("text");
    QString message;
    std::optional<QString> replyToId;
    QStringList uploadIds;
    QList<Attachment> attachments;
    std::optional<Instant> scheduledAt;
    Instant createdAt;

    bool operator==(const MessageDraft &) const = default;

    /// Unwraps "data"; `now` stands in for a missing creation time.
    [[nodiscard]] static Result<MessageDraft> fromJson(JsonNode object, Instant now);
};

struct PaginatedMessageDrafts {
    QList<MessageDraft> drafts;
    PageMeta meta;

    bool operator==(const PaginatedMessageDrafts &) const = default;
};

struct CommentReact {
    QString id;
    QString userId;
    QString userName;
    QString type;

    bool operator==(const CommentReact &) const = default;

    [[nodiscard]] static Result<CommentReact> fromJson(JsonNode object);
};

/// A comment on a report message (also the "NewComment" and "CommentModified" payloads).
struct CommentResponse {
    QString id;
    QString userId;
    QString userName;
    std::optional<QString> profile;
    QString content;
    QList<CommentReact> reacts;
    Instant createdAt;
    Instant updatedAt;

    bool operator==(const CommentResponse &) const = default;

    /// A time that is missing or no date-time reads as `now`, never as a failure.
    [[nodiscard]] static Result<CommentResponse> fromJson(JsonNode object, Instant now);
};

struct BuzzResult {
    QString messageId;
    /// How many members were buzzed.
    qint64 targetCount = 0;
    std::optional<Instant> buzzedAt;

    bool operator==(const BuzzResult &) const = default;

    /// `requestedId` stands in for a missing "message_id".
    [[nodiscard]] static Result<BuzzResult> fromJson(JsonNode object, const QString &requestedId);
};

/// The payload of a typing whisper.
struct TypingEvent {
    QString userId;
    bool isTyping = false;

    [[nodiscard]] static Result<TypingEvent> fromJson(JsonNode object);
};

struct TypingUser {
    QString userId;
    QString name;
    /// Empty when the member has no picture.
    QString profile;

    bool operator==(const TypingUser &) const = default;
};

struct LinkPreview {
    QString url;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> image;
    std::optional<QString> siteName;

    /// A title, description or image that is not blank; a site name alone is nothing to show.
    [[nodiscard]] bool hasContent() const;

    bool operator==(const LinkPreview &) const = default;
};

struct EditLogUser {
    QString id;
    QString name;
};

/// One entry of a message's edit history.
struct EditLogEntry {
    QString id;
    EditLogUser editedBy;
    std::optional<QString> from;
    Instant createdAt;
};

} // namespace tavrin
