#pragma once

#include "core/network/http_fault.h"
#include "core/network/http_request.h"
#include "core/network/http_response.h"

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// One step of a client's interceptor chain. Requests, responses and faults
/// pass the steps in the order they were added. UI thread.
class HttpInterceptor {
public:
    HttpInterceptor() = default;
    HttpInterceptor(const HttpInterceptor &) = delete;
    HttpInterceptor &operator=(const HttpInterceptor &) = delete;
    virtual ~HttpInterceptor();

    /// Before sending; may change the request. A fault rejects the request
    /// straight back to the caller: no later step sees it or its fault.
    [[nodiscard]] virtual QCoro::Task<std::optional<HttpFault>> onRequest(HttpRequestPtr request);
    /// A response on its way back (the request is response.request).
    virtual void onResponse(const HttpResponse &response);
    /// A fault on its way back. A response resolves the call (the later steps
    /// are skipped); nullopt passes the fault on. `fault` may be replaced.
    [[nodiscard]] virtual QCoro::Task<std::optional<HttpResponse>>
    onFault(std::shared_ptr<HttpFault> fault);

    /// Steps that act on requests or faults say so, so the chain skips the others cheaply.
    [[nodiscard]] virtual bool handlesRequests() const { return false; }
    [[nodiscard]] virtual bool handlesFaults() const { return false; }
};

} // namespace tavrin
