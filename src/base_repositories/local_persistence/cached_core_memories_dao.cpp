#include "base_repositories/local_persistence/cached_core_memories_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedCoreMemoriesDao = u"CachedCoreMemoriesDao";
const QStringList kCachedCoreMemoryKey{u"memory_id"_s, u"company_id"_s, u"list_type"_s};
const QString kCachedCoreMemorySelect =
    u"SELECT memory_id, company_id, list_type, status, type, created_at, updated_at, raw_json, "
    u"cached_at "
    "FROM cached_core_memories WHERE company_id = ? AND list_type = ? "_s;

CachedCoreMemoryRow readCachedCoreMemory(const SqlRow &row)
{
    return CachedCoreMemoryRow{row.text(0),    row.text(1), row.text(2),
                               row.text(3),    row.text(4), row.instant(5),
                               row.instant(6), row.text(7), row.instant(8)};
}

} // namespace

SqlColumnValues CachedCoreMemoriesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("memory_id", memoryId);
    out.add("company_id", companyId);
    out.add("list_type", listType);
    out.add("status", status);
    out.add("type", type);
    out.add("created_at", createdAt);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedCoreMemoriesCompanion::validateInsert() const
{
    return requireFields(u"cached_core_memories"_s, {{"memoryId", memoryId.has_value()},
                                                     {"companyId", companyId.has_value()},
                                                     {"listType", listType.has_value()},
                                                     {"status", status.has_value()},
                                                     {"type", type.has_value()},
                                                     {"createdAt", createdAt.has_value()},
                                                     {"updatedAt", updatedAt.has_value()},
                                                     {"rawJson", rawJson.has_value()},
                                                     {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult>
CachedCoreMemoriesDao::upsertAll(std::vector<CachedCoreMemoriesCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedCoreMemoriesDao.toString(), u"cached_core_memories"_s,
                           kCachedCoreMemoryKey, std::move(rows));
}

QCoro::Task<Result<std::vector<CachedCoreMemoryRow>>>
CachedCoreMemoriesDao::memoriesForList(QString companyId, QString listType)
{
    return selectRows<CachedCoreMemoryRow>(
        m_db, kCachedCoreMemorySelect + u"ORDER BY created_at DESC LIMIT %1;"_s.arg(kListPageSize),
        {std::move(companyId), std::move(listType)}, readCachedCoreMemory);
}

QCoro::Task<Result<std::optional<CachedCoreMemoryRow>>>
CachedCoreMemoriesDao::newestRowForList(QString companyId, QString listType)
{
    return selectFirst<CachedCoreMemoryRow>(
        m_db, kCachedCoreMemorySelect + u"ORDER BY updated_at DESC, memory_id DESC LIMIT 1;"_s,
        {std::move(companyId), std::move(listType)}, readCachedCoreMemory);
}

QCoro::Task<Result<qint64>> CachedCoreMemoriesDao::countForList(QString companyId, QString listType)
{
    return m_db.run<qint64>([companyId = std::move(companyId),
                             listType = std::move(listType)](SqlConnection &db) -> Result<qint64> {
        auto count = db.selectOne<qint64>(
            u"SELECT COUNT(*) FROM cached_core_memories WHERE company_id = ? AND list_type = ?;"_s,
            {companyId, listType}, [](const SqlRow &row) { return row.int64(0); });
        if (const Failure *f = count.failure())
            return *f;
        return Success{count.data()->value_or(0)};
    });
}

QCoro::Task<Result<int>>
CachedCoreMemoriesDao::reconcileList(QString companyId, QStringList keepIds, QString listType,
                                     std::vector<CachedCoreMemoriesCompanion> rows,
                                     std::optional<Instant> floor)
{
    const size_t upserts = rows.size();
    PruneScope scope{u"company_id = ? AND list_type = ?"_s,
                     {companyId, listType},
                     u"memory_id"_s,
                     std::move(keepIds),
                     u"created_at"_s,
                     floor};
    auto prunedTask = reconcileRows(m_db, u"cached_core_memories"_s, kCachedCoreMemoryKey,
                                    std::move(rows), std::move(scope));
    auto pruned = co_await std::move(prunedTask);
    if (const int *count = pruned.data()) {
        daoLog(kCachedCoreMemoriesDao,
               u"reconcileList company=%1 type=%2 upserts=%3 pruned=%4"_s.arg(companyId, listType)
                   .arg(upserts)
                   .arg(*count));
    }
    co_return pruned;
}

QCoro::Task<Result<int>> CachedCoreMemoriesDao::deleteById(QString companyId, QString listType,
                                                           QString memoryId)
{
    return executeChange(
        m_db,
        u"DELETE FROM cached_core_memories WHERE memory_id = ? AND company_id = ? AND list_type = ?;"_s,
        {std::move(memoryId), std::move(companyId), std::move(listType)});
}

QCoro::Task<Result<int>> CachedCoreMemoriesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_core_memories;"_s, {});
}

} // namespace tavrin
