#pragma once

#include "core/async/cancel_token.h"
#include "core/network/http_response.h"
#include "core/types/failure.h"
#include "core/types/result.h"
#include "features/ai_assistant/data/sse_framer.h"

#include <QString>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tavrin::ai_assistant {

/// Why a stream ended early, as the listener is told.
struct SseStreamFailure {
    QString message;
    /// Asking again may cure it (a time-out or a lost connection).
    bool retryable = false;

    bool operator==(const SseStreamFailure &) const = default;
};

/// True for the transport failures that asking again may cure: a connect,
/// send or receive time-out, a connection error, or an unclassified failure
/// of the client with an underlying error and no response.
[[nodiscard]] bool isRetryableStreamFailure(const Failure &failure);

/// Logs an event whose data had the wrong shape: its name and size only.
void logUnreadableEvent(const SseEvent &event);

/// Reads the events of one streamed request. Lazy: the request is sent by the
/// first next(). Every way out releases the connection. A cancel by the
/// listener ends it without a failure. UI thread.
class SseResponseReader final : public std::enable_shared_from_this<SseResponseReader> {
public:
    /// Sends the request with the given token and returns the response head.
    using Open = std::function<QCoro::Task<Result<HttpResponse>>(CancelToken)>;

    explicit SseResponseReader(Open open);
    SseResponseReader(const SseResponseReader &) = delete;
    SseResponseReader &operator=(const SseResponseReader &) = delete;
    ~SseResponseReader();

    /// The next event; nullopt at the end, after which failure() says whether
    /// it ended early. One call at a time.
    [[nodiscard]] QCoro::Task<std::optional<SseEvent>> next();

    /// The listener's stop: nothing more is delivered and no failure is told.
    void cancel();
    /// Ends the stream after an event that closes it (or an event that could
    /// not be read): nothing further is read.
    void finish(std::optional<SseStreamFailure> failure = std::nullopt);

    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] bool cancelled() const { return m_cancelledByListener; }
    /// Why it ended early, handed out once.
    [[nodiscard]] std::optional<SseStreamFailure> takeFailure()
    {
        return std::exchange(m_failure, std::nullopt);
    }
    /// Body bytes received so far.
    [[nodiscard]] qint64 bytesRead() const { return m_bytesRead; }

private:
    void endWith(std::optional<SseStreamFailure> failure);
    [[nodiscard]] static SseStreamFailure failureOf(const Failure &failure);

    Open m_open;
    CancelSource m_cancel;
    std::shared_ptr<HttpByteStream> m_body;
    SseFramer m_framer;
    std::vector<SseEvent> m_ready;
    std::size_t m_readyAt = 0;
    std::optional<SseStreamFailure> m_afterReady;
    bool m_inputDone = false;
    bool m_opened = false;
    bool m_ended = false;
    bool m_cancelledByListener = false;
    std::optional<SseStreamFailure> m_failure;
    qint64 m_bytesRead = 0;
};

} // namespace tavrin::ai_assistant
