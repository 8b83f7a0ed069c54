/*
 * Follows requests through the client's chain and turns them into a start write and an end write
 * for the recorder. onRequest captures the call and keeps a copy in a table of calls in flight;
 * onResponse or onFault later takes that entry out, completes it and hands it on. The table holds
 * its request and recorder weakly, so it keeps neither alive, and an entry whose request is gone
 * is closed as abandoned.
 */
#include "error_reporter/http/report_http_interceptor.h"

#include "core/network/retry_interceptor.h"
#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/http/http_recorder.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The 64th recorded request since the last sweep triggers the next one, so abandoned entries get
// cleared without walking the table on every request.
constexpr int kInterceptorSweepEvery = 64;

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
    // The key is worked out anew when the answer or fault arrives, so the attempt number in extra
    // must not change in between. A request without one counts as attempt 0.
    return {&request, request.extra.value(RetryInterceptor::kRetryAttemptKey, 0).toInt()};
}

QUuid ReportHttpInterceptor::nextCallId()
{
    // Two draws give 128 bits, six of which are then overwritten: a low group of 0xABCD becomes
    // 0x4BCD, and a top byte of 0xFF becomes 0xBF.
    const quint64 high = m_callIds.generate64();
    const quint64 low = m_callIds.generate64();
    // A version 4 (random) id of the RFC 4122 variant.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                 uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40),
                 uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

QCoro::Task<std::optional<HttpFault>> ReportHttpInterceptor::onRequest(HttpRequestPtr request)
{
    try {
        if (std::shared_ptr<HttpRecorder> recorder = m_recorder ? m_recorder() : nullptr) {
            if (++m_sinceSweep >= kInterceptorSweepEvery)
                sweepAbandoned();
            HttpCallCapture call =
                HttpCallCapture::of(*request, nextCallId(), recorder->clock().now());
            const Key key = keyOf(*request);
            if (const auto stale = m_calls.find(key); stale != m_calls.end()) {
                // Only a request that is gone can share an address with a live one.
                if (const std::shared_ptr<HttpRecorder> owner = stale->recorder.lock()) {
                    stale->call.fail(owner->clock().now(), HttpFailure{u"abandoned"_s, {}});
                    owner->recordEnd(std::move(stale->call));
                }
                m_calls.erase(stale);
            }
            // The table takes its copy before the original is moved away, so the start and the end
            // carry the same call id.
            m_calls.insert(key, InFlight{call, recorder, request});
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
        const auto found = m_calls.find(keyOf(*response.request));
        if (found == m_calls.end())
            return;
        // The entry leaves the table before anything is recorded, so a later throw cannot leave it
        // there to be ended twice.
        InFlight entry = std::move(*found);
        m_calls.erase(found);
        // The end goes to the recorder that took the start, not to whichever one m_recorder would
        // give now. If that one is gone, the call is dropped.
        const std::shared_ptr<HttpRecorder> recorder = entry.recorder.lock();
        if (!recorder)
            return;
        entry.call.answer(recorder->clock().now(), response);
        recorder->recordEnd(std::move(entry.call));
    } catch (...) {
    }
}

QCoro::Task<std::optional<HttpResponse>>
ReportHttpInterceptor::onFault(std::shared_ptr<HttpFault> fault)
{
    try {
        if (fault->request && !m_calls.isEmpty()) {
            const auto found = m_calls.find(keyOf(*fault->request));
            if (found != m_calls.end()) {
                InFlight entry = std::move(*found);
                m_calls.erase(found);
                if (const std::shared_ptr<HttpRecorder> recorder = entry.recorder.lock()) {
                    const Instant now = recorder->clock().now();
                    // A fault may carry a response: it is put in first, then the failure, both
                    // with the same time.
                    if (fault->response)
                        entry.call.answer(now, *fault->response);
                    entry.call.fail(now, HttpCallPayloads::failure(*fault));
                    recorder->recordEnd(std::move(entry.call));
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
        if (const std::shared_ptr<HttpRecorder> recorder = it->recorder.lock()) {
            it->call.fail(recorder->clock().now(), HttpFailure{u"abandoned"_s, {}});
            recorder->recordEnd(std::move(it->call));
        }
        // erase gives the next entry, so only the branch that keeps an entry steps forward itself.
        it = m_calls.erase(it);
    }
}

} // namespace tavrin
