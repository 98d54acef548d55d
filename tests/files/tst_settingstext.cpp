// The settings text: which lines each setting gives in the two forms, the exact number forms,
// the display line and the edits the text makes to the macro editor's boxes.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

using namespace tw;
using tw::test::TestApp;

namespace {

using Setup = std::function<void(TestApp&)>;

// Named set-ups for the table: each changes one setting from its start value.
const QHash<QString, Setup>& setups()
{
    // Built on the first call and shared by all rows. The keys must match the "setup" column of
    // lines_data() exactly: value() gives an empty function for an unknown name, and calling that
    // throws std::bad_function_call.
    static const QHash<QString, Setup> s = {
        {u"none"_qs, [](TestApp&) {}},
        {u"timer 2500"_qs,
         [](TestApp& t) {
             t.queue(u"!INTT 2.5\r"_qs);
             t.drain();
         }},
        {u"tmin 10"_qs,
         [](TestApp& t) {
             t->plot().scale.TimeMin = 10;
             t->plot().timeOffsetSet = true;
             t->plotFiles().setMacroBox(u"chkConnect"_qs, u"1"_qs);
         }},
        {u"points 1000"_qs, [](TestApp& t) { t->plot().axis.MaxDataPoints = 1000; }},
        {u"span"_qs,
         [](TestApp& t) {
             // A minus sign takes the place of the blank kept for the sign: -2.5 and 5 give "!SPAN
             // -2.5, 5", where the start values 0 and 250 give "!SPAN  0, 250" with two blanks.
             t->plot().scale.AnalogMin = -2.5;
             t->plot().scale.AnalogMax = 5;
         }},
        {u"no digital"_qs, [](TestApp& t) { t.check(u"mnuDigital"_qs, false); }},
        {u"display off-palette"_qs,
         [](TestApp& t) {
             for (const char* m : {"mnuDigital", "mnuGrid", "mnuAnalog", "mnuValues", "mnuDrawing"})
                 t.check(QLatin1String(m), false);
             // With the five switches off and this colour, the B part goes as well, so only "!DISP
             // " with its closing blank is expected.
             MainWindow::setBackColor(t->options().PicColorBack, rgbRef(1, 2, 3));
         }},
        {u"user fields"_qs,
         [](TestApp& t) {
             // Label 2 lacks the blank of the usual "Data 2", so it is the one label that counts
             // as changed and gets a !LBLD line.
             t->plotFiles().hooks.lblData = [](int n) { return n == 2 ? u"Data2"_qs : u"Data "_qs + QString::number(n); };
             // Value 4 is a zero between blanks, which must be taken as zero and give no line.
             // Value 5 is empty, which is not zero, so "!SETD 5," is expected.
             t->plotFiles().hooks.txtGetD = [](int n) { return n == 4 ? u" 0 "_qs : n == 5 ? QString() : u"0"_qs; };
         }},
        {u"port tcp"_qs,
         [](TestApp& t) {
             t->options().optTCP->setChecked(true);
             t->options().txtIP->setText(u"10.0.0.5"_qs);
             t->options().txtPort->setText(u"2000"_qs);
             // Filled in so that the rows can prove it is left out: the !PORT line must end at the
             // comma after 2000, and "secret" must appear nowhere.
             t->options().txtPassword->setText(u"secret"_qs);
             t->plotFiles().setMacroBox(u"chkPort"_qs, u"1"_qs);
         }},
        {u"buttons"_qs, [](TestApp& t) { t->plotFiles().setMacroBox(u"chkButtons"_qs, u"1"_qs); }},
        {u"title"_qs, [](TestApp& t) { t->state().PlotTitle = u"  Run 1 "_qs; }},
        {u"log y and real time"_qs,
         [](TestApp& t) {
             // Sent with !LOGY before !RTIM, while the expected text has !RTIM first: the text
             // follows its own order, not that of the commands.
             t.run(u"!LOGY ON\r!RTIM ON\r!SPAN 1E-05,1E+20\r"_qs);
         }},
    };
    return s;
}

// Gives the plot file form when saving is true, else the macro form. BuildData() can also edit the
// macro boxes, so an earlier build may change what a later one on the same TestApp returns.
QString build(TestApp& t, bool saving)
{
    t->state().Saving = saving;
    const QString s = t->plotFiles().BuildData();
    t->state().Saving = false;
    return s;
}

}  // namespace

// Qt Test runs each private slot as a test, and lines() once for each row of lines_data().
class TstSettingsText : public QObject {
    Q_OBJECT
private slots:
    // A leading "\r\n" in the expected text ties it to the start of a line, and a closing one to
    // its end. Rows that expect absence use a short fragment, so that the command is caught
    // whatever its values.
    void lines_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("present");
        QTest::newRow("head") << u"none"_qs << true << u"'Set as default macro\r\n!DEFS (ME)\r\n"_qs << true;
        QTest::newRow("default span") << u"none"_qs << true << u"\r\n!SPAN  0, 250\r\n!TMAX 120\r\n"_qs << true;
        QTest::newRow("empty title") << u"none"_qs << true << u"\r\n!TITL \r\n"_qs << true;
        QTest::newRow("trimmed title") << u"title"_qs << true << u"\r\n!TITL Run 1\r\n"_qs << true;
        QTest::newRow("display then empty line") << u"none"_qs << true << u"\r\n!DISP D9 G2 A0 S0 B15 R\r\n"_qs
                                                 << true;
        QTest::newRow("timer in the macro form") << u"timer 2500"_qs << false << u"\r\n!INTT  2.5"_qs << true;
        QTest::newRow("timer not in a plot file") << u"timer 2500"_qs << true << u"INTT"_qs << false;
        QTest::newRow("min time plain form") << u"tmin 10"_qs << true << u"\r\n!TMIN 10\r\n"_qs << true;
        QTest::newRow("min time signed form") << u"tmin 10"_qs << false << u"\r\n!TMIN  10\r\n"_qs << true;
        QTest::newRow("points") << u"points 1000"_qs << true << u"\r\n!PNTS 1000\r\n"_qs << true;
        QTest::newRow("negative span") << u"span"_qs << true << u"\r\n!SPAN -2.5, 5\r\n"_qs << true;
        QTest::newRow("no digital part") << u"no digital"_qs << true << u"\r\n!DISP  G2 A0 S0 B15 R\r\n"_qs << true;
        QTest::newRow("display all off") << u"display off-palette"_qs << true << u"\r\n!DISP \r\n"_qs << true;
        QTest::newRow("changed label") << u"user fields"_qs << true << u"\r\n!LBLD 2,Data2"_qs << true;
        QTest::newRow("zero with blanks") << u"user fields"_qs << true << u"!SETD 4"_qs << false;
        QTest::newRow("empty value") << u"user fields"_qs << true << u"\r\n!SETD 5,"_qs << true;
        QTest::newRow("tcp port, no password") << u"port tcp"_qs << false
                                               << u"\r\n!PORT TCP,10.0.0.5,2000,\r\n"_qs << true;
        QTest::newRow("password never written") << u"port tcp"_qs << false << u"secret"_qs << false;
        QTest::newRow("port not in a plot file") << u"port tcp"_qs << true << u"!PORT"_qs << false;
        QTest::newRow("buttons in a plot file") << u"buttons"_qs << true << u"\r\n!BUTC 12,"_qs << true;
        // The axis switches come first: run after the span, the log scale would put its own
        // limits in place of the span.
        QTest::newRow("axis switches before the span")
            << u"log y and real time"_qs << true << u"\r\n!DEFS (ME)\r\n!RTIM ON\r\n!LOGY ON\r\n!SPAN  1E-05, 1E+20\r\n"_qs
            << true;
        // Even the macro form has no !QSIZ line while the buffer box holds its start value;
        // plotFileFormHasNoComments() sets 800 and gets one.
        QTest::newRow("queue size only in macros") << u"none"_qs << false << u"!QSIZ"_qs << false;
    }
    void lines()
    {
        QFETCH(QString, setup);
        QFETCH(bool, saving);
        QFETCH(QString, line);
        QFETCH(bool, present);
        // A new application for each row, so no setting carries over. The set-up runs after
        // start(), on the start values.
        TestApp t;
        t->start();
        setups().value(setup)(t);
        const QString text = build(t, saving);
        // Compares the two truth values, so one check serves both wanted and unwanted lines; a
        // failure prints the whole text.
        QVERIFY2(text.contains(line) == present, qPrintable(text));
    }

    void plotFileFormHasNoComments()
    {
        TestApp t;
        t->start();
        t.check(u"mnuSavDat"_qs);
        t->options().txtBuffer->setText(u"800"_qs);
        QCOMPARE(t->plotFiles().macroBox(u"chkComments"_qs), u"1"_qs);
        // The macro form must be built first: building the plot file form sets chkComments to "0"
        // and leaves it so, which the last two checks confirm.
        const QString macro = build(t, false);
        QVERIFY(macro.contains(u"\r\n' Set analog span\r\n!SPAN"_qs));
        QVERIFY(macro.contains(u"\r\n' Save data to file\r\n!SAVD ON"_qs));
        QVERIFY(macro.contains(u"!QSIZ 800"_qs));
        const QString file = build(t, true);
        // The plot file's head, "'Set as default macro", is itself a comment line but opens the
        // text with no line break before it, so this search passes over it.
        QVERIFY(!file.contains(u"\r\n'"_qs));
        QVERIFY(!file.contains(u"SAVD"_qs));
        QVERIFY(!file.contains(u"QSIZ"_qs));
        QCOMPARE(t->plotFiles().macroBox(u"chkComments"_qs), u"0"_qs);
        QVERIFY(!build(t, false).contains(u"\r\n'"_qs));
    }

    void pageSwitchingEditsTheDefaultRoutineOnce()
    {
        TestApp t;
        t->start();
        PlotFiles& f = t->plotFiles();
        f.setMacroBox(u"chkPaging"_qs, u"1"_qs);
        const QString first = build(t, false);
        QCOMPARE(f.macroBox(u"txtDef"_qs), u"\r\n~CPY0\r\n"_qs);
        QVERIFY(first.contains(u"@VPG1"_qs));
        QVERIFY(first.contains(u"!USED ON"_qs));
        QVERIFY(first.contains(u"' Set as default/startup macro\r\n!DEFS (ME)"_qs));
        // Built again only for its effect on txtDef: the ~CPY0 line added by the first build must
        // not be added twice.
        build(t, false);
        QCOMPARE(f.macroBox(u"txtDef"_qs), u"\r\n~CPY0\r\n"_qs);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(TstSettingsText)
#include "tst_settingstext.moc"
