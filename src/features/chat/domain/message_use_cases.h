#pragma once

#include "core/state/provider.h"
#include "features/chat/domain/mentionable_users_repository.h"
#include "features/chat/domain/message_changes_repository.h"
#include "features/chat/domain/message_paging_repository.h"
#include "features/chat/domain/message_sending_repository.h"

#include <memory>

// The room's single operations on its messages: each checks what the caller
// passes and forwards it; a refused request never reaches the repository.

namespace tavrin {

class SendMessageUseCase final {
public:
    explicit SendMessageUseCase(std::shared_ptr<MessageSendingRepository> repository);
    /// Text or at least one upload (spotlight uploads alone are nothing to
    /// send) and a slug; the text goes out trimmed.
    [[nodiscard]] QCoro::Task<Result<ChatMessage>>
    call(MessageSendingRepository::SendRequest request);

private:
    std::shared_ptr<MessageSendingRepository> m_repository;
};

class EditMessageUseCase final {
public:
    explicit EditMessageUseCase(std::shared_ptr<MessageChangesRepository> repository);
    /// An edit always needs text, whatever the uploads; the text goes out trimmed.
    [[nodiscard]] QCoro::Task<Result<ChatMessage>>
    call(MessageChangesRepository::EditRequest request);

private:
    std::shared_ptr<MessageChangesRepository> m_repository;
};

class GetMessagesUseCase final {
public:
    explicit GetMessagesUseCase(std::shared_ptr<MessagePagingRepository> repository);
    [[nodiscard]] QCoro::Task<Result<PaginatedMessages>>
    call(MessagePagingRepository::HistoryQuery query);

private:
    std::shared_ptr<MessagePagingRepository> m_repository;
};

class CheckMessagesUseCase final {
public:
    explicit CheckMessagesUseCase(std::shared_ptr<MessagePagingRepository> repository);
    [[nodiscard]] QCoro::Task<Result<MessageCheckResult>> call(QString slug,
                                                               std::optional<QString> since);

private:
    std::shared_ptr<MessagePagingRepository> m_repository;
};

class SyncMessagesUseCase final {
public:
    static constexpr int kDefaultLimit = 15;
    explicit SyncMessagesUseCase(std::shared_ptr<MessagePagingRepository> repository);
    [[nodiscard]] QCoro::Task<Result<MessageSyncResult>> call(QString slug, QString updatedSince,
                                                              std::optional<QString> sinceId,
                                                              int limit = kDefaultLimit);

private:
    std::shared_ptr<MessagePagingRepository> m_repository;
};

class GetMentionableUsersUseCase final {
public:
    explicit GetMentionableUsersUseCase(std::shared_ptr<MentionableUsersRepository> repository);
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>> call(QString slug);

private:
    std::shared_ptr<MentionableUsersRepository> m_repository;
};

/// Each over the session's messageRepositoryProvider.
extern const Provider<std::shared_ptr<SendMessageUseCase>> sendMessageUseCaseProvider;
extern const Provider<std::shared_ptr<EditMessageUseCase>> editMessageUseCaseProvider;
extern const Provider<std::shared_ptr<GetMessagesUseCase>> getMessagesUseCaseProvider;
extern const Provider<std::shared_ptr<CheckMessagesUseCase>> checkMessagesUseCaseProvider;
extern const Provider<std::shared_ptr<SyncMessagesUseCase>> syncMessagesUseCaseProvider;
extern const Provider<std::shared_ptr<GetMentionableUsersUseCase>>
    getMentionableUsersUseCaseProvider;

} // namespace tavrin
