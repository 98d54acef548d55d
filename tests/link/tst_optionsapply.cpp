// The options dialog's apply operations: Data tab, Axis tab, Colors tab, and the start-up values
// that the plot takes from the dialog.

#include "PlotFixture.h"
#include "TestApp.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "app/MainWindow.h"
#include "link/DeviceComm.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;
using tw::test::TestApp;

namespace {

// A drag arriving over a widget and dropped there, as the window system delivers it: the
// target must accept the drag's entry before the drop. True when the drop was taken.
bool dropOn(QWidget* target, const QMimeData* data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The six target swatches and the plot colour each one sets.
const char* const kTargets[] = {"picColorGrid", "picColormGrid", "PicColorAnalog",
                                "PicColorDigital", "PicColorBack", "picColorText"};

ColorRef plotColour(const PlotColors& c, const QString& target)
{
    if (target == QLatin1String("picColorGrid"))
        return c.GridColor;
    if (target == QLatin1String("picColormGrid"))
        return c.MinorGridColor;
    if (target == QLatin1String("PicColorAnalog"))
        return c.AnalogColor;
    if (target == QLatin1String("PicColorDigital"))
        return c.DigitalColor;
    if (target == QLatin1String("PicColorBack"))
        return c.PlotBackColor;
    return c.TextColor;
}

}  // namespace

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

    // "Set" with "Use Log Axis" ticked takes the limits typed in the boxes: a power of ten is
    // kept, anything else (0 or below, or between decades) becomes 1 for the minimum and 1000
    // for the maximum. The plot's previous limits play no part.
    void logAxisLimits_data()
    {
        QTest::addColumn<QString>("typedMin");
        QTest::addColumn<QString>("typedMax");
        QTest::addColumn<QString>("shownMin");
        QTest::addColumn<QString>("shownMax");
        QTest::newRow("the boxes' log texts") << ".1" << "1000" << "0.1" << "1000";
        QTest::newRow("decades") << "10" << "10000" << "10" << "10000";
        QTest::newRow("linear texts") << "0" << "250" << "1" << "1000";
        QTest::newRow("negative and zero") << "-5" << "0" << "1" << "1000";
        QTest::newRow("small decades") << ".001" << "0.01" << "0.001" << "0.01";
        QTest::newRow("a million in exponent form") << "1" << "1E6" << "1" << "1000000";
        QTest::newRow("between decades") << "20" << "3000" << "1" << "1000";
        QTest::newRow("not a number") << "abc" << "100 V" << "1" << "100";
    }
    void logAxisLimits()
    {
        QFETCH(QString, typedMin);
        QFETCH(QString, typedMax);
        QFETCH(QString, shownMin);
        QFETCH(QString, shownMax);
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        MainWindow& m = t->mainWindow();
        Plot& p = t->plot();
        // Previous plot limits that would fail the test if they were the ones adjusted.
        p.scale.AnalogMin = 3;
        p.scale.AnalogMax = 250;
        OptionsDialog::setValue(o.chkLogY, 1);
        o.txtmin->setText(typedMin);
        o.txtmax->setText(typedMax);
        o.cmdOK->click();
        QCOMPARE(o.txtmin->text(), shownMin);
        QCOMPARE(o.txtmax->text(), shownMax);
        QCOMPARE(p.scale.AnalogMin, val(shownMin));
        QCOMPARE(p.scale.AnalogMax, val(shownMax));
        QVERIFY(m.isChecked(QStringLiteral("mnuLogY")));
        QCOMPARE(m.cboASpans->currentText(), shownMin + u',' + shownMax);
        QVERIFY(!t.logLines().contains(QStringLiteral("An error occurred setting the scales")));
    }

    // A user sets a log range from the dialog, changes it, and goes back to the linear scale.
    void logRangeFromTheDialog()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        MainWindow& m = t->mainWindow();
        const Plot& p = t->plot();
        QCOMPARE(p.scale.AnalogMin, 0.0);
        QCOMPARE(p.scale.AnalogMax, 250.0);
        OptionsDialog::setValue(o.chkLogY, 1);
        QCOMPARE(o.txtmin->text(), QStringLiteral(".1"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("1000"));
        QVERIFY(!m.isChecked(QStringLiteral("mnuLogY")));  // nothing before "Set"
        o.cmdOK->click();
        QCOMPARE(p.scale.AnalogMin, 0.1);
        QCOMPARE(p.scale.AnalogMax, 1000.0);
        QVERIFY(m.isChecked(QStringLiteral("mnuLogY")));
        o.txtmin->setText(QStringLiteral("10"));
        o.txtmax->setText(QStringLiteral("10000"));
        o.cmdOK->click();
        QCOMPARE(p.scale.AnalogMin, 10.0);
        QCOMPARE(p.scale.AnalogMax, 10000.0);
        o.txtmin->setText(QStringLiteral("0"));
        o.txtmax->setText(QStringLiteral("250"));
        o.cmdOK->click();
        QCOMPARE(o.txtmin->text(), QStringLiteral("1"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("1000"));
        QCOMPARE(p.scale.AnalogMin, 1.0);
        QCOMPARE(p.scale.AnalogMax, 1000.0);
        // Unticked: the linear pair seen first comes back, and "Set" applies it.
        OptionsDialog::setValue(o.chkLogY, 0);
        QCOMPARE(o.txtmin->text(), QStringLiteral("0"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("250"));
        o.cmdOK->click();
        QVERIFY(!m.isChecked(QStringLiteral("mnuLogY")));
        QCOMPARE(p.scale.AnalogMin, 0.0);
        QCOMPARE(p.scale.AnalogMax, 250.0);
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

    // "Set for current" resets the plot only when "Max Data Points" changed: the stored points
    // survive a format change and a second press.
    void dataTabResetsOnlyOnANewMaximum()
    {
        PlotFixture t(true);
        OptionsDialog& o = t->options();
        t.at(1);
        t.feed(QStringLiteral("10\r20\r"));
        QCOMPARE(t.data().DatPointer, 2);
        o.optBinary->setChecked(true);
        o.txtBinNum->setText(QStringLiteral("3"));
        o.cmdSetData->click();
        QCOMPARE(t.data().DatPointer, 2);
        QCOMPARE(t->deviceComm().InputMode(), 1);
        QCOMPARE(t->mainWindow().menuItem(QStringLiteral("mnuSetBytes"))->text(), QStringLiteral("Number of Bytes ( 3)"));
        o.optACSII->setChecked(true);
        o.txtMaxDataPoints->setText(QStringLiteral("1000"));
        o.cmdSetData->click();
        QCOMPARE(t.data().DatPointer, 0);
        QCOMPARE(t.data().highestIndex(), 1000);
        t.feed(QStringLiteral("30\r"));
        QCOMPARE(t.data().DatPointer, 1);
        o.cmdSetData->click();
        QCOMPARE(t.data().DatPointer, 1);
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

    // A palette swatch dropped on a target swatch: the target takes its colour, the others keep
    // theirs, and the plot takes it only at the tab's "Set".
    void swatchDrops_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("swatch");
        QTest::newRow("major grid") << "picColorGrid" << 4;
        QTest::newRow("minor grid") << "picColormGrid" << 12;
        QTest::newRow("analog") << "PicColorAnalog" << 4;
        QTest::newRow("digital") << "PicColorDigital" << 14;
        QTest::newRow("back") << "PicColorBack" << 7;
        QTest::newRow("scale") << "picColorText" << 1;
        QTest::newRow("analog, the palette's last") << "PicColorAnalog" << 15;
    }
    void swatchDrops()
    {
        QFETCH(QString, target);
        QFETCH(int, swatch);
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        QMap<QString, ColorRef> before;
        for (const char* name : kTargets)
            before[QLatin1String(name)] = MainWindow::backColor(o.findChild<QLabel*>(QLatin1String(name)));
        const PlotColors plotBefore = t->plot().colors;
        QLabel* box = o.findChild<QLabel*>(target);
        QVERIFY(box->acceptDrops());
        std::unique_ptr<QMimeData> data(OptionsDialog::swatchDragData(o.picColor[size_t(swatch)]));
        QVERIFY(dropOn(box, data.get()));
        for (const char* name : kTargets) {
            const QString n = QLatin1String(name);
            QCOMPARE(MainWindow::backColor(o.findChild<QLabel*>(n)), n == target ? qbColor(swatch) : before[n]);
        }
        QCOMPARE(plotColour(t->plot().colors, target), plotColour(plotBefore, target));
        // The apply alone: the redraw that ends it derives the minor colour from the grid's.
        t->state().redrawEnabled = false;
        o.cmdColorSet->click();
        QCOMPARE(plotColour(t->plot().colors, target), qbColor(swatch));
        QCOMPARE(t.errorLogLines(QStringLiteral("DragDrop")), 0);
    }

    // What is not a palette colour dropped on a target, a drop on the palette itself, and
    // clicks change nothing.
    void swatchesRefuse()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        const ColorRef analog = MainWindow::backColor(o.PicColorAnalog);
        QMimeData text;
        text.setText(QStringLiteral("#ff0000"));
        QVERIFY(!dropOn(o.PicColorAnalog, &text));
        QCOMPARE(MainWindow::backColor(o.PicColorAnalog), analog);
        std::unique_ptr<QMimeData> red(OptionsDialog::swatchDragData(o.picColor[12]));
        QVERIFY(!dropOn(o.picColor[3], red.get()));
        QCOMPARE(MainWindow::backColor(o.picColor[3]), qbColor(3));
        o.show();
        QTest::mouseClick(o.picColor[12], Qt::LeftButton);
        QTest::mouseClick(o.PicColorAnalog, Qt::LeftButton);
        QCOMPARE(MainWindow::backColor(o.PicColorAnalog), analog);
        QCOMPARE(MainWindow::backColor(o.picColor[12]), qbColor(12));
    }

    // The palette's fifth swatch dropped on "Analog:" and "Set": the traces are drawn in it.
    void droppedColourDrawsTheTraces()
    {
        PlotFixture t(true);
        OptionsDialog& o = t->options();
        const ColorRef darkRed = rgbRef(128, 0, 0);
        std::unique_ptr<QMimeData> data(OptionsDialog::swatchDragData(o.picColor[4]));
        QVERIFY(dropOn(o.PicColorAnalog, data.get()));
        // Before "Set" the plot keeps its colour (the page's y runs downward: 50 is at 200).
        t.at(1);
        t.feed(QStringLiteral("50\r"));
        t.at(3);
        t.feed(QStringLiteral("50\r"));
        QVERIFY(t.colourNear(2, 200, qbColor(0)));
        QVERIFY(!t.colourNear(2, 200, darkRed));
        o.cmdColorSet->click();
        // The redraw replays the stored points in the new colour; new points follow it.
        QVERIFY(t.colourNear(2, 200, darkRed));
        t.at(5);
        t.feed(QStringLiteral("100\r"));
        t.at(7);
        t.feed(QStringLiteral("100\r"));
        QVERIFY(t.colourNear(6, 150, darkRed));
        QVERIFY(!t.colourNear(6, 150, qbColor(0)));
    }
};

QTEST_MAIN(TstOptionsApply)
#include "tst_optionsapply.moc"
