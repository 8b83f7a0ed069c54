#pragma once

#include "core/network/http_interceptor.h"

#include <functional>

namespace tavrin {

/// Asks the liveness monitor for an immediate probe when a request fails on
/// the connection or the certificate; always passes the fault on.
class ConnectivityProbeInterceptor final : public HttpInterceptor {
public:
    explicit ConnectivityProbeInterceptor(std::function<void()> requestProbe);
    ~ConnectivityProbeInterceptor() override;

    [[nodiscard]] QCoro::Task<std::optional<HttpResponse>>
    onFault(std::shared_ptr<HttpFault> fault) override;
    [[nodiscard]] bool handlesFaults() const override { return true; }

private:
    std::function<void()> m_requestProbe;
};

} // namespace tavrin
