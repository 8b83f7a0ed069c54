#pragma once

#include "core/time/timer_handle.h"
#include "error_reporter/http/http_call.h"
#include "error_reporter/http/http_service.h"
#include "error_reporter/model/report_event.h"
#include "error_reporter/options/error_report_options.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class Clock;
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

    virtual void recordStart(HttpCallCapture call) = 0;
    /// The call ended: with an answer, or failed when `call.failure` is set.
    virtual void recordEnd(HttpCallCapture call) = 0;
    [[nodiscard]] virtual QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) = 0;
    /// Completes once every stage recorded so far has been written and breadcrumbed.
    [[nodiscard]] virtual QCoro::Task<> flushed() = 0;
    /// The clock the call times are read from.
    [[nodiscard]] virtual Clock &clock() const = 0;
};

/// Filters (switches, ignored hosts), redacts, stores and adds the "http"
/// breadcrumb. Stages wait in memory for a batch window and go to the
/// database worker together, where calls are built, redacted and written in
/// one transaction: a call that ends within the window is one row written
/// once. A failed call or an answer outside 200-299 closes the window on the
/// next turn, so that its row and its event do not wait.
class StoreHttpRecorder final
    : public HttpRecorder
    , public std::enable_shared_from_this<StoreHttpRecorder> {
public:
    static constexpr std::chrono::milliseconds kBatchWindow{1000};
    /// A window holding this many stages closes at once.
    static constexpr std::size_t kMaxPendingStages = 4096;

    StoreHttpRecorder(std::shared_ptr<HttpRepository> repository, ErrorReportOptions options,
                      Clock &clock);
    /// Hands what is still waiting to the worker (also when the application
    /// is about to quit).
    ~StoreHttpRecorder() override;

    void recordStart(HttpCallCapture call) override;
    void recordEnd(HttpCallCapture call) override;
    [[nodiscard]] QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) override;
    [[nodiscard]] QCoro::Task<> flushed() override;
    [[nodiscard]] Clock &clock() const override { return m_clock; }

    /// Runs after each end has been written (or failed to be), with the call
    /// as breadcrumbs show it; also for ignored hosts.
    void setAfterEnd(std::function<void(const HttpCall &call)> afterEnd);

private:
    [[nodiscard]] bool isRecording() const;
    void closeWindowSoon();
    void openWindow();
    void flush();
    [[nodiscard]] static QCoro::Task<> writeBatch(std::shared_ptr<StoreHttpRecorder> self,
                                                  std::vector<HttpCallWrite> batch);
    void wakeIfIdle();

    std::shared_ptr<HttpRepository> m_repository;
    ErrorReportOptions m_options;
    Clock &m_clock;
    std::function<void(const HttpCall &)> m_afterEnd;
    std::vector<HttpCallWrite> m_pending;
    /// Starts still waiting, by call: an end that finds its start merges into it.
    QHash<QUuid, std::size_t> m_pendingStarts;
    bool m_closeScheduled = false;
    int m_batchesInFlight = 0;
    std::vector<std::shared_ptr<WakeOnce>> m_waiters;
    TimerHandle m_window;
    // Context of the quit hook: goes first.
    std::unique_ptr<QObject> m_quitContext;
};

/// Delegates, then turns failed calls and answers outside 200-299 into error
/// events (ignored hosts included).
class EventCapturingHttpRecorder final : public HttpRecorder {
public:
    using CaptureAction = std::function<QCoro::Task<>(HttpCall call)>;

    EventCapturingHttpRecorder(std::shared_ptr<StoreHttpRecorder> inner, CaptureAction capture);

    void recordStart(HttpCallCapture call) override;
    void recordEnd(HttpCallCapture call) override;
    [[nodiscard]] QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) override;
    [[nodiscard]] QCoro::Task<> flushed() override;
    [[nodiscard]] Clock &clock() const override { return m_inner->clock(); }

private:
    std::shared_ptr<StoreHttpRecorder> m_inner;
};

/// The error event of a failed call or an answer outside 200-299 (of a call
/// already redacted: its URL and reason go out as they are).
[[nodiscard]] ReportEvent buildHttpErrorEvent(const HttpCall &call);

} // namespace tavrin
