/*
 * Checks and forwards the room's message operations to its repositories, and publishes each
 * operation through a provider. Sending and editing trim the text and refuse bad input with a
 * Failure before the repository is touched; the others pass their arguments on unchanged. Each
 * call is a coroutine that follows the same steps: copy the repository pointer into a local, start
 * the repository's task, then await it. The copy keeps the repository alive while the coroutine is
 * suspended, even if the use case object is destroyed meanwhile.
 */
#include "features/chat/domain/message_use_cases.h"

#include "features/chat/domain/chat_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

SendMessageUseCase::SendMessageUseCase(std::shared_ptr<MessageSendingRepository> repository)
    : m_repository(std::move(repository))
{
}

// Takes the request by value, so the trimming and the later move touch the coroutine's own copy
// and not the caller's.
QCoro::Task<Result<ChatMessage>>
SendMessageUseCase::call(MessageSendingRepository::SendRequest request)
{
    // Trimmed before the test, so a text of "  " counts as empty and needs an upload to go out.
    request.message = request.message.trimmed();
    if (request.message.isEmpty() && request.uploadIds.isEmpty())
        co_return Failure{u"Message cannot be empty"_s};
    // The slug is trimmed just for this test; it is forwarded as the caller gave it.
    if (request.slug.trimmed().isEmpty())
        co_return Failure{u"Slug cannot be empty"_s};
    // From here on the member is not read again, so nothing after the await depends on this
    // object.
    std::shared_ptr<MessageSendingRepository> repository = m_repository;
    // The request is moved away here, so every check on it has to stand above this line.
    auto sending = repository->sendMessage(std::move(request));
    co_return co_await std::move(sending);
}

EditMessageUseCase::EditMessageUseCase(std::shared_ptr<MessageChangesRepository> repository)
    : m_repository(std::move(repository))
{
}

// Works like SendMessageUseCase::call, but text is required in every case.
QCoro::Task<Result<ChatMessage>>
EditMessageUseCase::call(MessageChangesRepository::EditRequest request)
{
    request.message = request.message.trimmed();
    if (request.message.isEmpty())
        co_return Failure{u"Message cannot be empty"_s};
    // As with the slug of a send, the id is tested trimmed and forwarded untrimmed.
    if (request.messageId.trimmed().isEmpty())
        co_return Failure{u"Message ID cannot be empty"_s};
    std::shared_ptr<MessageChangesRepository> repository = m_repository;
    auto editing = repository->editMessage(std::move(request));
    co_return co_await std::move(editing);
}

GetMessagesUseCase::GetMessagesUseCase(std::shared_ptr<MessagePagingRepository> repository)
    : m_repository(std::move(repository))
{
}

// No checks here: the query goes on as given, and a failure is whatever the repository answers.
QCoro::Task<Result<PaginatedMessages>>
GetMessagesUseCase::call(MessagePagingRepository::HistoryQuery query)
{
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    auto reading = repository->getMessageList(std::move(query));
    co_return co_await std::move(reading);
}

CheckMessagesUseCase::CheckMessagesUseCase(std::shared_ptr<MessagePagingRepository> repository)
    : m_repository(std::move(repository))
{
}

// An absent since is forwarded as absent, leaving its meaning to the repository.
QCoro::Task<Result<MessageCheckResult>> CheckMessagesUseCase::call(QString slug,
                                                                   std::optional<QString> since)
{
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    auto checking = repository->checkMessages(std::move(slug), std::move(since));
    co_return co_await std::move(checking);
}

SyncMessagesUseCase::SyncMessagesUseCase(std::shared_ptr<MessagePagingRepository> repository)
    : m_repository(std::move(repository))
{
}

// The limit becomes the repository's pageSize and is not range-checked; callers that leave it out
// get kDefaultLimit, 15. One call fetches one page, so a caller who finds hasMore set has to call
// again with the next cursor.
QCoro::Task<Result<MessageSyncResult>> SyncMessagesUseCase::call(QString slug, QString updatedSince,
                                                                 std::optional<QString> sinceId,
                                                                 int limit)
{
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    auto syncing = repository->syncMessages(std::move(slug), std::move(updatedSince),
                                            std::move(sinceId), limit);
    co_return co_await std::move(syncing);
}

GetMentionableUsersUseCase::GetMentionableUsersUseCase(
    std::shared_ptr<MentionableUsersRepository> repository)
    : m_repository(std::move(repository))
{
}

// The slug is not tested here, unlike in a send.
QCoro::Task<Result<QList<MentionableUser>>> GetMentionableUsersUseCase::call(QString slug)
{
    std::shared_ptr<MentionableUsersRepository> repository = m_repository;
    auto reading = repository->getMentionableUsers(std::move(slug));
    co_return co_await std::move(reading);
}

// This and the providers below all watch the same messageRepositoryProvider; its value converts to
// the narrower interface that each use case takes, so a use case sees just the calls it needs.
const Provider<std::shared_ptr<SendMessageUseCase>> sendMessageUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<SendMessageUseCase>(ref.watch(messageRepositoryProvider));
    },
    {.name = "sendMessageUseCaseProvider"}};
const Provider<std::shared_ptr<EditMessageUseCase>> editMessageUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<EditMessageUseCase>(ref.watch(messageRepositoryProvider));
    },
    {.name = "editMessageUseCaseProvider"}};
const Provider<std::shared_ptr<GetMessagesUseCase>> getMessagesUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<GetMessagesUseCase>(ref.watch(messageRepositoryProvider));
    },
    {.name = "getMessagesUseCaseProvider"}};
const Provider<std::shared_ptr<CheckMessagesUseCase>> checkMessagesUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<CheckMessagesUseCase>(ref.watch(messageRepositoryProvider));
    },
    {.name = "checkMessagesUseCaseProvider"}};
const Provider<std::shared_ptr<SyncMessagesUseCase>> syncMessagesUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<SyncMessagesUseCase>(ref.watch(messageRepositoryProvider));
    },
    {.name = "syncMessagesUseCaseProvider"}};
const Provider<std::shared_ptr<GetMentionableUsersUseCase>> getMentionableUsersUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<GetMentionableUsersUseCase>(ref.watch(messageRepositoryProvider));
    },
    {.name = "getMentionableUsersUseCaseProvider"}};

} // namespace tavrin
