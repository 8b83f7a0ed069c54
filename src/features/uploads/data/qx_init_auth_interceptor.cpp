/*
 * Adds the session token, API key and device id to the uploader's init call, and lets a request
 * with its own authorization through unchanged.
 */
#include "features/uploads/data/qx_init_auth_interceptor.h"

#include "core/logging/dev_log.h"
#include "core/network/bearer_authorization.h"
#include "core/network/failure_log.h"
#include "features/uploads/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QxInitAuthInterceptor::QxInitAuthInterceptor(QxInitAuthConfig config)
    : m_config(std::move(config))
{
}

QxInitAuthInterceptor::~QxInitAuthInterceptor() = default;

QCoro::Task<std::optional<HttpFault>> QxInitAuthInterceptor::onRequest(HttpRequestPtr request)
{
    // This test comes first: going on would put the session's credentials on a request meant to
    // carry only its upload token.
    if (request->header(QByteArrayLiteral("Authorization")))
        co_return std::nullopt;
    // An unset provider counts as an empty token.
    attachSessionToken(*request, m_config.sessionToken ? m_config.sessionToken() : QString());
    request->setHeader(QByteArrayLiteral("X-API-KEY"), m_config.apiKey.toUtf8());
    request->carriesServiceHeaders = true;
    if (m_config.deviceId) {
        auto resolving = m_config.deviceId();
        // A device id that cannot be resolved is only logged; the request still goes out, without
        // that header.
        const Result<QString> deviceId = co_await std::move(resolving);
        if (const QString *id = deviceId.data())
            request->setHeader(QByteArrayLiteral("X-DEVICE-ID"), id->toUtf8());
        else
            devWarn(lcQxUploader(), u"QxUploader",
                    u"init sent without a device id: "_s + failureLogText(*deviceId.failure()));
    }
    co_return std::nullopt;
}

} // namespace tavrin
