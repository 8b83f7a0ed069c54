#include "error_reporter/http/report_http_interceptor.h"

#include "core/constants/credential_requests.h"
#include "core/network/retry_interceptor.h"
#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/http/http_recorder.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kInterceptorSweepEvery = 64;

bool carriesCredentials(const HttpRequest &request)
{
    return request.carriesCredentials || CredentialRequests::matches(request.url.path());
}

} // namespace

ReportHttpInterceptor::ReportHttpInterceptor(
    std::function<std::shared_ptr<HttpRecorder>()> recorder)
    : m_recorder(std::move(recorder))
{
}

ReportHttpInterceptor::ReportHttpInterceptor()
    : ReportHttpInterceptor(&ErrorReport::httpRecorder)
{
}

ReportHttpInterceptor::~ReportHttpInterceptor() = default;

ReportHttpInterceptor::Key ReportHttpInterceptor::keyOf(const HttpRequest &request)
{
    return {&request, request.extra.value(RetryInterceptor::kRetryAttemptKey, 0).toInt()};
}

QCoro::Task<std::optional<HttpFault>> ReportHttpInterceptor::onRequest(HttpRequestPtr request)
{
    try {
        if (std::shared_ptr<HttpRecorder> recorder = m_recorder ? m_recorder() : nullptr) {
            if (++m_sinceSweep >= kInterceptorSweepEvery)
                sweepAbandoned();
            const bool credentials = carriesCredentials(*request);
            HttpCall call;
            call.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            call.client = QString::fromLatin1(HttpCallPayloads::kClientLabel);
            call.method = QString::fromLatin1(request->method).toUpper();
            call.url = request->url;
            call.secure = request->url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
            call.sentAt = recorder->clock().now();
            call.request = HttpCallPayloads::request(*request, !credentials);
            const Key key = keyOf(*request);
            if (const auto stale = m_calls.constFind(key); stale != m_calls.constEnd()) {
                // Only a request that is gone can share an address with a live one.
                if (const std::shared_ptr<HttpRecorder> owner = stale->recorder.lock())
                    owner->recordFailure(stale->call.withFailure(owner->clock().now(),
                                                                 HttpFailure{u"abandoned"_s, {}}));
                m_calls.erase(stale);
            }
            m_calls.insert(key, InFlight{call, recorder, request, credentials});
            recorder->recordStart(std::move(call));
        }
    } catch (...) {
        // Recording never fails a call.
    }
    co_return std::nullopt;
}

void ReportHttpInterceptor::onResponse(const HttpResponse &response)
{
    if (!response.request || m_calls.isEmpty())
        return;
    try {
        const auto found = m_calls.constFind(keyOf(*response.request));
        if (found == m_calls.constEnd())
            return;
        const InFlight entry = *found;
        m_calls.erase(found);
        const std::shared_ptr<HttpRecorder> recorder = entry.recorder.lock();
        if (!recorder)
            return;
        HttpCall finished = entry.call.withResponse(
            recorder->clock().now(), HttpCallPayloads::response(response, !entry.credentials),
            response.statusCode);
        recorder->recordFinish(std::move(finished));
    } catch (...) {
    }
}

QCoro::Task<std::optional<HttpResponse>>
ReportHttpInterceptor::onFault(std::shared_ptr<HttpFault> fault)
{
    try {
        if (fault->request && !m_calls.isEmpty()) {
            const auto found = m_calls.constFind(keyOf(*fault->request));
            if (found != m_calls.constEnd()) {
                const InFlight entry = *found;
                m_calls.erase(found);
                if (const std::shared_ptr<HttpRecorder> recorder = entry.recorder.lock()) {
                    HttpCall failed = entry.call.withFailure(recorder->clock().now(),
                                                             HttpCallPayloads::failure(*fault));
                    if (fault->response) {
                        failed.response =
                            HttpCallPayloads::response(*fault->response, !entry.credentials);
                        failed.statusCode = fault->response->statusCode;
                    }
                    recorder->recordFailure(std::move(failed));
                }
            }
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

// A request that a later step rejected never comes back through this step:
// once the request itself is gone, its call is closed as abandoned.
void ReportHttpInterceptor::sweepAbandoned()
{
    m_sinceSweep = 0;
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (!it->request.expired()) {
            ++it;
            continue;
        }
        if (const std::shared_ptr<HttpRecorder> recorder = it->recorder.lock())
            recorder->recordFailure(
                it->call.withFailure(recorder->clock().now(), HttpFailure{u"abandoned"_s, {}}));
        it = m_calls.erase(it);
    }
}

} // namespace tavrin
