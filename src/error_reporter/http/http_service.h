#pragma once

#include "core/types/result.h"
#include "error_reporter/http/http_call.h"
#include "error_reporter/model/report_event.h"
#include "error_reporter/options/error_report_options.h"

#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <vector>

namespace tavrin {

class Clock;
class ReportDatabase;

/// A stage of a call as it is written: its start, its answer or its failure.
enum class HttpCallStage : quint8 { Start, Finish, Failure };

/// One write of a call: its start, its end, or both in one row when the call
/// ended before its start was handed over.
struct HttpCallWrite {
    HttpCallCapture call;
    HttpCallStage stage = HttpCallStage::Start;
    /// The call's row is inserted by this write (a start, or a whole call).
    bool withStart = true;
};

/// What the worker's pass takes of the options besides the redacted headers.
struct HttpRecordRules {
    std::vector<ReportPattern> ignoredHosts;
    bool breadcrumbs = true;

    /// A pattern names a host, or a host and port ("127.0.0.1:8123").
    [[nodiscard]] bool isIgnored(const QUrl &url) const;
};

/// A write as it went: the call redacted as breadcrumbs and events show it
/// (without its headers and bodies), and its breadcrumb when it ended.
struct HttpCallWritten {
    VoidResult result = VoidResult::success();
    HttpCallStage stage = HttpCallStage::Start;
    HttpCall call;
    /// Never stored: its host is ignored.
    bool ignored = false;
    /// Without its time, which is the moment it is added.
    std::optional<ReportBreadcrumb> breadcrumb;
};
/// The HTTP call tables of the reporter's database, written on the database's
/// worker in the order the stages were issued.
class HttpService {
public:
    HttpService() = default;
    HttpService(const HttpService &) = delete;
    HttpService &operator=(const HttpService &) = delete;
    virtual ~HttpService();

    /// Builds, redacts and writes each call, each write in its own savepoint
    /// inside one transaction (a failing write is rolled back alone). One
    /// entry per write, in order; a batch the database could not take at all
    /// still comes back built and redacted, each entry failed.
    [[nodiscard]] virtual QCoro::Task<std::vector<HttpCallWritten>>
    persistCalls(std::vector<HttpCallWrite> writes) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult>
    pruneByCountAndAge(std::chrono::milliseconds maxAge, int maxCount) = 0;
};

/// Calls are built from what the recorder kept, and their URLs, failures,
/// headers and bodies normalised, redacted and cut, on the worker just before
/// they are written.
class HttpServiceImpl final : public HttpService {
public:
    /// The database is shared: a write still in flight keeps it open. The
    /// lists name the headers whose values are redacted besides the fixed ones.
    HttpServiceImpl(std::shared_ptr<ReportDatabase> database, const Clock &clock,
                    QStringList redactedRequestHeaders, QStringList redactedResponseHeaders,
                    HttpRecordRules rules = {});

    [[nodiscard]] QCoro::Task<std::vector<HttpCallWritten>>
    persistCalls(std::vector<HttpCallWrite> writes) override;
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                             int maxCount) override;

private:
    std::shared_ptr<ReportDatabase> m_database;
    const Clock &m_clock;
    QStringList m_requestHeaders;
    QStringList m_responseHeaders;
    std::shared_ptr<const HttpRecordRules> m_rules;
};

/// The recorder's view of the service; the count of the prune is fixed.
class HttpRepository final {
public:
    static constexpr int kMaxCalls = 500;

    explicit HttpRepository(std::shared_ptr<HttpService> service);

    [[nodiscard]] QCoro::Task<std::vector<HttpCallWritten>> save(std::vector<HttpCallWrite> writes);
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge);

private:
    std::shared_ptr<HttpService> m_service;
};

} // namespace tavrin
