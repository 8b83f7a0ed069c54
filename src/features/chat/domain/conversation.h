#pragma once

#include "core/time/instant.h"
#include "core/types/page_meta.h"
#include "core/types/presence_status.h"
#include "core/types/result.h"
#include "features/chat/domain/json_tree.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

enum class ParticipantStatus : quint8 { Active, Pending, Banned };
enum class ConversationType : quint8 { Private, Group };
/// The exact wire key ("active", "pending", "banned"); anything else gives none.
[[nodiscard]] std::optional<ParticipantStatus> participantStatusFromKey(const QString &key);
[[nodiscard]] QString conversationTypeWire(ConversationType type);
/// The key in lower case; no match gives offline.
[[nodiscard]] PresenceStatus presenceStatusFromKey(const std::optional<QString> &key);

struct ArchivedBy {
    QString id;
    QString name;

    bool operator==(const ArchivedBy &) const = default;
};

/// The summary of a conversation's newest message.
struct LatestMessage {
    QString id;
    QString senderName;
    std::optional<QString> senderId;
    QString directionType;
    QString messageType;
    std::optional<QString> message;
    Instant createdAt;
    std::optional<Instant> updatedAt;
    /// The newest message was deleted ("is_deleted"): the rows read it as its
    /// tombstone does.
    bool isDeleted = false;
    /// Its disappearing window ("auto_delete_seconds"), which names the tombstone.
    std::optional<qint64> autoDeleteSeconds;

    /// The text, or a fixed word for an image, audio or file message.
    [[nodiscard]] QString previewText() const;

    bool operator==(const LatestMessage &) const = default;
};

/// One conversation, keyed by its slug everywhere in the chat.
struct Conversation {
    QString id;
    std::optional<QString> name;
    std::optional<QString> creatorId;
    std::optional<QString> reporterId;
    QString slug;
    QString lastMessage;
    QString lastMessageType;
    /// ISO-8601 text: the latest message's time, else "created_at" as sent.
    QString timestamp;
    qint64 unreadCount = 0;
    std::optional<QString> photo;
    /// The participants value exactly as the service sent it.
    QByteArray participants = "[]";
    Instant createdAt;
    Instant updatedAt;
    std::optional<qint64> participantCount;
    std::optional<ParticipantStatus> participantStatus;
    std::optional<QString> aiAction;
    bool isBaseConversation = false;
    bool isExternalEnabled = false;
    bool isConfidential = false;
    std::optional<Instant> confidentialAt;
    std::optional<LatestMessage> latestMessage;
    bool isChatRoleParticipant = false;
    bool isBanned = false;
    std::optional<QString> type;
    std::optional<qint64> retentionDays;
    std::optional<QString> collectionId;
    bool isArchived = false;
    std::optional<Instant> archivedAt;
    std::optional<ArchivedBy> archivedBy;

    /// The name's first character upper-cased, "?" without a name.
    [[nodiscard]] QString avatarLetter() const;
    /// None without a user, a latest message or its sender.
    [[nodiscard]] std::optional<bool>
    latestMessageIsMine(const std::optional<QString> &userId) const;

    bool operator==(const Conversation &) const = default;
};

struct ConversationModel : Conversation {
    /// The conversation object as received; the cache stores these bytes.
    QByteArray rawJson;

    bool operator==(const ConversationModel &other) const
    {
        return static_cast<const Conversation &>(*this) == static_cast<const Conversation &>(other);
    }
    bool operator==(const Conversation &) const = delete;

    /// `now` stands in for missing times. Fails on a member of the wrong kind.
    [[nodiscard]] static Result<ConversationModel> fromJson(JsonNode object, Instant now);
    [[nodiscard]] static Result<ConversationModel> fromJsonText(QByteArray text, Instant now);
};

/// Unread messages over a list; invitations not yet accepted count nothing.
[[nodiscard]] qint64 unreadTotal(const QList<ConversationModel> &conversations);

struct ForwardTarget {
    QString slug;
    QString name;
    std::optional<QString> profile;

    [[nodiscard]] QString avatarLetter() const;
};

struct ConversationActiveNowStatus {
    QString userId;
    PresenceStatus presence = PresenceStatus::Offline;
    std::optional<Instant> lastActiveAt;

    [[nodiscard]] static Result<ConversationActiveNowStatus> fromJson(JsonNode object);
    /// Available and active less than five minutes ago (compared in microseconds);
    /// an activity time in the future is not "now".
    [[nodiscard]] bool isActiveNow(Instant now) const;
};

/// A conversation check answer.
struct ConversationCheckResult {
    std::optional<Instant> latestUpdatedAt;
    /// The time as the service wrote it, so a cursor can carry its exact text.
    std::optional<QString> latestUpdatedAtText;
    bool reset = false;
    std::optional<bool> needToSync;

    /// The service's verdict, when given, wins over the times (unlike the
    /// message check).
    [[nodiscard]] bool hasChangesSince(std::optional<Instant> since) const;

    [[nodiscard]] static Result<ConversationCheckResult> fromJsonText(QByteArray text);
    [[nodiscard]] static Result<ConversationCheckResult> fromJson(JsonNode answer);
};

struct ConversationCursor {
    QString updatedSince;
    QString sinceId;
};

/// One page of a conversation sync.
struct ConversationSyncResult {
    QList<ConversationModel> conversations;
    bool hasNext = false;
    std::optional<QString> nextSince;
    std::optional<QString> nextSinceId;
    bool reset = false;

    /// One conversation that fails to read fails the page.
    [[nodiscard]] static Result<ConversationSyncResult> fromJsonText(QByteArray text, Instant now);
    [[nodiscard]] static Result<ConversationSyncResult> fromJson(JsonNode answer, Instant now);
};

struct PaginatedConversations {
    QList<Conversation> conversations;
    PageMeta meta;
};

} // namespace tavrin
