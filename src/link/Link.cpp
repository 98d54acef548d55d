#include "link/Link.h"
#include "core/RunError.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/LinkOptions.h"
#include "link/LinkPasswords.h"
#include "link/Options.h"
#include "link/ReceivePump.h"
#include "link/ReceiveQueue.h"
#include "link/SerialLink.h"
#include "link/TcpLink.h"
#include "core/Dialogs.h"
#include "core/LogList.h"

#include <QTimer>
#include <stdexcept>
#include <utility>

namespace tw {

namespace {
constexpr QChar kCR = u'\r';

}  // namespace

Link::Link(EngineContext& app, SecretStore& secrets, std::unique_ptr<LinkOptions> linkOptions)
    : m_app(app), m_deviceComm(std::make_unique<DeviceComm>()),
      m_linkOptions(std::move(linkOptions)),
      m_fields(std::make_unique<FieldSplitter>()), m_pump(std::make_unique<ReceivePump>(app)),
      m_records(std::make_unique<BinaryRecords>()), m_passwords(std::make_unique<LinkPasswords>(app, secrets))
{
    Shell& w = app.shell();
    m_connected = &w.menuSwitch(QStringLiteral("mnuConnect"));
    m_useBinary = &w.menuSwitch(QStringLiteral("mnuUseBinary"));
    m_useChecksum = &w.menuSwitch(QStringLiteral("mnuUseChecksum"));

    auto lampTimer = [&](const char* name, void (Link::*tick)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(200);
        connect(t, &QTimer::timeout, this, [this, name, tick] {
            guardEntry(m_app, QStringLiteral("frmOptions.") + QLatin1String(name) + QStringLiteral("_Timer"),
                       [&] { (this->*tick)(); });
        });
        return t;
    };
    tmrRX = lampTimer("tmrRX", &Link::tmrRX_Timer);
    tmrTX = lampTimer("tmrTX", &Link::tmrTX_Timer);

    m_deviceComm->setBeforeOutput([this] { beforeOutput(); });
    m_serial = std::make_unique<SerialLink>(app, *this);
    m_tcp = std::make_unique<TcpLink>(app, *this);

    w.wireCommand(QStringLiteral("mnuConnect"), [this] { mnuConnect_Click(); });
    w.wireTool(QStringLiteral("Connect"), [this] { mnuConnect_Click(); });
    w.wireCommand(QStringLiteral("mnuUseBinary"), [this] { mnuUseBinary_Click(m_app); });
    w.wireCommand(QStringLiteral("mnuUseChecksum"), [this] { mnuUseChecksum_Click(m_app); });
    w.wireCommand(QStringLiteral("mnuSetBytes"), [this] { mnuSetBytes_Click(m_app); });
}

Link::~Link() = default;

bool Link::serialChosen() const { return m_app.optionValues().serialChosen(); }

bool Link::echoMarked() const { return m_app.optionValues().echoMarked(); }

void Link::setConnectButton(bool pressed) { m_app.shell().setToolValue(QStringLiteral("Connect"), pressed ? 1 : 0); }

void Link::mnuConnect_Click()
{
    Shell& w = m_app.shell();
    // A program that is ending opens no link (closing it is still done).
    if (m_app.state().programEnding && !w.isChecked(QStringLiteral("mnuConnect")))
        return;
    const bool on = !w.isChecked(QStringLiteral("mnuConnect"));
    ++m_toggles;
    // Connecting opens the chosen kind; disconnecting closes the kind that was opened.
    const bool serial = on || !m_openedSerial ? serialChosen() : *m_openedSerial;
    // A TCP connect waits for the peer: a line beyond the bound on nested waits is refused
    // before anything changes.
    if (on && !serial)
        m_app.dialogs().waits().refuseLineBeyondBound();
    m_app.state().bracecheck = false;
    m_app.pump().Timer3->start();
    w.setChecked(QStringLiteral("mnuConnect"), on);
    m_openedSerial = on ? std::optional<bool>(serial) : std::nullopt;
    try {
        if (serial) {
            setConnectedLamp(Yellow);
            if (on) {
                m_serial->connectPort();
                setConnectedLamp(Green);
                m_app.deviceComm().discardInput();  // stale input, the system's buffer too
                setConnectButton(true);
            } else {
                m_serial->disconnectPort();
                setConnectedLamp(Red);
                setConnectButton(false);
            }
        } else if (on) {
            m_tcp->TCPConnect();  // may untick "Connected" through its own failure handling
            if (w.isChecked(QStringLiteral("mnuConnect")))
                setConnectButton(true);
        } else {
            m_tcp->tcpClosed();
            setConnectButton(false);
        }
    } catch (...) {
        // The failure gets its error-log line before the failure path reports it to the user.
        logTrapped(m_app, QStringLiteral("frmmain.mnuConnect_Click"));
        connectFailed(on);
    }
}

bool Link::stillWanted(unsigned toggles) const { return m_toggles == toggles && m_connected->isChecked(); }

void Link::closedByFarEnd(const std::function<void()>& close)
{
    close();
    setConnectedLamp(Red);
    // A close by the far end ends a link that is in use; it never opens one.
    if (m_app.shell().isChecked(QStringLiteral("mnuConnect")))
        mnuConnect_Click();
}

void Link::sendStalled(const QString& procName, qint64 notSent, const std::function<void()>& close)
{
    const QString text = QStringLiteral("Device not reading");
    logFailure(m_app, procName, text + QStringLiteral(": ") + QString::number(notSent) + QStringLiteral(" bytes not sent"));
    m_app.shell().statusReport(text);
    closedByFarEnd(close);
}

void Link::connectFailed(bool connecting)
{
    Shell& w = m_app.shell();
    auto disconnectedLook = [&] {
        w.setChecked(QStringLiteral("mnuConnect"), false);
        setConnectedLamp(Red);
        setConnectButton(false);
    };
    if (m_inFailurePath) {
        // The toggle run by the failure path failed too (a port that cannot even be closed):
        // end disconnected instead of running the toggle again and again.
        disconnectedLook();
        return;
    }
    m_inFailurePath = true;
    const struct Out {
        bool& in;
        ~Out() { in = false; }
    } out{m_inFailurePath};
    {
        // The link's own failure path: its box is never refused as a line's, so that the
        // disconnect after it happens (beyond the bound the box is told in the log list).
        const NestedWaits::NoLine link(m_app.dialogs().waits());
        const unsigned failed = m_toggles;
        m_app.dialogs().msgBoxCritical(m_app.state().ConnectErrorText);
        // The link was connected or closed anew under the box: that link stands as it is.
        if (m_toggles != failed)
            return;
    }
    setConnectedLamp(Red);
    addRaw(m_app, QStringLiteral("\r!O objComm=1\r!O objComm=0\r"));
    // The toggle again unticks the item and runs the disconnect branch. A failure while
    // disconnecting has already unticked it: running the toggle would connect instead.
    if (connecting && w.isChecked(QStringLiteral("mnuConnect")))
        mnuConnect_Click();
    else
        disconnectedLook();
}

// --- Received data ----------------------------------------------------------------------------

QString Link::receiverName(Transport from)
{
    return from == Transport::Serial ? QStringLiteral("frmmain.DeviceComm_OnComm")
                                     : QStringLiteral("frmOptions sckClient_DataArrival  ");
}

bool Link::deliver(const QByteArray& bytes, Transport from)
{
    if (m_useBinary->isChecked()) {
        // A record is never held beyond what the queue allows: the line of a record of n bytes
        // has at least 2n characters, and the queue takes no more than twice its size. A longer
        // record length is refused: the bytes are dropped as they come, nothing is held, and
        // the refusal is told when it begins and, with what it dropped, when it ends.
        const double length = BinaryRecords::recordLength(m_records->lenBinary);
        const double queueSize = m_linkOptions->queueSize();
        if (length > queueSize) {
            if (m_records->refused.isEmpty())
                logFailure(m_app, receiverName(from),
                           QStringLiteral("Record length ") + numText(length)
                               + QStringLiteral(" refused: more bytes than the queue size (") + numText(queueSize)
                               + u')');
            m_records->refuse(bytes);
            return false;
        }
        tellRefused(receiverName(from));
        const bool checksum = from == Transport::Tcp || m_useChecksum->isChecked();
        const QString lines = m_records->frame(bytes, m_records->lenBinary, checksum,
                                               [&](const QString& record, int k) { checksumFailed(from, record, k); });
        if (lines.isEmpty())
            return false;  // no whole record yet: the bytes wait in oldData
        m_rawdatain.appendFromDevice(lines);
        if (m_deliveryCopy)
            m_deliveryCopy->append(lines);
        return true;
    }
    const QString text = fromBytes(bytes);
    m_rawdatain.appendFromDevice(text);
    if (m_deliveryCopy)
        m_deliveryCopy->append(text);
    return true;
}

void Link::tellRefused(const QString& procName)
{
    if (m_records->refused.isEmpty())
        return;
    const DroppedBytes dropped = std::exchange(m_records->refused, DroppedBytes());
    logFailure(m_app, procName,
               QStringLiteral("Refused record bytes dropped (") + QString::number(dropped.bytes())
                   + QStringLiteral("): ") + dropped.quoted());
}

void Link::dropUnfinishedInput(const QString& procName)
{
    const QString cut = m_rawdatain.takeUnfinishedLine();
    if (!cut.isEmpty())
        logFailure(m_app, procName, QStringLiteral("Incomplete line dropped: ") + quotedInput(cut));
    const DroppedBytes record = m_records->takeUnfinishedRecord();
    if (!record.isEmpty())
        logFailure(m_app, procName, QStringLiteral("Incomplete record dropped: ") + record.quoted());
    tellRefused(procName);
}

void Link::checksumFailed(Transport from, const QString& record, int checksum)
{
    Shell& w = m_app.shell();
    const QString now = m_app.clock().time().toString(QStringLiteral("HH:mm:ss"));
    // Each transport reports in its own words.
    if (from == Transport::Serial) {
        const QString msg = QStringLiteral(" Checksum error--") + record + QStringLiteral("--") + QString::number(checksum);
        w.setStatusText(now + msg);
        m_app.logList().addLog(msg);
    } else {
        w.setStatusText(now + QStringLiteral(" Checksum error"));
        m_app.logList().addLog(QStringLiteral("Checksum error--") + record);
    }
}

// --- Lamps ------------------------------------------------------------------------------------

void Link::setConnectedLamp(ColorRef colour) { m_app.shell().setLampColor(Shell::Lamp::Connected, colour); }

void Link::flashRX()
{
    m_app.shell().setLampColor(Shell::Lamp::Receive, Red);
    tmrRX->start();
}

void Link::flashTX()
{
    m_app.shell().setLampColor(Shell::Lamp::Send, Red);
    tmrTX->start();
}

void Link::tmrRX_Timer()
{
    m_app.shell().setLampColor(Shell::Lamp::Receive, Green);
    tmrRX->stop();
}

void Link::tmrTX_Timer()
{
    m_app.shell().setLampColor(Shell::Lamp::Send, Green);
    tmrTX->stop();
}

// --- Sending ----------------------------------------------------------------------------------

void Link::beforeOutput() { m_app.dialogs().writeThrough(); }

void Link::sendata(QString& strout)
{
    if (!m_connected->isChecked())
        return;
    const bool binary = m_useBinary->isChecked();
    if (binary) {
        if (const auto n = toNumber(strout)) {
            // The one byte whose value the number gives.
            const double code = roundHalfEven(*n);
            if (code < 0 || code > 255)
                throw RunError(RunError::InvalidCall);
            strout = QString(charFromCode(int(code)));
        } else {
            // The decimal code of the first character.
            if (strout.isEmpty())
                throw RunError(RunError::InvalidCall);
            strout = QString::number(charCode(strout.at(0)));
        }
    }
    if (echoMarked())
        strout += QStringLiteral("|Q|");
    if (serialChosen())
        serialSend(toBytes(binary ? strout : strout + kCR));
    else
        m_tcp->TCPSend(strout + kCR);
}

void Link::sendataR(QString& strout)
{
    if (!m_connected->isChecked())
        return;
    if (echoMarked())
        strout += QStringLiteral("|Q|");
    if (serialChosen())
        serialSend(toBytes(strout));
    else
        m_tcp->TCPSend(strout);
}

void Link::serialSend(const QByteArray& bytes)
{
    DeviceComm& comm = m_app.deviceComm();
    comm.setOutput(bytes);
    flashTX();
    if (comm.OutBufferCount() > kMostWaitingToSend) {
        const QString proc = QStringLiteral("frmmain.sendata");
        // Dropped before the close: a port whose device holds its flow control would make the
        // close wait for them.
        const qint64 waiting = comm.discardOutput();
        sendStalled(proc, waiting, [&] { m_serial->disconnectPort(proc); });
    }
}

}  // namespace tw
