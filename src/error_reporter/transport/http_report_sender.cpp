/*
 * Posts one report as JSON and reduces every outcome to a bool. The constructor builds a client
 * with its own options; send() fills one request from the stored endpoint and key, awaits the
 * answer and logs how it went. A failed answer and a caught exception both end in false, so the
 * caller learns only whether the report was delivered.
 */
#include "error_reporter/transport/http_report_sender.h"

#include "core/config/service_url.h"
#include "core/network/http_client.h"
#include "core/network/http_fault.h"
#include "error_reporter/client/capture_mark.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

HttpReportSender::HttpReportSender(QUrl endpoint, QString projectKey,
                                   QNetworkAccessManager &network, Clock &clock)
    : m_endpoint(std::move(endpoint))
    , m_projectKey(projectKey.toUtf8())
{
    HttpClientOptions options;
    options.connectTimeout = kTimeout;
    options.receiveTimeout = kTimeout;
    // Whatever headers the options start with are dropped; send() sets the content type and the
    // key on each request.
    options.defaultHeaders.clear();
    options.followRedirects = false;
    m_client = std::make_unique<HttpClient>(std::move(options), network, clock);
}

HttpReportSender::~HttpReportSender() = default;

bool HttpReportSender::acceptsEndpoint(const QUrl &endpoint)
{
    if (!endpoint.isValid() || endpoint.host().isEmpty())
        return false;
    if (endpoint.scheme() == u"https")
        return true;
    if (endpoint.scheme() != u"http")
        return false;
    return isLoopbackHost(endpoint.host());
}

QCoro::Task<bool> HttpReportSender::send(ReportMap json)
{
    const CaptureMark mark;
    // Declared outside the try so that the catch block can still name the event. It stays empty
    // when "event_id" is missing or not a string, and the upload goes ahead anyway.
    QString eventId;
    try {
        if (json.contains("event_id") && json["event_id"].is_string())
            eventId = fromUtf8(json["event_id"].get<std::string>());
        // The request is built inside the try as well, so an exception from building it becomes a
        // logged false like one from sending.
        auto request = std::make_shared<HttpRequest>();
        request->method = "POST";
        request->url = m_endpoint;
        request->path = m_endpoint.toString();
        request->setHeader("Content-Type", "application/json");
        request->setHeader("X-Project-Key", m_projectKey);
        request->bodyKind = RequestBodyKind::Json;
        request->body = jsonText(json);
        // The answer is read as plain bytes and ignored.
        request->responseType = ResponseType::Bytes;
        MarkedWait sending(m_client->send(std::move(request)));
        Result<HttpResponse> answer = co_await std::move(sending);
        if (answer.isSuccess()) {
            reportLog(lcReportTransportHttp(), ReportLogLevel::Fine,
                      u"remote.send.ok event_id="_s + eventId);
            co_return true;
        }
        const Failure *failure = answer.failure();
        // Null when the failure is not an HttpFault; it is then logged below with the kind
        // "unknown".
        const HttpFault *fault = failure->as<HttpFault>();
        if (fault && fault->kind == HttpFaultKind::BadResponse) {
            reportLog(lcReportTransportHttp(), ReportLogLevel::Warning,
                      u"remote.send.fail event_id=%1 status=%2"_s.arg(eventId).arg(
                          fault->statusCode().value_or(0)));
        } else {
            reportLog(
                lcReportTransportHttp(), ReportLogLevel::Warning,
                u"remote.send.error event_id=%1 kind=%2 reason=%3"_s.arg(
                    eventId, fault ? faultKindName(fault->kind) : u"unknown"_s, failure->message));
        }
    } catch (...) {
        reportLog(lcReportTransportHttp(), ReportLogLevel::Severe,
                  u"remote.send.unexpected event_id="_s + eventId + u" reason="_s +
                      currentErrorText());
    }
    // On false the transport skips the sent mark, so the event stays listed for a later drain.
    co_return false;
}

} // namespace tavrin
