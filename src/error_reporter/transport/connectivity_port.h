#pragma once

#include <QObject>

#include <memory>

namespace tavrin {

/// Whether the machine is online, as far as the platform can tell. The drain
/// scheduler re-sends waiting reports when this turns from offline to online.
class ConnectivityPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ConnectivityPort() override;

signals:
    void onlineChanged(bool online);
};

/// The port over QNetworkInformation's reachability; none (logged once) when
/// no back end loads, and the reporter then runs without that trigger.
[[nodiscard]] std::unique_ptr<ConnectivityPort> makeSystemConnectivityPort();

} // namespace tavrin
