#include "features/meeting_minutes/domain/summary_stream_ports.h"

#include "core/async/wake_once.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/time/clock.h"

#include <chrono>
#include <memory>

namespace tavrin {

namespace {

// How long a summary waits for its channel's confirmation before asking anyway.
constexpr std::chrono::seconds kConfirmationWait{10};

} // namespace

namespace summary_stream_detail {

// Named, not anonymous: a coroutine frame calls it. Events the service sends
// on a channel before it has confirmed this socket's subscription reach no
// one, and a summary's first pieces follow its request at once: the request
// goes once the channel is confirmed, or after a bounded wait (the first-piece
// watchdog covers a stream lost even so).
QCoro::Task<> waitForConfirmation(std::shared_ptr<ReverbService> reverb, QString channel,
                                  Clock &clock)
{
    if (reverb->isChannelConfirmed(channel))
        co_return;
    auto once = std::make_shared<WakeOnce>();
    once->setTimer(clock.startTimer(kConfirmationWait, [weak = std::weak_ptr(once)] {
        if (const auto woken = weak.lock())
            woken->wake();
    }));
    const ConnectedListener listener = reverb->onChannelConfirmed(
        [weak = std::weak_ptr(once), service = std::weak_ptr(reverb), channel] {
            const auto woken = weak.lock();
            const auto live = service.lock();
            if (woken && live && live->isChannelConfirmed(channel))
                woken->wake();
        });
    co_await *once;
}

} // namespace summary_stream_detail

std::unique_ptr<SummaryStreamController>
makeSessionSummaryStream(Ref ref, QString minuteId, SummaryStreamController::Callbacks callbacks)
{
    auto wait = [ref]() mutable -> QCoro::Task<> {
        auto connecting = ref.future(reverbConnectionProvider);
        (void)co_await std::move(connecting);
    };
    auto subscribe = [ref](QString channel, SocketEventMap events) mutable
        -> QCoro::Task<Result<SummaryStreamController::Teardown>> {
        if (!ref.isAlive())
            co_return Failure{QStringLiteral("session ended")};
        const std::shared_ptr<ReverbService> reverb = ref.read(reverbServiceProvider);
        // Read before the first suspension: the capture may be gone after it.
        Clock &clock = ref.clock();
        auto subscribing = reverb->subscribeWithAutoReconnect(channel, std::move(events));
        Result<ReverbChannelSubscription> subscribed = co_await std::move(subscribing);
        if (const Failure *failure = subscribed.failure())
            co_return *failure;
        auto held = std::make_shared<ReverbChannelSubscription>(std::move(*subscribed.data()));
        auto confirming = summary_stream_detail::waitForConfirmation(reverb, channel, clock);
        co_await std::move(confirming);
        co_return Result<SummaryStreamController::Teardown>::success([held] { held->dispose(); });
    };
    return std::make_unique<SummaryStreamController>(std::move(minuteId), std::move(wait),
                                                     std::move(subscribe), std::move(callbacks),
                                                     ref.clock());
}

} // namespace tavrin
