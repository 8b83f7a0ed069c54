#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

namespace socket_detail {

// The listeners of a service's connected signal, in order of listening.
struct ConnectedListeners {
    quint64 nextId = 1;
    std::vector<std::pair<quint64, std::shared_ptr<std::function<void()>>>> entries;
};

} // namespace socket_detail

/// Keeps one listener of ReverbService's connected signal; destroying it stops
/// the calls. Move-only.
class [[nodiscard]] ConnectedListener final {
public:
    ConnectedListener() = default;
    ConnectedListener(std::weak_ptr<socket_detail::ConnectedListeners> listeners, quint64 id);
    ConnectedListener(ConnectedListener &&other) noexcept;
    ConnectedListener &operator=(ConnectedListener &&other) noexcept;
    ConnectedListener(const ConnectedListener &) = delete;
    ConnectedListener &operator=(const ConnectedListener &) = delete;
    ~ConnectedListener();

    void cancel();

private:
    std::weak_ptr<socket_detail::ConnectedListeners> m_listeners;
    quint64 m_id = 0;
};

class ReverbService;

/// Calls `callback` after each re-connection of `service`, at most once per
/// 5 s (on the service's clock); the first connection of a service that was
/// not connected when this started listening is not a re-connection.
[[nodiscard]] ConnectedListener listenSocketReconnect(ReverbService &service,
                                                      std::function<void()> callback);

} // namespace tavrin
