/*
 * Reads the room's socket events into typed values, or into a RoomEventFault that says why an
 * event was refused. Most readers first get the event's fields through roomEventFields, then check
 * and convert them; readMessageReference leaves both steps to socketMessageId. The readers hold no
 * state and change nothing, so acting on a value or a fault is up to the caller.
 */
#include "features/chat/domain/room_event_readers.h"

#include "core/socket/socket_payload.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The event's fields: its "data" object when it has one, else the object itself.
std::optional<QJsonObject> roomEventFields(const QJsonValue &payload, const QString &event)
{
    const std::optional<QJsonObject> decoded = decodeSocketPayload(payload, event);
    if (!decoded)
        return std::nullopt;
    // When there is nothing to unwrap, the decoded object itself serves, so both forms of payload
    // read alike.
    return unwrapSocketData(*decoded).value_or(*decoded);
}

} // namespace

RoomEventRead<QString> readMessageModified(const QJsonValue &payload)
{
    const std::optional<QJsonObject> event = roomEventFields(payload, u"MessageModified"_s);
    if (!event)
        return RoomEventFault::NotAnObject;
    const QString id = socketIdText(event->value(u"id"_s));
    if (id.isEmpty())
        return RoomEventFault::NoMessageId;
    return id;
}

// The event name comes from the caller, so one reader serves several events. An undecodable
// payload and a missing id give the same fault.
RoomEventRead<QString> readMessageReference(const QJsonValue &payload, const QString &event)
{
    std::optional<QString> id = socketMessageId(payload, event);
    if (!id)
        return RoomEventFault::NoMessageId;
    return std::move(*id);
}

RoomEventRead<RoomTyping> readUserTyping(const QJsonValue &payload)
{
    const std::optional<QJsonObject> event = roomEventFields(payload, u"client-user-typing"_s);
    if (!event)
        return RoomEventFault::NotAnObject;
    const QJsonValue id = event->value(u"user_id"_s);
    const QJsonValue typing = event->value(u"is_typing"_s);
    // An absent field is accepted, but a present one must have the right type; JSON null counts as
    // present and is refused. An event without "is_typing" therefore reads as not typing, and one
    // without "user_id" gives an empty id.
    if ((!id.isUndefined() && !id.isString()) || (!typing.isUndefined() && !typing.isBool()))
        return RoomEventFault::WrongFieldTypes;
    return RoomTyping{id.toString(), typing.toBool()};
}

RoomEventRead<RoomSeen> readMessageSeen(const QJsonValue &payload, Instant now)
{
    const std::optional<QJsonObject> event = roomEventFields(payload, u"MessageSeen"_s);
    if (!event)
        return RoomEventFault::NotAnObject;
    RoomSeen seen;
    // A missing or non-array value converts to an empty array and ends as NoMessageIds below.
    const QJsonArray ids = event->value(u"message_ids"_s).toArray();
    for (const QJsonValue &v : ids)
        seen.messageIds.append(socketIdText(v));
    // Drops the entries that gave no id, so one bad entry does not cost the others: an id, an
    // empty string and another id leave two.
    seen.messageIds.removeAll(QString());
    if (seen.messageIds.isEmpty())
        return RoomEventFault::NoMessageIds;
    // The receipt is optional: without a "seen_by" object the ids are still returned.
    if (const QJsonValue by = event->value(u"seen_by"_s); by.isObject()) {
        const QJsonObject reader = by.toObject();
        SeenBy receipt;
        receipt.userId = socketIdText(reader.value(u"user_id"_s));
        receipt.name = reader.value(u"name"_s).toString();
        if (reader.value(u"profile"_s).isString())
            receipt.profile = reader.value(u"profile"_s).toString();
        // A time that cannot be parsed falls back to the caller's now, so the receipt is kept.
        receipt.seenAt = Instant::parse(reader.value(u"seen_at"_s).toString()).value_or(now);
        seen.receipt = std::move(receipt);
    }
    return seen;
}

RoomEventRead<RoomReaction> readMessageReacted(const QJsonValue &payload)
{
    const std::optional<QJsonObject> event = roomEventFields(payload, u"MessageReacted"_s);
    if (!event)
        return RoomEventFault::NotAnObject;
    RoomReaction reaction;
    reaction.messageId = socketIdText(event->value(u"message_id"_s));
    reaction.userId = socketIdText(event->value(u"user_id"_s));
    reaction.reactionId = socketIdText(event->value(u"id"_s));
    reaction.type = event->value(u"type"_s).toString();
    const QString action = event->value(u"action"_s).toString();
    // A missing user id is reported as NoMessageId too.
    if (reaction.messageId.isEmpty() || reaction.userId.isEmpty())
        return RoomEventFault::NoMessageId;
    // Matched exactly: "updated" counts as adding, while "Added" ends as UnknownAction.
    reaction.adding = action == u"added" || action == u"updated";
    if (!reaction.adding && action != u"removed")
        return RoomEventFault::UnknownAction;
    // A removal passes without a reaction id or type, since message and user are enough for it;
    // the same event with "added" is Incomplete.
    if (reaction.adding && (reaction.reactionId.isEmpty() || reaction.type.isEmpty()))
        return RoomEventFault::Incomplete;
    return reaction;
}

} // namespace tavrin
