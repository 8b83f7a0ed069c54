#pragma once

#include "error_reporter/http/http_call.h"
#include "error_reporter/model/report_event.h"
#include "error_reporter/options/error_report_options.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace tavrin {

class Clock;
class HttpRepository;

/// Where the call recorder hands each stage of a call. Every operation
/// catches and logs its own failures; none throws.
class HttpRecorder {
public:
    HttpRecorder() = default;
    HttpRecorder(const HttpRecorder &) = delete;
    HttpRecorder &operator=(const HttpRecorder &) = delete;
    virtual ~HttpRecorder();

    [[nodiscard]] virtual QCoro::Task<> recordStart(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<> recordFinish(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<> recordFailure(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) = 0;
    /// The clock the call times are read from.
    [[nodiscard]] virtual const Clock &clock() const = 0;
};

/// Filters (switches, ignored hosts), redacts, stores and adds the "http" breadcrumb.
class StoreHttpRecorder final : public HttpRecorder {
public:
    StoreHttpRecorder(std::shared_ptr<HttpRepository> repository, ErrorReportOptions options,
                      const Clock &clock);

    [[nodiscard]] QCoro::Task<> recordStart(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> recordFinish(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> recordFailure(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) override;
    [[nodiscard]] const Clock &clock() const override { return m_clock; }

    [[nodiscard]] bool isIgnored(const QUrl &url) const;
    /// The call as it may be kept or sent: headers and URL redacted.
    [[nodiscard]] HttpCall redact(HttpCall call) const;

private:
    enum class Stage : quint8 { Start, Finish, Failure };
    [[nodiscard]] QCoro::Task<> record(HttpCall call, Stage stage);
    void emitBreadcrumb(const HttpCall &call, bool failure) const;

    std::shared_ptr<HttpRepository> m_repository;
    ErrorReportOptions m_options;
    const Clock &m_clock;
};

/// Delegates, then turns failed calls and answers outside 200-299 into error events.
class EventCapturingHttpRecorder final : public HttpRecorder {
public:
    using CaptureAction = std::function<QCoro::Task<>(HttpCall call)>;

    EventCapturingHttpRecorder(std::shared_ptr<StoreHttpRecorder> inner, CaptureAction capture);

    [[nodiscard]] QCoro::Task<> recordStart(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> recordFinish(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> recordFailure(HttpCall call) override;
    [[nodiscard]] QCoro::Task<> pruneByCountAndAge(std::chrono::milliseconds maxAge) override;
    [[nodiscard]] const Clock &clock() const override { return m_inner->clock(); }

private:
    [[nodiscard]] QCoro::Task<> recordEnd(HttpCall call, bool failed);
    void maybeCapture(const HttpCall &call);

    std::shared_ptr<StoreHttpRecorder> m_inner;
    CaptureAction m_capture;
};

/// The error event of a failed call or an answer outside 200-299 (of a call
/// already redacted: its URL and reason go out as they are).
[[nodiscard]] ReportEvent buildHttpErrorEvent(const HttpCall &call);

} // namespace tavrin
