#pragma once

#include "core/async/alive_guard.h"
#include "core/time/timer_handle.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

class Clock;

/// How the list's own step of a check ended.
struct SocketCheckStep {
    enum class Kind : quint8 {
        Stop,     ///< nothing to check (no session, list never loaded)
        Bump,     ///< go over HTTP at once, quietly (no user id)
        NoCursor, ///< nothing cached: the HTTP path loads it
        NotSent,  ///< the whisper was refused: `failure` says why
        Sent,     ///< whispered; the answer should come within 5 s
    };
    Kind kind = Kind::Stop;
    QString failure;
};

/// The socket leg of one cached list's check: runs the list's whisper step,
/// then waits up to 5 s for the answer; without a socket, or without an
/// answer in time, bumps the list onto its HTTP check. One check at a time:
/// a request while one is in flight or waited for is dropped, or, for a
/// request about another list, bumped at once. Timers on the injected clock.
/// UI thread only.
class SocketCheckCoordinator final {
public:
    static constexpr std::chrono::milliseconds kAnswerLimit{5'000};

    struct Hooks {
        QString tag;              ///< the log component, e.g. "NoteSocketCheck"
        bool logRequests = false; ///< log "requestCheck fired" at every request
        /// Reads the ids and the cursor and whispers; given the request's key.
        std::function<QCoro::Task<SocketCheckStep>(std::optional<QString> key)> run;
        /// The HTTP path of the list (or of every list of its kind).
        std::function<void()> bump;
        /// Forgets which list an answer would belong to (before a bump after a
        /// whispered check). May be empty.
        std::function<void()> clearPending;
    };

    /// `clock` must outlive the coordinator.
    SocketCheckCoordinator(Hooks hooks, Clock &clock);
    ~SocketCheckCoordinator();
    SocketCheckCoordinator(const SocketCheckCoordinator &) = delete;
    SocketCheckCoordinator &operator=(const SocketCheckCoordinator &) = delete;

    /// Completes when the whisper was handed over or the request dropped.
    /// `key` names the list for coordinators of several lists.
    [[nodiscard]] QCoro::Task<> requestCheck(std::optional<QString> key = std::nullopt);
    /// An answer arrived (whatever it holds): stop waiting. With the answer's
    /// generation, an answer at or below the last one seen is a late copy and
    /// changes nothing; generation 1 always counts (its router started over).
    void onResultReceived(std::optional<quint64> generation = std::nullopt);
    void dispose();

    [[nodiscard]] bool isInFlight() const { return m_inFlight; }
    [[nodiscard]] bool isWaiting() const { return m_fallback.isActive(); }

private:
    void armFallback();

    Hooks m_hooks;
    Clock &m_clock;
    TimerHandle m_fallback;
    bool m_inFlight = false;
    std::optional<QString> m_lastKey;
    std::optional<quint64> m_lastGeneration;
    AliveGuard m_alive;
};

} // namespace tavrin
