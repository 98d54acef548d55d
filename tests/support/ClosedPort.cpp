/*
 * Lets the system choose a free port by binding to port 0, then reads the number back; the
 * descriptor stays open until destruction, as closing it gives the port up.
 */
#include "ClosedPort.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw::test {

ClosedPort::ClosedPort()
{
    // No SO_REUSEADDR: without it on the holding socket, no other socket may bind the port.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed check returns from the constructor at once, so m_port keeps its 0.
    QVERIFY2(m_socket >= 0, "no socket to hold a closed port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    QVERIFY2(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0,
             "no port of 127.0.0.1 to hold closed");
    socklen_t length = sizeof address;
    QVERIFY(::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

}  // namespace tw::test
