/*
 * Turns rows of cached_collections into CachedCollectionRow values and companions back into column
 * values, and builds the SQL for both directions. Reads pass through readCachedCollection, which
 * goes by column position; writes start from a companion, whose columns() pairs each optional
 * field with its SQL name. A row is identified by collection id and company id together, so two
 * companies can each hold a row for the same collection id. The async methods hand back a helper's
 * task directly, except reconcile, which awaits its helper so that it can log the outcome.
 */
#include "base_repositories/local_persistence/cached_collections_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedCollectionsDao = u"CachedCollectionsDao";
const QStringList kCachedCollectionKey{u"collection_id"_s, u"company_id"_s};

// The indexes follow the SELECT list in collectionsForCompany: 0 is collection_id, 5 is
// is_password_protected, 9 is cached_at. A column added or moved there must be moved here too,
// since a mismatch between two text columns still compiles. Columns 6 and 7 are read as optionals,
// so conversations_count and created_at can be absent.
CachedCollectionRow readCachedCollection(const SqlRow &row)
{
    return CachedCollectionRow{row.text(0),  row.text(1),    row.text(2),     row.text(3),
                               row.text(4),  row.boolean(5), row.optInt64(6), row.optInstant(7),
                               row.int64(8), row.instant(9)};
}

} // namespace

SqlColumnValues CachedCollectionsCompanion::columns() const
{
    SqlColumnValues out;
    out.add("collection_id", collectionId);
    out.add("company_id", companyId);
    out.add("title", title);
    out.add("color_code", colorCode);
    out.add("icon", icon);
    out.add("is_password_protected", isPasswordProtected);
    out.add("conversations_count", conversationsCount);
    out.add("created_at", createdAt);
    out.add("position", position);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedCollectionsCompanion::validateInsert() const
{
    // is_password_protected, conversations_count and created_at are not in the list, so a
    // companion that leaves them unset is not reported for them. The names given are the C++ field
    // names, not the SQL columns.
    return requireFields(u"cached_collections"_s, {{"collectionId", collectionId.has_value()},
                                                   {"companyId", companyId.has_value()},
                                                   {"title", title.has_value()},
                                                   {"colorCode", colorCode.has_value()},
                                                   {"icon", icon.has_value()},
                                                   {"position", position.has_value()},
                                                   {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<Result<std::vector<CachedCollectionRow>>>
CachedCollectionsDao::collectionsForCompany(QString companyId)
{
    return selectRows<CachedCollectionRow>(
        m_db,
        u"SELECT collection_id, company_id, title, color_code, icon, is_password_protected, "
        u"conversations_count, "
        "created_at, position, cached_at FROM cached_collections WHERE company_id = ? ORDER BY position ASC;"_s,
        {std::move(companyId)}, readCachedCollection);
}

QCoro::Task<VoidResult>
CachedCollectionsDao::upsertAll(std::vector<CachedCollectionsCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedCollectionsDao.toString(), u"cached_collections"_s,
                           kCachedCollectionKey, std::move(rows));
}

QCoro::Task<Result<int>> CachedCollectionsDao::deleteById(QString collectionId, QString companyId)
{
    return executeChange(
        m_db, u"DELETE FROM cached_collections WHERE company_id = ? AND collection_id = ?;"_s,
        {std::move(companyId), std::move(collectionId)});
}

QCoro::Task<VoidResult>
CachedCollectionsDao::reconcile(QString companyId, QStringList keepIds,
                                std::vector<CachedCollectionsCompanion> rows)
{
    // Taken before the vector is moved into reconcileRows, because its size cannot be relied on
    // afterwards.
    const size_t upserts = rows.size();
    // Limits pruning to one company and compares collection_id with keepIds. The last two members,
    // a column and a lower time bound, are left blank, so age plays no part here. companyId is
    // copied, not moved, because the log line below still reads it.
    PruneScope scope{u"company_id = ?"_s, {companyId}, u"collection_id"_s,
                     std::move(keepIds),  QString(),   std::nullopt};
    auto prunedTask = reconcileRows(m_db, u"cached_collections"_s, kCachedCollectionKey,
                                    std::move(rows), std::move(scope));
    auto pruned = co_await std::move(prunedTask);
    // Leaving here on failure keeps the log to completed reconciles, and means pruned.data() is
    // read only once a result is known to exist.
    if (const Failure *f = pruned.failure())
        co_return *f;
    daoLog(kCachedCollectionsDao,
           u"reconcile company=%1 upserts=%2 pruned=%3"_s.arg(companyId).arg(upserts).arg(
               *pruned.data()));
    co_return VoidResult::success();
}

QCoro::Task<Result<int>> CachedCollectionsDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_collections;"_s, {});
}

} // namespace tavrin
