/*
 * Runs keyword lines such as "!SPAN 0,100" and checks what they do to the plot's scale, the span
 * lists, the options boxes, the axis labels and the log. Each test builds its own fixture, sets a
 * known state, runs the lines and then reads the state back from the plot and the widgets. Two
 * marker tricks tell "changed" from "left alone": a pixel that a redraw wipes out, and a "-" put
 * into the options boxes beforehand. Refused input has to leave limits and lists as they were and
 * show the same report in the log and the status panel.
 */
#include "LineFixture.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace tw;

namespace {

// Adds short access to the plot, the window and the options. mark() and marked() work as a pair:
// mark() before the line, marked() after it, and a lost pixel means the page was redrawn.
struct Fixture : test::LineFixture {
    Plot& plot() { return app().plot(); }
    MainWindow& w() { return app().mainWindow(); }
    OptionsDialog& opt() { return app().options(); }
    // The entries in list order, so that comparing two results also catches a duplicate or an
    // entry added in the wrong place.
    QStringList items(QComboBox* box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // A mark on page 0 that only a redraw (which clears the page) takes away.
    void mark() { plot().PicData->pset(plot().scale.TimeMin, plot().scale.AnalogMin, 0xFF); }
    bool marked() { return plot().PicData->point(plot().scale.TimeMin, plot().scale.AnalogMin) == 0xFF; }
    // Status panel 2 without its time.
    QString statusText() const { return status().section(u':', 3); }
};

// The time list for timeLimits(), which fills the box by hand because it does not run the load.
// "0,120" has to stay in it: the preset row relies on finding it.
const QStringList kTimePresets{"0,1", "0,10", "0,30", "0,60", "0,100", "0,120"};

}  // namespace

// Qt Test calls a slot once for each row of its _data slot, so the fixture inside is new for each
// row and no limits carry over.
class TstScaleInstructions : public QObject {
    Q_OBJECT
private slots:
    void spanThroughTheList()
    {
        Fixture t;
        t.startAndTick();  // the load fills the span lists
        const QStringList presets = t.items(t.w().cboASpans);
        QVERIFY(presets.contains(u"0,100"_qs));
        t.mark();
        t.run(u"!SPAN 0,100\r"_qs);
        // The text after the keyword keeps its separator, so " 0,100" differs from the preset
        // "0,100" and is appended as an entry of its own.
        QCOMPARE(t.items(t.w().cboASpans), presets + QStringList{u" 0,100"_qs});
        QCOMPARE(t.plot().scale.AnalogMin, 0.0);
        QCOMPARE(t.plot().scale.AnalogMax, 100.0);
        QCOMPARE(t.opt().txtmin->text(), u"0"_qs);
        QCOMPARE(t.opt().txtmax->text(), u"100"_qs);
        QVERIFY(!t.marked());
        t.run(u"!SPAN 0,100\r"_qs);
        // The second run finds " 0,100" already in the list, so there is still just one entry more
        // than the presets.
        QCOMPARE(t.items(t.w().cboASpans).size(), presets.size() + 1);
        QVERIFY(!t->state().spanSuppress);
        // Without a comma the text joins the list and the limits stay.
        t.run(u"!SPAN -20,30\r!SPAN 5\r"_qs);
        QCOMPARE(t.items(t.w().cboASpans).last(), u" 5"_qs);
        // These limits come from "-20,30"; the "5" run after it must not touch them.
        QCOMPARE(t.plot().scale.AnalogMin, -20.0);
        QCOMPARE(t.plot().scale.AnalogMax, 30.0);
        QVERIFY(t.logLines().filter(u"SPAN"_qs).isEmpty());
    }

    void emptySpansRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("report");
        QTest::newRow("span") << "!SPAN 5,5\r" << "SPAN 5,5 -- Invalid Span";
        // "5" and "5.0" differ as text, so this row shows that the two ends are compared as
        // numbers.
        QTest::newRow("span as numbers") << "!SPAN 5,5.0\r" << "SPAN 5,5.0 -- Invalid Span";
        QTest::newRow("tmax 0") << "!TMAX 0\r" << "TMAX 0 -- Invalid Span";
        // A missing value counts as 0 and is refused like "TMAX 0".
        QTest::newRow("tmax nothing") << "!TMAX\r" << "TMAX -- Invalid Span";
    }
    void emptySpansRefused()
    {
        QFETCH(QString, line);
        QFETCH(QString, report);
        Fixture t;
        const QStringList a = t.items(t.w().cboASpans);
        const QStringList tm = t.items(t.w().cboTSpans);
        // A copy, so the checks below compare with the limits from before the line.
        const PlotScale before = t.plot().scale;
        t.run(line);
        QCOMPARE(t.logLines().last(), report);
        // The panel puts a time such as "10:00:00:" in front of the report; statusText() cuts it
        // off at the third colon.
        QCOMPARE(t.statusText(), report);
        QCOMPARE(t.items(t.w().cboASpans), a);
        QCOMPARE(t.items(t.w().cboTSpans), tm);
        QCOMPARE(t.plot().scale.AnalogMin, before.AnalogMin);
        QCOMPARE(t.plot().scale.AnalogMax, before.AnalogMax);
        QCOMPARE(t.plot().scale.TimeMin, before.TimeMin);
        QCOMPARE(t.plot().scale.TimeMax, before.TimeMax);
    }

    void timeLimits_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("timeMin");
        QTest::addColumn<double>("timeMax");
        QTest::addColumn<bool>("offsetSet");
        QTest::addColumn<QString>("txtTimeMin");  // the options boxes afterwards ("-": untouched)
        QTest::addColumn<QString>("txtTimeMax");
        QTest::addColumn<QString>("added");  // the entry added to the time list, "" none
        // The limit and the box hold the value times the divisor, 120 * 60 = 7200, while the list
        // is searched for the span as typed, "0,120", which is a preset. Nothing is added.
        QTest::newRow("tmax in minutes, preset") << "!TDIV 60\r!TMAX 120\r" << 0.0 << 7200.0 << false << "-"
                                                 << "7200" << "";
        // TMAX starts the span at 0 again and drops the offset that TMIN set, but the box for the
        // start keeps its "10".
        QTest::newRow("tmax after tmin") << "!TMIN 10\r!TMAX 45\r" << 0.0 << 45.0 << false << "10" << "45"
                                         << "0,45";
        QTest::newRow("tmax fraction") << "!TMAX 2.5\r" << 0.0 << 2.5 << false << "-" << "2.5" << "0,2.5";
        QTest::newRow("tmin") << "!TMIN 10\r" << 10.0 << 120.0 << true << "10" << "-" << "";
        QTest::newRow("tmin 0") << "!TMIN 0\r" << 0.0 << 120.0 << false << "0" << "-" << "";
        // 2 * 60 = 120 meets the maximum of 120. TMIN accepts that, whereas TMAX refuses an empty
        // span.
        QTest::newRow("tmin in minutes") << "!TDIV 60\r!TMIN 2\r" << 120.0 << 120.0 << true << "120" << "-" << "";
        QTest::newRow("tmin then tmin 0") << "!TMIN 10\r!TMIN 0\r" << 0.0 << 120.0 << false << "0" << "-" << "";
    }
    void timeLimits()
    {
        QFETCH(QString, lines);
        QFETCH(double, timeMin);
        QFETCH(double, timeMax);
        QFETCH(bool, offsetSet);
        QFETCH(QString, txtTimeMin);
        QFETCH(QString, txtTimeMax);
        QFETCH(QString, added);
        Fixture t;
        for (const QString& s : kTimePresets)
            t.w().cboTSpans->addItem(s);
        t.opt().txtTimeMin->setText(u"-"_qs);
        t.opt().txtTimeMax->setText(u"-"_qs);
        t.run(lines);
        QCOMPARE(t.plot().scale.TimeMin, timeMin);
        QCOMPARE(t.plot().scale.TimeMax, timeMax);
        QCOMPARE(t.plot().timeOffsetSet, offsetSet);
        QCOMPARE(t.opt().txtTimeMin->text(), txtTimeMin);
        QCOMPARE(t.opt().txtTimeMax->text(), txtTimeMax);
        QCOMPARE(t.items(t.w().cboTSpans), added.isEmpty() ? kTimePresets : kTimePresets + QStringList{added});
        QVERIFY(t.logLines().isEmpty());
    }

    // A set time start survives the next reset; a free one moves back to 0 with the same span.
    void tminKeptByReset()
    {
        Fixture t;
        t.run(u"!TMIN 10\r"_qs);
        // TMIN 10 has set timeOffsetSet, so the reset keeps the start.
        t.plot().ResetPlot();
        QCOMPARE(t.plot().scale.TimeMin, 10.0);
        QCOMPARE(t.plot().scale.TimeMax, 120.0);
        t.run(u"!TMIN 0\r!TMIN 0\r"_qs);
        // Written straight into the scale, so timeOffsetSet stays off after TMIN 0. The reset then
        // moves 30..90 to 0..60, keeping the span of 60.
        t.plot().scale.TimeMin = 30;
        t.plot().scale.TimeMax = 90;
        t.plot().ResetPlot();
        QCOMPARE(t.plot().scale.TimeMin, 0.0);
        QCOMPARE(t.plot().scale.TimeMax, 60.0);
    }

    void timeDivisor()
    {
        Fixture t;
        t.run(u"!TDIV 60\r"_qs);
        QCOMPARE(t.plot().axis.TimeDivisor, 60.0);
        t.run(u"!TDIV 0\r"_qs);
        QCOMPARE(t.plot().axis.TimeDivisor, 60.0);
        QCOMPARE(t.logLines().last(), u"TDIV 0 -- Invalid Time Divisor"_qs);
        QCOMPARE(t.statusText(), u"TDIV 0 -- Invalid Time Divisor"_qs);
        t.run(u"!TDIV abc\r"_qs);
        QCOMPARE(t.plot().axis.TimeDivisor, 60.0);
        QCOMPARE(t.logLines().last(), u"TDIV abc -- Invalid Time Divisor"_qs);
    }

    void singleValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");     // the options box's text afterwards, "-" untouched
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("amax") << "!AMAX 300\r" << "AnalogMax" << "300" << "300" << true;
        // Missing or unreadable numbers are taken as 0 here, not refused as TDIV does.
        QTest::newRow("amax nothing") << "!AMAX\r" << "AnalogMax" << "0" << "0" << true;
        QTest::newRow("amax letters") << "!AMAX top\r" << "AnalogMax" << "0" << "0" << true;
        QTest::newRow("amin") << "!AMIN -12.5\r" << "AnalogMin" << "-12.5" << "-12.5" << true;
        // 250 is also the maximum at the start, as the rows of commands_data() show; AMIN does not
        // refuse the empty span.
        QTest::newRow("amin equal to max is kept") << "!AMIN 250\r" << "AnalogMin" << "250" << "250" << true;
        QTest::newRow("amul") << "!AMUL 2\r" << "AnalogMultiplier" << "2" << "2" << false;
        // Labels keep the separator after the keyword, here the blank and in the next row the
        // comma. AMSK below trims its text.
        QTest::newRow("xlbl") << "!XLBL Minutes\r" << "XAxisLabel" << " Minutes" << "-" << true;
        QTest::newRow("xlbl comma") << "!XLBL,t in s \r" << "XAxisLabel" << ",t in s " << "-" << true;
        QTest::newRow("ylbl") << "!YLBL Volts\r" << "Aunits" << " Volts" << "-" << true;
        QTest::newRow("amsk") << "!AMSK  0.00 \r" << "ValueMask" << "0.00" << "-" << true;
    }
    void singleValues()
    {
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, box);
        QFETCH(bool, redrawn);
        Fixture t;
        Plot& p = t.plot();
        OptionsDialog& o = t.opt();
        QLineEdit* boxes[] = {o.txtmax, o.txtmin, o.txtMult};
        for (QLineEdit* b : boxes)
            b->setText(u"-"_qs);
        t.mark();
        t.run(line);
        // The last branch takes any other field name as ValueMask, so a row for a new field needs
        // its own branch here, and one for its box below.
        const QString got = field == u"AnalogMax"  ? numText(p.scale.AnalogMax)
                            : field == u"AnalogMin" ? numText(p.scale.AnalogMin)
                            : field == u"AnalogMultiplier" ? numText(p.axis.AnalogMultiplier)
                            : field == u"XAxisLabel"       ? p.axis.XAxisLabel
                            : field == u"Aunits"           ? t->state().Aunits
                                                           : t->state().ValueMask;
        QCOMPARE(got, value);
        QLineEdit* shown = field == u"AnalogMax" ? o.txtmax : field == u"AnalogMin" ? o.txtmin : o.txtMult;
        // A row with a box checks that box alone; a "-" row requires all three to be untouched.
        if (box != u"-")
            QCOMPARE(shown->text(), box);
        else
            for (QLineEdit* b : boxes)
                QCOMPARE(b->text(), u"-"_qs);
        QCOMPARE(!t.marked(), redrawn);
        QVERIFY(t.logLines().isEmpty());
    }

    // The command keywords run the Axis commands.
    void commands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("limits");  // AnalogMin,AnalogMax,TimeMin,TimeMax afterwards
        // The rows start from 0,250,0,120. Doubling and halving move the upper limit only; a shift
        // moves both limits by a fifth of the span, 50 or 24.
        QTest::newRow("dbla") << "!DBLA\r" << "0,500,0,120";
        QTest::newRow("hlva") << "!HLVA\r" << "0,125,0,120";
        QTest::newRow("dblt") << "!DBLT\r" << "0,250,0,240";
        QTest::newRow("hlvt") << "!HLVT\r" << "0,250,0,60";
        QTest::newRow("sftu") << "!SFTU\r" << "-50,200,0,120";
        QTest::newRow("sftd") << "!SFTD\r" << "50,300,0,120";
        QTest::newRow("sftl") << "!SFTL\r" << "0,250,24,144";
        QTest::newRow("sftr") << "!SFTR\r" << "0,250,-24,96";
        QTest::newRow("ascl") << "!ASCL\r" << "-4,90,0,120";
        QTest::newRow("ascl trailing text") << "!ASCL now\r" << "-4,90,0,120";
    }
    void commands()
    {
        QFETCH(QString, line);
        QFETCH(QString, limits);
        Fixture t;
        Plot& p = t.plot();
        // The extremes that ASCL takes over as limits, -4 and 90.
        p.live.observe(90);
        p.live.observe(-4);
        t.run(line);
        QCOMPARE(numText(p.scale.AnalogMin) + u',' + numText(p.scale.AnalogMax) + u',' + numText(p.scale.TimeMin)
                     + u',' + numText(p.scale.TimeMax),
                 limits);
        QVERIFY(t.logLines().isEmpty());
    }
};

// Supplies main() with the application object that the widgets need. The .moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstScaleInstructions)
#include "tst_scaleinstructions.moc"
