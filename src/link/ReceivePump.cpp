#include "link/ReceivePump.h"

#include "core/EngineContext.h"
#include "link/ReceiveBuffer.h"
#include "core/ErrorLog.h"
#include "link/DeviceComm.h"
#include "link/LinkOptions.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace tw {

ReceivePump::ReceivePump(EngineContext& app) : m_app(app)
{
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(5);
    connect(Timer3, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmmain.Timer3_Timer"), [this] { Timer3_Timer(); }); });
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(1000);
    connect(Timer4, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmmain.Timer4_Timer"), [this] { Timer4_Timer(); }); });
    Timer4->start();
    // Every event loop of this thread that waits (a box's, a menu's, a wait's) tells it here:
    // one place for every box, whoever opens it.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(thread()))
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this, &ReceivePump::aboutToWait);
}

void ReceivePump::aboutToWait()
{
    // A pass never waits for events itself (it only processes those that are there): the loop
    // that waits is one started within it, which holds it until it ends.
    if (passHeldUnderWait && passHeldUnderWait())
        restartWhileTextWaits();
}

void ReceivePump::restartWhileTextWaits()
{
    if (!Timer3->isActive() && !m_app.rawdatain().isEmpty())
        Timer3->start();
}

void ReceivePump::Timer3_Timer()
{
    if (m_tickHolds > 0)
        return;
    DeviceComm& comm = m_app.deviceComm();
    if (pass && m_passHolds == 0)
        pass();
    if (comm.Handshaking() == 2 && m_app.rawdatain().isEmpty())
        comm.setRTSEnable(true);
    comm.setRThreshold(1);
    if (m_app.rawdatain().length() < 50 && m_app.linkOptions().dtrControl())
        comm.setDTREnable(true);
    // Input that arrived while receive events were held off: run the receive steps directly
    // (not by re-dispatching the last event code, which after a line error would report the
    // waiting bytes as a new line error and discard them).
    if (comm.InBufferCount() > 0)
        comm.runReceiveSteps();
}

void ReceivePump::Timer4_Timer()
{
    m_app.state().spanSuppress = false;
    restartWhileTextWaits();
}

}  // namespace tw
