#include "error_reporter/http/http_recorder.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/http/http_redaction.h"
#include "error_reporter/http/http_service.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

ReportValue httpOptNumber(const std::optional<qint64> &value)
{
    return value ? ReportValue(*value) : ReportValue(nullptr);
}

QCoro::Task<> safeHttpCapture(EventCapturingHttpRecorder::CaptureAction capture, HttpCall call)
{
    const QString id = call.id;
    try {
        auto capturing = capture(std::move(call));
        co_await std::move(capturing);
    } catch (...) {
        reportLog(lcReportHttpCapture(), ReportLogLevel::Warning,
                  u"report.http.capture.fail call_id=%1 reason=%2"_s.arg(id, currentErrorText()));
    }
}

} // namespace

HttpRecorder::~HttpRecorder() = default;

StoreHttpRecorder::StoreHttpRecorder(std::shared_ptr<HttpRepository> repository,
                                     ErrorReportOptions options, const Clock &clock)
    : m_repository(std::move(repository))
    , m_options(std::move(options))
    , m_clock(clock)
{
}

bool StoreHttpRecorder::isIgnored(const QUrl &url) const
{
    // A pattern names a host, or a host and port ("127.0.0.1:8123").
    const QString host = url.host();
    const QString hostAndPort =
        url.port() >= 0 ? host + u':' + QString::number(url.port()) : QString();
    for (const ReportPattern &pattern : m_options.ignoredHttpHosts) {
        if (pattern.matches(host) || (!hostAndPort.isEmpty() && pattern.matches(hostAndPort)))
            return true;
    }
    return false;
}

HttpCall StoreHttpRecorder::redact(HttpCall call) const
{
    return HttpRedaction::redactCall(std::move(call), m_options.redactedRequestHeaders,
                                     m_options.redactedResponseHeaders);
}

QCoro::Task<> StoreHttpRecorder::recordStart(HttpCall call)
{
    return record(std::move(call), Stage::Start);
}

QCoro::Task<> StoreHttpRecorder::recordFinish(HttpCall call)
{
    return record(std::move(call), Stage::Finish);
}

QCoro::Task<> StoreHttpRecorder::recordFailure(HttpCall call)
{
    return record(std::move(call), Stage::Failure);
}

// Everything up to the hand-over to the database worker runs at once, so the
// writes of one call reach the worker in the order of its stages.
QCoro::Task<> StoreHttpRecorder::record(HttpCall call, Stage stage)
{
    if (!m_options.enabled || !m_options.recordHttpCalls || isIgnored(call.url))
        co_return;
    HttpCall redacted = redact(std::move(call));
    const QString id = redacted.id;
    const char *failText = "http.persist_start.fail";
    try {
        std::optional<QCoro::Task<VoidResult>> saving;
        switch (stage) {
        case Stage::Start: saving.emplace(m_repository->saveStart(redacted)); break;
        case Stage::Finish:
            failText = "http.persist_finish.fail";
            saving.emplace(m_repository->saveFinish(redacted));
            break;
        case Stage::Failure:
            failText = "http.persist_failure.fail";
            saving.emplace(m_repository->saveFailure(redacted));
            break;
        }
        if (stage != Stage::Start)
            emitBreadcrumb(redacted, stage == Stage::Failure);
        VoidResult saved = co_await std::move(*saving);
        if (const Failure *f = saved.failure())
            reportLog(
                lcReportHttpRecorder(), ReportLogLevel::Severe,
                u"%1 call_id=%2 reason=%3"_s.arg(QLatin1StringView(failText), id, f->message));
    } catch (...) {
        reportLog(
            lcReportHttpRecorder(), ReportLogLevel::Severe,
            u"%1 call_id=%2 reason=%3"_s.arg(QLatin1StringView(failText), id, currentErrorText()));
    }
}

void StoreHttpRecorder::emitBreadcrumb(const HttpCall &call, bool failure) const
{
    if (!m_options.effectiveHttpBreadcrumbs())
        return;
    try {
        const QString url = call.url.toString(QUrl::FullyEncoded);
        ReportMap data = ReportMap::object();
        data["url"] = utf8(url);
        data["method"] = utf8(call.method);
        data["status_code"] =
            call.statusCode ? ReportValue(*call.statusCode) : ReportValue(nullptr);
        data["reason"] =
            failure && call.error ? ReportValue(utf8(call.error->reason)) : ReportValue(nullptr);
        data["duration_ms"] = httpOptNumber(call.durationMs);
        data["request_body_size"] =
            call.request ? ReportValue(call.request->size) : ReportValue(nullptr);
        data["response_body_size"] =
            call.response ? ReportValue(call.response->size) : ReportValue(nullptr);
        ReportBreadcrumb crumb;
        crumb.type = u"http"_s;
        crumb.category = u"http"_s;
        crumb.level = failure ? ReportLevel::Error : ReportLevel::Info;
        crumb.message = call.method + u' ' + url;
        crumb.data = std::move(data);
        crumb.timestamp = m_clock.now();
        ErrorReport::addBreadcrumb(std::move(crumb));
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Warning,
                  u"http.breadcrumb.fail call_id=%1 reason=%2"_s.arg(call.id, currentErrorText()));
    }
}

QCoro::Task<> StoreHttpRecorder::pruneByCountAndAge(std::chrono::milliseconds maxAge)
{
    if (!m_options.enabled || !m_options.recordHttpCalls)
        co_return;
    try {
        auto pruning = m_repository->pruneByCountAndAge(maxAge);
        VoidResult pruned = co_await std::move(pruning);
        if (const Failure *f = pruned.failure())
            reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                      u"http.prune.fail reason="_s + f->message);
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                  u"http.prune.fail reason="_s + currentErrorText());
    }
}

EventCapturingHttpRecorder::EventCapturingHttpRecorder(std::shared_ptr<StoreHttpRecorder> inner,
                                                       CaptureAction capture)
    : m_inner(std::move(inner))
    , m_capture(std::move(capture))
{
}

QCoro::Task<> EventCapturingHttpRecorder::recordStart(HttpCall call)
{
    return m_inner->recordStart(std::move(call));
}

QCoro::Task<> EventCapturingHttpRecorder::recordFinish(HttpCall call)
{
    return recordEnd(std::move(call), false);
}

QCoro::Task<> EventCapturingHttpRecorder::recordFailure(HttpCall call)
{
    return recordEnd(std::move(call), true);
}

QCoro::Task<> EventCapturingHttpRecorder::recordEnd(HttpCall call, bool failed)
{
    const std::shared_ptr<StoreHttpRecorder> inner = m_inner;
    const HttpCall kept = call;
    auto recording =
        failed ? inner->recordFailure(std::move(call)) : inner->recordFinish(std::move(call));
    co_await std::move(recording);
    maybeCapture(kept);
}

QCoro::Task<> EventCapturingHttpRecorder::pruneByCountAndAge(std::chrono::milliseconds maxAge)
{
    return m_inner->pruneByCountAndAge(maxAge);
}

// The host filter does not apply here: a failing upload server is still worth an event.
void EventCapturingHttpRecorder::maybeCapture(const HttpCall &call)
{
    if (call.loading)
        return;
    if (!call.error && (!call.statusCode || (*call.statusCode >= 200 && *call.statusCode <= 299)))
        return;
    auto capturing = safeHttpCapture(m_capture, m_inner->redact(call));
    startDetached(std::move(capturing));
}

ReportEvent buildHttpErrorEvent(const HttpCall &call)
{
    const QString url = call.url.toString(QUrl::FullyEncoded);
    const bool failed = call.error.has_value();
    const std::optional<int> status = call.statusCode;
    ReportEvent event;
    event.eventId = ReportId::newId();
    event.timestamp = call.receivedAt.value_or(call.sentAt);
    event.level =
        status && *status >= 400 && *status <= 499 ? ReportLevel::Warning : ReportLevel::Error;
    const QString word = failed ? u"failed"_s : QString::number(status.value_or(0));
    event.message =
        ReportMessage{u"HTTP %1 %2 %3"_s.arg(call.method, word, url), std::nullopt, std::nullopt};
    ReportException exception;
    exception.type = failed ? u"HttpClientError"_s : u"HttpError"_s;
    exception.value =
        failed ? call.error->reason : u"Server responded %1"_s.arg(status.value_or(0));
    exception.mechanism.type = u"http"_s;
    exception.mechanism.handled = true;
    exception.mechanism.synthetic = false;
    event.exceptions.push_back(std::move(exception));
    event.tags.set(u"http.method"_s, call.method);
    event.tags.set(u"http.client"_s, call.client);
    if (status)
        event.tags.set(u"http.status"_s, QString::number(*status));
    ReportMap http = ReportMap::object();
    http["method"] = utf8(call.method);
    http["url"] = utf8(url);
    http["client"] = utf8(call.client);
    if (status)
        http["status_code"] = *status;
    if (call.durationMs)
        http["duration_ms"] = *call.durationMs;
    if (failed)
        http["error"] = utf8(call.error->reason);
    event.contexts.contexts.set(u"http"_s, std::move(http));
    return event;
}

} // namespace tavrin
