#pragma once

#include "core/state/provider.h"
#include "features/chat/domain/chat_repositories.h"

#include <memory>

// The report drafts kept on the service: one use case per operation. They add
// no checks of their own: the service refuses what it does not take.

namespace tavrin {

/// The session's drafts service; the composition sets the service-backed one
/// (features/chat/data).
extern const Provider<std::shared_ptr<MessageDraftRepository>> messageDraftRepositoryProvider;

class CreateMessageDraftUseCase final {
public:
    explicit CreateMessageDraftUseCase(std::shared_ptr<MessageDraftRepository> repository);
    [[nodiscard]] QCoro::Task<Result<MessageDraft>> call(MessageDraftRepository::DraftWrite draft);

private:
    std::shared_ptr<MessageDraftRepository> m_repository;
};

class UpdateMessageDraftUseCase final {
public:
    explicit UpdateMessageDraftUseCase(std::shared_ptr<MessageDraftRepository> repository);
    [[nodiscard]] QCoro::Task<Result<MessageDraft>> call(QString draftId,
                                                         MessageDraftRepository::DraftWrite draft);

private:
    std::shared_ptr<MessageDraftRepository> m_repository;
};

class GetMessageDraftsUseCase final {
public:
    static constexpr int kPageSize = 30;
    explicit GetMessageDraftsUseCase(std::shared_ptr<MessageDraftRepository> repository);
    /// Always 30 a page; an empty slug lists every conversation's drafts.
    [[nodiscard]] QCoro::Task<Result<PaginatedMessageDrafts>> call(std::optional<QString> slug,
                                                                   std::optional<int> page);

private:
    std::shared_ptr<MessageDraftRepository> m_repository;
};

class DeleteMessageDraftUseCase final {
public:
    explicit DeleteMessageDraftUseCase(std::shared_ptr<MessageDraftRepository> repository);
    /// The service's message key, or "draft_deleted_successfully".
    [[nodiscard]] QCoro::Task<Result<QString>> call(QString draftId);

private:
    std::shared_ptr<MessageDraftRepository> m_repository;
};

class SendMessageDraftUseCase final {
public:
    explicit SendMessageDraftUseCase(std::shared_ptr<MessageDraftRepository> repository);
    /// The service's message key, or "draft_sent_successfully".
    [[nodiscard]] QCoro::Task<Result<QString>> call(QString draftId,
                                                    MessageDraftRepository::DraftWrite draft);

private:
    std::shared_ptr<MessageDraftRepository> m_repository;
};

/// Each over messageDraftRepositoryProvider; one per session container.
extern const Provider<std::shared_ptr<CreateMessageDraftUseCase>> createMessageDraftUseCaseProvider;
extern const Provider<std::shared_ptr<UpdateMessageDraftUseCase>> updateMessageDraftUseCaseProvider;
extern const Provider<std::shared_ptr<GetMessageDraftsUseCase>> getMessageDraftsUseCaseProvider;
extern const Provider<std::shared_ptr<DeleteMessageDraftUseCase>> deleteMessageDraftUseCaseProvider;
extern const Provider<std::shared_ptr<SendMessageDraftUseCase>> sendMessageDraftUseCaseProvider;

} // namespace tavrin
