#pragma once
// Link test helpers: the options set for a serial port or a TCP gateway, a TCP gateway on
// 127.0.0.1, and the connect state as the menu, the toolbar button and the lamps show it.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "link/TcpLink.h"
#include "ui/Toolbar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>

namespace tw::test {

inline void serialOptions(TestApp& t, const QString& port, const QString& bits = QStringLiteral("8"))
{
    OptionsDialog& o = t->options();
    o.optSer->setChecked(true);
    o.cboCom->setEditText(port);
    o.cboBaud->setEditText(QStringLiteral("9600"));
    o.cboParity->setEditText(QStringLiteral("N"));
    o.cboBits->setEditText(bits);
    o.cboStopBits->setEditText(QStringLiteral("1"));
}

inline void tcpOptions(TestApp& t, quint16 port, const QString& password)
{
    OptionsDialog& o = t->options();
    o.optTCP->setChecked(true);
    o.txtIP->setText(QStringLiteral("127.0.0.1"));
    o.txtPort->setText(QString::number(port));
    o.txtPassword->setText(password);
    t->link().tcp().waitSeconds = 1;  // the peer's answers come at once on loopback
}

inline ColorRef lampColour(TestApp& t, Shell::Lamp l) { return t->shell().lampColor(l); }
inline bool connected(TestApp& t) { return t->mainWindow().isChecked(QStringLiteral("mnuConnect")); }
inline int connectButton(TestApp& t) { return t->mainWindow().tbToolBar->value(QStringLiteral("Connect")); }

// A gateway on 127.0.0.1: records what it receives; answers or closes as told.
class Gateway : public QObject {
public:
    enum class Reply { Nothing, Greeting, Close };
    explicit Gateway(Reply reply) : m_reply(reply)
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            peer = server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [this] {
                received += peer->readAll();
                if (m_reply == Reply::Greeting)
                    peer->write("Welcome\r");
                else if (m_reply == Reply::Close)
                    peer->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray received;

private:
    Reply m_reply;
};

// The link set for the gateway and, when asked, connected to it; true when the link is in the
// state asked for.
inline bool useGateway(TestApp& t, const Gateway& gw, bool connect)
{
    tcpOptions(t, gw.port(), QString());
    if (connect)
        t->link().mnuConnect_Click();
    return connected(t) == connect;
}

}  // namespace tw::test
