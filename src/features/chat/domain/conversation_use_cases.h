/*
 * Gives each conversation-list operation its own small class, so a caller can hold one request
 * rather than the whole repository interface. Each class keeps shared ownership of a
 * ConversationRepository and offers a coroutine `call`, whose Result or VoidResult has to be
 * examined once it has been awaited. CheckConversationsUseCase is the one with state that changes
 * between calls: it holds the flights still running and a clock. The providers at the end hand the
 * objects out as shared pointers.
 */
#pragma once

#include "core/state/provider.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_repositories.h"

#include <map>
#include <memory>

// The conversation lists' single operations over the session's conversation
// repository. Each forwards its arguments; the check shares one request among
// identical checks that overlap.

namespace tavrin {

// A forward declaration is enough here because the type is only named through shared_ptr; code
// that creates or reads a flight needs the full definition.
template <class T>
struct SharedFlight;

class GetConversationsUseCase final {
public:
    explicit GetConversationsUseCase(std::shared_ptr<ConversationRepository> repository);
    [[nodiscard]] QCoro::Task<Result<QList<ConversationModel>>>
    call(ConversationRepository::ListScope scope, int page = 1, int perPage = 30,
         std::optional<QString> search = std::nullopt);

private:
    std::shared_ptr<ConversationRepository> m_repository;
};

class SyncConversationsUseCase final {
public:
    explicit SyncConversationsUseCase(std::shared_ptr<ConversationRepository> repository);
    // `updatedSince` and `sinceId` have the same type and sit side by side, so swapping them
    // compiles without complaint; keep the order when calling.
    [[nodiscard]] QCoro::Task<Result<ConversationSyncResult>>
    call(ConversationRepository::ListScope scope, std::optional<QString> updatedSince,
         std::optional<QString> sinceId, int perPage = 30);

private:
    std::shared_ptr<ConversationRepository> m_repository;
};

/// Identical checks (company, ai action, external flag, since) that overlap
/// make one request and all receive its answer; a check after it completes
/// asks again.
class CheckConversationsUseCase final {
public:
    /// A caller sharing a running check waits at most this long.
    static constexpr std::chrono::seconds kSharedCheckWait{60};

    /// `clock` must outlive the use case.
    CheckConversationsUseCase(std::shared_ptr<ConversationRepository> repository, Clock &clock);
    ~CheckConversationsUseCase();
    [[nodiscard]] QCoro::Task<Result<ConversationCheckResult>>
    call(ConversationRepository::ListScope scope, std::optional<QString> since);
    // Counts distinct running checks, not callers: three callers sharing one check add one entry.
    [[nodiscard]] int pendingChecks() const { return int(m_pending.size()); }

private:
    using CheckFlight = SharedFlight<Result<ConversationCheckResult>>;
    std::shared_ptr<ConversationRepository> m_repository;
    Clock &m_clock;
    // The map belongs to the instance, so checks are shared only among callers that use the same
    // object. The shared_ptr lets a waiter holding its own copy keep a flight valid after its
    // entry is erased.
    std::map<QString, std::shared_ptr<CheckFlight>> m_pending;
    // Released together with the use case, so a weak_ptr taken from it expires then, provided
    // nobody else holds a strong copy. The number itself carries no information.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

class CreateConversationUseCase final {
public:
    explicit CreateConversationUseCase(std::shared_ptr<ConversationRepository> repository);
    // Success yields raw bytes rather than a conversation model. For `participants`, nullopt and
    // an empty list are different values, so pass the one that is meant.
    [[nodiscard]] QCoro::Task<Result<QByteArray>> call(ConversationRepository::ListScope scope,
                                                       bool includeCompanyOwner, QString name,
                                                       std::optional<QStringList> participants,
                                                       ConversationType type);

private:
    std::shared_ptr<ConversationRepository> m_repository;
};

class GetArchivedConversationsUseCase final {
public:
    explicit GetArchivedConversationsUseCase(std::shared_ptr<ConversationRepository> repository);
    [[nodiscard]] QCoro::Task<Result<PaginatedConversations>> call(int page = 1, int perPage = 30);

private:
    std::shared_ptr<ConversationRepository> m_repository;
};

/// Archive, restore and confidentiality: one slug each.
class ConversationSlugUseCase final {
public:
    // Chosen once at construction, which is why `call` needs only the slug. The Archive and
    // Unarchive aliases below name this one type, so the compiler accepts either object in place
    // of the other.
    enum class Action : quint8 { Archive, Unarchive };
    ConversationSlugUseCase(std::shared_ptr<ConversationRepository> repository, Action action);
    [[nodiscard]] QCoro::Task<Result<Conversation>> call(QString slug);

private:
    std::shared_ptr<ConversationRepository> m_repository;
    Action m_action;
};
using ArchiveConversationUseCase = ConversationSlugUseCase;
using UnarchiveConversationUseCase = ConversationSlugUseCase;

class ActivateConfidentialityUseCase final {
public:
    explicit ActivateConfidentialityUseCase(std::shared_ptr<ConversationRepository> repository);
    // Success carries no conversation, unlike the slug use case, so a caller gets no updated model
    // from it.
    [[nodiscard]] QCoro::Task<VoidResult> call(QString slug);

private:
    std::shared_ptr<ConversationRepository> m_repository;
};

class GetForwardTargetsUseCase final {
public:
    explicit GetForwardTargetsUseCase(std::shared_ptr<ConversationRepository> repository);
    [[nodiscard]] QCoro::Task<Result<QList<ForwardTarget>>> call();

private:
    std::shared_ptr<ConversationRepository> m_repository;
};

/// Each over the session's conversationRepositoryProvider.
extern const Provider<std::shared_ptr<GetConversationsUseCase>> getConversationsUseCaseProvider;
extern const Provider<std::shared_ptr<SyncConversationsUseCase>> syncConversationsUseCaseProvider;
extern const Provider<std::shared_ptr<CheckConversationsUseCase>> checkConversationsUseCaseProvider;
extern const Provider<std::shared_ptr<CreateConversationUseCase>> createConversationUseCaseProvider;
extern const Provider<std::shared_ptr<GetArchivedConversationsUseCase>>
    getArchivedConversationsUseCaseProvider;
extern const Provider<std::shared_ptr<ArchiveConversationUseCase>>
    archiveConversationUseCaseProvider;
// Has exactly the same C++ type as archiveConversationUseCaseProvider; only the Action inside the
// provided object tells them apart.
extern const Provider<std::shared_ptr<UnarchiveConversationUseCase>>
    unarchiveConversationUseCaseProvider;
extern const Provider<std::shared_ptr<ActivateConfidentialityUseCase>>
    activateConfidentialityUseCaseProvider;
extern const Provider<std::shared_ptr<GetForwardTargetsUseCase>> getForwardTargetsUseCaseProvider;

} // namespace tavrin
