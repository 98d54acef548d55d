#pragma once
// The TCP link: the client socket `sckclient` of the options dialog and its procedures. The
// connect toggle hands over to `TCPConnect` and `tcpClosed`; the send path sends through
// `TCPSend`, which connects first when the socket is not connected. Received text goes to the
// link's one road into the receive buffer, like serial bytes.

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;

namespace tw {

class EngineContext;
class Link;

class TcpLink : public QObject {
    Q_OBJECT
public:
    TcpLink(EngineContext& app, Link& link);

    // Socket state as the link reads it: 0 closed, 6 connecting, 7 connected, 8 closing.
    int State() const;

    void TCPConnect();
    void TCPSend(const QString& strSend);
    void tcpClosed();
    // Waits `secondsToPause` seconds, handling window events meanwhile.
    static void SecPause(double secondsToPause);
    // The options dialog's status label.
    void Stat(const QString& strtext);

    // Socket events.
    void sckclient_DataArrival();
    void sckclient_Close();
    void sckclient_Error();

    QTcpSocket* sckclient = nullptr;
    // The peer's last reply as text (decoded only when asked for).
    QString lastReply() const;

    // Seconds the connect steps wait for the peer (10); tests shorten it.
    double waitSeconds = 10;

private:
    void Close();
    void socketError(QAbstractSocket::SocketError error);

    EngineContext& m_app;
    Link& m_link;
    QByteArray m_lastReply;
    bool m_connecting = false;  // TCPSend is waiting for the connection: it reports a failure itself
};

// Waits, handling window events, while `cond` holds and less than `seconds` have passed.
void waitWhile(const std::function<bool()>& cond, double seconds);

}  // namespace tw
