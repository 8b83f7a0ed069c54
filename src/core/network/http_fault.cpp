/*
 * Carries a failed request's kind, request and message, and reads two things out of a fault: the
 * HTTP status, if an answer came, and a kind name for logs.
 */
#include "core/network/http_fault.h"

using namespace Qt::StringLiterals;

namespace tavrin {

HttpFault::HttpFault(HttpFaultKind faultKind, HttpRequestPtr faultRequest, QString faultMessage)
    : kind(faultKind)
    , request(std::move(faultRequest))
    , message(std::move(faultMessage))
{
}

HttpFault::~HttpFault() = default;

std::optional<int> HttpFault::statusCode() const
{
    // A response whose statusCode is still the default 0 counts as having no status, so callers
    // get nullopt and not 0.
    if (response && response->statusCode > 0)
        return response->statusCode;
    return std::nullopt;
}

QString faultKindName(HttpFaultKind kind)
{
    switch (kind) {
    case HttpFaultKind::ConnectTimeout: return u"connectionTimeout"_s;
    case HttpFaultKind::SendTimeout: return u"sendTimeout"_s;
    case HttpFaultKind::ReceiveTimeout: return u"receiveTimeout"_s;
    case HttpFaultKind::BadCertificate: return u"badCertificate"_s;
    case HttpFaultKind::BadResponse: return u"badResponse"_s;
    case HttpFaultKind::Cancelled: return u"cancel"_s;
    case HttpFaultKind::ConnectionError: return u"connectionError"_s;
    case HttpFaultKind::Unknown: return u"unknown"_s;
    }
    // Reached just by a value outside the enum, such as a cast integer.
    return u"unknown"_s;
}

} // namespace tavrin
