#include "error_reporter/http/http_recorder.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/http/http_redaction.h"
#include "error_reporter/http/http_service.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"

#include <QCoreApplication>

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

struct StoreHttpRecorder::Pending {
    HttpCall call;
    HttpCallStage stage;
};

StoreHttpRecorder::StoreHttpRecorder(std::shared_ptr<HttpRepository> repository,
                                     ErrorReportOptions options, const Clock &clock)
    : m_repository(std::move(repository))
    , m_options(std::move(options))
    , m_clock(clock)
{
}

StoreHttpRecorder::~StoreHttpRecorder() = default;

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

void StoreHttpRecorder::setAfterEnd(std::function<void(const HttpCall &)> afterEnd)
{
    m_afterEnd = std::move(afterEnd);
}

void StoreHttpRecorder::recordStart(HttpCall call)
{
    submit(std::move(call), quint8(HttpCallStage::Start));
}

void StoreHttpRecorder::recordFinish(HttpCall call)
{
    submit(std::move(call), quint8(HttpCallStage::Finish));
}

void StoreHttpRecorder::recordFailure(HttpCall call)
{
    submit(std::move(call), quint8(HttpCallStage::Failure));
}

void StoreHttpRecorder::submit(HttpCall call, quint8 stageValue)
{
    const auto stage = HttpCallStage(stageValue);
    try {
        if (!m_options.enabled || !m_options.recordHttpCalls)
            return;
        HttpCall redacted = HttpRedaction::redactCall(std::move(call));
        if (isIgnored(redacted.url)) {
            if (stage != HttpCallStage::Start && m_afterEnd)
                m_afterEnd(redacted);
            return;
        }
        m_pending.push_back({std::move(redacted), stage});
        if (m_flushScheduled)
            return;
        m_flushScheduled = true;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            flush();
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [weak = weak_from_this()] {
                if (const std::shared_ptr<StoreHttpRecorder> self = weak.lock())
                    self->flush();
            },
            Qt::QueuedConnection);
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                  u"http.record.fail reason="_s + currentErrorText());
    }
}

void StoreHttpRecorder::flush()
{
    m_flushScheduled = false;
    if (m_pending.empty())
        return;
    std::vector<Pending> batch;
    batch.swap(m_pending);
    ++m_batchesInFlight;
    startDetached(writeBatch(shared_from_this(), std::move(batch)));
}

QCoro::Task<> StoreHttpRecorder::writeBatch(std::shared_ptr<StoreHttpRecorder> self,
                                            std::vector<Pending> batch)
{
    std::vector<HttpCallWrite> writes;
    writes.reserve(batch.size());
    for (const Pending &pending : batch)
        writes.push_back({pending.call, pending.stage});
    std::vector<VoidResult> results;
    try {
        auto saving = self->m_repository->save(std::move(writes));
        results = co_await std::move(saving);
    } catch (...) {
        results.assign(batch.size(), VoidResult(Failure{currentErrorText()}));
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const Pending &pending = batch[i];
        if (i < results.size()) {
            if (const Failure *f = results[i].failure()) {
                const char *text = pending.stage == HttpCallStage::Start ? "http.persist_start.fail"
                                   : pending.stage == HttpCallStage::Finish
                                       ? "http.persist_finish.fail"
                                       : "http.persist_failure.fail";
                reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                          u"%1 call_id=%2 reason=%3"_s.arg(QLatin1StringView(text), pending.call.id,
                                                           f->message));
            }
        }
        if (pending.stage == HttpCallStage::Start)
            continue;
        // Whether or not the write succeeded.
        self->emitBreadcrumb(pending.call, pending.stage == HttpCallStage::Failure);
        if (self->m_afterEnd)
            self->m_afterEnd(pending.call);
    }
    --self->m_batchesInFlight;
    self->wakeIfIdle();
}

void StoreHttpRecorder::wakeIfIdle()
{
    if (m_batchesInFlight > 0 || !m_pending.empty())
        return;
    std::vector<std::shared_ptr<WakeOnce>> waiters;
    waiters.swap(m_waiters);
    for (const std::shared_ptr<WakeOnce> &waiter : waiters)
        waiter->wake();
}

QCoro::Task<> StoreHttpRecorder::flushed()
{
    const std::shared_ptr<StoreHttpRecorder> self = shared_from_this();
    if (self->m_flushScheduled)
        self->flush();
    if (self->m_batchesInFlight == 0 && self->m_pending.empty())
        co_return;
    auto waiter = std::make_shared<WakeOnce>();
    self->m_waiters.push_back(waiter);
    co_await *waiter;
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
    const std::shared_ptr<HttpRepository> repository = m_repository;
    try {
        auto pruning = repository->pruneByCountAndAge(maxAge);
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
{
    // Decided on the call as it ended; no capture while loading or for 2xx.
    m_inner->setAfterEnd([capture = std::move(capture)](const HttpCall &call) {
        if (call.loading)
            return;
        if (!call.error &&
            (!call.statusCode || (*call.statusCode >= 200 && *call.statusCode <= 299)))
            return;
        startDetached(safeHttpCapture(capture, call));
    });
}

void EventCapturingHttpRecorder::recordStart(HttpCall call)
{
    m_inner->recordStart(std::move(call));
}

void EventCapturingHttpRecorder::recordFinish(HttpCall call)
{
    m_inner->recordFinish(std::move(call));
}

void EventCapturingHttpRecorder::recordFailure(HttpCall call)
{
    m_inner->recordFailure(std::move(call));
}

QCoro::Task<> EventCapturingHttpRecorder::pruneByCountAndAge(std::chrono::milliseconds maxAge)
{
    return m_inner->pruneByCountAndAge(maxAge);
}

QCoro::Task<> EventCapturingHttpRecorder::flushed()
{
    return m_inner->flushed();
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
