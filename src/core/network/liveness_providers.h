#pragma once

#include "core/network/ping_client.h"
#include "core/state/provider.h"
#include "core/state/ref.h"
#include "core/state/required_override.h"
#include "core/state/state_provider.h"
#include "core/time/clock.h"

#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

namespace tavrin {

/// The service's reachability: unset until the first probe has finished,
/// true after a successful probe, false after two failed probes in a row.
inline const StateProvider<std::optional<bool>> checkHasInternetProvider{
    [](Ref &) { return std::optional<bool>(); }};

/// The round trip of the last successful probe in milliseconds; unset after a failure.
inline const StateProvider<std::optional<qint64>> pingRequestTime{
    [](Ref &) { return std::optional<qint64>(); }};

/// DEFAULT_URL + "/health-check"; set by the program's composition.
inline const Provider<QUrl> livenessProbeUrlProvider{
    mustBeOverridden<QUrl>("livenessProbeUrlProvider")};

/// The clock of the liveness monitor (tests override it with a FakeClock).
inline const Provider<Clock *> livenessClockProvider{[](Ref &) { return &systemClock(); }};

/// The session's liveness monitor; it publishes into the two state holders above.
inline const Provider<std::shared_ptr<PingClient>> pingClientProvider{[](Ref &ref) {
    auto client = std::make_shared<PingClient>(ref.read(livenessProbeUrlProvider),
                                               *ref.read(livenessClockProvider));
    QObject::connect(client.get(), &PingClient::hasInternetChanged, client.get(),
                     [ref](std::optional<bool> value) mutable {
                         if (ref.isAlive())
                             ref.read(checkHasInternetProvider.notifier()).setState(value);
                     });
    QObject::connect(client.get(), &PingClient::pingRequestTimeChanged, client.get(),
                     [ref](std::optional<qint64> value) mutable {
                         if (ref.isAlive())
                             ref.read(pingRequestTime.notifier()).setState(value);
                     });
    ref.onDispose([weak = std::weak_ptr<PingClient>(client)] {
        if (const auto alive = weak.lock())
            alive->stop();
    });
    return client;
}};

/// Runs the monitor while something watches it (the main layout); disposed
/// with its last watcher, which stops the monitor.
inline const Provider<std::monostate> internetMonitorProvider{
    [](Ref &ref) {
        const std::shared_ptr<PingClient> client = ref.watch(pingClientProvider);
        client->startMonitor();
        ref.onDispose([weak = std::weak_ptr<PingClient>(client)] {
            if (const auto alive = weak.lock())
                alive->stop();
        });
        return std::monostate{};
    },
    kAutoDispose};

} // namespace tavrin
