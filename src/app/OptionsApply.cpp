// The options dialog's apply operations: the "Data" tab onto the main window's data-format
// items and the serial control, the "Axis" tab onto the scales, and the "Colors" tab onto the
// plot colours; and the start-up values the plot takes from the dialog. They reach into the
// plot, the main window and the link at once, so they live with the program's wiring rather
// than with the link, which knows nothing of the plot.

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "core/LogList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace tw {

void OptionsDialog::cmdSetData_Click()
{
    // No trap of its own: a failure goes to the caller.
    MainWindow& main = m_app.mainWindow();
    const bool binary = optBinary->isChecked();
    main.setChecked(QStringLiteral("mnuUseBinary"), binary);
    DeviceComm& port = m_app.deviceComm();
    port.setNullDiscard(!binary);
    port.setInputMode(binary ? 1 : 0);
    main.setChecked(QStringLiteral("mnuUseChecksum"), value(chkUseChecksum) == 1);
    main.setChecked(QStringLiteral("mnuSpecialParse"), optParse->isChecked());
    m_app.fields().ParseChar = txtParseChar->text();
    AxisSettings& axis = m_app.plot().axis;
    const double points = val(txtMaxDataPoints->text());
    if (points != axis.MaxDataPoints) {
        axis.MaxDataPoints = points;
        main.ResetPlot();
    }
    double& bytes = m_app.link().records().lenBinary;
    bytes = val(txtBinNum->text());
    main.menuItem(QStringLiteral("mnuSetBytes"))->setText(QStringLiteral("Number of Bytes (") + str(bytes) + u')');
}

void OptionsDialog::OK_Click()
{
    MainWindow& main = m_app.mainWindow();
    Plot& plot = m_app.plot();
    PlotScale& sc = plot.scale;
    AxisSettings& axis = plot.axis;
    ProgramState& st = m_app.state();
    try {
        main.setChecked(QStringLiteral("mnuRealTime"), value(chkRealTime) == 1);
        if (value(chkLogY) == 1) {
            // The limits typed in the boxes are what a log range is set from: each must be a
            // power of ten (a whole base-10 logarithm, compared at single precision), else the
            // minimum becomes 1 and the maximum 1000.
            auto decade = [](double limit) {
                if (limit <= 0)
                    return false;
                const double a = std::log(limit) / std::log(10.0);
                return float(vbInt(a + 0.5)) == float(a);
            };
            double lo = val(txtmin->text());
            double hi = val(txtmax->text());
            if (!decade(lo))
                lo = 1;
            if (!decade(hi))
                hi = 1000;
            txtmax->setText(numText(hi));
            txtmin->setText(numText(lo));
            main.setChecked(QStringLiteral("mnuLogY"), true);
        } else {
            main.setChecked(QStringLiteral("mnuLogY"), false);
        }
        sc.AnalogMin = val(txtmin->text());
        sc.AnalogMax = val(txtmax->text());
        const std::pair<QRadioButton*, double> units[] = {{optSec, 1}, {optMin, 60}, {optHr, 3600}};
        for (const auto& [option, seconds] : units)
            if (option->isChecked()) {
                sc.TimeMin = val(txtTimeMin->text()) * seconds;
                sc.TimeMax = val(txtTimeMax->text()) * seconds;
            }
        for (const auto& [option, seconds] : units)
            if (option->isChecked()) {
                axis.TimeDivisor = seconds;
                axis.XAxisLabel = txtXlabel->text();
            }
        st.Aunits = txtYLabel->text();
        axis.AnalogMultiplier = val(txtMult->text());
        axis.AnalogGridLines = val(txtALines->text());
        axis.TimeGridLines = val(txtTLines->text());
        main.showSpan(main.cboASpans, txtmin->text() + u',' + txtmax->text());
        main.showSpan(main.cboTSpans, txtTimeMin->text() + u',' + txtTimeMax->text());
        main.redraw();
    } catch (...) {
        m_app.errors().clearPending();
        m_app.logList().addLog(QStringLiteral("An error occurred setting the scales"));
    }
}

void OptionsDialog::cmdColorSet_Click()
{
    PlotColors& c = m_app.plot().colors;
    c.GridColor = MainWindow::backColor(picColorGrid);
    c.AnalogColor = MainWindow::backColor(PicColorAnalog);
    c.DigitalColor = MainWindow::backColor(PicColorDigital);
    c.PlotBackColor = MainWindow::backColor(PicColorBack);
    c.TextColor = MainWindow::backColor(picColorText);
    c.MinorGridColor = MainWindow::backColor(picColormGrid);
    c.AnalogLineWidth = val(cboAWidth->currentText());
    c.DigitalLineWidth = val(cboDWidth->currentText());
    c.GridLineWidth = val(cboGridWidth->currentText());
    m_app.mainWindow().redraw();
}

void OptionsDialog::setPlotSettings()
{
    m_app.plot().scale.AnalogMin = val(txtmin->text());
    m_app.plot().scale.AnalogMax = val(txtmax->text());
    m_app.plot().scale.TimeMax = val(txtTimeMax->text());
    m_app.plot().scale.TimeMin = val(txtTimeMin->text());
    m_app.plot().axis.AnalogMultiplier = val(txtMult->text());
    m_app.plot().axis.AnalogGridLines = val(txtALines->text());
    m_app.plot().axis.TimeGridLines = val(txtTLines->text());
    m_app.plot().axis.MaxDataPoints = val(txtMaxDataPoints->text());
    m_app.plot().colors.GridColor = MainWindow::backColor(picColorGrid);
    m_app.plot().colors.MinorGridColor = MainWindow::backColor(picColormGrid);
    m_app.plot().colors.AnalogColor = MainWindow::backColor(PicColorAnalog);
    m_app.plot().colors.DigitalColor = MainWindow::backColor(PicColorDigital);
    m_app.plot().colors.PlotBackColor = MainWindow::backColor(PicColorBack);
    m_app.plot().colors.TextColor = MainWindow::backColor(picColorText);
    m_app.plot().colors.AnalogLineWidth = val(cboAWidth->currentText());
    m_app.plot().colors.DigitalLineWidth = val(cboDWidth->currentText());
    m_app.plot().colors.GridLineWidth = val(cboGridWidth->currentText());
}

}  // namespace tw
