/*
 * Keeps chat messages in the cached_messages table and answers paging, merging, rewriting and
 * pruning requests on it. Reads share one SELECT and one row reader, and the pages and the pruning
 * share one newest-first ordering, so they agree on where a message stands. Changes that depend on
 * stored content read and write inside a single transaction on the database connection. Callbacks
 * passed in decide what changes, while the methods here fetch the rows, write the results and
 * count them.
 */
#include "base_repositories/local_persistence/cached_messages_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedMessagesDao = u"CachedMessagesDao";

// The column order is what readCachedMessage relies on; the closing space lets callers append a
// WHERE clause directly.
const QString kCachedMessageSelect = u"SELECT message_id, conversation_slug, created_at, "
                                     u"updated_at, is_deleted, raw_json, cached_at "
                                     "FROM cached_messages "_s;

// Ties within one second: ids made only of digits by number (length without
// leading zeros, then text) before other ids, then the id's bytes; the chat's
// compareMessageIds gives the same order. Plain text order put "10" before "9".
QString messageOrderTerms(QStringView direction)
{
    // The GLOB test finds any character outside 0-9, and NOT turns it into "digits only". An empty
    // id would pass that test too, so it is excluded first.
    const QString digits = u"(message_id <> '' AND message_id NOT GLOB '*[^0-9]*')"_s;
    // The four terms are kind of id, number of digits, digits, and the raw id. "9" gives (0, 1,
    // '9', '9') and "10" gives (0, 2, '10', '10'), so 10 counts as newer. "007" and "7" agree on
    // the first three terms, and the raw id separates them. The direction is repeated after each
    // term because SQL applies DESC to a single term only.
    return u"CASE WHEN %1 THEN 0 ELSE 1 END%2, "
           "CASE WHEN %1 THEN length(ltrim(message_id, '0')) ELSE 0 END%2, "
           "CASE WHEN %1 THEN ltrim(message_id, '0') ELSE '' END%2, message_id%2"_s.arg(digits,
                                                                                        direction);
}
// Without a direction the terms are a plain comma list, which also works inside a row value
// comparison.
const QString kMessageOrderKey = messageOrderTerms(u"");
// The direction needs its leading space, as it is joined straight onto each term.
const QString kNewestFirst = u"ORDER BY created_at DESC, "_s + messageOrderTerms(u" DESC");

CachedMessageRow readCachedMessage(const SqlRow &row)
{
    // Positions 0 to 6 follow kCachedMessageSelect; a column added there shifts what is read here.
    return CachedMessageRow{row.text(0),    row.text(1), row.instant(2), row.optInstant(3),
                            row.boolean(4), row.text(5), row.instant(6)};
}

// Inside the caller's transaction: the rows `where` selects, each rewritten
// from the copy just read.
Result<int> cachedMessagesRewrite(SqlConnection &c, const QString &where,
                                  const std::vector<SqlValue> &args,
                                  const CachedMessagesDao::RowRewrite &rewrite)
{
    // All rows are loaded before the first UPDATE, so the writes can't disturb a read still in
    // progress.
    Result<std::vector<CachedMessageRow>> rows =
        c.select<CachedMessageRow>(kCachedMessageSelect + where, args, readCachedMessage);
    if (const Failure *failure = rows.failure())
        return *failure;
    int changed = 0;
    for (CachedMessageRow &row : *rows.data()) {
        if (!rewrite(row))
            continue;
        // Only these three columns are written, so changes a callback makes to other fields are
        // not stored. The callback must leave messageId alone, because it selects the row to
        // update. cached_at stays as it was, so a rewrite does not make a conversation look
        // recently cached to idleSlugs.
        Result<int> one =
            c.execute(u"UPDATE cached_messages SET raw_json = ?, is_deleted = ?, "
                      "updated_at = ? WHERE message_id = ?;"_s,
                      {row.rawJson, sqlValue(row.isDeleted),
                       row.updatedAt ? sqlValue(*row.updatedAt) : SqlValue(), row.messageId});
        // Stops at the first failed update and hands the failure to the caller's transaction
        // instead of a partial count.
        if (one.isFailure())
            return one;
        changed += *one.data();
    }
    return Result<int>::success(changed);
}

} // namespace

CachedMessagesCompanion
CachedMessagesCompanion::insert(QString messageId, QString conversationSlug, Instant createdAt,
                                QString rawJson, Instant cachedAt,
                                std::optional<std::optional<Instant>> updatedAt,
                                std::optional<bool> isDeleted)
{
    // Values follow the order of the struct, not of the parameters: the two optional ones come
    // last in the call but sit before rawJson here.
    return CachedMessagesCompanion{std::move(messageId),
                                   std::move(conversationSlug),
                                   createdAt,
                                   updatedAt,
                                   isDeleted,
                                   std::move(rawJson),
                                   cachedAt};
}

SqlColumnValues CachedMessagesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("message_id", messageId);
    out.add("conversation_slug", conversationSlug);
    out.add("created_at", createdAt);
    out.add("updated_at", updatedAt);
    out.add("is_deleted", isDeleted);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedMessagesCompanion::validateInsert() const
{
    // updatedAt and isDeleted are not required, matching their defaults in insert().
    return requireFields(u"cached_messages"_s, {{"messageId", messageId.has_value()},
                                                {"conversationSlug", conversationSlug.has_value()},
                                                {"createdAt", createdAt.has_value()},
                                                {"rawJson", rawJson.has_value()},
                                                {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult> CachedMessagesDao::upsertAll(std::vector<CachedMessagesCompanion> rows)
{
    // The key is the message id alone, without the slug, so a message has one row whatever
    // conversation it is sent with.
    return upsertAllLogged(m_db, kCachedMessagesDao.toString(), u"cached_messages"_s,
                           {u"message_id"_s}, std::move(rows));
}

QCoro::Task<VoidResult>
CachedMessagesDao::upsertAllMerged(std::vector<CachedMessagesCompanion> rows, StoredRowMerge merge,
                                   bool insertAbsent)
{
    if (rows.empty())
        return readyTask(VoidResult::success());
    // Runs before the job is handed to the database, and the job relies on it: the lookup below
    // dereferences messageId without checking.
    if (auto missing = firstMissingField(rows))
        return readyTask(VoidResult(*missing));
    // The lambda is mutable because the merge edits the captured rows and accepted ones are moved
    // out. The job is therefore good for one run only.
    std::function<VoidResult(SqlConnection &)> job = [rows = std::move(rows),
                                                      merge = std::move(merge),
                                                      insertAbsent](SqlConnection &c) mutable {
        return c.transaction<std::monostate>([&]() -> VoidResult {
            std::vector<CachedMessagesCompanion> written;
            written.reserve(rows.size());
            for (CachedMessagesCompanion &row : rows) {
                // Writing waits until the loop is done, so two incoming rows with the same id are
                // both merged against the copy stored before this batch.
                Result<std::optional<CachedMessageRow>> stored =
                    c.selectOne<CachedMessageRow>(kCachedMessageSelect + u"WHERE message_id = ?;"_s,
                                                  {*row.messageId}, readCachedMessage);
                if (const Failure *failure = stored.failure())
                    return *failure;
                // Two different outcomes: a failed read has already returned above, while an empty
                // optional here means the message is not stored yet.
                if (!*stored.data()) {
                    if (insertAbsent)
                        written.push_back(std::move(row));
                    continue;
                }
                // The merge may trim or alter the incoming row before it is queued; on false the
                // row is dropped and the stored one stays.
                if (merge(row, **stored.data()))
                    written.push_back(std::move(row));
            }
            return writeCompanions(c, u"cached_messages"_s, {u"message_id"_s}, written);
        });
    };
    return m_db.run<std::monostate>(std::move(job));
}

QCoro::Task<Result<int>> CachedMessagesDao::rewriteRows(QStringList messageIds, RowRewrite rewrite)
{
    // With no ids there is nothing to match, so the answer is 0 without a trip to the database.
    if (messageIds.isEmpty())
        return readyTask(Result<int>::success(0));
    std::function<Result<int>(SqlConnection &)> job = [ids = std::move(messageIds),
                                                       rewrite =
                                                           std::move(rewrite)](SqlConnection &c) {
        return c.transaction<int>([&]() -> Result<int> {
            // One placeholder per id, so three ids give "?, ?, ?"; the ids themselves are bound as
            // values and never become part of the SQL text.
            QStringList marks;
            for (qsizetype i = 0; i < ids.size(); ++i)
                marks.append(u"?"_s);
            return cachedMessagesRewrite(c, u"WHERE message_id IN (%1);"_s.arg(marks.join(u", "_s)),
                                         argsWithList({}, ids), rewrite);
        });
    };
    return m_db.run<int>(std::move(job));
}

QCoro::Task<Result<int>> CachedMessagesDao::rewriteRowsUpTo(QString slug, Instant upTo,
                                                            RowRewrite rewrite)
{
    std::function<Result<int>(SqlConnection &)> job =
        [slug = std::move(slug), upTo, rewrite = std::move(rewrite)](SqlConnection &c) {
            return c.transaction<int>([&]() -> Result<int> {
                // Rows created exactly at upTo are included. Selecting inside the transaction
                // means the rewrites work on the rows as they stand at that moment.
                return cachedMessagesRewrite(c,
                                             u"WHERE conversation_slug = ? AND created_at <= ?;"_s,
                                             {slug, sqlValue(upTo)}, rewrite);
            });
        };
    return m_db.run<int>(std::move(job));
}

QCoro::Task<VoidResult> CachedMessagesDao::upsert(CachedMessagesCompanion row)
{
    // Handled as a batch of one, with the same key as upsertAll.
    return upsertCompanions(m_db, u"cached_messages"_s, {u"message_id"_s},
                            std::vector<CachedMessagesCompanion>{std::move(row)});
}

QCoro::Task<Result<int>> CachedMessagesDao::updateRawJson(QString messageId, QString rawJson)
{
    return executeChange(m_db, u"UPDATE cached_messages SET raw_json = ? WHERE message_id = ?;"_s,
                         {std::move(rawJson), std::move(messageId)});
}

QCoro::Task<Result<int>>
CachedMessagesDao::updateRawJsonMany(std::vector<std::pair<QString, QString>> rows)
{
    std::function<Result<int>(SqlConnection &)> job = [rows = std::move(rows)](SqlConnection &c) {
        return c.transaction<int>([&]() -> Result<int> {
            int changed = 0;
            // The JSON is bound first and the id second, the reverse of their order in the pair.
            // An id that isn't stored matches no row and is not an error, so the total can be
            // lower than the number of pairs.
            for (const auto &[messageId, rawJson] : rows) {
                Result<int> one =
                    c.execute(u"UPDATE cached_messages SET raw_json = ? WHERE message_id = ?;"_s,
                              {rawJson, messageId});
                if (one.isFailure())
                    return one;
                changed += *one.data();
            }
            return Result<int>::success(changed);
        });
    };
    return m_db.run<int>(std::move(job));
}

QCoro::Task<Result<std::optional<CachedMessageRow>>> CachedMessagesDao::rowById(QString messageId)
{
    return selectFirst<CachedMessageRow>(m_db, kCachedMessageSelect + u"WHERE message_id = ?;"_s,
                                         {std::move(messageId)}, readCachedMessage);
}

QCoro::Task<Result<std::vector<CachedMessageRow>>> CachedMessagesDao::rowsForSlugUpTo(QString slug,
                                                                                      Instant upTo)
{
    // There is no ORDER BY, so callers must not count on any order of the rows.
    return selectRows<CachedMessageRow>(
        m_db, kCachedMessageSelect + u"WHERE conversation_slug = ? AND created_at <= ?;"_s,
        {std::move(slug), sqlValue(upTo)}, readCachedMessage);
}

QCoro::Task<Result<std::vector<CachedMessageRow>>> CachedMessagesDao::messagesForSlug(QString slug,
                                                                                      int limit)
{
    return selectRows<CachedMessageRow>(m_db,
                                        kCachedMessageSelect + u"WHERE conversation_slug = ? "_s +
                                            kNewestFirst + u" LIMIT ? OFFSET 0;"_s,
                                        {std::move(slug), sqlValue(limit)}, readCachedMessage);
}

QCoro::Task<Result<std::vector<CachedMessageRow>>> CachedMessagesDao::messagesBefore(QString slug,
                                                                                     Instant before)
{
    // The bound is inclusive, so messages from the same second as `before` are returned again. The
    // arg() call belongs to the LIMIT literal alone; the other parts of the text are joined
    // unchanged.
    return selectRows<CachedMessageRow>(m_db,
                                        kCachedMessageSelect +
                                            u"WHERE conversation_slug = ? AND created_at <= ? "_s +
                                            kNewestFirst + u" LIMIT %1;"_s.arg(kPageBeforeSize),
                                        {std::move(slug), sqlValue(before)}, readCachedMessage);
}

// The inner SELECT gives the boundary id the column name message_id, so the same ordering text can
// compute its terms, and the boundary row need not be stored any more. With a boundary of second
// 100 and id "10", a row at 100 with id "9" is returned, one at 100 with id "abc" is not, and any
// row at 99 is. The comparison is strict, so the boundary message itself is not repeated. The
// numbered parameters let the time be bound once and used twice.
QCoro::Task<Result<std::vector<CachedMessageRow>>>
CachedMessagesDao::messagesOlderThan(QString slug, Instant createdAt, QString messageId, int limit)
{
    // The row value walks the (slug, created_at) index from the boundary second
    // down and stops after `limit` rows; only the boundary second is sorted by key.
    return selectRows<CachedMessageRow>(
        m_db,
        kCachedMessageSelect +
            u"WHERE conversation_slug = ?1 AND created_at <= ?2 AND "
            u"(created_at < ?2 OR ("_s +
            kMessageOrderKey + u") < (SELECT "_s + kMessageOrderKey +
            u" FROM (SELECT ?3 AS message_id))) "_s + kNewestFirst + u" LIMIT ?4;"_s,
        {std::move(slug), sqlValue(createdAt), std::move(messageId), sqlValue(limit)},
        readCachedMessage);
}

QCoro::Task<Result<std::optional<CachedMessageRow>>>
CachedMessagesDao::newestRowForSlug(QString slug)
{
    // Goes by change time, not creation time, so an old message edited lately can win over the one
    // that messagesForSlug puts first.
    return selectFirst<CachedMessageRow>(
        m_db,
        kCachedMessageSelect +
            u"WHERE conversation_slug = ? ORDER BY updated_at IS NULL, updated_at DESC, message_id DESC LIMIT 1;"_s,
        {std::move(slug)}, readCachedMessage);
}

QCoro::Task<Result<int>> CachedMessagesDao::pruneSlugBeyond(QString slug, int keep)
{
    return m_db.run<int>([slug = std::move(slug), keep](SqlConnection &db) {
        return db.transaction<int>([&]() -> Result<int> {
            // The ids to keep are read in the same transaction as the delete, so a message stored
            // in between can't be mistaken for an old one.
            auto kept = db.select<QString>(
                u"SELECT message_id FROM cached_messages WHERE conversation_slug = ? "_s +
                    kNewestFirst + u" LIMIT ?;"_s,
                {slug, sqlValue(keep)}, [](const SqlRow &row) { return row.text(0); });
            if (const Failure *f = kept.failure())
                return *f;
            // Fewer rows than `keep` means nothing lies beyond the limit. With keep 3, two stored
            // rows end here, while five go on and lose two.
            if (qsizetype(kept.data()->size()) < keep)
                return Success{0};
            QStringList ids(kept.data()->begin(), kept.data()->end());
            // The slug is bound ahead of the ids to match the placeholders, and it confines the
            // delete: without it, NOT IN would also match messages of other conversations.
            return db.execute(
                u"DELETE FROM cached_messages WHERE conversation_slug = ? AND message_id NOT IN (%1);"_s
                    .arg(sqlPlaceholders(ids.size())),
                argsWithList({slug}, ids));
        });
    });
}

QCoro::Task<Result<QStringList>> CachedMessagesDao::idleSlugs(Instant cutoff)
{
    return m_db.run<QStringList>([cutoff](SqlConnection &db) -> Result<QStringList> {
        // The latest cached_at decides for the whole conversation. With a cut-off of 100, rows
        // cached at 40 and 90 make it idle, while 40 and 120 do not; a row at exactly 100 also
        // keeps it off the list.
        auto slugs = db.select<QString>(
            u"SELECT conversation_slug FROM cached_messages GROUP BY conversation_slug HAVING MAX(cached_at) < ?;"_s,
            {sqlValue(cutoff)}, [](const SqlRow &row) { return row.text(0); });
        if (const Failure *f = slugs.failure())
            return *f;
        return Success{QStringList(slugs.data()->begin(), slugs.data()->end())};
    });
}

QCoro::Task<Result<int>> CachedMessagesDao::deleteIdleBySlug(QString slug, Instant cutoff)
{
    // The age is tested again for each row, so messages cached after idleSlugs listed the
    // conversation survive.
    return executeChange(
        m_db, u"DELETE FROM cached_messages WHERE conversation_slug = ? AND cached_at < ?;"_s,
        {std::move(slug), sqlValue(cutoff)});
}

QCoro::Task<Result<int>> CachedMessagesDao::deleteByIds(QStringList messageIds)
{
    // The %1 is left for the helper to fill, as the number of ids is known only at run time.
    return executeWithList(m_db, u"DELETE FROM cached_messages WHERE message_id IN (%1);"_s, {},
                           std::move(messageIds));
}

QCoro::Task<Result<int>> CachedMessagesDao::deleteBySlug(QString slug)
{
    return executeChange(m_db, u"DELETE FROM cached_messages WHERE conversation_slug = ?;"_s,
                         {std::move(slug)});
}

QCoro::Task<Result<int>> CachedMessagesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_messages;"_s, {});
}

} // namespace tavrin
