#pragma once

#include "core/network/http_interceptor.h"
#include "error_reporter/http/http_call.h"

#include <QHash>
#include <QRandomGenerator>
#include <QUuid>

#include <memory>

namespace tavrin {

class HttpRecorder;

/// The shared client's call recorder: the third step of its chain, after the
/// offline guard and the token headers, so the recorded request carries them.
/// Every hook passes its value on at once and unchanged; here the call only
/// keeps (shared) copies of the values it records, and everything else, the
/// building and redaction included, runs on the reporter's database worker.
/// A request that started before the reporter ran is not recorded. UI thread.
class ReportHttpInterceptor final : public HttpInterceptor {
public:
    /// `recorder` gives the process-wide recorder (none before the reporter runs).
    explicit ReportHttpInterceptor(std::function<std::shared_ptr<HttpRecorder>()> recorder);
    /// The reporter's own recorder.
    ReportHttpInterceptor();
    ~ReportHttpInterceptor() override;

    [[nodiscard]] QCoro::Task<std::optional<HttpFault>> onRequest(HttpRequestPtr request) override;
    void onResponse(const HttpResponse &response) override;
    [[nodiscard]] QCoro::Task<std::optional<HttpResponse>>
    onFault(std::shared_ptr<HttpFault> fault) override;
    [[nodiscard]] bool handlesRequests() const override { return true; }
    [[nodiscard]] bool handlesFaults() const override { return true; }

    /// Calls in flight (for tests).
    [[nodiscard]] qsizetype inFlight() const { return m_calls.size(); }

private:
    // The retry step replays the same request object: each attempt is its own call.
    struct Key {
        const HttpRequest *request;
        int attempt;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.request, key.attempt);
    }
    struct InFlight {
        HttpCallCapture call;
        std::weak_ptr<HttpRecorder> recorder;
        std::weak_ptr<HttpRequest> request;
    };

    [[nodiscard]] static Key keyOf(const HttpRequest &request);
    [[nodiscard]] QUuid nextCallId();
    void sweepAbandoned();

    std::function<std::shared_ptr<HttpRecorder>()> m_recorder;
    QHash<Key, InFlight> m_calls;
    int m_sinceSweep = 0;
    // Call ids need only be unique: seeded once, they cost no system call.
    QRandomGenerator m_callIds = QRandomGenerator::securelySeeded();
};

} // namespace tavrin
