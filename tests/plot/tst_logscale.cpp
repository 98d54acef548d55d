/*
 * Checks the plot's logarithmic analog axis: the conversion of single values and the switch
 * between linear and log limits. Each test builds its own TestApp, so menu ticks, limits and
 * option boxes do not carry over. The "mnuLogY" tick selects the scale; LogC follows it, while
 * setLogY brings the axis limits and the option boxes into line with it. The tests therefore set
 * the tick first and call setLogY after it, except where mnuLogY_Click does the whole job.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"

#include <QCheckBox>
#include <QLineEdit>

#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

// The options dialog's boxes the scale switch writes and reads.
struct AxisBoxes {
    // Held by reference, so each call reads the boxes as they are then; the dialog must outlive
    // this struct.
    OptionsDialog& o;
    QString min() const { return o.txtmin->text(); }
    QString max() const { return o.txtmax->text(); }
    bool logChecked() const { return OptionsDialog::value(o.chkLogY) == 1; }
};

// Changes only the menu tick; the switching test calls setLogY itself to apply it to the limits.
void setLog(App& app, bool on) { app.mainWindow().setChecked(QStringLiteral("mnuLogY"), on); }

}  // namespace

class TstLogScale : public QObject {
    Q_OBJECT
private slots:
    void logC_data()
    {
        QTest::addColumn<bool>("logScale");
        QTest::addColumn<double>("analogMin");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("written");  // the caller's variable afterwards
        QTest::newRow("100 on log") << true << 0.0 << 100.0 << 2.0 << 100.0;
        QTest::newRow("100 on linear") << false << 0.0 << 100.0 << 100.0 << 100.0;
        QTest::newRow("negative on linear") << false << 5.0 << -5.0 << -5.0 << -5.0;
        // An input that is not positive has no logarithm, so a positive AnalogMin stands in for
        // it: log10(0.1) = -1.
        QTest::newRow("0 with min 0.1") << true << 0.1 << 0.0 << -1.0 << 0.1;
        // With AnalogMin at 0 or below there is no usable substitute either, and 1e-06 is taken,
        // giving -6.
        QTest::newRow("-5 with min 0") << true << 0.0 << -5.0 << -6.0 << 1e-06;
        QTest::newRow("-5 with min -3") << true << -3.0 << -5.0 << -6.0 << 1e-06;
        // Positive inputs are not raised to AnalogMin: 0.001 stays below the minimum of 1 and
        // gives -3.
        QTest::newRow("0.001") << true << 1.0 << 0.001 << -3.0 << 0.001;
    }
    void logC()
    {
        QFETCH(bool, logScale);
        QFETCH(double, analogMin);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(double, written);
        TestApp t;
        setLog(t.app(), logScale);
        Plot& p = t->plot();
        p.scale.AnalogMin = analogMin;
        double v = in;
        // LogC takes its argument by reference and may overwrite it, hence the local copy and the
        // check of v below.
        QVERIFY(std::fabs(p.LogC(v) - out) < 1e-12);
        QCOMPARE(v, written);
        QCOMPARE(p.scale.AnalogMin, analogMin);
    }

    void logOfAnalogMinItselfIsFloored()
    {
        TestApp t;
        setLog(t.app(), true);
        Plot& p = t->plot();
        p.scale.AnalogMin = 0;
        // Here the argument is the field itself, so the substitute 1e-06 ends up in the axis
        // minimum.
        QVERIFY(std::fabs(p.LogC(p.scale.AnalogMin) + 6) < 1e-12);
        QCOMPARE(p.scale.AnalogMin, 1e-06);
    }

    void naturalLogQuotient()
    {
        // The decimal logarithm is ln(v) / ln(10): 1000 gives just under 3.
        double v = 1000;
        QCOMPARE(Plot::Log10Floor(v), 2.9999999999999996);
        // QCOMPARE allows doubles a small relative difference and would accept 3.0 too; this
        // strict comparison is what pins the result below 3.
        QVERIFY(Plot::Log10Floor(v) < 3);
        double zero = 0;
        Plot::Log10Floor(zero);
        QCOMPARE(zero, 1e-06);
    }

    void switchingKeepsOnePairPerScale()
    {
        TestApp t;
        Plot& p = t->plot();
        AxisBoxes boxes{t->options()};
        // First switch to log: the empty kept pair becomes 0.1 .. 1000; linear limits are kept.
        setLog(t.app(), true);
        p.setLogY();
        QCOMPARE(p.scale.AnalogMin, 0.1);
        QCOMPARE(p.scale.AnalogMax, 1000.0);
        QCOMPARE(boxes.min(), QStringLiteral("0.1"));
        QCOMPARE(boxes.max(), QStringLiteral("1000"));
        QVERIFY(boxes.logChecked());
        // Calling again without a change does nothing.
        p.scale.AnalogMin = 1;
        p.scale.AnalogMax = 100;
        // A marker text: if setLogY ran its switch again, it would overwrite the box.
        t->options().txtmin->setText(QStringLiteral("typed"));
        p.setLogY();
        QCOMPARE(p.scale.AnalogMin, 1.0);
        QCOMPARE(boxes.min(), QStringLiteral("typed"));
        // Back to linear: 0 .. 250 again; the analog line count comes from the options box.
        p.axis.AnalogGridLines = 4.9999999999999996;
        t->options().txtALines->setText(QStringLiteral("12"));
        setLog(t.app(), false);
        p.setLogY();
        QCOMPARE(p.scale.AnalogMin, 0.0);
        QCOMPARE(p.scale.AnalogMax, 250.0);
        QCOMPARE(p.axis.AnalogGridLines, 12.0);
        QCOMPARE(boxes.min(), QStringLiteral("0"));
        QCOMPARE(boxes.max(), QStringLiteral("250"));
        QVERIFY(!boxes.logChecked());
        // And log again: the limits changed on the log scale come back.
        setLog(t.app(), true);
        p.setLogY();
        // 1 and 100 were put straight into the scale fields while on log, so the pair is kept from
        // those fields on leaving, not from the box, which held "typed".
        QCOMPARE(p.scale.AnalogMin, 1.0);
        QCOMPARE(p.scale.AnalogMax, 100.0);
        QCOMPARE(boxes.min(), QStringLiteral("1"));
        QCOMPARE(boxes.max(), QStringLiteral("100"));
    }

    void menuHandlerTogglesSwitchesAndRedraws()
    {
        TestApp t;
        Plot& p = t->plot();
        AxisBoxes boxes{t->options()};
        PictureBox* s = p.drawSurface;
        // A mark on the page: the redraw clears the page and draws it afresh.
        const ColorRef magenta = 0xFF00FF;
        // The limits are read at each call, so the diagonal spans the current axes after a switch
        // as well.
        auto mark = [&] { s->line(p.scale.TimeMin, p.scale.AnalogMin, p.scale.TimeMax, p.scale.AnalogMax, magenta); };
        auto markSet = [&] {
            const QImage img = s->image();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                        return true;
            return false;
        };
        mark();
        // Proves the mark is visible first; otherwise its absence after the click would say
        // nothing about a redraw.
        QVERIFY(markSet());
        p.mnuLogY_Click();
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuLogY")));
        QVERIFY(boxes.logChecked());
        QCOMPARE(p.scale.AnalogMax, 1000.0);
        QCOMPARE(boxes.max(), QStringLiteral("1000"));
        QVERIFY(!markSet());
        mark();
        QVERIFY(markSet());
        p.mnuLogY_Click();
        QVERIFY(!t->mainWindow().isChecked(QStringLiteral("mnuLogY")));
        QVERIFY(!boxes.logChecked());
        QCOMPARE(p.scale.AnalogMax, 250.0);
        QCOMPARE(boxes.max(), QStringLiteral("250"));
        QVERIFY(!markSet());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TstLogScale)
#include "tst_logscale.moc"
