#include "PlotPages.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

struct Fixture : tw::test::PlotPages {
    Fixture()
    {
        setClock(QDateTime(QDate(2024, 5, 31), QTime(14, 2, 9)));
        Plot& p = plot();
        // The automatic actions record their calls in order.
        p.hooks.snapshot = [this](const QString& name, bool) { actions << u"snapshot "_qs + name; };
        p.hooks.SavePlot = [this] { actions << u"save "_qs + app().mainWindow().CommonDialog1.FileName; };
        p.hooks.mnuFilePrint_Click = [this] { actions << u"print"_qs; };
    }
    Toolbar& bar() { return *app().mainWindow().tbToolBar; }
    // A store of `max` + 1 entries holding n points; entry k holds the text "k".
    void fill(int max, int n)
    {
        PlotDataBuffer& d = plot().data;
        plot().axis.MaxDataPoints = max;
        d.reset(max);
        for (int k = 0; k < n; ++k) {
            d.ptText[size_t(k)] = numText(k);
            d.ptTime[size_t(k)] = k / 10.0;
            d.ptTag[size_t(k)] = k % 3;
            d.ptFlag[size_t(k)] = u"A"_qs + numText(k % 3);
            d.ptStamp[size_t(k)] = u"s"_qs + numText(k);
        }
        d.DatPointer = n;
    }
    void checkMax(double t = 1) { plot().CheckMax(t); }
    QStringList actions;
};

}  // namespace

class TstMaxHandling : public QObject {
    Q_OBJECT
private slots:
    void nothingWithoutPlotData()
    {
        Fixture t;
        t.check(u"mnuPlotData"_qs, false);
        t.check(u"mnuAutoSnap"_qs);
        t.fill(10, 10);
        t.checkMax();
        QCOMPARE(t.plot().data.DatPointer, 10);
        QVERIFY(t.actions.isEmpty());
    }

    // Entries offset.. move to 0..keep, the pointer follows, the tail is emptied.
    void flush_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("offset");
        QTest::newRow("25 %") << 25.0 << 375 << 125;
        QTest::newRow("50 %") << 50.0 << 250 << 250;
        QTest::newRow("100 %") << 100.0 << 0 << 500;
        QTest::newRow("0 % held to 1 %") << 0.0 << 495 << 5;
        QTest::newRow("250 % held to 100 %") << 250.0 << 0 << 500;
    }
    void flush()
    {
        QFETCH(double, percent);
        QFETCH(int, keep);
        QFETCH(int, offset);
        Fixture t;
        t.check(u"mnuCircBuffer"_qs);
        t->plot().flushPercent = percent;
        t.fill(500, 500);
        PlotDataBuffer& d = t.plot().data;
        d.ptText[500] = u"last"_qs;
        const PlotDataBuffer before = d;
        t.checkMax();
        QCOMPARE(d.DatPointer, keep + 1);
        QCOMPARE(d.highestIndex(), 500);
        for (int k = 0; k <= keep; ++k) {
            const size_t to = size_t(k), from = size_t(k + offset);
            QCOMPARE(d.ptText.at(to), before.ptText.at(from));
            QCOMPARE(d.ptTime.at(to), before.ptTime.at(from));
            QCOMPARE(d.ptTag.at(to), before.ptTag.at(from));
            QCOMPARE(d.ptFlag.at(to), before.ptFlag.at(from));
            QCOMPARE(d.ptStamp.at(to), before.ptStamp.at(from));
        }
        QCOMPARE(d.ptText.at(size_t(keep)), u"last"_qs);
        for (int k = keep + 1; k <= 500; ++k) {
            QCOMPARE(d.ptText.at(size_t(k)), QString());
            QCOMPARE(d.ptFlag.at(size_t(k)), QString());
            QCOMPARE(d.ptStamp.at(size_t(k)), QString());
            QCOMPARE(d.ptTag.at(size_t(k)), 10);
        }
        QCOMPARE(t->plot().flushPercent, percent);  // the setting stays as set
    }

    void shift_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        QTest::newRow("span 20: whole seconds") << 100.0 << 120.0 << 115.0 << 135.0;
        QTest::newRow("span 8: fractional") << 110.0 << 118.0 << 121.3 << 129.3;
    }
    void shift()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        Fixture t;
        t.check(u"mnuConnect"_qs);
        t.bar().setValue(u"Shift"_qs, 1);
        Plot& p = t.plot();
        p.scale.TimeMin = min;
        p.scale.TimeMax = max;
        t.fill(500, 20);
        t.checkMax(125.3);
        QVERIFY(std::fabs(p.scale.TimeMin - newMin) < 1e-9);
        QVERIFY(std::fabs(p.scale.TimeMax - newMax) < 1e-9);
        QCOMPARE(p.data.DatPointer, 20);  // shifting keeps every point
        // The plot was drawn again with the new axis.
        QVERIFY(std::fabs(p.PicData->scaleLeft() - (newMin - 1.2 * (newMax - newMin) / 12)) < 1e-9);
    }

    // "Shift" pressed while not connected: no shift, and no reset either.
    void shiftPressedButNotConnected()
    {
        Fixture t;
        t.bar().setValue(u"Shift"_qs, 1);
        t.fill(10, 10);
        double time = 130;
        t.plot().CheckMax(time);
        QCOMPARE(t.plot().scale.TimeMin, 0.0);
        QCOMPARE(t.plot().scale.TimeMax, 120.0);
        QCOMPARE(t.plot().data.DatPointer, 10);
        QCOMPARE(time, 130.0);
    }

    void stopOrResetAtMaxPoints_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop pressed: plotting stops") << true;
        QTest::newRow("released: new plot") << false;
    }
    void stopOrResetAtMaxPoints()
    {
        QFETCH(bool, stop);
        Fixture t;
        MainWindow& mw = t->mainWindow();
        t.bar().setValue(u"Plot"_qs, 1);
        t.bar().setValue(u"Stop"_qs, stop ? 1 : 0);
        t.check(u"mnuResetStop"_qs, stop);
        t.fill(10, 10);
        t.setClock(QDateTime(QDate(2024, 5, 31), QTime(14, 2, 9, 250)));
        double time = 33;
        t.plot().CheckMax(time);
        QCOMPARE(mw.isChecked(u"mnuPlotData"_qs), !stop);
        QCOMPARE(t.bar().value(u"Plot"_qs), stop ? 0 : 1);
        QCOMPARE(t.plot().data.DatPointer, stop ? 10 : 0);
        QCOMPARE(time, stop ? 33.0 : 0.0);
        if (!stop) {
            QCOMPARE(t->plot().time.plotStartTimer, 50529.25);
            QCOMPARE(t->plot().time.lineStamp, shortDate(QDate(2024, 5, 31)) + u" 14:02:09"_qs);
        }
    }

    void resetByTime_data()
    {
        QTest::addColumn<bool>("maxOnTime");
        QTest::addColumn<double>("time");
        QTest::addColumn<bool>("reset");
        QTest::newRow("at the right end") << true << 120.0 << true;
        QTest::newRow("before it") << true << 119.99 << false;
        QTest::newRow("time not a maximum") << false << 150.0 << false;
    }
    void resetByTime()
    {
        QFETCH(bool, maxOnTime);
        QFETCH(double, time);
        QFETCH(bool, reset);
        Fixture t;
        t.check(u"mnuMaxTimeReset"_qs, maxOnTime);
        t.fill(500, 7);
        double tm = time;
        t.plot().CheckMax(tm);
        QCOMPARE(t.plot().data.DatPointer, reset ? 0 : 7);
        QCOMPARE(tm, reset ? 0.0 : time);
    }

    // A line that meets the maximum (a store it finds full, as an opening of a file whose points
    // fill it leaves it; or its own time at the end of the time axis, "Max based on time" ticked)
    // begins the new plot whole: the rules at the maximum act before its first point, not between
    // its values or after it. Every kind of line that stores a point.
    void aLineAtTheMaximumBeginsTheNewPlotWhole_data()
    {
        QTest::addColumn<bool>("byTime");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("flags");  // of the points stored, from the first
        for (const bool byTime : {false, true}) {
            const QString at = byTime ? u"time at the end of the axis, "_qs : u"store full, "_qs;
            QTest::newRow(qPrintable(at + u"data line"_qs))
                << byTime << u"5,6,7\r"_qs << QStringList{u"A0"_qs, u"A1"_qs, u"A2"_qs};
            QTest::newRow(qPrintable(at + u"digital line"_qs)) << byTime << u"%0101\r"_qs << QStringList{u"D"_qs};
            QTest::newRow(qPrintable(at + u"drawing line"_qs)) << byTime << u"^SETX 1\r"_qs << QStringList{u"R"_qs};
            // A "!" drawing goes on as a "^" line.
            QTest::newRow(qPrintable(at + u"drawing instruction"_qs))
                << byTime << u"!RECT 10,10,50,50,12\r"_qs << QStringList{u"A"_qs};
            QTest::newRow(qPrintable(at + u"drawing on an object"_qs))
                << byTime << u"!POBJ plot1.DRAW=RECT 1,2,3,4\r"_qs << QStringList{u"AL"_qs};
        }
    }
    void aLineAtTheMaximumBeginsTheNewPlotWhole()
    {
        QFETCH(bool, byTime);
        QFETCH(QString, line);
        QFETCH(QStringList, flags);
        Fixture t;
        t.bar().setValue(u"Plot"_qs, 1);
        t.check(u"mnuMaxTimeReset"_qs, byTime);
        Plot& p = t.plot();
        if (byTime) {
            t.fill(500, 7);
            p.scale.TimeMax = 120;
            p.time.plotStartTimer = 50529 - 130;  // the line comes 130 s after the plot began
        } else {
            t.fill(10, 10);
        }
        t.queue(line);
        t.drain();
        QStringList stored;
        QList<double> times;
        for (int i = 0; i < p.data.DatPointer; ++i) {
            stored << QString(p.data.ptFlag[size_t(i)]).trimmed();
            times << p.data.ptTime[size_t(i)].value().number();
        }
        QCOMPARE(stored, flags);
        QCOMPARE(times, QList<double>(flags.size(), 0.0));
    }

    // The plot reset by time ("!MAXT", "!TMAX 2", "!RSET"), a drawing 3.5 s later: the rules at
    // the maximum begin the new plot with it, as "^" or as "!" drawing instruction.
    void drawingPastTheTimeMaximumBeginsTheNewPlot_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stored");
        QTest::newRow("drawing line") << u"^RECT 10,10,50,50,12\r"_qs << u"^RECT 10,10,50,50,12 "_qs;
        QTest::newRow("drawing instruction") << u"!RECT 10,10,50,50,12\r"_qs << u"^RECT 10,10,50,50,12 "_qs;
        QTest::newRow("text instruction") << u"!TEXT 1,100,2,4,Valve open\r"_qs << u"^TEXT 1,100,2,4,Valve open "_qs;
    }
    void drawingPastTheTimeMaximumBeginsTheNewPlot()
    {
        QFETCH(QString, line);
        QFETCH(QString, stored);
        Fixture t;
        t.bar().setValue(u"Plot"_qs, 1);
        t.check(u"mnuPlotData"_qs);
        t.queue(u"!MAXT\r!TMAX 2\r!RSET\r"_qs);
        t.drain();
        QCOMPARE(t.plot().scale.TimeMax, 2.0);
        t.setClock(QDateTime(QDate(2024, 5, 31), QTime(14, 2, 12, 500)));
        t.queue(line);
        t.drain();
        const PlotDataBuffer& d = t.plot().data;
        QCOMPARE(d.DatPointer, 1);
        QCOMPARE(d.ptText[0], stored);
        QCOMPARE(d.ptTime[0].number(), 0.0);
    }

    // Snapshot, save and print run in this order, once per crossing of the maximum: a full
    // store that is never freed (shifting while not connected) does not repeat them per line.
    void automaticActionsOncePerCrossing()
    {
        Fixture t;
        for (const char* item : {"mnuAutoSnap", "mnuAutoSave", "mnuAutoPrint"})
            t.check(QLatin1String(item));
        t->options().txtAutoSnap->setText(u"snap"_qs);
        t->options().txtAuotSaveTitle->setText(u"run"_qs);
        t->options().chkAppendDT->setChecked(false);
        t.bar().setValue(u"Shift"_qs, 1);
        t.fill(10, 9);
        t.checkMax();
        QVERIFY(t.actions.isEmpty());
        t.plot().data.DatPointer = 10;
        for (int line = 0; line < 5; ++line)
            t.checkMax();
        QCOMPARE(t.actions.size(), 3);
        QCOMPARE(t.actions.at(0), u"snapshot snap"_qs);
        QVERIFY(t.actions.at(1).startsWith(u"save "_qs));
        QCOMPARE(t.actions.at(2), u"print"_qs);
        // Freed and full again: a new crossing.
        t.plot().data.DatPointer = 4;
        t.checkMax();
        t.plot().data.DatPointer = 10;
        t.checkMax();
        t.checkMax();
        QCOMPARE(t.actions.size(), 6);
    }

    void automaticActionTriggers_data()
    {
        QTest::addColumn<bool>("flush");
        QTest::addColumn<bool>("onPoints");
        QTest::addColumn<bool>("onTime");
        QTest::addColumn<double>("time");
        QTest::addColumn<bool>("runs");
        QTest::newRow("full, points") << false << true << false << 1.0 << true;
        QTest::newRow("full, flushing, time only") << true << false << true << 1.0 << false;
        QTest::newRow("full, flushing, points") << true << true << false << 1.0 << true;
        QTest::newRow("full, not flushing, no base") << false << false << false << 1.0 << true;
        QTest::newRow("late, time") << true << false << true << 120.0 << true;
    }
    void automaticActionTriggers()
    {
        QFETCH(bool, flush);
        QFETCH(bool, onPoints);
        QFETCH(bool, onTime);
        QFETCH(double, time);
        QFETCH(bool, runs);
        Fixture t;
        t.check(u"mnuAutoSnap"_qs);
        t.check(u"mnuCircBuffer"_qs, flush);
        t.check(u"mnuAutoPoints"_qs, onPoints);
        t.check(u"mnuAutoTime"_qs, onTime);
        t.fill(10, time >= 120 ? 3 : 10);
        double tm = time;
        t.plot().CheckMax(tm);
        QCOMPARE(t.actions.size(), runs ? 1 : 0);
    }

    void autoSaveName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("expected");  // relative to the program folder or drive root
        QTest::newRow("relative") << "run" << false << "prog:data/run.plt";
        QTest::newRow("relative, dated") << "run" << true << "prog:data/run05-31_at_14-02-09.plt";
        QTest::newRow("drive letter") << "c:\\plots\\run" << false << "root:plots/run.plt";
    }
    void autoSaveName()
    {
        QFETCH(QString, title);
        QFETCH(bool, dated);
        QFETCH(QString, expected);
        Fixture t;
        t.check(u"mnuAutoSave"_qs);
        t->options().txtAuotSaveTitle->setText(title);
        t->options().chkAppendDT->setChecked(dated);
        t.fill(10, 10);
        t.bar().setValue(u"Stop"_qs, 1);
        t.check(u"mnuResetStop"_qs);
        t.checkMax();
        QString want = expected;
        want.replace(u"prog:"_qs, t.programDir()).replace(u"root:"_qs, t.driveRoot());
        const QString got = t->mainWindow().CommonDialog1.FileName;
        QCOMPARE(got.toLower(), want.toLower());
        QCOMPARE(t.actions, QStringList{u"save "_qs + got});
    }

    // The line that fills the store resets the plot at the clock of that moment: the lines read
    // then and later are at 0 and after it in the data log, whatever the reading (the start is
    // kept in single precision, whose nearest value may lie after the reading).
    void lineTimesFromTheResetAtMax_data()
    {
        QTest::addColumn<int>("resetMs");  // the clock at the reset, milliseconds since midnight
        QTest::newRow("10:00:00.960") << 36000960;
        QTest::newRow("just before midnight") << 86399999;
        QTest::newRow("just after noon") << 43200003;
        QTest::newRow("a second after midnight") << 1001;
        QTest::newRow("exact in single precision") << 50529250;
    }
    void lineTimesFromTheResetAtMax()
    {
        QFETCH(int, resetMs);
        Fixture t;
        t.check(u"mnuSavDat"_qs);
        t.bar().setValue(u"TimeStamp"_qs, 0);
        t.bar().setValue(u"Plot"_qs, 1);
        QStringList records;
        t->interpreter().dataHooks.writeDataRecord = [&](const QString& r) { records << r; };
        const QDateTime day(QDate(2024, 5, 31), QTime(0, 0));
        auto at = [&](int ms) { t.setClock(day.addMSecs(ms)); };
        at(resetMs);
        t->plot().time.plotStartTimer = resetMs / 1000.0 - 0.96;
        t.fill(3, 2);
        t.run(u"7\r"_qs);  // the third point: the store is full
        QCOMPARE(t.plot().data.DatPointer, 0);
        t.run(u"8\r"_qs);
        at(resetMs + 10);
        t.run(u"9\r"_qs);
        at(resetMs + 1000);
        t.run(u"10\r"_qs);
        QCOMPARE(records, (QStringList{u"0.960, ,7"_qs, u"0.000, ,8"_qs, u"0.010, ,9"_qs, u"1.000, ,10"_qs}));
        QVERIFY(t.plot().time.plotStartTimer == double(float(t.plot().time.plotStartTimer)));
    }

    // Through the interpreter: the line whose point fills the store resets the plot, and the
    // line's time becomes 0.
    void interpreterLineResets()
    {
        Fixture t;
        t.setClock(QDateTime(QDate(2024, 5, 31), QTime(10, 0, 0)));
        t->plot().time.plotStartTimer = 36000 - 5;
        t.fill(2, 0);
        t.queue(u"^SETX 1\r^SETX 2\r"_qs);
        t.runPass();
        t.runPass();  // the last complete line is left to the next pass
        QCOMPARE(t.plot().data.DatPointer, 0);
        QCOMPARE(t->plot().time.lineTime, 0.0);
        QCOMPARE(t->plot().time.plotStartTimer, 36000.0);
    }
};

QTEST_MAIN(TstMaxHandling)
#include "tst_maxhandling.moc"
