#pragma once

#include <QtGlobal>

namespace tavrin::test {

/// A listening loopback socket on `port` (0: any free port) that a PortHold
/// can share, for QTcpServer::setSocketDescriptor; -1 on failure.
int openLoopbackListener(quint16 port);

/// Keeps a loopback port while its server is closed: a socket bound to the
/// port but not listening. Connections to it are refused, as to a closed
/// server, and no other program on the machine can take the port before the
/// server listens on it again. It is bound before the listener closes and
/// released after the next listener opens (both share the port), so the port
/// is never free in between.
class PortHold final {
public:
    PortHold() = default;
    PortHold(const PortHold &) = delete;
    PortHold &operator=(const PortHold &) = delete;
    ~PortHold();

    /// Binds the port of a listener from openLoopbackListener; false on failure.
    bool hold(quint16 port);
    /// Frees the port for its server to listen on.
    void release();

private:
    int m_fd = -1;
};

} // namespace tavrin::test
