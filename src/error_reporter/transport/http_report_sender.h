#pragma once

#include "error_reporter/model/report_event.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class HttpClient;

/// Posts one event to the endpoint over a client of its own: no interceptors
/// (the upload is never recorded, authenticated or retried), 10 s to connect
/// and send, 10 s of silence while receiving, on the injected clock, and no
/// redirect is followed, so the project key reaches no other host.
class HttpReportSender final {
public:
    static constexpr std::chrono::milliseconds kTimeout{10'000};

    /// `network` and `clock` must outlive the sender.
    HttpReportSender(QUrl endpoint, QString projectKey, QNetworkAccessManager &network,
                     Clock &clock);
    ~HttpReportSender();

    /// https, or http to a loopback host (tests and the development service).
    [[nodiscard]] static bool acceptsEndpoint(const QUrl &endpoint);

    /// True when the endpoint answered 2xx; never throws.
    [[nodiscard]] QCoro::Task<bool> send(ReportMap json);

private:
    QUrl m_endpoint;
    QByteArray m_projectKey;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace tavrin
