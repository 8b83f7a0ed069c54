/*
 * Runs the behaviour pages' requests and keeps the state their views watch. AiBehaviorsNotifier
 * holds one status's list: reload() replaces it, loadMore() appends to it, and a generation
 * counter drops answers that a newer reload has overtaken. The delete, assign and form notifiers
 * run a call between started() and finished(), and take an alive token before waiting because the
 * notifier may be gone when the answer comes. A successful delete or save then edits the active
 * list directly instead of fetching it again. AiBehaviorFormUiNotifier holds the editor's fields
 * and sends nothing itself.
 */
#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/domain/ai_api_providers.h"
#include "features/ai_settings/domain/behaviours/logging.h"
#include "shared/typeahead/ai_behavior_option.h"

#include <QHashFunctions>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kListLogName = u"AiBehaviorsNotifier"_s;

QCoro::Task<Result<QList<AiBehaviorOption>>> fetchBehaviorOptions(Ref ref)
{
    // The local shared pointer lives in the coroutine frame, so the service stays alive until the
    // awaited answer is in. The other fetch functions here rely on the same thing.
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    co_return co_await service->getAiBehaviorOptions();
}

// Turns a failed request into a success with an empty list, so the form stays usable and a reader
// of quotaOptionsProvider need not handle this request's failure.
QCoro::Task<Result<QList<QuotaOption>>> fetchQuotaOptions(Ref ref)
{
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    Result<QList<QuotaOption>> answer = co_await service->getQuotaOptions();
    // No options is a usable answer: the limit is then sent as unlimited.
    if (answer.failure())
        co_return Result<QList<QuotaOption>>::success({});
    co_return answer;
}

// The id comes by value because a coroutine keeps its own copy of such a parameter across a wait;
// a reference could dangle once the caller has gone on. fetchModels takes its provider by value
// for the same reason.
QCoro::Task<Result<CompanyAiBehavior>> fetchDetail(Ref ref, QString id)
{
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    co_return co_await service->getAiBehaviorDetail(std::move(id));
}

QCoro::Task<Result<QStringList>> fetchModels(Ref ref, QString provider)
{
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    co_return co_await service->getLlmModels(std::move(provider));
}

} // namespace

// Must stay in the enum's namespace, where Qt's hash containers find it by argument-dependent
// lookup when a status is a key.
size_t qHash(AiBehaviorStatus status, size_t seed)
{
    return qHashMulti(seed, int(status));
}

AiBehaviorsNotifier::AiBehaviorsNotifier(std::shared_ptr<AiApiService> service,
                                         AiBehaviorStatus status)
    : StateNotifier(AiBehaviorsState{})
    , m_service(std::move(service))
    , m_status(status)
{
    // Started in the body, when the service, status and alive guard already exist, since reload()
    // uses all of them. The task is kept in a member instead of being dropped.
    m_firstLoad = reload();
}

AiBehaviorsNotifier::~AiBehaviorsNotifier() = default;

// Raises the generation and asks for page 1. The constructor's load has generation 1; if the user
// reloads before it answers, the second load has 2, and the first answer finds 1 != 2 and is
// dropped whichever arrives first. A loadMore() under way is dropped in the same way.
QCoro::Task<> AiBehaviorsNotifier::reload()
{
    const AliveToken alive = m_alive.token();
    const int generation = ++m_generation;
    // Copying the state keeps the old items during the load. With isLoading set, hasData() is
    // false, so loadMore() and the local edits do nothing until the answer has replaced the list.
    AiBehaviorsState loading = state();
    loading.isLoading = true;
    setState(std::move(loading));
    auto fetch = m_service->getAiBehaviors(1, m_status);
    Result<AiBehaviorsPage> answer = co_await std::move(fetch);
    // The token must be tested first: when the notifier is gone, reading m_generation would touch
    // freed memory, and the short-circuit prevents that.
    if (!alive || generation != m_generation)
        co_return;
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiBehaviours(), kListLogName, u"page 1 failed: "_s + failureLogText(*failure));
        // The whole state is replaced, so the old items go and an isLoadingMore left set by a
        // dropped loadMore() is cleared. The values follow the field order of AiBehaviorsState.
        setState(AiBehaviorsState{{}, false, failure->message, false, false, std::nullopt});
        co_return;
    }
    // Counted from the page the service says it sent, not from the one requested: an answer with
    // currentPage 1 makes the next request page 2.
    m_nextPage = int(answer.data()->meta.currentPage) + 1;
    setState(AiBehaviorsState{answer.data()->items, false, std::nullopt, answer.data()->hasMore(),
                              false, std::nullopt});
}

// Reads the generation without raising it, so a further page never invalidates a reload, while a
// reload invalidates the page.
QCoro::Task<> AiBehaviorsNotifier::loadMore()
{
    // isLoadingMore lets one further page load at a time, which keeps a page from being appended
    // twice when a view asks repeatedly. A stored loadMoreError also stops the call, so a failed
    // page is not requested again until retryLoadMore().
    if (!state().hasData() || state().isLoadingMore || !state().hasMore || state().loadMoreError)
        co_return;
    const AliveToken alive = m_alive.token();
    const int generation = m_generation;
    const int wanted = m_nextPage;
    AiBehaviorsState loading = state();
    loading.isLoadingMore = true;
    setState(std::move(loading));
    auto fetch = m_service->getAiBehaviors(wanted, m_status);
    Result<AiBehaviorsPage> answer = co_await std::move(fetch);
    if (!alive || generation != m_generation)
        co_return;
    // Built on the items held now, so one removed meanwhile stays removed.
    AiBehaviorsState next = state();
    next.isLoadingMore = false;
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiBehaviours(), kListLogName,
               u"loadMore failed on page "_s + QString::number(wanted) + u": "_s +
                   failureLogText(*failure));
        // The items and m_nextPage stay as they were, and the failure goes to loadMoreError, not
        // error. hasData() therefore stays true, and a retry asks for the same page.
        next.loadMoreError = failure->message;
        setState(std::move(next));
        co_return;
    }
    m_nextPage = int(answer.data()->meta.currentPage) + 1;
    next.items.append(answer.data()->items);
    next.hasMore = answer.data()->hasMore();
    setState(std::move(next));
}

// The error must be cleared before loadMore() is called, which would otherwise return at once.
// Nothing of the notifier is used after the wait, so no token is needed here.
QCoro::Task<> AiBehaviorsNotifier::retryLoadMore()
{
    if (!state().hasData() || !state().loadMoreError)
        co_return;
    AiBehaviorsState cleared = state();
    cleared.loadMoreError.reset();
    setState(std::move(cleared));
    co_await loadMore();
}

// An id that is not in the loaded pages leaves the items as they are. Without data the call is
// ignored, as in the other two local edits.
void AiBehaviorsNotifier::removeLocally(const QString &id)
{
    if (!state().hasData())
        return;
    AiBehaviorsState next = state();
    next.items.removeIf([&id](const CompanyAiBehavior &each) { return each.id == id; });
    setState(std::move(next));
}

// Puts the behaviour on top without looking for an equal id, so it is meant for a new record;
// submit() calls it only when it was given no id.
void AiBehaviorsNotifier::addLocally(const CompanyAiBehavior &behavior)
{
    if (!state().hasData())
        return;
    AiBehaviorsState next = state();
    next.items.prepend(behavior);
    setState(std::move(next));
}

// Swaps the record in place, so an edited behaviour keeps its position. If its page is not loaded
// yet, nothing matches and nothing is added.
void AiBehaviorsNotifier::replaceLocally(const CompanyAiBehavior &behavior)
{
    if (!state().hasData())
        return;
    AiBehaviorsState next = state();
    std::replace_if(
        next.items.begin(), next.items.end(),
        [&behavior](const CompanyAiBehavior &each) { return each.id == behavior.id; }, behavior);
    setState(std::move(next));
}

const NotifierProviderFamily<AiBehaviorsNotifier, AiBehaviorStatus> aiBehaviorsProvider{
    [](Ref &ref, const AiBehaviorStatus &status) {
        return std::make_unique<AiBehaviorsNotifier>(ref.watch(aiApiServiceProvider), status);
    },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorsProvider"}};

AiBehaviorDeleteNotifier::AiBehaviorDeleteNotifier(Ref ref)
    : m_ref(std::move(ref))
{
}

AiBehaviorDeleteNotifier::~AiBehaviorDeleteNotifier() = default;

// Returns true only after the service has answered without a failure. False comes with an error in
// the state, or without one when the notifier was gone before the answer.
QCoro::Task<bool> AiBehaviorDeleteNotifier::remove(QString id)
{
    const AliveToken alive = m_alive.token();
    started();
    auto call = m_ref.read(aiApiServiceProvider)->deleteAiBehavior(id);
    const Result<bool> answer = co_await std::move(call);
    if (!alive)
        co_return false;
    if (const Failure *failure = answer.failure()) {
        finished(failure->message);
        co_return false;
    }
    // The list is changed before finished() is called, so a view that reacts to the end of the
    // call already sees it without the behaviour. If the list holds no data, removeLocally() does
    // nothing.
    m_ref.read(aiBehaviorsProvider(AiBehaviorStatus::active).notifier()).removeLocally(id);
    finished();
    co_return true;
}

const NotifierProvider<AiBehaviorDeleteNotifier> aiBehaviorDeleteProvider{
    [](Ref &ref) { return std::make_unique<AiBehaviorDeleteNotifier>(ref); },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorDeleteProvider"}};

AiBehaviorAssignUsersNotifier::AiBehaviorAssignUsersNotifier(std::shared_ptr<AiApiService> service)
    : m_service(std::move(service))
{
}

AiBehaviorAssignUsersNotifier::~AiBehaviorAssignUsersNotifier() = default;

// Shared end of submit() and detach(). An answer of true clears the error and gives true; a
// failure stores its message and gives false; an answer of false gives false with no error, so a
// caller cannot count on a text being there.
QCoro::Task<bool> AiBehaviorAssignUsersNotifier::finish(QCoro::Task<Result<bool>> call)
{
    const AliveToken alive = m_alive.token();
    started();
    const Result<bool> answer = co_await std::move(call);
    if (!alive)
        co_return false;
    if (answer.data() && *answer.data()) {
        finished();
        co_return true;
    }
    finished(answer.failure() ? std::optional<QString>(answer.failure()->message) : std::nullopt);
    co_return false;
}

QCoro::Task<bool> AiBehaviorAssignUsersNotifier::submit(QString behaviorId, QStringList memberIds)
{
    co_return co_await finish(
        m_service->assignAiBehaviorUsers(std::move(behaviorId), std::move(memberIds)));
}

QCoro::Task<bool> AiBehaviorAssignUsersNotifier::detach(QString behaviorId, QString memberId)
{
    co_return co_await finish(
        m_service->detachAiBehaviorUser(std::move(behaviorId), std::move(memberId)));
}

const NotifierProvider<AiBehaviorAssignUsersNotifier> aiBehaviorAssignUsersProvider{
    [](Ref &ref) {
        return std::make_unique<AiBehaviorAssignUsersNotifier>(ref.watch(aiApiServiceProvider));
    },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorAssignUsersProvider"}};

// Backs the shared option provider with this feature's request, so the typeahead's options come
// from AiApiService.
Override aiBehaviorOptionsOverride()
{
    return aiBehaviorOptionsProvider.overrideWith(&fetchBehaviorOptions);
}

const FutureProvider<QList<QuotaOption>> quotaOptionsProvider{
    &fetchQuotaOptions, ProviderOptions{.autoDispose = true, .name = "quotaOptionsProvider"}};

const FutureProvider<CompanyAiBehavior>::family<QString> aiBehaviorDetailProvider{
    &fetchDetail, ProviderOptions{.autoDispose = true, .name = "aiBehaviorDetailProvider"}};

const FutureProvider<QStringList>::family<QString> aiBehaviorModelsProvider{
    &fetchModels, ProviderOptions{.autoDispose = true, .name = "aiBehaviorModelsProvider"}};

const StateProvider<QString> aiBehaviorSearchQueryProvider{
    [](Ref &) { return QString(); },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorSearchQueryProvider"}};
const StateProvider<bool> aiBehaviorShowActiveProvider{
    [](Ref &) { return true; },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorShowActiveProvider"}};
const StateProvider<bool> aiBehaviorSearchExpandedProvider{
    [](Ref &) { return false; },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorSearchExpandedProvider"}};

AiBehaviorFormUiNotifier::AiBehaviorFormUiNotifier(Ref ref)
    : StateNotifier(AiBehaviorFormUiState{})
    , m_ref(std::move(ref))
{
}

AiBehaviorFormUiNotifier::~AiBehaviorFormUiNotifier() = default;

std::optional<qint64> AiBehaviorFormUiNotifier::currentQuota()
{
    const AsyncValue<QList<QuotaOption>> &options = m_ref.read(quotaOptionsProvider);
    // value() is null while no options have been loaded; quotaFor() then gets an empty list
    // together with the chosen key.
    return quotaFor(options.value() ? *options.value() : QList<QuotaOption>{}, state().usageLimit);
}

// Like the other plain setters, copies the state, changes one field and sets the result as a
// whole, so the other fields are kept and listeners get one complete state.
void AiBehaviorFormUiNotifier::setName(QString name)
{
    AiBehaviorFormUiState next = state();
    next.name = std::move(name);
    setState(std::move(next));
}

void AiBehaviorFormUiNotifier::setDescription(QString description)
{
    AiBehaviorFormUiState next = state();
    next.description = std::move(description);
    setState(std::move(next));
}

void AiBehaviorFormUiNotifier::setTone(QString tone)
{
    AiBehaviorFormUiState next = state();
    next.tone = std::move(tone);
    setState(std::move(next));
}

void AiBehaviorFormUiNotifier::setWorkingStyle(QString style)
{
    AiBehaviorFormUiState next = state();
    next.workingStyle = std::move(style);
    setState(std::move(next));
}

// Stores only the key of the limit. The number is worked out by currentQuota() when setProvider()
// or setModel() needs it, so options that load later still count.
void AiBehaviorFormUiNotifier::setUsageLimit(QString key)
{
    AiBehaviorFormUiState next = state();
    next.usageLimit = std::move(key);
    setState(std::move(next));
}

// Inserting replaces an earlier flag of the same provider, so the last switch position wins.
void AiBehaviorFormUiNotifier::setProviderEnabled(QString provider, bool enabled)
{
    AiBehaviorFormUiState next = state();
    next.enabledProviders.insert(std::move(provider), enabled);
    setState(std::move(next));
}

// The change is computed by ai_behavior_form from the present state and the quota valid at this
// moment. setModel() works the same way.
void AiBehaviorFormUiNotifier::setProvider(QString provider)
{
    setState(ai_behavior_form::setProvider(state(), std::move(provider), currentQuota()));
}

void AiBehaviorFormUiNotifier::setModel(QString model)
{
    setState(ai_behavior_form::setModel(state(), std::move(model), currentQuota()));
}

// Moves only the step, here and in goToAiBrain(): no field is checked or cleared, so going back
// and forth keeps what was entered.
void AiBehaviorFormUiNotifier::goToIdentity()
{
    AiBehaviorFormUiState next = state();
    next.currentStep = AiBehaviorFormStep::identity;
    setState(std::move(next));
}

void AiBehaviorFormUiNotifier::goToAiBrain()
{
    AiBehaviorFormUiState next = state();
    next.currentStep = AiBehaviorFormStep::aiBrain;
    setState(std::move(next));
}

void AiBehaviorFormUiNotifier::seedFromDetail(const CompanyAiBehavior &detail,
                                              const QList<QuotaOption> &options)
{
    if (m_seeded)
        return;
    // Set before the state changes, so a listener that calls back during setState() cannot seed
    // twice. Later details are ignored, which keeps them from overwriting what the user has typed
    // since.
    m_seeded = true;
    setState(ai_behavior_form::seed(state(), detail, options));
}

// The key only separates one form from another; the notifier never receives it. An existing
// behaviour's values arrive through seedFromDetail().
const NotifierProviderFamily<AiBehaviorFormUiNotifier, QString> aiBehaviorFormUiProvider{
    [](Ref &ref, const QString &) { return std::make_unique<AiBehaviorFormUiNotifier>(ref); },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorFormUiProvider"}};

AiBehaviorFormNotifier::AiBehaviorFormNotifier(Ref ref)
    : m_ref(std::move(ref))
{
}

AiBehaviorFormNotifier::~AiBehaviorFormNotifier() = default;

// Updates when an id is given and creates otherwise. None means a failure, whose text is in the
// state, or a notifier that was gone before the answer.
QCoro::Task<std::optional<CompanyAiBehavior>>
AiBehaviorFormNotifier::submit(std::optional<QString> id, AiBehaviorWrite write)
{
    const AliveToken alive = m_alive.token();
    started();
    const std::shared_ptr<AiApiService> service = m_ref.read(aiApiServiceProvider);
    auto call = id ? service->updateAiBehavior(*id, std::move(write))
                   : service->createAiBehavior(std::move(write));
    Result<CompanyAiBehavior> answer = co_await std::move(call);
    if (!alive)
        co_return std::nullopt;
    if (const Failure *failure = answer.failure()) {
        finished(failure->message);
        co_return std::nullopt;
    }
    AiBehaviorsNotifier &list =
        m_ref.read(aiBehaviorsProvider(AiBehaviorStatus::active).notifier());
    // The id parameter lives in the coroutine frame, so it can still be tested after the wait. An
    // update keeps its place in the list and a new behaviour goes on top, both before finished()
    // tells the views.
    if (id)
        list.replaceLocally(*answer.data());
    else
        list.addLocally(*answer.data());
    finished();
    co_return *answer.data();
}

const NotifierProvider<AiBehaviorFormNotifier> aiBehaviorFormProvider{
    [](Ref &ref) { return std::make_unique<AiBehaviorFormNotifier>(ref); },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorFormProvider"}};

} // namespace tavrin
