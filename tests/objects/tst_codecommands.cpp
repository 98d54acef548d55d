// The sub-commands CODE, UPDATE, RUN, DELETE and VISIBLE through "!POBJ" lines on buttons.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "link/ReceiveBuffer.h"

#include <QPointer>
#include <QtTest>

using namespace tw;
using namespace tw::test;

// Sends sub-commands to button objects and reads the effect from the table, the widgets, the
// receive buffer or the status. Tests that need to see stored or queued text untouched call
// PlotObj directly; the others use line(), which also lets queued code run. CODE and UPDATE only
// store text, and RUN later prepares the stored code and puts it in front of the buffer. DELETE
// closes the gaps in the table, so record numbers taken before it no longer fit afterwards.
class TestCodeCommands : public QObject {
    Q_OBJECT
private slots:
    void codeText_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("code");
        QTest::newRow("as written") << " Go.C=!BELL(ER)!BEEP" << "!BELL(ER)!BEEP";
        QTest::newRow("further equals kept") << " Go.C=x=1" << "x=1";
        // The head part "Go.C=" is removed wherever it occurs, not just at the front, so
        // "Go.C=Go.C=1" leaves "1".
        QTest::newRow("the head part taken out everywhere") << "Go.C=Go.C=1" << "1";
        // The text is stored raw: blanks stay and (me) is not replaced, since marks are dealt with
        // when the code is queued.
        QTest::newRow("long form, blanks kept") << " Go.Code= a (me) " << " a (me) ";
        QTest::newRow("empty") << " Go.C=" << "";
    }
    void codeText()
    {
        QFETCH(QString, data);
        QFETCH(QString, code);
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go"_qs);
        // An old code is put in first so that the "empty" row proves that CODE overwrites with
        // nothing instead of skipping the change.
        t.table().record(1).code = u"old"_qs;
        t.objects().PlotObj(data, u"!"_qs);
        QCOMPARE(t.table().record(1).code, code);
    }

    void codeOfTheSpecialObjects_data()
    {
        QTest::addColumn<QString>("head");
        QTest::newRow("oTimer0") << "oTimer0";
        QTest::newRow("OTIMER1") << "OTIMER1";
        QTest::newRow("oback") << "oback";
        QTest::newRow("oAnalog") << "oAnalog";
        QTest::newRow("oMessage") << "oMessage";
        QTest::newRow("oReset") << "oReset";
    }
    void codeOfTheSpecialObjects()
    {
        QFETCH(QString, head);
        ObjectFixture t;
        Objects& o = t.objects();
        // A button is given the special name on purpose, to show that one CODE line serves both
        // the special object and an ordinary one of that name.
        t.line(u"!POBJ oButton.%1"_qs.arg(head));
        t.line(u"!POBJ oButton.Other"_qs);
        t.line(u"!POBJ %1.C=!A"_qs.arg(head));
        // The order here must match the list of names below, because the position found there
        // picks the entry. For "oback" that is position 2, which is oBackCode.
        const QStringList now{o.PTimer[0].tag, o.PTimer[1].tag, o.oBackCode, o.oAnalogCode, o.oMessageCode,
                              o.oResetCode};
        const int target = QStringList{"OTIMER0", "OTIMER1", "OBACK", "OANALOG", "OMESSAGE", "ORESET"}.indexOf(
            head.toUpper());
        for (int k = 0; k < now.size(); ++k)
            if (k == target)
                QCOMPARE(now[k], u"!A"_qs);
            else
                QVERIFY2(now[k] != u"!A"_qs, qPrintable(now[k]));
        // The object of that name gets the code too; the other does not.
        QCOMPARE(t.table().record(1).code, u"!A"_qs);
        QVERIFY(t.table().record(2).code.isEmpty());
    }

    void codeAndUpdateReachEveryMatch()
    {
        ObjectFixture t;
        for (const char* n : {"Pump1", "pump2", "Valve"})
            t.line(u"!POBJ oButton.%1"_qs.arg(QLatin1String(n)));
        // The names differ in case, and "PU*" has to reach both Pump1 and pump2 but not Valve.
        t.line(u"!POBJ PU*.C=!GO"_qs);
        t.line(u"!POBJ pu*.U=[(ME)+1]"_qs);
        QCOMPARE(t.table().record(1).code, u"!GO"_qs);
        QCOMPARE(t.table().record(2).code, u"!GO"_qs);
        QVERIFY(t.table().record(3).code.isEmpty());
        QCOMPARE(t.table().record(2).updateCode, u"[(ME)+1]"_qs);
        QVERIFY(t.table().record(3).updateCode.isEmpty());
        // A head that names nothing is not reported.
        t.line(u"!POBJ Nothing.C=x"_qs);
        t.line(u"!POBJ Nothing.U=x"_qs);
        QVERIFY(!t.status().contains(u"not defined"_qs));
    }

    void runQueuesThePreparedCode()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.Q"_qs);
        t.line(u"!POBJ Q.C=x(er)y(ME)"_qs);
        // Text already waiting in the buffer shows where RUN puts its own: in front, not behind.
        t->rawdatain().setText(u"waiting\r\n"_qs);
        t.objects().PlotObj(u" Q.RUN"_qs, u"!"_qs);
        // (er) becomes a carriage return and (ME) the name Q, so "x(er)y(ME)" turns into "x\ryQ",
        // closed by "\r\n".
        QCOMPARE(t->rawdatain().text(), u"x\ryQ\r\nwaiting\r\n"_qs);
    }

    void runTakesTheObjectsInIndexOrder()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.P1"_qs);
        t.line(u"!POBJ oButton.P2"_qs);
        // The keywords are made up so that running them does nothing but leave their names in the
        // fixture's list, in the order they ran.
        t.line(u"!POBJ P1.C=!ZZZA(er)!ZZZB"_qs);
        t.line(u"!POBJ P2.C=!ZZZC"_qs);
        // P1's code goes in front first, then P2's in front of that, so the buffer starts with
        // !ZZZC, followed by !ZZZA and !ZZZB.
        t.line(u"!POBJ P*.RUN"_qs);
        // Queued later, run first.
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"ZZZC", "ZZZA", "ZZZB"}));
        QVERIFY(!t.status().contains(u"not defined"_qs));
    }

    void runAndVisibleReportAHeadThatNamesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("report");
        // The report repeats the head as typed, star included.
        QTest::newRow("run") << "!POBJ X*.RUN" << " Plot Object X* not defined";
        QTest::newRow("visible") << "!POBJ X.V=1" << " Plot Object X not defined";
    }
    void runAndVisibleReportAHeadThatNamesNothing()
    {
        QFETCH(QString, line);
        QFETCH(QString, report);
        ObjectFixture t;
        t.line(u"!POBJ oButton.P1"_qs);
        t.line(line);
        QVERIFY2(t.status().endsWith(report), qPrintable(t.status()));
    }

    void deleteRemovesEveryMatch()
    {
        ObjectFixture t;
        for (const char* n : {"P1", "P2", "Q", "P3"})
            t.line(u"!POBJ oButton.%1"_qs.arg(QLatin1String(n)));
        QList<QPointer<QWidget>> widgets;
        // A QPointer turns null when its widget is destroyed, so the widgets can still be asked
        // about after DELETE. The list counts from 0, the table from 1.
        for (int i = 1; i <= 4; ++i)
            widgets << t.table().record(i).widget();
        // The current index is set to 3 to show that DELETE leaves it alone, even when only one
        // record remains.
        t.table().ObjCurrent = 3;
        t.line(u"!POBJ p*.DELETE"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.table().ObjCountCopy, 1);
        QCOMPARE(t.table().record(1).name, u"Q"_qs);
        // Q moves from record 3 to record 1 and must bring its own widget along; widgets[2] is the
        // one it was created with.
        QCOMPARE(t.table().record(1).widget(), widgets[2].data());
        QCOMPARE(t.table().ObjCurrent, 3);
        QVERIFY(t.table().record(2).name.isEmpty());
        // Widgets given to deleteLater() live until their delete event is delivered. Sending those
        // events here makes the null checks below independent of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!widgets[0] && !widgets[1] && !widgets[3]);
        QVERIFY(widgets[2]);
        // Nothing left to match: no report.
        t.line(u"!POBJ P*.DEL"_qs);
        QVERIFY(!t.status().contains(u"not defined"_qs));
    }

    void aDeletedObjectMakesRoomUnderTheLimit()
    {
        ObjectFixture t;
        for (int i = 1; i <= 512; ++i)
            t.objects().PlotObj(u" oButton.B%1"_qs.arg(i));
        t.line(u"!POBJ B1.DEL"_qs);
        QCOMPARE(t.table().ObjCount, 511);
        t.line(u"!POBJ oButton.Extra"_qs);
        QCOMPARE(t.table().ObjCount, 512);
        // The records behind B1 moved down by one, so the new object takes the last place, 512,
        // and not the one that B1 left.
        QCOMPARE(t.table().record(512).name, u"Extra"_qs);
        QVERIFY(!t.status().contains(u"Maximum"_qs));
    }

    void visible_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("0 hides") << "0" << false;
        QTest::newRow("False hides") << "false" << false;
        QTest::newRow("True shows") << "True" << true;
        QTest::newRow("other numbers show") << " -2.5 " << true;
    }
    void visible()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        ObjectFixture t;
        t.line(u"!POBJ oButton.Pump"_qs);
        // Two objects share the name, and the command has to reach both.
        t.line(u"!POBJ oButton.Pump"_qs);
        // The opposite state is set first; otherwise the rows that show the buttons would pass
        // even if the second line did nothing.
        t.line(u"!POBJ Pump.V=%1"_qs.arg(shown ? u"0"_qs : u"1"_qs));
        t.line(u"!POBJ Pump.V=%1"_qs.arg(value));
        for (int i : {1, 2})
            QCOMPARE(!t.table().record(i).widget()->isHidden(), shown);
        QVERIFY(!t.status().contains(u"Error"_qs));
    }

    void visibleWithoutATruthFails_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("no value") << "!POBJ Pump.V";
        QTest::newRow("empty value") << "!POBJ Pump.V=";
        QTest::newRow("a word") << "!POBJ Pump.V=yes";
    }
    void visibleWithoutATruthFails()
    {
        QFETCH(QString, line);
        ObjectFixture t;
        t.line(u"!POBJ oButton.Pump"_qs);
        t.line(line);
        QVERIFY2(t.status().contains(u"Object Error: "_qs), qPrintable(t.status()));
        // The button was shown when created, and a value that cannot be read as true or false must
        // not be taken for a 0 that hides it.
        QVERIFY(!t.table().record(1).widget()->isHidden());
    }
};

QTEST_MAIN(TestCodeCommands)
#include "tst_codecommands.moc"
