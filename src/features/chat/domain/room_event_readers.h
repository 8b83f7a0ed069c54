#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_message.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tavrin {

/// Why a room event's data was of no use. The socket hands the data over as an
/// object or as JSON text of one; its fields may sit in a "data" object.
enum class RoomEventFault : quint8 {
    NotAnObject,     ///< logged by the payload reader, naming the event
    NoMessageId,     ///< the event names no message (or, for a reaction, no user)
    NoMessageIds,    ///< a seen receipt with no usable id in "message_ids"
    WrongFieldTypes, ///< a typing whisper whose "user_id" or "is_typing" has another type
    UnknownAction,   ///< a reaction that is neither added, updated nor removed
    Incomplete,      ///< an added reaction without its id or type: dropped quietly
};

template <class T>
using RoomEventRead = std::variant<T, RoomEventFault>;

struct RoomTyping {
    QString userId; ///< may be empty: such a whisper changes nothing
    bool isTyping = false;
};

struct RoomSeen {
    QStringList messageIds;
    std::optional<SeenBy> receipt; ///< "seen_by"; its time is `now` when unreadable
};

struct RoomReaction {
    QString messageId;
    QString userId;
    QString reactionId;
    QString type;
    bool adding = false; ///< "added" or "updated"; else "removed"
};

/// The readers of the room channel's events other than a new message. Pure:
/// no state is touched, and nothing of the content is logged.
/// "MessageModified": the changed message's "id".
[[nodiscard]] RoomEventRead<QString> readMessageModified(const QJsonValue &payload);
/// "MessagePinned", "MessageUnpinned" and "MessageDeleted": "message_id", else "id".
[[nodiscard]] RoomEventRead<QString> readMessageReference(const QJsonValue &payload,
                                                          const QString &event);
[[nodiscard]] RoomEventRead<RoomTyping> readUserTyping(const QJsonValue &payload);
[[nodiscard]] RoomEventRead<RoomSeen> readMessageSeen(const QJsonValue &payload, Instant now);
[[nodiscard]] RoomEventRead<RoomReaction> readMessageReacted(const QJsonValue &payload);

} // namespace tavrin
