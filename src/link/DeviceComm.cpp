#include "link/DeviceComm.h"
#include "core/RunError.h"

#include "core/TextNum.h"

#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <poll.h>

namespace tw {

namespace {
// Read buffer of the port under RTS/CTS handshaking: small, so that input the program holds
// back stays in the system's buffer and the handshake line stops the device.
constexpr qint64 kHeldReadBuffer = 256;

struct PortSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits bits = QSerialPort::Data8;
    QSerialPort::StopBits stop = QSerialPort::OneStop;
};

PortSettings parseSettings(const QString& text)
{
    const QStringList f = text.split(u',');
    if (f.size() != 4)
        throw RunError(RunError::InvalidPropertyValue);
    PortSettings s;
    const auto baud = toNumber(f[0]);
    if (!baud || *baud < 1 || *baud > 4'000'000 || *baud != vbInt(*baud))
        throw RunError(RunError::InvalidPropertyValue);
    s.baud = qint32(*baud);
    const QString parity = ucase(trim(f[1]));
    if (parity == u"N")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"E")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"M")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        s.parity = QSerialPort::SpaceParity;
    else
        throw RunError(RunError::InvalidPropertyValue);
    const auto bits = toNumber(f[2]);
    if (!bits || *bits < 5 || *bits > 8 || *bits != vbInt(*bits))
        throw RunError(RunError::InvalidPropertyValue);
    s.bits = QSerialPort::DataBits(int(*bits));
    const auto stop = toNumber(f[3]);
    if (stop && *stop == 1)
        s.stop = QSerialPort::OneStop;
    else if (stop && *stop == 1.5)
        s.stop = QSerialPort::OneAndHalfStop;
    else if (stop && *stop == 2)
        s.stop = QSerialPort::TwoStop;
    else
        throw RunError(RunError::InvalidPropertyValue);
    return s;
}
}  // namespace

DeviceComm::DeviceComm() = default;

DeviceComm::~DeviceComm()
{
    if (m_port)
        m_port->close();
}

QStringList DeviceComm::systemPorts()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(),
              [](const QSerialPortInfo& a, const QSerialPortInfo& b) { return a.portName() < b.portName(); });
    QStringList out;
    for (const QSerialPortInfo& p : ports)
        out << p.systemLocation();
    return out;
}

void DeviceComm::setCommPort(int n)
{
    if (m_open)
        throw RunError(RunError::PortAlreadyOpen);
    m_commPort = n;
    m_portPath.clear();
}

void DeviceComm::setPortPath(const QString& path)
{
    if (m_open)
        throw RunError(RunError::PortAlreadyOpen);
    m_portPath = path;
}

QString DeviceComm::portLocation() const
{
    if (!m_portPath.isEmpty())
        return m_portPath;
    const QStringList ports = systemPorts();
    if (m_commPort < 1 || m_commPort > ports.size())
        return {};
    return ports.at(m_commPort - 1);
}

void DeviceComm::setPortOpen(bool open)
{
    if (open) {
        if (m_open)
            throw RunError(RunError::PortAlreadyOpen);
        openPort();
        return;
    }
    if (m_port) {
        m_port->close();
        m_port->deleteLater();
        m_port = nullptr;
    }
    m_open = false;
    m_input.clear();
}

void DeviceComm::openPort()
{
    const QString location = portLocation();
    if (location.isEmpty())
        throw RunError(RunError::InvalidPortNumber);
    const PortSettings s = parseSettings(m_settings);
    auto* port = new QSerialPort(this);
    port->setPortName(location);
    if (!port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError e = port->error();
        delete port;
        if (e == QSerialPort::DeviceNotFoundError)
            throw RunError(RunError::InvalidPortNumber);
        throw RunError(RunError::PortOpenFailed);
    }
    if (!port->setBaudRate(s.baud) || !port->setParity(s.parity) || !port->setDataBits(s.bits)
        || !port->setStopBits(s.stop)) {
        port->close();
        delete port;
        throw RunError(RunError::InvalidPropertyValue);
    }
    m_port = port;
    m_open = true;
    m_goneTold = false;
    m_input.clear();
    setHandshaking(m_handshaking);
    applyLines();
    connect(port, &QSerialPort::readyRead, this, &DeviceComm::portReadable);
    connect(port, &QSerialPort::errorOccurred, this,
            [this, port](QSerialPort::SerialPortError e) { portFailed(port, int(e)); });
}

void DeviceComm::portFailed(QSerialPort* port, int error)
{
    if (port != m_port || m_goneTold)
        return;
    // A removed device is reported as a resource error, or (a hung-up terminal, whose reads
    // find its end) as a read error again and again while the port stays open. The line is
    // hung up then: an error of a port whose device is still there (a write that must wait,
    // a modem line a pseudo-terminal lacks) leaves the link as it is.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    pollfd fd{int(port->handle()), POLLIN, 0};
    const bool hungUp = ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (port->isOpen() && !hungUp)
        return;
    m_goneTold = true;
    // The report may come inside a write or a wait of this control: the handler runs after it.
    QMetaObject::invokeMethod(
        this,
        [this, port = QPointer<QSerialPort>(port)] {
            if (port && port == m_port && m_onGone)
                m_onGone();
        },
        Qt::QueuedConnection);
}

void DeviceComm::applyLines()
{
    if (!m_port)
        return;
    // A pseudo-terminal has no modem lines: the property is kept, the port refuses quietly.
    m_port->setDataTerminalReady(m_dtr);
    if (m_handshaking != 2)
        m_port->setRequestToSend(m_rts);
    m_port->clearError();
}

bool DeviceComm::inputLine(int signal) const
{
    if (!m_open)
        throw RunError(RunError::PortNotOpen);
    if (!m_port)
        return false;
    const bool on = (m_port->pinoutSignals() & QSerialPort::PinoutSignals(signal)) != 0;
    m_port->clearError();  // a port without modem lines refuses the query: the lines read off
    return on;
}

bool DeviceComm::CDHolding() const { return inputLine(QSerialPort::DataCarrierDetectSignal); }
bool DeviceComm::DSRHolding() const { return inputLine(QSerialPort::DataSetReadySignal); }
bool DeviceComm::CTSHolding() const { return inputLine(QSerialPort::ClearToSendSignal); }

void DeviceComm::setRThreshold(int n)
{
    m_rThreshold = n;
    if (n >= 1 && m_port && m_port->bytesAvailable() > 0)
        portReadable();
}

void DeviceComm::setRTSEnable(bool on)
{
    m_rts = on;
    applyLines();
    // Under RTS/CTS the program holds the device by leaving input in the system's buffer;
    // raising RTS takes it again.
    if (on && m_port && m_port->bytesAvailable() > 0)
        portReadable();
}

void DeviceComm::setDTREnable(bool on)
{
    m_dtr = on;
    applyLines();
}

void DeviceComm::setHandshaking(int h)
{
    m_handshaking = h;
    if (!m_port)
        return;
    m_port->setFlowControl(h == 2 ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    m_port->setReadBufferSize(h == 2 ? kHeldReadBuffer : 0);
    m_port->clearError();
}

QByteArray DeviceComm::Input()
{
    if (m_port && !(m_handshaking == 2 && !m_rts))
        received(m_port->readAll());
    QByteArray out;
    out.swap(m_input);
    return out;
}

void DeviceComm::discardInput()
{
    if (m_port) {
        m_port->clear(QSerialPort::Input);
        m_port->clearError();
    }
    m_input.clear();
}

void DeviceComm::pollInput(int ms)
{
    if (!m_port)
        return;
    if (m_port->bytesAvailable() == 0)
        m_port->waitForReadyRead(ms);
    if (m_port && !(m_handshaking == 2 && !m_rts))
        received(m_port->readAll());
}

void DeviceComm::setOutput(const QByteArray& bytes)
{
    if (!m_open || !m_port)
        throw RunError(RunError::PortNotOpen);
    if (m_beforeOutput && !bytes.isEmpty())
        m_beforeOutput();
    m_port->write(bytes);
    m_port->flush();  // to the system's buffer now, as the control's output does
}

qint64 DeviceComm::OutBufferCount() const { return m_port ? m_port->bytesToWrite() : 0; }

qint64 DeviceComm::discardOutput()
{
    const qint64 waiting = OutBufferCount();
    if (m_port) {
        m_port->clear(QSerialPort::Output);
        m_port->clearError();
    }
    return waiting;
}

void DeviceComm::received(const QByteArray& bytes)
{
    if (m_nullDiscard && bytes.contains('\0')) {
        QByteArray kept = bytes;
        kept.replace(QByteArray(1, '\0'), QByteArray());
        m_input.append(kept);
        return;
    }
    m_input.append(bytes);
}

void DeviceComm::portReadable()
{
    if (!m_port)
        return;
    // RTS held low under RTS/CTS: the input stays in the port until the pump raises RTS.
    if (m_handshaking == 2 && !m_rts)
        return;
    received(m_port->readAll());
    if (m_rThreshold >= 1 && !m_input.isEmpty())
        raiseEvent(comEvReceive);
}

void DeviceComm::raiseEvent(int code)
{
    m_commEvent = code;
    if (m_onComm)
        m_onComm();
}

}  // namespace tw
