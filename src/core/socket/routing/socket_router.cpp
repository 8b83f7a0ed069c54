/*
 * Ties one feature's socket events to a user's private channel for as long as a provider build
 * lives. socketRouterBuilder makes a scope for the instance, lets the event and reconnect
 * factories work over it, and passes the results to startSocketRouter, which waits for the
 * connection, subscribes, and leaves the release to the build's dispose callback. The scope's Ref
 * is the state they share: handlers made through the scope test it at each dispatch, so an event
 * that arrives after the build is gone is dropped.
 */
#include "core/socket/routing/socket_router.h"

#include "core/logging/dev_log.h"
#include "core/socket/connected_listener.h"
#include "core/socket/logging.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/socket_channels.h"
#include "core/state/provider_container.h"

using namespace Qt::StringLiterals;

namespace tavrin {

SocketRouterScope::SocketRouterScope(Ref ref, QString tag)
    : m_ref(std::move(ref))
    , m_tag(std::move(tag))
{
}

bool SocketRouterScope::isLive() const
{
    // The alive test comes first, so the container is asked for only through a Ref whose build
    // still exists.
    return m_ref.isAlive() && !m_ref.container().isDisposed();
}

ProviderContainer &SocketRouterScope::container() const
{
    return m_ref.container();
}

SocketHandler SocketRouterScope::handler(std::function<void(const QJsonValue &)> handle) const
{
    // The handler may outlive the scope's owner for one dispatch: it keeps
    // only what it needs and asks the build whether it is still there.
    auto ref = std::make_shared<Ref>(m_ref);
    return SocketHandler([ref, handle = std::move(handle)](const QJsonValue &payload) {
        if (ref->isAlive() && !ref->container().isDisposed())
            handle(payload);
    });
}

SocketEventMap SocketRouterScope::guarded(const SocketEventMap &events) const
{
    SocketEventMap wrapped;
    // Each wrapper is a new handler with its own identity, so it does not compare equal to the one
    // it wraps. The order of `events` is kept.
    for (const auto &[event, inner] : events)
        wrapped.append({event, handler([inner](const QJsonValue &payload) { inner(payload); })});
    return wrapped;
}

void SocketRouterScope::log(const QString &text) const
{
    devLog(lcSocketRouter(), m_tag, text);
}

void SocketRouterScope::warn(const QString &text) const
{
    devWarn(lcSocketRouter(), m_tag, text);
}

namespace socket_router_detail {

// What a started router keeps until its build is disposed.
struct RouterHold {
    ReverbChannelSubscription subscription;
    ConnectedListener reconnect;
};

} // namespace socket_router_detail

QCoro::Task<Result<std::monostate>> startSocketRouter(Ref ref, QString userId,
                                                      std::shared_ptr<SocketRouterScope> scope,
                                                      SocketEventMap events,
                                                      std::function<void()> onReconnect)
{
    std::shared_ptr<ReverbService> service = ref.watch(reverbServiceProvider);
    // Taken before the first suspension: the build may be disposed during either co_await, so the
    // token is tested after each one before `ref` or the result is used.
    const AliveToken alive = ref.aliveToken();
    (void)co_await ref.future(reverbConnectionProvider);
    if (!alive)
        co_return Result<std::monostate>::failure(Failure::cancelled());
    const QString channel = SocketChannels::privateUser(userId);
    Result<ReverbChannelSubscription> subscribed =
        co_await service->subscribeWithAutoReconnect(channel, std::move(events));
    if (!alive)
        co_return Result<std::monostate>::failure(Failure::cancelled()); // the hold releases it
    if (!subscribed.isSuccess()) {
        scope->warn(u"Subscribe failed for "_s + channel + u": "_s +
                    subscribed.error().value_or(QString()));
        co_return Result<std::monostate>::failure(*subscribed.failure());
    }
    // Shared with the dispose callback below, whose copy keeps the subscription and the reconnect
    // listener once this coroutine has returned.
    auto hold = std::make_shared<socket_router_detail::RouterHold>();
    hold->subscription = std::move(*subscribed.data());
    if (onReconnect)
        hold->reconnect = listenSocketReconnect(*service, std::move(onReconnect));
    // Nothing suspends between the last alive test and this registration. The reconnect listener
    // is cancelled before the subscription goes, so `onReconnect` is not left listening on a
    // channel already given up.
    ref.onDispose([hold, scope, channel] {
        hold->reconnect.cancel();
        hold->subscription.dispose();
        scope->log(u"Unsubscribed from "_s + channel);
    });
    co_return Result<std::monostate>::success(std::monostate{});
}

SocketRouterFamily::Builder socketRouterBuilder(QString tag, SocketEventsBuild events,
                                                SocketReconnectBuild reconnect)
{
    return [tag = std::move(tag), events = std::move(events),
            reconnect = std::move(reconnect)](Ref ref, QString userId) {
        // The scope copies `ref` before it is moved below. The arguments of that call are
        // evaluated in no fixed order, so the factories get the scope and not `ref` itself.
        auto scope = std::make_shared<SocketRouterScope>(ref, tag);
        return startSocketRouter(std::move(ref), std::move(userId), scope, events(scope),
                                 reconnect ? reconnect(scope) : std::function<void()>());
    };
}

} // namespace tavrin
