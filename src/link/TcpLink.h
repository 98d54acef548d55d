#pragma once
// The TCP link: the client socket `sckclient` of the options dialog and its procedures. The
// connect toggle hands over to `TCPConnect` and `tcpClosed`; the send path sends through
// `TCPSend`, which connects first when the socket is not connected. Received text goes to the
// link's one road into the receive buffer, like serial bytes.
//
// A send first lets the pending events run once, but no pass, user input or timer among them, so
// that nothing opens a box there and the text goes at once. The connect's wait for the peer lets
// passes run, and they may send: such a send waits until the socket connects, and goes the
// moment it does, after the connect's own text (the password at the connect is the first bytes
// on the socket), in order. A send or connect that finds the link disconnected after it let
// events run (the queue's rule, the user, the board's close) sends nothing and opens no link.
// What is written is handed to the system at once.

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
    // Sends only while "Connected" is ticked (its callers' test), for as long as it stays so.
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
    // The send steps for the link as `toggles` (Link::toggles) found it: the pending events, then,
    // while that link is still wanted, connect when the socket is not connected, and write. True
    // when it connected anew.
    bool sendOnce(const QString& strSend, unsigned toggles);
    // The texts waiting for the connection go, in order, for as long as it stands; then nothing
    // waits any more (what is left is dropped).
    void writeWaiting();
    void dropWaiting();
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
    // A connection is being made: sends wait in m_waiting, after the connect's own first text.
    bool m_holding = false;
    QStringList m_waiting;
    quint64 m_waitingEnded = 0;  // the times the waiting texts were written or dropped
};

// Waits, handling window events, while `cond` holds and less than `seconds` have passed: a wait
// of the bound on nested waits (a line beyond it is refused).
void waitWhile(NestedWaits& waits, const std::function<bool()>& cond, double seconds);

}  // namespace tw
