#pragma once
// A port of 127.0.0.1 that stays closed while the object lives: a socket holds it bound and
// never listens on it, so that a connect to it is refused at once, and neither another program
// nor the system (for a connection of its own) can take it meanwhile.

#include <QtGlobal>

namespace tw::test {

class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    // 0 when no port could be held (the constructor's check has failed the test then).
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

}  // namespace tw::test
