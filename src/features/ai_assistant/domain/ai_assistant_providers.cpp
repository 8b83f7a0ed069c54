/*
 * Holds the AI chat's shared state as providers and sets up the user's personal conversation. The
 * two repository providers have to be overridden, while the user, company and outside-provider
 * values start out empty. personalChatInitProvider reads the company, has the setup repository
 * create a conversation, publishes the result into the state providers and starts the message list
 * of its slug. The last two providers turn the scan areas picked for a slug into the value a
 * question carries.
 */
#include "features/ai_assistant/domain/ai_assistant_providers.h"

#include "core/async/detached_task.h"
#include "core/state/required_override.h"
#include "core/time/clock.h"
#include "features/ai_assistant/domain/logging.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::ai_assistant {

// Named, not anonymous: the provider's coroutine frame calls it.
namespace providers_detail {

void logSetup(const QString &line)
{
    // noquote() drops the quotation marks QDebug would otherwise put around a QString.
    qCInfo(lcAskConversation).noquote() << "personal chat:" << line;
}

} // namespace providers_detail

// An empty optional equals no number, so a missing retention falls through to None, as does an
// unlisted one such as 14.
CleanupOption cleanupOptionOfRetention(std::optional<int> retentionDays)
{
    if (retentionDays == 7)
        return CleanupOption::Week;
    if (retentionDays == 30)
        return CleanupOption::Month;
    return CleanupOption::None;
}

const Provider<std::shared_ptr<AskMessageRepository>> askMessageRepositoryProvider{
    mustBeOverridden<std::shared_ptr<AskMessageRepository>>("askMessageRepositoryProvider")};

const Provider<std::optional<QString>> aiChatUserIdProvider{
    [](Ref &) { return std::optional<QString>(); }};
const Provider<std::optional<QString>> aiChatCompanyIdProvider{
    [](Ref &) { return std::optional<QString>(); }};
const Provider<QList<AiChatProvider>> aiChatProvidersProvider{
    [](Ref &) { return QList<AiChatProvider>(); }};
const StateProvider<std::optional<QString>> personalChatSlugProvider{
    [](Ref &) { return std::optional<QString>(); }};

const StateProvider<std::optional<AssistantConversation>> personalConversationProvider{
    [](Ref &) { return std::optional<AssistantConversation>(); }};
const StateProvider<std::optional<QString>> selectedChatProvider{
    [](Ref &) { return std::optional<QString>(); }};
const StateProvider<std::optional<QString>> selectedAiProviderProvider{
    [](Ref &) { return std::optional<QString>(); }};
const StateProvider<std::optional<QString>> selectedLlmSessionProvider{
    [](Ref &) { return std::optional<QString>(); }};
const StateProvider<CleanupOption> cleanupOptionProvider{[](Ref &) { return CleanupOption::None; }};

const NotifierProvider<MessageNotifier>::family<QString> messageListProvider{
    [](Ref &ref, const QString &slug) {
        // Building the notifier already starts a load, because its constructor calls
        // loadMessages(); the first use of a slug therefore sends a request.
        return std::make_unique<MessageNotifier>(ref.watch(askMessageRepositoryProvider), slug,
                                                 ref.watch(aiChatUserIdProvider), ref.clock());
    }};

const Provider<std::shared_ptr<AssistantSetupRepository>> assistantSetupRepositoryProvider{
    mustBeOverridden<std::shared_ptr<AssistantSetupRepository>>(
        "assistantSetupRepositoryProvider")};

// The Ref is taken by value because the coroutine frame keeps using it after the first suspension.
// The alive token is tested after each await, before other providers are read or written.
const FutureProvider<std::optional<QString>> personalChatInitProvider{
    [](Ref ref) -> QCoro::Task<Result<std::optional<QString>>> {
        const AliveToken alive = ref.aliveToken();
        auto turn = ref.clock().delay(0ms);
        co_await std::move(turn);
        if (!alive)
            co_return Failure::cancelled();
        const std::optional<QString> company = ref.read(aiChatCompanyIdProvider);
        // Having no company is a normal outcome: the result is a success holding no slug, and
        // nothing is created.
        if (!company || company->isEmpty()) {
            providers_detail::logSetup(
                u"No company found, skipping personal chat initialization"_s);
            co_return Success{std::optional<QString>()};
        }
        providers_detail::logSetup(u"Initializing personal chat room..."_s);
        std::shared_ptr<AssistantSetupRepository> setup =
            ref.read(assistantSetupRepositoryProvider);
        auto creating =
            setup->createAskConversation(*company, u"Personal Chat Room"_s, u"private"_s);
        Result<AssistantConversation> created = co_await std::move(creating);
        if (!alive)
            co_return Failure::cancelled();
        // An empty slug counts as a failure, since the slug is the key for the selection and the
        // message list. data() is reached only once isFailure() was false.
        if (created.isFailure() || created.data()->slug.isEmpty()) {
            providers_detail::logSetup(u"Personal chat creation returned no usable conversation"_s);
            co_return Failure{u"Personal chat initialization failed"_s};
        }
        const QString slug = created.data()->slug;
        // The conversation, its slug and the cleanup option are set before the selection, so
        // whoever reacts to selectedChatProvider finds them in place.
        ref.read(personalConversationProvider.notifier()).setState(*created.data());
        ref.read(personalChatSlugProvider.notifier()).setState(slug);
        ref.read(cleanupOptionProvider.notifier())
            .setState(cleanupOptionOfRetention(created.data()->retentionDays));
        ref.read(selectedChatProvider.notifier()).setState(slug);
        // Not awaited: setup succeeds even if this load fails. loadMessages() returns at once when
        // a load is already running, such as the one the constructor starts.
        startDetached(ref.read(messageListProvider(slug).notifier()).loadMessages(true));
        co_return Success{std::optional<QString>(slug)};
    },
    kAutoDispose};

const FutureProvider<QList<AskScanType>> askScanTypesProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<AskScanType>>> {
        std::shared_ptr<AssistantSetupRepository> setup =
            ref.read(assistantSetupRepositoryProvider);
        auto loading = setup->getScanTypes();
        Result<QList<AskScanType>> types = co_await std::move(loading);
        // No list means no picker: every question covers all areas.
        if (types.isFailure())
            co_return Success{QList<AskScanType>()};
        co_return types;
    },
    kAutoDispose};

const StateProvider<QStringList>::family<QString> askScanTypeSelectionProvider{
    [](Ref &, const QString &) { return QStringList(); }, kAutoDispose};

const Provider<std::optional<QStringList>>::family<QString> effectiveAskTypesProvider{
    [](Ref &ref, const QString &slug) -> std::optional<QStringList> {
        const QStringList chosen = ref.watch(askScanTypeSelectionProvider(slug));
        // An empty choice becomes nullopt rather than an empty list: {} gives none, {"a", "b"}
        // stays as it is.
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    },
    kAutoDispose};

} // namespace tavrin::ai_assistant
