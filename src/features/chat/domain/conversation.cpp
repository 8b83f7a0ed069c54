#include "features/chat/domain/conversation.h"

#include "core/socket/socket_check_result.h"
#include "core/sync/delta_cursor.h"
#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using chat_json::ShapeError;

LatestMessage readLatestMessage(JsonNode o, Instant now)
{
    LatestMessage m;
    const JsonNode id = o["id"];
    if (!id.isString())
        throw ShapeError("latest message \"id\" is not a string");
    m.id = id.text();
    m.senderName = chat_json::text(o, "sender");
    m.senderId = chat_json::optText(o, "sender_id");
    m.directionType = chat_json::text(o, "type", u"received"_s);
    m.messageType = chat_json::text(o, "message_type", u"text"_s);
    m.message = chat_json::optText(o, "message");
    m.createdAt = chat_json::strictTime(o, "created_at").value_or(now);
    m.updatedAt = chat_json::strictTime(o, "updated_at");
    if (!m.updatedAt)
        m.updatedAt = chat_json::strictTime(o, "created_at");
    m.isDeleted = chat_json::flag(o, "is_deleted");
    if (const JsonNode seconds = o["auto_delete_seconds"]; !seconds.isNull()) {
        if (!seconds.isNumber())
            throw ShapeError("latest message \"auto_delete_seconds\" is not a number");
        m.autoDeleteSeconds = chat_json::truncatedNumber(seconds);
    }
    return m;
}

// A non-empty text as is, an object's "id" as text, anything else none.
std::optional<QString> collectionIdOf(JsonNode value)
{
    if (value.isString())
        return value.text().isEmpty() ? std::nullopt : std::optional<QString>(value.text());
    if (value.isObject()) {
        const QString id = chat_json::textForm(value["id"]);
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    }
    return std::nullopt;
}

std::optional<ArchivedBy> archivedByOf(JsonNode value)
{
    if (!value.isObject())
        return std::nullopt;
    const QString id = chat_json::text(value, "id");
    const QString name = chat_json::text(value, "name");
    if (id.isEmpty() || name.isEmpty())
        return std::nullopt;
    return ArchivedBy{id, name};
}

ConversationModel readConversation(JsonNode input, Instant now)
{
    const JsonNode o = chat_json::unwrapData(input);
    ConversationModel c;
    if (const JsonNode latest = chat_json::optObject(o, "latest_message"); latest.exists())
        c.latestMessage = readLatestMessage(latest, now);
    const JsonNode id = o["id"];
    const JsonNode slug = o["slug"];
    if (!id.isString() || !slug.isString())
        throw ShapeError("\"id\" or \"slug\" is not a string");
    c.id = id.text();
    c.slug = slug.text();
    c.name = chat_json::optText(o, "name");
    c.creatorId = chat_json::optText(o, "creator_id");
    c.reporterId = chat_json::optText(o, "reporter_id");
    c.lastMessage = c.latestMessage ? c.latestMessage->previewText() : QString();
    c.lastMessageType = c.latestMessage ? c.latestMessage->messageType : u"text"_s;
    c.unreadCount = chat_json::optInteger(o, "unseen_messages_count").value_or(0);
    c.photo = chat_json::optText(o, "photo");
    if (const JsonNode participants = o["participants"]; !participants.isNull())
        c.participants = participants.raw().toByteArray();
    const std::optional<QString> createdText = chat_json::optText(o, "created_at");
    c.createdAt = chat_json::strictTime(o, "created_at").value_or(now);
    c.updatedAt = chat_json::strictTime(o, "updated_at").value_or(now);
    if (c.latestMessage)
        c.timestamp = DeltaCursor::formatUtc(c.latestMessage->createdAt);
    else
        c.timestamp = createdText.value_or(DeltaCursor::formatUtc(now));
    c.participantCount = chat_json::optInteger(o, "participant_count");
    if (const std::optional<QString> status = chat_json::optText(o, "participant_status"))
        c.participantStatus = participantStatusFromKey(*status);
    c.aiAction = chat_json::optText(o, "ai_action");
    c.isBaseConversation = chat_json::flag(o, "is_base_conversation");
    c.isExternalEnabled = chat_json::flag(o, "is_external_enabled");
    c.isConfidential = chat_json::flag(o, "is_confidential");
    c.confidentialAt = chat_json::lenientTime(o["confidential_at"]);
    c.isChatRoleParticipant = chat_json::flag(o, "is_chat_role_participant");
    c.isBanned = chat_json::flag(o, "is_banned");
    c.type = chat_json::optText(o, "type");
    c.retentionDays = chat_json::optInteger(o, "retention_days");
    c.collectionId = collectionIdOf(o["collection_id"]);
    c.isArchived = chat_json::flag(o, "is_archived");
    c.archivedAt = chat_json::lenientTime(o["archived_at"]);
    c.archivedBy = archivedByOf(o["archived_by"]);
    c.rawJson = o.raw().toByteArray();
    return c;
}

QString firstLetterUpper(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return u"?"_s;
    return name->left(1).toUpper();
}

template <class T>
Result<T> parseText(QByteArray text, const char *what, Result<T> (*read)(JsonNode))
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    if (!tree)
        return Failure{QString::fromLatin1(what) + u": "_s + error};
    return read(tree->root());
}

} // namespace

std::optional<ParticipantStatus> participantStatusFromKey(const QString &key)
{
    if (key == "active"_L1)
        return ParticipantStatus::Active;
    if (key == "pending"_L1)
        return ParticipantStatus::Pending;
    if (key == "banned"_L1)
        return ParticipantStatus::Banned;
    return std::nullopt;
}

QString conversationTypeWire(ConversationType type)
{
    switch (type) {
    case ConversationType::Private: return u"private"_s;
    case ConversationType::Group: return u"group"_s;
    }
    return u"group"_s;
}

PresenceStatus presenceStatusFromKey(const std::optional<QString> &key)
{
    const QString lower = key.value_or(QString()).toLower();
    if (lower == "available"_L1)
        return PresenceStatus::Available;
    if (lower == "away"_L1)
        return PresenceStatus::Away;
    if (lower == "busy"_L1)
        return PresenceStatus::Busy;
    return PresenceStatus::Offline;
}

QString LatestMessage::previewText() const
{
    if (message && !message->isEmpty())
        return *message;
    // Fixed words, not translated: the list shows them as the service's previews do.
    if (messageType == "image"_L1)
        return u"Photo"_s;
    if (messageType == "audio"_L1)
        return u"Audio"_s;
    if (messageType == "file"_L1)
        return u"File"_s;
    return {};
}

QString Conversation::avatarLetter() const
{
    return firstLetterUpper(name);
}

std::optional<bool> Conversation::latestMessageIsMine(const std::optional<QString> &userId) const
{
    if (!userId || !latestMessage || !latestMessage->senderId || latestMessage->senderId->isEmpty())
        return std::nullopt;
    return *latestMessage->senderId == *userId;
}

Result<ConversationModel> ConversationModel::fromJson(JsonNode object, Instant now)
{
    if (!object.isObject())
        return Failure{u"conversation: not an object"_s};
    try {
        return Success{readConversation(object, now)};
    } catch (const ShapeError &e) {
        return Failure{u"conversation: "_s + QString::fromUtf8(e.what())};
    }
}

Result<ConversationModel> ConversationModel::fromJsonText(QByteArray text, Instant now)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    if (!tree)
        return Failure{u"conversation: "_s + error};
    return fromJson(tree->root(), now);
}

qint64 unreadTotal(const QList<ConversationModel> &conversations)
{
    qint64 total = 0;
    for (const ConversationModel &c : conversations) {
        if (c.participantStatus != ParticipantStatus::Pending)
            total += c.unreadCount;
    }
    return total;
}

QString ForwardTarget::avatarLetter() const
{
    return firstLetterUpper(name);
}

Result<ConversationActiveNowStatus> ConversationActiveNowStatus::fromJson(JsonNode object)
{
    try {
        ConversationActiveNowStatus out;
        out.userId = chat_json::text(object, "user_id");
        out.presence = presenceStatusFromKey(chat_json::optText(object, "presence_status"));
        const QString last = chat_json::text(object, "last_active_at");
        if (!last.isEmpty())
            out.lastActiveAt = chat_json::parseTime(last);
        return Success{out};
    } catch (const ShapeError &e) {
        return Failure{u"presence: "_s + QString::fromUtf8(e.what())};
    }
}

bool ConversationActiveNowStatus::isActiveNow(Instant now) const
{
    if (presence != PresenceStatus::Available || !lastActiveAt)
        return false;
    const auto since = now - *lastActiveAt;
    return since >= std::chrono::microseconds(0) && since < std::chrono::minutes(5);
}

bool ConversationCheckResult::hasChangesSince(std::optional<Instant> since) const
{
    return checkAnswerHasChangesSince(reset, needToSync, latestUpdatedAt, since);
}

Result<ConversationCheckResult> ConversationCheckResult::fromJsonText(QByteArray text)
{
    return parseText<ConversationCheckResult>(std::move(text), "conversation check",
                                              &ConversationCheckResult::fromJson);
}

Result<ConversationCheckResult> ConversationCheckResult::fromJson(JsonNode answer)
{
    if (!answer.isObject())
        return Failure{u"conversation check: not an object"_s};
    try {
        const JsonNode body = chat_json::unwrapData(answer);
        // Silent on all three, it is no answer: read as "no change" it would
        // hide every change.
        if (!body.has("need_to_sync") && !body.has("latest_updated_at") && !body.has("reset"))
            return Failure{u"conversation check: no answer in the body"_s};
        ConversationCheckResult out;
        out.latestUpdatedAtText = chat_json::optText(body, "latest_updated_at");
        if (out.latestUpdatedAtText)
            out.latestUpdatedAt = chat_json::parseTime(*out.latestUpdatedAtText);
        out.reset = chat_json::flag(body, "reset");
        out.needToSync = chat_json::optFlag(body, "need_to_sync");
        return Success{out};
    } catch (const ShapeError &e) {
        return Failure{u"conversation check: "_s + QString::fromUtf8(e.what())};
    }
}

Result<ConversationSyncResult> ConversationSyncResult::fromJsonText(QByteArray text, Instant now)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    if (!tree)
        return Failure{u"conversation sync: "_s + error};
    return fromJson(tree->root(), now);
}

Result<ConversationSyncResult> ConversationSyncResult::fromJson(JsonNode answer, Instant now)
{
    if (!answer.isObject())
        return Failure{u"conversation sync: not an object"_s};
    try {
        const JsonNode body = chat_json::unwrapData(answer);
        ConversationSyncResult out;
        const JsonNode rows = body["data"];
        if (!rows.isArray() && !chat_json::flag(body, "reset"))
            return Failure{u"conversation sync: no list of conversations"_s};
        for (const JsonNode &row : rows.isArray() ? rows.children() : std::vector<JsonNode>()) {
            if (!row.isObject())
                continue; // a stray entry beside the rows
            out.conversations.append(readConversation(row, now));
        }
        out.hasNext = chat_json::flag(body, "has_next");
        out.nextSince = chat_json::optText(body, "next_since");
        out.nextSinceId = chat_json::optText(body, "next_since_id");
        out.reset = chat_json::flag(body, "reset");
        return Success{out};
    } catch (const ShapeError &e) {
        return Failure{u"conversation sync: "_s + QString::fromUtf8(e.what())};
    }
}

} // namespace tavrin
