/*
 * Turns the service's JSON into message records, names the enums, builds attachments for messages
 * still being sent and orders message ids. The readers in the first unnamed namespace throw
 * ShapeError on a member of the wrong kind; the public functions that call them catch it and
 * answer a Failure, so a new caller must do the same. A real-time payload is parsed, given its
 * update time, then parsed again through fromJsonText, fromJson and readMessage, which hands
 * system messages to readSystemMessage. No state is kept between calls, and the current time comes
 * in as `now`.
 */
#include "features/chat/domain/chat_message.h"

#include "features/chat/domain/chat_json_read.h"
#include "utils/mention/mention_tokens.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using chat_json::ShapeError;

// The match is exact, case included, so "Image" gives Unknown. Three spellings share File.
AttachmentType parseAttachmentKind(const std::optional<QString> &kind)
{
    if (!kind)
        return AttachmentType::Unknown;
    if (*kind == "image"_L1)
        return AttachmentType::Image;
    if (*kind == "audio"_L1)
        return AttachmentType::Audio;
    if (*kind == "video"_L1)
        return AttachmentType::Video;
    if (*kind == "file"_L1 || *kind == "document"_L1 || *kind == "media"_L1)
        return AttachmentType::File;
    return AttachmentType::Unknown;
}

AttachmentModel readAttachment(JsonNode a)
{
    AttachmentModel out;
    // "data_type" wins, and "type" is consulted only when the first gives no text. With neither,
    // parseAttachmentKind gets an empty optional and answers Unknown.
    std::optional<QString> kind = chat_json::optText(a, "data_type");
    if (!kind)
        kind = chat_json::optText(a, "type");
    out.type = parseAttachmentKind(kind);
    out.id = chat_json::text(a, "id");
    out.fileUrl = chat_json::text(a, "file_url");
    out.fileResizeUrl = chat_json::optText(a, "file_resize_url");
    out.fileName = chat_json::optText(a, "file_name");
    out.size = chat_json::truncatedNumber(a["size"]);
    // Only a JSON true sets these two flags. A missing member or one of another kind, such as 1 or
    // "true", reads as false and does not fail the attachment.
    out.isPurged = a["is_purged"].isBool() && a["is_purged"].boolean();
    out.isSpotlight = a["is_spotlight"].isBool() && a["is_spotlight"].boolean();
    out.purgedAt = chat_json::lenientTime(a["purged_at"]);
    return out;
}

// Decides the type of messages without attachments. Kinds not listed, "video" among them, end as
// Text.
MessageType typeFromKindText(const QString &kind)
{
    const QString lower = kind.toLower();
    if (lower == "image"_L1)
        return MessageType::Image;
    if (lower == "file"_L1)
        return MessageType::File;
    if (lower == "audio"_L1)
        return MessageType::Audio;
    if (lower == "system"_L1)
        return MessageType::System;
    return MessageType::Text;
}

// MessageType has no video, so a video attachment makes a File message. An Unknown attachment
// makes a Text message, whatever kind the message itself states.
MessageType typeFromAttachment(AttachmentType type)
{
    switch (type) {
    case AttachmentType::Image: return MessageType::Image;
    case AttachmentType::File:
    case AttachmentType::Video: return MessageType::File;
    case AttachmentType::Audio: return MessageType::Audio;
    case AttachmentType::Unknown: return MessageType::Text;
    }
    return MessageType::Text;
}

// `seen` tells the two lists apart: readers get a time, falling back to `now`, while the others
// keep seenAt empty. Elements that are not objects are skipped, so the result can be shorter than
// the JSON list.
QList<SeenBy> readReaders(JsonNode list, bool seen, Instant now)
{
    QList<SeenBy> out;
    if (!list.isArray())
        return out;
    for (const JsonNode &entry : list.children()) {
        if (!entry.isObject())
            continue;
        SeenBy reader;
        reader.userId = chat_json::text(entry, "user_id");
        reader.name = chat_json::text(entry, "name");
        reader.profile = chat_json::optText(entry, "profile");
        if (seen)
            reader.seenAt = chat_json::strictTime(entry, "seen_at").value_or(now);
        out.append(std::move(reader));
    }
    return out;
}

// The fallback is for a null value, not for an empty one: an empty "seen" array still wins over a
// filled "seen_preview".
JsonNode presentOr(JsonNode object, const char *key, const char *fallbackKey)
{
    const JsonNode value = object[key];
    return value.isNull() ? object[fallbackKey] : value;
}

// An id array wins over the entries even when it is empty: with "seen_user_ids" as [] and two
// readers in "seen", the answer is no ids. The entries serve only when there is no array.
QStringList userIds(JsonNode list, const QList<SeenBy> &entries)
{
    QStringList out;
    if (list.isArray()) {
        for (const JsonNode &id : list.children()) {
            QString text = chat_json::textForm(id);
            if (!text.isEmpty())
                out.append(std::move(text));
        }
        return out;
    }
    for (const SeenBy &entry : entries)
        out.append(entry.userId);
    return out;
}

// One entry without a string "user_id" rejects the whole list, because readReactions takes a
// single source and does not merge two. An empty list is rejected too, which gives the other
// members their turn.
bool reactIdsCarryReactor(JsonNode reactIds)
{
    if (!reactIds.isArray() || reactIds.size() == 0)
        return false;
    for (const JsonNode &entry : reactIds.children()) {
        if (!entry.isObject() || !entry["user_id"].isString())
            return false;
    }
    return true;
}

QList<MessageReaction> readReactions(JsonNode object)
{
    const JsonNode reactIds = object["react_ids"];
    const JsonNode list =
        reactIdsCarryReactor(reactIds) ? reactIds : presentOr(object, "reacts", "reacts_preview");
    QList<MessageReaction> out;
    if (!list.isArray())
        return out;
    for (const JsonNode &entry : list.children()) {
        if (!entry.isObject())
            continue;
        MessageReaction reaction;
        if (const JsonNode id = entry["id"]; id.exists())
            reaction.id = chat_json::textForm(id);
        reaction.type = chat_json::text(entry, "type");
        reaction.userId = chat_json::text(entry, "user_id");
        reaction.userName = chat_json::optText(entry, "user_name");
        out.append(std::move(reaction));
    }
    return out;
}

QStringList mentionIdsFromBody(const QString &body)
{
    QStringList out;
    if (body.isEmpty() || !body.contains(u'@'))
        return out;
    for (const MentionSegment &segment : parseMentions(body)) {
        // The kind and mention tests come first because the id is an optional that is dereferenced
        // right after them.
        if (!segment.isMention() || segment.kind != MentionKind::User || segment.id->isEmpty())
            continue;
        // Ids keep the order of their first mention: users 7, 3, 7 give 7, 3.
        if (!out.contains(*segment.id))
            out.append(*segment.id);
    }
    return out;
}

QString systemContent(const QString &sender, const QString &kind,
                      const std::optional<SystemMessageTarget> &target)
{
    if (kind == "member_joined"_L1)
        return sender + " joined the group"_L1;
    if (kind == "member_invited"_L1) {
        if (target && !target->name.isEmpty())
            return sender + " invited "_L1 + target->name + " to the group"_L1;
        return sender + " invited a member to the group"_L1;
    }
    if (kind == "conversation_created"_L1)
        return sender + " created the conversation"_L1;
    if (kind == "external_user_joined"_L1)
        return sender + " joined the conversation from an external source"_L1;
    // Any other kind is shown by its own words, without the sender: "member_left" becomes "member
    // left".
    QString plain = kind;
    plain.replace(u'_', u' ');
    return plain;
}

// Reader lists, their ids, counts and the delivery state, shared by both message paths.
void readReadState(JsonNode o, ChatMessage &m, Instant now)
{
    // The order matters: the reader lists supply missing ids, the ids supply missing counts, and
    // the seen count decides the status. Two entries in "seen", with neither "seen_user_ids" nor
    // "seen_count" given, lead to two ids (if neither is empty), a count of 2 and Read.
    m.seenBy = readReaders(presentOr(o, "seen", "seen_preview"), true, now);
    m.unseenBy = readReaders(presentOr(o, "unseen", "unseen_preview"), false, now);
    m.seenUserIds = userIds(o["seen_user_ids"], m.seenBy);
    m.unseenUserIds = userIds(o["unseen_user_ids"], m.unseenBy);
    const std::optional<qint64> seenCount = chat_json::optInteger(o, "seen_count");
    // A count given by the service stands even when it differs from the ids, so do not use it as
    // an index bound for seenUserIds.
    m.seenCount = seenCount.value_or(m.seenUserIds.size());
    m.unseenCount = chat_json::optInteger(o, "unseen_count").value_or(m.unseenUserIds.size());
    // One reader is enough for Read. At zero the "type" member separates Sent from Delivered;
    // Sending and Failed are not set here.
    if (m.seenCount > 0)
        m.status = MessageStatus::Read;
    else
        m.status = chat_json::text(o, "type") == "send"_L1 ? MessageStatus::Sent
                                                           : MessageStatus::Delivered;
}

// Attachments, reactions, the quoted reply and flags such as isEdited and isPinned stay at their
// defaults here, even if the object holds them.
ChatMessageModel readSystemMessage(JsonNode o, Instant now)
{
    ChatMessageModel m;
    m.systemMessageType = chat_json::text(o, "system_message_type");
    m.senderName = chat_json::text(o, "sender");
    if (const JsonNode target = chat_json::optObject(o, "target"); target.exists()) {
        m.systemTarget =
            SystemMessageTarget{chat_json::text(target, "id"), chat_json::text(target, "name"),
                                chat_json::optText(target, "profile")};
    }
    // The text is composed from the sender, kind and target, so those must be read first. A
    // "message" member in the object is not consulted.
    m.message = systemContent(m.senderName, *m.systemMessageType, m.systemTarget);
    m.createdAt = chat_json::strictTime(o, "created_at").value_or(now);
    m.timestamp = m.createdAt;
    readReadState(o, m, now);
    m.isSeen = chat_json::flag(o, "is_seen");
    m.id = chat_json::text(o, "id");
    m.conversationId = chat_json::text(o, "conversation_id");
    m.senderId = chat_json::text(o, "sender_id");
    m.senderAvatar = chat_json::optText(o, "profile");
    m.messageType = MessageType::System;
    m.updatedAt = chat_json::lenientTime(o["updated_at"]);
    m.rawJson = QByteArray(o.raw().data(), o.raw().size());
    return m;
}

ChatMessageModel readMessage(JsonNode input, Instant now)
{
    const JsonNode inner = input["data"];
    if (!inner.isNull() && !inner.isObject())
        throw ShapeError("\"data\" is not an object");
    // From here on only `o` is read: members beside a "data" object are ignored, and rawJson holds
    // the inner object alone.
    const JsonNode o = inner.isObject() ? inner : input;
    const QString kind = chat_json::optText(o, "message_type").value_or(u"text"_s);
    if (kind == "system"_L1)
        return readSystemMessage(o, now);

    ChatMessageModel m;
    if (const JsonNode list = chat_json::optArray(o, "attachments"); list.exists()) {
        // Stricter than AttachmentModel::listFromJson, which skips such elements: here a single
        // one fails the whole message.
        for (const JsonNode &entry : list.children()) {
            if (!entry.isObject())
                throw ShapeError("an attachment is not an object");
            m.attachments.append(readAttachment(entry));
        }
    }
    // Once there are attachments, the first alone sets the type and "message_type" no longer
    // counts: an audio file followed by an image gives Audio.
    m.messageType = m.attachments.isEmpty() ? typeFromKindText(kind)
                                            : typeFromAttachment(m.attachments.front().type);
    // The quoted object goes through this same function, so a quote can hold a quote, and a bad
    // member inside it fails the outer message too. QuotedMessage takes a plain ChatMessage, which
    // drops the quote's rawJson.
    if (const JsonNode reply = o["reply_to"]; reply.isObject())
        m.replyTo = QuotedMessage(readMessage(reply, now));
    m.message = chat_json::text(o, "message");
    if (const JsonNode mentions = o["mentions"]; mentions.isArray()) {
        for (const JsonNode &entry : mentions.children()) {
            if (!entry.isObject())
                continue;
            m.mentions.append(MessageMention{chat_json::textForm(entry["user_id"]),
                                             chat_json::text(entry, "name"),
                                             chat_json::optText(entry, "profile")});
        }
    }
    m.reactions = readReactions(o);
    m.createdAt = chat_json::strictTime(o, "created_at").value_or(now);
    m.timestamp = m.createdAt;
    // The id has no fallback: a missing, null or numeric one fails the message.
    const JsonNode id = o["id"];
    if (!id.isString())
        throw ShapeError("\"id\" is not a string");
    m.id = id.text();
    m.conversationId = chat_json::text(o, "conversation_id");
    m.senderId = chat_json::text(o, "sender_id");
    m.senderName = chat_json::text(o, "sender");
    m.senderAvatar = chat_json::optText(o, "profile");
    if (const JsonNode metadata = chat_json::optObject(o, "metadata"); metadata.exists())
        m.metadata = QByteArray(metadata.raw().data(), metadata.raw().size());
    readReadState(o, m, now);
    m.isMe = chat_json::optText(o, "type") == u"send"_s;
    m.isForwarded = chat_json::flag(o, "is_forwarded");
    m.isEdited = chat_json::flag(o, "is_edited");
    m.seeMore = chat_json::flag(o, "see_more");
    m.isDeleted = chat_json::flag(o, "is_deleted");
    m.isSeen = chat_json::flag(o, "is_seen");
    m.isPinned = chat_json::flag(o, "is_pinned");
    // Without a count, the reactions that were read are counted, so this line must follow
    // readReactions.
    m.reactsCount = chat_json::optInteger(o, "reacts_count").value_or(m.reactions.size());
    m.commentCount = chat_json::optInteger(o, "comment_count").value_or(0);
    // Null or missing leaves the optional empty, which stays distinct from a stated 0.
    if (const JsonNode seconds = o["auto_delete_seconds"]; !seconds.isNull()) {
        if (!seconds.isNumber())
            throw ShapeError("\"auto_delete_seconds\" is not a number");
        m.autoDeleteSeconds = chat_json::truncatedNumber(seconds);
    }
    // Taken from the text and not from the "mentions" array, so m.message must be set by now. The
    // two lists can differ.
    m.mentionIds = mentionIdsFromBody(m.message);
    m.updatedAt = chat_json::lenientTime(o["updated_at"]);
    // An empty client id is left unset, so it cannot pass for a real one when a send is looked up.
    if (const JsonNode client = o["client_id"]; client.isString() && !client.text().isEmpty())
        m.clientId = client.text();
    // This constructor copies the bytes, so the record does not depend on how long the parsed tree
    // lives.
    m.rawJson = QByteArray(o.raw().data(), o.raw().size());
    return m;
}

Failure shapeFailure(const char *what, const std::exception &e)
{
    return Failure{QString::fromLatin1(what) + u": "_s + QString::fromUtf8(e.what())};
}

// Answers false only for a "text" message with an explicit null "reply_to_id", no auto-delete time
// and neither "see_more" nor "has_attachments" true. has() is needed because a missing
// "reply_to_id" leaves open whether there is a reply, while a null one settles it.
bool socketDataNeedsDetail(JsonNode d)
{
    if (!d.has("reply_to_id") || !d["reply_to_id"].isNull())
        return true;
    if (d["see_more"].isBool() && d["see_more"].boolean())
        return true;
    if (d["has_attachments"].isBool() && d["has_attachments"].boolean())
        return true;
    if (!d["auto_delete_seconds"].isNull())
        return true;
    return chat_json::text(d, "message_type") != "text"_L1;
}

} // namespace

QString messageTypeName(MessageType type)
{
    // With no default label, compilers can warn when a new enumerator lacks a case. The return
    // after the switch covers values outside the enum.
    switch (type) {
    case MessageType::Text: return u"text"_s;
    case MessageType::Audio: return u"audio"_s;
    case MessageType::Image: return u"image"_s;
    case MessageType::File: return u"file"_s;
    case MessageType::System: return u"system"_s;
    }
    return u"text"_s;
}

QString attachmentTypeName(AttachmentType type)
{
    switch (type) {
    case AttachmentType::Image: return u"image"_s;
    case AttachmentType::File: return u"file"_s;
    case AttachmentType::Video: return u"video"_s;
    case AttachmentType::Audio: return u"audio"_s;
    case AttachmentType::Unknown: return u"unknown"_s;
    }
    return u"unknown"_s;
}

Result<AttachmentModel> AttachmentModel::fromJson(JsonNode object)
{
    try {
        return Success{readAttachment(object)};
    } catch (const ShapeError &e) {
        return shapeFailure("attachment", e);
    }
}

Result<QList<AttachmentModel>> AttachmentModel::listFromJson(JsonNode value)
{
    QList<AttachmentModel> out;
    if (!value.isArray())
        return Success{out};
    // A ShapeError discards the elements already read: the answer is a Failure, not a partial
    // list.
    try {
        for (const JsonNode &entry : value.children()) {
            if (entry.isObject())
                out.append(readAttachment(entry));
        }
    } catch (const ShapeError &e) {
        return shapeFailure("attachment", e);
    }
    return Success{out};
}

std::optional<LastSeenModel> LastSeenModel::fromJson(JsonNode object)
{
    if (!object.isObject())
        return std::nullopt;
    const JsonNode id = object["message_id"];
    const JsonNode created = object["message_created_at"];
    if (!id.isString() || !created.isString())
        return std::nullopt;
    const std::optional<Instant> at = chat_json::parseTime(created.text());
    if (!at)
        return std::nullopt;
    LastSeenModel out;
    out.messageId = id.text();
    out.messageCreatedAt = *at;
    return out;
}

// Defined here because ChatMessage is still incomplete where the header declares this class. The
// shared pointer lets a message contain a quote of its own type, and copies of a reply share one
// record.
QuotedMessage::QuotedMessage(ChatMessage message)
    : m_message(std::make_shared<const ChatMessage>(std::move(message)))
{
}

bool QuotedMessage::operator==(const QuotedMessage &other) const
{
    if (!m_message || !other.m_message)
        return !m_message && !other.m_message;
    // Copies of one quote share a pointer and skip the deep comparison, which would otherwise
    // descend through each nested quote.
    return m_message == other.m_message || *m_message == *other.m_message;
}

Result<ChatMessageModel> ChatMessageModel::fromJson(JsonNode object, Instant now)
{
    if (!object.isObject())
        return Failure{u"message: not an object"_s};
    try {
        return Success{readMessage(object, now)};
    } catch (const ShapeError &e) {
        return shapeFailure("message", e);
    }
}

Result<ChatMessageModel> ChatMessageModel::fromJsonText(QByteArray text, Instant now)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    if (!tree)
        return Failure{u"message: "_s + error};
    return fromJson(tree->root(), now);
}

Result<ChatMessageModel::SocketMessage> ChatMessageModel::parseSocketNewMessage(QByteArray payload,
                                                                                Instant now)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(payload), &error);
    if (!tree)
        return Failure{u"NewMessage: "_s + error};
    const JsonNode root = tree->root();
    if (!root.isObject())
        return Failure{u"NewMessage: not an object"_s};
    // Unwrapped here already, because the detail check and the update time below concern the inner
    // object.
    const JsonNode inner = root["data"];
    if (!inner.isNull() && !inner.isObject())
        return Failure{u"NewMessage: \"data\" is not an object"_s};
    const JsonNode d = inner.isObject() ? inner : root;
    try {
        const bool needsDetail = socketDataNeedsDetail(d);
        // The update time is written into the JSON text and not just into the record, so that
        // rawJson, and with it the cached bytes, carries it too.
        QByteArray object(d.raw().data(), d.raw().size());
        // The cache tells a message's last change by "updated_at"; a new one has
        // changed last when it was made.
        if (d["updated_at"].isNull()) {
            const JsonNode created = d["created_at"];
            // The raw value is reused, quotes included, so both members hold the same JSON text.
            // Without "created_at" a literal null goes in.
            const QByteArray value =
                created.exists() ? QByteArray(created.raw().data(), created.raw().size()) : "null";
            std::optional<QByteArray> filled =
                json_text::setMembers(object, {{QByteArray("updated_at"), value}});
            // If the member cannot be set, the text goes on unchanged and the message is still
            // parsed.
            if (filled)
                object = std::move(*filled);
        }
        // Shape errors inside this call already come back as a Failure; the catch below serves the
        // code that reads `d` directly.
        Result<ChatMessageModel> parsed = fromJsonText(std::move(object), now);
        if (const Failure *f = parsed.failure())
            return *f;
        return Success{SocketMessage{std::move(*parsed.data()), needsDetail}};
    } catch (const ShapeError &e) {
        return shapeFailure("NewMessage", e);
    }
}

QList<Attachment> buildOptimisticAttachments(const QList<UploadedFile> &uploads)
{
    QList<Attachment> out;
    out.reserve(uploads.size());
    for (const UploadedFile &upload : uploads) {
        Attachment a;
        a.id = upload.id;
        // A video upload becomes a File attachment here, whereas parseAttachmentKind maps "video"
        // to Video.
        switch (upload.fileType) {
        case FileType::Image: a.type = AttachmentType::Image; break;
        case FileType::Audio: a.type = AttachmentType::Audio; break;
        case FileType::Document:
        case FileType::Video:
        case FileType::Other: a.type = AttachmentType::File; break;
        }
        a.fileUrl = upload.uploadUrl.value_or(QString());
        a.fileResizeUrl = upload.thumbnailUrl;
        a.fileName = upload.fileName;
        a.size = upload.fileSize;
        a.localPath = upload.filePath;
        out.append(std::move(a));
    }
    return out;
}

namespace {

bool isDigitId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        // Only ASCII 0 to 9 count; QChar::isDigit would also accept digits of other scripts, which
        // the numeric comparison below cannot order.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The view points into `id`, so the string must outlive it. An id of zeros alone gives an empty
// view, which sorts before every other number.
QStringView withoutLeadingZeros(const QString &id)
{
    qsizetype i = 0;
    while (i < id.size() && id[i] == u'0')
        ++i;
    return QStringView(id).mid(i);
}

int byteCompare(const QByteArray &a, const QByteArray &b)
{
    const int common = int(std::min(a.size(), b.size()));
    if (const int c = std::memcmp(a.constData(), b.constData(), size_t(common)); c != 0)
        return c;
    // When one array is a prefix of the other, the shorter comes first.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

int compareMessageIds(const QString &a, const QString &b)
{
    const bool digitsA = isDigitId(a);
    const bool digitsB = isDigitId(b);
    if (digitsA != digitsB)
        return digitsA ? -1 : 1;
    if (digitsA) {
        const QStringView x = withoutLeadingZeros(a);
        const QStringView y = withoutLeadingZeros(b);
        // Without leading zeros, more digits mean a larger number, so "9" precedes "10" with no
        // conversion that could overflow. At equal length, comparing character by character gives
        // the numeric order.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        // Equal numbers fall through to the byte comparison: "007" and "7" differ only there, and
        // "007" comes first. Distinct ids thus do not tie just because their values match.
        if (const int c = x.compare(y); c != 0)
            return c;
    }
    // The same order as SQLite's BINARY collation over UTF-8.
    return byteCompare(a.toUtf8(), b.toUtf8());
}

} // namespace tavrin
