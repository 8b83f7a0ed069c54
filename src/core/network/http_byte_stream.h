#pragma once

#include "core/async/wake_once.h"
#include "core/network/http_fault.h"
#include "core/time/clock.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {

/// The open body of a streamed response. Chunks are read in order with next();
/// the receive time-out applies to the gap between chunks; cancelling the
/// request's token, or `closing` (its client's close), aborts the stream with
/// a cancelled fault. UI thread.
class HttpByteStream final : public QObject {
    Q_OBJECT
public:
    /// Takes over the reply (whose headers have arrived).
    HttpByteStream(QNetworkReply *reply, HttpRequestPtr request, const CancelToken &closing,
                   Clock &clock, std::chrono::milliseconds receiveTimeout);
    ~HttpByteStream() override;

    /// The next chunk, or nullopt at the end of the body or after a fault.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> next();
    /// Everything that is left, or the fault.
    [[nodiscard]] QCoro::Task<Result<QByteArray>> readAll();

    /// Set once the stream ended with a fault (time-out, reset, cancel).
    [[nodiscard]] const std::optional<HttpFault> &fault() const { return m_fault; }
    [[nodiscard]] bool atEnd() const;
    /// Stops reading and drops the connection.
    void abort();

private:
    void onReadyRead();
    void onFinished();
    /// Once the reply has finished: a body shorter than declared is a fault.
    void checkComplete();
    void restartIdleTimer();
    void failWith(HttpFaultKind kind, QString message);
    void wakeReader();

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> m_reply;
    HttpRequestPtr m_request;
    Clock &m_clock;
    std::chrono::milliseconds m_receiveTimeout;
    TimerHandle m_idleTimer;
    CancelRegistration m_cancel;
    CancelRegistration m_closing;
    std::optional<HttpFault> m_fault;
    bool m_finished = false;
    qint64 m_delivered = 0;
    std::shared_ptr<WakeOnce> m_wake;
};

} // namespace tavrin
