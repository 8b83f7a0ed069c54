/*
 * Passes draft operations from callers to the session's MessageDraftRepository. Each use case
 * holds a shared repository, starts the matching repository call and returns its result unchanged,
 * failures included. The providers at the end build the use cases from
 * messageDraftRepositoryProvider, so replacing that one provider changes the backend for all five.
 */
#include "features/chat/domain/message_draft_use_cases.h"

#include "core/state/required_override.h"

namespace tavrin {

// Has no default of its own: it must be overridden before a use case provider is read.
const Provider<std::shared_ptr<MessageDraftRepository>> messageDraftRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MessageDraftRepository>>("messageDraftRepositoryProvider"),
    {.name = "messageDraftRepositoryProvider"}};

CreateMessageDraftUseCase::CreateMessageDraftUseCase(
    std::shared_ptr<MessageDraftRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<MessageDraft>>
CreateMessageDraftUseCase::call(MessageDraftRepository::DraftWrite draft)
{
    // The local copy lives in the coroutine frame and keeps the repository alive across the await,
    // even if the use case is destroyed meanwhile. The other use cases do the same.
    std::shared_ptr<MessageDraftRepository> repository = m_repository;
    auto creating = repository->createMessageDraft(std::move(draft));
    co_return co_await std::move(creating);
}

UpdateMessageDraftUseCase::UpdateMessageDraftUseCase(
    std::shared_ptr<MessageDraftRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<MessageDraft>>
UpdateMessageDraftUseCase::call(QString draftId, MessageDraftRepository::DraftWrite draft)
{
    // No member is touched after this copy, so the rest of the coroutine does not depend on the
    // use case object.
    std::shared_ptr<MessageDraftRepository> repository = m_repository;
    auto updating = repository->updateMessageDraft(std::move(draftId), std::move(draft));
    co_return co_await std::move(updating);
}

GetMessageDraftsUseCase::GetMessageDraftsUseCase(std::shared_ptr<MessageDraftRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<PaginatedMessageDrafts>>
GetMessageDraftsUseCase::call(std::optional<QString> slug, std::optional<int> page)
{
    std::shared_ptr<MessageDraftRepository> repository = m_repository;
    // The argument order differs from this method's own: call(slug, 2) becomes getMessageDrafts(2,
    // 30, slug). An absent page or slug is passed on as absent.
    auto listing = repository->getMessageDrafts(page, kPageSize, std::move(slug));
    co_return co_await std::move(listing);
}

DeleteMessageDraftUseCase::DeleteMessageDraftUseCase(
    std::shared_ptr<MessageDraftRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QString>> DeleteMessageDraftUseCase::call(QString draftId)
{
    std::shared_ptr<MessageDraftRepository> repository = m_repository;
    // The id is moved into the call, so draftId must not be read afterwards.
    auto deleting = repository->deleteMessageDraft(std::move(draftId));
    co_return co_await std::move(deleting);
}

SendMessageDraftUseCase::SendMessageDraftUseCase(std::shared_ptr<MessageDraftRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QString>> SendMessageDraftUseCase::call(QString draftId,
                                                           MessageDraftRepository::DraftWrite draft)
{
    std::shared_ptr<MessageDraftRepository> repository = m_repository;
    // Sends the content given here together with the id, so the caller has to supply the draft's
    // content and not just its id.
    auto sending = repository->sendMessageDraft(std::move(draftId), std::move(draft));
    co_return co_await std::move(sending);
}

const Provider<std::shared_ptr<CreateMessageDraftUseCase>> createMessageDraftUseCaseProvider{
    [](Ref &ref) {
        // The use case shares ownership of the repository that the provider supplies.
        return std::make_shared<CreateMessageDraftUseCase>(
            ref.watch(messageDraftRepositoryProvider));
    },
    {.name = "createMessageDraftUseCaseProvider"}};

const Provider<std::shared_ptr<UpdateMessageDraftUseCase>> updateMessageDraftUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<UpdateMessageDraftUseCase>(
            ref.watch(messageDraftRepositoryProvider));
    },
    {.name = "updateMessageDraftUseCaseProvider"}};

const Provider<std::shared_ptr<GetMessageDraftsUseCase>> getMessageDraftsUseCaseProvider{
    [](Ref &ref) {
        // The page size is not set here; it is the use case's own constant.
        return std::make_shared<GetMessageDraftsUseCase>(ref.watch(messageDraftRepositoryProvider));
    },
    {.name = "getMessageDraftsUseCaseProvider"}};

const Provider<std::shared_ptr<DeleteMessageDraftUseCase>> deleteMessageDraftUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<DeleteMessageDraftUseCase>(
            ref.watch(messageDraftRepositoryProvider));
    },
    {.name = "deleteMessageDraftUseCaseProvider"}};

const Provider<std::shared_ptr<SendMessageDraftUseCase>> sendMessageDraftUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<SendMessageDraftUseCase>(ref.watch(messageDraftRepositoryProvider));
    },
    {.name = "sendMessageDraftUseCaseProvider"}};

} // namespace tavrin
