#pragma once
// The Axis menu as a command object: its prompts (grid lines, limits, labels, the number mask),
// the time base and the real-time axis, the span operations (also run by the toolbar's eight
// span buttons), the shift-percent prompts, "Shift Left at Max" and the two span boxes of the
// status strip. It wires its items, buttons and boxes itself; the handlers keep the program's
// names and forward to the plot.

#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tw {

class App;
class OptionsDialog;

// Asks for a percentage with the present one as default (a cancelled or unreadable answer
// gives 0) and shows it in the item's caption: caption & percent & "%)".
void promptPercent(App& app, const QString& prompt, double& percent, const QString& item, const QString& caption);

class AxisCommands {
public:
    // The span boxes of the status strip: the analog and the time span box.
    AxisCommands(App& app, QComboBox* cboASpans, QComboBox* cboTSpans);
    AxisCommands(const AxisCommands&) = delete;
    AxisCommands& operator=(const AxisCommands&) = delete;

    // Numeric prompts: an answer that is not a number as a whole changes nothing. The options
    // box gets the answer as typed; the plot is redrawn.
    void mnuGridX_Click();
    void mnuGridY_Click();
    // Analog limits; on the logarithmic scale an answer whose logarithm is not whole becomes 0.1.
    void mnuAmin_Click();
    void mnuAmax_Click();
    // Time limits, taken as seconds whatever the time base.
    void mnuTmin_Click();
    void mnuTmax_Click();
    // Text prompts: any answer, a cancelled box giving the empty text.
    void mnuYlabel_Click();
    void mnuValueMask_Click();
    void mnuCustomTime_Click();
    // The time base: divisor and label, and the options dialog's time-unit choice.
    void mnuHours_Click();
    void mnuMin_Click();
    void mnuSec_Click();
    // "Real Time": the time-axis label kept and "Time" shown, or the kept label back.
    void mnuRealTime_Click();

    // The span operations.
    void mnuDoubleA_Click();
    void mnuHalfA_Click();
    void mnuDoubleT_Click();
    void mnuHalveT_Click();
    // Shift Analog Up holds the receive events off (RThreshold 0) until after the redraw.
    void mnuShiftUp_Click();
    void mnuShiftDown_Click();
    void mnuShiftLeft_Click();
    void mnuShiftRight_Click();
    void mnuAutoScale_Click();
    // Prompts for the shift percentages; a cancelled answer gives 0.
    void mnuShiftvar_Click();
    void mnuShiftAamount_Click();
    // "Shift Left at Max": the check inverted, the toolbar's "Shift" pressed to match.
    void mnuShiftLeftMax_Click();
    // The span boxes apply their text "min,max" (nothing while spanSuppress is set, nothing
    // without a comma; equal limits are refused in status panel 2), then redraw.
    void cboASpans_click();
    void cbotSpans_click();

private:
    void wire();
    void wireSpanBoxes();
    // Asks a numeric prompt; an answer that is a number as a whole (after `rule`, which may
    // change both) becomes `target`, the answer goes into `box`, and the plot is redrawn.
    void promptNumber(const QString& prompt, const QString& defaultText, double& target, QLineEdit* box,
                      const std::function<void(QString& answer, double& number)>& rule = {});
    void analogLimit(const QString& prompt, double& limit, QLineEdit* box);
    void timeBase(double divisor, const QString& label, QRadioButton* choice, void (OptionsDialog::*handler)());
    bool applySpanBox(QComboBox* box, bool analog);

    App& m_app;
    QComboBox* m_cboASpans;
    QComboBox* m_cboTSpans;
};

}  // namespace tw
