/*
 * Runs single setting-keyword lines through the drawing code and checks what they change in the
 * program state, the plot and the controls that show the same value. Most tests are tables: a row
 * gives the line and the expected text, and a fixture helper reads the named setting back as one
 * string. The rest cover what a table can't: replaying a stored line, refused values after which
 * drawing must go on, and the width or grid seen in the painted page. A line that is carried out
 * comes back from the run as text, while a refused one comes back empty.
 */
#include "ShownText.h"
#include "ShapeFixture.h"
#include "app/MainWindow.h"
#include "ui/options/OptionsDialog.h"
#include "platform/Sound.h"
#include "ui/Toolbar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::ShapeFixture;

namespace {

// Adds the options dialog and a by-name reader of settings to the shared fixture, so that table
// rows can name a setting as plain text.
struct Fixture : ShapeFixture {
    OptionsDialog& opt() { return app().options(); }
    // The setting a row names, as text.
    QString setting(const QString& name)
    {
        // Where a value is also shown in a control, both are joined with "|", so one comparison
        // catches a stored value and its display drifting apart. A name not handled below gives
        // "?", which matches no expected text in the tables.
        Plot& p = plot();
        MainWindow& w = app().mainWindow();
        const ProgramState& st = app().state();
        if (name == u"AnalogMax")
            return numText(p.scale.AnalogMax) + u'|' + opt().txtmax->text();
        if (name == u"AnalogMin")
            return numText(p.scale.AnalogMin) + u'|' + opt().txtmin->text();
        if (name == u"AnalogMultiplier")
            return numText(p.axis.AnalogMultiplier) + u'|' + opt().txtMult->text();
        if (name == u"GridLines")
            return numText(p.axis.TimeGridLines) + u'|' + opt().txtTLines->text() + u'|' +
                   numText(p.axis.AnalogGridLines) + u'|' + opt().txtALines->text();
        if (name == u"TimeDivisor")
            return numText(p.axis.TimeDivisor);
        if (name == u"analogWidth")
            return numText(p.colors.AnalogLineWidth) + u'|' + opt().cboAWidth->currentText();
        // Four parts: both ends of the time scale, the options box and the span list. For "~TMAX
        // L3" they read "0|7|7|0,L3": the first three hold the resolved number, while the list
        // keeps the mark as written.
        if (name == u"timeMax")
            return numText(p.scale.TimeMin) + u'|' + numText(p.scale.TimeMax) + u'|' + opt().txtTimeMax->text() +
                   u'|' + w.cboTSpans->currentText();
        if (name == u"shift")
            return QString::number(w.tbToolBar->value(u"Shift"_qs)) + (w.isChecked(u"mnuShiftLeftMax"_qs) ? u"|on"_qs : u"|off"_qs);
        if (name == u"drawLineWidth")
            return QString::number(d().drawLineWidth);
        if (name == u"XAxisLabel")
            return p.axis.XAxisLabel;
        if (name == u"Aunits")
            return st.Aunits;
        if (name == u"title")
            return st.PlotTitle + u'|' + tw::test::shownTitle(w);
        if (name == u"userStatus")
            return w.txtUserStatus->text();
        if (name == u"font")
            return page().fontName();
        if (name == u"squareDig")
            return w.isChecked(u"mnuSquareDig"_qs) ? u"on"_qs : u"off"_qs;
        if (name == u"rightGap")
            return numText(st.rightGraphicsGap) + (w.isChecked(u"mnuRGAP"_qs) ? u"|on"_qs : u"|off"_qs);
        // The last two parts show which area menu item is checked. Mode 1 checks mnuArea2 and mode
        // 0 checks mnuArea1, so mode 1 reads "1|-|2" and mode 0 reads "0|1|-".
        if (name == u"areaMode")
            return p.PlotAreaMode.toString() + (w.isChecked(u"mnuArea1"_qs) ? u"|1"_qs : u"|-"_qs) +
                   (w.isChecked(u"mnuArea2"_qs) ? u"|2"_qs : u"|-"_qs);
        return u"?"_qs;
    }
};

}  // namespace

// QtTest feeds the rows of a "_data" slot to the slot of the same name, one call for each row. The
// test functions build their own Fixture, so a setting changed by one row can't reach the next.
class TstSettingKeywords : public QObject {
    Q_OBJECT
private slots:
    void settings_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");  // empty: not checked
        QTest::addColumn<QString>("after");
        QTest::newRow("analog max") << "~AMAX 300" << "AnalogMax" << "" << "300|300";
        QTest::newRow("no number reads as 0") << "^AMAX abc" << "AnalogMax" << "" << "0|0";
        QTest::newRow("analog min") << "@AMIN -5.5" << "AnalogMin" << "" << "-5.5|-5.5";
        QTest::newRow("multiplier") << "~AMUL 2.5" << "AnalogMultiplier" << "" << "2.5|2.5";
        QTest::newRow("both grid line counts") << "~GRID 5,8" << "GridLines" << "10|10|10|10" << "5|5|8|8";
        // With one number the analog count must keep its starting 10, which the row above checks
        // as its "before" value.
        QTest::newRow("time grid lines only") << "~GRID 6" << "GridLines" << "" << "6|6|10|10";
        QTest::newRow("time divisor") << "~TDIV 60" << "TimeDivisor" << "1" << "60";
        QTest::newRow("draw width") << "~DWTH 5" << "drawLineWidth" << "2" << "5";
        // The stored number stays 0; this row checks just that number, not the width a line is
        // then painted with.
        QTest::newRow("draw width 0 stands for 2") << "~DWTH 0" << "drawLineWidth" << "" << "0";
        QTest::newRow("time span") << "~TMAX 60" << "timeMax" << "" << "0|60|60|0,60";
        // Relies on settings() putting 7 into time mark 3 before the line is run.
        QTest::newRow("time span from a time mark") << "~TMAX L3" << "timeMax" << "" << "0|7|7|0,L3";
        QTest::newRow("time label") << "~XLBL Minutes" << "XAxisLabel" << "Seconds" << "Minutes";
        QTest::newRow("analog label") << "~YLBL Bar, gauge" << "Aunits" << "" << "Bar, gauge";
        QTest::newRow("title and caption") << "^TITL Tank 3" << "title" << "" << "Tank 3|Tank 3 -Tracewell V3-Pro ";
        // Qt treats "[*]" in a window title as the place of its modified marker and would drop it,
        // so the caption has to carry it in a way that still shows it.
        QTest::newRow("title as written") << "^TITL Tank [*] 3" << "title" << "" << "Tank [*] 3|Tank [*] 3 -Tracewell V3-Pro ";
        QTest::newRow("user status") << "~USRS Filling" << "userStatus" << "" << "Filling";
        QTest::newRow("status, other name") << "~STAT Draining" << "userStatus" << "" << "Draining";
        QTest::newRow("font") << "~FONT Courier New" << "font" << "" << "Courier New";
        QTest::newRow("square digital lines off") << "~SQRD off" << "squareDig" << "on" << "off";
        QTest::newRow("square digital lines on by 1") << "~SQRD 1" << "squareDig" << "" << "on";
        QTest::newRow("right gap on") << "~RGAP on" << "rightGap" << "1|off" << "3|on";
        QTest::newRow("right gap other text is off") << "~RGAP yes" << "rightGap" << "" << "1|off";
        QTest::newRow("shift on") << "~SHFT ON" << "shift" << "0|off" << "1|on";
        QTest::newRow("full area") << "~PMOD 1" << "areaMode" << "" << "1|-|2";
        QTest::newRow("graduated area") << "~PMOD 0" << "areaMode" << "" << "0|1|-";
    }
    void settings()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Fixture t;
        t.plot().live.TimeMarks[3] = 7;
        t.d().DrawData(u"~"_qs, u"~LINE 1,1,2,2,0\r"_qs, 0);  // the frame's first call settles the width
        if (!before.isEmpty())
            QCOMPARE(t.setting(name), before);
        QCOMPARE(t.run(line), line);
        QCOMPARE(t.setting(name), after);
        QVERIFY(t.logLines().isEmpty());
    }

    // The display letters: colours by "G", "A", "S", "B", "D" and a number; "DISP" also shows
    // the parts whose letters occur and hides the others.
    void displayLetters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("switches");  // grid, analog, scales, digital, drawing
        QTest::addColumn<QList<int>>("colours"); // grid, analog, text, back, digital
        // Numbers here are palette indexes for qbColor, 0 to 15; a row that changes no colour
        // expects this list unchanged.
        const QList<int> start{2, 0, 0, 15, 9};
        // G takes colour 2, which it already has. A has no digit after it, so it shows the analog
        // part and leaves its colour alone.
        QTest::newRow("grid colour, three parts shown") << "^DISP G2AR" << true << "GA--R" << start;
        QTest::newRow("no letters hide everything") << "^DISP" << true << "-----" << start;
        QTest::newRow("two-digit colour, lower case") << "~disp g12s3" << true << "G-S--" << QList<int>{12, 0, 3, 15, 9};
        // The x after each number ends it. Without one, a following D could be read as an
        // exponent, as the next row shows.
        QTest::newRow("colours only") << "~COLR a4xb14xd1" << true << "GASDR" << QList<int>{2, 4, 0, 14, 1};
        // The number is the numeric value of the rest: "1D1" reads as 1E1.
        QTest::newRow("number read on across an exponent") << "~COLR A1D1" << true << "GASDR" << QList<int>{2, 10, 0, 15, 1};
        // G is followed by a letter and A by a blank, so neither takes the 5.
        QTest::newRow("a letter without a digit keeps its colour") << "~COLR GA 5" << true << "GASDR" << start;
        QTest::newRow("first occurrence only") << "~COLR A3A5" << true << "GASDR" << QList<int>{2, 3, 0, 15, 9};
        // G1 is applied before 16 is met and is not taken back. The line then stops before any
        // part is hidden, so all five switches stay on although D and R don't occur in it.
        QTest::newRow("colour beyond the palette ends the line") << "~DISP G1A16S" << false << "GASDR"
                                                                 << QList<int>{1, 0, 0, 15, 9};
    }
    void displayLetters()
    {
        QFETCH(QString, line);
        QFETCH(bool, done);
        QFETCH(QString, switches);
        QFETCH(QList<int>, colours);
        Fixture t;
        // All five parts start shown, so a "-" in the result can only come from the line hiding
        // that part.
        for (const char* item : {"mnuGrid", "mnuAnalog", "mnuValues", "mnuDigital", "mnuDrawing"})
            t.check(QLatin1String(item));
        // The keyword comes back in capitals and the rest as written: "~disp g12s3" gives "~DISP
        // g12s3". A bare "^DISP" comes back with a blank at its end.
        QCOMPARE(t.run(line), done ? line.left(5).toUpper() + u' ' + line.mid(6) : QString());
        MainWindow& w = t->mainWindow();
        QString shown;
        const char* items[] = {"mnuGrid", "mnuAnalog", "mnuValues", "mnuDigital", "mnuDrawing"};
        for (int i = 0; i < 5; ++i)
            shown += w.isChecked(QLatin1String(items[i])) ? QLatin1Char("GASDR"[i]) : QLatin1Char('-');
        QCOMPARE(shown, switches);
        const PlotColors& c = t.plot().colors;
        QCOMPARE((QList<ColorRef>{c.GridColor, c.AnalogColor, c.TextColor, c.PlotBackColor, c.DigitalColor}),
                 (QList<ColorRef>{qbColor(colours[0]), qbColor(colours[1]), qbColor(colours[2]), qbColor(colours[3]),
                                  qbColor(colours[4])}));
        OptionsDialog& o = t.opt();
        // The colour boxes of the options dialog must follow the plot's colours, also for the row
        // that stops half way.
        QCOMPARE((QList<ColorRef>{MainWindow::backColor(o.picColorGrid), MainWindow::backColor(o.PicColorAnalog),
                                  MainWindow::backColor(o.picColorText), MainWindow::backColor(o.PicColorBack),
                                  MainWindow::backColor(o.PicColorDigital)}),
                 (QList<ColorRef>{qbColor(colours[0]), qbColor(colours[1]), qbColor(colours[2]), qbColor(colours[3]),
                                  qbColor(colours[4])}));
    }

    // The analog span box gets the text once, however often the line is replayed; the scale
    // waits until the box applies it.
    void analogSpan()
    {
        Fixture t;
        QComboBox* box = t->mainWindow().cboASpans;
        const int items = box->count();
        for (int i = 0; i < 2; ++i)
            QCOMPARE(t.run(u"^SPAN 0,100"_qs), u"^SPAN 0,100"_qs);
        QCOMPARE(box->count(), items + 1);
        QCOMPARE(box->currentText(), u"0,100"_qs);
        // Still the old maximum, not the 100 of the span text.
        QCOMPARE(t.plot().scale.AnalogMax, 250.0);
        QVERIFY(!t->state().spanSuppress);
    }

    // The analog width list shows the width when it holds it.
    void analogWidth()
    {
        Fixture t;
        t.startAndTick();  // the options load fills the width lists
        QCOMPARE(t.setting(u"analogWidth"_qs), u"2| 2"_qs);
        QCOMPARE(t.run(u"~AWTH 3"_qs), u"~AWTH 3"_qs);
        QCOMPARE(t.setting(u"analogWidth"_qs), u"3| 3"_qs);
        // 12.5 is not in the list, so the plot takes the new width while the box stays on 3.
        QCOMPARE(t.run(u"!AWTH 12.5"_qs), u"^AWTH 12.5"_qs);
        QCOMPARE(t.setting(u"analogWidth"_qs), u"12.5| 3"_qs);
        // Filtered by keyword, so other lines logged since the start don't fail the test.
        QVERIFY(t.logLines().filter(u"AWTH"_qs).isEmpty());
    }

    // The drawing bell sounds through the program's beep, as the instruction does.
    void bellBeeps()
    {
        Fixture t;
        const int before = t->sound().beeps();
        t.run(u"~BELL"_qs);
        QCOMPARE(t->sound().beeps(), before + 1);
    }

    // An area mode other than 0 or 1 changes nothing.
    void otherAreaModeIgnored()
    {
        // Mode 1 is set first, so that an ignored 2 can be told from a fall back to mode 0. The
        // ignored line still counts as carried out.
        Fixture t;
        t.run(u"~PMOD 1"_qs);
        QCOMPARE(t.run(u"~PMOD 2"_qs), u"~PMOD 2"_qs);
        QCOMPARE(t.setting(u"areaMode"_qs), u"1|-|2"_qs);
    }

    // Values that would fail every later grid or drawing line are refused; the setting stays.
    void refusedValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("report");
        QTest::newRow("time divisor 0") << "~TDIV 0" << "TimeDivisor" << "TDIV 0 -- Invalid Time Divisor";
        QTest::newRow("time divisor without a number") << "@TDIV x" << "TimeDivisor" << "TDIV x -- Invalid Time Divisor";
        QTest::newRow("analog width below 1") << "~AWTH 0.5" << "analogWidth" << "AWTH 0.5 -- Invalid Line Width";
        // Only negative widths are refused here; 0 is accepted, as the settings table shows.
        QTest::newRow("negative draw width") << "~DWTH -1" << "drawLineWidth" << "DWTH -1 -- Invalid Line Width";
    }
    void refusedValues()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, report);
        Fixture t;
        // None of these three is the starting value, so a refusal that reset the setting instead
        // of keeping it would be noticed.
        t.run(u"~TDIV 60"_qs);
        t.run(u"~DWTH 3"_qs);
        t.run(u"~AWTH 4"_qs);
        const QString before = t.setting(name);
        QCOMPARE(t.run(line), QString());
        QCOMPARE(t.logLines(), QStringList{report});
        // The status line carries the time in front of the report; the log line compared above
        // does not.
        QCOMPARE(t.status(), u"10:00:00:"_qs + report);
        QCOMPARE(t.setting(name), before);
        // Drawing goes on.
        QCOMPARE(t.run(u"~LINE 10,100,50,100,4"_qs), u"~LINE 10,100,50,100,4"_qs);
        // The earlier width of 3 is still in use, also after the refused "~DWTH -1".
        QCOMPARE(t.page().drawWidth(), 3);
        QVERIFY(t.holdsColour(qbColor(4)));
    }

    // The draw width applies to the lines drawn after it, also from a "!" instruction.
    void drawWidthInstruction()
    {
        Fixture t;
        QCOMPARE(t.run(u"!DWTH 7"_qs), u"^DWTH 7"_qs);
        QCOMPARE(t.data().ptFlag.at(0), u"A"_qs);
        t.run(u"~LINE 10,100,50,100,4"_qs, 5);  // a point of no "!" instruction
        QCOMPARE(t.page().drawWidth(), 7);
        QVERIFY(t.colourNear(30, 153, qbColor(4)));
        QVERIFY(!t.colourNear(30, 156, qbColor(4)));
    }

    // "FGRD" clears the surface and draws the grid again; stored in the drawing list it does
    // not restart the grid that replays it, and the entries after it are drawn.
    void freshGrid()
    {
        Fixture t;
        t.run(u"~CIRC 50,50,10,4"_qs);
        QVERIFY(t.holdsColour(qbColor(4)));
        QCOMPARE(t.run(u"~FGRD"_qs), u"~FGRD"_qs);
        QVERIFY(!t.holdsColour(qbColor(4)));
        QVERIFY(t.holdsColour(t.plot().colors.GridColor));

        t.feed(u"@FGRD\r@CIRC 5,50,2,4\r"_qs);
        // Both entries are kept in the order fed, each with a blank at its end.
        QCOMPARE(t.d().list.replayed(), (QStringList{u"@FGRD "_qs, u"@CIRC 5,50,2,4 "_qs}));
        QVERIFY(t.holdsColour(qbColor(4)));
        // With the page wiped, colour 4 can only return if Grid() replays the list past the stored
        // "@FGRD" to the circle.
        t.page().cls();
        t.plot().Grid();
        QVERIFY(t.holdsColour(qbColor(4)));
        QVERIFY(t.logLines().isEmpty());
    }
};

// Supplies main() with the application object the widgets need. The moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstSettingKeywords)
#include "tst_settingkeywords.moc"
