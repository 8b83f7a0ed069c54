/*
 * Caches pinned messages in a row looked up by conversation slug, holding a JSON array of
 * messages, a total and a sync cursor. readStoredPage decodes the row for the methods that need
 * its messages; the writing methods work on the decoded objects and encode them again from their
 * original text. savePage stores a fetched page, prependMessage and removeMessage make single
 * changes, and applySyncRows merges changes from the server or reports that it could not. clearAll
 * raises m_generation, by which savePage and applySyncRows notice that their data predates a
 * clear. Storage failures are logged and not thrown onward by this code.
 */
#include "features/chat/data/pinned_messages_local_data_source.h"

#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/data/logging.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/domain/chat_json_read.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

// Named (not anonymous): these values live in coroutine frames.
namespace pinned_cache_detail {

// A message as its untouched JSON plus the few fields needed to match, sort and count it. Writing
// `raw` back keeps fields this code does not read.
struct PinnedObject {
    QByteArray raw;
    /// Empty when the object has no text id (a plain QString: GCC 12 misreads
    /// moves of an optional one inside std::rotate as uninitialised).
    QString id;
    // Must be tested before `id` is compared: an empty `id` alone does not tell a missing id from
    // an empty one.
    bool hasId = false;
    std::optional<Instant> pinnedAt;
    std::optional<Instant> updatedAt;
    // The time as it was written in the JSON, set only when it could be read. It serves as the
    // cursor, so the cursor is not a reformatted time.
    QString updatedAtText;
    bool unpinned = false;
    bool deleted = false;
};

// Does not fail: text that cannot be parsed gives an object with only `raw` set, and callers that
// need an id check `hasId`.
PinnedObject describe(QByteArray raw)
{
    PinnedObject out;
    out.raw = std::move(raw);
    const std::optional<JsonTree> tree = JsonTree::parse(out.raw);
    if (!tree)
        return out;
    const JsonNode o = tree->root();
    if (o["id"].isString()) {
        out.id = o["id"].text();
        out.hasId = true;
    }
    out.pinnedAt = chat_json::lenientTime(o["pinned_at"]);
    out.updatedAt = chat_json::lenientTime(o["updated_at"]);
    if (out.updatedAt)
        out.updatedAtText = o["updated_at"].text();
    // Both flags need an explicit boolean, so a message without is_pinned does not count as
    // unpinned, nor one without is_deleted as deleted.
    out.unpinned = o["is_pinned"].isBool() && !o["is_pinned"].boolean();
    out.deleted = o["is_deleted"].isBool() && o["is_deleted"].boolean();
    return out;
}

// The stored array's objects; nullopt when the text is not JSON at all.
std::optional<std::vector<PinnedObject>> decodeRows(const QString &rawJson)
{
    const std::optional<JsonTree> tree = JsonTree::parse(rawJson.toUtf8());
    if (!tree)
        return std::nullopt;
    std::vector<PinnedObject> out;
    for (const JsonNode &element : tree->root().children()) {
        // Valid JSON that is not an array gives an empty list rather than nullopt, and elements
        // that are not objects are left out.
        if (tree->root().isArray() && element.isObject())
            out.push_back(describe(element.raw().toByteArray()));
    }
    return out;
}

// Compares the parsed times but returns the original text. Objects without a readable time are
// passed over; nullopt means none had one.
std::optional<QString> newestUpdatedAt(const std::vector<PinnedObject> &objects)
{
    const PinnedObject *newest = nullptr;
    for (const PinnedObject &o : objects) {
        if (o.updatedAt && (!newest || *o.updatedAt > *newest->updatedAt))
            newest = &o;
    }
    return newest ? std::optional<QString>(newest->updatedAtText) : std::nullopt;
}

QString encode(const std::vector<PinnedObject> &objects)
{
    std::vector<QByteArray> raws;
    raws.reserve(objects.size());
    for (const PinnedObject &o : objects)
        raws.push_back(o.raw);
    return QString::fromUtf8(json_text::array(raws));
}

// Messages without a pin time go after those with one, and two without compare as equal, which
// keeps this a valid ordering for the sort.
bool byPinnedAtDesc(const PinnedObject &a, const PinnedObject &b)
{
    if (!a.pinnedAt || !b.pinnedAt)
        return a.pinnedAt.has_value() && !b.pinnedAt.has_value();
    return *a.pinnedAt > *b.pinnedAt;
}

qsizetype indexOf(const std::vector<PinnedObject> &objects, const QString &id)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].hasId && objects[i].id == id)
            return qsizetype(i);
    }
    return -1;
}

// Objects without an id are kept, since they cannot be shown to be the one removed.
std::vector<PinnedObject> without(std::vector<PinnedObject> objects, const QString &id)
{
    std::vector<PinnedObject> kept;
    for (PinnedObject &o : objects) {
        if (!o.hasId || o.id != id)
            kept.push_back(std::move(o));
    }
    return kept;
}

// `total` counts the conversation's pins and may exceed the number of objects, as prependMessage
// and applySyncRows cut the array at kPageCap.
struct StoredPage {
    qint64 total = 0;
    std::optional<QString> cursor;
    std::vector<PinnedObject> objects;
};

} // namespace pinned_cache_detail

namespace {

constexpr QStringView kPinnedStore = u"PinnedMessagesLocalDataSource";

using pinned_cache_detail::PinnedObject;

} // namespace

PinnedMessagesLocalDataSource::PinnedMessagesLocalDataSource(CachedPinnedMessagesDao &dao,
                                                             Clock &clock)
    : m_dao(dao)
    , m_clock(clock)
{
}

// nullopt covers a failed read, a missing row and text that is not JSON; only the missing row goes
// unlogged. `failureText` names the calling operation in the log, with the slug added to it.
QCoro::Task<std::optional<pinned_cache_detail::StoredPage>>
PinnedMessagesLocalDataSource::readStoredPage(QString slug, QString failureText)
{
    auto reading = m_dao.rowForSlug(slug);
    const Result<std::optional<CachedPinnedMessagesRow>> found = co_await std::move(reading);
    if (found.isFailure()) {
        devWarn(lcChatCache(), kPinnedStore, failureText + slug);
        co_return std::nullopt;
    }
    if (!*found.data())
        co_return std::nullopt;
    std::optional<std::vector<PinnedObject>> objects =
        pinned_cache_detail::decodeRows((*found.data())->rawJson);
    if (!objects) {
        devWarn(lcChatCache(), kPinnedStore, failureText + slug);
        co_return std::nullopt;
    }
    pinned_cache_detail::StoredPage page;
    page.total = (*found.data())->total;
    page.cursor = (*found.data())->latestUpdatedAt;
    page.objects = std::move(*objects);
    co_return page;
}

QCoro::Task<> PinnedMessagesLocalDataSource::savePage(int generation,
                                                      QList<ChatMessageModel> messages,
                                                      QString slug, qint64 total)
{
    // The cache was cleared while this page was being fetched.
    if (generation != m_generation)
        co_return;
    std::vector<PinnedObject> objects;
    for (const ChatMessageModel &m : messages) {
        // A message without its original JSON cannot be written back, so it is left out, while
        // `total` is stored as given.
        if (m.rawJson)
            objects.push_back(pinned_cache_detail::describe(*m.rawJson));
    }
    CachedPinnedMessagesCompanion row;
    row.conversationSlug = slug;
    row.rawJson = pinned_cache_detail::encode(objects);
    row.total = total;
    // The cursor starts at the newest update on this page, the point from which a later sync can
    // continue.
    row.latestUpdatedAt = pinned_cache_detail::newestUpdatedAt(objects);
    row.cachedAt = m_clock.now();
    auto writing = m_dao.upsert(std::move(row));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kPinnedStore, u"savePage failed for "_s + slug);
}

QCoro::Task<> PinnedMessagesLocalDataSource::prependMessage(ChatMessageModel message, QString slug)
{
    auto reading = readStoredPage(slug, u"prependMessage failed for "_s);
    std::optional<pinned_cache_detail::StoredPage> page = co_await std::move(reading);
    // Without a stored page nothing is created: the total and the other pins would be unknown.
    if (!page || !message.rawJson)
        co_return;
    std::vector<PinnedObject> &objects = page->objects;
    // Leaves before the total is raised, so a pin reported twice is counted once.
    for (const PinnedObject &o : objects) {
        if (o.hasId && o.id == message.id)
            co_return;
    }
    objects.insert(objects.begin(), pinned_cache_detail::describe(*message.rawJson));
    // On a full page the last entry falls off, yet the total below still goes up by one because
    // that message remains pinned.
    if (objects.size() > size_t(kPageCap))
        objects.resize(size_t(kPageCap));
    // No latestUpdatedAt is set here or in removeMessage; a local change does not show how far the
    // sync with the server has come.
    CachedPinnedMessagesCompanion row;
    row.conversationSlug = slug;
    row.rawJson = pinned_cache_detail::encode(objects);
    row.total = page->total + 1;
    row.cachedAt = m_clock.now();
    auto writing = m_dao.upsert(std::move(row));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kPinnedStore, u"prependMessage failed for "_s + slug);
}

QCoro::Task<> PinnedMessagesLocalDataSource::removeMessage(QString messageId, QString slug)
{
    auto reading = readStoredPage(slug, u"removeMessage failed for "_s);
    std::optional<pinned_cache_detail::StoredPage> page = co_await std::move(reading);
    if (!page)
        co_return;
    const std::vector<PinnedObject> &objects = page->objects;
    CachedPinnedMessagesCompanion row;
    row.conversationSlug = slug;
    row.rawJson = pinned_cache_detail::encode(pinned_cache_detail::without(objects, messageId));
    // Goes down by one even when the id was not in the stored array, and stops at 0.
    row.total = std::max<qint64>(page->total - 1, 0);
    row.cachedAt = m_clock.now();
    auto writing = m_dao.upsert(std::move(row));
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kPinnedStore, u"removeMessage failed for "_s + slug);
}

QCoro::Task<std::optional<PinnedMessagesLocalDataSource::Page>>
PinnedMessagesLocalDataSource::getPage(std::optional<QString> currentUserId, QString slug)
{
    auto reading = readStoredPage(slug, u"getPage failed for "_s);
    std::optional<pinned_cache_detail::StoredPage> stored = co_await std::move(reading);
    if (!stored)
        co_return std::nullopt;
    const std::vector<PinnedObject> &objects = stored->objects;
    Page page;
    page.cursor = stored->cursor;
    page.total = stored->total;
    const Instant now = m_clock.now();
    for (const PinnedObject &o : objects) {
        Result<ChatMessageModel> parsed = ChatMessageModel::fromJsonText(o.raw, now);
        // One unreadable message gives up the whole page; a shortened list would no longer agree
        // with the stored total.
        if (parsed.isFailure()) {
            devWarn(lcChatCache(), kPinnedStore, u"getPage failed for "_s + slug);
            co_return std::nullopt;
        }
        // Whether a message is the user's own is worked out on each read from `currentUserId`, not
        // taken as settled when the page was stored.
        page.messages.append(
            MessageLocalDataSource::withDerivedIsMe(std::move(*parsed.data()), currentUserId));
    }
    co_return page;
}

// Reads the row directly instead of through readStoredPage, so the cursor is found without
// decoding the messages. No row and a row without a cursor both give nullopt.
QCoro::Task<std::optional<QString>> PinnedMessagesLocalDataSource::getCursor(QString slug)
{
    auto reading = m_dao.rowForSlug(slug);
    const Result<std::optional<CachedPinnedMessagesRow>> found = co_await std::move(reading);
    if (found.isFailure()) {
        devWarn(lcChatCache(), kPinnedStore, u"getCursor failed for "_s + slug);
        co_return std::nullopt;
    }
    co_return *found.data() ? (*found.data())->latestUpdatedAt : std::nullopt;
}

QCoro::Task<> PinnedMessagesLocalDataSource::saveCursor(std::optional<QString> cursor, QString slug)
{
    auto writing = m_dao.writeCursor(std::move(cursor), slug);
    if ((co_await std::move(writing)).isFailure())
        devWarn(lcChatCache(), kPinnedStore, u"saveCursor failed for "_s + slug);
}

// Returns true only once the merged page is written. The checks come before the single upsert, so
// when one of them gives up the stored row is untouched. With `serverTotal` the count comes from
// the server; without it the count is derived from the rows, and a row that leaves it in doubt
// ends the merge.
QCoro::Task<bool> PinnedMessagesLocalDataSource::applySyncRows(QString slug, QString since,
                                                               QList<ChatMessageModel> rows,
                                                               int generation,
                                                               std::optional<QString> nextCursor,
                                                               std::optional<qint64> serverTotal)
{
    if (generation != m_generation)
        co_return false;
    auto reading = readStoredPage(slug, u"applySyncRows failed for "_s);
    std::optional<pinned_cache_detail::StoredPage> page = co_await std::move(reading);
    // A clear may have run while the row was read.
    if (!page || generation != m_generation)
        co_return false;
    const std::vector<PinnedObject> &decoded = page->objects;
    const std::optional<Instant> sinceAt = chat_json::parseTime(since);
    std::vector<PinnedObject> merged;
    // Objects without an id cannot be matched with incoming rows and are dropped. The size check
    // at the end notices the gap: a total of 3 with 2 objects left fails when the cap is at least
    // 3.
    for (const PinnedObject &o : decoded) {
        if (o.hasId)
            merged.push_back(o);
    }
    qint64 n = page->total;
    // Taken before the loop changes the size. Only a full page can have older pins beyond its end,
    // which the test for unknown rows below relies on.
    const bool wasFull = merged.size() >= size_t(kPageCap);
    std::vector<PinnedObject> incoming;
    for (const ChatMessageModel &row : rows) {
        if (!row.rawJson)
            continue;
        PinnedObject o = pinned_cache_detail::describe(*row.rawJson);
        if (!o.hasId)
            continue;
        // Collected before the removal branch, so the cursor also moves past unpinned and deleted
        // rows.
        incoming.push_back(o);
        const qsizetype at = pinned_cache_detail::indexOf(merged, o.id);
        // Removing a stored message lowers the count. For one that is not stored, and without a
        // server total, it is unclear whether the count included it, so the merge gives up unless
        // its update time equals `since`.
        if (o.unpinned || o.deleted) {
            if (at >= 0) {
                merged.erase(merged.begin() + at);
                n = std::max<qint64>(n - 1, 0);
            } else if (!serverTotal) {
                // Only the row that marks the cursor itself may come back unknown.
                if (!(o.updatedAt && sinceAt && *o.updatedAt == *sinceAt))
                    co_return false;
            }
            continue;
        }
        if (!serverTotal && at < 0) {
            if (!o.pinnedAt || !sinceAt)
                co_return false;
            // Decides whether a row missing from the page is already in the count. With `since` at
            // 10:00 and a total of 4, a pin from 10:05 is new and makes it 5. A pin from 09:50 was
            // counted before: on a full page it may have lain beyond the end, but a page with room
            // should have held it, so the merge gives up.
            if (*o.pinnedAt >= *sinceAt)
                ++n;
            else if (!wasFull)
                co_return false;
        }
        if (at >= 0)
            merged[size_t(at)] = o;
        else
            merged.push_back(o);
    }
    if (serverTotal)
        n = *serverTotal;
    // Has to come before the cut, so that the oldest pins are the ones dropped. Being stable, it
    // leaves messages with equal or missing pin times in their merged order.
    std::stable_sort(merged.begin(), merged.end(), pinned_cache_detail::byPinnedAtDesc);
    if (merged.size() > size_t(kPageCap))
        merged.resize(size_t(kPageCap));
    // The page should hold every pin up to the cap. With a cap above 5, a total of 5 and 4
    // messages fails either way; a total of 3 and 4 messages fails only against a server total,
    // where the extra one shows the page is stale.
    const qint64 expected = std::min<qint64>(n, kPageCap);
    const qint64 kept = qint64(merged.size());
    if ((!serverTotal && kept < expected) || (serverTotal && kept != expected))
        co_return false;
    CachedPinnedMessagesCompanion out;
    out.conversationSlug = slug;
    out.rawJson = pinned_cache_detail::encode(merged);
    out.total = n;
    // Without `nextCursor` the newest update among the incoming rows is used; if they have none
    // either, latestUpdatedAt stays unset.
    if (std::optional<QString> cursor =
            nextCursor ? nextCursor : pinned_cache_detail::newestUpdatedAt(incoming))
        out.latestUpdatedAt = std::optional<QString>(*cursor);
    out.cachedAt = m_clock.now();
    auto writing = m_dao.upsert(std::move(out));
    if ((co_await std::move(writing)).isFailure()) {
        devWarn(lcChatCache(), kPinnedStore, u"applySyncRows failed for "_s + slug);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> PinnedMessagesLocalDataSource::clearAll()
{
    // Raised before the delete is awaited, so a savePage or applySyncRows called meanwhile with
    // the old generation already stops.
    ++m_generation;
    auto removing = m_dao.deleteAll();
    if ((co_await std::move(removing)).isFailure())
        devWarn(lcChatCache(), kPinnedStore, u"clearAll failed"_s);
}

} // namespace tavrin
