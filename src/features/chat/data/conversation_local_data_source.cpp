/*
 * Keeps cached conversation rows in a table behind the DAO and a sync cursor per list in
 * preferences. Page writes first ask flatListExclusions which ids to leave out, then build rows,
 * write them, and for a collection list finally remove the flat rows of the same conversations.
 * Reads turn the stored JSON back into models. The cursor methods tie both stores together:
 * getCursor looks at the table before it trusts the stored cursor, and setSyncCursor compares with
 * the stored one before saving. A failed DAO call ends in a warning, so callers cannot tell it
 * from an empty or skipped result.
 */
#include "features/chat/data/conversation_local_data_source.h"

#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/sync/delta_cursor.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_prefs.h"
#include "features/chat/data/logging.h"
#include "features/chat/domain/chat_cursor_keys.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kConversationStore = u"ConversationLocalDataSource";

CachedConversationsCompanion conversationRow(const ConversationModel &c, const QString &companyId,
                                             const QString &listType, Instant now)
{
    return CachedConversationsCompanion::insert(c.id, companyId, listType, c.slug, c.updatedAt,
                                                QString::fromUtf8(c.rawJson), now);
}

// Without raw JSON a row could not be turned back into a model by getConversations, and without a
// slug markConversationRead could not find it, so such conversations get no row.
bool cacheable(const ConversationModel &c)
{
    return !c.rawJson.isEmpty() && !c.slug.isEmpty();
}

} // namespace

// Only references are kept, so the DAO, the preferences and the clock must outlive this object.
// The coroutines use members after they resume, so the object must in turn outlive every task it
// has started. Their parameters are taken by value because a reference could dangle once the
// caller has moved on.
ConversationLocalDataSource::ConversationLocalDataSource(CachedConversationsDao &dao,
                                                         SharedPrefUtils &prefs, Clock &clock)
    : m_dao(dao)
    , m_prefs(prefs)
    , m_clock(clock)
{
}

// Case-sensitive prefix test: "collection:42" is a collection, "chat" is not. moveToCollection
// builds its list type with the same prefix, so the two must change together.
bool ConversationLocalDataSource::isCollectionList(const QString &listType)
{
    return listType.startsWith("collection:"_L1);
}

// The limit goes to the query, before unreadable rows are dropped: with a limit of 20 and two rows
// that fail to parse, at most 18 come back. A short answer therefore does not prove that the list
// has ended.
QCoro::Task<QList<ConversationModel>>
ConversationLocalDataSource::getConversations(QString companyId, int limit, QString listType)
{
    auto read = m_dao.conversationsForList(companyId, limit, listType);
    const Result<std::vector<CachedConversationRow>> rows = co_await std::move(read);
    QList<ConversationModel> out;
    if (rows.isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"getConversations failed"_s);
        co_return out;
    }
    const Instant now = m_clock.now();
    QString firstUnreadable;
    for (const CachedConversationRow &row : *rows.data()) {
        // Empty JSON is passed over silently and does not count as a parse failure, so it never
        // triggers the warning below.
        if (row.rawJson.isEmpty())
            continue;
        Result<ConversationModel> parsed =
            ConversationModel::fromJsonText(row.rawJson.toUtf8(), now);
        if (parsed.isFailure()) {
            if (firstUnreadable.isEmpty())
                firstUnreadable = row.conversationId;
            continue;
        }
        out.append(std::move(*parsed.data()));
    }
    // The set is keyed by company and list type, as in "7/chat", and nothing here empties it.
    // After the first report, further bad rows of that list stay silent for the life of this
    // object, which keeps repeated reads from flooding the log.
    const QString list = companyId + u'/' + listType;
    if (!firstUnreadable.isEmpty() && !m_reportedUnreadable.contains(list)) {
        m_reportedUnreadable.insert(list);
        devWarn(lcChatCache(), kConversationStore, u"row parse failed: "_s + firstUnreadable);
    }
    co_return out;
}

// An empty set means nobody is excluded, while nullopt means the members are unknown. Callers must
// stop on nullopt: writing as if the set were empty could put collection members back into a flat
// list.
QCoro::Task<std::optional<QSet<QString>>>
ConversationLocalDataSource::flatListExclusions(QString companyId, QString listType)
{
    // A collection's members stay out of the company's flat lists; a collection
    // list excludes nobody.
    if (isCollectionList(listType))
        co_return QSet<QString>();
    auto reading = m_dao.collectionMemberIds(companyId);
    const Result<QSet<QString>> found = co_await std::move(reading);
    if (found.isFailure())
        co_return std::nullopt;
    co_return *found.data();
}

QCoro::Task<> ConversationLocalDataSource::upsertConversations(
    Instant now, QString companyId, QList<ConversationModel> conversations, QString listType)
{
    const bool collection = isCollectionList(listType);
    auto reading = flatListExclusions(companyId, listType);
    const std::optional<QSet<QString>> members = co_await std::move(reading);
    if (!members) {
        devWarn(lcChatCache(), kConversationStore, u"upsertConversations failed"_s);
        co_return;
    }
    std::vector<CachedConversationsCompanion> rows;
    QStringList ids;
    for (const ConversationModel &c : conversations) {
        // Collected ahead of the cacheable test, so in a collection even a conversation too
        // incomplete to store has its flat rows removed below.
        if (!c.id.isEmpty())
            ids.append(c.id);
        if (members->contains(c.id))
            continue;
        if (cacheable(c))
            rows.push_back(conversationRow(c, companyId, listType, now));
    }
    auto writing = m_dao.upsertAll(std::move(rows));
    if ((co_await std::move(writing)).isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"upsertConversations failed"_s);
        co_return;
    }
    // Reached only after the write succeeded. Deleting first would lose the cached copy if the
    // write then failed.
    if (collection) {
        auto moving = m_dao.deleteFlatRowsForConversations(companyId, ids);
        if ((co_await std::move(moving)).isFailure())
            devWarn(lcChatCache(), kConversationStore, u"upsertConversations failed"_s);
    }
}

QCoro::Task<>
ConversationLocalDataSource::reconcileConversations(Instant now, QString companyId,
                                                    QList<ConversationModel> conversations,
                                                    bool complete, QString listType)
{
    const bool collection = isCollectionList(listType);
    auto reading = flatListExclusions(companyId, listType);
    const std::optional<QSet<QString>> members = co_await std::move(reading);
    if (!members) {
        devWarn(lcChatCache(), kConversationStore, u"reconcileConversations failed"_s);
        co_return;
    }
    QStringList keep;
    std::optional<Instant> floor;
    std::vector<CachedConversationsCompanion> rows;
    for (const ConversationModel &c : conversations) {
        // Skipped members enter neither the kept ids nor the floor, so they have no influence on
        // what the flat list retains.
        if (members->contains(c.id))
            continue;
        if (!c.id.isEmpty())
            keep.append(c.id);
        // Ends as the oldest update time on the page, whatever its order: 12:00, 11:30, 11:45
        // gives 11:30. Conversations that are not cacheable still count, since the service did
        // deliver them.
        if (!floor || c.updatedAt < *floor)
            floor = c.updatedAt;
        if (cacheable(c))
            rows.push_back(conversationRow(c, companyId, listType, now));
    }
    // A complete answer leaves nothing older unfetched.
    if (complete)
        floor.reset();
    auto reconciling = m_dao.reconcileList(companyId, keep, listType, std::move(rows), floor);
    if ((co_await std::move(reconciling)).isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"reconcileConversations failed"_s);
        co_return;
    }
    // For a collection the exclusions are empty, so the kept ids are all non-empty ids of the page
    // and serve again as the list of flat rows to remove.
    if (collection) {
        auto moving = m_dao.deleteFlatRowsForConversations(companyId, keep);
        if ((co_await std::move(moving)).isFailure())
            devWarn(lcChatCache(), kConversationStore, u"reconcileConversations failed"_s);
    }
}

// Unreadable preferences are logged, while an absent object or one with the wrong member types is
// not. All give nullopt, which sends getCursor to its fallback and lets setSyncCursor write
// without a comparison.
std::optional<ConversationCursor>
ConversationLocalDataSource::readPersistedCursor(const QString &key) const
{
    const chat_prefs::StoredObject stored = chat_prefs::readObject(m_prefs, key);
    if (stored.unreadable) {
        devWarn(lcChatCache(), kConversationStore, u"readPersistedCursor failed"_s);
        return std::nullopt;
    }
    if (!stored.object)
        return std::nullopt;
    const QJsonValue since = stored.object->value("updated_since"_L1);
    const QJsonValue id = stored.object->value("since_id"_L1);
    if (!since.isString() || !id.isString())
        return std::nullopt;
    return ConversationCursor{since.toString(), id.toString()};
}

// Looks for a cached row first, so a stored cursor is ignored while the list is empty. Syncing
// from it would bring only later changes and leave the older conversations missing.
QCoro::Task<std::optional<ConversationCursor>>
ConversationLocalDataSource::getCursor(QString companyId, QString listType)
{
    auto reading = m_dao.newestRowForList(companyId, listType);
    const Result<std::optional<CachedConversationRow>> newest = co_await std::move(reading);
    if (newest.isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"getCursor failed"_s);
        co_return std::nullopt;
    }
    if (!*newest.data())
        co_return std::nullopt;
    if (auto stored = readPersistedCursor(chat_cursor_keys::conversation(companyId, listType)))
        co_return stored;
    // Fallback when no usable cursor is stored: the newest row supplies both halves. The time is
    // taken as text from the JSON, not from a parsed instant, so it keeps the service's own
    // spelling.
    const std::optional<JsonTree> tree = JsonTree::parse((*newest.data())->rawJson.toUtf8());
    if (!tree || !tree->root()["updated_at"].isString())
        co_return std::nullopt;
    co_return ConversationCursor{tree->root()["updated_at"].text(),
                                 (*newest.data())->conversationId};
}

// The stored cursor moves only forward. To go back to an earlier position, clearSyncCursor has to
// run first.
QCoro::Task<> ConversationLocalDataSource::setSyncCursor(QString companyId,
                                                         ConversationCursor cursor,
                                                         QString listType)
{
    const QString key = chat_cursor_keys::conversation(companyId, listType);
    if (const auto stored = readPersistedCursor(key)) {
        // The id comes before the time here, the reverse of the order in ConversationCursor. Both
        // are strings, so swapping them would still compile.
        if (!DeltaCursor::isNewer(cursor.sinceId, cursor.updatedSince, stored->sinceId,
                                  stored->updatedSince)) {
            devLog(lcChatCache(), kConversationStore,
                   u"setSyncCursor skipped \u2014 "_s + cursor.updatedSince +
                       u" is not newer than "_s + stored->updatedSince);
            co_return;
        }
    }
    // Member names and string types must match what readPersistedCursor accepts, otherwise the
    // saved cursor reads as absent.
    const QJsonObject object{{u"updated_since"_s, cursor.updatedSince},
                             {u"since_id"_s, cursor.sinceId}};
    auto saving = chat_prefs::saveObject(&m_prefs, key, object);
    if (!co_await std::move(saving))
        devWarn(lcChatCache(), kConversationStore, u"setSyncCursor failed"_s);
}

// Afterwards getCursor may still answer with a cursor, derived from the newest cached row, as long
// as the list has rows.
QCoro::Task<> ConversationLocalDataSource::clearSyncCursor(QString companyId, QString listType)
{
    auto removing = m_prefs.remove(chat_cursor_keys::conversation(companyId, listType));
    if (!co_await std::move(removing))
        devWarn(lcChatCache(), kConversationStore, u"clearSyncCursor failed"_s);
}

QCoro::Task<> ConversationLocalDataSource::deleteBatch(QString companyId, QStringList ids,
                                                       QString listType, QStringList slugs)
{
    bool failed = false;
    if (!ids.isEmpty()) {
        auto byIds = m_dao.deleteByIds(companyId, ids, listType);
        failed = (co_await std::move(byIds)).isFailure();
    }
    if (!slugs.isEmpty()) {
        auto bySlugs = m_dao.deleteBySlugs(companyId, listType, slugs);
        // The awaited call stands left of the || so that it runs even when the deletion by id has
        // failed. With the operands swapped, short-circuiting would skip the slugs.
        failed = (co_await std::move(bySlugs)).isFailure() || failed;
    }
    if (failed)
        devWarn(lcChatCache(), kConversationStore,
                u"deleteBatch failed for %1 ids / %2 slugs"_s.arg(ids.size()).arg(slugs.size()));
}

// Leaves the stored cursor in place. getCursor disregards it while the list is empty but uses it
// again once rows return, so a full restart also needs clearSyncCursor.
QCoro::Task<> ConversationLocalDataSource::deleteList(QString companyId, QString listType)
{
    auto deleting = m_dao.deleteForList(companyId, listType);
    if ((co_await std::move(deleting)).isFailure())
        devWarn(lcChatCache(), kConversationStore, u"deleteList failed"_s);
}

// Copies the flat row into the collection before deleting flat rows, so a failed copy leaves the
// conversation where it was. With no flat row to copy, only the deletion runs.
QCoro::Task<> ConversationLocalDataSource::moveToCollection(QString collectionId, QString companyId,
                                                            QString conversationId)
{
    auto reading = m_dao.flatRowForConversation(companyId, conversationId);
    const Result<std::optional<CachedConversationRow>> flat = co_await std::move(reading);
    if (flat.isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"moveToCollection failed"_s);
        co_return;
    }
    if (const std::optional<CachedConversationRow> &row = *flat.data()) {
        // Changes a copy: list type and caching time are replaced, while the JSON, slug and update
        // time carry over.
        CachedConversationRow moved = *row;
        moved.listType = u"collection:"_s + collectionId;
        moved.cachedAt = m_clock.now();
        auto writing = m_dao.upsert(CachedConversationsCompanion::fromRow(moved));
        if ((co_await std::move(writing)).isFailure()) {
            devWarn(lcChatCache(), kConversationStore, u"moveToCollection failed"_s);
            co_return;
        }
    }
    QStringList ids{conversationId};
    auto removing = m_dao.deleteFlatRowsForConversations(companyId, std::move(ids));
    if ((co_await std::move(removing)).isFailure())
        devWarn(lcChatCache(), kConversationStore, u"moveToCollection failed"_s);
}

// Unlike moveToCollection, this reads no flat row and hands the DAO just the ids and the time. The
// flat rows go only after the mark has succeeded.
QCoro::Task<> ConversationLocalDataSource::markConversationInCollection(QString collectionId,
                                                                        QString companyId,
                                                                        QString conversationId)
{
    auto marking =
        m_dao.markConversationInCollection(collectionId, companyId, conversationId, m_clock.now());
    if ((co_await std::move(marking)).isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"markConversationInCollection failed"_s);
        co_return;
    }
    QStringList ids{conversationId};
    auto removing = m_dao.deleteFlatRowsForConversations(companyId, std::move(ids));
    if ((co_await std::move(removing)).isFailure())
        devWarn(lcChatCache(), kConversationStore, u"markConversationInCollection failed"_s);
}

QCoro::Task<> ConversationLocalDataSource::markConversationRead(QString companyId, QString listType,
                                                                QString slug)
{
    auto reading = m_dao.rowForSlug(companyId, listType, slug);
    const Result<std::optional<CachedConversationRow>> found = co_await std::move(reading);
    if (found.isFailure()) {
        devWarn(lcChatCache(), kConversationStore, u"markConversationRead failed"_s);
        co_return;
    }
    if (!*found.data())
        co_return;
    CachedConversationRow row = **found.data();
    const QByteArray text = row.rawJson.toUtf8();
    std::optional<QByteArray> patched;
    {
        const std::optional<JsonTree> tree = JsonTree::parse(text);
        const JsonNode count = tree ? tree->root()["unseen_messages_count"] : JsonNode();
        // The missing tree must be tested first, because the later operands dereference it. A
        // count that is present but not an integer, such as the text "5", is refused and the row
        // stays as it was.
        if (!tree || !tree->root().isObject() || (!count.isNull() && !count.integer())) {
            devWarn(lcChatCache(), kConversationStore, u"markConversationRead failed"_s);
            co_return;
        }
        // Nothing is unread, so the write is spared. A count of 5 goes on and is patched to 0.
        if (count.isNull() || *count.integer() == 0)
            co_return;
        // A patch of the one member: the service's ids above 2^53, its 3.0 and its
        // key order stay exactly as they were.
        patched = json_text::setMembers(text, {{"unseen_messages_count", "0"}});
    }
    if (!patched) {
        devWarn(lcChatCache(), kConversationStore, u"markConversationRead failed"_s);
        co_return;
    }
    // Only the JSON changes. The caching time stays, unlike in moveToCollection.
    row.rawJson = QString::fromUtf8(*patched);
    auto writing = m_dao.upsert(CachedConversationsCompanion::fromRow(row));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kConversationStore, u"markConversationRead failed"_s);
}

// The cursor sweep runs even if emptying the table failed, and each step has its own warning. A
// cursor left behind would make setSyncCursor refuse older positions when the lists are filled
// again.
QCoro::Task<> ConversationLocalDataSource::clearAll()
{
    auto removing = m_dao.deleteAll();
    if ((co_await std::move(removing)).isFailure())
        devWarn(lcChatCache(), kConversationStore, u"clearAll failed"_s);
    auto sweeping =
        chat_prefs::removeKeysWithPrefix(&m_prefs, chat_cursor_keys::kConversationPrefix);
    if (!co_await std::move(sweeping))
        devWarn(lcChatCache(), kConversationStore, u"clearAll cursor wipe failed"_s);
}

} // namespace tavrin
