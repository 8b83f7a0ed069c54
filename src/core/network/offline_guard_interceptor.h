#pragma once

#include "core/network/http_interceptor.h"

#include <functional>
#include <optional>

namespace tavrin {

/// Rejects every request while the liveness monitor holds the service
/// unreachable (false); unset and true let requests through. The rejection
/// skips the rest of the chain: it is neither recorded, probed nor retried.
class OfflineGuardInterceptor final : public HttpInterceptor {
public:
    /// `reachability` reads the live session's flag; nullopt when there is no
    /// session (then requests pass).
    explicit OfflineGuardInterceptor(std::function<std::optional<bool>()> reachability);
    ~OfflineGuardInterceptor() override;

    [[nodiscard]] QCoro::Task<std::optional<HttpFault>> onRequest(HttpRequestPtr request) override;
    [[nodiscard]] bool handlesRequests() const override { return true; }

private:
    std::function<std::optional<bool>()> m_reachability;
};

} // namespace tavrin
