#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"
#include "features/chat/domain/json_tree.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace tavrin {

enum class MessageType : quint8 { Text, Audio, Image, File, System };
enum class MessageStatus : quint8 { Sending, Sent, Delivered, Read, Failed };
enum class AttachmentType : quint8 { Image, File, Video, Audio, Unknown };

/// "text", "audio", ... as the service and the outbox spell them.
[[nodiscard]] QString messageTypeName(MessageType type);
[[nodiscard]] QString attachmentTypeName(AttachmentType type);

struct Attachment {
    QString id;
    AttachmentType type = AttachmentType::Unknown;
    QString fileUrl;
    std::optional<QString> fileResizeUrl;
    std::optional<QString> fileName;
    /// Bytes.
    std::optional<qint64> size;
    /// Set only on the attachments of a message still being sent.
    std::optional<QString> localPath;
    bool isPurged = false;
    std::optional<Instant> purgedAt;
    bool isSpotlight = false;

    bool operator==(const Attachment &) const = default;
};

/// The service's attachment object read into an Attachment.
struct AttachmentModel : Attachment {
    bool operator==(const AttachmentModel &) const = default;
    bool operator==(const Attachment &) const = delete;

    /// Fails only on a member of the wrong kind.
    [[nodiscard]] static Result<AttachmentModel> fromJson(JsonNode object);
    /// Anything but an array gives none; non-object elements are skipped.
    [[nodiscard]] static Result<QList<AttachmentModel>> listFromJson(JsonNode value);
};

struct MessageReaction {
    std::optional<QString> id;
    QString type;
    QString userId;
    std::optional<QString> userName;
    /// Filled from the member directory; parsing leaves it empty.
    std::optional<QString> profile;

    bool operator==(const MessageReaction &) const = default;
};

struct SeenBy {
    QString userId;
    QString name;
    std::optional<QString> profile;
    /// Readers have one; members who have not read do not.
    std::optional<Instant> seenAt;

    bool operator==(const SeenBy &) const = default;
};

struct MessageMention {
    QString userId;
    QString name;
    std::optional<QString> profile;

    bool operator==(const MessageMention &) const = default;
};

struct SystemMessageTarget {
    QString id;
    QString name;
    std::optional<QString> profile;

    bool operator==(const SystemMessageTarget &) const = default;
};

/// One member of a conversation's member directory.
struct MemberIdentity {
    QString userId;
    QString name;
    std::optional<QString> profile;

    bool operator==(const MemberIdentity &) const = default;
};

struct LastSeen {
    QString messageId;
    Instant messageCreatedAt;

    bool operator==(const LastSeen &) const = default;
};

struct LastSeenModel : LastSeen {
    bool operator==(const LastSeenModel &) const = default;
    bool operator==(const LastSeen &) const = delete;

    /// None for an absent object or one without both members or a parsable time.
    [[nodiscard]] static std::optional<LastSeenModel> fromJson(JsonNode object);
};

struct ChatMessage;

/// The quoted message of a reply: shared, immutable, compared by value.
class QuotedMessage final {
public:
    QuotedMessage() = default;
    explicit QuotedMessage(ChatMessage message);

    [[nodiscard]] explicit operator bool() const { return m_message != nullptr; }
    [[nodiscard]] const ChatMessage &operator*() const { return *m_message; }
    [[nodiscard]] const ChatMessage *operator->() const { return m_message.get(); }
    bool operator==(const QuotedMessage &other) const;

private:
    std::shared_ptr<const ChatMessage> m_message;
};

/// The message record every chat feature passes around.
struct ChatMessage {
    QString id;
    /// An optimistic message carries the conversation slug here.
    QString conversationId;
    QString senderId;
    QString senderName;
    std::optional<QString> senderAvatar;
    /// Plain text or rich-text delta JSON with mention tokens.
    QString message;
    MessageType messageType = MessageType::Text;
    Instant createdAt;
    MessageStatus status = MessageStatus::Delivered;
    /// The service's free-form object, as its JSON text.
    std::optional<QByteArray> metadata;
    bool isMe = false;
    QList<Attachment> attachments;
    /// Equal to createdAt; the caches key the message's time on it.
    Instant timestamp;
    QuotedMessage replyTo;
    QList<MessageReaction> reactions;
    bool isForwarded = false;
    bool isEdited = false;
    bool seeMore = false;
    QStringList seenUserIds;
    QStringList unseenUserIds;
    QList<SeenBy> seenBy;
    QList<SeenBy> unseenBy;
    qint64 seenCount = 0;
    qint64 unseenCount = 0;
    qint64 reactsCount = 0;
    qint64 commentCount = 0;
    std::optional<QString> systemMessageType;
    std::optional<SystemMessageTarget> systemTarget;
    bool isDeleted = false;
    bool isSeen = false;
    bool isPinned = false;
    std::optional<qint64> autoDeleteSeconds;
    QStringList mentionIds;
    QList<MessageMention> mentions;
    /// Upload ids of a message built here for sending.
    std::optional<QStringList> uploadIds;
    /// Of those, the ones sent as spotlight files (kept even when no preview
    /// of the upload is at hand, so a resend keeps them locked).
    std::optional<QStringList> spotlightUploadIds;
    /// The service's time of the last change ("updated_at"): of two copies of
    /// one message the later one holds.
    std::optional<Instant> updatedAt;
    /// The bubble's id the sending client gave ("client_id"), as the service
    /// keeps it: how a send is found again when its answer was lost.
    std::optional<QString> clientId;

    /// A local id that the service has not confirmed yet.
    [[nodiscard]] bool isOptimistic() const { return id.startsWith(QLatin1String("temp_")); }

    bool operator==(const ChatMessage &) const = default;
};

/// A message read from the service's JSON, keeping the object's exact text.
struct ChatMessageModel : ChatMessage {
    /// The message object as received (the caches store these bytes). Takes no
    /// part in equality; a copy carries it unchanged.
    std::optional<QByteArray> rawJson;

    bool operator==(const ChatMessageModel &other) const
    {
        return static_cast<const ChatMessage &>(*this) == static_cast<const ChatMessage &>(other);
    }
    bool operator==(const ChatMessage &) const = delete;

    /// Reads a message object (unwrapping "data"); `now` stands in for a
    /// missing creation or read time. Fails on a member of the wrong kind.
    [[nodiscard]] static Result<ChatMessageModel> fromJson(JsonNode object, Instant now);
    /// Parses a JSON text holding one message object.
    [[nodiscard]] static Result<ChatMessageModel> fromJsonText(QByteArray text, Instant now);

    struct SocketMessage;
    /// The payload of a real-time "NewMessage" event: the message (with
    /// "updated_at" filled from "created_at" when missing) and whether the full
    /// message must be fetched before it is shown as final.
    [[nodiscard]] static Result<SocketMessage> parseSocketNewMessage(QByteArray payload,
                                                                     Instant now);
};

struct ChatMessageModel::SocketMessage {
    ChatMessageModel message;
    bool needsDetail = true;
};

/// Attachments for the bubble of a message still being sent, in upload order.
[[nodiscard]] QList<Attachment> buildOptimisticAttachments(const QList<UploadedFile> &uploads);

/// The service's message order inside one second: ids made only of digits
/// compare by number (a shorter one first, leading zeros ignored) and come before
/// other ids, which compare byte-wise. The message cache orders its rows the same
/// way. Negative, zero or positive like strcmp.
[[nodiscard]] int compareMessageIds(const QString &a, const QString &b);

} // namespace tavrin
