// The plot run-control instructions: plotting on and off, the reset and the size of the store,
// the rules at the maximum and their amounts, the click position, the history start, the
// redraw and its refresh mode, and the defaults.

#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "app/PlotCommands.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "platform/Sound.h"
#include "plot/Redraw.h"
#include "ui/LogWindow.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

using namespace tw;

namespace {

struct Fixture : tw::test::PlotFixture {
    MainWindow& w() { return app().mainWindow(); }
    // Three points stored at 1, 2 and 3 s.
    void threePoints()
    {
        for (int i = 1; i <= 3; ++i) {
            at(i);
            feed(QString::number(i * 10) + u'\r');
        }
    }
    QString on(const char* item) { return w().isChecked(QLatin1String(item)) ? u"on"_qs : u"off"_qs; }
    QString caption(const char* item) { return w().menuItem(QLatin1String(item))->text(); }
    QStringList linesWith(const QString& text) const { return logLines().filter(text); }
};

}  // namespace

class TstRunControlInstructions : public QObject {
    Q_OBJECT
private slots:
    // Only the mark and the button: a full store is not reset.
    void plotSwitch_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("on");
        QTest::newRow("ON") << "!PLOT ON" << true;
        QTest::newRow("lower case on") << "!PLOT on" << true;
        QTest::newRow("1") << "!PLOT 1" << true;
        QTest::newRow("0") << "!PLOT 0" << false;
        QTest::newRow("OFF") << "!PLOT OFF" << false;
        QTest::newRow("nothing") << "!PLOT" << false;
        QTest::newRow("2") << "!PLOT 2" << false;
    }
    void plotSwitch()
    {
        QFETCH(QString, line);
        QFETCH(bool, on);
        Fixture t;
        t.plot().axis.MaxDataPoints = 3;
        t.check(u"mnuResetStop"_qs);  // a full store stays as it is
        t.threePoints();
        QCOMPARE(t.data().DatPointer, 3);  // full
        t.check(u"mnuPlotData"_qs, !on);
        t.setPlotButton(!on);
        t.feed(line + u'\r');
        QCOMPARE(t.w().isChecked(u"mnuPlotData"_qs), on);
        QCOMPARE(t.w().toolValue(u"Plot"_qs), on ? 1 : 0);
        QCOMPARE(t.data().DatPointer, 3);
    }

    void reset()
    {
        Fixture t;
        t.threePoints();
        t.feed(u"!RSET\r"_qs);
        QCOMPARE(t.data().DatPointer, 0);
        QCOMPARE(t.data().ptText[0], QString());
    }

    // The size is taken as given (the box gets the text unchanged) and the plot starts afresh;
    // a size the store cannot take is reported and changes nothing.
    void points_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("highest");  // highest index of the store; -1: unchanged
        QTest::addColumn<QString>("report");
        QTest::newRow("1000") << "!PNTS 1000" << 1000.0 << " 1000" << 1000 << "";
        QTest::newRow("text reads as 0") << "!PNTS many" << 0.0 << " many" << 0 << "";
        QTest::newRow("nothing reads as 0") << "!PNTS" << 0.0 << "" << 0 << "";
        QTest::newRow("fraction kept") << "!PNTS 10.5" << 10.5 << " 10.5" << 10 << "";
        QTest::newRow("negative") << "!PNTS -5" << 500.0 << "500" << -1 << "Subscript out of range";
        QTest::newRow("beyond the index range") << "!PNTS 3E9" << 500.0 << "500" << -1 << "Overflow";
        QTest::newRow("more than the memory holds") << "!PNTS 1E9" << 500.0 << "500" << -1 << "Out of memory";
    }
    void points()
    {
        QFETCH(QString, line);
        QFETCH(double, max);
        QFETCH(QString, box);
        QFETCH(int, highest);
        QFETCH(QString, report);
        Fixture t;
        t.plot().axis.MaxDataPoints = 500;
        t.data().reset(500);
        t->options().txtMaxDataPoints->setText(u"500"_qs);
        t.threePoints();
        t.feed(line + u"\r!ZZZZ\r"_qs);
        QCOMPARE(t.plot().axis.MaxDataPoints, max);
        QCOMPARE(t->options().txtMaxDataPoints->text(), box);
        QCOMPARE(t.data().highestIndex(), highest < 0 ? 500 : highest);
        QCOMPARE(t.data().DatPointer, highest < 0 ? 3 : 0);
        QCOMPARE(t.linesWith(report.isEmpty() ? u"\x01"_qs : report).size(), report.isEmpty() ? 0 : 1);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZZZ"_qs});
    }

    // The rules at the maximum: menu marks, toolbar buttons and the status panels.
    void maxRules_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("state");  // stop, button; time, points; shift, button; flush; panel
        QTest::newRow("stop") << "!MAXS" << "on,1|off,on|off,0|off|P";
        QTest::newRow("stop, then run on") << "!MAXS\r!MAXR" << "off,0|off,on|off,0|off|P";
        QTest::newRow("by time") << "!MAXT" << "off,0|on,off|off,0|off|T";
        QTest::newRow("by time, then by points") << "!MAXT\r!MAXP" << "off,0|off,on|off,0|off|P";
        QTest::newRow("shift") << "!SHFT ON" << "off,0|off,on|on,1|off|P";
        QTest::newRow("shift off") << "!SHFT ON\r!SHFT 0" << "off,0|off,on|off,0|off|P";
        QTest::newRow("flush") << "!FLSH 1" << "off,0|off,on|off,0|on|P F";
        QTest::newRow("flush by time") << "!MAXT\r!FLSH ON" << "off,0|on,off|off,0|on|T F";
        QTest::newRow("flush off") << "!FLSH ON\r!FLSH OFF" << "off,0|off,on|off,0|off|P";
    }
    void maxRules()
    {
        QFETCH(QString, lines);
        QFETCH(QString, state);
        Fixture t;
        MainWindow& w = t.w();
        t->plotCommands().mnuResetPntsMax_Click();
        t.feed(lines + u'\r');
        const QString got = t.on("mnuResetStop") + u',' + QString::number(w.toolValue(u"Stop"_qs)) + u'|' +
                            t.on("mnuMaxTimeReset") + u',' + t.on("mnuResetPntsMax") + u'|' + t.on("mnuShiftLeftMax") +
                            u',' + QString::number(w.toolValue(u"Shift"_qs)) + u'|' + t.on("mnuCircBuffer") + u'|' +
                            w.status().text(u"Plot"_qs);
        QCOMPARE(got, state);
    }

    // MAXT and MAXP also refresh the "logging" panel.
    void maxRulesRefreshLoggingPanel()
    {
        for (const char* k : {"!MAXT\r", "!MAXP\r"}) {
            Fixture t;
            t.check(u"mnuSavDat"_qs);
            t.w().status().setText(u"logging"_qs, u"stale"_qs);
            t.feed(QLatin1String(k));
            QVERIFY(t.w().status().text(u"logging"_qs).startsWith(u'D'));
        }
    }

    // Amounts: 50 for a value not above 0; the flush amount at most 100.
    void amounts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("flush 0") << "!FAMT 0" << "flush 50" << "Flush Amount (50%)";
        QTest::newRow("flush negative") << "!FAMT -3" << "flush 50" << "Flush Amount (50%)";
        QTest::newRow("flush fraction") << "!FAMT 12.5" << "flush 12.5" << "Flush Amount (12.5%)";
        QTest::newRow("flush below 1 %") << "!FAMT 0.5" << "flush 1" << "Flush Amount (1%)";
        QTest::newRow("flush above all points") << "!FAMT 250" << "flush 100" << "Flush Amount (100%)";
        QTest::newRow("shift at max") << "!SAMT 30" << "max 30" << "Shift amount (30%)";
        QTest::newRow("shift at max -1") << "!SAMT -1" << "max 50" << "Shift amount (50%)";
        QTest::newRow("shift at max above 100 kept") << "!SAMT 150" << "max 150" << "Shift amount (150%)";
        QTest::newRow("shift plot amount") << "!PAMT 15" << "shift 15" << "Shift amount (15%)";
        QTest::newRow("shift plot amount 0") << "!PAMT 0" << "shift 50" << "Shift amount (50%)";
    }
    void amounts()
    {
        QFETCH(QString, line);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        Fixture t;
        t.feed(line + u'\r');
        const char* item = line.contains(u"FAMT") ? "mnuFlushAmount" : line.contains(u"SAMT") ? "mnuShiftAamount" : "mnuShiftvar";
        QString got;
        if (value.startsWith(u"flush"))
            got = u"flush "_qs + numText(t.plot().flushPercent);
        else if (value.startsWith(u"max"))
            got = u"max "_qs + numText(t->state().maxShiftPercent);
        else
            got = u"shift "_qs + numText(t.plot().shiftPercent);
        QCOMPARE(got, value);
        QCOMPARE(t.caption(item), caption);
    }

    // No click pending; the read-outs emptied; a beep in every case.
    void clearClick_data()
    {
        QTest::addColumn<double>("x");
        QTest::newRow("click pending") << 12.5;
        QTest::newRow("none pending") << 255.0;
    }
    void clearClick()
    {
        QFETCH(double, x);
        Fixture t;
        ProgramState& st = t->state();
        st.lastClickX = x;
        st.lastClickY = x;
        t.w().setStatusPanelText(8, u"12.5"_qs);
        t.w().setStatusPanelText(9, u"40"_qs);
        const int beeps = t->sound().beeps();
        t.feed(u"!CLXY\r"_qs);
        QCOMPARE(st.lastClickX, 255.0);
        QCOMPARE(st.lastClickY, 255.0);
        QCOMPARE(t.w().status().text(8), QString());
        QCOMPARE(t.w().status().text(9), QString());
        QCOMPARE(t->sound().beeps(), beeps + 1);
    }

    // The history start: now, a date and time, or a time of day today; a new plot whose time
    // counts from there. The date is the data log's "mm/dd/yy" (month first in every locale)
    // or the date as the stamps show it; a day below 13 is never taken for a month.
    void historyStart_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QDateTime>("start");
        const QDateTime logged(QDate(2024, 12, 11), QTime(9, 30, 5));
        const QDateTime today(QDate(2026, 3, 4), QTime(8, 15, 0));
        QTest::newRow("now") << "C" << "!HISS" << QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0));
        QTest::newRow("blanks: now") << "C" << "!HISS    " << QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0));
        QTest::newRow("date and time") << "C" << "!HISS 12/11/24 09:30:05" << logged;
        QTest::newRow("time of day today") << "C" << "!HISS 08:15:00" << today;
        QTest::newRow("en_GB, the log's date") << "en_GB" << "!HISS 12/11/24 09:30:05" << logged;
        QTest::newRow("en_GB, a stamp's date") << "en_GB" << "!HISS 11/12/2024 09:30:05" << logged;
        QTest::newRow("en_GB, time of day today") << "en_GB" << "!HISS 08:15:00" << today;
        QTest::newRow("de_DE, the log's date") << "de_DE" << "!HISS 12/11/24 09:30:05" << logged;
        QTest::newRow("de_DE, a stamp's date") << "de_DE" << "!HISS 11.12.24 09:30:05" << logged;
    }
    void historyStart()
    {
        QFETCH(QString, locale);
        QFETCH(QString, line);
        QFETCH(QDateTime, start);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        Fixture t;
        t.setClock(QDateTime(QDate(2026, 3, 4), QTime(9, 59, 0)));
        t.threePoints();
        t.setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0)));
        t.feed(line + u'\r');
        const TimeBase& tb = t.plot().time;
        QCOMPARE(t.data().DatPointer, 0);
        QVERIFY(tb.historyMode);
        QCOMPARE(tb.plotStartStamp, start);
        QCOMPARE(tb.realTimeBase, start);
        QCOMPARE(tb.plotStartTimer, dateSerial(start));
        QCOMPARE(tb.lineTime, 0.0);
        QCOMPARE(tb.lineStamp, shortDate(QDate(2026, 3, 4)) + u" 10:00:00"_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    // The history lines after the start carry their times from it; the first lies at 0. A
    // line's own date and time is the data log's or a stamp's, its hundredths after the seconds.
    void historyLinesAfterTheStart_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("time");
        QTest::newRow("time of day") << "C" << "!HISD 09:30:09,7" << 4.0;
        QTest::newRow("de_DE, time of day") << "de_DE" << "!HISD 09:30:09,7" << 4.0;
        QTest::newRow("de_DE, a stamp's date") << "de_DE" << "!HISD 11.12.24 09:30:09.50,7" << 4.5;
        QTest::newRow("en_GB, time of day") << "en_GB" << "!HISD 09:30:09,7" << 4.0;
        QTest::newRow("en_GB, a stamp's date") << "en_GB" << "!HISD 11/12/2024 09:30:09,7" << 4.0;
        QTest::newRow("en_GB, the log's date") << "en_GB" << "!HISD 12/11/24 09:30:09.50,7" << 4.5;
    }
    void historyLinesAfterTheStart()
    {
        QFETCH(QString, locale);
        QFETCH(QString, line);
        QFETCH(double, time);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        Fixture t;
        t.setClock(QDateTime(QDate(2026, 3, 4), QTime(15, 0, 0)));
        t.feed(u"!HISS 12/11/24 09:30:05\r!HISD 0,5\r!HISD 1.5,6\r"_qs + line + u"\r"_qs);
        QCOMPARE(t.data().DatPointer, 3);
        QCOMPARE(t.data().ptTime[0], 0.0);
        QCOMPARE(t.data().ptTime[1], 1.5);
        QVERIFY2(std::abs(t.data().ptTime[2].value().number() - time) < 1e-3,
                 qPrintable(QString::number(t.data().ptTime[2].value().number())));
        QVERIFY(t.logLines().isEmpty());
    }

    // A start that is no date and time is reported and changes nothing.
    void historyStartNotADate_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("word") << "!HISS soon";
        QTest::newRow("hour out of range") << "!HISS 25:00:00";
        QTest::newRow("date out of range") << "!HISS 13/45/24 10:00:00";
    }
    void historyStartNotADate()
    {
        QFETCH(QString, line);
        Fixture t;
        t.threePoints();
        const TimeBase before = t.plot().time;
        t.feed(line + u"\r!ZZZZ\r"_qs);
        QCOMPARE(t.linesWith(u"Type mismatch"_qs).size(), 1);
        QCOMPARE(t.data().DatPointer, 3);
        QVERIFY(!t.plot().time.historyMode);
        QCOMPARE(t.plot().time.plotStartTimer, before.plotStartTimer);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZZZ"_qs});
    }

    // The redraw replays the stored points on a cleared page.
    void refresh()
    {
        Fixture t;
        t.check(u"mnuAnalog"_qs);
        t.threePoints();
        t.plot().PicData->cls();
        QCOMPARE(t.inkedPixels(), 0);
        t.feed(u"!REFR\r"_qs);
        QVERIFY(t.inkedPixels() > 0);
    }

    // Refresh mode 3 repeats the redraw through the "!REFR" it queues; mode 0 ends that. The
    // replay gives the interpreter its 0.2 s at its first point: the clock moves on meanwhile.
    void refreshModeThreeRepeats()
    {
        Fixture t;
        t.threePoints();
        t->logWindow().ChkControl->setChecked(true);
        double clock = 4;
        auto redrawEnds = [&] {
            clock += 0.3;
            t.at(clock);
            QTRY_COMPARE(t.plot().live.redrawDepth, 0);
        };
        // The redraw pumps events, so the receive pump may already have taken the empty line
        // queued in front of the refresh: what counts is the one refresh waiting.
        auto queuedLines = [&] { return t->rawdatain().text().split(u'\r', Qt::SkipEmptyParts); };
        t.feed(u"!MODE 3\r!REFR\r"_qs);
        QCOMPARE(t.plot().redrawMode, 3.0);
        redrawEnds();
        QCOMPARE(queuedLines(), QStringList{u"!REFR"_qs});
        t.feed(QString());  // the queued refresh redraws again, and queues the next one
        QCOMPARE(t.linesWith(u"!REFR"_qs).size(), 2);
        redrawEnds();
        QCOMPARE(queuedLines(), QStringList{u"!REFR"_qs});
        t.feed(u"!MODE 0\r"_qs);
        QCOMPARE(t.plot().redrawMode, 0.0);
        redrawEnds();
        QCOMPARE(t.linesWith(u"!REFR"_qs).size(), 3);
        QVERIFY(t->rawdatain().text().remove(u'\r').isEmpty());
    }

    void refreshModeValue_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("mode");
        QTest::newRow("2") << "!MODE 2" << 2.0;
        QTest::newRow("nothing") << "!MODE" << 0.0;
        QTest::newRow("text") << "!MODE x" << 0.0;
        QTest::newRow("1.5 as given") << "!MODE 1.5" << 1.5;
    }
    void refreshModeValue()
    {
        QFETCH(QString, line);
        QFETCH(double, mode);
        Fixture t;
        t.plot().redrawMode = 4;
        t.feed(line + u'\r');
        QCOMPARE(t.plot().redrawMode, mode);
    }

    // The defaults come back.
    void newPlot()
    {
        Fixture t;
        t.feed(u"!MAXS\r!SHFT ON\r!PAMT 35\r!HISS\r"_qs);
        QVERIFY(t.plot().time.historyMode);
        t.threePoints();
        t.feed(u"!NEWP\r"_qs);
        QVERIFY(!t.plot().time.historyMode);
        QCOMPARE(t.on("mnuResetStop"), u"off"_qs);
        QCOMPARE(t.on("mnuShiftLeftMax"), u"off"_qs);
        QCOMPARE(t.plot().shiftPercent, 20.0);
        QCOMPARE(t.data().DatPointer, 0);
    }
};

QTEST_MAIN(TstRunControlInstructions)
#include "tst_runcontrolinstructions.moc"
