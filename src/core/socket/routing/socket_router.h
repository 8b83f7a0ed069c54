#pragma once

#include "core/socket/socket_handler.h"
#include "core/state/future_provider.h"
#include "core/state/ref.h"
#include "core/types/result.h"

#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <variant>

namespace tavrin {

class ProviderContainer;

/// What one router instance's handlers share: the build they belong to and
/// the router's log component. Handlers made through it do nothing once the
/// build (or its container) is gone.
class SocketRouterScope final {
public:
    SocketRouterScope(Ref ref, QString tag);

    [[nodiscard]] bool isLive() const;
    /// Only while isLive().
    [[nodiscard]] ProviderContainer &container() const;
    [[nodiscard]] Ref &ref() { return m_ref; }
    [[nodiscard]] const QString &tag() const { return m_tag; }

    /// A handler that runs `handle` only while the scope is live.
    [[nodiscard]] SocketHandler handler(std::function<void(const QJsonValue &)> handle) const;

    /// `events` with every handler made through handler().
    [[nodiscard]] SocketEventMap guarded(const SocketEventMap &events) const;

    void log(const QString &text) const;
    void warn(const QString &text) const;

private:
    Ref m_ref;
    QString m_tag;
};

/// One feature router on the private channel of `userId`: waits for the
/// first connection attempt (whatever its outcome: a channel subscribed while
/// disconnected opens on the next handshake), subscribes `events`, and keeps
/// them until the build is disposed, which unbinds exactly them and releases
/// the channel. `onReconnect`, when given, runs after re-connections (at
/// most once per 5 s) for as long as the router lives. Fails, with the
/// subscribe failure, only when subscribing failed.
[[nodiscard]] QCoro::Task<Result<std::monostate>>
startSocketRouter(Ref ref, QString userId, std::shared_ptr<SocketRouterScope> scope,
                  SocketEventMap events, std::function<void()> onReconnect = {});

/// A router provider of one user id, as each feature declares its own.
using SocketRouterFamily = FutureProvider<std::monostate>::family<QString>;
/// The events a router binds, made once per instance over its scope.
using SocketEventsBuild = std::function<SocketEventMap(const std::shared_ptr<SocketRouterScope> &)>;
/// What a router does after re-connections, made once per instance.
using SocketReconnectBuild =
    std::function<std::function<void()>(const std::shared_ptr<SocketRouterScope> &)>;

/// The build of a router family: a scope logged as `tag`, `events` bound
/// through startSocketRouter, and `reconnect` (when given) after re-connections.
[[nodiscard]] SocketRouterFamily::Builder socketRouterBuilder(QString tag, SocketEventsBuild events,
                                                              SocketReconnectBuild reconnect = {});

} // namespace tavrin
