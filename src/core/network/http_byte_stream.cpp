/*
 * Hands a reply's body to a coroutine reader in chunks as they arrive. The reply's signals, the
 * idle timer and the two cancel tokens update the shared m_finished and m_fault and wake the
 * reader; next() returns buffered bytes first, waits on m_wake when there are none, and ends with
 * nullopt. m_fault then tells a broken end from a complete one, and the first fault recorded
 * stays. readAll joins the chunks by calling next() until it ends.
 */
#include "core/network/http_byte_stream.h"

#include "core/network/fault_classifier.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void deleteReplyLater(QNetworkReply *reply)
{
    if (reply) {
        // Disconnected first, because abort() can emit finished at once; deleteLater, because this
        // may run inside one of the reply's own signals.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace

HttpByteStream::HttpByteStream(QNetworkReply *reply, HttpRequestPtr request,
                               const CancelToken &closing, Clock &clock,
                               std::chrono::milliseconds receiveTimeout)
    : m_reply(reply, &deleteReplyLater)
    , m_request(std::move(request))
    , m_clock(clock)
    , m_receiveTimeout(receiveTimeout)
{
    // A reply that finished before the connects below will not emit finished again, so its
    // completeness is checked in this constructor.
    m_finished = reply->isFinished();
    connect(reply, &QNetworkReply::readyRead, this, &HttpByteStream::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpByteStream::onFinished);
    m_cancel = m_request->cancel.onCancel([this] { abort(); });
    m_closing = closing.onCancel([this] { abort(); });
    if (m_finished)
        checkComplete();
    else
        restartIdleTimer();
}

HttpByteStream::~HttpByteStream()
{
    // A reader still suspended in next() would otherwise wait forever.
    if (m_wake)
        m_wake->wake();
}

bool HttpByteStream::atEnd() const
{
    return (m_finished || m_fault) && (!m_reply || m_reply->bytesAvailable() == 0);
}

void HttpByteStream::abort()
{
    failWith(HttpFaultKind::Cancelled, u"Request cancelled"_s);
}

void HttpByteStream::onReadyRead()
{
    restartIdleTimer();
    wakeReader();
}

void HttpByteStream::onFinished()
{
    m_finished = true;
    m_idleTimer.cancel();
    if (!m_fault && m_reply && m_reply->error() != QNetworkReply::NoError) {
        // The body broke off (a reset mid-stream, a dropped connection).
        HttpFault fault =
            classifyReplyError({m_reply->error(), m_reply->errorString(), {}}, m_request);
        m_fault = std::move(fault);
    }
    checkComplete();
    wakeReader();
}

void HttpByteStream::checkComplete()
{
    if (m_fault || !m_reply || m_reply->error() != QNetworkReply::NoError)
        return;
    // The transport now and then takes a connection closed mid-body for the end.
    const std::optional<qint64> declared = declaredBodyLength(*m_reply, m_request->method);
    // Bytes already read plus those still buffered: with 1000 declared, 600 delivered and 300
    // buffered make 900, so the body was cut. Without a usable declared length no cut is reported.
    const qint64 received = m_delivered + m_reply->bytesAvailable();
    if (declared && received < *declared)
        m_fault = cutBodyFault(m_request, received, *declared);
}

void HttpByteStream::restartIdleTimer()
{
    if (m_fault || m_finished)
        return;
    // Restarted by arriving data, so it limits silence and not the whole transfer: with a 30 s
    // limit, a body that sends something every 20 s may run for an hour.
    m_idleTimer = m_clock.startTimer(m_receiveTimeout, [this] {
        failWith(HttpFaultKind::ReceiveTimeout,
                 u"The stream went silent for longer than the receive time-out"_s);
    });
}

void HttpByteStream::failWith(HttpFaultKind kind, QString message)
{
    if (m_fault || m_finished)
        return;
    m_fault = HttpFault(kind, m_request, std::move(message));
    m_idleTimer.cancel();
    if (m_reply) {
        // abort() can emit finished at once; still connected, it would run onFinished in the
        // middle of this call.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    m_finished = true;
    wakeReader();
}

void HttpByteStream::wakeReader()
{
    // Emptied before waking, so a reader that resumes at once can store its next wake without
    // losing it.
    if (auto wake = std::exchange(m_wake, nullptr))
        wake->wake();
}

QCoro::Task<std::optional<QByteArray>> HttpByteStream::next()
{
    QPointer<HttpByteStream> self(this);
    while (self) {
        // Bytes that arrived before a broken end are still the body's: a
        // resumed download keeps them.
        if (m_reply && m_reply->bytesAvailable() > 0) {
            QByteArray chunk = m_reply->readAll();
            m_delivered += chunk.size();
            co_return chunk;
        }
        if (m_fault)
            co_return std::nullopt;
        if (m_finished)
            co_return std::nullopt;
        auto wake = std::make_shared<WakeOnce>();
        // m_wake holds one waiter: a second next() started meanwhile would replace the first, so
        // only one read may be pending at a time.
        m_wake = wake;
        co_await *wake;
    }
    co_return std::nullopt;
}

QCoro::Task<Result<QByteArray>> HttpByteStream::readAll()
{
    QPointer<HttpByteStream> self(this);
    QByteArray all;
    while (true) {
        std::optional<QByteArray> chunk = co_await next();
        // The stream may be destroyed during the await, so self is tested before a member is
        // touched again.
        if (!self)
            co_return Failure::cancelled(u"Request cancelled"_s);
        if (!chunk)
            break;
        all += *chunk;
    }
    // next() ends the same way for a complete and a broken body; on a fault the bytes gathered
    // here are dropped.
    if (m_fault)
        co_return Failure{m_fault->message, std::make_shared<HttpFault>(*m_fault)};
    co_return Success{std::move(all)};
}

} // namespace tavrin

#include "moc_http_byte_stream.cpp"
