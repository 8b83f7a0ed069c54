/*
 * Opens loopback sockets that share their port through one common bind step, so a bound socket
 * that does not listen can overlap with a listener on the same port.
 */
#include "fake_service/port_hold.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrin::test {

PortHold::~PortHold()
{
    release();
}

namespace {

// Bound to 127.0.0.1:port with the port shared among this user's sockets
// that ask for it (SO_REUSEPORT) and usable beside TIME_WAIT connections.
int boundSocket(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address go into the structure in network byte order.
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int openLoopbackListener(quint16 port)
{
    const int fd = boundSocket(port);
    // A failed listen closes the socket here, as the caller only gets -1 and could not.
    if (fd >= 0 && ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PortHold::hold(quint16 port)
{
    release();
    // Binding port 0 would hold some arbitrary free port.
    if (port == 0)
        return false;
    m_fd = boundSocket(port);
    return m_fd >= 0;
}

void PortHold::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second release, or the destructor after one, do nothing.
    m_fd = -1;
}

} // namespace tavrin::test
