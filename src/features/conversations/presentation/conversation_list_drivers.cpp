/*
 * Keeps the conversation lists and the active-now checks going through timers and socket
 * reconnects. Each provider creates a hold and returns it as its value, so the timer and listener
 * inside live as long as the hold does. Two of the providers also start a detached coroutine,
 * which waits for the socket connection and then fills that same hold. Callbacks that carry an
 * alive token test it before they use the container.
 */
#include "features/conversations/presentation/conversation_list_drivers.h"

#include "core/async/alive_guard.h"
#include "core/async/detached_task.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/logging/wake_diag.h"
#include "core/socket/connected_listener.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/future_provider.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/time/clock.h"
#include "core/time/timer_handle.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/domain/chat_providers.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::chrono::seconds kConversationFreshnessInterval{20};
constexpr std::chrono::seconds kActiveNowInterval{60};

// Shared by the provider's value and the startup coroutine, which can therefore fill it after the
// provider has returned.
struct ConversationDriverHold {
    TimerHandle timer;
    ConnectedListener reconnect;
};

// Takes Ref by value because the provider's function returns while this may still be waiting. The
// value the wait yields is ignored; only a provider that is gone by then stops the start.
QCoro::Task<> startFreshnessDriver(Ref ref, std::shared_ptr<ConversationDriverHold> hold)
{
    const AliveToken alive = ref.aliveToken();
    (void)co_await ref.future(reverbConnectionProvider);
    if (!alive)
        co_return;
    ProviderContainer *container = &ref.container();
    hold->timer = ref.clock().startRepeating(kConversationFreshnessInterval, [container, alive] {
        logWakeTick(u"freshnessPoll"_s);
        // alive is tested first because container is a raw pointer that may no longer be valid
        // without it. While the app is not resumed the counter stays unchanged, though the wake is
        // still logged.
        if (!alive || !container->read(appResumedProvider))
            return;
        container->read(conversationListFreshnessTickProvider.notifier()).update([](quint64 n) {
            return n + 1;
        });
    });
}

QCoro::Task<> sendActiveNowCheckTask(std::shared_ptr<ActiveNowRepository> activeNow, QString peer,
                                     std::optional<QString> userId)
{
    // A refusal (no user, no socket) is left to the next tick or reconnect.
    auto sending = activeNow->sendActiveNowCheck(std::move(peer), std::move(userId));
    (void)co_await std::move(sending);
}

// Reads the user and the repository on every check, so a change of either is picked up without a
// new timer. A missing user is passed on as no id, while a missing repository or an empty peer id
// sends nothing.
void sendActiveNowCheckOnce(ProviderContainer *container, QString peerId)
{
    const std::optional<User> user = container->read(sessionProvider).user;
    std::shared_ptr<ActiveNowRepository> repository = container->read(activeNowRepositoryProvider);
    if (!repository || peerId.isEmpty())
        return;
    startDetached(sendActiveNowCheckTask(std::move(repository), std::move(peerId),
                                         user ? std::optional<QString>(user->id) : std::nullopt));
}

QCoro::Task<> startActiveNowDriver(Ref ref, QString peerId,
                                   std::shared_ptr<ConversationDriverHold> hold)
{
    const AliveToken alive = ref.aliveToken();
    std::shared_ptr<ReverbService> service = ref.read(reverbServiceProvider);
    (void)co_await ref.future(reverbConnectionProvider);
    if (!alive)
        co_return;
    ProviderContainer *container = &ref.container();
    // The first check goes out at once; otherwise it would wait 60 seconds for the timer.
    sendActiveNowCheckOnce(container, peerId);
    hold->timer = ref.clock().startRepeating(kActiveNowInterval, [container, peerId, alive] {
        if (alive)
            sendActiveNowCheckOnce(container, peerId);
    });
    // Without a service the driver still works, on its timer alone.
    if (service)
        hold->reconnect = listenSocketReconnect(*service, [container, peerId, alive] {
            if (alive)
                sendActiveNowCheckOnce(container, peerId);
        });
}

} // namespace

const Provider<std::shared_ptr<void>> conversationListFreshnessDriverProvider{
    [](Ref &ref) {
        auto hold = std::make_shared<ConversationDriverHold>();
        startDetached(startFreshnessDriver(ref, hold));
        // The pointer hides the type from users of the provider, yet releasing the last one still
        // runs the hold's own destructor.
        return std::shared_ptr<void>(hold);
    },
    {.autoDispose = true, .name = "conversationListFreshnessDriverProvider"}};

// Each peer id has its own driver, with a separate hold and timer.
const Provider<std::shared_ptr<void>>::family<QString> activeNowDriverProvider{
    [](Ref &ref, const QString &peerId) {
        (void)ref.watch(activeNowRepositoryProvider);
        auto hold = std::make_shared<ConversationDriverHold>();
        startDetached(startActiveNowDriver(ref, peerId, hold));
        return std::shared_ptr<void>(hold);
    },
    {.autoDispose = true, .name = "activeNowDriverProvider"}};

// Uses neither a timer nor a wait: a reconnect alone triggers the refresh, as updates may have
// been missed while the socket was down. Without a service the hold stays empty.
const Provider<std::shared_ptr<void>> conversationReconnectResyncProvider{
    [](Ref &ref) {
        auto hold = std::make_shared<ConversationDriverHold>();
        if (std::shared_ptr<ReverbService> service = ref.watch(reverbServiceProvider)) {
            ProviderContainer *container = &ref.container();
            hold->reconnect = listenSocketReconnect(
                *service, [container] { bumpConversationListSilentRefresh(*container); });
        }
        return std::shared_ptr<void>(hold);
    },
    {.name = "conversationReconnectResyncProvider"}};

} // namespace tavrin
