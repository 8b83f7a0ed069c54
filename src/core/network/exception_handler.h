#pragma once

#include <QString>

namespace tavrin {

class AuthRedirectService;
class FailureCause;
struct Failure;
struct HttpResponse;

/// The one text a failed request's Failure carries. Logs the fault for
/// developers, prefers the service's message where the status allows, falls
/// back to fixed English texts, and starts the session-expired sign-out for a
/// 401 to a request that carried the session token to the service.
class ExceptionHandler final {
public:
    ExceptionHandler() = delete;

    [[nodiscard]] static QString handleException(const Failure &failure);
    [[nodiscard]] static QString handleException(const Failure &failure,
                                                 AuthRedirectService &redirect);
    /// For an error object that may not be a fault (nullptr included).
    [[nodiscard]] static QString handleException(const FailureCause *error,
                                                 AuthRedirectService &redirect);

    /// The response's trimmed "message" without a trailing "(and N more
    /// errors)" count; "" when there is none.
    [[nodiscard]] static QString serverMessage(const HttpResponse &response);
    /// The body for the log: "null", or its size, never its text.
    [[nodiscard]] static QString loggableBody(const QString &body);
};

} // namespace tavrin
