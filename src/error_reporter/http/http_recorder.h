#pragma once

#include "error_reporter/http/http_call.h"
#include "error_reporter/model/report_event.h"
#include "error_reporter/options/error_report_options.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class Clock;
class HttpRepository;
class WakeOnce;

/// Where the call recorder hands each stage of a call. The record operations
/// return at once: the writes, breadcrumbs and captures they start run later
/// and catch and log their own failures. UI thread.
class HttpRecorder {
public:
    HttpRecorder() = default;
    HttpRecorder(const HttpRecorder &) = delete;
    HttpRecorder &operator=(const HttpRecorder &) = delete;
    virtual ~HttpRecorder();

    virtual void recordStart(HttpCall call) = 0;
    virtual void recordFinish(HttpCall call) = 0;
    virtual void recordFailure(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) = 0;
    /// Completes once every stage recorded so far has been written and breadcrumbed.
    [[nodiscard]] virtual QCoro::Task<> flushed() = 0;
    /// The clock the call times are read from.
    [[nodiscard]] virtual const Clock &clock() const = 0;
};

/// Filters (switches, ignored hosts), redacts, stores and adds the "http"
/// breadcrumb. The stages of one turn of the event loop are written together,
/// in one hand-over to the database worker, so that a burst of calls costs the
/// UI thread little more than building them.
class StoreHttpRecorder final
    : public HttpRecorder
    , public std::enable_shared_from_this<StoreHttpRecorder> {
public:
    StoreHttpRecorder(std::shared_ptr<HttpRepository> repository, ErrorReportOptions options,
                      const Clock &clock);
    ~StoreHttpRecorder() override;

    void recordStart(HttpCall call) override;
    void recordFinish(HttpCall call) override;
    void recordFailure(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) override;
    [[nodiscard]] QCoro::Task<> flushed() override;
    [[nodiscard]] const Clock &clock() const override { return m_clock; }

    [[nodiscard]] bool isIgnored(const QUrl &url) const;
    /// Runs after each finish or failure has been written (or failed to be),
    /// with the call as breadcrumbs show it; also for ignored hosts.
    void setAfterEnd(std::function<void(const HttpCall &call)> afterEnd);

private:
    struct Pending;
    void submit(HttpCall call, quint8 stage);
    void flush();
    [[nodiscard]] static QCoro::Task<> writeBatch(std::shared_ptr<StoreHttpRecorder> self,
                                                  std::vector<Pending> batch);
    void emitBreadcrumb(const HttpCall &call, bool failure) const;
    void wakeIfIdle();

    std::shared_ptr<HttpRepository> m_repository;
    ErrorReportOptions m_options;
    const Clock &m_clock;
    std::function<void(const HttpCall &)> m_afterEnd;
    std::vector<Pending> m_pending;
    bool m_flushScheduled = false;
    int m_batchesInFlight = 0;
    std::vector<std::shared_ptr<WakeOnce>> m_waiters;
};

/// Delegates, then turns failed calls and answers outside 200-299 into error
/// events (ignored hosts included).
class EventCapturingHttpRecorder final : public HttpRecorder {
public:
    using CaptureAction = std::function<QCoro::Task<>(HttpCall call)>;

    EventCapturingHttpRecorder(std::shared_ptr<StoreHttpRecorder> inner, CaptureAction capture);

    void recordStart(HttpCall call) override;
    void recordFinish(HttpCall call) override;
    void recordFailure(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) override;
    [[nodiscard]] QCoro::Task<> flushed() override;
    [[nodiscard]] const Clock &clock() const override { return m_inner->clock(); }

private:
    std::shared_ptr<StoreHttpRecorder> m_inner;
};

/// The error event of a failed call or an answer outside 200-299 (of a call
/// already redacted: its URL and reason go out as they are).
[[nodiscard]] ReportEvent buildHttpErrorEvent(const HttpCall &call);

} // namespace tavrin
