#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/socket_handler.h"
#include "core/time/timer_handle.h"
#include "core/types/result.h"

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace tavrin {

class Clock;

/// How sure the stream is that the summary is whole.
enum class SummaryCompleteness : quint8 {
    /// The end marker came and every chunk up to its total is in.
    whole,
    /// Nothing arrived for a long time and the end was never confirmed: the
    /// text may be cut short.
    unconfirmed,
};

/// The AI summary of one minute as the service streams it on the minute's
/// private channel: numbered chunks kept in sequence order and joined again
/// only from the first chunk that changed, a 90-second watchdog for the first
/// chunk, and an end that is reported whole only when the service's end
/// marker came and its total number of chunks is in. A pause in generation
/// is never taken for the end. Reports only through its callbacks; timers run
/// on the injected clock. UI thread.
class SummaryStreamController final {
public:
    static constexpr std::chrono::milliseconds kConnectionTimeout{15'000};
    static constexpr std::chrono::milliseconds kFirstChunkWatchdog{90'000};
    /// The silence after which a summary whose end never came may be saved
    /// with a warning (much longer than any pause between chunks).
    static constexpr std::chrono::milliseconds kLongSilence{60'000};

    using Teardown = std::function<void()>;
    /// Settles when the session's socket connection attempt has (its value is not read).
    using ConnectionWait = std::function<QCoro::Task<>()>;
    /// Binds the handlers on the channel and subscribes it; the teardown undoes both.
    using Subscribe =
        std::function<QCoro::Task<Result<Teardown>>(QString channel, SocketEventMap events)>;

    struct Callbacks {
        /// The whole text so far, after every accepted chunk.
        std::function<void(const QString &text)> onText;
        std::function<void(SummaryCompleteness completeness)> onComplete;
        /// The service failed, or no chunk came in time.
        std::function<void()> onFailed;
        /// The service began again: the text so far is void.
        std::function<void()> onRestarted;
    };

    SummaryStreamController(QString minuteId, ConnectionWait wait, Subscribe subscribe,
                            Callbacks callbacks, Clock &clock);
    ~SummaryStreamController();
    SummaryStreamController(const SummaryStreamController &) = delete;
    SummaryStreamController &operator=(const SummaryStreamController &) = delete;

    /// (Re)subscribes from an empty buffer; true when subscribed. Call it
    /// before asking for the summary so that no event is missed.
    [[nodiscard]] QCoro::Task<bool> start();
    /// Tears the subscription down and cancels the timers; the chunks stay.
    void stop();
    /// Every later call and event is ignored.
    void dispose();
    /// (Re)arms the first-chunk watchdog, once the service accepted the request.
    void armWatchdog();

    [[nodiscard]] static QString channelFor(const QString &minuteId);
    [[nodiscard]] const QString &text() const { return m_joined; }
    [[nodiscard]] qsizetype chunkCount() const { return qsizetype(m_chunks.size()); }
    [[nodiscard]] bool isSubscribed() const { return bool(m_teardown); }
    /// The chunk that the last join started from (for callers that redraw from it).
    [[nodiscard]] qsizetype lastRejoinIndex() const { return m_lastRejoinIndex; }

private:
    struct Chunk {
        QString text;
        qsizetype offset = 0;
    };

    [[nodiscard]] bool accepts(const QJsonObject &payload) const;
    void onStarted(const QJsonValue &payload);
    void onDelta(const QJsonValue &payload);
    void onSummarized(const QJsonValue &payload);
    void onFailedEvent(const QJsonValue &payload);
    void onFirstChunkTimeout();
    void onLongSilence();
    void store(qint64 seq, QString text);
    void reset();
    void teardown();
    [[nodiscard]] bool totalReached() const;
    void complete(SummaryCompleteness completeness);

    QString m_minuteId;
    ConnectionWait m_wait;
    Subscribe m_subscribe;
    Callbacks m_callbacks;
    Clock &m_clock;

    std::map<qint64, Chunk> m_chunks;
    /// The chunks joined in sequence order, before the fence is dropped.
    QString m_joined;
    qsizetype m_lastRejoinIndex = 0;
    std::optional<qint64> m_total;
    bool m_received = false;
    bool m_disposed = false;
    /// Bumped by every start, so an older start that resumes late gives up.
    quint64 m_generation = 0;
    Teardown m_teardown;
    TimerHandle m_firstChunkTimer;
    TimerHandle m_silenceTimer;
    AliveGuard m_alive;
};

} // namespace tavrin
