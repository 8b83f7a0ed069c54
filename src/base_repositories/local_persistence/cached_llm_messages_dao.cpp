#include "base_repositories/local_persistence/cached_llm_messages_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedLlmMessagesDao = u"CachedLlmMessagesDao";

const QString kCachedLlmMessageSelect =
    u"SELECT message_id, session_id, created_at, raw_json, cached_at FROM cached_llm_messages "_s;

CachedLlmMessageRow readCachedLlmMessage(const SqlRow &row)
{
    return CachedLlmMessageRow{row.text(0), row.text(1), row.instant(2), row.text(3),
                               row.instant(4)};
}

} // namespace

CachedLlmMessagesCompanion CachedLlmMessagesCompanion::insert(QString messageId, QString sessionId,
                                                              Instant createdAt, QString rawJson,
                                                              Instant cachedAt)
{
    return CachedLlmMessagesCompanion{std::move(messageId), std::move(sessionId), createdAt,
                                      std::move(rawJson), cachedAt};
}

SqlColumnValues CachedLlmMessagesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("message_id", messageId);
    out.add("session_id", sessionId);
    out.add("created_at", createdAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedLlmMessagesCompanion::validateInsert() const
{
    return requireFields(u"cached_llm_messages"_s, {{"messageId", messageId.has_value()},
                                                    {"sessionId", sessionId.has_value()},
                                                    {"createdAt", createdAt.has_value()},
                                                    {"rawJson", rawJson.has_value()},
                                                    {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult>
CachedLlmMessagesDao::upsertAll(std::vector<CachedLlmMessagesCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedLlmMessagesDao.toString(), u"cached_llm_messages"_s,
                           {u"message_id"_s}, std::move(rows));
}

QCoro::Task<Result<int>> CachedLlmMessagesDao::pruneSessionBeyond(QString sessionId)
{
    return m_db.run<int>([sessionId = std::move(sessionId)](SqlConnection &db) {
        return db.transaction<int>([&]() -> Result<int> {
            auto kept = db.select<QString>(
                u"SELECT message_id FROM cached_llm_messages WHERE session_id = ? "
                "ORDER BY created_at DESC LIMIT %1;"_s.arg(kSessionLimit),
                {sessionId}, [](const SqlRow &row) { return row.text(0); });
            if (const Failure *f = kept.failure())
                return *f;
            if (qsizetype(kept.data()->size()) < kSessionLimit)
                return Success{0};
            const QStringList ids(kept.data()->begin(), kept.data()->end());
            return db.execute(
                u"DELETE FROM cached_llm_messages WHERE session_id = ? AND message_id NOT IN (%1);"_s
                    .arg(sqlPlaceholders(ids.size())),
                argsWithList({sessionId}, ids));
        });
    });
}

QCoro::Task<Result<std::vector<CachedLlmMessageRow>>>
CachedLlmMessagesDao::messagesForSession(QString sessionId)
{
    return selectRows<CachedLlmMessageRow>(
        m_db,
        kCachedLlmMessageSelect +
            u"WHERE session_id = ? ORDER BY created_at DESC LIMIT %1 OFFSET 0;"_s.arg(
                kSessionLimit),
        {std::move(sessionId)}, readCachedLlmMessage);
}

QCoro::Task<Result<std::optional<CachedLlmMessageRow>>>
CachedLlmMessagesDao::newestRowForSession(QString sessionId)
{
    return selectFirst<CachedLlmMessageRow>(
        m_db,
        kCachedLlmMessageSelect +
            u"WHERE session_id = ? ORDER BY created_at DESC, message_id DESC LIMIT 1;"_s,
        {std::move(sessionId)}, readCachedLlmMessage);
}

QCoro::Task<Result<int>> CachedLlmMessagesDao::deleteByIds(QStringList messageIds)
{
    return executeWithList(m_db, u"DELETE FROM cached_llm_messages WHERE message_id IN (%1);"_s, {},
                           std::move(messageIds));
}

QCoro::Task<Result<int>> CachedLlmMessagesDao::deleteBySession(QString sessionId)
{
    return executeChange(m_db, u"DELETE FROM cached_llm_messages WHERE session_id = ?;"_s,
                         {std::move(sessionId)});
}

QCoro::Task<Result<int>> CachedLlmMessagesDao::deleteBySessionIds(QStringList sessionIds)
{
    return executeWithList(m_db, u"DELETE FROM cached_llm_messages WHERE session_id IN (%1);"_s, {},
                           std::move(sessionIds));
}

QCoro::Task<Result<int>> CachedLlmMessagesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_llm_messages;"_s, {});
}

} // namespace tavrin
