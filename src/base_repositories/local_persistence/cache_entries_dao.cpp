/*
 * Turns calls of the file cache into SQL on cache_entries and turns the rows read back into
 * CacheEntryRow values. Reads share one column list and one row reader, while an insert takes its
 * columns from a CacheEntriesCompanion, which can leave fields unset. Size-based and age-based
 * clean-up work in two steps: a query picks a small batch of candidates, and a conditional delete
 * later tests last_accessed again, so an entry used in between is kept. Nothing here touches the
 * files on disk.
 */
#include "base_repositories/local_persistence/cache_entries_dao.h"

#include "base_repositories/local_persistence/app_database.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// readCacheEntry reads these columns by position, so a column added or moved here must be added or
// moved there as well.
const QString kCacheEntryColumns =
    u"\"id\", \"cache_key\", \"cache_value\", \"size_bytes\", \"cached_at\", \"last_accessed\""_s;

CacheEntryRow readCacheEntry(const SqlRow &row)
{
    return CacheEntryRow{row.int64(0), row.text(1),    row.text(2),
                         row.int64(3), row.instant(4), row.instant(5)};
}

} // namespace

QString CacheEntryRow::toString() const
{
    return recordText("CacheEntryRow", {{"id", recordValueText(id)},
                                        {"cacheKey", cacheKey},
                                        {"cacheValue", cacheValue},
                                        {"sizeBytes", recordValueText(sizeBytes)},
                                        {"cachedAt", recordValueText(cachedAt)},
                                        {"lastAccessed", recordValueText(lastAccessed)}});
}

CacheEntriesCompanion CacheEntriesCompanion::insert(QString cacheKey, QString cacheValue,
                                                    qint64 sizeBytes, Instant cachedAt,
                                                    Instant lastAccessed)
{
    // The id stays unset, so the insert leaves that column out and the database assigns the
    // number.
    return CacheEntriesCompanion{
        std::nullopt, std::move(cacheKey), std::move(cacheValue), sizeBytes,
        cachedAt,     lastAccessed};
}

// Each add pairs a column name with its value, and insertRow relies on the names and values
// staying in the same order.
SqlColumnValues CacheEntriesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("id", id);
    out.add("cache_key", cacheKey);
    out.add("cache_value", cacheValue);
    out.add("size_bytes", sizeBytes);
    out.add("cached_at", cachedAt);
    out.add("last_accessed", lastAccessed);
    return out;
}

QString CacheEntriesCompanion::toString() const
{
    return recordText("CacheEntriesCompanion", {{"id", recordValueText(id)},
                                                {"cacheKey", recordValueText(cacheKey)},
                                                {"cacheValue", recordValueText(cacheValue)},
                                                {"sizeBytes", recordValueText(sizeBytes)},
                                                {"cachedAt", recordValueText(cachedAt)},
                                                {"lastAccessed", recordValueText(lastAccessed)}});
}

QCoro::Task<Result<std::vector<CacheEntryRow>>> CacheEntriesDao::findAll()
{
    return selectRows<CacheEntryRow>(
        m_db, u"SELECT %1 FROM cache_entries;"_s.arg(kCacheEntryColumns), {}, readCacheEntry);
}

QCoro::Task<Result<std::optional<CacheEntryRow>>> CacheEntriesDao::findByKey(QString key)
{
    return selectFirst<CacheEntryRow>(
        m_db, u"SELECT %1 FROM cache_entries WHERE cache_key = ?;"_s.arg(kCacheEntryColumns),
        {std::move(key)}, readCacheEntry);
}

// The batch is bounded, so a caller that needs to free more space has to delete rows and ask
// again; without deletions or touches the same rows come back.
QCoro::Task<Result<std::vector<CacheEntryRow>>> CacheEntriesDao::findOldest()
{
    return selectRows<CacheEntryRow>(
        m_db,
        u"SELECT %1 FROM cache_entries ORDER BY last_accessed ASC LIMIT %2;"_s
            .arg(kCacheEntryColumns)
            .arg(kBatchSize),
        {}, readCacheEntry);
}

QCoro::Task<Result<std::vector<CacheEntryRow>>> CacheEntriesDao::findStale(Instant cutoff)
{
    return selectRows<CacheEntryRow>(
        m_db,
        u"SELECT %1 FROM cache_entries WHERE last_accessed < ? ORDER BY last_accessed ASC LIMIT %2;"_s
            .arg(kCacheEntryColumns)
            .arg(kBatchSize),
        {sqlValue(cutoff)}, readCacheEntry);
}

QCoro::Task<Result<qint64>> CacheEntriesDao::totalSizeBytes()
{
    // SUM over an empty table gives NULL, which COALESCE turns into 0. The value_or covers the
    // separate case of a query that yields no row.
    return m_db.run<qint64>([](SqlConnection &db) -> Result<qint64> {
        auto total =
            db.selectOne<qint64>(u"SELECT COALESCE(SUM(size_bytes), 0) FROM cache_entries;"_s, {},
                                 [](const SqlRow &row) { return row.int64(0); });
        if (const Failure *f = total.failure())
            return *f;
        return Success{total.data()->value_or(0)};
    });
}

QCoro::Task<Result<int>> CacheEntriesDao::bumpLastAccessedByKey(Instant time, QString key)
{
    return executeChange(m_db, u"UPDATE cache_entries SET last_accessed = ? WHERE cache_key = ?;"_s,
                         {sqlValue(time), std::move(key)});
}

QCoro::Task<Result<int>> CacheEntriesDao::deleteIfNotTouchedSince(qint64 id, Instant time)
{
    // The limit itself counts as untouched: with time 100, a row last used at 100 is deleted and
    // one bumped to 101 stays.
    return executeChange(m_db, u"DELETE FROM cache_entries WHERE id = ? AND last_accessed <= ?;"_s,
                         {id, sqlValue(time)});
}

QCoro::Task<Result<int>> CacheEntriesDao::deleteIfStillStale(Instant cutoff, qint64 id)
{
    // Strict, like the test in findStale: with cut-off 100, a row last used at 99 goes and one at
    // 100 stays. Both queries must keep the same comparison.
    return executeChange(m_db, u"DELETE FROM cache_entries WHERE id = ? AND last_accessed < ?;"_s,
                         {id, sqlValue(cutoff)});
}

QCoro::Task<Result<int>> CacheEntriesDao::deleteById(qint64 id)
{
    return executeChange(m_db, u"DELETE FROM cache_entries WHERE id = ?;"_s, {id});
}

QCoro::Task<Result<int>> CacheEntriesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cache_entries;"_s, {});
}

QCoro::Task<Result<qint64>> CacheEntriesDao::insertRow(CacheEntriesCompanion companion)
{
    // A missing field ends the call here, before any database work is queued. The id is not in the
    // list because leaving it out is the normal case.
    if (auto missing = requireFields(u"cache_entries"_s,
                                     {{"cacheKey", companion.cacheKey.has_value()},
                                      {"cacheValue", companion.cacheValue.has_value()},
                                      {"sizeBytes", companion.sizeBytes.has_value()},
                                      {"cachedAt", companion.cachedAt.has_value()},
                                      {"lastAccessed", companion.lastAccessed.has_value()}}))
        return readyTask(Result<qint64>(*missing));
    // The insert and the reading of its id share one callback, because lastInsertRowId reports the
    // latest insert on the connection; in a separate job, another insert could have come between.
    return m_db.run<qint64>(
        [companion = std::move(companion)](SqlConnection &db) -> Result<qint64> {
            const SqlColumnValues columns = companion.columns();
            QStringList quoted;
            // Names and placeholders are built from the same list, so their counts agree: without
            // an id there are five names and five question marks.
            for (const char *name : columns.names)
                quoted.append(u'"' + QString::fromLatin1(name) + u'"');
            auto done = db.execute(u"INSERT INTO cache_entries (%1) VALUES (%2);"_s.arg(
                                       quoted.join(u", "_s), sqlPlaceholders(quoted.size())),
                                   columns.values);
            if (const Failure *f = done.failure())
                return *f;
            return Success{db.lastInsertRowId()};
        });
}

} // namespace tavrin
