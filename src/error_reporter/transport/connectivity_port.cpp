/*
 * Turns Qt's reachability changes into onlineChanged, through an implementation that stays private
 * behind the interface. The factory loads a backend and checks the instance before it builds the
 * port, so the constructor can connect without a null check.
 */
#include "error_reporter/transport/connectivity_port.h"

#include "error_reporter/logging.h"

#include <QNetworkInformation>

using namespace Qt::StringLiterals;

namespace tavrin {

ConnectivityPort::~ConnectivityPort() = default;

namespace {

class SystemConnectivityPort final : public ConnectivityPort {
public:
    explicit SystemConnectivityPort(QNetworkInformation *info)
    {
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    // Only Disconnected counts as offline: Unknown, Local and Site reachability
                    // are reported as online too.
                    emit onlineChanged(reachability !=
                                       QNetworkInformation::Reachability::Disconnected);
                });
    }
};

} // namespace

std::unique_ptr<ConnectivityPort> makeSystemConnectivityPort()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability) ||
        !QNetworkInformation::instance()) {
        // A function-local static, so the warning is written once per process however often the
        // factory fails.
        static bool logged = false;
        if (!logged) {
            logged = true;
            reportLog(lcReportTransportRetry(), ReportLogLevel::Warning,
                      u"report.retry.connectivity.unavailable reason=no_backend"_s);
        }
        return nullptr;
    }
    return std::make_unique<SystemConnectivityPort>(QNetworkInformation::instance());
}

} // namespace tavrin

#include "moc_connectivity_port.cpp"
