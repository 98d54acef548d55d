// The options dialog's apply operations: Data tab, Axis tab, Colors tab, and the start-up values
// that the plot takes from the dialog.

#include "TestApp.h"
#include "link/BinaryRecords.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "core/MainWindow.h"
#include "link/DeviceComm.h"
#include "link/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstOptionsApply : public QObject {
    Q_OBJECT
private slots:
    void plotTakesTheStartUpValues()
    {
        TestApp t([](TestApp& t) {
            t.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("DPNTS"), QStringLiteral("800"));
        });
        OptionsDialog& o = t->options();
        o.txtmax->setText(QStringLiteral("90"));
        o.txtTimeMax->setText(QStringLiteral("30"));
        MainWindow::setBackColor(o.PicColorAnalog, qbColor(12));
        // What the plot holds when the main window's load begins restoring the defaults.
        PlotScale scale;
        PlotColors colors;
        t->mainWindow().hooks.clearDigitalBits = [&] {
            scale = t->plot().scale;
            colors = t->plot().colors;
        };
        t->start();
        QCOMPARE(scale.AnalogMax, 90.0);
        QCOMPARE(scale.TimeMax, 30.0);
        QCOMPARE(colors.AnalogColor, qbColor(12));
        const Plot& p = t->plot();
        QCOMPARE(p.axis.MaxDataPoints, 800.0);
        // newplot then puts the Axis tab back and applies it; the colours likewise.
        QCOMPARE(p.scale.AnalogMax, 250.0);
        QCOMPARE(p.colors.AnalogColor, qbColor(0));
    }

    void axisWithoutUnitKeepsTheTimeAxis()
    {
        TestApp t;  // design state: no unit chosen
        OptionsDialog& o = t->options();
        Plot& p = t->plot();
        p.scale.TimeMin = 5;
        p.scale.TimeMax = 65;
        p.axis.TimeDivisor = 60;
        p.axis.XAxisLabel = QStringLiteral("Minutes");
        o.txtmin->setText(QStringLiteral("-10"));
        o.txtmax->setText(QStringLiteral("10abc"));
        o.txtMult->setText(QStringLiteral("2.5"));
        o.txtALines->setText(QStringLiteral("4"));
        o.txtTLines->setText(QStringLiteral("x"));
        o.txtYLabel->setText(QStringLiteral("Volts"));
        o.OK_Click();
        QCOMPARE(p.scale.TimeMin, 5.0);
        QCOMPARE(p.scale.TimeMax, 65.0);
        QCOMPARE(p.axis.TimeDivisor, 60.0);
        QCOMPARE(p.axis.XAxisLabel, QStringLiteral("Minutes"));
        QCOMPARE(p.scale.AnalogMin, -10.0);
        QCOMPARE(p.scale.AnalogMax, 10.0);
        QCOMPARE(p.axis.AnalogMultiplier, 2.5);
        QCOMPARE(p.axis.AnalogGridLines, 4.0);
        QCOMPARE(p.axis.TimeGridLines, 0.0);
        QCOMPARE(t->state().Aunits, QStringLiteral("Volts"));
        QCOMPARE(t->mainWindow().cboASpans->currentText(), QStringLiteral("-10,10abc"));
    }

    void timeUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("seconds") << "optSec" << 1.0 << "Seconds";
        QTest::newRow("minutes") << "optMin" << 60.0 << "Minutes";
        QTest::newRow("hours") << "optHr" << 3600.0 << "Hours";
    }
    void timeUnits()
    {
        QFETCH(QString, unit);
        QFETCH(double, seconds);
        QFETCH(QString, label);
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        o.findChild<QRadioButton*>(unit)->setChecked(true);
        o.txtTimeMin->setText(QStringLiteral("0"));
        o.txtTimeMax->setText(QStringLiteral("2"));
        const int spans = t->mainWindow().cboTSpans->count();
        o.OK_Click();
        const Plot& p = t->plot();
        QCOMPARE(p.scale.TimeMin, 0.0);
        QCOMPARE(p.scale.TimeMax, 2 * seconds);
        QCOMPARE(p.axis.TimeDivisor, seconds);
        QCOMPARE(p.axis.XAxisLabel, label);
        // "0,2" is not among the presets: added once, selected the second time.
        QCOMPARE(t->mainWindow().cboTSpans->count(), spans + 1);
        QCOMPARE(t->mainWindow().cboTSpans->currentText(), QStringLiteral("0,2"));
        o.OK_Click();
        QCOMPARE(t->mainWindow().cboTSpans->count(), spans + 1);
        QVERIFY(!t->state().spanSuppress);
    }

    void presetSpanIsSelectedNotAdded()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        const int count = m.cboASpans->count();
        t->options().txtmin->setText(QStringLiteral("-50"));
        t->options().txtmax->setText(QStringLiteral("50"));
        t->options().OK_Click();
        QCOMPARE(m.cboASpans->count(), count);
        QCOMPARE(m.cboASpans->currentText(), QStringLiteral("-50,50"));
        QCOMPARE(m.cboASpans->itemText(m.cboASpans->currentIndex()), QStringLiteral("-50,50"));
    }

    void logAxisLimits()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        MainWindow& m = t->mainWindow();
        Plot& p = t->plot();
        p.scale.AnalogMin = 0;
        p.scale.AnalogMax = 250;
        OptionsDialog::setValue(o.chkLogY, 1);
        QVERIFY(!m.isChecked(QStringLiteral("mnuLogY")));
        // The apply alone: the redraw that ends it would let the grid replace 250 by 1000.
        t->state().redrawEnabled = false;
        o.OK_Click();
        t->state().redrawEnabled = true;
        // Switching on: the minimum 0 becomes 1, the whole maximum stays.
        QCOMPARE(o.txtmin->text(), QStringLiteral("1"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("250"));
        QCOMPARE(p.scale.AnalogMin, 1.0);
        QCOMPARE(p.scale.AnalogMax, 250.0);
        QVERIFY(m.isChecked(QStringLiteral("mnuLogY")));
        // Already on: 250 is not a power of ten.
        o.OK_Click();
        QCOMPARE(p.scale.AnalogMin, 1.0);
        QCOMPARE(p.scale.AnalogMax, 1000.0);
        // Off again: the menu follows the box.
        OptionsDialog::setValue(o.chkLogY, 0);
        o.OK_Click();
        QVERIFY(!m.isChecked(QStringLiteral("mnuLogY")));
    }

    void dataTab()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        MainWindow& m = t->mainWindow();
        o.optBinary->setChecked(true);
        o.txtBinNum->setText(QStringLiteral("3"));
        OptionsDialog::setValue(o.chkUseChecksum, 0);
        o.cmdSetData_Click();
        QVERIFY(m.isChecked(QStringLiteral("mnuUseBinary")));
        QVERIFY(!m.isChecked(QStringLiteral("mnuUseChecksum")));
        QVERIFY(!m.isChecked(QStringLiteral("mnuSpecialParse")));
        QCOMPARE(t->deviceComm().InputMode(), 1);
        QVERIFY(!t->deviceComm().NullDiscard());
        QCOMPARE(t->link().records().lenBinary, 3.0);
        QCOMPARE(m.menuItem(QStringLiteral("mnuSetBytes"))->text(), QStringLiteral("Number of Bytes ( 3)"));
        QCOMPARE(t->plot().axis.MaxDataPoints, 500.0);
        o.optParse->setChecked(true);
        o.txtParseChar->setText(QStringLiteral("|"));
        o.txtMaxDataPoints->setText(QStringLiteral("1000"));
        o.cmdSetData->click();  // the button applies the tab
        QVERIFY(!m.isChecked(QStringLiteral("mnuUseBinary")));
        QVERIFY(m.isChecked(QStringLiteral("mnuSpecialParse")));
        QCOMPARE(t->deviceComm().InputMode(), 0);
        QCOMPARE(t->fields().ParseChar, QStringLiteral("|"));
        QCOMPARE(t->plot().axis.MaxDataPoints, 1000.0);
    }

    void colorsTab()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        // The palette's fifth swatch dropped on "Analog:".
        MainWindow::setBackColor(o.PicColorAnalog, MainWindow::backColor(o.picColor[4]));
        MainWindow::setBackColor(o.picColormGrid, qbColor(7));
        o.cboAWidth->setCurrentIndex(4);
        o.cboGridWidth->setCurrentIndex(2);
        // The apply alone: the redraw that ends it derives the minor colour from the grid's.
        t->state().redrawEnabled = false;
        o.cmdColorSet->click();
        const PlotColors& c = t->plot().colors;
        QCOMPARE(c.AnalogColor, qbColor(4));
        QCOMPARE(c.MinorGridColor, qbColor(7));
        QCOMPARE(c.AnalogLineWidth, 5.0);
        QCOMPARE(c.GridLineWidth, 3.0);
        QCOMPARE(c.DigitalLineWidth, 2.0);
    }
};

QTEST_MAIN(TstOptionsApply)
#include "tst_optionsapply.moc"
