// The plot appearance instructions: colours and display switches, grid-line counts, the
// logarithmic and real-time axes, the area mode, the graphics gaps, shown channels and square
// digital traces; which of them redraw.

#include "PlotFixture.h"
#include "PlotPages.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "ui/Dialogs.h"
#include "ui/StatusPanels.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace tw;

namespace {

constexpr ColorRef kMark = 0x123456;  // a colour no grid or trace uses
const char* const kDisplayItems[] = {"mnuGrid", "mnuAnalog", "mnuValues", "mnuDigital", "mnuDrawing"};

// Two 600 x 400 pages with grid, analog, scales, digital and drawings shown and distinctive
// colours: grid 4, analog 5, text 6, background 1, digital 3.
struct Fixture : tw::test::PlotPages {
    Fixture()
    {
        setClockSeconds(36000);
        for (const char* item : kDisplayItems)
            check(QLatin1String(item));
        const int start[] = {4, 5, 6, 1, 3};
        for (int i = 0; i < 5; ++i) {
            *colour(i) = qbColor(start[i]);
            MainWindow::setBackColor(swatch(i), qbColor(start[i]));
        }
    }
    OptionsDialog& opt() { return app().options(); }
    MainWindow& w() { return app().mainWindow(); }
    // Colour i (grid, analog, text, background, digital) and its options swatch.
    ColorRef* colour(int i)
    {
        PlotColors& c = plot().colors;
        ColorRef* all[] = {&c.GridColor, &c.AnalogColor, &c.TextColor, &c.PlotBackColor, &c.DigitalColor};
        return all[i];
    }
    QWidget* swatch(int i)
    {
        QWidget* all[] = {opt().picColorGrid, opt().PicColorAnalog, opt().picColorText, opt().PicColorBack,
                          opt().PicColorDigital};
        return all[i];
    }
    // The palette numbers of the five colours; -1 where a swatch disagrees with its colour.
    QList<int> palette()
    {
        QList<int> out;
        for (int i = 0; i < 5; ++i) {
            int n = -1;
            for (int k = 0; k < 16; ++k)
                if (*colour(i) == qbColor(k))
                    n = k;
            out << (MainWindow::backColor(swatch(i)) == *colour(i) ? n : -1);
        }
        return out;
    }
    // The display marks as letters, "-" where unmarked.
    QString marks()
    {
        QString s;
        for (int i = 0; i < 5; ++i)
            s += w().isChecked(QLatin1String(kDisplayItems[i])) ? QLatin1Char("GASDR"[i]) : QLatin1Char('-');
        return s;
    }
    int count(ColorRef c)
    {
        const PictureBox& p = page();
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.pixel(x, y) == qint64(c))
                    ++n;
        return n;
    }
    int reports() { return logLines().filter(u"Invalid procedure call or argument"_qs).size(); }
};

}  // namespace

class TstAppearanceInstructions : public QObject {
    Q_OBJECT
private slots:
    // Colour letters: the first occurrence of each letter, a palette number right after it; a
    // bad number costs its own colour only. DISP also marks the parts whose letters occur.
    void colourLetters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("colours");  // grid, analog, text, background, digital
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("reports");
        const QList<int> start{4, 5, 6, 1, 3};
        QTest::newRow("grid and background") << "!COLR G2 B15" << QList<int>{2, 5, 6, 15, 3} << "GASDR" << 0;
        QTest::newRow("letter at the end") << "!COLR G" << start << "GASDR" << 0;
        QTest::newRow("letter without a digit") << "!COLR GX" << start << "GASDR" << 0;
        QTest::newRow("numbers run into the next letter") << "!COLR G12A3" << QList<int>{12, 3, 6, 1, 3} << "GASDR" << 0;
        QTest::newRow("bad number, later letters still run") << "!COLR G20 A3" << QList<int>{4, 3, 6, 1, 3} << "GASDR" << 1;
        QTest::newRow("two bad numbers, two reports") << "!COLR S16 D99 B0" << QList<int>{4, 5, 6, 0, 3} << "GASDR" << 2;
        QTest::newRow("any order") << "!COLR d8 s7" << QList<int>{4, 5, 7, 1, 8} << "GASDR" << 0;
        QTest::newRow("display grid and analog") << "!DISP GA" << start << "GA---" << 0;
        QTest::newRow("display nothing") << "!DISP" << start << "-----" << 0;
        QTest::newRow("display in lower case") << "!disp ga" << start << "GA---" << 0;
        QTest::newRow("display with colours") << "!DISP G2ADR" << QList<int>{2, 5, 6, 1, 3} << "GA-DR" << 0;
        QTest::newRow("background letter marks nothing") << "!DISP B14" << QList<int>{4, 5, 6, 14, 3} << "-----" << 0;
        QTest::newRow("bad number still marks its part") << "!DISP G99 S5" << QList<int>{4, 5, 5, 1, 3} << "G-S--" << 1;
    }
    void colourLetters()
    {
        QFETCH(QString, line);
        QFETCH(QList<int>, colours);
        QFETCH(QString, marks);
        QFETCH(int, reports);
        Fixture t;
        t->mainWindow().status().setText(u"Display"_qs, u"unchanged"_qs);
        t.run(line + u"\r!ZZZZ\r"_qs);
        QCOMPARE(t.palette(), colours);
        QCOMPARE(t.marks(), marks);
        QCOMPARE(t.reports(), reports);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZZZ"_qs});
        // The marks are set directly: the "Display" panel is not refreshed.
        QCOMPARE(t->mainWindow().status().text(u"Display"_qs), u"unchanged"_qs);
    }

    // The redrawn page shows the new grid and background colours.
    void coloursReachThePage()
    {
        Fixture t;
        t.run(u"!REFR\r"_qs);
        QVERIFY(t.count(qbColor(4)) > 100);
        QVERIFY(t.count(qbColor(1)) > 10000);
        t.run(u"!COLR G2 B14\r"_qs);
        QCOMPARE(t.count(qbColor(4)), 0);
        QCOMPARE(t.count(qbColor(1)), 0);
        QVERIFY(t.count(qbColor(2)) > 100);
        QVERIFY(t.count(qbColor(14)) > 10000);
    }

    // With "Stop plot on errors" a bad colour ends the pass: no later letter, no later line.
    void badColourWithStopOnErrors()
    {
        Fixture t;
        t.check(u"mnuErrorStop"_qs);
        t.queue(u"!COLR G20 A3\r!ZZZZ\r"_qs);
        t.runPass();
        QCOMPARE(t.palette(), (QList<int>{4, 5, 6, 1, 3}));
        QCOMPARE(t.messageBoxes, QStringList{u"An error occured.  Please review the logs"_qs});
        QVERIFY(t.unknownKeywordsRun().isEmpty());
        QVERIFY(t->rawdatain().text().isEmpty());
    }

    void gridLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("after");  // time lines, their box, analog lines, their box
        QTest::newRow("both counts") << "!GRID 5,8" << "5|5|8|8";
        QTest::newRow("time only keeps the analog count") << "!GRID 5" << "5|5|10|10";
        QTest::newRow("nothing: no time lines") << "!GRID" << "0|0|10|10";
        QTest::newRow("blanks around") << "!GRID  7 , 3" << "7|7|3|3";
    }
    void gridLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, after);
        Fixture t;
        t.run(line + u'\r');
        const AxisSettings& a = t.plot().axis;
        QCOMPARE(numText(a.TimeGridLines) + u'|' + t.opt().txtTLines->text() + u'|' + numText(a.AnalogGridLines) +
                     u'|' + t.opt().txtALines->text(),
                 after);
    }

    // Which instructions redraw: a mark painted on the page is gone after a redraw.
    void redrawsOrNot_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("redraws");
        for (const char* l : {"!COLR G2", "!COLR", "!DISP GASDR", "!GRID 4,4", "!LOGY OFF", "!RTIM OFF", "!PMOD 0",
                              "!PMOD 2", "!RGAP OFF", "!TGAP OFF", "!REFR"})
            QTest::newRow(l) << QString::fromLatin1(l) << true;
        for (const char* l : {"!SCHN 1", "!HCHN 1", "!SQRD ON", "!CLXY", "!MODE 0"})
            QTest::newRow(l) << QString::fromLatin1(l) << false;
    }
    void redrawsOrNot()
    {
        QFETCH(QString, line);
        QFETCH(bool, redraws);
        Fixture t;
        t.page().filledBox(10, 10, 40, 40, kMark);
        QVERIFY(t.count(kMark) > 0);
        t.run(line + u'\r');
        QCOMPARE(t.count(kMark) == 0, redraws);
    }

    // The mark and the box first; the scale then swaps in the limits of the other kind.
    void logScale()
    {
        Fixture t;
        t.plot().scale.AnalogMin = -20;
        t.plot().scale.AnalogMax = 80;
        t.run(u"!LOGY ON\r"_qs);
        QVERIFY(t.w().isChecked(u"mnuLogY"_qs));
        QCOMPARE(OptionsDialog::value(t.opt().chkLogY), 1);
        QVERIFY(t.plot().isLogY());
        QCOMPARE(t.plot().scale.AnalogMin, 0.1);
        QCOMPARE(t.plot().scale.AnalogMax, 1000.0);
        QCOMPARE(t.opt().txtmax->text(), u"1000"_qs);
        t.run(u"!LOGY 0\r"_qs);
        QVERIFY(!t.w().isChecked(u"mnuLogY"_qs));
        QCOMPARE(OptionsDialog::value(t.opt().chkLogY), 0);
        QCOMPARE(t.plot().scale.AnalogMin, -20.0);
        QCOMPARE(t.plot().scale.AnalogMax, 80.0);
        QCOMPARE(t.opt().txtmin->text(), u"-20"_qs);
    }

    // The label is kept when the axis comes on and given back when it goes off.
    void realTime_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << QStringList{"ON"} << "Time" << true;
        QTest::newRow("on by 1, then off") << QStringList{"1", "OFF"} << "Volts" << false;
        QTest::newRow("on twice, then off") << QStringList{"ON", "on", "OFF"} << "Volts" << false;
        QTest::newRow("off while off changes nothing") << QStringList{"OFF"} << "Volts" << false;
        QTest::newRow("off twice") << QStringList{"ON", "0", "0"} << "Volts" << false;
    }
    void realTime()
    {
        QFETCH(QStringList, switches);
        QFETCH(QString, label);
        QFETCH(bool, on);
        Fixture t;
        t.plot().axis.XAxisLabel = u"Volts"_qs;
        for (const QString& s : switches)
            t.run(u"!RTIM "_qs + s + u'\r');
        QCOMPARE(t.plot().axis.XAxisLabel, label);
        QCOMPARE(t.w().isChecked(u"mnuRealTime"_qs), on);
        QCOMPARE(OptionsDialog::value(t.opt().chkRealTime), on ? 1 : 0);
    }

    void switches_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("after");
        QTest::newRow("full area") << "!PMOD 1" << "area" << "1|-|2";
        QTest::newRow("graduated area") << "!PMOD 0" << "area" << "0|1|-";
        QTest::newRow("other area mode changes nothing") << "!PMOD 2" << "area" << "|1|-";
        QTest::newRow("right gap on") << "!RGAP ON" << "rightGap" << "3|on";
        QTest::newRow("right gap off") << "!RGAP 0" << "rightGap" << "1|off";
        QTest::newRow("top gap on") << "!TGAP 1" << "topGap" << "on|on";
        QTest::newRow("top gap off") << "!TGAP off" << "topGap" << "off|off";
        QTest::newRow("square digital off") << "!SQRD OFF" << "square" << "off";
        QTest::newRow("square digital on") << "!SQRD ON" << "square" << "on";
    }
    void switches()
    {
        QFETCH(QString, line);
        QFETCH(QString, setting);
        QFETCH(QString, after);
        Fixture t;
        t.plot().PlotAreaMode = QVariant();
        t.w().setChecked(u"mnuArea1"_qs, true);
        t.w().setChecked(u"mnuArea2"_qs, false);
        t.w().setChecked(u"mnuSquareDig"_qs, line.endsWith(u"OFF"));
        t.run(line + u'\r');
        MainWindow& w = t.w();
        auto on = [](bool b) { return b ? u"on"_qs : u"off"_qs; };
        QString got;
        if (setting == u"area")
            got = t.plot().PlotAreaMode.toString() + (w.isChecked(u"mnuArea1"_qs) ? u"|1"_qs : u"|-"_qs) +
                  (w.isChecked(u"mnuArea2"_qs) ? u"|2"_qs : u"|-"_qs);
        else if (setting == u"rightGap")
            got = numText(t->state().rightGraphicsGap) + u'|' + on(w.isChecked(u"mnuRGAP"_qs));
        else if (setting == u"topGap")
            got = on(t.plot().topGap) + u'|' + on(w.isChecked(u"mnuTGAP"_qs));
        else
            got = on(w.isChecked(u"mnuSquareDig"_qs));
        QCOMPARE(got, after);
    }

    // The gaps widen the grid's scales.
    void gapsReachTheScale()
    {
        Fixture t;
        t.run(u"!RGAP OFF\r!TGAP OFF\r"_qs);
        const double width = t.page().scaleWidth();
        const double height = t.page().scaleHeight();
        t.run(u"!RGAP ON\r!TGAP ON\r"_qs);
        QVERIFY(t.page().scaleWidth() > width);
        QVERIFY(t.page().scaleHeight() > height);
    }

    // Channels 0 to 10, the number rounded with halves to the even neighbour.
    void channels_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("channel");  // -1: none changes
        QTest::addColumn<bool>("shown");
        QTest::newRow("hide 0") << "!HCHN 0" << 0 << false;
        QTest::newRow("show 10") << "!SCHN 10" << 10 << true;
        QTest::newRow("hide 2.5 is 2") << "!HCHN 2.5" << 2 << false;
        QTest::newRow("hide 3.5 is 4") << "!HCHN 3.5" << 4 << false;
        QTest::newRow("no number is 0") << "!HCHN" << 0 << false;
        QTest::newRow("11 is out of range") << "!SCHN 11" << -1 << false;
        QTest::newRow("-1 is out of range") << "!HCHN -1" << -1 << false;
        QTest::newRow("10.6 rounds out of range") << "!HCHN 10.6" << -1 << false;
    }
    void channels()
    {
        QFETCH(QString, line);
        QFETCH(int, channel);
        QFETCH(bool, shown);
        Fixture t;
        std::array<bool, 11> expected = t.plot().ChannelVisible;
        if (channel >= 0)
            expected[size_t(channel)] = shown;
        t.run(line + u"\r!ZZZZ\r"_qs);
        QCOMPARE(t.plot().ChannelVisible, expected);
        QCOMPARE(t.logLines().filter(u"Subscript out of range"_qs).size(), channel < 0 ? 1 : 0);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZZZ"_qs});
    }

    // A hidden channel draws no new segment (channels 1 to 8 of a data line are channel
    // drawing lines); shown again, it does.
    void hiddenChannelDrawsNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("hidden") << "!HCHN 1" << false;
        QTest::newRow("shown again") << "!HCHN 1\r!SCHN 1" << true;
        QTest::newRow("another channel hidden") << "!HCHN 2" << true;
    }
    void hiddenChannelDrawsNothing()
    {
        QFETCH(QString, line);
        QFETCH(bool, drawn);
        tw::test::PlotFixture t;
        t.check(u"mnuAnalog"_qs);
        t.feed(line + u'\r');
        t.at(1);
        t.feed(u"0,100\r"_qs);
        t.at(2);
        t.feed(u"0,200\r"_qs);
        QCOMPARE(t.data().DatPointer, 4);
        // The segment of channel 1 from (1, 100) to (2, 200) passes (1.5, 150).
        QCOMPARE(t.colourAt(1.5, 250 - 150) != 0xFFFFFF, drawn);
    }

    // The redraw leaves out the stored points of a hidden channel.
    void redrawLeavesOutHiddenChannel()
    {
        tw::test::PlotFixture t;
        t.check(u"mnuAnalog"_qs);
        t.at(1);
        t.feed(u"100\r"_qs);
        t.at(2);
        t.feed(u"200\r"_qs);
        t.feed(u"!REFR\r"_qs);
        const int shown = t.inkedPixels();
        t.feed(u"!HCHN 0\r!REFR\r"_qs);
        QVERIFY(t.inkedPixels() < shown);
        t.feed(u"!SCHN 0\r!REFR\r"_qs);
        QCOMPARE(t.inkedPixels(), shown);
    }
};

QTEST_MAIN(TstAppearanceInstructions)
#include "tst_appearanceinstructions.moc"
