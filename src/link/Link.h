#pragma once
// The device link: the connect toggle `mnuConnect_Click` that serves the serial port and the
// TCP link, the main window's three lamps ("C" connection, "R" receive, "T" send) with the
// lamp timers, and the send path (`sendata`, `sendataR`). It owns the serial link, the TCP
// link, the binary record framing and the link's passwords.

#include "core/Palette.h"

#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QTimer;

namespace tw {

class App;
class BinaryRecords;
class LinkPasswords;
class SecretStore;
class SerialLink;
class TcpLink;

class Link : public QObject {
    Q_OBJECT
public:
    // Lamp colours (red in the low byte).
    static constexpr ColorRef Red = 255;
    static constexpr ColorRef Yellow = 65535;
    static constexpr ColorRef Green = 65280;

    Link(App& app, SecretStore& secrets);
    ~Link() override;

    // Toggles the link: connects when "Connected" was not ticked, else disconnects.
    void mnuConnect_Click();

    // Sends a line (CR added; binary conversion in binary mode); the caller's text receives
    // the converted text. Nothing happens while "Connected" is not ticked.
    void sendata(QString& strout);
    // Sends the text unchanged, without CR.
    void sendataR(QString& strout);

    // Lamps.
    void setConnectedLamp(ColorRef colour);
    void flashRX();
    void flashTX();
    void tmrRX_Timer();
    void tmrTX_Timer();

    SerialLink& serial() { return *m_serial; }
    TcpLink& tcp() { return *m_tcp; }
    BinaryRecords& records() { return *m_records; }
    LinkPasswords& passwords() { return *m_passwords; }

    QLabel* lblconnected = nullptr;
    QLabel* lblRX = nullptr;
    QLabel* lblTX = nullptr;
    QTimer* tmrRX = nullptr;  // of the options dialog; 200 ms
    QTimer* tmrTX = nullptr;

private:
    void setConnectButton(bool pressed);
    void connectFailed(bool connecting);
    bool serialChosen() const;
    bool echoMarked() const;

    App& m_app;
    std::unique_ptr<BinaryRecords> m_records;
    std::unique_ptr<LinkPasswords> m_passwords;
    std::unique_ptr<SerialLink> m_serial;
    TcpLink* m_tcp = nullptr;  // owned by the options dialog, as its socket is
    bool m_inFailurePath = false;
};

}  // namespace tw
