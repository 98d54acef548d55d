#pragma once
// The device link: the connect toggle `mnuConnect_Click` that serves the serial port and the
// TCP link, the one road of received bytes into the receive buffer (`deliver`), the main
// window's three lamps ("C" connection, "R" receive, "T" send) with the lamp timers, and the
// send path (`sendata`, `sendataR`). The lamps themselves are the main window's. It owns the receive buffer, the serial control, the
// receive pump, the field splitter, the options' link boxes, the serial link, the TCP link,
// the binary record framing and the link's passwords.

#include "core/Palette.h"
#include "link/ReceiveBuffer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tw {

class EngineContext;
class BinaryRecords;
class DeviceComm;
class FieldSplitter;
class LinkOptions;
class LinkPasswords;
class ReceivePump;
class SecretStore;
class ShellSwitch;
class SerialLink;
class TcpLink;

class Link : public QObject {
    Q_OBJECT
public:
    // Lamp colours (red in the low byte).
    static constexpr ColorRef Red = 255;
    static constexpr ColorRef Yellow = 65535;
    static constexpr ColorRef Green = 65280;

    // `linkOptions` reads the options dialog's queue-size and DTR boxes.
    Link(EngineContext& app, SecretStore& secrets, std::unique_ptr<LinkOptions> linkOptions);
    ~Link() override;

    enum class Transport { Serial, Tcp };
    // Every transport hands the bytes it received here: with binary input on they are framed
    // into records on the bytes themselves (TCP records always carry their checksum byte),
    // otherwise they are decoded once as single-byte characters; the text goes to the end of
    // the receive buffer. A record length beyond the queue size is refused: its bytes are
    // dropped as they come, with error-log lines of the receiver. Returns false when the bytes
    // completed no record (nothing appended).
    bool deliver(const QByteArray& bytes, Transport from);

    // The link closes or opens: the board's unfinished last line is dropped from the receive
    // buffer, and the bytes of a binary record cut short from the framing, each with an
    // error-log line of `procName`, so that they cannot join the first line or record of the
    // next connection; a refusal of the record length going on is told as ended. Local lines
    // waiting in the buffer stay.
    void dropUnfinishedInput(const QString& procName);

    // While one lives, every text delivered is also added to `into`, in order: what arrived
    // while the buffer is about to be put back is kept that way.
    class DeliveryCopy {
    public:
        DeliveryCopy(Link& link, QString& into) : m_link(link), m_outer(link.m_deliveryCopy)
        {
            link.m_deliveryCopy = &into;
        }
        ~DeliveryCopy() { m_link.m_deliveryCopy = m_outer; }
        DeliveryCopy(const DeliveryCopy&) = delete;
        DeliveryCopy& operator=(const DeliveryCopy&) = delete;

    private:
        Link& m_link;
        QString* m_outer;
    };

    // Toggles the link: connects the chosen kind when "Connected" was not ticked, else
    // disconnects the kind that was connected.
    void mnuConnect_Click();
    // Whether the link is still the one a step that began under `toggles` (the count of toggles
    // then) acts for: "Connected" ticked and not toggled since. A send or connect that lets
    // events run asks it after each wait, so that one held from before a disconnect does not
    // open the link again.
    unsigned toggles() const { return m_toggles; }
    bool stillWanted(unsigned toggles) const;
    // The far end closed the link (a TCP peer, a serial device that went away): `close` closes
    // the transport and drops the unfinished line or record, the lamp turns red, and a link in
    // use ends as the toggle ends it ("Connected" unticked, the toolbar button raised), so that
    // the next connect opens it anew.
    void closedByFarEnd(const std::function<void()>& close);

    // The most bytes that may wait in the program to be sent to the board (1 MiB). A board that
    // reads at all takes them long before: at 9600 baud they are 18 minutes of sending, at
    // 115200 baud 90 s, over TCP the system's own buffers come first. Past it the board is not
    // reading (a TCP peer that never reads its socket, a serial device holding its flow
    // control) and the waiting bytes would grow without end.
    static constexpr qint64 kMostWaitingToSend = 1 << 20;
    // More than kMostWaitingToSend waits: the link is failed as a vanished one is. `close`
    // closes the transport, dropping the `notSent` bytes that waited; one error-log line of
    // `procName` tells them, the status bar and the log list say so, and "Connected" is
    // unticked.
    void sendStalled(const QString& procName, qint64 notSent, const std::function<void()>& close);

    // Runs before any byte goes to the board, whatever sends it (both transports' writes call
    // it): what the logs hold buffered is written to their files first, so that a board is never
    // answered for a line that a kill could still take from the logs.
    void beforeOutput();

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
    // The receive buffer `rawdatain`.
    ReceiveBuffer& rawdatain() { return m_rawdatain; }
    DeviceComm& deviceComm() { return *m_deviceComm; }
    LinkOptions& linkOptions() { return *m_linkOptions; }
    // `ParseData`, `ParseDataC` and the shared `ParsedFields`.
    FieldSplitter& fields() { return *m_fields; }
    ReceivePump& pump() { return *m_pump; }

    // Call points into the layers above, set by the program.
    struct Hooks {
        // A serial control event arrived (before it is handled).
        std::function<void()> commEvent;
    } hooks;

    QTimer* tmrRX = nullptr;  // 200 ms
    QTimer* tmrTX = nullptr;

private:
    void setConnectButton(bool pressed);
    // Bytes to the serial port, the send lamp, and the bound on what waits.
    void serialSend(const QByteArray& bytes);
    void connectFailed(bool connecting);
    bool serialChosen() const;
    bool echoMarked() const;

    void checksumFailed(Transport from, const QString& record, int checksum);
    // The procedure that receives from a transport, as the error log names it.
    static QString receiverName(Transport from);
    // A refusal of the record length ends: what it dropped goes to the error log.
    void tellRefused(const QString& procName);

    EngineContext& m_app;
    // "Connected", "Use Binary Data" and "Use Checksum", read for every delivery and send.
    const ShellSwitch* m_connected = nullptr;
    const ShellSwitch* m_useBinary = nullptr;
    const ShellSwitch* m_useChecksum = nullptr;
    ReceiveBuffer m_rawdatain;
    std::unique_ptr<DeviceComm> m_deviceComm;
    std::unique_ptr<LinkOptions> m_linkOptions;
    std::unique_ptr<FieldSplitter> m_fields;
    std::unique_ptr<ReceivePump> m_pump;
    std::unique_ptr<BinaryRecords> m_records;
    std::unique_ptr<LinkPasswords> m_passwords;
    std::unique_ptr<SerialLink> m_serial;
    std::unique_ptr<TcpLink> m_tcp;
    bool m_inFailurePath = false;
    // Toggles of the link begun so far: the failure box lets events run, and a toggle among
    // them (a line's "!CONN", the user's click) makes the link its own.
    unsigned m_toggles = 0;
    QString* m_deliveryCopy = nullptr;
    // The kind of link the last connect opened (true: serial), until it is disconnected: the
    // disconnect closes that link even when the other kind has been chosen meanwhile.
    std::optional<bool> m_openedSerial;
};

}  // namespace tw
