/*
 * Neutral defaults for a chain step: a request goes on unchanged, a response is ignored and a
 * fault stays a fault, so a step overrides just the hooks it needs.
 */
#include "core/network/http_interceptor.h"

namespace tavrin {

HttpInterceptor::~HttpInterceptor() = default;

QCoro::Task<std::optional<HttpFault>> HttpInterceptor::onRequest(HttpRequestPtr request)
{
    Q_UNUSED(request);
    co_return std::nullopt;
}

void HttpInterceptor::onResponse(const HttpResponse &response)
{
    Q_UNUSED(response);
}

QCoro::Task<std::optional<HttpResponse>> HttpInterceptor::onFault(std::shared_ptr<HttpFault> fault)
{
    Q_UNUSED(fault);
    co_return std::nullopt;
}

} // namespace tavrin
