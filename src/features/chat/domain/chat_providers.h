#pragma once

#include "core/state/provider.h"
#include "features/chat/domain/chat_repositories.h"

#include <memory>

namespace tavrin {

/// The session's conversation repository; the composition sets the
/// service-backed one (features/chat/data).
extern const Provider<std::shared_ptr<ConversationRepository>> conversationRepositoryProvider;
/// The session's message repository; the composition sets the service-backed
/// one (features/chat/data).
extern const Provider<std::shared_ptr<MessageRepository>> messageRepositoryProvider;
/// The assistant's rewrite of drafts; the composition sets the service-backed one.
extern const Provider<std::shared_ptr<MessageRefactorRepository>> messageRefactorRepositoryProvider;
/// The active-now question over the socket; the composition sets the real one.
extern const Provider<std::shared_ptr<ActiveNowRepository>> activeNowRepositoryProvider;

/// A rewrite of a draft: the text trimmed, refused when nothing is left.
class RefactorMessageUseCase final {
public:
    explicit RefactorMessageUseCase(std::shared_ptr<MessageRefactorRepository> repository);
    [[nodiscard]] QCoro::Task<Result<QString>> call(QString message);

private:
    std::shared_ptr<MessageRefactorRepository> m_repository;
};
extern const Provider<std::shared_ptr<RefactorMessageUseCase>> refactorMessageUseCaseProvider;

} // namespace tavrin
