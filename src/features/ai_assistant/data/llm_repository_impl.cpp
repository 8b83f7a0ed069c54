/*
 * Answers the chat calls by passing each to one of three collaborators: questions go to the stream
 * requests, service calls to the remote source and cache work to the local one. Most methods hand
 * back the collaborator's own task, so results and failures arrive unchanged. The two service
 * deletions differ: they wait for the service's answer and then clear the cache themselves.
 * Reading from the service stores nothing here; a caller that wants the answer kept passes it to
 * the cache methods.
 */
#include "features/ai_assistant/data/llm_repository_impl.h"

#include "core/time/clock.h"
#include "features/ai_assistant/data/answer_stream_requests.h"
#include "features/ai_assistant/data/llm_local_datasource.h"
#include "features/ai_assistant/data/llm_remote_datasource.h"

namespace tavrin::ai_assistant {

LlmRepositoryImpl::LlmRepositoryImpl(std::shared_ptr<LlmRemoteDataSource> remote,
                                     std::shared_ptr<LlmLocalDataSource> local,
                                     std::shared_ptr<AnswerStreamRequests> streams, Clock &clock)
    : m_remote(std::move(remote))
    , m_local(std::move(local))
    , m_streams(std::move(streams))
    , m_clock(clock)
{
}

LlmRepositoryImpl::~LlmRepositoryImpl() = default;

std::shared_ptr<ChunkStream<LlmStreamChunk>> LlmRepositoryImpl::askLlmStream(LlmAskRequest request)
{
    // The fields are given by position, so their order here has to follow LlmQuestion's: config,
    // prompt, model, session, uploads.
    return m_streams->askLlm(LlmQuestion{std::move(request.llmConfigId), std::move(request.prompt),
                                         std::move(request.model), std::move(request.sessionId),
                                         std::move(request.uploadIds)});
}

QCoro::Task<Result<ChatHistoryPage>> LlmRepositoryImpl::getChatHistories(int page, QString provider)
{
    return m_remote->getChatHistories(page, std::move(provider));
}

QCoro::Task<Result<LlmCheckResult>> LlmRepositoryImpl::checkSessions(QString provider,
                                                                     std::optional<Instant> since)
{
    return m_remote->checkSessions(std::move(provider), since);
}

QCoro::Task<Result<LlmCheckResult>> LlmRepositoryImpl::checkMessages(QString sessionId,
                                                                     std::optional<Instant> since)
{
    return m_remote->checkMessages(std::move(sessionId), since);
}

QCoro::Task<Result<LlmMessageSyncResult>>
LlmRepositoryImpl::syncMessages(std::optional<QString> since, QString sessionId)
{
    return m_remote->syncMessages(std::move(since), std::move(sessionId));
}

QCoro::Task<Result<QList<ChatMessage>>> LlmRepositoryImpl::getChatHistoryDetail(QString sessionId)
{
    return m_remote->getChatHistoryDetail(std::move(sessionId));
}

QCoro::Task<Result<ChatMessage>> LlmRepositoryImpl::getChatMessage(QString messageId)
{
    return m_remote->getChatMessage(std::move(messageId));
}

QCoro::Task<VoidResult> LlmRepositoryImpl::deleteSession(QString sessionId)
{
    // The cache is held across the wait: the repository may be gone by then.
    std::shared_ptr<LlmLocalDataSource> local = m_local;
    // The id is copied, not moved, because the cache deletion below still needs it after the
    // service has answered.
    auto deleting = m_remote->deleteSession(sessionId);
    VoidResult result = co_await std::move(deleting);
    // On a failure the cache is left untouched, so the session can still be shown from it and
    // deleted again later.
    if (result.isSuccess()) {
        auto forgetting = local->deleteSession(std::move(sessionId));
        co_await std::move(forgetting);
    }
    // The caller gets the service's answer; the cache step adds nothing to it.
    co_return result;
}

QCoro::Task<VoidResult> LlmRepositoryImpl::deleteSessionsByProvider(QString provider)
{
    // Taken before the first wait, as in deleteSession: m_local cannot be read once the repository
    // is gone.
    std::shared_ptr<LlmLocalDataSource> local = m_local;
    auto deleting = m_remote->deleteSessionsByProvider(provider);
    VoidResult result = co_await std::move(deleting);
    if (result.isSuccess()) {
        // The same cache call as in purgeCachedSessionsByProvider, but reached only after the
        // service's success.
        auto forgetting = local->deleteByProvider(std::move(provider));
        co_await std::move(forgetting);
    }
    co_return result;
}

QCoro::Task<QList<ChatHistorySession>> LlmRepositoryImpl::getCachedSessions(QString provider)
{
    // The clock is read here, at the call, so the cache works from a moment handed to it.
    return m_local->getSessions(std::move(provider), m_clock.now());
}

QCoro::Task<std::optional<LlmSessionCursor>>
LlmRepositoryImpl::getCachedSessionCursor(QString provider)
{
    return m_local->getSessionCursor(std::move(provider));
}

QCoro::Task<> LlmRepositoryImpl::cacheSessions(QString provider, QList<ChatHistorySession> sessions)
{
    return m_local->upsertSessions(std::move(provider), std::move(sessions), m_clock.now());
}

QCoro::Task<> LlmRepositoryImpl::reconcileCachedSessions(QString provider,
                                                         QList<ChatHistorySession> sessions)
{
    return m_local->reconcileSessions(std::move(provider), std::move(sessions), m_clock.now());
}

QCoro::Task<> LlmRepositoryImpl::purgeCachedSessionsByProvider(QString provider)
{
    // Clears the device's copy alone: no request is sent, so the provider's sessions stay on the
    // service.
    return m_local->deleteByProvider(std::move(provider));
}

QCoro::Task<QList<ChatMessage>> LlmRepositoryImpl::getCachedMessages(QString sessionId)
{
    return m_local->getMessages(std::move(sessionId), m_clock.now());
}

QCoro::Task<std::optional<LlmMessageCursor>>
LlmRepositoryImpl::getCachedMessageCursor(QString sessionId)
{
    return m_local->getMessageCursor(std::move(sessionId));
}

QCoro::Task<> LlmRepositoryImpl::cacheMessages(QList<ChatMessage> messages, QString sessionId)
{
    // The arguments change places: this method takes the messages first, the cache takes the
    // session id first.
    return m_local->upsertMessages(std::move(sessionId), std::move(messages), m_clock.now());
}

QCoro::Task<> LlmRepositoryImpl::purgeCachedMessages(QStringList messageIds)
{
    // No session id goes along, so the message ids alone decide what is removed.
    return m_local->purgeMessagesByIds(std::move(messageIds));
}

QCoro::Task<> LlmRepositoryImpl::purgeCachedSessionMessages(QString sessionId)
{
    // Unlike deleteSession, this sends no request and needs no confirmation.
    return m_local->deleteSessionMessages(std::move(sessionId));
}

} // namespace tavrin::ai_assistant
