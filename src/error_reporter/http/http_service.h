#pragma once

#include "core/types/result.h"
#include "error_reporter/http/http_call.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace tavrin {

class Clock;
class ReportDatabase;

/// The HTTP call tables of the reporter's database: one transaction per step,
/// on the database's worker, in the order the steps were issued.
class HttpService {
public:
    HttpService() = default;
    HttpService(const HttpService &) = delete;
    HttpService &operator=(const HttpService &) = delete;
    virtual ~HttpService();

    [[nodiscard]] virtual QCoro::Task<VoidResult> persistCallStart(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> persistCallFinish(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> persistCallFailure(HttpCall call) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult>
    pruneByCountAndAge(std::chrono::milliseconds maxAge, int maxCount) = 0;
};

/// Bodies are redacted and cut on the worker, just before they are written.
class HttpServiceImpl final : public HttpService {
public:
    /// The database is shared: a write still in flight keeps it open.
    HttpServiceImpl(std::shared_ptr<ReportDatabase> database, const Clock &clock);

    [[nodiscard]] QCoro::Task<VoidResult> persistCallStart(HttpCall call) override;
    [[nodiscard]] QCoro::Task<VoidResult> persistCallFinish(HttpCall call) override;
    /// Also stores the status, headers and body of an answer the failure carries.
    [[nodiscard]] QCoro::Task<VoidResult> persistCallFailure(HttpCall call) override;
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                             int maxCount) override;

private:
    [[nodiscard]] QCoro::Task<VoidResult> persistCallEnd(HttpCall call, bool failed);

    std::shared_ptr<ReportDatabase> m_database;
    const Clock &m_clock;
};

/// The recorder's view of the service; the count of the prune is fixed.
class HttpRepository final {
public:
    static constexpr int kMaxCalls = 500;

    explicit HttpRepository(std::shared_ptr<HttpService> service);

    [[nodiscard]] QCoro::Task<VoidResult> saveStart(HttpCall call);
    [[nodiscard]] QCoro::Task<VoidResult> saveFinish(HttpCall call);
    [[nodiscard]] QCoro::Task<VoidResult> saveFailure(HttpCall call);
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge);

private:
    std::shared_ptr<HttpService> m_service;
};

} // namespace tavrin
