#pragma once
// The serial-port control `DeviceComm`: the properties that the connect toggle, the receive
// pump, the interpreter and the send path set and read (port number or device path, settings
// text, port open, RTS/DTR lines, handshaking, receive threshold, input, output, input mode,
// null discarding) and one event `OnComm` with its `CommEvent` code. A real serial port
// (QSerialPort) stands behind it while the port is open.
//
// Port numbers: the n-th port (1-based) of this system's serial ports sorted by name; a device
// path set in place of a number (a USB adapter, a pseudo-terminal) is opened as it stands.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QSerialPort;

namespace tw {

class DeviceComm : public QObject {
    Q_OBJECT
public:
    // Event codes of `CommEvent`.
    enum : int { comEvReceive = 2, comEventFrame = 1004, comEventOverrun = 1006, comEventRxParity = 1009 };

    DeviceComm();
    ~DeviceComm() override;

    // The system's serial ports in the order port numbers count them (device paths).
    static QStringList systemPorts();

    // CommPort: the port number; setting it clears a device path set before. Changing the port
    // of an open port fails (8005).
    int CommPort() const { return m_commPort; }
    void setCommPort(int n);
    // A device path in place of the port number.
    QString portPath() const { return m_portPath; }
    void setPortPath(const QString& path);
    // The device the port number or path names; empty when the number names no port.
    QString portLocation() const;

    // Settings: baud, parity, data bits, stop bits joined by commas ("9600,N,8,1"). Checked
    // when the port opens.
    QString Settings() const { return m_settings; }
    void setSettings(const QString& s) { m_settings = s; }

    // PortOpen: opening fails with a RunError (no such port, already open, cannot be opened,
    // settings the port cannot take); closing never fails.
    bool PortOpen() const { return m_open; }
    void setPortOpen(bool open);

    // RThreshold: 0 = no receive events, 1 = an event for every received character.
    int RThreshold() const { return m_rThreshold; }
    void setRThreshold(int n);

    // InBufferCount: bytes waiting in the port's input buffer.
    qsizetype InBufferCount() const { return m_input.size(); }
    // Input: all waiting input; reading it empties the input buffer. With NullDiscard on, zero
    // bytes never reach it.
    QByteArray Input();
    // Discards every byte received so far: the input buffer's and, at an open port, what the
    // system holds for the port (bytes the device sent before the port was opened are kept
    // there and would otherwise come as new input a moment later).
    void discardInput();
    // Waits up to `ms` for bytes at the open port and takes them into the input buffer without
    // handling window events (a reader that must not let other work run meanwhile).
    void pollInput(int ms);
    // Output: bytes sent to the device; fails (8018) when the port is not open. The handler set
    // with setBeforeOutput runs first, before any byte reaches the port (the link writes the
    // logs through there).
    void setOutput(const QByteArray& bytes);
    void setBeforeOutput(std::function<void()> handler) { m_beforeOutput = std::move(handler); }
    // OutBufferCount: bytes given to Output that the port has not yet handed to the system (the
    // device does not take them: it holds its flow control or is not read).
    qint64 OutBufferCount() const;
    // Drops what waits to be sent, the port's and the system's; returns the port's count.
    qint64 discardOutput();

    // The lines are set on the port when it is open; a port that has no such line (a
    // pseudo-terminal) keeps the property without it.
    bool RTSEnable() const { return m_rts; }
    void setRTSEnable(bool on);
    bool DTREnable() const { return m_dtr; }
    void setDTREnable(bool on);
    // CDHolding, DSRHolding, CTSHolding: the device's carrier-detect, data-set-ready and
    // clear-to-send lines. Reading one fails (8018) while the port is closed; a port without
    // modem lines (a pseudo-terminal) reads them off.
    bool CDHolding() const;
    bool DSRHolding() const;
    bool CTSHolding() const;
    // Handshaking: 0 none, 2 RTS/CTS.
    int Handshaking() const { return m_handshaking; }
    void setHandshaking(int h);
    // InputMode: 0 text, 1 binary.
    int InputMode() const { return m_inputMode; }
    void setInputMode(int m) { m_inputMode = m; }
    bool NullDiscard() const { return m_nullDiscard; }
    void setNullDiscard(bool on) { m_nullDiscard = on; }

    // CommEvent: the code of the most recent event or error.
    int CommEvent() const { return m_commEvent; }

    // The control's event; the serial link installs `DeviceComm_OnComm` here.
    void setOnComm(std::function<void()> handler) { m_onComm = std::move(handler); }
    // The open port's device went away (a USB adapter pulled, a pseudo-terminal's other end
    // closed): the handler runs once for that port, from the event loop, never inside a call
    // of this control; the port stays open until the handler closes it.
    void setOnGone(std::function<void()> handler) { m_onGone = std::move(handler); }

    // Bytes that reached the port (the real port hands them over here; tests inject them).
    void received(const QByteArray& bytes);
    // Raises the event `code` as the port would (line errors, which the system's serial ports
    // do not report to programs; tests use it for the other codes too).
    void raiseEvent(int code);

    // The receive steps of the serial receive handler, which the pump runs when bytes wait
    // while receive events were held off.
    void setReceiveSteps(std::function<void()> steps) { m_receiveSteps = std::move(steps); }
    void runReceiveSteps()
    {
        if (m_receiveSteps)
            m_receiveSteps();
    }

private:
    void openPort();
    void portReadable();
    void portFailed(QSerialPort* port, int error);
    void applyLines();
    bool inputLine(int signal) const;

    QSerialPort* m_port = nullptr;
    QByteArray m_input;
    QString m_settings = QStringLiteral("9600,N,8,1");
    QString m_portPath;
    std::function<void()> m_onComm;
    std::function<void()> m_onGone;
    std::function<void()> m_receiveSteps;
    std::function<void()> m_beforeOutput;
    int m_commPort = 1;
    int m_rThreshold = 0;
    int m_handshaking = 0;
    int m_inputMode = 0;
    int m_commEvent = 0;
    bool m_rts = false;
    bool m_dtr = false;
    bool m_open = false;
    bool m_nullDiscard = false;
    bool m_goneTold = false;  // the open port's device went away: its handler is queued once
};

// Holds the receive events off (RThreshold 0) while it lives; on again (1) at its end, also
// when the work in between fails.
class ReceiveHold {
public:
    explicit ReceiveHold(DeviceComm& comm) : m_comm(comm) { m_comm.setRThreshold(0); }
    ~ReceiveHold() { m_comm.setRThreshold(1); }
    ReceiveHold(const ReceiveHold&) = delete;
    ReceiveHold& operator=(const ReceiveHold&) = delete;

private:
    DeviceComm& m_comm;
};

}  // namespace tw
