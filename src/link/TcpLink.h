#pragma once
// The TCP link: the client socket `sckclient` of the options dialog and its procedures. The
// connect toggle hands over to `TCPConnect` and `tcpClosed`; the send path sends through
// `TCPSend`, which connects first when the socket is not connected. Received text goes to the
// link's one road into the receive buffer, like serial bytes.
//
// The waits for the peer let passes run, and they may send: such a send is held until the send
// or connect that waits has written its own text (the password at the connect is the first
// bytes on the socket), then goes in order. What is written is handed to the system at once.

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

class QTcpSocket;

namespace tw {

class EngineContext;
class Link;
class NestedWaits;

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
    void SecPause(double secondsToPause);
    // The options dialog's status label.
    void Stat(const QString& strtext);

    // Socket events.
    void sckclient_DataArrival();
    // `open`: the socket was not closed yet when the far end's close came.
    void sckclient_Close(bool open);
    void sckclient_Error();

    QTcpSocket* sckclient = nullptr;
    // The peer's last reply as text (decoded only when asked for).
    QString lastReply() const;

    // Seconds the connect steps wait for the peer (10); tests shorten it.
    double waitSeconds = 10;

    // Whether a stored port (the link's "Portnum", the FTP settings' "FTPPORT") is one a
    // connection can be made to: its number, read as the box is read (no number reads as 0), a
    // whole one from 1 to 65535.
    static bool usablePort(QStringView stored);

private:
    class HeldSends;

    // The send steps: connect when the socket is not connected, then write.
    void sendOnce(const QString& strSend);
    // The send lamp, then the bytes to the system; a peer that leaves too many unread fails the
    // link.
    void writeNow(const QString& strSend);
    void Close();
    void socketError(QAbstractSocket::SocketError error);

    EngineContext& m_app;
    Link& m_link;
    QByteArray m_lastReply;
    bool m_connecting = false;  // TCPSend is waiting for the connection: it reports a failure itself
    // The connections begun: a close told in a box acts only on the one it tells of.
    quint64 m_connections = 0;
    bool m_holding = false;     // a send or connect is under way: other sends wait in m_held
    QStringList m_held;
};

// Waits, handling window events, while `cond` holds and less than `seconds` have passed: a wait
// of the bound on nested waits (a line beyond it is refused).
void waitWhile(NestedWaits& waits, const std::function<bool()>& cond, double seconds);

}  // namespace tw
