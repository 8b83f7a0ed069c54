/*
 * Holds the state behind two pieces of conversation UI: the search of one list and the form that
 * creates a group. A search passes from search() through the debouncer to run(), which asks the
 * service or, offline, filters the loaded rows; both ends publish a new ConversationSearchState.
 * The form validates the name, awaits the caller's create handler and reports the outcome. Both
 * notifiers can be disposed during an await, so an alive token is checked before members are
 * touched again.
 */
#include "features/conversations/presentation/conversation_search.h"

#include "core/async/detached_task.h"
#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"
#include "core/state/warm_cache_ref.h"
#include "core/time/clock.h"
#include "features/chat/domain/conversation_use_cases.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "features/conversations/presentation/conversation_list_providers.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::chrono::seconds kConversationSearchKeepAlive{30};

} // namespace

// The debouncer takes its clock from m_ref, not from the moved-from parameter, so m_ref must stay
// declared before m_debouncer.
ConversationSearchNotifier::ConversationSearchNotifier(Ref ref, ConversationListKey key)
    : StateNotifier<ConversationSearchState>(ConversationSearchState{})
    , m_ref(std::move(ref))
    , m_key(std::move(key))
    , m_debouncer(kSearchDebounce, m_ref.clock())
{
}

ConversationSearchNotifier::~ConversationSearchNotifier() = default;

void ConversationSearchNotifier::search(const QString &query)
{
    const QString trimmed = query.trimmed();
    // Cancelling stops a run that has not started, and the new generation makes one already
    // waiting on the service drop its answer, so nothing refills the cleared state.
    if (trimmed.isEmpty()) {
        m_debouncer.cancel();
        ++m_generation;
        setState(ConversationSearchState{});
        return;
    }
    // The same text is searched again only after an error: typing a trailing space after "team"
    // does nothing, while repeating a failed "team" retries it.
    if (trimmed == state().query && !state().error)
        return;
    m_debouncer.cancel();
    // Copying the state keeps the previous results in place while the new search waits.
    ConversationSearchState next = state();
    next.isSearching = true;
    next.query = trimmed;
    next.error.reset();
    setState(std::move(next));
    m_debouncer.run([this, trimmed] { startDetached(run(trimmed)); });
}

QCoro::Task<> ConversationSearchNotifier::run(QString query)
{
    const quint64 generation = ++m_generation;
    // Only a known "no internet" goes local; an unknown status (an empty optional) still tries the
    // service.
    if (m_ref.read(checkHasInternetProvider) == std::optional<bool>(false)) {
        filterLocally(query);
        co_return;
    }
    const AliveToken alive = m_alive.token();
    std::shared_ptr<GetConversationsUseCase> get = m_ref.read(getConversationsUseCaseProvider);
    auto searching = get->call(conversationListScope(m_key), 1, 30, query);
    Result<QList<ConversationModel>> answer = co_await std::move(searching);
    // The token comes first because m_generation is a member and cannot be read once the notifier
    // is gone. A later run, online or offline, has raised the number, so the older answer is
    // dropped.
    if (!alive || generation != m_generation)
        co_return;
    ConversationSearchState next = state();
    next.isSearching = false;
    // On failure the earlier results stay in the state beside the error message.
    if (const Failure *failure = answer.failure()) {
        next.error = failure->message;
        setState(std::move(next));
        co_return;
    }
    QList<ConversationModel> results;
    for (ConversationModel &row : *answer.data()) {
        if (conversationListAccepts(m_key.type, row))
            results.append(std::move(row));
    }
    // Must precede the move of results below, and marks confidential slugs before listeners see
    // the rows.
    m_ref.container().read(conversationConfidentialityProvider.notifier()).hydrate(results);
    next.results = std::move(results);
    next.error.reset();
    setState(std::move(next));
}

// Matches a lower-cased substring against the rows the list has already loaded, so "tea" finds "My
// Team". Rows without a name never match. It runs without a wait and needs no alive check.
void ConversationSearchNotifier::filterLocally(const QString &query)
{
    const QString needle = query.toLower();
    QList<ConversationModel> results;
    for (const ConversationModel &row :
         m_ref.container().read(conversationListProvider(m_key)).conversations) {
        if (row.name && row.name->toLower().contains(needle))
            results.append(row);
    }
    ConversationSearchState next = state();
    next.results = std::move(results);
    next.isSearching = false;
    next.error.reset();
    setState(std::move(next));
}

const NotifierProvider<ConversationSearchNotifier>::family<ConversationListKey>
    conversationSearchProvider{[](Ref &ref, const ConversationListKey &key) {
                                   WarmCacheRef::keepAliveFor(ref, kConversationSearchKeepAlive);
                                   return std::make_unique<ConversationSearchNotifier>(ref, key);
                               },
                               {.autoDispose = true, .name = "conversationSearchProvider"}};

CreateConversationFormNotifier::CreateConversationFormNotifier(Ref ref)
    : StateNotifier<CreateConversationFormState>(CreateConversationFormState{})
    , m_ref(std::move(ref))
{
}

CreateConversationFormNotifier::~CreateConversationFormNotifier() = default;

void CreateConversationFormNotifier::toggleExternal()
{
    CreateConversationFormState next = state();
    next.isExternalEnabled = !next.isExternalEnabled;
    setState(std::move(next));
}

// The choice counts only for a user who may add the owner and is not the owner; see includeOwner
// in submit().
void CreateConversationFormNotifier::toggleAddOwner()
{
    CreateConversationFormState next = state();
    next.addOwner = !next.addOwner;
    setState(std::move(next));
}

QCoro::Task<bool> CreateConversationFormNotifier::submit(CreateConversationFormMessages messages,
                                                         QString name, CreateHandler onCreate)
{
    // Clearing the old error first lets a corrected name pass. One unit is too short, 2 and 50
    // pass, 51 is too long.
    CreateConversationFormState next = state();
    next.nameError.reset();
    // Lengths in UTF-16 code units, as the service counts them.
    if (name.isEmpty())
        next.nameError = messages.emptyName;
    else if (name.size() < kMinNameLength)
        next.nameError = messages.tooShort;
    else if (name.size() > kMaxNameLength)
        next.nameError = messages.tooLong;
    if (next.nameError) {
        setState(std::move(next));
        co_return false;
    }
    next.isLoading = true;
    setState(std::move(next));
    // Without the permission the owner is never included. With it, a company owner is included
    // whatever the toggle says, and others follow addOwner.
    const bool includeOwner = m_ref.read(canAddOwnerToGroupProvider) &&
                              (m_ref.read(isCurrentCompanyOwnerProvider) || state().addOwner);
    const AliveToken alive = m_alive.token();
    bool failed = false;
    try {
        auto creating = onCreate(std::move(name), state().isExternalEnabled, includeOwner);
        co_await std::move(creating);
    } catch (const std::exception &) {
        failed = true;
    }
    // The notifier is gone, so no state is written, but the caller still learns whether the
    // creation succeeded.
    if (!alive)
        co_return !failed;
    // Read afresh, so a toggle changed during the wait is not overwritten by the state from before
    // it.
    CreateConversationFormState done = state();
    done.isLoading = false;
    setState(std::move(done));
    co_return !failed;
}

const NotifierProvider<CreateConversationFormNotifier> createConversationFormProvider{
    [](Ref &ref) { return std::make_unique<CreateConversationFormNotifier>(ref); },
    {.autoDispose = true, .name = "createConversationFormProvider"}};

} // namespace tavrin
