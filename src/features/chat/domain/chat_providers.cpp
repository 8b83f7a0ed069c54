/*
 * Defines the providers through which the chat gets its repositories, and the use case that has a
 * draft rewritten. The repository providers hold only a mustBeOverridden placeholder, so the
 * composition has to override them before use. The use case provider builds on the refactor
 * repository's provider and needs no override of its own.
 */
#include "features/chat/domain/chat_providers.h"

#include "core/state/required_override.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<std::shared_ptr<ConversationRepository>> conversationRepositoryProvider{
    mustBeOverridden<std::shared_ptr<ConversationRepository>>("conversationRepositoryProvider"),
    {.name = "conversationRepositoryProvider"}};

const Provider<std::shared_ptr<MessageRepository>> messageRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MessageRepository>>("messageRepositoryProvider"),
    {.name = "messageRepositoryProvider"}};

const Provider<std::shared_ptr<MessageRefactorRepository>> messageRefactorRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MessageRefactorRepository>>(
        "messageRefactorRepositoryProvider"),
    {.name = "messageRefactorRepositoryProvider"}};

const Provider<std::shared_ptr<ActiveNowRepository>> activeNowRepositoryProvider{
    mustBeOverridden<std::shared_ptr<ActiveNowRepository>>("activeNowRepositoryProvider"),
    {.name = "activeNowRepositoryProvider"}};

RefactorMessageUseCase::RefactorMessageUseCase(
    std::shared_ptr<MessageRefactorRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QString>> RefactorMessageUseCase::call(QString message)
{
    QString trimmed = message.trimmed();
    if (trimmed.isEmpty())
        co_return Failure{u"Message cannot be empty"_s};
    // The local copy keeps the repository alive while the task is suspended, even if this use case
    // is destroyed meanwhile. Members must not be touched after the co_await.
    std::shared_ptr<MessageRefactorRepository> repository = m_repository;
    auto rewriting = repository->refactor(std::move(trimmed));
    co_return co_await std::move(rewriting);
}

const Provider<std::shared_ptr<RefactorMessageUseCase>> refactorMessageUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<RefactorMessageUseCase>(
            ref.watch(messageRefactorRepositoryProvider));
    },
    {.name = "refactorMessageUseCaseProvider"}};

} // namespace tavrin
