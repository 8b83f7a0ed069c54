#include "features/ai_assistant/data/ask_message_repository_impl.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"

namespace tavrin::ai_assistant {

namespace {

// The write outlives the call that started it: it holds its own data source.
QCoro::Task<> replaceWindow(std::shared_ptr<AskMessageLocalDataSource> local, Instant at,
                            QList<ChatMessage> messages, QString slug)
{
    auto writing = local->cacheMessages(at, std::move(messages), std::move(slug), true);
    co_await std::move(writing);
}

} // namespace

AskMessageRepositoryImpl::AskMessageRepositoryImpl(
    std::shared_ptr<AskMessageRemoteDataSource> remote,
    std::shared_ptr<AskMessageLocalDataSource> local, std::shared_ptr<AnswerStreamRequests> streams,
    Clock &clock)
    : m_remote(std::move(remote))
    , m_local(std::move(local))
    , m_streams(std::move(streams))
    , m_clock(clock)
{
}

QCoro::Task<Result<QList<ChatMessage>>> AskMessageRepositoryImpl::getMessageList(int page,
                                                                                 QString slug)
{
    auto request = m_remote->getMessageList(page, kPageSize, slug);
    Result<QList<ChatMessage>> messages = co_await std::move(request);
    if (messages.isSuccess() && page <= 1 && !slug.isEmpty())
        startDetached(replaceWindow(m_local, m_clock.now(), *messages.data(), slug));
    co_return messages;
}

QCoro::Task<QList<ChatMessage>> AskMessageRepositoryImpl::getCachedMessages(QString slug)
{
    return m_local->getCachedMessages(std::move(slug));
}

QCoro::Task<> AskMessageRepositoryImpl::cacheMessages(QList<ChatMessage> messages, QString slug)
{
    return m_local->cacheMessages(m_clock.now(), std::move(messages), std::move(slug));
}

QCoro::Task<> AskMessageRepositoryImpl::purgeCachedMessages(QStringList ids)
{
    return m_local->purgeByIds(std::move(ids));
}

QCoro::Task<> AskMessageRepositoryImpl::clearCachedMessages(QString slug)
{
    return m_local->clearSlug(std::move(slug));
}

QCoro::Task<std::optional<MessageCursor>>
AskMessageRepositoryImpl::getCachedMessageCursor(QString slug)
{
    return m_local->getCursor(std::move(slug));
}

QCoro::Task<Result<MessageCheckResult>>
AskMessageRepositoryImpl::checkMessages(std::optional<Instant> since, QString slug)
{
    return m_remote->checkMessages(since, std::move(slug));
}

QCoro::Task<Result<AskMessageSyncResult>>
AskMessageRepositoryImpl::syncMessages(std::optional<QString> sinceId, QString slug, QString since)
{
    return m_remote->syncMessages(std::move(sinceId), std::move(slug), std::move(since));
}

QCoro::Task<Result<ChatMessage>> AskMessageRepositoryImpl::seeMoreMessage(QString messageId)
{
    return m_remote->seeMoreMessage(std::move(messageId));
}

QCoro::Task<Result<ChatMessage>> AskMessageRepositoryImpl::getMessageById(QString messageId)
{
    return m_remote->getMessageById(std::move(messageId));
}

std::shared_ptr<ChunkStream<AskStreamChunk>>
AskMessageRepositoryImpl::sendMessageStream(AskRequest request)
{
    return m_streams->ask(AskQuestion{request.slug, messageTypeName(request.type), request.content,
                                      request.uploadIds, request.askTypes});
}

} // namespace tavrin::ai_assistant
