/*
 * Passes the conversation actions on to ConversationRepository and builds one provider for each
 * use case. Every repository call runs on a local copy of the shared pointer, so the repository
 * outlives the request even if the use case is destroyed during the wait. Answers and failures
 * come back unchanged. Only CheckConversationsUseCase keeps state: callers with the same question
 * share one running request, and a caller whose shared wait brings no answer gets a failure made
 * here.
 */
#include "features/chat/domain/conversation_use_cases.h"

#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/shared_flight.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Two checks are the same when this text is: company "7", no AI action, external and no time give
// "7||1|". An absent value and an empty one give the same key. A new scope field that changes the
// answer has to be added here, or callers would be given the answer to another question.
QString conversationCheckKey(const ConversationRepository::ListScope &scope,
                             const std::optional<QString> &since)
{
    return scope.companyId + u'|' + scope.aiAction.value_or(QString()) + u'|' +
           (scope.isExternal ? u"1"_s : u"0"_s) + u'|' + since.value_or(QString());
}

} // namespace

GetConversationsUseCase::GetConversationsUseCase(std::shared_ptr<ConversationRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QList<ConversationModel>>>
GetConversationsUseCase::call(ConversationRepository::ListScope scope, int page, int perPage,
                              std::optional<QString> search)
{
    // The copy lives in the coroutine frame; after the wait no member is needed, so this use case
    // may be gone by then.
    std::shared_ptr<ConversationRepository> repository = m_repository;
    auto reading = repository->getConversations(std::move(scope), page, perPage, std::move(search));
    co_return co_await std::move(reading);
}

SyncConversationsUseCase::SyncConversationsUseCase(
    std::shared_ptr<ConversationRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<ConversationSyncResult>>
SyncConversationsUseCase::call(ConversationRepository::ListScope scope,
                               std::optional<QString> updatedSince, std::optional<QString> sinceId,
                               int perPage)
{
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // The repository takes the page size first and `sinceId` before `updatedSince`, the reverse of
    // this method's order. Both cursor parts have the same type, so swapping them would still
    // compile.
    auto syncing = repository->syncConversations(std::move(scope), perPage, std::move(sinceId),
                                                 std::move(updatedSince));
    co_return co_await std::move(syncing);
}

// The clock serves only the timed wait of callers that join a running check.
CheckConversationsUseCase::CheckConversationsUseCase(
    std::shared_ptr<ConversationRepository> repository, Clock &clock)
    : m_repository(std::move(repository))
    , m_clock(clock)
{
}

CheckConversationsUseCase::~CheckConversationsUseCase() = default;

QCoro::Task<Result<ConversationCheckResult>>
CheckConversationsUseCase::call(ConversationRepository::ListScope scope,
                                std::optional<QString> since)
{
    // Built before `scope` is moved into the request below.
    const QString key = conversationCheckKey(scope, since);
    // An equal check is already running, so this caller waits for its answer instead of sending
    // another: two calls with key "7||1|" make one request.
    if (const auto running = m_pending.find(key); running != m_pending.end()) {
        auto joining = joinFlight(running->second, m_clock, kSharedCheckWait);
        std::optional<Result<ConversationCheckResult>> shared = co_await std::move(joining);
        if (shared)
            co_return std::move(*shared);
        // The join ended without an answer. Only this caller fails; the running request is not
        // touched and can still answer the others.
        co_return Failure{u"Failed to check conversations"_s};
    }
    // Expires together with this use case and so tells, after the wait, whether m_pending still
    // exists.
    const std::weak_ptr<int> alive = m_alive;
    auto flight = std::make_shared<CheckFlight>();
    // Registered before the request starts, so that an equal call arriving during the wait finds
    // it and joins.
    m_pending.insert_or_assign(key, flight);
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // A missing time is sent as an empty string, which is why the key may treat the two alike.
    auto checking = repository->checkConversations(std::move(scope), since.value_or(QString()));
    Result<ConversationCheckResult> result = co_await std::move(checking);
    // The entry goes before finish() is called, so a caller that is woken and checks again starts
    // a new request rather than joining the finished one. It is removed only while it is still
    // this very flight, never one stored later under the same key.
    if (!alive.expired()) {
        const auto entry = m_pending.find(key);
        if (entry != m_pending.end() && entry->second == flight)
            m_pending.erase(entry);
    }
    // Runs even when the use case is gone, because joined callers hold the flight themselves and
    // still wait for its result. Failures are shared in the same way as answers.
    flight->finish(result);
    co_return result;
}

CreateConversationUseCase::CreateConversationUseCase(
    std::shared_ptr<ConversationRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QByteArray>>
CreateConversationUseCase::call(ConversationRepository::ListScope scope, bool includeCompanyOwner,
                                QString name, std::optional<QStringList> participants,
                                ConversationType type)
{
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // An absent participant list and an empty one stay distinct on the way to the repository. The
    // answer is handed back as raw bytes and is not read here.
    auto creating = repository->createConversation(std::move(scope), includeCompanyOwner,
                                                   std::move(name), std::move(participants), type);
    co_return co_await std::move(creating);
}

GetArchivedConversationsUseCase::GetArchivedConversationsUseCase(
    std::shared_ptr<ConversationRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<PaginatedConversations>> GetArchivedConversationsUseCase::call(int page,
                                                                                  int perPage)
{
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // Takes no list scope, unlike GetConversationsUseCase: the page number and size are the whole
    // question.
    auto reading = repository->getArchivedConversations(page, perPage);
    co_return co_await std::move(reading);
}

// One class serves both directions; the action is fixed at construction, so a call needs only the
// slug.
ConversationSlugUseCase::ConversationSlugUseCase(std::shared_ptr<ConversationRepository> repository,
                                                 Action action)
    : m_repository(std::move(repository))
    , m_action(action)
{
}

QCoro::Task<Result<Conversation>> ConversationSlugUseCase::call(QString slug)
{
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // Only the chosen branch is evaluated, so the slug is moved once. Any action other than
    // Archive takes the second branch, so a new one would unarchive unless it is given a case of
    // its own.
    auto changing = m_action == Action::Archive
                        ? repository->archiveConversation(std::move(slug))
                        : repository->unarchiveConversation(std::move(slug));
    co_return co_await std::move(changing);
}

ActivateConfidentialityUseCase::ActivateConfidentialityUseCase(
    std::shared_ptr<ConversationRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<VoidResult> ActivateConfidentialityUseCase::call(QString slug)
{
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // There is no on/off argument: this path can only switch confidentiality on.
    auto setting = repository->setConfidential(std::move(slug));
    co_return co_await std::move(setting);
}

GetForwardTargetsUseCase::GetForwardTargetsUseCase(
    std::shared_ptr<ConversationRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Result<QList<ForwardTarget>>> GetForwardTargetsUseCase::call()
{
    std::shared_ptr<ConversationRepository> repository = m_repository;
    // Takes neither filter nor page; the caller gets the list just as the repository returns it.
    auto reading = repository->getForwardTargets();
    co_return co_await std::move(reading);
}

// This provider and those below take their repository from the same
// conversationRepositoryProvider, so replacing that one reaches every use case built here.
const Provider<std::shared_ptr<GetConversationsUseCase>> getConversationsUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<GetConversationsUseCase>(ref.watch(conversationRepositoryProvider));
    },
    {.name = "getConversationsUseCaseProvider"}};
const Provider<std::shared_ptr<SyncConversationsUseCase>> syncConversationsUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<SyncConversationsUseCase>(
            ref.watch(conversationRepositoryProvider));
    },
    {.name = "syncConversationsUseCaseProvider"}};
// Running checks are shared within one instance only, since m_pending is a member. Callers should
// take the use case from here; a second instance would send an equal check again.
const Provider<std::shared_ptr<CheckConversationsUseCase>> checkConversationsUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<CheckConversationsUseCase>(
            ref.watch(conversationRepositoryProvider), ref.clock());
    },
    {.name = "checkConversationsUseCaseProvider"}};
const Provider<std::shared_ptr<CreateConversationUseCase>> createConversationUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<CreateConversationUseCase>(
            ref.watch(conversationRepositoryProvider));
    },
    {.name = "createConversationUseCaseProvider"}};
const Provider<std::shared_ptr<GetArchivedConversationsUseCase>>
    getArchivedConversationsUseCaseProvider{
        [](Ref &ref) {
            return std::make_shared<GetArchivedConversationsUseCase>(
                ref.watch(conversationRepositoryProvider));
        },
        {.name = "getArchivedConversationsUseCaseProvider"}};
// The Action argument alone makes this the archiving case. The unarchive provider builds the same
// class, so a swapped value would compile and do the opposite.
const Provider<std::shared_ptr<ArchiveConversationUseCase>> archiveConversationUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<ConversationSlugUseCase>(ref.watch(conversationRepositoryProvider),
                                                         ConversationSlugUseCase::Action::Archive);
    },
    {.name = "archiveConversationUseCaseProvider"}};
const Provider<std::shared_ptr<UnarchiveConversationUseCase>> unarchiveConversationUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<ConversationSlugUseCase>(
            ref.watch(conversationRepositoryProvider), ConversationSlugUseCase::Action::Unarchive);
    },
    {.name = "unarchiveConversationUseCaseProvider"}};
const Provider<std::shared_ptr<ActivateConfidentialityUseCase>>
    activateConfidentialityUseCaseProvider{
        [](Ref &ref) {
            return std::make_shared<ActivateConfidentialityUseCase>(
                ref.watch(conversationRepositoryProvider));
        },
        {.name = "activateConfidentialityUseCaseProvider"}};
const Provider<std::shared_ptr<GetForwardTargetsUseCase>> getForwardTargetsUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<GetForwardTargetsUseCase>(
            ref.watch(conversationRepositoryProvider));
    },
    {.name = "getForwardTargetsUseCaseProvider"}};

} // namespace tavrin
