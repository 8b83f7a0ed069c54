#pragma once

#include <QObject>

#include <QCoroTask>

#include <functional>
#include <list>
#include <memory>

namespace tavrin {

class ConnectivityPort;

/// Drains waiting reports when the application comes back to the foreground
/// and when the network comes back; one of its drains at a time.
class RemoteDrainScheduler final : public QObject {
    Q_OBJECT
public:
    using DrainAction = std::function<QCoro::Task<>()>;

    explicit RemoteDrainScheduler(DrainAction drain, QObject *parent = nullptr);
    ~RemoteDrainScheduler() override;

    /// Watches the application's state and, when given, the connectivity port.
    void start(ConnectivityPort *connectivity);

    /// "Active" counts as resumed.
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    void onConnectivityChanged(bool online);
    [[nodiscard]] bool isDraining() const { return m_draining; }

private:
    [[nodiscard]] QCoro::Task<> runDrain();

    DrainAction m_drain;
    bool m_wasOnline = true;
    std::optional<bool> m_lastReport;
    bool m_draining = false;
    std::list<QCoro::Task<>> m_running;
};

} // namespace tavrin
