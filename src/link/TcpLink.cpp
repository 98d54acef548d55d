#include "link/TcpLink.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "link/LinkPasswords.h"
#include "link/Options.h"
#include "core/Dialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace tw {

void waitWhile(NestedWaits& waits, const std::function<bool()>& cond, double seconds)
{
    const NestedWaits::Wait wait(waits);
    QElapsedTimer t;
    t.start();
    const qint64 limit = wholeClamped<qint64>(seconds * 1000.0, Rounding::Truncate);
    while (cond() && t.elapsed() < limit) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        // A loop refused at once: the program is ending (its event loop told to quit) and
        // nothing more will come; looping on would only pile up timers.
        if (loop.exec() < 0)
            return;
    }
}

TcpLink::TcpLink(EngineContext& app, Link& link) : m_app(app), m_link(link)
{
    sckclient = new QTcpSocket(this);
    sckclient->setObjectName(QStringLiteral("sckclient"));
    connect(sckclient, &QTcpSocket::readyRead, this, [this] {
        guardEntry(m_app, QStringLiteral("frmOptions sckClient_DataArrival  "), [this] { sckclient_DataArrival(); });
    });
    connect(sckclient, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        guardEntry(m_app, QStringLiteral("frmOptions sckClient_Error"), [&] { socketError(e); });
    });
    // The connect's own text and the sends that waited for the connection go the moment it is
    // made, whatever the connect's wait is held behind (a box opened in it).
    connect(sckclient, &QTcpSocket::connected, this, [this] {
        guardEntry(m_app, QStringLiteral("frmOptions TCPSend"), [this] {
            if (m_holding)
                writeWaiting();
        });
    });
}

int TcpLink::State() const
{
    switch (sckclient->state()) {
    case QAbstractSocket::UnconnectedState:
        return 0;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return 6;
    case QAbstractSocket::ConnectedState:
        return 7;
    case QAbstractSocket::ClosingState:
        return 8;
    default:
        return 1;
    }
}

QString TcpLink::lastReply() const { return fromBytes(m_lastReply); }

// Every connect closes first: dropping the unfinished line or record here serves the opening
// too.
void TcpLink::Close()
{
    sckclient->abort();
    m_link.dropUnfinishedInput(QStringLiteral("frmOptions sckClient_Close"));
}

void TcpLink::Stat(const QString& strtext) { m_app.optionValues().setTcpStatus(strtext); }

void TcpLink::SecPause(double secondsToPause)
{
    waitWhile(m_app.dialogs().waits(), [] { return true; }, secondsToPause);
}

void TcpLink::writeWaiting()
{
    // One written can close the link (a peer that stopped reading): the rest go with it.
    while (!m_waiting.isEmpty() && State() == 7)
        writeNow(m_waiting.takeFirst());
    dropWaiting();
}

void TcpLink::dropWaiting()
{
    m_waiting.clear();
    m_holding = false;
    ++m_waitingEnded;
}

void TcpLink::TCPConnect()
{
    // The connect waits for the peer: a line beyond the bound on nested waits is refused
    // before anything changes.
    NestedWaits& waits = m_app.dialogs().waits();
    waits.refuseLineBeyondBound();
    const unsigned toggles = m_link.toggles();
    // The password is the first bytes on the socket: a gateway reads them as the login. The
    // sends made before it is written wait for it.
    const bool holds = !std::exchange(m_holding, true);
    Stat(QStringLiteral("Connecting via TCP"));
    m_link.setConnectedLamp(Link::Yellow);
    if (State() != 0) {
        Close();
        SecPause(0.5);
    }
    QString pw = m_app.optionValues().tcpPassword();
    if (pw.isEmpty())
        pw = m_link.passwords().defaultPassword();
    m_lastReply.clear();
    sendOnce(pw, toggles);
    // Not connected (failed, or the link toggled meanwhile): nothing of what waited is sent.
    if (holds && m_holding)
        dropWaiting();
    if (!m_link.stillWanted(toggles))
        return;
    waitWhile(waits, [this] { return State() == 7 && m_lastReply.isEmpty(); }, waitSeconds);
    if (State() == 7 && m_link.stillWanted(toggles)) {
        Stat(QStringLiteral("Passed... Connected"));
        m_link.setConnectedLamp(Link::Green);
    }
}

void TcpLink::TCPSend(const QString& strSend)
{
    if (m_holding) {
        m_waiting.append(strSend);
        return;
    }
    // A send that connected anew (after a socket error) leaves the link up in every respect.
    if (sendOnce(strSend, m_link.toggles()))
        m_link.setConnectedLamp(Link::Green);
}

bool TcpLink::usablePort(QStringView stored)
{
    const double n = val(stored);
    return n >= 1 && n <= 65535 && n == vbInt(n);  // false for NaN
}

bool TcpLink::sendOnce(const QString& strSend, unsigned toggles)
{
    NestedWaits& waits = m_app.dialogs().waits();
    // The pending events once, none of them a line's, the user's or a timer's: nothing opens a
    // box here, and the text goes on at once.
    waits.letOwnEventsRun();
    // Disconnected meanwhile (the board's close): the send was for the link that went.
    if (!m_link.stillWanted(toggles))
        return false;
    if (State() == 7) {
        m_waiting.prepend(strSend);
        writeWaiting();
        return false;
    }
    // The program was closed meanwhile, or is ending: no link opens.
    if (m_app.state().programEnding)
        return false;
    // The connect waits for the peer: a line beyond the bound is refused before it closes.
    waits.refuseLineBeyondBound();
    Close();
    // This text first, then the sends made while the connect waits: they go the moment the
    // socket connects (see the socket's connected signal), not once this wait has returned.
    m_waiting.prepend(strSend);
    m_holding = true;
    const quint64 waiting = m_waitingEnded;
    const Options& opt = m_app.optionValues();
    const double port = val(opt.tcpPortText());
    m_connecting = true;
    // The connect waits for the peer with events running.
    m_app.dialogs().writeThrough();
    ++m_connections;
    if (port >= 0 && port <= 65535)
        sckclient->connectToHost(trim(opt.tcpHost()), quint16(port));
    waitWhile(waits, [this] { return State() == 6; }, waitSeconds);
    m_connecting = false;
    const bool sentOrDropped = m_waitingEnded != waiting;
    // Disconnected while it waited: nothing is sent, and the failure is no failure of the link.
    if (!m_link.stillWanted(toggles)) {
        if (!sentOrDropped)
            dropWaiting();
        return false;
    }
    if (State() == 7) {
        if (!sentOrDropped)
            writeWaiting();
        return true;
    }
    if (!sentOrDropped)
        dropWaiting();
    Close();
    Stat(QStringLiteral("Err-Closed"));
    const quint64 failed = m_connections;
    m_app.dialogs().msgBox(QStringLiteral("The TCP Connection failed.\r\n"
                                          "The IP/Port setting may be incorrect,\r\n"
                                          "or the Gateway may not be listening or is currently busy"));
    // A connection the lines under the box began is not the one that failed.
    if (m_connections != failed)
        return false;
    m_link.setConnectedLamp(Link::Red);
    if (m_app.shell().isChecked(QStringLiteral("mnuConnect")))
        m_link.mnuConnect_Click();
    return false;
}

void TcpLink::writeNow(const QString& strSend)
{
    m_link.flashTX();
    // An empty text sends nothing (an empty password in particular).
    if (strSend.isEmpty())
        return;
    m_link.beforeOutput();
    sckclient->write(toBytes(strSend));
    // To the system now, as the serial port's output goes: a board waits for no event loop (a
    // "!WAIT", a long line) to get what was sent to it. What the system does not take waits
    // still: the board has not read it.
    sckclient->flush();
    const qint64 waiting = sckclient->bytesToWrite();
    if (waiting > Link::kMostWaitingToSend)
        m_link.sendStalled(QStringLiteral("frmOptions TCPSend"), waiting, [this] { Close(); });
}

void TcpLink::tcpClosed()
{
    // What waited for a connection being made goes with the link.
    if (m_holding)
        dropWaiting();
    Stat(QStringLiteral("TCP Connection Closed"));
    Close();
    m_link.setConnectedLamp(Link::Red);
}

void TcpLink::sckclient_DataArrival()
{
    if (sckclient->bytesAvailable() == 0)
        return;
    const QString proc = QStringLiteral("frmOptions sckClient_DataArrival  ");
    QByteArray data;
    trapped(m_app, proc, [&] { m_link.flashRX(); });
    trapped(m_app, proc, [&] {
        data = sckclient->readAll();
        m_lastReply = data;
    });
    trapped(m_app, proc, [&] { m_link.deliver(data, Link::Transport::Tcp); });
}

void TcpLink::socketError(QAbstractSocket::SocketError error)
{
    // Told and done once the socket has left its signal, as it was when it gave it: the box lets
    // lines run, and one that connects anew uses this socket, which the socket's own steps after
    // the signal would close again.
    const bool open = State() != 0;
    const bool connecting = m_connecting;
    QMetaObject::invokeMethod(
        this,
        [this, error, open, connecting] {
            guardEntry(m_app, QStringLiteral("frmOptions sckClient_Error"), [&] {
                if (error == QAbstractSocket::RemoteHostClosedError)
                    sckclient_Close(open);
                else if (!connecting)
                    sckclient_Error();
            });
        },
        Qt::QueuedConnection);
}

void TcpLink::sckclient_Close(bool open)
{
    // The link's own event: what it changes happens first, whether or not its box can open
    // (the box waits for the user, and sends in the meantime must not find the link in use).
    // A link the lines under the box make anew is left up: the close was done before it.
    const QString proc = QStringLiteral("frmOptions sckClient_Close");
    const NestedWaits::NoLine event(m_app.dialogs().waits());
    trapped(m_app, proc, [&] {
        Stat(QStringLiteral("TCP Connection Closed"));
        m_link.closedByFarEnd([this] { Close(); });
    });
    if (open)
        trapped(m_app, proc, [&] { m_app.dialogs().msgBox(QStringLiteral("TCP Connection Closed")); });
}

void TcpLink::sckclient_Error()
{
    const NestedWaits::NoLine event(m_app.dialogs().waits());
    trapped(m_app, QStringLiteral("frmOptions sckClient_Error"), [&] {
        Close();
        Stat(QStringLiteral("Error- TCP Closed"));
        m_link.setConnectedLamp(Link::Red);
        const quint64 closed = m_connections;
        m_app.dialogs().msgBox(QStringLiteral("The TCP Connection closed on an errror."));
        if (m_connections == closed)
            m_link.setConnectedLamp(Link::Red);
    });
}

}  // namespace tw
