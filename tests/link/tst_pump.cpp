/*
 * Tests the timer handlers that move waiting text to the interpreter. Timer3_Timer, called
 * directly, raises RTS and DTR according to what waits in the queue, and has bytes left at the
 * port read in; Timer4_Timer starts Timer3 when text waits. The last test lets the timers run on
 * the event loop instead and checks the order in which queued and received commands are carried
 * out.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "link/ReceivePump.h"
#include "link/ReceiveQueue.h"
#include "ui/LogWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QCheckBox>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstPump : public QObject {
    Q_OBJECT
private slots:
    void rtsWithHandshaking_data()
    {
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("rts");
        QTest::newRow("RTS/CTS, empty") << 2 << "" << true;
        // No CR ends this text, so the pass cannot take it and RTS stays low.
        QTest::newRow("RTS/CTS, partial line waits") << 2 << "12," << false;
        QTest::newRow("no handshaking") << 0 << "" << false;
    }
    void rtsWithHandshaking()
    {
        QFETCH(int, handshaking);
        QFETCH(QString, waiting);
        QFETCH(bool, rts);
        TestApp t;
        t->deviceComm().setHandshaking(handshaking);
        // RTS starts low, so a raised line can only come from the tick below.
        t->deviceComm().setRTSEnable(false);
        t.queue(waiting);
        t->pump().Timer3_Timer();
        QCOMPARE(t->deviceComm().RTSEnable(), rts);
        QCOMPARE(t->deviceComm().RThreshold(), 1);
    }

    void dtrBelowFifty_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("dtr");
        QTest::newRow("49 characters") << 49 << true << true;
        // The limit is exclusive: 49 waiting characters raise DTR, 50 do not.
        QTest::newRow("50 characters") << 50 << true << false;
        // Nothing waits here, yet DTR stays low: the ticked box is needed too.
        QTest::newRow("box cleared") << 0 << false << false;
    }
    void dtrBelowFifty()
    {
        QFETCH(int, waiting);
        QFETCH(bool, box);
        QFETCH(bool, dtr);
        TestApp t;
        t->options().chkDTR->setChecked(box);
        t->deviceComm().setDTREnable(false);
        t.queue(QString(waiting, u'5'));  // no CR: the pass leaves it waiting
        t->pump().Timer3_Timer();
        QCOMPARE(t->rawdatain().length(), waiting);
        QCOMPARE(t->deviceComm().DTREnable(), dtr);
    }

    // Bytes that reached the port while receive events were held off are read by the receive
    // steps, run directly by the tick.
    void waitingBytesRunReceiveSteps()
    {
        TestApp t;
        DeviceComm& comm = t->deviceComm();
        int runs = 0;
        comm.setReceiveSteps([&] {
            ++runs;
            t->rawdatain().append(fromBytes(comm.Input()));
        });
        t->pump().Timer3_Timer();
        QCOMPARE(runs, 0);
        comm.received("1,2\r");
        t->pump().Timer3_Timer();
        QCOMPARE(runs, 1);
        QCOMPARE(comm.InBufferCount(), 0);
        // The line is still whole after the tick that read it in; it waits for a later pass.
        QCOMPARE(t->rawdatain().text(), u"1,2\r"_qs);
    }

    void watchdog()
    {
        TestApp t;
        QTimer* pump = t->pump().Timer3;
        QVERIFY(t->pump().Timer4->isActive());
        QCOMPARE(t->pump().Timer4->interval(), 1000);
        QCOMPARE(pump->interval(), 5);
        QVERIFY(!pump->isActive());
        // Called directly, so the test need not wait out the 1000 ms interval.
        t->pump().Timer4_Timer();
        QVERIFY(!pump->isActive());  // nothing waits
        addRaw(t.app(), u"!ZZZZ"_qs);
        t->pump().Timer4_Timer();
        QVERIFY(pump->isActive());
    }

    // The whole road: device text and local lines queued, the 5 ms pump ticking on the event
    // loop, the keyword chain dispatching.
    void pumpDrivesTheInterpreter()
    {
        TestApp t;
        // 36000 / 3600 = 10, which gives the 10:00:00 in the status text at the end.
        t.setClockSeconds(36000);
        t.check(u"mnuErrT"_qs);
        DeviceComm& comm = t->deviceComm();
        comm.setReceiveSteps([&] { t->rawdatain().append(fromBytes(comm.Input())); });
        t->start();
        QVERIFY(t->pump().Timer3->isActive());
        // ZZZC is put in front of the queue and runs first, then ZZZA. !QADD puts ZZZB ahead of
        // the device's ZZZD, while !ADDQ puts ZZZE behind ZZZD although its own line comes
        // earlier.
        t.queue(u"!ZZZA\r!QADD !ZZZB\r"_qs);
        addRaw(t.app(), u"!ZZZC"_qs);
        comm.received("!ADDQ !ZZZE\r!ZZZD\r");
        // QTRY_COMPARE keeps the event loop running while it polls, which lets the timers tick.
        QTRY_COMPARE(t.logLines().size(), 5);
        QCOMPARE(t.logLines(), (QStringList{u"ZZZC -- Invalid Command Code"_qs, u"ZZZA -- Invalid Command Code"_qs,
                                            u"ZZZB -- Invalid Command Code"_qs, u"ZZZD -- Invalid Command Code"_qs,
                                            u"ZZZE -- Invalid Command Code"_qs}));
        QTRY_VERIFY(t->rawdatain().isEmpty());
        QCOMPARE(t.status(), u"10:00:00:ZZZE -- Invalid Command Code"_qs);
        QCOMPARE(comm.RThreshold(), 1);
    }
};

QTEST_MAIN(TstPump)
#include "tst_pump.moc"
