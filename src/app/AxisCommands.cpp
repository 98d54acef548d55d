// The Axis menu as a command object (see AxisCommands.h). Each change is mirrored into the
// options dialog where that window shows it and the plot is redrawn at once.

#include "app/AxisCommands.h"

#include "app/App.h"
#include "app/CommandTable.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/DeviceComm.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tw {

namespace {

// Runs a command when its widget loses the keyboard focus.
class FocusOutFilter : public QObject {
public:
    // The parent owns the filter, so a filter made with new for a box is deleted together with
    // that box and needs no other owner.
    FocusOutFilter(QObject* parent, std::function<void()> onFocusOut) : QObject(parent), m_f(std::move(onFocusOut)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_f();
        // The base class returns false, so the focus event is only observed: the watched widget
        // still handles it itself, after m_f has run.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_f;
};

}  // namespace

AxisCommands::AxisCommands(App& app, QComboBox* cboASpans, QComboBox* cboTSpans)
    : m_app(app), m_cboASpans(cboASpans), m_cboTSpans(cboTSpans)
{
    // Both calls hand out callbacks that capture this. The object must therefore stay at one
    // address for as long as the menu items, buttons and boxes can fire, which is also why it
    // cannot be copied.
    wire();
    wireSpanBoxes();
}

void AxisCommands::wire()
{
    using Command = void (AxisCommands::*)();
    // Each row ties an item's name to its handler. The names are plain strings, so the compiler
    // does not notice a misspelt one; a new handler needs its row here to be reachable from the
    // menu.
    const std::pair<const char*, Command> commands[] = {
        {"mnuGridX", &AxisCommands::mnuGridX_Click},         {"mnuGridY", &AxisCommands::mnuGridY_Click},
        {"mnuAmin", &AxisCommands::mnuAmin_Click},           {"mnuAmax", &AxisCommands::mnuAmax_Click},
        {"mnuYlabel", &AxisCommands::mnuYlabel_Click},       {"mnuValueMask", &AxisCommands::mnuValueMask_Click},
        {"mnuTmin", &AxisCommands::mnuTmin_Click},           {"mnuTmax", &AxisCommands::mnuTmax_Click},
        {"mnuCustomTime", &AxisCommands::mnuCustomTime_Click}, {"mnuHours", &AxisCommands::mnuHours_Click},
        {"mnuMin", &AxisCommands::mnuMin_Click},             {"mnuSec", &AxisCommands::mnuSec_Click},
        {"mnuRealTime", &AxisCommands::mnuRealTime_Click},
        {"mnuDoubleA", &AxisCommands::mnuDoubleA_Click},     {"mnuHalfA", &AxisCommands::mnuHalfA_Click},
        {"mnuDoubleT", &AxisCommands::mnuDoubleT_Click},     {"mnuHalveT", &AxisCommands::mnuHalveT_Click},
        {"mnuShiftUp", &AxisCommands::mnuShiftUp_Click},     {"mnuShiftDown", &AxisCommands::mnuShiftDown_Click},
        {"mnuShiftLeft", &AxisCommands::mnuShiftLeft_Click}, {"mnuShiftRight", &AxisCommands::mnuShiftRight_Click},
        {"mnuAutoScale", &AxisCommands::mnuAutoScale_Click}, {"mnuShiftvar", &AxisCommands::mnuShiftvar_Click},
        {"mnuShiftAamount", &AxisCommands::mnuShiftAamount_Click},
        {"mnuShiftLeftMax", &AxisCommands::mnuShiftLeftMax_Click},
    };
    Shell& shell = m_app.shell();
    wireCommands(shell, this, commands);
    // This handler belongs to the plot, and the table above holds only members of AxisCommands, so
    // it is wired on its own.
    shell.wireCommand(QStringLiteral("mnuLogY"), [this] { m_app.plot().mnuLogY_Click(); });
    // The toolbar's eight span buttons run the same commands.
    const std::pair<const char*, Command> buttons[] = {
        {"Adouble", &AxisCommands::mnuDoubleA_Click}, {"Ahalve", &AxisCommands::mnuHalfA_Click},
        {"Aup", &AxisCommands::mnuShiftUp_Click},     {"ADown", &AxisCommands::mnuShiftDown_Click},
        {"Tdouble", &AxisCommands::mnuDoubleT_Click}, {"Thalve", &AxisCommands::mnuHalveT_Click},
        {"Tleft", &AxisCommands::mnuShiftLeft_Click}, {"TRight", &AxisCommands::mnuShiftRight_Click},
    };
    // The capture command = command makes a copy: a structured binding cannot be captured by its
    // plain name in C++17, and the local table is gone by the time a button is pressed.
    for (const auto& [key, command] : buttons)
        shell.wireTool(QLatin1String(key), [this, command = command] { (this->*command)(); });
}

void AxisCommands::wireSpanBoxes()
{
    // The span boxes: a pick from the list, Enter, and leaving the box apply the box's text.
    // Typed texts are not added to the list (the instructions add theirs themselves).
    const std::pair<QComboBox*, void (AxisCommands::*)()> boxes[] = {
        {m_cboASpans, &AxisCommands::cboASpans_click},
        {m_cboTSpans, &AxisCommands::cbotSpans_click},
    };
    for (const auto& entry : boxes) {
        QComboBox* box = entry.first;
        const auto apply = entry.second;
        box->setInsertPolicy(QComboBox::NoInsert);
        // The name is put together once, here, so the box must already have its object name when
        // it is wired. guardEntry gets it as the name of the entry being run.
        const QString proc = QStringLiteral("frmmain.") + box->objectName() + QStringLiteral("_Click");
        // One user action can reach the box by several signals (Enter also ends the editing,
        // which picks a matching list entry): they are gathered into one apply, run as soon
        // as the event loop is free.
        auto pending = std::make_shared<bool>(false);
        // run is copied into two connections and a filter. The shared pointer lets all three
        // copies see the same flag, while each box gets a flag of its own. Enter followed by a
        // matching list pick thus gives one apply: the first signal sets the flag and the second
        // returns.
        auto run = [this, box, apply, proc, pending] {
            if (*pending)
                return;
            *pending = true;
            // With the box as context object, a call still waiting in the queue is dropped if the
            // box is destroyed first.
            QMetaObject::invokeMethod(
                box,
                [this, apply, proc, pending] {
                    *pending = false;
                    // The flag is already cleared at this point, so a signal raised while the text
                    // is being applied queues another run, and a failing apply does not leave the
                    // box deaf to later input.
                    guardEntry(m_app, proc, [&] { (this->*apply)(); });
                },
                Qt::QueuedConnection);
        };
        QObject::connect(box, &QComboBox::activated, box, run);
        // lineEdit() is null for a combo box that is not editable, so both boxes must have been
        // made editable before this object is constructed.
        QObject::connect(box->lineEdit(), &QLineEdit::returnPressed, box, run);
        box->lineEdit()->installEventFilter(new FocusOutFilter(box, run));
    }
}

void AxisCommands::promptNumber(const QString& prompt, const QString& defaultText, double& target, QLineEdit* box,
                              const std::function<void(QString& answer, double& number)>& rule)
{
    // target refers to the live plot setting. Nothing is written until the answer has been read as
    // a number, so a refused answer leaves setting, options box and plot as they were.
    QString answer = m_app.dialogs().inputBox(prompt, defaultText);
    const std::optional<double> n = toNumber(answer);
    if (!n)
        return;
    double number = *n;
    if (rule)
        rule(answer, number);
    // The rule has run by now and may have replaced both values, so the stored number and the text
    // shown in the options box agree. The redraw comes last because it has to see the new setting.
    target = number;
    box->setText(answer);
    m_app.plot().redraw();
}

void AxisCommands::mnuGridX_Click()
{
    QLineEdit* box = m_app.options().txtTLines;
    // The default offered is the text in the options box, not the stored grid count; the limit
    // prompts below format the stored number instead.
    promptNumber(QStringLiteral("Please enter the number of grid lines for the X Axis"), box->text(),
                 m_app.plot().axis.TimeGridLines, box);
}

void AxisCommands::mnuGridY_Click()
{
    QLineEdit* box = m_app.options().txtALines;
    promptNumber(QStringLiteral("Please enter the number of grid lines for the Y Axis"), box->text(),
                 m_app.plot().axis.AnalogGridLines, box);
}

void AxisCommands::analogLimit(const QString& prompt, double& limit, QLineEdit* box)
{
    Plot& p = m_app.plot();
    // The rule runs inside promptNumber, before it returns, so capturing the local reference p is
    // sound. On a linear scale the rule leaves the answer alone.
    promptNumber(prompt, numText(limit), limit, box, [&p](QString& answer, double& number) {
        if (!p.isLogY())
            return;
        // A limit stays only where its logarithm is a whole number (a power of ten). The
        // logarithm is a quotient of two rounded logarithms (1000 gives 2.9999999999999996), so
        // "whole" allows for that rounding. A limit of 0 or below is judged by the present
        // minimum, which LogC puts in its place.
        double v = number;
        // LogC is given the copy v, so whatever it puts there, number keeps the typed value until
        // the test below has decided.
        const double lg = p.LogC(v);
        // For 1000 the distance from 3 is about 4e-16, far below the allowed 3e-9, so it stays.
        // For 50 the logarithm is about 1.699, 0.301 away from 2, so text and number both become
        // 0.1. The test is written as a negated "<=" so that a NaN, which fails every comparison,
        // also ends at 0.1.
        if (!(std::abs(lg - std::round(lg)) <= 1e-9 * std::max(1.0, std::abs(lg)))) {
            answer = QStringLiteral("0.1");
            number = 0.1;
        }
    });
}

void AxisCommands::mnuAmin_Click()
{
    analogLimit(QStringLiteral("Please enter the Analog Minimum value"), m_app.plot().scale.AnalogMin,
                m_app.options().txtmin);
}

void AxisCommands::mnuAmax_Click()
{
    analogLimit(QStringLiteral("Please enter the Analog Maximum value"), m_app.plot().scale.AnalogMax,
                m_app.options().txtmax);
}

void AxisCommands::mnuTmin_Click()
{
    // The one reference serves as the source of the default text and as the place the answer is
    // written to.
    double& limit = m_app.plot().scale.TimeMin;
    promptNumber(QStringLiteral("Please enter the Time Minimum value"), numText(limit), limit,
                 m_app.options().txtTimeMin);
}

void AxisCommands::mnuTmax_Click()
{
    double& limit = m_app.plot().scale.TimeMax;
    promptNumber(QStringLiteral("Please enter the Time Maximum value"), numText(limit), limit,
                 m_app.options().txtTimeMax);
}

void AxisCommands::mnuYlabel_Click()
{
    QString& units = m_app.state().Aunits;
    units = m_app.dialogs().inputBox(QStringLiteral("Enter a label for Y axis:"), units);
    m_app.plot().redraw();
}

void AxisCommands::mnuValueMask_Click()
{
    QString& mask = m_app.state().ValueMask;
    mask = m_app.dialogs().inputBox(QStringLiteral("Enter a mask for analog values"), mask);
    // The caption repeats the stored mask: a mask of 0.00 gives "Value Mask (0.00)...".
    m_app.shell().setCaption(QStringLiteral("mnuValueMask"), QStringLiteral("Value Mask (") + mask + QStringLiteral(")..."));
    m_app.plot().redraw();
}

void AxisCommands::mnuCustomTime_Click()
{
    // timeBase writes the same field, so a custom label lasts only until Hours, Minutes or Seconds
    // is chosen.
    QString& label = m_app.plot().axis.XAxisLabel;
    label = m_app.dialogs().inputBox(QStringLiteral("Enter a custom label for X axis:"), label);
    m_app.plot().redraw();
}

void AxisCommands::timeBase(double divisor, const QString& label, QRadioButton* choice, void (OptionsDialog::*handler)())
{
    // Divisor and label are set before the dialog's choice is touched, so its handler already
    // finds the new values. A choice that is already checked sends no signal when checked again,
    // hence the direct call in that case.
    AxisSettings& axis = m_app.plot().axis;
    axis.TimeDivisor = divisor;
    axis.XAxisLabel = label;
    // Selecting the choice runs its handler, also when it was already the selected one.
    if (choice->isChecked())
        (m_app.options().*handler)();
    else
        choice->setChecked(true);
    m_app.plot().redraw();
}

void AxisCommands::mnuHours_Click()
{
    // The divisor is the number of seconds in one unit: 7200 seconds divided by 3600 are 2 hours.
    timeBase(3600, QStringLiteral("Hours"), m_app.options().optHr, &OptionsDialog::optHr_Click);
}

void AxisCommands::mnuMin_Click()
{
    timeBase(60, QStringLiteral("Minutes"), m_app.options().optMin, &OptionsDialog::optMin_Click);
}

void AxisCommands::mnuSec_Click()
{
    timeBase(1, QStringLiteral("Seconds"), m_app.options().optSec, &OptionsDialog::optSec_Click);
}

void AxisCommands::mnuRealTime_Click()
{
    Shell& shell = m_app.shell();
    // The check mark itself holds the on/off state. It is read once, before anything changes,
    // because the label switch needs both the old and the new state.
    const bool was = shell.isChecked(QStringLiteral("mnuRealTime"));
    m_app.plot().axis.realTimeLabel(was, !was);
    shell.setChecked(QStringLiteral("mnuRealTime"), !was);
    m_app.plot().redraw();
}

void AxisCommands::mnuDoubleA_Click() { m_app.plot().doubleAnalog(); }
void AxisCommands::mnuHalfA_Click() { m_app.plot().halveAnalog(); }
void AxisCommands::mnuDoubleT_Click() { m_app.plot().doubleTime(); }
void AxisCommands::mnuHalveT_Click() { m_app.plot().halveTime(); }

void AxisCommands::mnuShiftUp_Click()
{
    // No receive events while the plot moves up; back on after the redraw, also when it fails.
    const ReceiveHold hold(m_app.deviceComm());
    // The hold above has to be a named local: an unnamed temporary would end at its own semicolon,
    // before the shift starts.
    m_app.plot().shiftAnalog(true);
}

// The flag gives the direction: true is up for shiftAnalog and left for shiftTime.
void AxisCommands::mnuShiftDown_Click() { m_app.plot().shiftAnalog(false); }
void AxisCommands::mnuShiftLeft_Click() { m_app.plot().shiftTime(true); }
void AxisCommands::mnuShiftRight_Click() { m_app.plot().shiftTime(false); }
void AxisCommands::mnuAutoScale_Click() { m_app.plot().autoScale(); }

void promptPercent(App& app, const QString& prompt, double& percent, const QString& item, const QString& caption)
{
    // Unlike promptNumber, this always overwrites the percentage. The caption is built from the
    // stored number rather than the typed text, and caption must end in the opening bracket:
    // "Shift plot amount (" with 25 gives "Shift plot amount (25%)".
    percent = val(app.dialogs().inputBox(prompt, numText(percent)));
    app.shell().setCaption(item, caption + numText(percent) + QStringLiteral("%)"));
}

void AxisCommands::mnuShiftvar_Click()
{
    promptPercent(m_app, QStringLiteral("Enter the % to shift the plot"), m_app.plot().shiftPercent,
                  QStringLiteral("mnuShiftvar"), QStringLiteral("Shift plot amount ("));
}

void AxisCommands::mnuShiftAamount_Click()
{
    // This percentage lives in the program state, apart from the plot's own shiftPercent set by
    // the handler above.
    promptPercent(m_app, QStringLiteral("Enter the % to shift the plot at Max"), m_app.state().maxShiftPercent,
                  QStringLiteral("mnuShiftAamount"), QStringLiteral("Shift amount ("));
}

void AxisCommands::mnuShiftLeftMax_Click()
{
    Shell& shell = m_app.shell();
    // setShiftAtMax is used instead of setChecked because the toolbar button has to follow the
    // check mark.
    shell.setShiftAtMax(!shell.isChecked(QStringLiteral("mnuShiftLeftMax")));
}


bool AxisCommands::applySpanBox(QComboBox* box, bool analog)
{
    // The flag is read when the queued apply runs, not when the signal arrived, so it has to be
    // set at that later moment to have an effect.
    if (m_app.state().spanSuppress)
        return false;
    return m_app.plot().applySpanText(box->currentText(), analog);
}

// The text is read from the box at this point, so a typed range counts as much as a listed one:
// "-5,5" asks for an analog axis from -5 to 5. The result is not used here.
void AxisCommands::cboASpans_click() { applySpanBox(m_cboASpans, true); }
void AxisCommands::cbotSpans_click() { applySpanBox(m_cboTSpans, false); }

}  // namespace tw
