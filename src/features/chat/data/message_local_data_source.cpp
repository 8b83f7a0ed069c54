#include "features/chat/data/message_local_data_source.h"

#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/sync/delta_cursor.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_prefs.h"
#include "features/chat/data/logging.h"
#include "features/chat/data/message_cache_merges.h"
#include "features/chat/domain/chat_cursor_keys.h"
#include "features/chat/domain/chat_json_read.h"

#include <QJsonObject>
#include <QtConcurrent>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kMessageStore = u"MessageLocalDataSource";

} // namespace

// Named (not anonymous): the coroutine frame that awaits it has external linkage.
namespace message_store_detail {

struct ParsedRows {
    QList<ChatMessageModel> messages;
    QStringList unreadableIds;
};

// Pure: runs on a worker thread.
ParsedRows parseCachedRows(std::vector<CachedMessageRow> rows, std::optional<QString> viewerId,
                           Instant now)
{
    ParsedRows out;
    out.messages.reserve(qsizetype(rows.size()));
    for (CachedMessageRow &row : rows) {
        Result<ChatMessageModel> parsed = ChatMessageModel::fromJsonText(row.rawJson.toUtf8(), now);
        if (parsed.isFailure()) {
            out.unreadableIds.append(row.messageId);
            continue;
        }
        ChatMessageModel model =
            MessageLocalDataSource::withDerivedIsMe(std::move(*parsed.data()), viewerId);
        if (row.isDeleted && !model.isDeleted)
            model.isDeleted = true;
        out.messages.append(std::move(model));
    }
    return out;
}

} // namespace message_store_detail

namespace {

std::optional<CachedMessagesCompanion> rowFor(const ChatMessageModel &message, const QString &slug,
                                              Instant now)
{
    if (!message.rawJson)
        return std::nullopt;
    // The cache says whose a message is the way the viewer sees it.
    const std::optional<QByteArray> normalised = json_text::setMembers(
        *message.rawJson, {{"type", message.isMe ? QByteArray("\"send\"") : "\"receive\""}});
    if (!normalised)
        return std::nullopt;
    std::optional<Instant> updatedAt;
    if (const std::optional<JsonTree> tree = JsonTree::parse(*normalised))
        updatedAt = chat_json::lenientTime(tree->root()["updated_at"]);
    return CachedMessagesCompanion::insert(message.id, slug, message.timestamp,
                                           QString::fromUtf8(*normalised), now, updatedAt,
                                           message.isDeleted);
}

} // namespace

MessageLocalDataSource::MessageLocalDataSource(CachedMessagesDao &messages,
                                               PendingMessagesDao &outbox, SharedPrefUtils &prefs,
                                               Clock &clock)
    : m_messages(messages)
    , m_outbox(outbox)
    , m_prefs(prefs)
    , m_clock(clock)
{
}

MessageLocalDataSource::~MessageLocalDataSource() = default;

QCoro::Task<> MessageLocalDataSource::upsertMessages(Instant now, QList<ChatMessageModel> messages,
                                                     QString slug)
{
    std::vector<CachedMessagesCompanion> rows;
    rows.reserve(size_t(messages.size()));
    for (const ChatMessageModel &message : messages) {
        if (message.isOptimistic())
            continue;
        std::optional<CachedMessagesCompanion> row = rowFor(message, slug, now);
        if (!row) {
            devLog(lcChatCache(), kMessageStore, u"skip caching non-model message "_s + message.id);
            continue;
        }
        rows.push_back(std::move(*row));
    }
    auto write = m_messages.upsertAll(std::move(rows));
    const VoidResult written = co_await std::move(write);
    if (written.isFailure()) {
        devWarn(lcChatCache(), kMessageStore,
                u"upsertMessages failed for "_s + slug + u": "_s + *written.error());
    }
    auto prune = m_messages.pruneSlugBeyond(slug, kPerConversationCap);
    const Result<int> pruned = co_await std::move(prune);
    if (pruned.isFailure())
        devWarn(lcChatCache(), kMessageStore, u"prune failed for "_s + slug);
    else if (*pruned.data() > 0)
        devLog(lcChatCache(), kMessageStore,
               u"pruned %1 overflow messages for %2"_s.arg(*pruned.data()).arg(slug));
}

QCoro::Task<> MessageLocalDataSource::replaceMessages(Instant now, QList<ChatMessageModel> messages,
                                                      QString slug)
{
    auto clearing = m_messages.deleteBySlug(slug);
    if ((co_await std::move(clearing)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"replaceMessages could not clear "_s + slug);
    auto writing = upsertMessages(now, std::move(messages), std::move(slug));
    co_await std::move(writing);
}

QCoro::Task<QList<ChatMessageModel>>
MessageLocalDataSource::parseRows(QString slug, std::vector<CachedMessageRow> rows,
                                  std::optional<QString> viewerId)
{
    auto parsing = QtConcurrent::run(message_store_detail::parseCachedRows, std::move(rows),
                                     std::move(viewerId), m_clock.now());
    message_store_detail::ParsedRows parsed = co_await std::move(parsing);
    // One line per conversation: a broken row is read again at every open.
    if (!parsed.unreadableIds.isEmpty() && !m_reportedUnreadable.contains(slug)) {
        m_reportedUnreadable.insert(slug);
        devWarn(lcChatCache(), kMessageStore,
                u"row parse failed: %1 (%2 unreadable in %3)"_s.arg(parsed.unreadableIds.front())
                    .arg(parsed.unreadableIds.size())
                    .arg(slug));
    }
    co_return parsed.messages;
}

QCoro::Task<QList<ChatMessageModel>>
MessageLocalDataSource::getMessages(QString slug, std::optional<QString> viewerId, int limit)
{
    auto read = m_messages.messagesForSlug(slug, limit);
    Result<std::vector<CachedMessageRow>> rows = co_await std::move(read);
    if (rows.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"getMessages failed for "_s + slug);
        co_return QList<ChatMessageModel>();
    }
    auto parsing = parseRows(slug, std::move(*rows.data()), std::move(viewerId));
    co_return co_await std::move(parsing);
}

QCoro::Task<QList<ChatMessageModel>>
MessageLocalDataSource::getMessagesOlderThan(QString slug, std::optional<QString> viewerId,
                                             Instant createdAt, QString messageId, int limit)
{
    auto read = m_messages.messagesOlderThan(slug, createdAt, std::move(messageId), limit);
    Result<std::vector<CachedMessageRow>> rows = co_await std::move(read);
    if (rows.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"getMessages failed for "_s + slug);
        co_return QList<ChatMessageModel>();
    }
    auto parsing = parseRows(slug, std::move(*rows.data()), std::move(viewerId));
    co_return co_await std::move(parsing);
}

ChatMessageModel MessageLocalDataSource::withDerivedIsMe(ChatMessageModel model,
                                                         const std::optional<QString> &viewerId)
{
    if (model.messageType == MessageType::System)
        return model;
    model.isMe = !model.senderId.isEmpty() && viewerId && *viewerId == model.senderId;
    return model;
}

QCoro::Task<> MessageLocalDataSource::upsertReconciledMessage(Instant now, ChatMessageModel message,
                                                              QString slug)
{
    if (!message.rawJson) {
        devLog(lcChatCache(), kMessageStore,
               u"skip reconciled-cache for non-model message "_s + message.id);
        co_return;
    }
    auto read = m_messages.rowById(message.id);
    const Result<std::optional<CachedMessageRow>> cached = co_await std::move(read);
    if (cached.isFailure()) {
        devWarn(lcChatCache(), kMessageStore,
                u"upsertReconciledMessage failed for "_s + message.id);
        co_return;
    }
    if (const std::optional<CachedMessageRow> &row = *cached.data()) {
        const std::optional<JsonTree> old = JsonTree::parse(row->rawJson.toUtf8());
        if (!old) {
            devWarn(lcChatCache(), kMessageStore,
                    u"upsertReconciledMessage failed for "_s + message.id);
            co_return;
        }
        // A seen mark made here is never undone by the service's older copy.
        if (old->root()["is_seen"].isBool() && old->root()["is_seen"].boolean()) {
            if (auto seen = json_text::setMembers(*message.rawJson, {{"is_seen", "true"}}))
                message.rawJson = std::move(*seen);
        }
    }
    std::optional<CachedMessagesCompanion> row = rowFor(message, slug, now);
    if (!row) {
        devWarn(lcChatCache(), kMessageStore,
                u"upsertReconciledMessage failed for "_s + message.id);
        co_return;
    }
    auto write = m_messages.upsert(std::move(*row));
    const VoidResult written = co_await std::move(write);
    if (written.isFailure())
        devWarn(lcChatCache(), kMessageStore,
                u"upsertReconciledMessage failed for "_s + message.id);
}

QCoro::Task<> MessageLocalDataSource::markSeenUpTo(QString slug, Instant upTo)
{
    auto reading = m_messages.rowsForSlugUpTo(slug, upTo);
    const Result<std::vector<CachedMessageRow>> rows = co_await std::move(reading);
    if (rows.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"markSeenUpTo failed for "_s + slug);
        co_return;
    }
    for (const CachedMessageRow &row : *rows.data()) {
        const message_cache_merges::Merge merge =
            message_cache_merges::markSeen(row.rawJson.toUtf8());
        if (merge.unreadable) {
            devWarn(lcChatCache(), kMessageStore,
                    u"markSeenUpTo skipped malformed row "_s + row.messageId);
            continue;
        }
        if (!merge.changed)
            continue;
        auto writing = m_messages.updateRawJson(row.messageId, QString::fromUtf8(*merge.changed));
        if ((co_await std::move(writing)).isFailure())
            devWarn(lcChatCache(), kMessageStore,
                    u"markSeenUpTo skipped malformed row "_s + row.messageId);
    }
}

QCoro::Task<> MessageLocalDataSource::mergeReactionIntoCache(bool added, QString type,
                                                             QString messageId, QString reactionId,
                                                             QString userId)
{
    auto reading = m_messages.rowById(messageId);
    const Result<std::optional<CachedMessageRow>> row = co_await std::move(reading);
    if (row.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"mergeReactionIntoCache failed for "_s + messageId);
        co_return;
    }
    if (!*row.data())
        co_return;
    const message_cache_merges::Merge merge = message_cache_merges::reaction(
        (*row.data())->rawJson.toUtf8(), added, type, reactionId, userId);
    if (merge.unreadable) {
        devWarn(lcChatCache(), kMessageStore, u"mergeReactionIntoCache failed for "_s + messageId);
        co_return;
    }
    if (!merge.changed)
        co_return;
    auto writing = m_messages.updateRawJson(messageId, QString::fromUtf8(*merge.changed));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"mergeReactionIntoCache failed for "_s + messageId);
}

QCoro::Task<>
MessageLocalDataSource::mergeReactionsIntoCache(QList<MessageRepository::ReactionChange> changes)
{
    QHash<QString, QByteArray> texts; // message id → its JSON after the changes so far
    QStringList order;
    for (const MessageRepository::ReactionChange &change : changes) {
        if (!texts.contains(change.messageId)) {
            auto reading = m_messages.rowById(change.messageId);
            const Result<std::optional<CachedMessageRow>> row = co_await std::move(reading);
            if (row.isFailure() || !*row.data())
                continue; // nothing cached for it
            texts.insert(change.messageId, (*row.data())->rawJson.toUtf8());
            order.append(change.messageId);
        }
        const message_cache_merges::Merge merge =
            message_cache_merges::reaction(texts.value(change.messageId), change.added, change.kind,
                                           change.reactionId, change.userId);
        if (merge.unreadable) {
            devWarn(lcChatCache(), kMessageStore,
                    u"mergeReactionsIntoCache skipped "_s + change.messageId);
            continue;
        }
        if (merge.changed)
            texts.insert(change.messageId, *merge.changed);
    }
    std::vector<std::pair<QString, QString>> rows;
    rows.reserve(size_t(order.size()));
    for (const QString &id : order)
        rows.emplace_back(id, QString::fromUtf8(texts.value(id)));
    if (rows.empty())
        co_return;
    auto writing = m_messages.updateRawJsonMany(std::move(rows));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"mergeReactionsIntoCache write failed"_s);
}

QCoro::Task<> MessageLocalDataSource::mergeSeenIntoCache(QStringList messageIds, SeenBy reader,
                                                         QString slug)
{
    for (const QString &id : messageIds) {
        auto reading = m_messages.rowById(id);
        const Result<std::optional<CachedMessageRow>> row = co_await std::move(reading);
        if (row.isFailure()) {
            devWarn(lcChatCache(), kMessageStore, u"mergeSeenIntoCache failed for "_s + slug);
            co_return;
        }
        if (!*row.data())
            continue;
        const message_cache_merges::Merge merge =
            message_cache_merges::seen((*row.data())->rawJson.toUtf8(), reader);
        if (merge.unreadable) {
            devWarn(lcChatCache(), kMessageStore,
                    u"mergeSeenIntoCache skipped malformed row "_s + id);
            continue;
        }
        if (!merge.changed)
            continue;
        auto writing = m_messages.updateRawJson(id, QString::fromUtf8(*merge.changed));
        if ((co_await std::move(writing)).isFailure())
            devWarn(lcChatCache(), kMessageStore,
                    u"mergeSeenIntoCache skipped malformed row "_s + id);
    }
}

std::optional<MessageCursor> MessageLocalDataSource::readPersistedCursor(const QString &slug) const
{
    const chat_prefs::StoredObject stored =
        chat_prefs::readObject(m_prefs, chat_cursor_keys::message(slug));
    const QJsonValue since =
        stored.object ? stored.object->value("updated_since"_L1) : QJsonValue();
    const QJsonValue id = stored.object ? stored.object->value("since_id"_L1) : QJsonValue();
    if (stored.unreadable || !(since.isString() || since.isNull() || since.isUndefined()) ||
        !(id.isString() || id.isNull() || id.isUndefined())) {
        devWarn(lcChatCache(), kMessageStore, u"readPersistedCursor failed for "_s + slug);
        return std::nullopt;
    }
    if (!since.isString())
        return std::nullopt;
    MessageCursor cursor{since.toString(), std::nullopt};
    if (id.isString() && !id.toString().isEmpty())
        cursor.sinceId = id.toString();
    return cursor;
}

QCoro::Task<std::optional<MessageCursor>> MessageLocalDataSource::getCursor(QString slug)
{
    auto read = m_messages.newestRowForSlug(slug);
    const Result<std::optional<CachedMessageRow>> newest = co_await std::move(read);
    if (newest.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"getCursor failed for "_s + slug);
        co_return std::nullopt;
    }
    // A cursor without rows would skip history that was never cached.
    if (!*newest.data())
        co_return std::nullopt;
    if (std::optional<MessageCursor> stored = readPersistedCursor(slug))
        co_return stored;
    const std::optional<JsonTree> tree = JsonTree::parse((*newest.data())->rawJson.toUtf8());
    if (!tree || !tree->root()["updated_at"].isString())
        co_return std::nullopt;
    co_return MessageCursor{tree->root()["updated_at"].text(), std::nullopt};
}

QCoro::Task<> MessageLocalDataSource::setSyncCursor(MessageCursor cursor, QString slug)
{
    if (const std::optional<MessageCursor> stored = readPersistedCursor(slug)) {
        if (!DeltaCursor::isNewer(cursor.sinceId.value_or(QString()), cursor.updatedSince,
                                  stored->sinceId.value_or(QString()), stored->updatedSince))
            co_return;
    }
    QJsonObject object{{u"updated_since"_s, cursor.updatedSince},
                       {u"since_id"_s, cursor.sinceId ? QJsonValue(*cursor.sinceId)
                                                      : QJsonValue(QJsonValue::Null)}};
    auto save = chat_prefs::saveObject(&m_prefs, chat_cursor_keys::message(slug), object);
    if (!co_await std::move(save))
        devWarn(lcChatCache(), kMessageStore, u"setSyncCursor failed for "_s + slug);
}

QCoro::Task<> MessageLocalDataSource::clearSyncCursor(QString slug)
{
    auto removal = m_prefs.remove(chat_cursor_keys::message(slug));
    if (!co_await std::move(removal))
        devWarn(lcChatCache(), kMessageStore, u"clearSyncCursor failed for "_s + slug);
}

QCoro::Task<int> MessageLocalDataSource::sweepIdleConversations()
{
    const Instant cutoff = m_clock.now() - kRetention;
    auto idle = m_messages.idleSlugs(cutoff);
    const Result<QStringList> slugs = co_await std::move(idle);
    if (slugs.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"sweepIdleConversations failed"_s);
        co_return 0;
    }
    int reclaimed = 0;
    for (const QString &slug : *slugs.data()) {
        auto removal = m_messages.deleteIdleBySlug(slug, cutoff);
        const Result<int> removed = co_await std::move(removal);
        if (removed.isFailure()) {
            devWarn(lcChatCache(), kMessageStore, u"sweepIdleConversations failed"_s);
            continue;
        }
        if (*removed.data() > 0) {
            auto clearing = clearSyncCursor(slug);
            co_await std::move(clearing);
            ++reclaimed;
        }
    }
    if (reclaimed > 0)
        devLog(lcChatCache(), kMessageStore,
               u"sweepIdleConversations reclaimed %1 conversation(s) idle since before %2"_s
                   .arg(reclaimed)
                   .arg(cutoff.toIsoString()));
    co_return reclaimed;
}

QCoro::Task<> MessageLocalDataSource::clearCachedOnly()
{
    auto removal = m_messages.deleteAll();
    if ((co_await std::move(removal)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"clearCachedOnly failed"_s);
    auto sweeping = chat_prefs::removeKeysWithPrefix(&m_prefs, chat_cursor_keys::kMessagePrefix);
    if (!co_await std::move(sweeping))
        devWarn(lcChatCache(), kMessageStore, u"clearCachedOnly cursor sweep failed"_s);
}

QCoro::Task<> MessageLocalDataSource::runBootSweep()
{
    auto idle = sweepIdleConversations();
    const int reclaimed = co_await std::move(idle);
    devLog(lcChatExpiry(), u"MessageStoreExpiry",
           u"boot sweep done \u2014 %1 idle conversation(s) reclaimed"_s.arg(reclaimed));
    auto interrupted = failInterruptedSends();
    const int failed = co_await std::move(interrupted);
    devLog(lcChatExpiry(), u"MessageStoreExpiry",
           u"boot sweep done \u2014 %1 interrupted send(s) marked failed"_s.arg(failed));
    auto uploads = sweepExpiredPendingUploads();
    const int expired = co_await std::move(uploads);
    devLog(lcChatExpiry(), u"MessageStoreExpiry",
           u"boot sweep done \u2014 %1 outbox media row(s) past upload retention"_s.arg(expired));
}

} // namespace tavrin
