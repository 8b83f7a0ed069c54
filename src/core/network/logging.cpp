/*
 * Defines the network code's log categories. Their threshold is info, so debug lines such as the
 * retry notes need a filter rule to appear.
 */
#include "core/network/logging.h"

Q_LOGGING_CATEGORY(lcHttpClient, "tavrin.network.client", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTokenInterceptor, "tavrin.network.token", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHttpRetry, "tavrin.network.retry", QtInfoMsg)
Q_LOGGING_CATEGORY(lcExceptionHandler, "tavrin.network.exception_handler", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAuthRedirect, "tavrin.network.auth_redirect", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPingClient, "tavrin.network.ping", QtInfoMsg)
