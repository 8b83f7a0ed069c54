#pragma once

#include "core/types/result.h"
#include "error_reporter/http/http_call.h"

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

struct HttpCallWrite {
    HttpCall call;
    HttpCallStage stage = HttpCallStage::Start;
};

/// The HTTP call tables of the reporter's database, written on the database's
/// worker in the order the stages were issued.
class HttpService {
public:
    HttpService() = default;
    HttpService(const HttpService &) = delete;
    HttpService &operator=(const HttpService &) = delete;
    virtual ~HttpService();

    /// Each stage in its own savepoint inside one transaction: a failing stage
    /// is rolled back alone. One result per stage, in order.
    [[nodiscard]] virtual QCoro::Task<std::vector<VoidResult>>
    persistCalls(std::vector<HttpCallWrite> writes) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult>
    pruneByCountAndAge(std::chrono::milliseconds maxAge, int maxCount) = 0;
};

/// Headers and bodies are normalised, redacted and cut on the worker, just
/// before they are written.
class HttpServiceImpl final : public HttpService {
public:
    /// The database is shared: a write still in flight keeps it open. The
    /// lists name the headers whose values are redacted besides the fixed ones.
    HttpServiceImpl(std::shared_ptr<ReportDatabase> database, const Clock &clock,
                    QStringList redactedRequestHeaders, QStringList redactedResponseHeaders);

    [[nodiscard]] QCoro::Task<std::vector<VoidResult>>
    persistCalls(std::vector<HttpCallWrite> writes) override;
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                             int maxCount) override;

private:
    std::shared_ptr<ReportDatabase> m_database;
    const Clock &m_clock;
    QStringList m_requestHeaders;
    QStringList m_responseHeaders;
};

/// The recorder's view of the service; the count of the prune is fixed.
class HttpRepository final {
public:
    static constexpr int kMaxCalls = 500;

    explicit HttpRepository(std::shared_ptr<HttpService> service);

    [[nodiscard]] QCoro::Task<std::vector<VoidResult>> save(std::vector<HttpCallWrite> writes);
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge);

private:
    std::shared_ptr<HttpService> m_service;
};

} // namespace tavrin
