#pragma once

#include "core/network/http_interceptor.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace tavrin {

struct QxInitAuthConfig {
    QString apiKey;
    /// The stored session token ("" when signed out).
    std::function<QString()> sessionToken;
    /// The device identifier (shared first resolution, then from memory).
    std::function<QCoro::Task<Result<QString>>()> deviceId;
};

/// The uploader's only request step. A request that already carries
/// "Authorization" (the upload itself, with its upload token) passes as it is;
/// any other (the init call) gets the session token when there is one, the
/// API key and the device id.
class QxInitAuthInterceptor final : public HttpInterceptor {
public:
    explicit QxInitAuthInterceptor(QxInitAuthConfig config);
    ~QxInitAuthInterceptor() override;

    [[nodiscard]] QCoro::Task<std::optional<HttpFault>> onRequest(HttpRequestPtr request) override;
    [[nodiscard]] bool handlesRequests() const override { return true; }

private:
    QxInitAuthConfig m_config;
};

} // namespace tavrin
