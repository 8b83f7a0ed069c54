#pragma once

#include "core/socket/connected_listener.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "core/time/timer_handle.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <memory>

namespace tavrin {

class Clock;
class ProviderContainer;
class ReverbService;

/// True once the session's real-time link has stayed down longer than a quick
/// reconnection takes: a dropped socket that is back within the grace is not
/// worth a banner.
inline const StateProvider<bool> socketLinkDegradedProvider{[](Ref &) { return false; }};

/// Feeds the one connection state with the real-time link, and brings the
/// state back as soon as the connection is: while it is impaired, every few
/// seconds on the liveness clock it probes a service held unreachable,
/// reconnects a link that is down and, once the service or the link had been
/// found down, reads each faulted live channel again (each at most every
/// 15 s); a handshake of the link re-checks at once. UI thread.
class ConnectionWatch final {
public:
    static constexpr std::chrono::milliseconds kLinkGrace{5'000};
    static constexpr std::chrono::milliseconds kRecheckInterval{3'000};
    static constexpr std::chrono::milliseconds kChannelRetryInterval{15'000};

    /// `service` is null when the session has no real-time server configured;
    /// `clock` must outlive the watch.
    ConnectionWatch(ProviderContainer &container, std::shared_ptr<ReverbService> service,
                    Clock &clock);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    /// Whether the connection state is impaired now (re-checks are running).
    [[nodiscard]] bool isRechecking() const { return m_recheck.isActive(); }

    // Called by connectionWatchProvider's listeners.
    void onLinkEvent();
    void onImpairedChanged(bool impaired);

private:
    void recheck();
    void retryChannels();
    [[nodiscard]] bool linkDown() const;
    void setLinkDegraded(bool degraded);

    ProviderContainer &m_container;
    std::shared_ptr<ReverbService> m_service;
    Clock &m_clock;
    bool m_attempted = false;
    /// The service or the link was found down since the state became impaired.
    bool m_sawOutage = false;
    QHash<QString, std::chrono::microseconds> m_lastChannelRetry;
    TimerHandle m_grace;
    TimerHandle m_recheck;
    ConnectedListener m_link;
};

/// The session's connection watch, made when the main layout is first shown
/// and kept with the session (its link flag must never go stale).
extern const Provider<std::shared_ptr<ConnectionWatch>> connectionWatchProvider;

} // namespace tavrin
