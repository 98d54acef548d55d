#include "PlotFixture.h"
#include "link/BinaryRecords.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "macro/MacroEngine.h"
#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "core/TextNum.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

class TstDataLines : public QObject {
    Q_OBJECT
private slots:
    // Device text end to end: the receive buffer, the pass, the points, the statistics and the
    // segments on the canvas.
    void deviceTextEndToEnd()
    {
        PlotFixture t;
        t.at(1.25);
        t.feed(u"10,20,30\r"_qs);
        const PlotDataBuffer& b = t.data();
        QCOMPARE(b.DatPointer, 3);
        QCOMPARE(b.ptText.at(0), u"10"_qs);
        QCOMPARE(b.ptFlag.at(0), u"A0"_qs);
        QCOMPARE(b.ptTag.at(0), 0);
        QCOMPARE(b.ptTime.at(0), 1.25);
        QCOMPARE(b.ptStamp.at(0), shortDate(QDate(2024, 3, 7)) + u" 10:00:01.00"_qs);
        QCOMPARE(b.ptText.at(1), u"^LINE  1.25,20, 1.25,20,1 "_qs);
        QCOMPARE(b.ptFlag.at(1), u"A1"_qs);
        QCOMPARE(b.ptTag.at(1), 1);
        QCOMPARE(b.ptText.at(2), u"^LINE  1.25,30, 1.25,30,2 "_qs);
        QCOMPARE(b.ptFlag.at(2), u"A2"_qs);
        QCOMPARE(b.ptTag.at(2), 2);
        QCOMPARE(b.ptStamp.at(2), b.ptStamp.at(0));
        const ChannelStats& s = t.plot().stats;
        QCOMPARE(*s.ChanValue[0], 10.0);
        QCOMPARE(*s.ChanValue[2], 30.0);
        QCOMPARE(s.ChanCount[1], 1.0);

        t.at(3.25);
        t.feed(u"20,40,60\r"_qs);
        QCOMPARE(b.DatPointer, 6);
        QCOMPARE(b.ptText.at(4), u"^LINE  1.25,20, 3.25,40,1 "_qs);
        // Each channel's segment runs from its previous value to the new one in its colour.
        const PlotColors& c = t.plot().colors;
        QVERIFY(t.colourNear(2.25, 250 - 15, c.AnalogColor));
        QVERIFY(t.colourNear(2.25, 250 - 30, qbColor(1)));
        QVERIFY(t.colourNear(2.25, 250 - 45, qbColor(2)));
        QCOMPARE(t.colourAt(2.25, 250 - 100), qint64(0xFFFFFF));
        QCOMPARE(t.plot().live.lastAnalogTime, 3.25);
        QCOMPARE(t.plot().live.lastAnalogY, 230.0);
    }

    void pointsByField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("text0");
        QTest::newRow("one field, multiplier 2") << "5\r" << 2.0 << QStringList{u"A0"_qs} << "10";
        QTest::newRow("a field that is no number") << "1,abc,3\r" << 1.0 << QStringList{u"A0"_qs, u"A2"_qs} << "1";
        QTest::newRow("first field no number") << "-x,7\r" << 1.0 << QStringList{u"A1"_qs} << "^LINE  0,7, 0,7,1 ";
        QTest::newRow("a blank inside is no number") << "1 5,7\r" << 1.0 << QStringList{u"A1"_qs} << "^LINE  0,7, 0,7,1 ";
        QTest::newRow("a field beyond a double is no number") << "1,1e400,3\r" << 1.0 << QStringList{u"A0"_qs, u"A2"_qs} << "1";
        QTest::newRow("first field beyond a double") << "-1e400,7\r" << 1.0 << QStringList{u"A1"_qs} << "^LINE  0,7, 0,7,1 ";
        QTest::newRow("channels 0 to 8 only")
            << "0,1,2,3,4,5,6,7,8,9,10\r" << 1.0
            << QStringList{u"A0"_qs, u"A1"_qs, u"A2"_qs, u"A3"_qs, u"A4"_qs, u"A5"_qs, u"A6"_qs, u"A7"_qs, u"A8"_qs}
            << "0";
        QTest::newRow("fraction times multiplier") << "1.5\r" << 3.0 << QStringList{u"A0"_qs} << "4.5";
    }
    void pointsByField()
    {
        QFETCH(QString, line);
        QFETCH(double, multiplier);
        QFETCH(QStringList, flags);
        QFETCH(QString, text0);
        PlotFixture t;
        t.plot().axis.AnalogMultiplier = multiplier;
        t.feed(line);
        const PlotDataBuffer& b = t.data();
        QCOMPARE(b.DatPointer, int(flags.size()));
        for (int i = 0; i < flags.size(); ++i) {
            QCOMPARE(b.ptFlag.at(size_t(i)), flags[i]);
            QCOMPARE(b.ptTag.at(size_t(i)), int(val(QStringView(flags[i]).mid(1))));
        }
        QCOMPARE(b.ptText.at(0), text0);
        QVERIFY(t.logLines().isEmpty());
    }

    // Every numeric field counts for the observed extremes, also beyond channel 8; channel 0
    // counts once more with the multiplier applied.
    void observedExtremes()
    {
        PlotFixture t;
        t.plot().axis.AnalogMultiplier = 10;
        t.feed(u"3,1,2,3,4,5,6,7,8,-9,40\r"_qs);
        const LiveTrace& live = t.plot().live;
        QCOMPARE(*live.observedMax, 40.0);
        QCOMPARE(*live.observedMin, -9.0);
        t.feed(u"5\r"_qs);
        QCOMPARE(*live.observedMax, 50.0);
    }

    void channelZeroStatistics()
    {
        PlotFixture t;
        t.at(1);
        t.feed(u"5\r"_qs);
        t.at(2);
        t.feed(u"9\r"_qs);
        t.at(3);
        t.feed(u"7\r"_qs);
        const ChannelStats& s = t.plot().stats;
        QCOMPARE(*s.ChanValue[0], 7.0);
        QCOMPARE(*s.ChanMin[0], 5.0);
        QCOMPARE(*s.ChanMax[0], 9.0);
        QCOMPARE(s.ChanTimeMin[0], shortDate(QDate(2024, 3, 7)) + u" 10:00:01"_qs);
        QCOMPARE(s.ChanTimeMax[0], shortDate(QDate(2024, 3, 7)) + u" 10:00:02"_qs);
        QCOMPARE(s.ChanCount[0], 3.0);
        QCOMPARE(s.ChanAccum[0], 21.0);
        QCOMPARE(*s.ChanAve[0], 7.0);
        QCOMPARE(t.plot().live.ValuesSum, 21.0);
        QCOMPARE(t.plot().live.ValuesCount, 3.0);
    }

    // The stamp of an analog point carries the hundredths of the plot's start reading.
    void stampHundredthsFromPlotStart()
    {
        PlotFixture t;
        t.plot().time.plotStartTimer = PlotFixture::kStart + 0.37;
        t.at(2);
        t.feed(u"5,6\r"_qs);
        QCOMPARE(t.data().ptTime.at(0), 1.63);
        QCOMPARE(t.data().ptStamp.at(0), shortDate(QDate(2024, 3, 7)) + u" 10:00:02.37"_qs);
        QCOMPARE(t.data().ptStamp.at(1), shortDate(QDate(2024, 3, 7)) + u" 10:00:02.37"_qs);
    }

    // With the toolbar's "Plot" button up the line ends at its first number: no point, no
    // statistics, no arrival code.
    void plotButtonUp()
    {
        PlotFixture t;
        t.setPlotButton(false);
        int arrivals = 0;
        t.interpreter().dataHooks.analogArrival = [&] { ++arrivals; };
        t.feed(u"5,6\r"_qs);
        QCOMPARE(t.data().DatPointer, 0);
        QVERIFY(!t.plot().stats.ChanValue[0]);
        QVERIFY(!t.plot().stats.ChanValue[1]);
        QCOMPARE(arrivals, 0);
        QCOMPARE(t.inkedPixels(), 0);
    }

    // A point outside the time window is stored and becomes the previous point, undrawn.
    void pointOutsideTheTimeWindow()
    {
        PlotFixture t;
        t.at(1);
        t.feed(u"100\r"_qs);
        const int before = t.inkedPixels();
        t.at(12);
        t.feed(u"200\r"_qs);
        QCOMPARE(t.data().DatPointer, 2);
        QCOMPARE(t.inkedPixels(), before);
        QCOMPARE(t.plot().live.lastAnalogTime, 12.0);
        QCOMPARE(t.plot().live.lastAnalogY, 50.0);
    }

    // The live traces keep their own edges of the time window: channel 0 leaves out a point at
    // the window's start, the digital traces take both edges.
    void liveTimeWindowEdges_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("time");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("channel 0 at the start") << u"100\r"_qs << 2.0 << false;
        QTest::newRow("channel 0 inside") << u"100\r"_qs << 5.0 << true;
        QTest::newRow("channel 0 at the end") << u"100\r"_qs << 8.0 << true;
        QTest::newRow("channel 0 past the end") << u"100\r"_qs << 8.01 << false;
        QTest::newRow("digital at the start") << u"%1\r"_qs << 2.0 << true;
        QTest::newRow("digital at the end") << u"%1\r"_qs << 8.0 << true;
        QTest::newRow("digital before the start") << u"%1\r"_qs << 1.99 << false;
        QTest::newRow("digital past the end") << u"%1\r"_qs << 8.01 << false;
    }
    void liveTimeWindowEdges()
    {
        QFETCH(QString, line);
        QFETCH(double, time);
        QFETCH(bool, drawn);
        PlotFixture t;
        t.plot().scale.TimeMin = 2;
        t.plot().scale.TimeMax = 8;
        t.at(time);
        t.feed(line);
        QCOMPARE(t.data().DatPointer, 1);  // stored either way
        QCOMPARE(t.inkedPixels() > 0, drawn);
    }

    // A value above the top is drawn at the top edge; the next segment starts there.
    void valueAboveTheTopIsLimited()
    {
        PlotFixture t;
        t.at(1);
        t.feed(u"300\r"_qs);
        QCOMPARE(t.plot().live.lastAnalogY, 0.0);
        QCOMPARE(t.data().ptText.at(0), u"300"_qs);
        QCOMPARE(*t.plot().stats.ChanMax[0], 300.0);
        t.at(3);
        t.feed(u"100\r"_qs);
        const ColorRef black = t.plot().colors.AnalogColor;
        QVERIFY(t.colourNear(2, 75, black));  // halfway from the top edge (y 0) to 150
    }

    // The first point after a reset starts its trace at itself; a redraw's last point is taken
    // over once no redraw runs.
    void restartAndHandOver()
    {
        PlotFixture t;
        LiveTrace& live = t.plot().live;
        t.at(1);
        t.feed(u"50\r"_qs);
        live.startNewPlot();
        t.at(3);
        t.feed(u"200\r"_qs);
        QCOMPARE(t.colourAt(2, 125), qint64(0xFFFFFF));  // no segment from the old plot

        live.handoverPending = true;
        live.handoverX = 5;
        live.handoverY = 250 - 100;
        live.redrawDepth = 1;
        t.at(7);
        t.feed(u"200\r"_qs);
        QVERIFY(live.handoverPending);  // not while a redraw runs
        QVERIFY(!t.colourNear(6, 250 - 150, 0));
        live.redrawDepth = 0;
        live.lastAnalogTime = 7;
        t.at(9);
        t.feed(u"200\r"_qs);
        QVERIFY(!live.handoverPending);
        QVERIFY(t.colourNear(7, 250 - 150, t.plot().colors.AnalogColor));  // from (5, 100) to (9, 200)
    }

    void displayAnalogUnchecked()
    {
        PlotFixture t;
        t.check(u"mnuAnalog"_qs, false);
        t.at(1);
        t.feed(u"50,60\r"_qs);
        t.at(2);
        t.feed(u"100,120\r"_qs);
        QCOMPARE(t.data().DatPointer, 4);
        QCOMPARE(t.inkedPixels(), 0);
    }

    // "Use analog data for macro only": the fields go into the statistics as received; nothing
    // is stored or drawn; an empty field ends the fields.
    void macroOnlyRoad()
    {
        PlotFixture t;
        t.check(u"mnuUseA"_qs);
        int arrivals = 0;
        t.interpreter().dataHooks.analogArrival = [&] { ++arrivals; };
        t.at(4);
        t.feed(u"12.50,abc,7\r"_qs);
        const ChannelStats& s = t.plot().stats;
        QCOMPARE(t.data().DatPointer, 0);
        QCOMPARE(s.ChanValueText[0], u"12.50"_qs);
        QCOMPARE(*s.ChanValue[0], 12.5);
        QCOMPARE(s.ChanValueText[1], u"abc"_qs);
        QCOMPARE(*s.ChanValue[1], 0.0);
        QCOMPARE(s.ChanValueText[2], u"7"_qs);
        QCOMPARE(s.ChanTimeMax[2], shortDate(QDate(2024, 3, 7)) + u" 10:00:04"_qs);
        QCOMPARE(s.ChanCount[2], 1.0);
        QVERIFY(!t.plot().live.observedMax);
        QCOMPARE(arrivals, 1);
        t.feed(u"5,,8\r"_qs);
        QCOMPARE(s.ChanCount[0], 2.0);
        QCOMPARE(s.ChanCount[2], 1.0);  // hidden behind the empty field
        QCOMPARE(*s.ChanAve[0], 8.75);
        QCOMPARE(t.inkedPixels(), 0);
        // A field's numeric value skips the blanks inside it.
        t.feed(u"1 5,2\r"_qs);
        QCOMPARE(s.ChanValueText[0], u"1 5"_qs);
        QCOMPARE(*s.ChanValue[0], 15.0);
        QCOMPARE(*s.ChanValue[1], 2.0);
    }

    // The DEFAULT routine of the default macro runs with the line's fields as its values; the
    // file is found from the default macro's name as "MACR" finds it.
    void defaultRoutine_data()
    {
        QTest::addColumn<QString>("startUpMac");
        QTest::addColumn<QString>("onDisk");  // <drive> or <prog> and the path
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("current");
        QTest::newRow("drive path") << "C:\\M\\TEST.twm" << "<drive>M/test.twm" << "C:\\M\\TEST.TWM" << "C:\\M\\TEST.TWM";
        QTest::newRow("older macro") << "C:\\M\\old.txt" << "<drive>M/old.txt" << "C:\\M\\OLD.TXT" << "C:\\M\\OLD.TXT";
        QTest::newRow("program folder") << "run.twm" << "<prog>Macro/run.twm" << "<prog>Macro\\RUN.TWM" << "RUN.TWM";
        QTest::newRow("folder with a dot") << "C:\\j.doe\\demo.twm" << "<drive>j.doe/demo.twm" << "C:\\J.DOE\\DEMO.TWM"
                                           << "C:\\J.DOE\\DEMO.TWM";
        // "ß" has no upper-case letter of its own: it stays, and the name still names its file.
        QTest::newRow("sharp s") << u"Gr\u00f6\u00dfe.twm"_qs << u"<prog>Macro/Gr\u00f6\u00dfe.twm"_qs
                                 << u"<prog>Macro\\GR\u00d6\u00dfE.TWM"_qs << u"GR\u00d6\u00dfE.TWM"_qs;
    }
    void defaultRoutine()
    {
        QFETCH(QString, startUpMac);
        QFETCH(QString, onDisk);
        QFETCH(QString, dialog);
        QFETCH(QString, current);
        PlotFixture t;
        auto place = [&](QString s) {
            return s.replace(u"<drive>"_qs, t.driveRoot()).replace(u"<prog>"_qs, t.programDir());
        };
        const QString file = place(onDisk);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("INIT:\r\n!PNTR 9\r\nENDMAC\r\nDEFAULT:\r\n!PNTR 7\r\nENDMAC\r\n");
        f.close();
        t.check(u"mnuUseDefault"_qs);
        t->state().StartUpMac = startUpMac;
        t.feed(u"1.5,2\r"_qs);
        MacroVars& v = t->macro().vars();
        QCOMPARE(v.MacPointer, u"7"_qs);
        QCOMPARE(v.MacVars[0], u"1.5"_qs);
        QCOMPARE(v.MacVars[1], u"2"_qs);
        QCOMPARE(t->mainWindow().CommonDialog2.FileName, place(dialog));
        QCOMPARE(t->state().CurrentMacroFile, current);
        QCOMPARE(t.plot().stats.ChanCount[1], 1.0);

        // Also on the macro-only road, where the line is counted once.
        t.check(u"mnuUseA"_qs);
        v.MacPointer.clear();
        t.feed(u"3,4\r"_qs);
        QCOMPARE(v.MacPointer, u"7"_qs);
        QCOMPARE(v.MacVars[0], u"3"_qs);
        QCOMPARE(v.MacVars[1], u"4"_qs);
        QCOMPARE(t.plot().stats.ChanCount[1], 2.0);
        QCOMPARE(t->rawdatain().length(), 0);
    }

    void dataLogRecord_data()
    {
        QTest::addColumn<bool>("timeStamp");
        QTest::addColumn<QString>("digital");
        QTest::addColumn<QString>("record");
        QTest::newRow("no stamp, no digital line") << false << "" << "4.200, ,12.5,3.1";
        QTest::newRow("with stamp") << true << "" << "03/07/24 10:00:04.20,4.200, ,12.5,3.1";
        QTest::newRow("digital bits") << false << "%0110\r" << "4.200,0110,12.5,3.1";
    }
    void dataLogRecord()
    {
        QFETCH(bool, timeStamp);
        QFETCH(QString, digital);
        QFETCH(QString, record);
        PlotFixture t;
        t.check(u"mnuSavDat"_qs);
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, timeStamp ? 1 : 0);
        QStringList records;
        t.interpreter().dataHooks.writeDataRecord = [&](const QString& r) { records << r; };
        t.at(4.2);
        if (!digital.isEmpty())
            t.feed(digital);
        t.feed(u"12.5,3.1\r"_qs);
        QCOMPARE(records, QStringList{record});
    }

    // In history mode only history data lines are logged.
    void historyModeLogsHistoryLinesOnly()
    {
        PlotFixture t;
        t.check(u"mnuSavDat"_qs);
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 0);
        QStringList records;
        t.interpreter().dataHooks.writeDataRecord = [&](const QString& r) { records << r; };
        t.plot().time.historyMode = true;
        t.feed(u"1,2\r!HISD 2.5,3,4\r"_qs);
        QCOMPARE(records, QStringList{u"2.500, ,3,4"_qs});
    }

    void specialParseDelimiter()
    {
        PlotFixture t;
        t.check(u"mnuSpecialParse"_qs);
        t->fields().ParseChar = u";"_qs;
        t.feed(u"1;2;3\r"_qs);
        QCOMPARE(t.app().lineState().lastMessage, u"1;2;3\r"_qs);
        QCOMPARE(t.app().lineState().SplitFields, (QStringList{u"1"_qs, u"2"_qs, u"3\r"_qs}));
        QCOMPARE(t.data().DatPointer, 3);
        QCOMPARE(t.data().ptFlag.at(2), u"A2"_qs);
    }

    void logAndArrival()
    {
        PlotFixture t;
        t->logWindow().chkAnalog->setChecked(true);
        int arrivals = 0;
        double shown = 0;
        t.interpreter().dataHooks.analogArrival = [&] { ++arrivals; };
        t.interpreter().dataHooks.showAnalogValue = [&](double v) { shown = v; };
        t.plot().axis.AnalogMultiplier = 2;
        t.feed(u"4,5\r6\r"_qs);
        QCOMPARE(t.logLines(), (QStringList{u"4,5\r"_qs, u"6\r"_qs}));
        QCOMPARE(arrivals, 2);
        QCOMPARE(shown, 12.0);
        // A history data line runs no arrival code.
        t.plot().time.historyMode = true;
        t.feed(u"!HISD 1,7\r"_qs);
        QCOMPARE(arrivals, 2);
        QCOMPARE(t.data().ptText.at(3), u"14"_qs);
    }

    // At the maximum the last entry is overwritten until room is made.
    void lastPointOverwrittenAtTheMaximum()
    {
        PlotFixture t;
        // "Shift Left at Max" while not connected: nothing frees the full buffer.
        t->mainWindow().tbToolBar->setValue(u"Shift"_qs, 1);
        t.plot().axis.MaxDataPoints = 2;
        t.data().reset(2);
        t.feed(u"1,2\r3\r4\r"_qs);
        QCOMPARE(t.data().DatPointer, 2);
        QCOMPARE(t.data().ptText.at(1), u"^LINE  0,2, 0,2,1 "_qs);
        QCOMPARE(t.data().ptText.at(2), u"4"_qs);
    }

    // --- Digital lines.

    // Channel g at bit b lies at g divisions (25 units) below the top, a 1 half a division up.
    void digitalSquareAndSloped_data()
    {
        QTest::addColumn<bool>("square");
        QTest::newRow("square") << true;
        QTest::newRow("sloped") << false;
    }
    void digitalSquareAndSloped()
    {
        QFETCH(bool, square);
        PlotFixture t;
        t.check(u"mnuSquareDig"_qs, square);
        const ColorRef c = t.plot().colors.DigitalColor;
        t.at(2);
        t.feed(u"%1\r"_qs);
        QVERIFY(t.colourNear(2, 12.5, c));  // a zero-length start at the new level
        t.at(6);
        t.feed(u"%0\r"_qs);
        if (square) {
            QVERIFY(t.colourNear(4, 12.5, c));      // level at 1 up to the second time
            QVERIFY(t.colourNear(6, 18.75, c));     // then the drop at that time
            QCOMPARE(t.colourAt(4, 18.75), qint64(0xFFFFFF));
        } else {
            QVERIFY(t.colourNear(4, 18.75, c));     // one slanted segment
            QCOMPARE(t.colourAt(4, 12.5), qint64(0xFFFFFF));
        }
        const PlotDataBuffer& b = t.data();
        QCOMPARE(b.DatPointer, 2);
        QCOMPARE(b.ptText.at(1), u"%0"_qs);
        QCOMPARE(b.ptFlag.at(1), u"D"_qs);
        QCOMPARE(b.ptTime.at(1), 6.0);
    }

    void digitalBitCharacters()
    {
        PlotFixture t;
        const ColorRef c = t.plot().colors.DigitalColor;
        t.at(3);
        t.feed(u"%5A\r"_qs);
        QVERIFY(t.colourNear(3, 12.5, c));                  // channel 1 high
        QVERIFY(t.colourNear(3, 50, c));                    // channel 2 low
        QCOMPARE(t.colourAt(3, 37.5), qint64(0xFFFFFF));
        QCOMPARE(t.plot().live.PrevDigitalBits, u"5A"_qs);
        QCOMPARE(t.data().ptStamp.at(0), shortDate(QDate(2024, 3, 7)) + u" 10:00:03.00"_qs);
        // An added channel starts from level 0.
        t.at(5);
        t.feed(u"%5A1\r"_qs);
        QVERIFY(t.colourNear(5, 75, c));
        QVERIFY(t.colourNear(5, 68, c));
    }

    void digitalNotShown_data()
    {
        QTest::addColumn<bool>("plotButton");
        QTest::addColumn<bool>("display");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("stored");
        QTest::newRow("Plot button up") << false << true << 2.0 << 0;
        QTest::newRow("Display Digital unchecked") << true << false << 2.0 << 1;
        QTest::newRow("outside the time axis") << true << true << 11.0 << 1;
    }
    void digitalNotShown()
    {
        QFETCH(bool, plotButton);
        QFETCH(bool, display);
        QFETCH(double, time);
        QFETCH(int, stored);
        PlotFixture t;
        t.setPlotButton(plotButton);
        t.check(u"mnuDigital"_qs, display);
        t->logWindow().chkDigital->setChecked(true);
        int arrivals = 0;
        t.interpreter().dataHooks.digitalArrival = [&] { ++arrivals; };
        t.at(time);
        t.feed(u"%11\r"_qs);
        QCOMPARE(t.data().DatPointer, stored);
        QCOMPARE(t.inkedPixels(), 0);
        QCOMPARE(t.logLines().size(), stored);
        QCOMPARE(arrivals, stored);
        QCOMPARE(t.plot().live.PrevDigitalBits, stored ? u"11"_qs : QString());
    }
};

QTEST_MAIN(TstDataLines)
#include "tst_datalines.moc"
