#pragma once

#include "features/ai_assistant/data/answer_stream_requests.h"
#include "features/ai_assistant/data/ask_message_local_datasource.h"
#include "features/ai_assistant/data/ask_message_remote_datasource.h"
#include "features/ai_assistant/domain/ask_message_repository.h"

#include <memory>

namespace tavrin {
class Clock;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The service's conversation with the device's window of it.
class AskMessageRepositoryImpl final : public AskMessageRepository {
public:
    AskMessageRepositoryImpl(std::shared_ptr<AskMessageRemoteDataSource> remote,
                             std::shared_ptr<AskMessageLocalDataSource> local,
                             std::shared_ptr<AnswerStreamRequests> streams, Clock &clock);

    [[nodiscard]] QCoro::Task<Result<QList<ChatMessage>>> getMessageList(int page,
                                                                         QString slug) override;
    [[nodiscard]] QCoro::Task<QList<ChatMessage>> getCachedMessages(QString slug) override;
    [[nodiscard]] QCoro::Task<> cacheMessages(QList<ChatMessage> messages, QString slug) override;
    [[nodiscard]] QCoro::Task<> purgeCachedMessages(QStringList ids) override;
    [[nodiscard]] QCoro::Task<> clearCachedMessages(QString slug) override;
    [[nodiscard]] QCoro::Task<std::optional<MessageCursor>>
    getCachedMessageCursor(QString slug) override;
    [[nodiscard]] QCoro::Task<Result<MessageCheckResult>>
    checkMessages(std::optional<Instant> since, QString slug) override;
    [[nodiscard]] QCoro::Task<Result<AskMessageSyncResult>>
    syncMessages(std::optional<QString> sinceId, QString slug, QString since) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> seeMoreMessage(QString messageId) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> getMessageById(QString messageId) override;
    [[nodiscard]] std::shared_ptr<ChunkStream<AskStreamChunk>>
    sendMessageStream(AskRequest request) override;

private:
    std::shared_ptr<AskMessageRemoteDataSource> m_remote;
    std::shared_ptr<AskMessageLocalDataSource> m_local;
    std::shared_ptr<AnswerStreamRequests> m_streams;
    Clock &m_clock;
};

} // namespace tavrin::ai_assistant
