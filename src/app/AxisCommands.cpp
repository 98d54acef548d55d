// The Axis menu's prompts and the time base: grid line counts, analog and time limits, the axis
// labels, the number mask of the analog labels, the unit of the time axis and the real-time
// axis. Each change is mirrored into the options dialog where that window shows it and the plot
// is redrawn at once. The span operations of the menu live with the scale commands.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "link/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace tw {

void MainWindow::wireAxisCommands()
{
    const std::pair<const char*, Command> commands[] = {
        {"mnuGridX", &MainWindow::mnuGridX_Click},         {"mnuGridY", &MainWindow::mnuGridY_Click},
        {"mnuAmin", &MainWindow::mnuAmin_Click},           {"mnuAmax", &MainWindow::mnuAmax_Click},
        {"mnuYlabel", &MainWindow::mnuYlabel_Click},       {"mnuValueMask", &MainWindow::mnuValueMask_Click},
        {"mnuTmin", &MainWindow::mnuTmin_Click},           {"mnuTmax", &MainWindow::mnuTmax_Click},
        {"mnuCustomTime", &MainWindow::mnuCustomTime_Click}, {"mnuHours", &MainWindow::mnuHours_Click},
        {"mnuMin", &MainWindow::mnuMin_Click},             {"mnuSec", &MainWindow::mnuSec_Click},
        {"mnuRealTime", &MainWindow::mnuRealTime_Click},
    };
    wireCommands(commands);
}

void MainWindow::promptNumber(const QString& prompt, const QString& defaultText, double& target, QLineEdit* box,
                              const std::function<void(QString& answer, double& number)>& rule)
{
    QString answer = m_app.dialogs().inputBox(prompt, defaultText);
    const std::optional<double> n = toNumber(answer);
    if (!n)
        return;
    double number = *n;
    if (rule)
        rule(answer, number);
    target = number;
    box->setText(answer);
    redraw();
}

void MainWindow::mnuGridX_Click()
{
    QLineEdit* box = m_app.options().txtTLines;
    promptNumber(QStringLiteral("Please enter the number of grid lines for the X Axis"), box->text(),
                 m_app.plot().axis.TimeGridLines, box);
}

void MainWindow::mnuGridY_Click()
{
    QLineEdit* box = m_app.options().txtALines;
    promptNumber(QStringLiteral("Please enter the number of grid lines for the Y Axis"), box->text(),
                 m_app.plot().axis.AnalogGridLines, box);
}

void MainWindow::analogLimit(const QString& prompt, double& limit, QLineEdit* box)
{
    Plot& p = m_app.plot();
    promptNumber(prompt, numText(limit), limit, box, [&p](QString& answer, double& number) {
        if (!p.isLogY())
            return;
        // A limit stays only where its logarithm is a whole number (a power of ten). The
        // logarithm is a quotient of two rounded logarithms (1000 gives 2.9999999999999996), so
        // "whole" allows for that rounding. A limit of 0 or below is judged by the present
        // minimum, which LogC puts in its place.
        double v = number;
        const double lg = p.LogC(v);
        if (!(std::abs(lg - std::round(lg)) <= 1e-9 * std::max(1.0, std::abs(lg)))) {
            answer = QStringLiteral("0.1");
            number = 0.1;
        }
    });
}

void MainWindow::mnuAmin_Click()
{
    analogLimit(QStringLiteral("Please enter the Analog Minimum value"), m_app.plot().scale.AnalogMin,
                m_app.options().txtmin);
}

void MainWindow::mnuAmax_Click()
{
    analogLimit(QStringLiteral("Please enter the Analog Maximum value"), m_app.plot().scale.AnalogMax,
                m_app.options().txtmax);
}

void MainWindow::mnuTmin_Click()
{
    double& limit = m_app.plot().scale.TimeMin;
    promptNumber(QStringLiteral("Please enter the Time Minimum value"), numText(limit), limit,
                 m_app.options().txtTimeMin);
}

void MainWindow::mnuTmax_Click()
{
    double& limit = m_app.plot().scale.TimeMax;
    promptNumber(QStringLiteral("Please enter the Time Maximum value"), numText(limit), limit,
                 m_app.options().txtTimeMax);
}

void MainWindow::mnuYlabel_Click()
{
    QString& units = m_app.state().Aunits;
    units = m_app.dialogs().inputBox(QStringLiteral("Enter a label for Y axis:"), units);
    redraw();
}

void MainWindow::mnuValueMask_Click()
{
    QString& mask = m_app.state().ValueMask;
    mask = m_app.dialogs().inputBox(QStringLiteral("Enter a mask for analog values"), mask);
    menuItem(QStringLiteral("mnuValueMask"))->setText(QStringLiteral("Value Mask (") + mask + QStringLiteral(")..."));
    redraw();
}

void MainWindow::mnuCustomTime_Click()
{
    QString& label = m_app.plot().axis.XAxisLabel;
    label = m_app.dialogs().inputBox(QStringLiteral("Enter a custom label for X axis:"), label);
    redraw();
}

void MainWindow::timeBase(double divisor, const QString& label, QRadioButton* choice, void (OptionsDialog::*handler)())
{
    AxisSettings& axis = m_app.plot().axis;
    axis.TimeDivisor = divisor;
    axis.XAxisLabel = label;
    // Selecting the choice runs its handler, also when it was already the selected one.
    if (choice->isChecked())
        (m_app.options().*handler)();
    else
        choice->setChecked(true);
    redraw();
}

void MainWindow::mnuHours_Click()
{
    timeBase(3600, QStringLiteral("Hours"), m_app.options().optHr, &OptionsDialog::optHr_Click);
}

void MainWindow::mnuMin_Click()
{
    timeBase(60, QStringLiteral("Minutes"), m_app.options().optMin, &OptionsDialog::optMin_Click);
}

void MainWindow::mnuSec_Click()
{
    timeBase(1, QStringLiteral("Seconds"), m_app.options().optSec, &OptionsDialog::optSec_Click);
}

void MainWindow::mnuRealTime_Click()
{
    const bool was = isChecked(QStringLiteral("mnuRealTime"));
    m_app.plot().axis.realTimeLabel(was, !was);
    setChecked(QStringLiteral("mnuRealTime"), !was);
    redraw();
}

}  // namespace tw
