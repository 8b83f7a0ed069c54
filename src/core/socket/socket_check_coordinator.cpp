/*
 * Runs a list's check over the socket and turns to HTTP when no answer comes. requestCheck awaits
 * the `run` hook and acts on the step it returns: stop, bump at once, or arm a timer that
 * onResultReceived cancels. m_inFlight covers the await and the timer covers the wait after it, so
 * between them they keep a second check from starting.
 */
#include "core/socket/socket_check_coordinator.h"

#include "core/logging/dev_log.h"
#include "core/socket/logging.h"
#include "core/time/clock.h"

using namespace Qt::StringLiterals;

namespace tavrin {

SocketCheckCoordinator::SocketCheckCoordinator(Hooks hooks, Clock &clock)
    : m_hooks(std::move(hooks))
    , m_clock(clock)
{
}

SocketCheckCoordinator::~SocketCheckCoordinator() = default;

QCoro::Task<> SocketCheckCoordinator::requestCheck(std::optional<QString> key)
{
    if (m_hooks.logRequests)
        devLog(lcSocketCheck(), m_hooks.tag, u"requestCheck fired"_s);
    if (m_inFlight || m_fallback.isActive()) {
        // The waiting check belongs to another list: that one must not wait.
        if (key && m_lastKey && *key != *m_lastKey)
            m_hooks.bump();
        co_return;
    }
    // The coordinator may be destroyed while the hook is suspended, so members are touched
    // afterwards only if this token still holds.
    const AliveToken alive = m_alive.token();
    m_inFlight = true;
    m_lastKey = key;
    SocketCheckStep step;
    try {
        step = co_await m_hooks.run(key);
    } catch (...) {
        // Left set, the flag would make every later request return early.
        if (alive)
            m_inFlight = false;
        throw;
    }
    if (!alive)
        co_return;
    switch (step.kind) {
    case SocketCheckStep::Kind::Stop: break;
    case SocketCheckStep::Kind::Bump: m_hooks.bump(); break;
    case SocketCheckStep::Kind::NoCursor:
        devLog(lcSocketCheck(), m_hooks.tag, u"no cursor — HTTP fallback, whisper skipped"_s);
        m_hooks.bump();
        break;
    case SocketCheckStep::Kind::NotSent:
        if (m_hooks.clearPending)
            m_hooks.clearPending();
        devLog(lcSocketCheck(), m_hooks.tag,
               u"whisper not sent — HTTP fallback ("_s + step.failure + u")"_s);
        m_hooks.bump();
        break;
    // The timer starts while m_inFlight is still set, which leaves no gap for another request.
    case SocketCheckStep::Kind::Sent: armFallback(); break;
    }
    // Asked again because a bump runs outside code that may have destroyed the coordinator.
    if (alive)
        m_inFlight = false;
}

void SocketCheckCoordinator::armFallback()
{
    m_fallback = m_clock.startTimer(kAnswerLimit, [this] {
        devLog(lcSocketCheck(), m_hooks.tag, u"no socket reply in 5s — HTTP fallback"_s);
        if (m_hooks.clearPending)
            m_hooks.clearPending();
        m_hooks.bump();
    });
}

void SocketCheckCoordinator::onResultReceived(std::optional<quint64> generation)
{
    if (generation) {
        // After generation 5, a 4 or 5 returns here and leaves the timer running, while 6 cancels
        // it. A 1 passes and becomes the last one seen, so 2 counts next.
        if (*generation > 1 && m_lastGeneration && *generation <= *m_lastGeneration)
            return;
        m_lastGeneration = *generation;
    }
    m_fallback.cancel();
}

void SocketCheckCoordinator::dispose()
{
    m_fallback.cancel();
}

} // namespace tavrin
