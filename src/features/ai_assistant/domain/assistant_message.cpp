/*
 * Turns message JSON from the service into ChatMessage values and holds the rules for comparing,
 * ordering and adjusting them. fromJson parses and unwraps the text, then hands the object to
 * fromObject, which runs readMessage and turns its ShapeError into a Failure. withFullBody and
 * withStatus return changed copies and leave the original as it was. messageIsBefore defines the
 * order that sortChronologically applies, and reconcileOptimisticAttachments merges a local
 * message with the server's copy.
 */
#include "features/ai_assistant/domain/assistant_message.h"

#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/json_tree.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

// Ignores case, so "IMAGE" gives Image. An unknown word gives Text, which readMessage relies on
// when "message_type" is absent and "type" holds "send".
MessageType parseMessageType(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == u"image")
        return MessageType::Image;
    if (lower == u"file")
        return MessageType::File;
    if (lower == u"audio")
        return MessageType::Audio;
    if (lower == u"system")
        return MessageType::System;
    return MessageType::Text;
}

std::optional<QString> firstText(JsonNode object, std::initializer_list<const char *> keys)
{
    // The order of `keys` is their priority: the first one for which optText gives a value wins.
    for (const char *key : keys) {
        if (std::optional<QString> value = chat_json::optText(object, key))
            return value;
    }
    return std::nullopt;
}

ChatMessage readMessage(JsonNode inner)
{
    ChatMessage m;
    Result<QList<AttachmentModel>> files = AttachmentModel::listFromJson(inner["attachments"]);
    if (files.isFailure())
        throw chat_json::ShapeError("attachments");
    for (const AttachmentModel &file : *files.data())
        m.attachments.append(file);
    const std::optional<QString> id = chat_json::optText(inner, "id");
    if (!id)
        throw chat_json::ShapeError("id");
    m.id = *id;
    m.conversationId = chat_json::optText(inner, "conversation_id").value_or(QString());
    m.senderId = firstText(inner, {"sender", "sender_id"}).value_or(QString());
    m.senderName = firstText(inner, {"sender", "sender_name"}).value_or(QString());
    m.senderAvatar = firstText(inner, {"profile", "sender_avatar"});
    m.content = firstText(inner, {"message", "content", "text"}).value_or(QString());
    m.type = parseMessageType(firstText(inner, {"message_type", "type"}).value_or(u"text"_s));
    const std::optional<QString> time = firstText(inner, {"created_at", "timestamp"});
    // A missing time and an unparseable one both end as nullopt, so both fail under the name
    // "created_at", even when the text came from "timestamp".
    const std::optional<Instant> timestamp = time ? Instant::parse(*time) : std::nullopt;
    if (!timestamp)
        throw chat_json::ShapeError("created_at");
    m.timestamp = *timestamp;
    const JsonNode seen = inner["seen"];
    const std::optional<QString> type = chat_json::optText(inner, "type");
    // A non-empty "seen" outranks the type: with "type": "send", an empty "seen" array gives Sent,
    // while one entry in it gives Read.
    if (seen.isArray() && seen.size() > 0)
        m.status = MessageStatus::Read;
    else if (type == u"send")
        m.status = MessageStatus::Sent;
    else
        m.status = MessageStatus::Delivered;
    if (const JsonNode metadata = chat_json::optObject(inner, "metadata"); metadata.exists())
        m.metadata = metadata.raw().toByteArray();
    // An empty optional compares unequal to "send", so without a type the "is_me" flag decides
    // alone.
    m.isMe = type == u"send" || chat_json::flag(inner, "is_me");
    m.seeMore = chat_json::flag(inner, "see_more");
    m.sourceJson = inner.raw().toByteArray();
    return m;
}

} // namespace

QString messageTypeName(MessageType type)
{
    switch (type) {
    case MessageType::Text: return u"text"_s;
    case MessageType::Image: return u"image"_s;
    case MessageType::File: return u"file"_s;
    case MessageType::Audio: return u"audio"_s;
    case MessageType::System: return u"system"_s;
    }
    return u"text"_s;
}

bool ChatMessage::operator==(const ChatMessage &other) const
{
    // `metadata` is compared as raw bytes, so a difference in its spacing alone makes two messages
    // unequal.
    return id == other.id && conversationId == other.conversationId && senderId == other.senderId &&
           senderName == other.senderName && senderAvatar == other.senderAvatar &&
           content == other.content && type == other.type && timestamp == other.timestamp &&
           status == other.status && metadata == other.metadata && isMe == other.isMe &&
           attachments == other.attachments && seeMore == other.seeMore;
}

Result<ChatMessage> ChatMessage::fromJson(const QByteArray &json)
{
    std::optional<JsonTree> tree = JsonTree::parse(json);
    if (!tree || !tree->root().isObject())
        return Failure{u"Not a message object"_s};
    return fromObject(chat_json::unwrapData(tree->root()));
}

Result<ChatMessage> ChatMessage::fromObject(JsonNode object)
{
    if (!object.isObject())
        return Failure{u"Not a message object"_s};
    try {
        return Success{readMessage(object)};
    } catch (const chat_json::ShapeError &error) {
        return Failure{u"Unreadable message: "_s + QString::fromUtf8(error.what())};
    }
}

ChatMessage ChatMessage::withFullBody(const QString &fullText) const
{
    ChatMessage copy = *this;
    copy.content = fullText;
    copy.seeMore = false;
    // The text goes under "message" because readMessage tries that key before "content" and
    // "text"; reading the edited object again therefore gives the full body whichever key held the
    // short one. If setMembers gives nothing, the copy keeps the earlier sourceJson.
    if (sourceJson) {
        if (std::optional<QByteArray> edited = json_text::setMembers(
                *sourceJson, {{"message", json_text::quoted(fullText)}, {"see_more", "false"}}))
            copy.sourceJson = std::move(*edited);
    }
    return copy;
}

ChatMessage ChatMessage::withStatus(MessageStatus next) const
{
    ChatMessage copy = *this;
    copy.status = next;
    return copy;
}

bool isLocalMessageId(const QString &id)
{
    return id.startsWith(u"temp_") || id.startsWith(u"user_") || id.startsWith(u"ai_stream_");
}

bool messageIsBefore(const ChatMessage &a, const ChatMessage &b)
{
    if (a.timestamp != b.timestamp)
        return a.timestamp < b.timestamp;
    return compareMessageIds(a.id, b.id) < 0;
}

void sortChronologically(QList<ChatMessage> &messages)
{
    std::stable_sort(messages.begin(), messages.end(), messageIsBefore);
}

ChatMessage reconcileOptimisticAttachments(const ChatMessage &optimistic, const ChatMessage &server)
{
    // The server's copy is returned unchanged unless it has no attachments and the local one has
    // some; even then the other fields come from the server.
    if (!server.attachments.isEmpty() || optimistic.attachments.isEmpty())
        return server;
    ChatMessage copy = server;
    copy.attachments = optimistic.attachments;
    return copy;
}

} // namespace tavrin::ai_assistant
