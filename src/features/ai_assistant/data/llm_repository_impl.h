/*
 * Declares the repository that puts the service, the device's cache and the answer streams behind
 * one interface. Calls that end in a Result or VoidResult go to the service and can fail; those
 * with "cache" or "Cached" in their names work on the device and give plain values. The data
 * sources are shared with their other holders, while the clock is only borrowed.
 */
#pragma once

#include "features/ai_assistant/domain/llm_repository.h"

#include <memory>

namespace tavrin {
class Clock;
} // namespace tavrin

namespace tavrin::ai_assistant {

class AnswerStreamRequests;
class LlmLocalDataSource;
class LlmRemoteDataSource;

/// The provider chats over the service's calls and the device's cache; a
/// deletion reaches the cache only once the service confirmed it.
class LlmRepositoryImpl final : public LlmRepository {
public:
    LlmRepositoryImpl(std::shared_ptr<LlmRemoteDataSource> remote,
                      std::shared_ptr<LlmLocalDataSource> local,
                      std::shared_ptr<AnswerStreamRequests> streams, Clock &clock);
    ~LlmRepositoryImpl() override;

    // Not a task, unlike the other calls: the stream's handle is returned at once.
    std::shared_ptr<ChunkStream<LlmStreamChunk>> askLlmStream(LlmAskRequest request) override;

    QCoro::Task<Result<ChatHistoryPage>> getChatHistories(int page, QString provider) override;
    QCoro::Task<Result<LlmCheckResult>> checkSessions(QString provider,
                                                      std::optional<Instant> since) override;
    QCoro::Task<Result<LlmCheckResult>> checkMessages(QString sessionId,
                                                      std::optional<Instant> since) override;
    // Here `since` is text and reaches the service as given, while the two checks take an Instant.
    QCoro::Task<Result<LlmMessageSyncResult>> syncMessages(std::optional<QString> since,
                                                           QString sessionId) override;
    QCoro::Task<Result<QList<ChatMessage>>> getChatHistoryDetail(QString sessionId) override;
    QCoro::Task<Result<ChatMessage>> getChatMessage(QString messageId) override;
    QCoro::Task<VoidResult> deleteSession(QString sessionId) override;
    QCoro::Task<VoidResult> deleteSessionsByProvider(QString provider) override;

    QCoro::Task<QList<ChatHistorySession>> getCachedSessions(QString provider) override;
    QCoro::Task<std::optional<LlmSessionCursor>> getCachedSessionCursor(QString provider) override;
    QCoro::Task<> cacheSessions(QString provider, QList<ChatHistorySession> sessions) override;
    QCoro::Task<> reconcileCachedSessions(QString provider,
                                          QList<ChatHistorySession> sessions) override;
    // For the device only; deleteSessionsByProvider removes the sessions on the service as well.
    QCoro::Task<> purgeCachedSessionsByProvider(QString provider) override;
    QCoro::Task<QList<ChatMessage>> getCachedMessages(QString sessionId) override;
    QCoro::Task<std::optional<LlmMessageCursor>> getCachedMessageCursor(QString sessionId) override;
    QCoro::Task<> cacheMessages(QList<ChatMessage> messages, QString sessionId) override;
    QCoro::Task<> purgeCachedMessages(QStringList messageIds) override;
    QCoro::Task<> purgeCachedSessionMessages(QString sessionId) override;

private:
    std::shared_ptr<LlmRemoteDataSource> m_remote;
    // The deletions take their own share before they wait, so the cache outlives the repository if
    // it must.
    std::shared_ptr<LlmLocalDataSource> m_local;
    std::shared_ptr<AnswerStreamRequests> m_streams;
    // A reference, not a share: the clock has to outlive the repository.
    Clock &m_clock;
};

} // namespace tavrin::ai_assistant
