#include "features/ai_assistant/data/llm_local_datasource.h"

#include "base_repositories/local_persistence/cached_llm_messages_dao.h"
#include "base_repositories/local_persistence/cached_llm_sessions_dao.h"
#include "features/ai_assistant/data/llm_message_mapper.h"
#include "features/ai_assistant/data/logging.h"
#include "features/chat/domain/json_tree.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Named, not anonymous: coroutine frames call these.
namespace llm_local_detail {

void warn(const QString &line)
{
    qCWarning(lcLlmLocal).noquote() << "LlmLocalDataSource:" << line;
}

void notePruned(int count, const QString &sessionId)
{
    qCInfo(lcLlmLocal).noquote() << "LlmLocalDataSource: pruned" << count << "overflow messages for"
                                 << sessionId;
}

/// A message made on this device, never stored.
bool isUnsentId(const QString &id)
{
    return id.isEmpty() || id.startsWith(u"user_") || id.startsWith(u"ai_stream_") ||
           id.startsWith(u"ai_");
}

/// Only the service's own flag, the boolean true, marks a session deleted.
bool isFlaggedDeleted(const ChatHistorySession &session)
{
    if (!session.raw)
        return false;
    const std::optional<JsonTree> tree = JsonTree::parse(*session.raw);
    if (!tree || !tree->root().isObject())
        return false;
    const JsonNode flag = tree->root()["is_deleted"];
    return flag.isBool() && flag.boolean();
}

/// One text member of a stored row's JSON; none when absent or of another kind.
std::optional<QString> storedText(const QString &rawJson, const char *key)
{
    const std::optional<JsonTree> tree = JsonTree::parse(rawJson.toUtf8());
    if (!tree || !tree->root().isObject() || !tree->root()[key].isString())
        return std::nullopt;
    return tree->root()[key].text();
}

struct SessionRows {
    std::vector<CachedLlmSessionsCompanion> rows;
    QStringList kept;
    QStringList deleted;
};

SessionRows sessionRows(const QString &provider, const QList<ChatHistorySession> &sessions,
                        Instant cachedAt)
{
    SessionRows out;
    for (const ChatHistorySession &session : sessions) {
        if (session.id.isEmpty())
            continue;
        if (isFlaggedDeleted(session)) {
            out.deleted.append(session.id);
            continue;
        }
        const QByteArray raw = session.raw ? *session.raw : session.toJson();
        out.rows.push_back(CachedLlmSessionsCompanion::insert(
            session.id, provider, session.llmConfigId, session.title, session.updatedAt,
            QString::fromUtf8(raw), cachedAt));
        out.kept.append(session.id);
    }
    return out;
}

/// The member `key` of the newest stored row, once its read is back; none
/// when the read failed (logged as `failure`), there is no row, or the row
/// lacks the member.
template <typename Row>
std::optional<QString> newestRowText(const Result<std::optional<Row>> &row, const char *key,
                                     const QString &failure)
{
    if (row.isFailure()) {
        warn(failure);
        return std::nullopt;
    }
    return *row.data() ? storedText((*row.data())->rawJson, key) : std::nullopt;
}

/// The stored rows, once their read is back, each made into a record by
/// `parse`; a row that does not parse is skipped, logged as a `kind` row by
/// its `id`. None when the read failed (logged as `failure`).
template <typename Out, typename Row, typename Parse>
QList<Out> parsedRows(const Result<std::vector<Row>> &rows, Parse parse, QString Row::*id,
                      const QString &failure, const QString &kind)
{
    if (rows.isFailure()) {
        warn(failure);
        return {};
    }
    QList<Out> out;
    out.reserve(qsizetype(rows.data()->size()));
    for (const Row &row : *rows.data()) {
        Result<Out> record = parse(row);
        if (record.isFailure()) {
            warn(kind + u" row parse failed: "_s + row.*id);
            continue;
        }
        out.append(std::move(*record.data()));
    }
    return out;
}

/// Deletes sessions the service flagged deleted, with their messages; false
/// when either delete failed.
QCoro::Task<bool> purgeSessions(CachedLlmMessagesDao &messageRows,
                                CachedLlmSessionsDao &sessionRows, QStringList ids)
{
    auto purgingMessages = messageRows.deleteBySessionIds(ids);
    const bool messagesGone = (co_await std::move(purgingMessages)).isSuccess();
    auto purgingSessions = sessionRows.deleteByIds(ids);
    const bool sessionsGone = (co_await std::move(purgingSessions)).isSuccess();
    co_return messagesGone &&sessionsGone;
}

} // namespace llm_local_detail

namespace local_detail = llm_local_detail;

LlmLocalDataSource::LlmLocalDataSource(CachedLlmSessionsDao &sessions,
                                       CachedLlmMessagesDao &messages)
    : m_sessions(sessions)
    , m_messages(messages)
{
}

QCoro::Task<> LlmLocalDataSource::upsertMessages(QString sessionId, QList<ChatMessage> messages,
                                                 Instant cachedAt)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    std::vector<CachedLlmMessagesCompanion> rows;
    for (const ChatMessage &message : std::as_const(messages)) {
        if (local_detail::isUnsentId(message.id))
            continue;
        rows.push_back(CachedLlmMessagesCompanion::insert(
            message.id, sessionId, message.timestamp,
            QString::fromUtf8(LlmMessageMapper::toJson(message)), cachedAt));
    }
    if (!rows.empty()) {
        auto writing = messageRows.upsertAll(std::move(rows));
        if ((co_await std::move(writing)).isFailure()) {
            local_detail::warn(u"upsertMessages failed for "_s + sessionId);
            co_return;
        }
    }
    auto pruning = messageRows.pruneSessionBeyond(sessionId);
    const Result<int> pruned = co_await std::move(pruning);
    if (pruned.isFailure())
        local_detail::warn(u"prune failed for "_s + sessionId);
    else if (*pruned.data() > 0)
        local_detail::notePruned(*pruned.data(), sessionId);
}

QCoro::Task<QList<ChatMessage>> LlmLocalDataSource::getMessages(QString sessionId, Instant now)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    auto reading = messageRows.messagesForSession(sessionId);
    const Result<std::vector<CachedLlmMessageRow>> rows = co_await std::move(reading);
    co_return local_detail::parsedRows<ChatMessage>(
        rows,
        [&](const CachedLlmMessageRow &row) {
            const std::optional<JsonTree> tree = JsonTree::parse(row.rawJson.toUtf8());
            return tree ? LlmMessageMapper::toChatMessage(tree->root(), sessionId, now)
                        : Result<ChatMessage>(Failure{u"not JSON"_s});
        },
        &CachedLlmMessageRow::messageId, u"getMessages failed for "_s + sessionId, u"message"_s);
}

QCoro::Task<std::optional<LlmMessageCursor>> LlmLocalDataSource::getMessageCursor(QString sessionId)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    auto reading = messageRows.newestRowForSession(sessionId);
    const Result<std::optional<CachedLlmMessageRow>> row = co_await std::move(reading);
    const std::optional<QString> created = local_detail::newestRowText(
        row, "created_at", u"getMessageCursor failed for "_s + sessionId);
    if (!created)
        co_return std::nullopt;
    co_return LlmMessageCursor{*created};
}

QCoro::Task<> LlmLocalDataSource::deleteSessionMessages(QString sessionId)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    auto deleting = messageRows.deleteBySession(sessionId);
    if ((co_await std::move(deleting)).isFailure())
        local_detail::warn(u"deleteSessionMessages failed for "_s + sessionId);
}

QCoro::Task<> LlmLocalDataSource::purgeMessagesByIds(QStringList messageIds)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    if (messageIds.isEmpty())
        co_return;
    const qsizetype count = messageIds.size();
    auto deleting = messageRows.deleteByIds(std::move(messageIds));
    if ((co_await std::move(deleting)).isFailure())
        local_detail::warn(u"purgeMessagesByIds failed (%1 ids)"_s.arg(count));
}

QCoro::Task<> LlmLocalDataSource::upsertSessions(QString provider,
                                                 QList<ChatHistorySession> sessions,
                                                 Instant cachedAt)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    CachedLlmSessionsDao &sessionRows = m_sessions;
    local_detail::SessionRows rows = local_detail::sessionRows(provider, sessions, cachedAt);
    if (!rows.rows.empty()) {
        auto writing = sessionRows.upsertAll(std::move(rows.rows));
        if ((co_await std::move(writing)).isFailure()) {
            local_detail::warn(u"upsertSessions failed for "_s + provider);
            co_return;
        }
    }
    if (rows.deleted.isEmpty())
        co_return;
    auto purging = local_detail::purgeSessions(messageRows, sessionRows, rows.deleted);
    const bool purged = co_await std::move(purging);
    if (!purged)
        local_detail::warn(u"upsertSessions failed for "_s + provider + u" (purging)"_s);
}

QCoro::Task<> LlmLocalDataSource::reconcileSessions(QString provider,
                                                    QList<ChatHistorySession> sessions,
                                                    Instant cachedAt)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    CachedLlmSessionsDao &sessionRows = m_sessions;
    local_detail::SessionRows rows = local_detail::sessionRows(provider, sessions, cachedAt);
    auto reconciling = sessionRows.reconcileProvider(rows.kept, provider, std::move(rows.rows));
    if ((co_await std::move(reconciling)).isFailure()) {
        local_detail::warn(u"reconcileSessions failed for "_s + provider);
        co_return;
    }
    if (rows.deleted.isEmpty())
        co_return;
    auto purging = local_detail::purgeSessions(messageRows, sessionRows, rows.deleted);
    const bool purged = co_await std::move(purging);
    if (!purged)
        local_detail::warn(u"reconcileSessions failed for "_s + provider + u" (purging)"_s);
}

QCoro::Task<QList<ChatHistorySession>> LlmLocalDataSource::getSessions(QString provider,
                                                                       Instant now)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmSessionsDao &sessionRows = m_sessions;
    auto reading = sessionRows.sessionsForProvider(provider);
    const Result<std::vector<CachedLlmSessionRow>> rows = co_await std::move(reading);
    co_return local_detail::parsedRows<ChatHistorySession>(
        rows,
        [&](const CachedLlmSessionRow &row) {
            return ChatHistorySession::fromJson(row.rawJson.toUtf8(), now);
        },
        &CachedLlmSessionRow::sessionId, u"getSessions failed for "_s + provider, u"session"_s);
}

QCoro::Task<std::optional<LlmSessionCursor>> LlmLocalDataSource::getSessionCursor(QString provider)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmSessionsDao &sessionRows = m_sessions;
    auto reading = sessionRows.newestRowForProvider(provider);
    const Result<std::optional<CachedLlmSessionRow>> row = co_await std::move(reading);
    const std::optional<QString> updated = local_detail::newestRowText(
        row, "updated_at", u"getSessionCursor failed for "_s + provider);
    if (!updated)
        co_return std::nullopt;
    co_return LlmSessionCursor{*updated};
}

QCoro::Task<> LlmLocalDataSource::deleteSession(QString sessionId)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    CachedLlmSessionsDao &sessionRows = m_sessions;
    auto deletingSession = sessionRows.deleteById(sessionId);
    if ((co_await std::move(deletingSession)).isFailure()) {
        local_detail::warn(u"deleteSession failed for "_s + sessionId);
        co_return;
    }
    auto deletingMessages = messageRows.deleteBySession(sessionId);
    if ((co_await std::move(deletingMessages)).isFailure())
        local_detail::warn(u"deleteSession failed for "_s + sessionId);
}

QCoro::Task<> LlmLocalDataSource::deleteByProvider(QString provider)
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    CachedLlmSessionsDao &sessionRows = m_sessions;
    auto reading = sessionRows.sessionIdsForProvider(provider);
    const Result<QStringList> ids = co_await std::move(reading);
    if (ids.isFailure()) {
        local_detail::warn(u"deleteByProvider failed for "_s + provider);
        co_return;
    }
    auto deletingMessages = messageRows.deleteBySessionIds(*ids.data());
    if ((co_await std::move(deletingMessages)).isFailure()) {
        local_detail::warn(u"deleteByProvider failed for "_s + provider);
        co_return;
    }
    auto deletingSessions = sessionRows.deleteByProvider(provider);
    if ((co_await std::move(deletingSessions)).isFailure())
        local_detail::warn(u"deleteByProvider failed for "_s + provider);
}

QCoro::Task<> LlmLocalDataSource::clearAll()
{
    // The DAOs belong to the database: a write outlives this source.
    CachedLlmMessagesDao &messageRows = m_messages;
    CachedLlmSessionsDao &sessionRows = m_sessions;
    auto deletingSessions = sessionRows.deleteAll();
    const bool sessionsGone = (co_await std::move(deletingSessions)).isSuccess();
    auto deletingMessages = messageRows.deleteAll();
    const bool messagesGone = (co_await std::move(deletingMessages)).isSuccess();
    if (!sessionsGone || !messagesGone)
        local_detail::warn(u"clearAll failed"_s);
}

} // namespace tavrin::ai_assistant
