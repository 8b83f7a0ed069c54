#pragma once

#include "core/network/http_interceptor.h"
#include "core/types/result.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>

namespace tavrin {

struct TokenInterceptorConfig {
    QString apiKey;
    QString appVersion;
    /// The stored session token ("" when signed out).
    std::function<QString()> sessionToken;
    /// The device identifier (answered from memory once resolved).
    std::function<QCoro::Task<Result<QString>>()> deviceId;
};

/// Adds "X-API-KEY", "X-VERSION", "Authorization" (with a session token) and
/// "X-DEVICE-ID" to requests for the service's own origin (scheme, host and
/// port of the base URL), replacing any value already there; requests to any
/// other origin get none of them.
class TokenInterceptor final : public HttpInterceptor {
public:
    TokenInterceptor(const QUrl &baseUrl, TokenInterceptorConfig config);
    ~TokenInterceptor() override;

    [[nodiscard]] QCoro::Task<std::optional<HttpFault>> onRequest(HttpRequestPtr request) override;
    [[nodiscard]] bool handlesRequests() const override { return true; }

    /// Same scheme, host and port (default ports filled in).
    [[nodiscard]] static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    QUrl m_origin;
    TokenInterceptorConfig m_config;
};

} // namespace tavrin
