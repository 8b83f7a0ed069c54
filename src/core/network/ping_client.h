#pragma once

#include "core/time/clock.h"

#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace tavrin {

/// Decides whether the service can be reached by probing its health check on
/// a timer: every 45 s while healthy, every 10 s after a failure. Two failed
/// probes in a row declare it unreachable; one success makes it reachable.
/// The probe uses a fresh connection of its own (no interceptors, no
/// identification headers, no retries). UI thread.
class PingClient final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHealthyInterval{45'000};
    static constexpr std::chrono::milliseconds kFailingInterval{10'000};
    static constexpr std::chrono::milliseconds kProbeTimeout{3'000};

    /// `probeUrl` is DEFAULT_URL + "/health-check"; `clock` must outlive the client.
    PingClient(QUrl probeUrl, Clock &clock, QObject *parent = nullptr);
    ~PingClient() override;

    /// Stops any earlier run, marks the monitor running and probes at once.
    void startMonitor();
    /// Not running any more: the pending probe is cancelled, the failure count reset.
    void stop();
    /// An immediate probe on request of the HTTP layer; ignored when not
    /// running, while a probe runs, or while already offline.
    void probeNow();
    /// An immediate probe while the service is held unreachable, asked by the
    /// connection state so that a return is seen at once rather than at the
    /// next 10 s tick; ignored when not running or while a probe runs.
    void recheck();

    /// Unset before the first probe has finished.
    [[nodiscard]] std::optional<bool> hasInternet() const { return m_hasInternet; }
    /// The round trip of the last successful probe, in milliseconds.
    [[nodiscard]] std::optional<qint64> pingRequestTime() const { return m_pingRequestTime; }
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] bool isProbing() const { return m_probing; }
    [[nodiscard]] int failureCount() const { return m_failures; }

signals:
    void hasInternetChanged(std::optional<bool> hasInternet);
    void pingRequestTimeChanged(std::optional<qint64> milliseconds);

private:
    void tick();
    QCoro::Task<> runTick();
    QCoro::Task<> probe();
    QCoro::Task<bool> isServerReachable();
    void setHasInternet(std::optional<bool> value);
    void setPingRequestTime(std::optional<qint64> value);

    QUrl m_probeUrl;
    Clock &m_clock;
    std::optional<bool> m_hasInternet;
    std::optional<qint64> m_pingRequestTime;
    int m_failures = 0;
    bool m_running = false;
    bool m_probing = false;
    TimerHandle m_nextTick;
};

} // namespace tavrin
