#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::ai_assistant {

enum class MessageType : quint8 { Text, Image, File, Audio, System };
enum class MessageStatus : quint8 { Sending, Sent, Delivered, Read, Failed };

/// "text", "image"... as the service spells them.
[[nodiscard]] QString messageTypeName(MessageType type);

/// A message of an assistant conversation, of the built-in assistant or of an
/// outside provider. A message read from the service keeps the service's object
/// verbatim in `sourceJson`; only such a message is ever cached.
struct ChatMessage {
    QString id;
    QString conversationId;
    QString senderId;
    QString senderName;
    std::optional<QString> senderAvatar;
    QString content;
    MessageType type = MessageType::Text;
    Instant timestamp;
    MessageStatus status = MessageStatus::Sent;
    /// The service's metadata object as written.
    std::optional<QByteArray> metadata;
    bool isMe = false;
    QList<Attachment> attachments;
    /// The service sent a shortened body; the full text is fetched apart.
    bool seeMore = false;
    /// The service's object as read (after unwrapping "data"); not compared.
    std::optional<QByteArray> sourceJson;

    /// Every field but `sourceJson`.
    [[nodiscard]] bool operator==(const ChatMessage &other) const;

    /// Reads a service, socket or cache object (unwrapping "data"); fails on a
    /// missing id, a time that is missing or not ISO-8601, or a member of the
    /// wrong kind.
    [[nodiscard]] static Result<ChatMessage> fromJson(const QByteArray &json);
    /// The same for an object already parsed, without unwrapping.
    [[nodiscard]] static Result<ChatMessage> fromObject(JsonNode object);

    /// The complete text of a shortened body: also written into `sourceJson`
    /// ("message", "see_more": false), so that a later cache write keeps it.
    [[nodiscard]] ChatMessage withFullBody(const QString &fullText) const;
    [[nodiscard]] ChatMessage withStatus(MessageStatus next) const;
};

/// Ids that exist only on this device: never cached, never hydrated.
[[nodiscard]] bool isLocalMessageId(const QString &id);

/// Older first; the same instant by id, ids of digits by number.
[[nodiscard]] bool messageIsBefore(const ChatMessage &a, const ChatMessage &b);
/// Sorts in place by messageIsBefore, keeping equal messages' order.
void sortChronologically(QList<ChatMessage> &messages);

/// The server's copy of an own message, keeping the local previews when the
/// server's copy carries no attachments.
[[nodiscard]] ChatMessage reconcileOptimisticAttachments(const ChatMessage &optimistic,
                                                         const ChatMessage &server);

} // namespace tavrin::ai_assistant
