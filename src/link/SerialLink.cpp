/*
 * Drives the serial port for the link. Options become port settings in connectPort, and the port's
 * callbacks come back here, where received bytes are read and handed to the link's deliver, which
 * also serves TCP. RTS ties the parts together: connectPort sets its starting level and
 * receiveSteps drops it after a complete line. The handlers run their steps in separate traps, so
 * one failing step does not stop the next, whereas connectPort lets a failure reach its caller. Of
 * the two port lists, one only counts the system's ports and the other opens each port to test it.
 */
#include "link/SerialLink.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "core/LogList.h"
#include "link/Options.h"

#include <algorithm>
#include <QRegularExpression>

namespace tw {

SerialLink::SerialLink(EngineContext& app, Link& link) : m_app(app), m_link(link)
{
    // The callbacks capture this object, so it has to outlive any call the port or the options can
    // still make.
    DeviceComm& comm = link.deviceComm();
    comm.setOnComm([this] {
        guardEntry(m_app, QStringLiteral("frmmain.DeviceComm_OnComm"), [this] { DeviceComm_OnComm(); });
    });
    comm.setOnGone([this] {
        guardEntry(m_app, QStringLiteral("frmmain.DeviceComm_OnComm"), [this] { portGone(); });
    });
    comm.setReceiveSteps([this] {
        trapped(m_app, QStringLiteral("frmmain.DeviceComm_OnComm"), [this] { receiveSteps(); });
    });
    app.optionValues().setPortListOpening(
        [this] { trapped(m_app, QStringLiteral("frmOptions.cboCom_DropDown"), [this] { cboCom_DropDown(); }); });
}

// One forward slash anywhere decides: "/dev/ttyS0" is a path, "COM3" is not, and a backslash does
// not count.
bool SerialLink::namesDevicePath(const QString& boxText) { return boxText.contains(u'/'); }

void SerialLink::setPort(DeviceComm& comm, const QString& boxText)
{
    const QString t = trim(boxText);
    if (namesDevicePath(t)) {
        comm.setPortPath(t);
        return;
    }
    // " com12 " is trimmed to "com12", loses its letters and gives port 12. Where cint yields no
    // value, port 0 is set.
    const QString digits = replacedCI(t, u"COM", {});
    const auto n = cint(val(digits));
    comm.setCommPort(n ? *n : 0);
}

void SerialLink::connectPort()
{
    const Options& opt = m_app.optionValues();
    DeviceComm& comm = m_link.deviceComm();
    comm.setSettings(opt.serialSettings());
    comm.setDTREnable(opt.dtrEnabled());
    setPort(comm, opt.portText());
    if (opt.rtsHandshake()) {
        comm.setHandshaking(2);
        comm.setRTSEnable(true);
    } else {
        comm.setHandshaking(0);
        comm.setRTSEnable(false);
    }
    // Overrides the RTS level chosen just above; receiveSteps reads the same option and then
    // leaves RTS up.
    if (opt.rtsAlwaysOn())
        comm.setRTSEnable(true);
    // Cleared before the port opens, so text left from an earlier connection cannot run together
    // with the new device's first bytes. It stays cleared if the opening fails.
    m_link.rawdatain().clear();
    comm.setPortOpen(true);
}

void SerialLink::disconnectPort(const QString& procName)
{
    DeviceComm& comm = m_link.deviceComm();
    if (comm.PortOpen()) {
        comm.setPortOpen(false);
        comm.setDTREnable(false);
    }
    // Runs even when the port was already closed, since an unfinished line can outlast the port.
    m_link.dropUnfinishedInput(procName);
}

void SerialLink::portGone()
{
    const QString proc = QStringLiteral("frmmain.DeviceComm_OnComm");
    const QString description = QString::fromLatin1(RunError::describe(RunError::DeviceUnavailable));
    logFailure(m_app, proc, description);
    m_app.shell().statusReport(description);
    // The closing is passed as a callable, so the link decides at which point of its own steps the
    // port is closed.
    m_link.closedByFarEnd([&] { disconnectPort(proc); });
}

void SerialLink::DeviceComm_OnComm()
{
    const QString proc = QStringLiteral("frmmain.DeviceComm_OnComm");
    DeviceComm& comm = m_link.deviceComm();
    // Read before the hook runs, so nothing the hook does to the port can change which case is
    // handled.
    const int ev = comm.CommEvent();
    trapped(m_app, proc, [&] {
        if (m_link.hooks.commEvent)
            m_link.hooks.commEvent();
    });
    switch (ev) {
    case DeviceComm::comEvReceive:
        trapped(m_app, proc, [&] { receiveSteps(); });
        break;
    case DeviceComm::comEventFrame:
        lineError(QStringLiteral("Data Framing error"), QStringLiteral("Framing Error, Data Discarded"));
        break;
    case DeviceComm::comEventOverrun:
        lineError(QStringLiteral("Port overrun error"), QStringLiteral("Port Overrun"));
        break;
    case DeviceComm::comEventRxParity:
        lineError(QStringLiteral("Parity Error"), QStringLiteral("Parity Error, Data Discarded"));
        break;
    default:
        break;  // other events and errors need nothing
    }
}

void SerialLink::lineError(const QString& logText, const QString& statusText)
{
    const QString proc = QStringLiteral("frmmain.DeviceComm_OnComm");
    trapped(m_app, proc, [&] { m_app.logList().addLog(logText); });
    // The result is dropped on purpose: reading is what discards the damaged input.
    trapped(m_app, proc, [&] { m_link.deviceComm().Input(); });
    trapped(m_app, proc, [&] { m_app.shell().statusReport(statusText, false); });
}

void SerialLink::receiveSteps()
{
    DeviceComm& comm = m_link.deviceComm();
    comm.setRThreshold(0);
    const QByteArray data = comm.Input();
    m_link.flashRX();
    if (!m_link.deliver(data, Link::Transport::Serial))
        return;
    // Hold the device at the end of a line until the pump finds the buffer empty.
    const ReceiveBuffer& buf = m_link.rawdatain();
    // Also keeps length() - 1 from becoming -1 on an empty buffer.
    if (!buf.isEmpty()) {
        // Looks at the end of the whole buffer, not of this delivery: "A" CR LF drops RTS, while
        // "A" CR LF "B" leaves it as it was.
        const QChar last = buf.at(buf.length() - 1);
        if ((last == u'\r' || last == u'\n') && comm.Handshaking() == 2
            && !m_app.optionValues().rtsAlwaysOn())
            comm.setRTSEnable(false);
    }
}

QString SerialLink::GetPortsList()
{
    // Listed, never opened: opening a port resets boards that reset on DTR, and the live port
    // must stay open. Numbers count the system's ports as the link numbers them.
    const int count = int(std::min<qsizetype>(DeviceComm::systemPorts().size(), 99));
    QString list;
    // The count is capped at 99, the same limit as the loop in cboCom_DropDown. A system without
    // ports gives an empty string.
    for (int n = 1; n <= count; ++n)
        list += str(n) + u',';
    return list;
}

void SerialLink::cboCom_DropDown()
{
    DeviceComm& comm = m_link.deviceComm();
    Options& opt = m_app.optionValues();
    // Each step traps its own failure, logs it and goes on with the next.
    const QString proc = QStringLiteral("frmOptions.cboCom_DropDown");
    auto step = [&](const std::function<void()>& f) { trapped(m_app, proc, f); };
    step([&] {
        // Unticks a live connection through the menu's own handler, because the loop below needs
        // the port for its trials. The connection is not made again afterwards.
        if (m_app.shell().isChecked(QStringLiteral("mnuConnect")))
            m_link.mnuConnect_Click();
    });
    step([&] { opt.clearPortList(); });
    const int count = int(DeviceComm::systemPorts().size());
    for (int n = 1; n <= 99; ++n) {
        if (n > count && !comm.PortOpen())
            continue;  // names no port (8002)
        // 0 means the port opened, and -1 stands for a failure that is not a RunError; both lead
        // to the port being listed.
        int error = 0;
        try {
            comm.setCommPort(n);
            comm.setPortOpen(true);
        } catch (const RunError& e) {
            error = e.number();
        } catch (...) {
            error = -1;
        }
        // A port that exists but is in use or refused is listed; only unknown numbers are not.
        if (error != RunError::number(RunError::InvalidPortNumber))
            step([&] { opt.addPortListItem(QString::number(n)); });
        // The trial port is closed before the next number is set, so each trial starts from a
        // closed port.
        step([&] {
            if (comm.PortOpen())
                comm.setPortOpen(false);
        });
        step([&] { opt.selectFirstPort(); });
    }
}

}  // namespace tw
