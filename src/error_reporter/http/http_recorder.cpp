/*
 * Queues the stages of HTTP calls in memory, saves them in batches through the repository, and
 * afterwards adds breadcrumbs and turns bad calls into error events. A stage goes into m_pending;
 * the window timer, a full queue, a bad ending, flushed() or application quit then leads to
 * flush(), which moves the queue into a writeBatch coroutine. That coroutine awaits the save, logs
 * failed writes, runs the after-end hook and wakes those waiting in flushed(). The queue, its
 * start index and the in-flight count have no lock, so they belong to one thread.
 * StoreHttpRecorder must be owned by a shared_ptr, because flush() calls shared_from_this().
 */
#include "error_reporter/http/http_recorder.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/time/clock.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Takes the action and the call by value, so the coroutine frame owns both while it is suspended.
// Exceptions end here, whether from making the task or from awaiting it, because the coroutine is
// started detached and has no caller to receive them.
QCoro::Task<> safeHttpCapture(EventCapturingHttpRecorder::CaptureAction capture, HttpCall call)
{
    // Copied first, since the call is moved into the action and the log line still needs its id.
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

// The quit hook captures a bare this. Its connection is bound to m_quitContext, so destroying that
// object cuts the connection before the other members go.
StoreHttpRecorder::StoreHttpRecorder(std::shared_ptr<HttpRepository> repository,
                                     ErrorReportOptions options, Clock &clock)
    : m_repository(std::move(repository))
    , m_options(std::move(options))
    , m_clock(clock)
    , m_quitContext(std::make_unique<QObject>())
{
    // The last window is written while the event loop and the worker still run.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_quitContext.get(),
                         [this] { flush(); });
}

// flush() cannot be used here: shared_from_this() throws once the last owner has gone. The
// coroutine below therefore holds the repository and the batch, and nothing of this object.
StoreHttpRecorder::~StoreHttpRecorder()
{
    // Without an application (the process is ending) nothing can run a write.
    if (m_pending.empty() || !QCoreApplication::instance())
        return;
    // The repository keeps the database open until the write has run; nothing
    // is breadcrumbed any more.
    try {
        // Captures nothing on purpose: captures live in the closure, which is gone when this block
        // ends, while parameters are kept in the coroutine frame until the save completes.
        auto last = [](std::shared_ptr<HttpRepository> repository,
                       std::vector<HttpCallWrite> batch) -> QCoro::Task<> {
            auto saving = repository->save(std::move(batch));
            (void)co_await std::move(saving);
        };
        startDetached(last(m_repository, std::move(m_pending)));
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                  u"http.record.fail reason="_s + currentErrorText());
    }
}

// There is one slot for the hook, so a later call replaces the earlier hook.
void StoreHttpRecorder::setAfterEnd(std::function<void(const HttpCall &)> afterEnd)
{
    m_afterEnd = std::move(afterEnd);
}

bool StoreHttpRecorder::isRecording() const
{
    return m_options.enabled && m_options.recordHttpCalls;
}

void StoreHttpRecorder::recordStart(HttpCallCapture call)
{
    if (!isRecording())
        return;
    try {
        // The size before push_back is the index the new entry gets: with three entries waiting,
        // this start is filed under 3. The id must also be read before the call is moved.
        m_pendingStarts.insert(call.id, m_pending.size());
        m_pending.push_back({std::move(call), HttpCallStage::Start, true});
        openWindow();
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                  u"http.record.fail reason="_s + currentErrorText());
    }
}

void StoreHttpRecorder::recordEnd(HttpCallCapture call)
{
    if (!isRecording())
        return;
    try {
        const HttpCallStage stage = call.failure ? HttpCallStage::Failure : HttpCallStage::Finish;
        // An end with neither failure nor status waits for the window like a 200. Statuses 199 and
        // 300 are reportable, 200 and 299 are not.
        const bool reportable =
            call.failure || (call.statusCode && (*call.statusCode < 200 || *call.statusCode > 299));
        // A start still in the queue is overwritten in place and keeps its start flag, so the call
        // is inserted as one finished row. The end replaces the whole call, so it must carry the
        // request data too. Without a queued start, the end goes out alone and updates the row
        // written earlier.
        if (const auto start = m_pendingStarts.constFind(call.id);
            start != m_pendingStarts.constEnd()) {
            HttpCallWrite &whole = m_pending[*start];
            whole.call = std::move(call);
            whole.stage = stage;
            // With the index entry gone, a second end for the same id is appended instead of
            // overwriting this one.
            m_pendingStarts.erase(start);
        } else {
            m_pending.push_back({std::move(call), stage, false});
        }
        if (reportable)
            closeWindowSoon();
        else
            openWindow();
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                  u"http.record.fail reason="_s + currentErrorText());
    }
}

void StoreHttpRecorder::openWindow()
{
    if (m_pending.size() >= kMaxPendingStages) {
        closeWindowSoon();
        return;
    }
    // A running timer is not restarted, so the window counts from its first stage: stages at 0 ms
    // and 900 ms both go out at 1000 ms.
    if (!m_window.isActive())
        m_window = m_clock.startTimer(kBatchWindow, [this] { flush(); });
}

void StoreHttpRecorder::closeWindowSoon()
{
    if (m_closeScheduled)
        return;
    // Keeps a burst of failed calls from queueing one flush each; flush() clears it.
    m_closeScheduled = true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        flush();
        return;
    }
    // Queued rather than called directly, so that stages recorded in the same turn still join the
    // batch. The weak pointer lets the recorder go in the meantime, and the queued call then does
    // nothing.
    QMetaObject::invokeMethod(
        app,
        [weak = weak_from_this()] {
            if (const std::shared_ptr<StoreHttpRecorder> self = weak.lock())
                self->flush();
        },
        Qt::QueuedConnection);
}

void StoreHttpRecorder::flush()
{
    m_closeScheduled = false;
    m_window.cancel();
    if (m_pending.empty())
        return;
    std::vector<HttpCallWrite> batch;
    batch.swap(m_pending);
    // The indexes are valid only for the queue just swapped out. An end that arrives from now on
    // becomes an update, so the batch with its start has to reach the database first.
    m_pendingStarts.clear();
    // Raised before the coroutine starts, so that the decrement in writeBatch cannot come first,
    // even if the write completes at once.
    ++m_batchesInFlight;
    startDetached(writeBatch(shared_from_this(), std::move(batch)));
}

// The self parameter keeps the recorder alive across the save and up to the last line. If the save
// throws, the list of results stays empty: the batch gets no breadcrumbs and no after-end calls,
// but it is still counted off.
QCoro::Task<> StoreHttpRecorder::writeBatch(std::shared_ptr<StoreHttpRecorder> self,
                                            std::vector<HttpCallWrite> batch)
{
    std::vector<HttpCallWritten> written;
    try {
        auto saving = self->m_repository->save(std::move(batch));
        written = co_await std::move(saving);
    } catch (...) {
        reportLog(lcReportHttpRecorder(), ReportLogLevel::Severe,
                  u"http.persist.fail reason="_s + currentErrorText());
    }
    for (HttpCallWritten &one : written) {
        if (const Failure *f = one.result.failure()) {
            const char *text = one.stage == HttpCallStage::Start    ? "http.persist_start.fail"
                               : one.stage == HttpCallStage::Finish ? "http.persist_finish.fail"
                                                                    : "http.persist_failure.fail";
            reportLog(
                lcReportHttpRecorder(), ReportLogLevel::Severe,
                u"%1 call_id=%2 reason=%3"_s.arg(QLatin1StringView(text), one.call.id, f->message));
        }
        if (one.stage == HttpCallStage::Start)
            continue;
        // Whether or not the write succeeded.
        if (one.breadcrumb) {
            one.breadcrumb->timestamp = self->m_clock.now();
            ErrorReport::addBreadcrumb(std::move(*one.breadcrumb));
        }
        if (self->m_afterEnd)
            self->m_afterEnd(one.call);
    }
    --self->m_batchesInFlight;
    self->wakeIfIdle();
}

void StoreHttpRecorder::wakeIfIdle()
{
    if (m_batchesInFlight > 0 || !m_pending.empty())
        return;
    // Swapped out before waking, because a resumed waiter may call flushed() again and add to
    // m_waiters during the loop.
    std::vector<std::shared_ptr<WakeOnce>> waiters;
    waiters.swap(m_waiters);
    for (const std::shared_ptr<WakeOnce> &waiter : waiters)
        waiter->wake();
}

QCoro::Task<> StoreHttpRecorder::flushed()
{
    const std::shared_ptr<StoreHttpRecorder> self = shared_from_this();
    if (!self->m_pending.empty())
        self->flush();
    if (self->m_batchesInFlight == 0 && self->m_pending.empty())
        co_return;
    // Stages recorded while this waits delay the wake as well, since wakeIfIdle() also requires an
    // empty queue.
    auto waiter = std::make_shared<WakeOnce>();
    self->m_waiters.push_back(waiter);
    co_await *waiter;
}

QCoro::Task<> StoreHttpRecorder::pruneByCountAndAge(std::chrono::milliseconds maxAge)
{
    if (!m_options.enabled || !m_options.recordHttpCalls)
        co_return;
    // The local copy keeps the repository alive during the await; no member is touched after it.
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

// The hook owns the action and does not refer to this object, so it keeps working for as long as
// the inner recorder lives.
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
        // The hook only borrows the call, so the detached coroutine gets its own copy.
        startDetached(safeHttpCapture(capture, call));
    });
}

void EventCapturingHttpRecorder::recordStart(HttpCallCapture call)
{
    m_inner->recordStart(std::move(call));
}

void EventCapturingHttpRecorder::recordEnd(HttpCallCapture call)
{
    m_inner->recordEnd(std::move(call));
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
    // The status decides even for a failed call: 404 gives a warning, while 503 or no status at
    // all gives an error.
    event.level =
        status && *status >= 400 && *status <= 499 ? ReportLevel::Warning : ReportLevel::Error;
    const QString word = failed ? u"failed"_s : QString::number(status.value_or(0));
    // One arg call fills all three markers and does not search the inserted text, so an escape
    // such as %20 in the URL is left alone.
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
