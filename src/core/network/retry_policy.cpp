/*
 * Decides whether a failed HTTP request may be sent again and how long to wait first. A fault must
 * pass three tests in turn: it is transient, its body can be replayed, and a second send does no
 * harm, shown either by the method or by proof that nothing was sent. The functions keep no state,
 * and the backoff draws its randomness from the source handed in.
 */
#include "core/network/retry_policy.h"

#include "core/logging/dev_log.h"
#include "core/network/connection_fault.h"
#include "core/network/http_fault.h"
#include "core/network/logging.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

bool isReplaySafeMethod(const QByteArray &method)
{
    // Upper-casing makes "get" and "GET" count as the same method.
    const QByteArray upper = method.toUpper();
    return upper == "GET" || upper == "HEAD" || upper == "DELETE";
}

// A non-idempotent request may be sent again only when it certainly never
// reached the service.
bool neverLeftTheDevice(const HttpFault &fault)
{
    // A response proves that the request arrived, whatever the fault's kind says.
    if (fault.response)
        return false;
    switch (fault.kind) {
    case HttpFaultKind::ConnectTimeout: return true;
    // A connection error alone does not tell how far the request got, so the underlying error must
    // name a reason from before sending.
    case HttpFaultKind::ConnectionError: return fault.error && hasPreSendReason(*fault.error);
    case HttpFaultKind::Unknown:
        return fault.error && (fault.error->kind == UnderlyingErrorKind::TlsHandshake ||
                               hasPreSendReason(*fault.error));
    case HttpFaultKind::SendTimeout:
    case HttpFaultKind::ReceiveTimeout:
    case HttpFaultKind::BadCertificate:
    case HttpFaultKind::BadResponse:
    case HttpFaultKind::Cancelled: return false;
    }
    return false;
}

} // namespace

bool shouldRetryTransientFault(const HttpFault &fault, int remainingRetries)
{
    Q_UNUSED(remainingRetries);
    const std::optional<int> status = fault.statusCode();
    const bool transient =
        isConnectionFault(fault) || (fault.kind == HttpFaultKind::BadResponse && status &&
                                     (*status == 502 || *status == 503 || *status == 504));
    // Without the request, neither its body kind nor its method can be checked.
    if (!transient || !fault.request)
        return false;
    if (fault.request->bodyKind == RequestBodyKind::Multipart ||
        fault.request->bodyKind == RequestBodyKind::Stream)
        return false;
    return isReplaySafeMethod(fault.request->method) || neverLeftTheDevice(fault);
}

std::chrono::milliseconds transientRetryBackoff(int attempt, RandomSource &random)
{
    if (attempt < 0 || attempt > 63)
        return std::chrono::milliseconds(0);
    // 500 ms × 2^attempt passes the 8 s cap from attempt 5 on; stop shifting early.
    const qint64 cap = attempt >= 5 ? 8000 : std::min<qint64>(500LL << attempt, 8000);
    // For attempt 2 the cap is 2000, so half is 1000 and the wait falls between 1000 and 2000 ms.
    const qint64 half = cap / 2;
    const qint64 jitter = qint64(random.bounded(quint32(half + 1)));
    return std::chrono::milliseconds(half + jitter);
}

namespace retry_detail {

void logUploadSettleRetry(const QString &label, std::chrono::milliseconds delay, int attempt)
{
    devLog(lcHttpRetry(), u"UploadSettleRetry",
           u"%1: upload not registered yet — retrying in %2ms (attempt %3)"_s.arg(label)
               .arg(delay.count())
               .arg(attempt));
}

} // namespace retry_detail

} // namespace tavrin
