/*
 * Keeps each conversation's messages in a local database cache and its sync cursor in the
 * preferences. Whole messages are written through one merge rule that refuses to replace newer or
 * deleted copies; reads fetch rows and parse them on a worker thread. Seen marks, reactions and
 * deletions rewrite the stored JSON text inside the database call. Rows and cursor belong
 * together: a cursor is answered only while rows exist, and sweeping a conversation's rows clears
 * its cursor. Database failures are logged and become empty answers.
 */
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
#include <QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kMessageStore = u"MessageLocalDataSource";

} // namespace

// Named (not anonymous): the coroutine frame that awaits it has external linkage.
namespace message_store_detail {

// Carries the ids of broken rows back beside the models, so the worker itself logs nothing and
// parseRows can report them.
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
        // A broken row costs only itself: of three rows with the second unreadable, two models
        // come back and one id is reported.
        if (parsed.isFailure()) {
            out.unreadableIds.append(row.messageId);
            continue;
        }
        // isMe is set again for the viewer asking now, whatever type the text was stored with;
        // system messages keep what was parsed.
        ChatMessageModel model =
            MessageLocalDataSource::withDerivedIsMe(std::move(*parsed.data()), viewerId);
        // The column can be ahead of the text, because markDeleted sets it even when the text
        // needed no change. It only ever adds the deleted state and does not take away one found
        // in the text.
        if (row.isDeleted && !model.isDeleted)
            model.isDeleted = true;
        out.messages.append(std::move(model));
    }
    return out;
}

} // namespace message_store_detail

namespace {

// The row holds the service's own JSON with the type member set, not a text written out from the
// model. No row comes back when the message has no such text or the member cannot be set in it.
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
    // The time stays empty when the text has none that can be read; keepNewestCachedCopy then has
    // nothing to compare and lets the copy in.
    std::optional<Instant> updatedAt;
    if (const std::optional<JsonTree> tree = JsonTree::parse(*normalised))
        updatedAt = chat_json::lenientTime(tree->root()["updated_at"]);
    return CachedMessagesCompanion::insert(message.id, slug, message.timestamp,
                                           QString::fromUtf8(*normalised), now, updatedAt,
                                           message.isDeleted);
}

// A device copy never goes back: a tombstone stays one, an older copy of a
// message (a late echo, a page read before an edit) leaves the newer one be,
// and a seen mark made here stays. Runs on the database thread.
bool keepNewestCachedCopy(CachedMessagesCompanion &incoming, const CachedMessageRow &stored)
{
    // A companion that does not say whether the message is deleted counts as not deleted, so it
    // cannot revive a tombstone. A deleted copy goes on to the time check below.
    if (stored.isDeleted && !incoming.isDeleted.value_or(false))
        return false;
    // updatedAt has two levels: whether the companion sets the column at all, and whether there is
    // a time in it. Both kinds of absence become no time here.
    const std::optional<Instant> incomingTime =
        incoming.updatedAt ? *incoming.updatedAt : std::optional<Instant>();
    // Only a strictly older copy is refused: stored 10:05 against incoming 10:04 stops here, while
    // 10:05 against 10:05 goes on. If either side has no time, the incoming copy goes on too.
    if (stored.updatedAt && incomingTime && *stored.updatedAt > *incomingTime)
        return false;
    // The incoming text replaces the stored one as a whole, so a seen mark has to be copied into
    // it before the write or it would be lost. A text that markSeen does not change is written as
    // it came.
    if (incoming.rawJson && message_cache_merges::isSeen(stored.rawJson.toUtf8())) {
        const message_cache_merges::Merge seen =
            message_cache_merges::markSeen(incoming.rawJson->toUtf8());
        if (seen.changed)
            incoming.rawJson = QString::fromUtf8(*seen.changed);
    }
    return true;
}

// The rows of `models` as the cache writes them; optimistic ones and records
// without the service's text are left out (and logged).
std::vector<CachedMessagesCompanion> cachedRowsOf(const QList<ChatMessageModel> &models,
                                                  const QString &slug, Instant now)
{
    std::vector<CachedMessagesCompanion> rows;
    rows.reserve(size_t(models.size()));
    for (const ChatMessageModel &message : models) {
        if (message.isOptimistic())
            continue;
        std::optional<CachedMessagesCompanion> row = rowFor(message, slug, now);
        if (!row) {
            devLog(lcChatCache(), kMessageStore, u"skip caching non-model message "_s + message.id);
            continue;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

// A rewrite of cached rows by one merge of the row's text; the ids whose text
// did not read are collected for the log (written on the database thread,
// read after the write is awaited).
CachedMessagesDao::RowRewrite
textRewrite(std::function<message_cache_merges::Merge(const CachedMessageRow &)> merge,
            std::shared_ptr<QStringList> unreadable)
{
    return [merge = std::move(merge), unreadable = std::move(unreadable)](CachedMessageRow &row) {
        const message_cache_merges::Merge merged = merge(row);
        // An unreadable text and a merge with nothing to change both answer false, but only the
        // first is noted for the log.
        if (merged.unreadable) {
            unreadable->append(row.messageId);
            return false;
        }
        if (!merged.changed)
            return false;
        row.rawJson = QString::fromUtf8(*merged.changed);
        return true;
    };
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

// The arguments are taken by value because the coroutine frame has to own them across its awaits.
QCoro::Task<> MessageLocalDataSource::upsertMessages(Instant now, QList<ChatMessageModel> messages,
                                                     QString slug)
{
    auto write =
        m_messages.upsertAllMerged(cachedRowsOf(messages, slug, now), &keepNewestCachedCopy);
    const VoidResult written = co_await std::move(write);
    if (written.isFailure()) {
        devWarn(lcChatCache(), kMessageStore,
                u"upsertMessages failed for "_s + slug + u": "_s + *written.error());
    }
    // Pruning comes after the write so that the new rows count towards the cap. It runs even when
    // the write failed, since rows from earlier writes may still be over it.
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
    // Clearing first is what makes this a replacement: against rows still present, the merge rule
    // would keep tombstones and newer copies. If clearing fails, the messages are still written,
    // merged over what is left. The two are separate database calls, so a read in between can find
    // the conversation empty.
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
    // The clock is read here, on the calling side, and the rows are moved into the task, so the
    // worker uses neither m_clock nor any other member.
    auto parsing = QtConcurrent::run(message_store_detail::parseCachedRows, std::move(rows),
                                     std::move(viewerId), m_clock.now());
    message_store_detail::ParsedRows parsed = co_await std::move(parsing);
    // One line per conversation: a broken row is read again at every open.
    if (!parsed.unreadableIds.isEmpty() && !m_reportedUnreadable.contains(slug)) {
        // The slug stays noted while this object lives, so rows of the same conversation that
        // break later are not reported. The one line names the first id and gives the count.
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
        // The caller cannot tell this from having reached the oldest cached message, as both give
        // an empty list.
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
    // The check for an empty sender keeps an empty viewer id from matching a message without a
    // sender. Viewer "u1" and sender "u1" give true; no viewer, or a sender of "", gives false.
    model.isMe = !model.senderId.isEmpty() && viewerId && *viewerId == model.senderId;
    return model;
}

// Differs from updateCachedMessage only in the last argument, which lets a message the cache does
// not hold yet be added.
QCoro::Task<> MessageLocalDataSource::upsertReconciledMessage(Instant now, ChatMessageModel message,
                                                              QString slug)
{
    auto writing = writeMerged(now, {std::move(message)}, std::move(slug), true);
    co_await std::move(writing);
}

// Changes only what is already cached; a message that has no row gets none here.
QCoro::Task<> MessageLocalDataSource::updateCachedMessage(Instant now, ChatMessageModel message,
                                                          QString slug)
{
    auto writing = writeMerged(now, {std::move(message)}, std::move(slug), false);
    co_await std::move(writing);
}

QCoro::Task<> MessageLocalDataSource::writeMerged(Instant now, QList<ChatMessageModel> messages,
                                                  QString slug, bool insertAbsent)
{
    std::vector<CachedMessagesCompanion> rows = cachedRowsOf(messages, slug, now);
    // Optimistic messages and those without the service's text yield no row, so such a call ends
    // without touching the database.
    if (rows.empty())
        co_return;
    // The merge rule is the one upsertMessages uses, but nothing is pruned here. An added row can
    // put the conversation over its cap until the next upsertMessages.
    auto write = m_messages.upsertAllMerged(std::move(rows), &keepNewestCachedCopy, insertAbsent);
    if ((co_await std::move(write)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"reconciled write failed for "_s + slug);
}

QCoro::Task<> MessageLocalDataSource::markDeleted(QStringList messageIds)
{
    auto unreadable = std::make_shared<QStringList>();
    // Does not go through textRewrite, because the isDeleted column has to change along with the
    // text.
    auto writing = m_messages.rewriteRows(messageIds, [unreadable](CachedMessageRow &row) {
        const message_cache_merges::Merge merged =
            message_cache_merges::markDeleted(row.rawJson.toUtf8());
        // A row whose text cannot be read keeps its deleted flag as it was, so text and column do
        // not drift apart.
        if (merged.unreadable) {
            unreadable->append(row.messageId);
            return false;
        }
        if (merged.changed)
            row.rawJson = QString::fromUtf8(*merged.changed);
        // Must be worked out before the flag is set on the next line. A row with unchanged text
        // but a clear flag answers true, so the flag gets saved; one already deleted in both
        // answers false.
        const bool changed = merged.changed.has_value() || !row.isDeleted;
        row.isDeleted = true;
        return changed;
    });
    const Result<int> written = co_await std::move(writing);
    if (written.isFailure() || !unreadable->isEmpty())
        devWarn(lcChatCache(), kMessageStore,
                u"markDeleted left %1 of %2 rows"_s.arg(unreadable->size()).arg(messageIds.size()));
}

// These marks are made on the device's copy. When a later page brings the same message without
// one, keepNewestCachedCopy carries the mark over.
QCoro::Task<> MessageLocalDataSource::markSeenUpTo(QString slug, Instant upTo)
{
    auto unreadable = std::make_shared<QStringList>();
    auto writing = m_messages.rewriteRowsUpTo(slug, upTo,
                                              textRewrite(
                                                  [](const CachedMessageRow &row) {
                                                      return message_cache_merges::markSeen(
                                                          row.rawJson.toUtf8());
                                                  },
                                                  unreadable));
    const Result<int> written = co_await std::move(writing);
    if (written.isFailure())
        devWarn(lcChatCache(), kMessageStore, u"markSeenUpTo failed for "_s + slug);
    for (const QString &id : *unreadable)
        devWarn(lcChatCache(), kMessageStore, u"markSeenUpTo skipped malformed row "_s + id);
}

// A single change goes through the batch path as a list of one, so both follow the same merge and
// logging.
QCoro::Task<> MessageLocalDataSource::mergeReactionIntoCache(bool added, QString type,
                                                             QString messageId, QString reactionId,
                                                             QString userId)
{
    auto merging = mergeReactionsIntoCache({MessageRepository::ReactionChange{
        added, std::move(type), std::move(messageId), std::move(reactionId), std::move(userId)}});
    co_await std::move(merging);
}

QCoro::Task<>
MessageLocalDataSource::mergeReactionsIntoCache(QList<MessageRepository::ReactionChange> changes)
{
    // The ids are gathered before the changes are moved into the rewrite below, and without
    // repeats: changes for m1, m2 and m1 give the ids m1 and m2, and m1 takes both its changes in
    // one rewrite.
    QStringList ids;
    for (const MessageRepository::ReactionChange &change : changes) {
        if (!ids.contains(change.messageId))
            ids.append(change.messageId);
    }
    if (ids.isEmpty())
        co_return;
    auto unreadable = std::make_shared<QStringList>();
    // Each message's changes in their order, over the copy read in the same transaction.
    auto writing = m_messages.rewriteRows(
        ids, textRewrite(
                 [changes = std::move(changes)](const CachedMessageRow &row) {
                     // A running copy that each change builds on. If a reaction is added and then
                     // removed in one batch, the removal works on the text the addition produced.
                     QByteArray text = row.rawJson.toUtf8();
                     bool changed = false;
                     for (const MessageRepository::ReactionChange &change : changes) {
                         if (change.messageId != row.messageId)
                             continue;
                         const message_cache_merges::Merge merged = message_cache_merges::reaction(
                             text, change.added, change.kind, change.reactionId, change.userId);
                         // Gives up the whole row: changes already applied to the running copy are
                         // dropped with it, and the id is noted by textRewrite.
                         if (merged.unreadable)
                             return merged;
                         if (merged.changed) {
                             text = *merged.changed;
                             changed = true;
                         }
                     }
                     // An empty Merge means readable but unchanged, which textRewrite turns into
                     // false, so a batch without effect does not count as a rewrite.
                     return changed ? message_cache_merges::Merge{false, text}
                                    : message_cache_merges::Merge{};
                 },
                 unreadable));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"mergeReactionsIntoCache write failed"_s);
    for (const QString &id : *unreadable)
        devWarn(lcChatCache(), kMessageStore, u"mergeReactionsIntoCache skipped "_s + id);
}

// Puts the given reader into the listed messages, where markSeenUpTo goes by time and passes no
// reader. The rows are picked by id alone; slug serves only the log lines.
QCoro::Task<> MessageLocalDataSource::mergeSeenIntoCache(QStringList messageIds, SeenBy reader,
                                                         QString slug)
{
    auto unreadable = std::make_shared<QStringList>();
    auto writing = m_messages.rewriteRows(
        std::move(messageIds), textRewrite(
                                   [reader = std::move(reader)](const CachedMessageRow &row) {
                                       return message_cache_merges::seen(row.rawJson.toUtf8(),
                                                                         reader);
                                   },
                                   unreadable));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kMessageStore, u"mergeSeenIntoCache failed for "_s + slug);
    for (const QString &id : *unreadable)
        devWarn(lcChatCache(), kMessageStore, u"mergeSeenIntoCache skipped malformed row "_s + id);
}

std::optional<MessageCursor> MessageLocalDataSource::readPersistedCursor(const QString &slug) const
{
    const chat_prefs::StoredObject stored =
        chat_prefs::readObject(m_prefs, chat_cursor_keys::message(slug));
    const QJsonValue since =
        stored.object ? stored.object->value("updated_since"_L1) : QJsonValue();
    const QJsonValue id = stored.object ? stored.object->value("since_id"_L1) : QJsonValue();
    // A missing or null member counts as nothing stored and passes quietly. Any other type, such
    // as a number for since_id, makes the whole cursor unreadable, which is logged and answered as
    // none.
    if (stored.unreadable || !(since.isString() || since.isNull() || since.isUndefined()) ||
        !(id.isString() || id.isNull() || id.isUndefined())) {
        devWarn(lcChatCache(), kMessageStore, u"readPersistedCursor failed for "_s + slug);
        return std::nullopt;
    }
    // An id without a time is no cursor, so since_id is not looked at on its own.
    if (!since.isString())
        return std::nullopt;
    MessageCursor cursor{since.toString(), std::nullopt};
    // An empty id is read as no id, which spares callers from telling the two apart.
    if (id.isString() && !id.toString().isEmpty())
        cursor.sinceId = id.toString();
    return cursor;
}

QCoro::Task<std::optional<MessageCursor>> MessageLocalDataSource::getCursor(QString slug)
{
    // The newest row is needed for two things: to show that the conversation has rows at all, and
    // as the source of a cursor when none is stored.
    auto read = m_messages.newestRowForSlug(slug);
    const Result<std::optional<CachedMessageRow>> newest = co_await std::move(read);
    if (newest.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"getCursor failed for "_s + slug);
        co_return std::nullopt;
    }
    // A cursor without rows would skip history that was never cached.
    if (!*newest.data())
        co_return std::nullopt;
    // A stored cursor wins over one derived from the rows, since it can also hold the id that goes
    // with the time.
    if (std::optional<MessageCursor> stored = readPersistedCursor(slug))
        co_return stored;
    // With no usable stored cursor, the newest row's updated_at stands in, as written in the
    // cached text and without an id. If that text does not parse or has no such string, there is
    // no cursor.
    const std::optional<JsonTree> tree = JsonTree::parse((*newest.data())->rawJson.toUtf8());
    if (!tree || !tree->root()["updated_at"].isString())
        co_return std::nullopt;
    co_return MessageCursor{tree->root()["updated_at"].text(), std::nullopt};
}

QCoro::Task<> MessageLocalDataSource::setSyncCursor(MessageCursor cursor, QString slug)
{
    // The cursor only moves forward: one that does not count as newer than the stored one is
    // dropped, so a late answer cannot take it back. Missing ids are compared as empty strings.
    // When nothing readable is stored there is no comparison, so a damaged entry is simply
    // overwritten.
    if (const std::optional<MessageCursor> stored = readPersistedCursor(slug)) {
        if (!DeltaCursor::isNewer(cursor.sinceId.value_or(QString()), cursor.updatedSince,
                                  stored->sinceId.value_or(QString()), stored->updatedSince))
            co_return;
    }
    // A missing id is written as null, which readPersistedCursor accepts and reads back as none.
    QJsonObject object{{u"updated_since"_s, cursor.updatedSince},
                       {u"since_id"_s, cursor.sinceId ? QJsonValue(*cursor.sinceId)
                                                      : QJsonValue(QJsonValue::Null)}};
    auto save = chat_prefs::saveObject(&m_prefs, chat_cursor_keys::message(slug), object);
    if (!co_await std::move(save))
        devWarn(lcChatCache(), kMessageStore, u"setSyncCursor failed for "_s + slug);
}

QCoro::Task<> MessageLocalDataSource::clearSyncCursor(QString slug)
{
    // If rows remain, getCursor still answers afterwards, from the newest row's updated_at.
    auto removal = m_prefs.remove(chat_cursor_keys::message(slug));
    if (!co_await std::move(removal))
        devWarn(lcChatCache(), kMessageStore, u"clearSyncCursor failed for "_s + slug);
}

QCoro::Task<int> MessageLocalDataSource::sweepIdleConversations()
{
    // Taken once, so finding the idle conversations and deleting them go by the same moment
    // however long the loop runs.
    const Instant cutoff = m_clock.now() - kRetention;
    auto idle = m_messages.idleSlugs(cutoff);
    const Result<QStringList> slugs = co_await std::move(idle);
    if (slugs.isFailure()) {
        devWarn(lcChatCache(), kMessageStore, u"sweepIdleConversations failed"_s);
        co_return 0;
    }
    int reclaimed = 0;
    for (const QString &slug : *slugs.data()) {
        // The cutoff is passed again so that idleness is judged at the delete too, and not only
        // when the list was made.
        auto removal = m_messages.deleteIdleBySlug(slug, cutoff);
        const Result<int> removed = co_await std::move(removal);
        if (removed.isFailure()) {
            devWarn(lcChatCache(), kMessageStore, u"sweepIdleConversations failed"_s);
            // One failed conversation does not stop the sweep; its cursor stays with its rows.
            continue;
        }
        // The cursor goes only when rows went. Left behind, it would be answered again as soon as
        // a new row was cached, hiding the gap where the old ones were. The count is of
        // conversations: removals of 40, 0 and 12 rows give 2.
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
    // Cursors are removed by key prefix, so those of conversations without rows go as well. This
    // runs even after a failed delete; getCursor then falls back to the newest remaining row. The
    // outbox is not touched.
    auto sweeping = chat_prefs::removeKeysWithPrefix(&m_prefs, chat_cursor_keys::kMessagePrefix);
    if (!co_await std::move(sweeping))
        devWarn(lcChatCache(), kMessageStore, u"clearCachedOnly cursor sweep failed"_s);
}

// Runs its three steps strictly one after another, each awaited before the next begins. Their
// counts go only to the log. A sweep that cannot list idle conversations answers 0, so the steps
// for interrupted sends and expired uploads still get their turn.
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
