/*
 * Checks the macro instructions that write to the device, and GRAB, which waits for its reply. The
 * program's serial link runs on one end of a pseudo-terminal while the test reads and writes the
 * other, so the comparisons are on bytes that really crossed the port. A test first sets up
 * program state, then queues instruction lines ending in CR, drains the queue or runs a pass, and
 * looks at the bytes, the log or the state left behind.
 */
#include "LineFixture.h"
#include "LinkFixture.h"
#include "PtyPair.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "plot/Plot.h"
#include "ui/StatusPanels.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace tw;

namespace {
// A program whose serial link is open on a pseudo-terminal; the test plays the device.
struct Fixture : tw::test::LineFixture {
    // The port options go in before the connect click, so that the click finds the
    // pseudo-terminal. Micro echo starts off; a test that expects |Q| has to turn it on.
    explicit Fixture(tw::test::PtyPair& pty, bool connect = true)
    {
        tw::test::serialOptions(*this, pty.programEnd());
        OptionsDialog::setValue(app().options().chkMicroEcho, 0);
        if (connect)
            app().link().mnuConnect_Click();
    }
    QLabel* panel(int n) { return app().mainWindow().status().panel(n); }
    void click(double x, double y)
    {
        // A click is a position in the state plus the texts X and Y in two panels. Once GETX or
        // GETY has run, its panel shows R, and a repeated read gets the "no click" answer.
        app().state().lastClickX = x;
        app().state().lastClickY = y;
        panel(8)->setText(u"X"_qs);
        panel(9)->setText(u"Y"_qs);
    }
};
}  // namespace

// Qt Test pairs slots by name, so sent and sent_data, clicks and clicks_data, grab and grab_data
// must be renamed together. QFETCH needs the same name and type as the column.
class TstSendInstructions : public QObject {
    Q_OBJECT
private slots:
    void sent_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QByteArray>("sent");
        // The echo mark goes between the text and the closing CR.
        QTest::newRow("SEND with echo") << "!SEND HI\r" << true << QByteArray("HI|Q|\r");
        QTest::newRow("SEND trims") << "!SEND  hello \r" << false << QByteArray("hello\r");
        QTest::newRow("SEND empty: a bare CR") << "!SEND\r!SEND Z\r" << false << QByteArray("\rZ\r");
        QTest::newRow("SRAW keeps blanks, no CR") << "!SRAW hello \r" << false << QByteArray("hello ");
        // The first blank separates name and text; the one left over counts as empty text. SEND Z
        // behind it gives the row something to receive and shows that the queue went on.
        QTest::newRow("SRAW lone blank: empty text") << "!SRAW  \r!SEND Z\r" << false << QByteArray("Z\r");
        QTest::newRow("SRAW lone blank with echo") << "!SRAW  \r" << true << QByteArray("|Q|");
        QTest::newRow("BSND code") << "!BSND 65\r" << false << QByteArray("A\r");
        QTest::newRow("BSND character") << "!BSND A\r" << false << QByteArray("A\r");
        QTest::newRow("BSND fraction cut down") << "!BSND 65.9\r" << false << QByteArray("A\r");
        QTest::newRow("BSND 0 and 300: nothing") << "!BSND 0\r!BSND 300\r!SEND Z\r" << false << QByteArray("Z\r");
        QTest::newRow("GETD no index: field 0") << "!GETD\r" << false << QByteArray("f0\r");
        QTest::newRow("GETD 9") << "!GETD 9\r" << false << QByteArray("f9\r");
        // GETD rounds its index, 1.5 to 2, where BSND cuts 65.9 down to 65.
        QTest::newRow("GETD 1.5 rounds to even") << "!GETD 1.5\r" << false << QByteArray("f2\r");
        QTest::newRow("GETD 10: nothing") << "!GETD 10\r!SEND Z\r" << false << QByteArray("Z\r");
        QTest::newRow("READ drops brackets") << "!READ (NOSUCH)\r" << false << QByteArray("NOSUCH\r");
        QTest::newRow("READ lone blank: nothing") << "!READ  \r!SEND Z\r" << false << QByteArray("Z\r");
    }
    void sent()
    {
        QFETCH(QString, lines);
        QFETCH(bool, echo);
        QFETCH(QByteArray, sent);
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t(pty);
        QVERIFY(tw::test::connected(t));
        OptionsDialog::setValue(t->options().chkMicroEcho, echo ? 1 : 0);
        // Each field's text carries its own index, so the bytes show which field GETD picked.
        for (int i = 0; i < 10; ++i)
            t->state().UserFields[size_t(i)] = u"f"_qs + QString::number(i);
        QString field = u"DATAVAL3"_qs;
        QCOMPARE(t->macro().macValues(field), u"f3"_qs);
        t.queue(lines);
        t.drain();
        QCOMPARE(pty.readAll(1000, sent.size()), sent);
        // The first read is given the expected length and could miss surplus bytes. This one must
        // find silence, which catches for example a CR sent after SRAW.
        QCOMPARE(pty.readAll(100), QByteArray());
    }

    void getdOutOfRangeIsReported()
    {
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t(pty);
        t.queue(u"!GETD 10\r"_qs);
        t.drain();
        // The whole log is compared: one report and nothing else.
        QCOMPARE(t.logLines(), QStringList{u"Subscript out of range"_qs});
    }

    void getTime()
    {
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t(pty);
        t.setClockSeconds(36000 + 12.345);
        t.queue(u"!GETT\r"_qs);
        t.drain();
        const QByteArray want = toBytes(format(t->plot().time.lineTime, u"0.00")) + '\r';
        // Without this, a time that was never set would still match as 0.00.
        QVERIFY(t->plot().time.lineTime > 0);
        QCOMPARE(pty.readAll(1000, want.size()), want);
    }

    // Not connected, port open: nothing goes out, yet GETX and GETY still mark the click read.
    void notConnectedSendsNothing()
    {
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t(pty, false);
        // Opening the port directly gives the bytes a way out although the link is not connected,
        // so silence cannot be put down to a closed port.
        t->deviceComm().setPortPath(pty.programEnd());
        t->deviceComm().setPortOpen(true);
        t.click(10, 10);
        t.queue(u"!SEND A\r!SRAW B\r!BSND 65\r!GETX\r!GETY\r!GETT\r!GETD\r!READ X\r"_qs);
        t.drain();
        QCOMPARE(pty.readAll(300), QByteArray());
        QCOMPARE(t.panel(8)->text(), u"R"_qs);
        QCOMPARE(t.panel(9)->text(), u"R"_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    void clicks_data()
    {
        QTest::addColumn<int>("areaMode");
        QTest::addColumn<bool>("logY");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QByteArray>("sent");
        // Time axis 0..120 s, analog axis 0..250 (log axis: 1..100).
        QTest::newRow("GETX at TimeMin") << 0 << false << 0.0 << 0.0 << "!GETX\r" << QByteArray("000\r");
        QTest::newRow("GETX at TimeMax") << 0 << false << 120.0 << 0.0 << "!GETX\r" << QByteArray("100\r");
        // 3 of 120 s is 2.5 %, which must give 003; rounding half to even would give 002.
        QTest::newRow("GETX rounds half up") << 0 << false << 3.0 << 0.0 << "!GETX\r" << QByteArray("003\r");
        // The first GETX uses up the click: 60 of 120 s is 050. After that the percent form
        // answers 255 and the R form 0.
        QTest::newRow("second GETX: no click") << 0 << false << 60.0 << 0.0 << "!GETX\r!GETX\r!GETX R\r"
                                               << QByteArray("050\r255\r 0\r");
        QTest::newRow("GETX in plot units") << 0 << false << 30.5 << 0.0 << "!getx r\r" << QByteArray(" 30.5\r");
        // Y counts down from the top: 50 of 250 leaves 200, which is 80 %.
        QTest::newRow("GETX does not consume Y") << 0 << false << 60.0 << 50.0 << "!GETX\r!GETY\r"
                                                 << QByteArray("050\r080\r");
        QTest::newRow("GETY area: bottom and top") << 0 << false << 0.0 << 250.0 << "!GETY\r" << QByteArray("000\r");
        QTest::newRow("GETY in plot units, masked") << 0 << false << 0.0 << 237.66 << "!GETY R\r" << QByteArray(" 12.3\r");
        // On the log axis the position is in decades: 1 to 100 spans 2, and 1 below the top leaves
        // 10^1 = 10.
        QTest::newRow("GETY on a log axis") << 0 << true << 0.0 << 1.0 << "!GETY R\r" << QByteArray(" 10\r");
        QTest::newRow("GETY twice") << 0 << false << 0.0 << 0.0 << "!GETY\r!GETY\r" << QByteArray("100\r255\r");
        // Full area mode scales to 255 over the 200 by 100 surface: 50 of 200 gives 63.75, sent as
        // 064. For Y, 75 of 100 above the bottom gives 191.
        QTest::newRow("full area X") << 1 << false << 50.0 << 0.0 << "!GETX\r" << QByteArray("064\r");
        QTest::newRow("full area Y") << 1 << false << 0.0 << 25.0 << "!GETY\r" << QByteArray("191\r");
    }
    void clicks()
    {
        QFETCH(int, areaMode);
        QFETCH(bool, logY);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, lines);
        QFETCH(QByteArray, sent);
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t(pty);
        Plot& plot = t->plot();
        plot.PlotAreaMode = areaMode;
        plot.scale.TimeMin = 0;
        plot.scale.TimeMax = 120;
        plot.scale.AnalogMin = logY ? 1 : 0;
        plot.scale.AnalogMax = logY ? 100 : 250;
        t->mainWindow().setChecked(u"mnuLogY"_qs, logY);
        plot.drawSurface->setScale(0, 0, 200, 100);
        t.click(x, y);
        t.queue(lines);
        t.drain();
        QCOMPARE(pty.readAll(1000, sent.size()), sent);
    }

    void grab_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("answerMs");   // when the device answers
        QTest::addColumn<QString>("lines");  // the grab line and what waits behind it
        QTest::addColumn<QString>("grabbed");
        // The comma and the CR each become a blank in the grabbed text.
        QTest::newRow("answer") << QByteArray("12,34\r") << 500 << "!GRAB 1.5\r" << "12 34 ";
        QTest::newRow("no answer") << QByteArray() << 0 << "!GRAB 1.5\r" << "?";
        // The watchdog's second comes round during the wait and, as a line waits, restarts the
        // pump: its ticks must not take the answer.
        QTest::newRow("answer after the watchdog's second, a line waiting")
            << QByteArray("12,34\r") << 1300 << "!GRAB 3\r5,6\r" << "12 34 ";
    }
    // The device answers within the wait: the bytes land in GrabText, not in the receive buffer,
    // and receive events are on again afterwards. The grab ends a moment after the answer.
    void grab()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, answerMs);
        QFETCH(QString, lines);
        QFETCH(QString, grabbed);
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t(pty);
        // The timer fires only if the grab lets events run while it waits. The lambda refers to
        // locals, so answerMs must stay within the row's wait: 500 ms of 1.5 s, 1300 ms of 3 s.
        if (!answer.isEmpty())
            QTimer::singleShot(answerMs, this, [&] { pty.write(answer); });
        QElapsedTimer took;
        took.start();
        t.queue(lines);
        t.runPass();
        QCOMPARE(t->state().GrabText, grabbed);
        QString name = u"GRAB"_qs;
        QCOMPARE(t->macro().macValues(name), grabbed);
        QCOMPARE(t->deviceComm().RThreshold(), 1);
        QVERIFY(!t->rawdatain().text().contains(u"12"_qs));
        // Unanswered, the grab sits out its 1.5 s. Answered, it must end early: the limits of 1400
        // and 2200 ms lie below the full waits of 1500 and 3000, and a larger margin would prove
        // nothing.
        if (answer.isEmpty())
            QVERIFY(took.elapsed() >= 1500);
        else
            QVERIFY(took.elapsed() < answerMs + 900);
    }

    void grabClosedPort()
    {
        tw::test::LineFixture t;
        QElapsedTimer took;
        took.start();
        t.queue(u"!GRAB 5\r"_qs);
        t.runPass();
        // With no port open the grab must give up well before its 5 s, with the same "?" as an
        // unanswered one.
        QVERIFY(took.elapsed() < 2000);
        QCOMPARE(t->state().GrabText, u"?"_qs);
        QCOMPARE(t->deviceComm().RThreshold(), 1);
    }
};

QTEST_MAIN(TstSendInstructions)
#include "tst_sendinstructions.moc"
