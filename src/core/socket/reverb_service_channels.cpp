/*
 * Shares one server-side subscription per channel among several holders by counting them. The
 * first subscribe() lists the channel as active and openChannel() sends the request, signed first
 * where the channel needs it; without a socket id the channel just stays listed until the next
 * handshake runs resubscribeActiveChannels(). Handlers are kept apart from the count, so they can
 * be bound before a channel opens or without subscribing. A ReverbChannelSubscription ties both
 * together: when it goes, it removes its own handlers and, if it holds a count, releases it.
 */
#include "core/socket/reverb_service.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/socket/channel_authorizer.h"
#include "core/socket/logging.h"
#include "core/socket/pusher_frame.h"
#include "core/socket/reverb_service_internal.h"
#include "core/socket/socket_channels.h"

#include <QJsonDocument>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

using socket_detail::kReverbComponent;

namespace {

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

void channelLog(const QString &text)
{
    devLog(lcReverbService(), kReverbComponent, text);
}

void channelWarn(const QString &text)
{
    devWarn(lcReverbService(), kReverbComponent, text);
}

} // namespace

// Appends without looking for duplicates: a handler bound twice runs twice per event, and each
// unbind() with that handler removes one entry.
void ReverbService::bind(const QString &channel, const SocketEventMap &events)
{
    for (const auto &[event, handler] : events) {
        m_handlers[channel][event].append(handler);
        channelLog(u"Bound "_s + quoted(event) + u" on "_s + quoted(channel));
    }
}

// Success means that the subscriber was counted, not that the server accepted the channel: a
// refused authorisation is only logged, and isChannelConfirmed() tells the real state.
QCoro::Task<VoidResult> ReverbService::subscribe(QString channel)
{
    const int count = m_subscriberCounts.value(channel, 0) + 1;
    m_subscriberCounts.insert(channel, count);
    if (m_activeChannels.contains(channel)) {
        channelLog(u"Reusing channel "_s + channel + u" (subscribers: "_s + QString::number(count) +
                   u")"_s);
        co_return VoidResult::success();
    }
    // Listed before openChannel() runs, because that drops its authorisation when the channel is
    // no longer active, and because a handshake during the wait must find it here.
    m_activeChannels.append(channel);
    co_await openChannel(std::move(channel));
    co_return VoidResult::success();
}

QCoro::Task<> ReverbService::openChannel(QString channel)
{
    if (!m_socketId) {
        channelLog(u"Deferring subscribe to "_s + channel + u" — not connected"_s);
        co_return;
    }
    channelLog(u"Subscribing to: "_s + channel);
    if (!SocketChannels::isAuthorised(channel)) {
        send(pusherFrame(u"pusher:subscribe"_s, QJsonObject{{u"channel"_s, channel}}));
        co_return;
    }
    const AliveToken alive = m_alive.token();
    const QString socketId = *m_socketId;
    const ChannelAuth answer = co_await m_auth.authorize(channel, socketId);
    if (!alive)
        co_return;
    // The signature names the socket it was asked for: after a reconnection
    // (or a release) meanwhile it is worthless, and the new handshake has
    // already asked again.
    if (m_socketId != socketId || !m_activeChannels.contains(channel)) {
        channelLog(u"Dropping stale authorisation for "_s + channel);
        co_return;
    }
    const auto auth = answer.constFind(u"auth"_s);
    // A missing or empty signature counts as a refusal. The channel stays active, so the next
    // handshake asks again.
    if (auth == answer.constEnd() || auth->isEmpty()) {
        channelWarn(u"Auth failed for: "_s + channel);
        co_return;
    }
    QJsonObject data{{u"auth"_s, *auth}, {u"channel"_s, channel}};
    // Forwarded exactly as received: for a presence channel the Pusher signature covers this text,
    // and a changed one would no longer match.
    if (const auto channelData = answer.constFind(u"channel_data"_s);
        channelData != answer.constEnd())
        data.insert(u"channel_data"_s, *channelData);
    send(pusherFrame(u"pusher:subscribe"_s, data));
}

// Nobody awaits this task, so an exception is caught and logged here; the other channels are
// reopened regardless.
QCoro::Task<> ReverbService::reopenChannel(QString channel)
{
    const AliveToken alive = m_alive.token();
    try {
        co_await openChannel(channel);
    } catch (const std::exception &e) {
        if (alive)
            channelWarn(u"Re-open failed for "_s + channel + u": "_s + QString::fromUtf8(e.what()));
    }
}

void ReverbService::resubscribeActiveChannels()
{
    if (m_activeChannels.isEmpty())
        return;
    channelLog(u"Re-opening "_s + QString::number(m_activeChannels.size()) +
               u" channel(s) after connect"_s);
    // A copy, since a QCoro task starts running at the call and may change the list during the
    // loop. Each channel gets its own task, so a slow authorisation does not hold up the rest.
    const QStringList channels = m_activeChannels;
    for (const QString &channel : channels)
        startDetached(reopenChannel(channel), m_context.get(), [] {});
}

void ReverbService::unsubscribe(const QString &channel)
{
    const int count = m_subscriberCounts.value(channel, 0);
    // With 3 subscribers the count drops to 2 and nothing is sent; with 1 the channel closes. A
    // call without any subscriber takes the closing path too. Closing also removes handlers from
    // bindOnly(), whose holders are not counted.
    if (count < 2) {
        m_subscriberCounts.remove(channel);
        m_activeChannels.removeAll(channel);
        m_confirmedChannels.remove(channel);
        send(pusherFrame(u"pusher:unsubscribe"_s, QJsonObject{{u"channel"_s, channel}}));
        m_handlers.remove(channel);
        channelLog(u"Unsubscribed from: "_s + channel);
        return;
    }
    m_subscriberCounts.insert(channel, count - 1);
    channelLog(u"Released "_s + channel + u" (subscribers left: "_s + QString::number(count - 1) +
               u") — kept alive"_s);
}

void ReverbService::unbind(const QString &channel, const QString &event,
                           std::optional<SocketHandler> handler)
{
    auto byChannel = m_handlers.find(channel);
    if (byChannel == m_handlers.end())
        return;
    auto byEvent = byChannel->find(event);
    if (byEvent == byChannel->end())
        return;
    // The event's list may be left empty in the map; dispatchEvent() treats that like an event
    // without handlers.
    if (handler)
        byEvent->removeOne(*handler);
    else
        byEvent->clear();
}

ReverbChannelSubscription ReverbService::bindOnly(const QString &channel, SocketEventMap events)
{
    bind(channel, events);
    // The false makes the handle remove only its handlers when it goes, because it never raised
    // the subscriber count.
    return ReverbChannelSubscription(*this, channel, std::move(events), false);
}

QCoro::Task<Result<ReverbChannelSubscription>>
ReverbService::subscribeWithAutoReconnect(QString channel, SocketEventMap events)
{
    const AliveToken alive = m_alive.token();
    // Bound before subscribing, so that an event arriving right after the confirmation already
    // finds its handlers.
    bind(channel, events);
    std::optional<Failure> failure;
    try {
        VoidResult subscribed = co_await subscribe(channel);
        if (const Failure *f = subscribed.failure())
            failure = *f;
    } catch (const std::exception &e) {
        failure = Failure{QString::fromUtf8(e.what()), {}};
    }
    if (!alive)
        co_return Result<ReverbChannelSubscription>::failure(
            Failure{u"Real-time service destroyed"_s, {}});
    // subscribe() reports no failure of its own, so this path follows an exception, such as one
    // from the authoriser. The count was raised before that, so unsubscribe() must give it back.
    if (failure) {
        for (const auto &[event, handler] : events)
            unbind(channel, event, handler);
        unsubscribe(channel);
        co_return Result<ReverbChannelSubscription>::failure(*failure);
    }
    co_return Result<ReverbChannelSubscription>::success(
        ReverbChannelSubscription(*this, channel, std::move(events), true));
}

bool ReverbService::isChannelConfirmed(const QString &channel) const
{
    return m_confirmedChannels.contains(channel);
}

bool ReverbService::isChannelActive(const QString &channel) const
{
    return m_activeChannels.contains(channel);
}

int ReverbService::subscriberCount(const QString &channel) const
{
    return m_subscriberCounts.value(channel, 0);
}

bool ReverbService::sendClientEvent(const QString &channel, const QJsonObject &data,
                                    const QString &event)
{
    if (!event.startsWith(u"client-"_s)) {
        channelWarn(u"Refusing non-client- event "_s + quoted(event) + u" as a client event"_s);
        return false;
    }
    if (!SocketChannels::isAuthorised(channel)) {
        channelWarn(u"Refusing client event on non-private/presence "_s + quoted(channel));
        return false;
    }
    if (!m_connected || !m_socketId) {
        channelWarn(u"Cannot send client event "_s + quoted(event) + u" — not connected"_s);
        return false;
    }
    // Confirmations are cleared when the socket closes, so after a reconnection whispers are
    // refused until the server confirms the channel again.
    if (!m_confirmedChannels.contains(channel)) {
        channelWarn(u"Cannot send client event "_s + quoted(event) + u" — channel "_s +
                    quoted(channel) + u" not confirmed"_s);
        return false;
    }
    try {
        const QString frame = pusherFrame(event, data, channel);
        // Whisper bodies are user content: log only the name and channel.
        channelLog(u"→ Client Emit Event: "_s + quoted(event) + u" on "_s + quoted(channel));
        // True means that the frame was handed to the socket, not that the server received it.
        return send(frame);
    } catch (const std::exception &e) {
        channelWarn(u"Failed to send client event "_s + quoted(event) + u": "_s +
                    QString::fromUtf8(e.what()));
        return false;
    }
}

// The subscription handle.

ReverbChannelSubscription::ReverbChannelSubscription(ReverbService &service, QString channel,
                                                     SocketEventMap events,
                                                     bool unsubscribeOnDestroy)
    : m_service(&service)
    , m_serviceAlive(service.m_alive.token())
    , m_channel(std::move(channel))
    , m_events(std::move(events))
    , m_unsubscribeOnDestroy(unsubscribeOnDestroy)
{
}

// The source loses its service pointer, so its destructor does nothing and the count is released
// by one handle only.
ReverbChannelSubscription::ReverbChannelSubscription(ReverbChannelSubscription &&other) noexcept
    : m_service(std::exchange(other.m_service, nullptr))
    , m_serviceAlive(std::move(other.m_serviceAlive))
    , m_channel(std::move(other.m_channel))
    , m_events(std::move(other.m_events))
    , m_unsubscribeOnDestroy(other.m_unsubscribeOnDestroy)
{
}

ReverbChannelSubscription &
ReverbChannelSubscription::operator=(ReverbChannelSubscription &&other) noexcept
{
    if (this != &other) {
        // The old subscription is released first, while its channel, handlers and flag are still
        // in place.
        dispose(m_unsubscribeOnDestroy);
        m_service = std::exchange(other.m_service, nullptr);
        m_serviceAlive = std::move(other.m_serviceAlive);
        m_channel = std::move(other.m_channel);
        m_events = std::move(other.m_events);
        m_unsubscribeOnDestroy = other.m_unsubscribeOnDestroy;
    }
    return *this;
}

ReverbChannelSubscription::~ReverbChannelSubscription()
{
    dispose(m_unsubscribeOnDestroy);
}

void ReverbChannelSubscription::dispose(bool unsubscribeChannel)
{
    // Taking the pointer out makes a second call do nothing. The token covers a handle that
    // outlives the service, whose pointer must then not be used.
    ReverbService *service = std::exchange(m_service, nullptr);
    if (!service || !m_serviceAlive)
        return;
    // Needed even when the channel is released next: with other subscribers left, unsubscribe()
    // only lowers the count and would leave these handlers bound.
    for (const auto &[event, handler] : m_events)
        service->unbind(m_channel, event, handler);
    if (unsubscribeChannel)
        service->unsubscribe(m_channel);
}

} // namespace tavrin
