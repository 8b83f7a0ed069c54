#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

/// One handler of a socket event. Copies share identity, so the very handler a
/// feature bound can be unbound again; two handlers made from the same lambda
/// are different handlers. The payload is the event's data, already decoded
/// from JSON text when it held JSON.
class SocketHandler final {
public:
    using Callback = std::function<void(const QJsonValue &payload)>;

    explicit SocketHandler(Callback callback)
        : m_callback(std::make_shared<const Callback>(std::move(callback)))
    {
    }

    void operator()(const QJsonValue &payload) const { (*m_callback)(payload); }

    bool operator==(const SocketHandler &other) const { return m_callback == other.m_callback; }

private:
    std::shared_ptr<const Callback> m_callback;
};

/// Event names with their handlers, in binding order.
using SocketEventMap = QList<QPair<QString, SocketHandler>>;

} // namespace tavrin
