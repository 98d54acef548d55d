// What the settings text writes comes back: a plot saved and reopened, or built into a macro
// and run, shows every setting it was saved with, in the same program after a new plot and in a
// program started afresh (which keeps no limits of its own for the logarithmic scale yet). The
// same for a plot file of the older "Ver 2.20" layout, opened, saved and reopened.

#include "StartedApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "link/Options.h"
#include "maceditor/MacroEditor.h"
#include "plot/Plot.h"

#include <QtTest>

using namespace tw;
using tw::test::StartedApp;
using tw::test::TestApp;

namespace {

// Every setting the settings text writes (in both forms), as the plot holds and shows it; but
// the analog line width, whose line is a drawing line that runs only while data is plotted.
QStringList shownSettings(TestApp& t)
{
    Plot& p = t->plot();
    ProgramState& st = t->state();
    Options& opt = t->optionValues();
    MainWindow& mw = t->mainWindow();
    QStringList s;
    s << u"span "_qs + numText(p.scale.AnalogMin) + u".."_qs + numText(p.scale.AnalogMax);
    s << u"time "_qs + numText(p.scale.TimeMin) + u".."_qs + numText(p.scale.TimeMax)
             + (p.timeOffsetSet ? u" set"_qs : QString());
    // The labels and the title as the text writes them, trimmed: read back, an instruction's text
    // keeps the separator blank in front.
    s << u"x label "_qs + trim(p.axis.XAxisLabel) << u"divisor "_qs + numText(p.axis.TimeDivisor);
    s << u"y label "_qs + trim(st.Aunits) << u"multiplier "_qs + numText(p.axis.AnalogMultiplier);
    s << u"points "_qs + numText(p.axis.MaxDataPoints);
    s << u"mask "_qs + st.ValueMask << u"title "_qs + trim(st.PlotTitle);
    s << u"clear on reset "_qs + numText(p.hooks.clearMinMaxOnReset() ? 1 : 0);
    s << u"amounts "_qs + numText(p.flushPercent) + u',' + numText(st.maxShiftPercent) + u','
             + numText(p.shiftPercent);
    s << u"grid "_qs + numText(p.axis.TimeGridLines) + u',' + numText(p.axis.AnalogGridLines);
    s << u"area "_qs + numText(val(p.PlotAreaMode.toString()));
    s << u"gaps "_qs + numText(st.rightGraphicsGap) + u',' + numText(p.topGap ? 1 : 0);
    s << u"background image "_qs + t->drawing().bimgText;
    s << u"log box "_qs + numText(opt.check(Options::Check::LogY));
    s << u"real time box "_qs + numText(opt.check(Options::Check::RealTime));
    for (const char* item : {"mnuResetStop", "mnuMaxTimeReset", "mnuSquareDig", "mnuShiftLeftMax", "mnuCircBuffer",
                             "mnuRealTime", "mnuLogY", "mnuArea1", "mnuArea2", "mnuRGAP", "mnuTGAP", "mnuDigital",
                             "mnuGrid", "mnuAnalog", "mnuValues", "mnuDrawing"})
        s << QLatin1String(item) + (mw.isChecked(QLatin1String(item)) ? u" on"_qs : u" off"_qs);
    using Swatch = Options::Swatch;
    for (Swatch sw : {Swatch::Digital, Swatch::Grid, Swatch::Analog, Swatch::Text, Swatch::Back})
        s << u"swatch "_qs + numText(int(sw)) + u' ' + numText(double(opt.colour(sw)));
    const PlotColors& c = p.colors;
    for (ColorRef colour : {c.DigitalColor, c.GridColor, c.AnalogColor, c.TextColor, c.PlotBackColor})
        s << u"colour "_qs + numText(double(colour));
    const PlotFileHooks& h = t->plotFiles().hooks;
    for (int n = 0; n <= 9; ++n)
        s << u"field "_qs + numText(n) + u' ' + h.lblData(n) + u'=' + h.txtGetD(n);
    return s;
}

// Points for the plot file: with 400 of them the reopened store keeps the start maximum of 500.
void storePoints(TestApp& t)
{
    PlotDataBuffer& d = t->plot().data;
    for (int k = 0; k < 400; ++k) {
        const size_t i = size_t(k);
        d.ptFlag[i] = u"A0"_qs;
        d.ptStamp[i] = u"05/31/24 14:02:09"_qs;
        d.ptTime[i] = k * 0.25;
        d.ptText[i] = numText(1 + k % 50);
        d.ptTag[i] = 0;
    }
    d.DatPointer = 400;
}

// Opens a plot file or runs a macro file through the "Open Plot" menu, as the user does.
void openThroughMenu(TestApp& t, const QString& path)
{
    t->dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
    t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
    t.drain();
    t->plot().redraw();
}

}  // namespace

class TstSettingsRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void settingsComeBack_data()
    {
        QTest::addColumn<QString>("lines");  // run before the save, CR separated
        QTest::addColumn<bool>("macro");     // built into a macro rather than saved as a plot file
        const struct {
            const char* name;
            const char* lines;
        } rows[] = {
            {"log Y, a wide span", "!LOGY ON\r!SPAN 1E-05,1E+20\r"},
            {"log Y, a span inside the first one", "!LOGY ON\r!SPAN 1,100\r"},
            {"log Y at its first span", "!LOGY ON\r"},
            {"log Y after a linear span", "!SPAN -5,5\r!LOGY ON\r!SPAN 10,1E+06\r"},
            {"log Y switched off again", "!LOGY ON\r!SPAN 1,100\r!LOGY OFF\r!SPAN -5,5\r"},
            {"log Y with grid lines", "!GRID 4,7\r!LOGY ON\r!SPAN .01,100\r"},
            {"grid lines", "!GRID 4,7\r"},
            {"time window", "!TMAX 300\r!TMIN 20\r"},
            {"time unit", "!TDIV 60\r!XLBL Minutes\r!TMAX 600\r"},
            {"real time", "!RTIM ON\r"},
            {"real time with a label of its own", "!RTIM ON\r!XLBL Clock\r"},
            {"y label, multiplier, mask", "!YLBL Volts\r!AMUL 2.5\r!AMSK 0.000\r"},
            {"points", "!PNTS 1000\r"},
            {"maximum switches", "!MAXS\r!MAXT\r"},
            {"square, shift, flush", "!SQRD OFF\r!SHFT ON\r!FLSH ON\r"},
            {"amounts", "!FAMT 40\r!SAMT 30\r!PAMT 10\r"},
            {"clear min/max on reset", "!CMMR ON\r"},
            {"title", "!TITL Run 7\r"},
            {"area mode", "!PMOD 1\r"},
            {"gaps", "!RGAP ON\r!TGAP ON\r"},
            {"display and colours", "!DISP D3 G4 A1 S2 B14\r"},
            {"colours", "!COLR G4 A12\r"},
            {"user fields", "!LBLD 3,Temp\r!SETD 4,12\r"},
            {"all together",
             "!GRID 4,7\r!TDIV 60\r!TMAX 600\r!TMIN 60\r!RTIM ON\r!XLBL Clock\r!YLBL Volts\r!AMUL 2.5\r!PMOD 1\r"
             "!RGAP ON\r!TGAP ON\r!DISP D3 G4 A1 S2 B14\r!LOGY ON\r!SPAN 1E-03,1E+06\r!TITL Run 7\r"},
        };
        for (const auto& r : rows) {
            QTest::addRow("%s, plot file", r.name) << QString::fromLatin1(r.lines) << false;
            QTest::addRow("%s, built macro", r.name) << QString::fromLatin1(r.lines) << true;
        }
    }
    void settingsComeBack()
    {
        QFETCH(QString, lines);
        QFETCH(bool, macro);
        StartedApp first;
        first.run(lines);
        QVERIFY2(first.logLines().isEmpty(), qPrintable(first.logLines().join(u" | "_qs)));
        QString path;
        if (macro) {
            MacroEditor& e = first->macroEditor();
            path = first.programDir() + u"Macro/built.twm"_qs;
            e.cdlMacro.FileName = path;
            e.untitledMac = false;
            e.BuildMac();
            e.WriteMac();
        } else {
            storePoints(first);
            path = first.programDir() + u"Data/saved.plt"_qs;
            first->plotFiles().SavePlot(path);
        }
        first->plot().redraw();
        const QStringList saved = shownSettings(first);
        const QByteArray file = TestApp::readFile(path);

        // The same program, after a new plot.
        first->newplot();
        openThroughMenu(first, path);
        QCOMPARE(shownSettings(first), saved);

        // A program started afresh.
        StartedApp next;
        QVERIFY2(shownSettings(next) != saved, "the lines changed no setting");
        const QString rel = macro ? u"Macro/built.twm"_qs : u"Data/saved.plt"_qs;
        next.writeProgramFile(rel, file);
        openThroughMenu(next, next.programDir() + rel);
        QCOMPARE(shownSettings(next), saved);
        QVERIFY2(next.messageBoxes.isEmpty(), qPrintable(next.messageBoxes.join(u" | "_qs)));
    }

    // A plot file of the "Ver 2.20" layout keeps the top graphics gap as a switch of its own; it
    // reaches the menu, so that a save writes it, as does the right gap of the layouts since
    // "Ver 1.30". The gaps, the scale and the switches read from the file survive a save and a
    // reopen.
    void olderLayoutSurvivesASave_data()
    {
        QTest::addColumn<QByteArray>("leading");   // the version and the leading items
        QTest::addColumn<QByteArray>("switches");  // the switches record: real time, log Y
        QTest::addColumn<QByteArray>("scales");
        QTest::addColumn<bool>("rightGap");
        QTest::addColumn<bool>("topGap");
        QTest::newRow("2.20, both gaps") << QByteArray("\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n")
                                         << QByteArray("#FALSE#,#FALSE#") << QByteArray("-5,250") << true << true;
        QTest::newRow("2.20, top gap only") << QByteArray("\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n1\r\n#TRUE#\r\n")
                                            << QByteArray("#FALSE#,#FALSE#") << QByteArray("-5,250") << false
                                            << true;
        QTest::newRow("2.20, no gaps") << QByteArray("\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n1\r\nFalse\r\n")
                                       << QByteArray("#FALSE#,#FALSE#") << QByteArray("-5,250") << false << false;
        QTest::newRow("2.20, log Y and real time")
            << QByteArray("\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n") << QByteArray("#TRUE#,#TRUE#")
            << QByteArray("1E-03,1E+06") << true << true;
        QTest::newRow("1.50, right gap") << QByteArray("\"Ver 1.50\"\r\n\"Volts\"\r\n3\r\n")
                                         << QByteArray("#FALSE#,#FALSE#") << QByteArray("-5,250") << true << false;
    }
    void olderLayoutSurvivesASave()
    {
        QFETCH(QByteArray, leading);
        QFETCH(QByteArray, switches);
        QFETCH(QByteArray, scales);
        QFETCH(bool, rightGap);
        QFETCH(bool, topGap);
        // At most 600 points (a reopened file written with the start maximum, 500, gives the
        // point count and 100 instead), colours of the palette (grid 0, analog 12, digital 9,
        // background 15, text 0), widths, grid lines, area mode 0 and a start time, the switches,
        // display switches all on, two points, one drawing and a message.
        const QByteArray file = leading + "600,1,0,60,\"Minutes\"\r\n" + scales
                                + ",0,600,\"05/31/24 14:00:00\"\r\n"
                                  "\"1\",\"2\",\"3\",\"4\",\"5\"\r\n"
                                  "0,255,16711680,16777215,0,8454016\r\n3,2,1\r\n8,12\r\n"
                                  "0,45000.5\r\n"
                                + switches
                                + "\r\n-1,-1,-1,-1,-1\r\n"
                                  "\"A0\",\"s0\",0.5,\"11\"\r\n\"   \",\"\",0,\"\"\r\n"
                                  "0\r\n\"@RECT 1,2,3,4 \"\r\nfirst message\r\n";
        StartedApp first;
        first.writeProgramFile(u"Data/old.plt"_qs, file);
        openThroughMenu(first, first.programDir() + u"Data/old.plt"_qs);
        QVERIFY2(first.messageBoxes.isEmpty(), qPrintable(first.messageBoxes.join(u" | "_qs)));
        MainWindow& mw = first->mainWindow();
        QCOMPARE(first->plot().topGap, topGap);
        QCOMPARE(mw.isChecked(u"mnuTGAP"_qs), topGap);
        QCOMPARE(first->state().rightGraphicsGap, rightGap ? 3.0 : 1.0);
        QCOMPARE(mw.isChecked(u"mnuRGAP"_qs), rightGap);
        const QStringList opened = shownSettings(first);

        const QString path = first.programDir() + u"Data/again.plt"_qs;
        first->plotFiles().SavePlot(path);
        StartedApp next;
        next.writeProgramFile(u"Data/again.plt"_qs, TestApp::readFile(path));
        openThroughMenu(next, next.programDir() + u"Data/again.plt"_qs);
        QCOMPARE(shownSettings(next), opened);  // the gaps and their marks among them
    }
};

QTEST_MAIN(TstSettingsRoundTrip)
#include "tst_settingsroundtrip.moc"
