#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/socket_handler.h"

#include <QString>

namespace tavrin {

class ReverbService;

/// A feature's hold on a channel: the handlers it bound there and, unless it
/// only listens on a channel someone else subscribed, one subscriber count.
/// Destroying it disposes it with the flag it was made with. Move-only.
class [[nodiscard]] ReverbChannelSubscription final {
public:
    ReverbChannelSubscription() = default;
    ReverbChannelSubscription(ReverbService &service, QString channel, SocketEventMap events,
                              bool unsubscribeOnDestroy);
    ReverbChannelSubscription(ReverbChannelSubscription &&other) noexcept;
    ReverbChannelSubscription &operator=(ReverbChannelSubscription &&other) noexcept;
    ReverbChannelSubscription(const ReverbChannelSubscription &) = delete;
    ReverbChannelSubscription &operator=(const ReverbChannelSubscription &) = delete;
    ~ReverbChannelSubscription();

    /// Unbinds exactly this holder's handlers, then (when `unsubscribeChannel`)
    /// releases its count on the channel. Later calls do nothing.
    void dispose(bool unsubscribeChannel = true);

    [[nodiscard]] const QString &channel() const { return m_channel; }
    [[nodiscard]] const SocketEventMap &events() const { return m_events; }
    [[nodiscard]] bool isActive() const { return m_service != nullptr; }

private:
    ReverbService *m_service = nullptr;
    AliveToken m_serviceAlive;
    QString m_channel;
    SocketEventMap m_events;
    bool m_unsubscribeOnDestroy = true;
};

} // namespace tavrin
