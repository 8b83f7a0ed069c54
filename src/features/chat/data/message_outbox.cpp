/*
 * Keeps unsent messages in the outbox table and turns them back into chat messages. A send is
 * flattened into one row keyed by its temp id; later calls use that id to mark the row failed or
 * to delete it. Reading a conversation rebuilds each row as a failed message of the viewer and
 * drops rows whose uploads have outlived the retention time. Lists are stored as comma-joined ids
 * and attachments as JSON text, so the writing and the reading half must change together. Errors
 * from the table are logged and answered with false, 0 or an empty list.
 */
#include "features/chat/data/message_local_data_source.h"

#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/data/logging.h"

using namespace Qt::StringLiterals;

// The outbox side of the message store: one row per send from before its
// request leaves until the service confirms it.

namespace tavrin {

namespace {

constexpr QStringView kOutboxStore = u"MessageLocalDataSource";

// The text that stands for the state in the row. The return after the switch is reached only by a
// value outside the enum and treats it as failed.
QString sendStateText(MessageLocalDataSource::SendState state)
{
    switch (state) {
    case MessageLocalDataSource::SendState::Sending: return u"sending"_s;
    case MessageLocalDataSource::SendState::Failed: return u"failed"_s;
    }
    return u"failed"_s;
}

// Writes the attachments as a JSON array that pendingForSlug reads back through AttachmentModel. A
// missing optional becomes null, so each element has the same six keys. The spotlight flag is not
// among them; it travels in the row's spotlightUploadIds.
QByteArray outboxAttachmentsJson(const QList<Attachment> &attachments)
{
    std::vector<QByteArray> elements;
    for (const Attachment &a : attachments) {
        auto optText = [](const std::optional<QString> &t) {
            return t ? json_text::quoted(*t) : QByteArray("null");
        };
        elements.push_back("{\"id\":" + json_text::quoted(a.id) +
                           ",\"data_type\":" + json_text::quoted(attachmentTypeName(a.type)) +
                           ",\"file_url\":" + json_text::quoted(a.fileUrl) +
                           ",\"file_resize_url\":" + optText(a.fileResizeUrl) +
                           ",\"file_name\":" + optText(a.fileName) + ",\"size\":" +
                           (a.size ? QByteArray::number(*a.size) : QByteArray("null")) + '}');
    }
    return json_text::array(elements);
}

// Text that is missing or matches none of the four names gives Text, since an empty optional
// compares unequal to each of them.
MessageType outboxMessageType(const std::optional<QString> &text)
{
    if (text == u"image"_s)
        return MessageType::Image;
    if (text == u"file"_s)
        return MessageType::File;
    if (text == u"audio"_s)
        return MessageType::Audio;
    if (text == u"system"_s)
        return MessageType::System;
    return MessageType::Text;
}

// A null column and an empty one both mean no uploads, which also exempts the row from expiry in
// pendingForSlug.
bool hasUploads(const PendingMessageRow &row)
{
    return row.uploadIds && !row.uploadIds->isEmpty();
}

} // namespace

// Parameters are taken by value because the coroutine frame must still own them after the write
// suspends; the warning below reads message.id then.
QCoro::Task<bool> MessageLocalDataSource::savePending(ChatMessage message, QString slug,
                                                      SendState state)
{
    PendingMessageRow row;
    row.tempId = message.id;
    row.conversationSlug = slug;
    row.content = message.message;
    if (message.replyTo) {
        row.replyToId = message.replyTo->id;
        row.replyToSenderName = message.replyTo->senderName;
        row.replyToContent = message.replyTo->message;
    }
    row.createdAt = message.timestamp;
    row.messageType = messageTypeName(message.messageType);
    // An empty list leaves the column unset, so reading back yields no upload ids instead of one
    // empty id.
    if (message.uploadIds && !message.uploadIds->isEmpty())
        row.uploadIds = message.uploadIds->join(u',');
    if (!message.attachments.isEmpty())
        row.attachmentsJson = QString::fromUtf8(outboxAttachmentsJson(message.attachments));
    row.autoDeleteSeconds = message.autoDeleteSeconds;
    // Spotlight files stay locked when the message is sent again.
    QStringList spotlight = message.spotlightUploadIds.value_or(QStringList());
    // Adds the ids of flagged attachments that the explicit list lacks. With the list [a] and
    // flagged attachments a and b, the row stores "a,b".
    for (const Attachment &a : message.attachments) {
        if (a.isSpotlight && !spotlight.contains(a.id))
            spotlight.append(a.id);
    }
    if (!spotlight.isEmpty())
        row.spotlightUploadIds = spotlight.join(u',');
    row.sendState = sendStateText(state);
    auto write = m_outbox.upsert(PendingMessagesCompanion::fromRow(row));
    const VoidResult written = co_await std::move(write);
    if (written.isFailure()) {
        devWarn(lcChatCache(), kOutboxStore, u"savePending failed for "_s + message.id);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> MessageLocalDataSource::markPendingFailed(QString tempId)
{
    auto update = m_outbox.setSendState(tempId, sendStateText(SendState::Failed));
    if ((co_await std::move(update)).isFailure())
        devWarn(lcChatCache(), kOutboxStore, u"markPendingFailed failed for "_s + tempId);
}

QCoro::Task<QList<ChatMessage>>
MessageLocalDataSource::pendingForSlug(std::optional<QString> avatar, QString userId, QString name,
                                       QString slug)
{
    auto read = m_outbox.pendingForSlug(slug);
    Result<std::vector<PendingMessageRow>> rows = co_await std::move(read);
    if (rows.isFailure()) {
        devWarn(lcChatCache(), kOutboxStore, u"pendingForSlug failed for "_s + slug);
        co_return QList<ChatMessage>();
    }
    // Rows are measured against now minus 604,800 seconds, which is seven days. A row with uploads
    // created exactly seven days ago equals the cutoff, is not later than it, and so expires. Rows
    // without uploads are restored at any age.
    const Instant cutoff = m_clock.now() - kRetention;
    QList<ChatMessage> out;
    QStringList expired;
    for (const PendingMessageRow &row : *rows.data()) {
        if (hasUploads(row) && !(row.createdAt > cutoff)) {
            devLog(lcChatCache(), kOutboxStore,
                   u"outbox row "_s + row.tempId +
                       u" expired \u2014 uploads no longer redeemable"_s);
            // Only noted here. The deletes wait until after the loop, so the result is built
            // without suspending between rows.
            expired.append(row.tempId);
            continue;
        }
        ChatMessage m;
        m.id = row.tempId;
        m.conversationId = slug;
        m.senderId = userId;
        m.senderName = name;
        m.senderAvatar = avatar;
        m.message = row.content;
        m.messageType = outboxMessageType(row.messageType);
        m.createdAt = row.createdAt;
        m.timestamp = row.createdAt;
        // The row's own state is not consulted: one still stored as "sending" is also shown as
        // failed.
        m.status = MessageStatus::Failed;
        m.isMe = true;
        m.autoDeleteSeconds = row.autoDeleteSeconds;
        if (hasUploads(row))
            m.uploadIds = row.uploadIds->split(u',');
        if (row.spotlightUploadIds && !row.spotlightUploadIds->isEmpty())
            m.spotlightUploadIds = row.spotlightUploadIds->split(u',');
        if (row.attachmentsJson && !row.attachmentsJson->isEmpty()) {
            const std::optional<JsonTree> tree = JsonTree::parse(row.attachmentsJson->toUtf8());
            Result<QList<AttachmentModel>> decoded =
                tree ? AttachmentModel::listFromJson(tree->root())
                     : Result<QList<AttachmentModel>>(Failure{u"not JSON"_s});
            // Unreadable attachment JSON costs the message only its attachments; its text, upload
            // ids and quote are still restored.
            if (decoded.isFailure()) {
                devWarn(lcChatCache(), kOutboxStore, u"outbox attachments unreadable"_s);
            } else {
                const QStringList spotlight =
                    row.spotlightUploadIds ? row.spotlightUploadIds->split(u',') : QStringList();
                for (const AttachmentModel &a : *decoded.data()) {
                    Attachment plain = a;
                    // The stored JSON has no spotlight flag, so it is set again from the row's id
                    // list.
                    plain.isSpotlight = spotlight.contains(a.id);
                    m.attachments.append(std::move(plain));
                }
            }
        }
        // The quoted message is a stub made of the id, sender name and text kept in the row. The
        // row does not hold the quoted message's own time, so the pending message's time stands in
        // for it.
        if (row.replyToId) {
            ChatMessage quoted;
            quoted.id = *row.replyToId;
            quoted.conversationId = slug;
            quoted.senderName = row.replyToSenderName.value_or(QString());
            quoted.message = row.replyToContent.value_or(QString());
            quoted.createdAt = row.createdAt;
            quoted.timestamp = row.createdAt;
            quoted.status = MessageStatus::Sent;
            m.replyTo = QuotedMessage(std::move(quoted));
        }
        out.append(std::move(m));
    }
    // Each removal is awaited in turn. One that fails is logged by removePending and does not stop
    // the rest or change the list returned.
    for (const QString &tempId : expired) {
        auto removal = removePending(tempId);
        co_await std::move(removal);
    }
    co_return out;
}

QCoro::Task<> MessageLocalDataSource::removePending(QString tempId)
{
    auto removal = m_outbox.deleteByTempId(tempId);
    if ((co_await std::move(removal)).isFailure())
        devWarn(lcChatCache(), kOutboxStore, u"removePending failed for "_s + tempId);
}

// A result of 0 can mean that no row changed or that the update failed; only the log tells them
// apart.
QCoro::Task<int> MessageLocalDataSource::failInterruptedSends()
{
    auto update = m_outbox.failInterruptedSends();
    const Result<int> changed = co_await std::move(update);
    if (changed.isFailure()) {
        devWarn(lcChatCache(), kOutboxStore, u"failInterruptedSends failed"_s);
        co_return 0;
    }
    co_return *changed.data();
}

QCoro::Task<int> MessageLocalDataSource::sweepExpiredPendingUploads()
{
    // Uses the same cutoff as pendingForSlug, but for the whole outbox, including conversations
    // that are not opened.
    auto removal = m_outbox.deleteExpiredMediaBefore(m_clock.now() - kRetention);
    const Result<int> removed = co_await std::move(removal);
    if (removed.isFailure()) {
        devWarn(lcChatCache(), kOutboxStore, u"sweepExpiredPendingUploads failed"_s);
        co_return 0;
    }
    co_return *removed.data();
}

QCoro::Task<bool> MessageLocalDataSource::hasPendingMessages()
{
    auto query = m_outbox.hasAny();
    const Result<bool> any = co_await std::move(query);
    if (any.isFailure()) {
        devWarn(lcChatCache(), kOutboxStore, u"hasPendingMessages failed"_s);
        // A failed query also answers false, so false does not prove that the outbox is empty.
        co_return false;
    }
    co_return *any.data();
}

QCoro::Task<> MessageLocalDataSource::clearOutboxOnly()
{
    auto removal = m_outbox.deleteAll();
    if ((co_await std::move(removal)).isFailure())
        devWarn(lcChatCache(), kOutboxStore, u"clearOutboxOnly failed"_s);
}

} // namespace tavrin
