#include "base_repositories/local_persistence/cached_llm_sessions_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedLlmSessionsDao = u"CachedLlmSessionsDao";

const QString kCachedLlmSessionSelect =
    u"SELECT session_id, provider, llm_config_id, title, updated_at, raw_json, cached_at FROM cached_llm_sessions "_s;

CachedLlmSessionRow readCachedLlmSession(const SqlRow &row)
{
    return CachedLlmSessionRow{row.text(0),    row.text(1), row.text(2),   row.text(3),
                               row.instant(4), row.text(5), row.instant(6)};
}

} // namespace

CachedLlmSessionsCompanion CachedLlmSessionsCompanion::insert(QString sessionId, QString provider,
                                                              QString llmConfigId, QString title,
                                                              Instant updatedAt, QString rawJson,
                                                              Instant cachedAt)
{
    return CachedLlmSessionsCompanion{std::move(sessionId),
                                      std::move(provider),
                                      std::move(llmConfigId),
                                      std::move(title),
                                      updatedAt,
                                      std::move(rawJson),
                                      cachedAt};
}

SqlColumnValues CachedLlmSessionsCompanion::columns() const
{
    SqlColumnValues out;
    out.add("session_id", sessionId);
    out.add("provider", provider);
    out.add("llm_config_id", llmConfigId);
    out.add("title", title);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedLlmSessionsCompanion::validateInsert() const
{
    return requireFields(u"cached_llm_sessions"_s, {{"sessionId", sessionId.has_value()},
                                                    {"provider", provider.has_value()},
                                                    {"llmConfigId", llmConfigId.has_value()},
                                                    {"title", title.has_value()},
                                                    {"updatedAt", updatedAt.has_value()},
                                                    {"rawJson", rawJson.has_value()},
                                                    {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult>
CachedLlmSessionsDao::upsertAll(std::vector<CachedLlmSessionsCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedLlmSessionsDao.toString(), u"cached_llm_sessions"_s,
                           {u"session_id"_s}, std::move(rows));
}

QCoro::Task<VoidResult>
CachedLlmSessionsDao::reconcileProvider(QStringList keepIds, QString provider,
                                        std::vector<CachedLlmSessionsCompanion> rows)
{
    const size_t upserts = rows.size();
    PruneScope scope{u"provider = ?"_s,  {provider}, u"session_id"_s,
                     std::move(keepIds), QString(),  std::nullopt};
    QStringList key{u"session_id"_s};
    auto prunedTask = reconcileRows(m_db, u"cached_llm_sessions"_s, std::move(key), std::move(rows),
                                    std::move(scope));
    auto pruned = co_await std::move(prunedTask);
    if (const Failure *f = pruned.failure())
        co_return *f;
    daoLog(kCachedLlmSessionsDao,
           u"reconcileProvider provider=%1 upserts=%2 pruned=%3"_s.arg(provider).arg(upserts).arg(
               *pruned.data()));
    co_return VoidResult::success();
}

QCoro::Task<Result<std::vector<CachedLlmSessionRow>>>
CachedLlmSessionsDao::sessionsForProvider(QString provider)
{
    return selectRows<CachedLlmSessionRow>(
        m_db,
        kCachedLlmSessionSelect +
            u"WHERE provider = ? ORDER BY updated_at DESC LIMIT %1 OFFSET 0;"_s.arg(kReadLimit),
        {std::move(provider)}, readCachedLlmSession);
}

QCoro::Task<Result<std::optional<CachedLlmSessionRow>>>
CachedLlmSessionsDao::newestRowForProvider(QString provider)
{
    return selectFirst<CachedLlmSessionRow>(
        m_db,
        kCachedLlmSessionSelect +
            u"WHERE provider = ? ORDER BY updated_at DESC, session_id DESC LIMIT 1;"_s,
        {std::move(provider)}, readCachedLlmSession);
}

QCoro::Task<Result<QStringList>> CachedLlmSessionsDao::sessionIdsForProvider(QString provider)
{
    return m_db.run<QStringList>([provider = std::move(provider)](
                                     SqlConnection &db) -> Result<QStringList> {
        auto ids =
            db.select<QString>(u"SELECT session_id FROM cached_llm_sessions WHERE provider = ?;"_s,
                               {provider}, [](const SqlRow &row) { return row.text(0); });
        if (const Failure *f = ids.failure())
            return *f;
        return Success{QStringList(ids.data()->begin(), ids.data()->end())};
    });
}

QCoro::Task<Result<int>> CachedLlmSessionsDao::deleteById(QString sessionId)
{
    return executeChange(m_db, u"DELETE FROM cached_llm_sessions WHERE session_id = ?;"_s,
                         {std::move(sessionId)});
}

QCoro::Task<Result<int>> CachedLlmSessionsDao::deleteByIds(QStringList sessionIds)
{
    return executeWithList(m_db, u"DELETE FROM cached_llm_sessions WHERE session_id IN (%1);"_s, {},
                           std::move(sessionIds));
}

QCoro::Task<Result<int>> CachedLlmSessionsDao::deleteByProvider(QString provider)
{
    return executeChange(m_db, u"DELETE FROM cached_llm_sessions WHERE provider = ?;"_s,
                         {std::move(provider)});
}

QCoro::Task<Result<int>> CachedLlmSessionsDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_llm_sessions;"_s, {});
}

} // namespace tavrin
