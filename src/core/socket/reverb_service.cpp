/*
 * Keeps one Pusher-protocol WebSocket open and reopens it after a loss. connect() works in two
 * stages, the transport and then the server's handshake frame, and sleeps on a waiter for each,
 * which the socket's events complete. A failed attempt ends in failConnect() and a lost link in
 * onDone(); both ask scheduleReconnect() for the next try, and it keeps at most one timer running.
 * disconnect() holds m_disconnecting while it closes, so neither path arms a retry. A coroutine
 * here may outlive the service, so it checks an AliveToken after a co_await before it touches a
 * member.
 */
#include "core/socket/reverb_service.h"

#include "core/async/detached_task.h"
#include "core/async/first_frame_gate.h"
#include "core/backends/backend_loader.h"
#include "core/logging/dev_log.h"
#include "core/logging/wake_diag.h"
#include "core/socket/channel_authorizer.h"
#include "core/socket/logging.h"
#include "core/socket/pusher_frame.h"
#include "core/socket/reverb_service_internal.h"
#include "core/socket/socket_payload.h"
#include "core/socket/web_socket_backend.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

using socket_detail::Completion;
using socket_detail::kReverbComponent;

namespace {

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

void reverbLog(const QString &text)
{
    devLog(lcReverbService(), kReverbComponent, text);
}

void reverbWarn(const QString &text)
{
    devWarn(lcReverbService(), kReverbComponent, text);
}

Failure socketFailure(QString message)
{
    return Failure{std::move(message), {}};
}

// Starts a task that nobody awaits; it stops touching the service once the
// context is gone (the body guards itself as well).
void detachTask(QCoro::Task<> task, QObject *context)
{
    startDetached(std::move(task), context, [] {});
}

// Waits for `waiter`, failing it with `timeoutText` after `limit`.
QCoro::Task<> waitWithLimit(Clock &clock, std::shared_ptr<Completion> waiter,
                            std::chrono::milliseconds limit, QString timeoutText)
{
    // The timer holds its own share of the waiter, so the waiter stays valid whichever ends first.
    // A timeout is just another completion: connect() reads waiter->result afterwards to tell
    // success from failure.
    TimerHandle deadline = clock.startTimer(
        limit, [waiter, timeoutText] { waiter->complete(socketFailure(timeoutText)); });
    co_await waiter->once;
}

void notifyListeners(const socket_detail::ConnectedListeners &listeners)
{
    // A copy: listeners may come and go while they run.
    const auto entries = listeners.entries;
    for (const auto &entry : entries)
        (*entry.second)();
}

ConnectedListener addListener(const std::shared_ptr<socket_detail::ConnectedListeners> &listeners,
                              std::function<void()> callback)
{
    const quint64 id = listeners->nextId++;
    listeners->entries.emplace_back(id,
                                    std::make_shared<std::function<void()>>(std::move(callback)));
    return ConnectedListener(listeners, id);
}

} // namespace

ReverbService::ReverbService(ChannelAuthorizer &auth, EndpointSource endpoint,
                             std::function<bool()> foreground, Clock &clock, RandomSource &random)
    : m_auth(auth)
    , m_endpoint(std::move(endpoint))
    , m_foreground(std::move(foreground))
    , m_clock(clock)
    , m_random(random)
    , m_connectedListeners(std::make_shared<socket_detail::ConnectedListeners>())
    , m_linkListeners(std::make_shared<socket_detail::ConnectedListeners>())
    , m_confirmListeners(std::make_shared<socket_detail::ConnectedListeners>())
    , m_context(std::make_unique<QObject>())
{
}

ReverbService::~ReverbService()
{
    // Invalidated first, so that a coroutine still suspended sees a dead token when it resumes and
    // leaves the members alone. The socket is then dropped without a close handshake; an orderly
    // close needs disconnect() or dispose() awaited beforehand.
    m_alive.invalidate();
    m_heartbeatTimer.cancel();
    m_pongTimer.cancel();
    m_reconnectTimer.cancel();
    detachSocket();
}

// Builds the connection without opening it. The handlers capture this, which holds because
// m_socket owns the connection and goes with the service, while disconnect() replaces the handlers
// when it takes the socket out.
std::optional<Failure> ReverbService::createSocket()
{
    auto backend = loadBackendAs<WebSocketBackend>(QString::fromLatin1(kWebSocketBackendName));
    if (const auto *problem = std::get_if<BackendProblem>(&backend))
        return socketFailure(u"No WebSocket back end: "_s + problem->detail);
    m_socket = std::get<WebSocketBackend *>(backend)->create();
    WebSocketConnection::Events events;
    events.connected = [this] {
        if (m_openWaiter)
            m_openWaiter->complete(VoidResult::success());
    };
    events.message = [this](const QByteArray &bytes) { onMessage(bytes); };
    events.error = [this](const QString &error) { onError(error); };
    events.disconnected = [this] { onDone(); };
    m_socket->setEvents(std::move(events));
    return std::nullopt;
}

// Forgets the socket without running the close path (no reconnect, no logs).
void ReverbService::detachSocket()
{
    m_socket.reset();
}

QCoro::Task<VoidResult> ReverbService::connect()
{
    logWakeTick(u"socketConnect"_s,
                u"disposed="_s + boolText(m_disposed) + u" connected="_s + boolText(m_connected));
    if (m_disposed) {
        reverbLog(u"Cannot connect — service disposed"_s);
        co_return VoidResult::success();
    }
    // Success here can also mean that another attempt is still under way, so a caller that needs
    // the link itself must read isConnected().
    if (m_connected || m_connecting) {
        reverbLog(u"Already connected or connecting"_s);
        co_return VoidResult::success();
    }
    m_connecting = true;
    const AliveToken alive = m_alive.token();
    const quint64 attempt = ++m_attempt;
    // The link's libraries (Qt's WebSockets and TLS) are nothing the first
    // screen shows: they load once it has been painted.
    auto painted = FirstFrameGate::instance().opened();
    co_await std::move(painted);
    if (!alive)
        co_return socketFailure(u"Real-time service destroyed"_s);
    // Returns without failConnect(): disconnect() has already cleared m_connecting, and a newer
    // connect() may have set it again for itself. For example, attempt 3 resumes to find m_attempt
    // at 4 after a disconnect(), or at 5 after another connect(), and must leave the shared state
    // alone.
    if (m_disposed || attempt != m_attempt)
        co_return socketFailure(u"Disconnected"_s);

    // Asked again on each attempt, so a source that starts to answer later is picked up by the
    // next retry. An unset source counts as no configuration.
    const std::optional<ReverbEndpoint> endpoint = m_endpoint ? m_endpoint() : std::nullopt;
    if (!endpoint)
        co_return failConnect(socketFailure(u"Real-time configuration is not loaded"_s));
    const QUrl address = reverbAddress(*endpoint);
    reverbLog(u"Connecting to: "_s + address.toString());
    auto handshake = std::make_shared<Completion>();
    // Registered before the socket opens, because the handshake frame can arrive before this
    // coroutine reaches its second wait.
    m_handshakeWaiter = handshake;

    auto open = std::make_shared<Completion>();
    m_openWaiter = open;
    if (std::optional<Failure> missing = createSocket())
        co_return failConnect(std::move(*missing));
    m_socket->open(address);
    co_await waitWithLimit(m_clock, open, kOpenLimit,
                           u"Timed out opening the real-time connection"_s);
    if (!alive)
        co_return socketFailure(u"Real-time service destroyed"_s);
    // Cleared only if it is still this attempt's: onDone() or disconnect() may have taken it, and
    // a later attempt may have stored its own.
    if (m_openWaiter == open)
        m_openWaiter.reset();
    if (const Failure *failure = open->result->failure())
        co_return failConnect(*failure);

    reverbLog(u"WebSocket connected, waiting for handshake..."_s);
    co_await waitWithLimit(m_clock, handshake, kHandshakeLimit,
                           u"Timed out waiting for the handshake"_s);
    if (!alive)
        co_return socketFailure(u"Real-time service destroyed"_s);
    if (m_handshakeWaiter == handshake)
        m_handshakeWaiter.reset();
    if (const Failure *failure = handshake->result->failure())
        co_return failConnect(*failure);
    m_connecting = false;
    co_return VoidResult::success();
}

// Common exit for an attempt that fails after the first-frame gate. It drops the socket and both
// waiters, so a late signal finds nothing to complete, and sends the link event last, when
// listeners can read the final flags.
VoidResult ReverbService::failConnect(Failure cause)
{
    reverbWarn(u"Connection failed: "_s + cause.message);
    detachSocket();
    m_connected = false;
    m_socketId.reset();
    m_confirmedChannels.clear();
    m_openWaiter.reset();
    m_handshakeWaiter.reset();
    // disconnect() completes the waiters while m_disconnecting is set, and the attempt that wakes
    // up here must not arm a retry. After onDone() the timer is already running and this call
    // changes nothing.
    if (!m_disconnecting)
        scheduleReconnect();
    m_connecting = false;
    emitLinkEvent();
    return VoidResult::failure(std::move(cause));
}

QCoro::Task<> ReverbService::ensureConnected()
{
    if (m_disposed || m_connected || m_connecting)
        co_return;
    const AliveToken alive = m_alive.token();
    // A call on demand starts the backoff afresh: the pending retry is dropped, and the next
    // failure waits about 2 s again however long the delay had grown.
    m_reconnectTimer.cancel();
    m_reconnectAttempts = 0;
    const VoidResult result = co_await connect();
    if (!alive)
        co_return;
    if (const Failure *failure = result.failure()) {
        reverbWarn(u"ensureConnected failed: "_s + failure->message + u" — retry scheduled"_s);
        // Returns at once when failConnect() has already armed the timer, so the failure is not
        // counted twice.
        scheduleReconnect();
    }
}

void ReverbService::onMessage(QByteArrayView bytes)
{
    using Kind = ReceivedPusherFrame::Kind;
    try {
        const ReceivedPusherFrame frame = readPusherFrame(bytes);
        switch (frame.kind) {
        case Kind::Unreadable:
            // The frame's size, not its text: frames carry the users' data.
            reverbWarn(u"Error parsing message: "_s + frame.problem + u" ("_s +
                       QString::number(bytes.size()) + u" bytes)"_s);
            return;
        case Kind::ConnectionEstablished: handleConnectionEstablished(frame.socketId); return;
        case Kind::Ping: send(pusherFrame(u"pusher:pong"_s, QJsonObject())); return;
        // Of the frames received, only a pong clears the deadline; events and the server's own
        // pings do not.
        case Kind::Pong: m_pongTimer.cancel(); return;
        case Kind::SubscriptionSucceeded:
            // Only a channel this socket asked for: a confirmation of any other
            // would open it to client events the program never meant to send there.
            if (!frame.channel.isEmpty() && m_activeChannels.contains(frame.channel)) {
                m_confirmedChannels.insert(frame.channel);
                notifyListeners(*m_confirmListeners);
            }
            return;
        case Kind::Error:
            reverbWarn(u"Pusher error: code "_s +
                       (frame.errorCode ? QString::number(*frame.errorCode) : u"none"_s) + u", "_s +
                       socketPayloadSummary(frame.data.raw()));
            return;
        case Kind::Event: dispatchEvent(frame); return;
        }
    } catch (const std::exception &e) {
        // Stops an exception from reading a frame or decoding its data before it can unwind into
        // the socket's signal. Exceptions from event handlers are already caught in
        // dispatchEvent().
        reverbWarn(u"Error parsing message: "_s + QString::fromUtf8(e.what()) + u" ("_s +
                   QString::number(bytes.size()) + u" bytes)"_s);
    }
}

void ReverbService::handleConnectionEstablished(const std::optional<QString> &socketId)
{
    // Without an id the socket is connected, but nothing can be signed until the next handshake.
    m_socketId = socketId;
    // The id and the flags are set before anything else runs: openChannel() sends nothing without
    // an id, and listeners read isConnected().
    m_connected = true;
    m_reconnectAttempts = 0;
    m_reconnectTimer.cancel();
    reverbLog(u"Connected — socket_id: "_s + m_socketId.value_or(QString()));
    resubscribeActiveChannels();
    if (!m_disposed && !m_connectedSignalClosed) {
        // Without a foreground callback the window counts as in front. The debt is a single flag,
        // so three handshakes in the background lead to one replay in onUserPresent().
        if (!m_foreground || m_foreground())
            emitConnected();
        else
            m_resyncDeferred = true;
    }
    startHeartbeat();
    emitLinkEvent();
    // Last: the waiting connect() resumes inside this call.
    if (auto waiter = m_handshakeWaiter)
        waiter->complete(VoidResult::success());
}

void ReverbService::dispatchEvent(const ReceivedPusherFrame &frame)
{
    if (lcReverbService().isInfoEnabled()) // a burst of events must not pay for the text
        reverbLog(u"Event: "_s + frame.event + u" on "_s + frame.channel);
    const auto byChannel = m_handlers.constFind(frame.channel);
    if (byChannel == m_handlers.constEnd())
        return;
    const auto byEvent = byChannel->constFind(frame.event);
    if (byEvent == byChannel->constEnd())
        return;
    // A copy: handlers may bind or unbind while they run.
    const QList<SocketHandler> handlers = *byEvent;
    if (handlers.isEmpty())
        return;
    // Read only now: the data of an event nobody handles is never parsed.
    const QJsonValue payload = frame.data.decoded();
    const AliveToken alive = m_alive.token();
    for (const SocketHandler &handler : handlers) {
        try {
            handler(payload);
        } catch (const std::exception &e) {
            reverbWarn(u"Callback error for "_s + frame.event + u": "_s +
                       QString::fromUtf8(e.what()));
        } catch (...) {
            reverbWarn(u"Callback error for "_s + frame.event + u": unknown error"_s);
        }
        // A handler may destroy the service. The handler list, the payload and the token are
        // locals, so the loop can notice this and stop without reading a member.
        if (!alive)
            return;
    }
}

void ReverbService::startHeartbeat()
{
    // The pong limit is shorter than the interval, so one deadline is settled before the next
    // ping: a ping at 15 s must be answered by 25 s, and the next goes out at 30 s. A link that
    // dies just after a pong is noticed about 25 s later.
    m_heartbeatTimer = m_clock.startRepeating(kPingInterval, [this] {
        if (!m_connected)
            return;
        // The deadline is armed even when send() fails, so a ping that could not be written leads
        // to the same reconnection as one without an answer.
        send(pusherFrame(u"pusher:ping"_s, QJsonObject()));
        armPongTimeout();
    });
}

void ReverbService::armPongTimeout()
{
    m_pongTimer = m_clock.startTimer(kPongLimit, [this] { handlePongTimeout(); });
}

void ReverbService::handlePongTimeout()
{
    if (m_disposed || m_disconnecting)
        return;
    reverbWarn(u"Pong timeout — connection presumed dead, forcing reconnect"_s);
    m_pongTimer.cancel();
    m_heartbeatTimer.cancel();
    m_connected = false;
    // A dead peer never finishes a close handshake: cut the socket and run the
    // close path at once.
    detachSocket();
    onDone();
}

// Schedules no retry itself: a waiting connect() does so through failConnect(), and an established
// link when its disconnected event reaches onDone().
void ReverbService::onError(const QString &error)
{
    reverbWarn(u"WebSocket error: "_s + error);
    m_connected = false;
    // This may resume connect() at once, and its failConnect() clears m_handshakeWaiter, so the
    // branch below then finds nothing to complete.
    if (auto open = m_openWaiter)
        open->complete(socketFailure(error));
    if (auto handshake = m_handshakeWaiter) {
        m_handshakeWaiter.reset();
        handshake->complete(socketFailure(error));
    }
    emitLinkEvent();
}

void ReverbService::onDone()
{
    reverbLog(u"WebSocket closed"_s);
    m_heartbeatTimer.cancel();
    m_pongTimer.cancel();
    m_connected = false;
    m_socketId.reset();
    m_socket.reset(); // its socket goes later: we may be inside its signal
    m_confirmedChannels.clear();
    // Both waiters leave the members before they are completed, because completing one can resume
    // connect(), which changes those members.
    std::shared_ptr<Completion> open = std::exchange(m_openWaiter, nullptr);
    std::shared_ptr<Completion> handshake = std::exchange(m_handshakeWaiter, nullptr);
    // Armed before the waiters are completed: failConnect() then finds the timer active, and one
    // loss raises m_reconnectAttempts only once.
    if (!m_disconnecting)
        scheduleReconnect();
    const Failure early = socketFailure(u"WebSocket closed before handshake"_s);
    if (open)
        open->complete(early);
    if (handshake)
        handshake->complete(early);
    emitLinkEvent();
}

void ReverbService::scheduleReconnect()
{
    if (m_disposed || m_reconnectTimer.isActive())
        return;
    // The first retry reads entry 0 (2 s) and the fifth entry 4 (30 s); the clamp keeps later ones
    // from reading past the array.
    const auto index = static_cast<std::size_t>(std::clamp<qint64>(m_reconnectAttempts, 0, 4));
    const double baseMs = static_cast<double>(kReconnectBase[index].count());
    const double u = m_random.nextDouble();
    // Maps a draw from 0 to 1 onto -20 % to +20 % of the base. With a base of 8000 ms and u = 0.75
    // the jitter is 8000 * 0.2 * 0.5 = 800, a delay of 8800 ms; u = 0 gives 6400 ms. The spread
    // keeps clients that lost the server together from returning all at once.
    const auto jitterMs =
        static_cast<qint64>(std::llround(baseMs * kReconnectJitter * (2.0 * u - 1.0)));
    const std::chrono::milliseconds delay(static_cast<qint64>(baseMs) + jitterMs);
    ++m_reconnectAttempts;
    reverbLog(u"Reconnect attempt "_s + QString::number(m_reconnectAttempts) + u" in "_s +
              QString::number(delay.count()) + u"ms"_s);
    m_reconnectTimer = m_clock.startTimer(delay, [this] {
        if (m_connected || m_connecting)
            return;
        // Captures nothing on purpose of lifetime: parameters are copied into the coroutine's
        // frame, while captures would die with the lambda object when the timer callback returns.
        auto attempt = [](ReverbService *self, AliveToken alive) -> QCoro::Task<> {
            const VoidResult result = co_await self->connect();
            if (!alive)
                co_return;
            if (const Failure *failure = result.failure())
                reverbWarn(u"Reconnect failed: "_s + failure->message +
                           u" — next attempt scheduled"_s);
        };
        detachTask(attempt(this, m_alive.token()), m_context.get());
    });
}

void ReverbService::emitConnected()
{
    notifyListeners(*m_connectedListeners);
}

void ReverbService::emitLinkEvent()
{
    notifyListeners(*m_linkListeners);
}

ConnectedListener ReverbService::onLinkEvent(std::function<void()> callback)
{
    if (m_disposed)
        return ConnectedListener();
    return addListener(m_linkListeners, std::move(callback));
}

ConnectedListener ReverbService::onChannelConfirmed(std::function<void()> callback)
{
    if (m_disposed)
        return ConnectedListener();
    return addListener(m_confirmListeners, std::move(callback));
}

ConnectedListener ReverbService::onConnected(std::function<void()> callback)
{
    // Tests the closed signal and not m_disposed, so a listener is still accepted while dispose()
    // waits for the close, and is cleared right after it.
    if (m_connectedSignalClosed)
        return ConnectedListener();
    return addListener(m_connectedListeners, std::move(callback));
}

void ReverbService::onUserPresent()
{
    if (!m_resyncDeferred)
        return;
    m_resyncDeferred = false;
    if (m_disposed || m_connectedSignalClosed)
        return;
    reverbLog(u"Replaying resync deferred while backgrounded"_s);
    emitConnected();
}

QCoro::Task<> ReverbService::disconnect()
{
    const AliveToken alive = m_alive.token();
    m_disconnecting = true;
    ++m_attempt;
    m_reconnectTimer.cancel();
    m_reconnectAttempts = 0;
    m_heartbeatTimer.cancel();
    m_pongTimer.cancel();
    if (m_socket) {
        reverbLog(u"Disconnecting..."_s);
        // With the socket out of the member, send() finds none, and with its handlers replaced its
        // end completes only the local waiter and no longer reaches onDone().
        std::unique_ptr<WebSocketConnection> socket = std::move(m_socket);
        auto closed = std::make_shared<Completion>();
        WebSocketConnection::Events closing;
        closing.disconnected = [closed] { closed->complete(VoidResult::success()); };
        socket->setEvents(std::move(closing));
        // A connect() still waiting gives up now, without a reconnection.
        const Failure ended = socketFailure(u"Disconnected"_s);
        if (auto open = std::exchange(m_openWaiter, nullptr))
            open->complete(ended);
        if (auto handshake = std::exchange(m_handshakeWaiter, nullptr))
            handshake->complete(ended);
        // The completions above can resume connect(), whose link event runs listeners that may
        // destroy the service.
        if (!alive)
            co_return;
        if (!socket->isUnconnected()) {
            socket->close();
            // close() may finish at once, and then there is nothing to wait for. When the limit
            // passes first, the socket is simply destroyed on leaving this block.
            if (!socket->isUnconnected() && closed->isPending())
                co_await waitWithLimit(m_clock, closed, kCloseLimit,
                                       u"Timed out closing the real-time connection"_s);
            if (!alive)
                co_return;
        }
    }
    m_connected = false;
    m_connecting = false;
    m_disconnecting = false;
    m_socketId.reset();
    m_handlers.clear();
    m_confirmedChannels.clear();
    reverbLog(u"Disconnected"_s);
    emitLinkEvent();
}

QCoro::Task<> ReverbService::dispose()
{
    const AliveToken alive = m_alive.token();
    // Set before the wait, so connect() and scheduleReconnect() already refuse while the socket is
    // closing.
    m_disposed = true;
    m_reconnectTimer.cancel();
    co_await disconnect();
    if (!alive)
        co_return;
    m_connectedSignalClosed = true;
    // Cleared only after disconnect(), so its last link event still reaches the listeners.
    m_connectedListeners->entries.clear();
    m_linkListeners->entries.clear();
    m_confirmListeners->entries.clear();
    m_subscriberCounts.clear();
    m_activeChannels.clear();
    reverbLog(u"Disposed"_s);
}

// A failed write is logged and reported but changes no state and starts no reconnection; a dead
// link is found by the pong deadline or the socket's own events.
bool ReverbService::send(const QString &text)
{
    if (!m_socket) {
        reverbWarn(u"Cannot send — socket is null"_s);
        return false;
    }
    if (!m_socket->isConnected() || !m_socket->sendText(text)) {
        reverbWarn(u"Send failed — socket presumed dead: "_s + m_socket->errorString());
        return false;
    }
    return true;
}

} // namespace tavrin
