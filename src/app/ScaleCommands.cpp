// The main window's scale commands: the Axis menu's span operations (also run by the toolbar's
// span buttons and the scale instructions), the shift-percent prompts, "Shift Left at Max", and
// the span boxes of the strip frmT.

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "link/DeviceComm.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <memory>

namespace tw {

namespace {

// Runs a command when its widget loses the keyboard focus.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<void()> onFocusOut) : QObject(parent), m_f(std::move(onFocusOut)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_f();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_f;
};

}  // namespace

void MainWindow::wireScaleCommands()
{
    const std::pair<const char*, void (MainWindow::*)()> commands[] = {
        {"mnuDoubleA", &MainWindow::mnuDoubleA_Click},       {"mnuHalfA", &MainWindow::mnuHalfA_Click},
        {"mnuDoubleT", &MainWindow::mnuDoubleT_Click},       {"mnuHalveT", &MainWindow::mnuHalveT_Click},
        {"mnuShiftUp", &MainWindow::mnuShiftUp_Click},       {"mnuShiftDown", &MainWindow::mnuShiftDown_Click},
        {"mnuShiftLeft", &MainWindow::mnuShiftLeft_Click},   {"mnuShiftRight", &MainWindow::mnuShiftRight_Click},
        {"mnuAutoScale", &MainWindow::mnuAutoScale_Click},   {"mnuShiftvar", &MainWindow::mnuShiftvar_Click},
        {"mnuShiftAamount", &MainWindow::mnuShiftAamount_Click},
        {"mnuShiftLeftMax", &MainWindow::mnuShiftLeftMax_Click},
    };
    wireCommands(commands);
    wireCommand(QStringLiteral("mnuLogY"), [this] { m_app.plot().mnuLogY_Click(); });
    // The toolbar's eight span buttons run the same commands.
    const std::pair<const char*, Command> buttons[] = {
        {"Adouble", &MainWindow::mnuDoubleA_Click}, {"Ahalve", &MainWindow::mnuHalfA_Click},
        {"Aup", &MainWindow::mnuShiftUp_Click},     {"ADown", &MainWindow::mnuShiftDown_Click},
        {"Tdouble", &MainWindow::mnuDoubleT_Click}, {"Thalve", &MainWindow::mnuHalveT_Click},
        {"Tleft", &MainWindow::mnuShiftLeft_Click}, {"TRight", &MainWindow::mnuShiftRight_Click},
    };
    for (const auto& entry : buttons) {
        const Command command = entry.second;
        tbToolBar->wire(QLatin1String(entry.first), [this, command] { (this->*command)(); });
    }

    // The span boxes: a pick from the list, Enter, and leaving the box apply the box's text.
    // Typed texts are not added to the list (the instructions add theirs themselves).
    const std::pair<QComboBox*, void (MainWindow::*)()> boxes[] = {
        {cboASpans, &MainWindow::cboASpans_click},
        {cboTSpans, &MainWindow::cbotSpans_click},
    };
    for (const auto& entry : boxes) {
        QComboBox* box = entry.first;
        const auto apply = entry.second;
        box->setInsertPolicy(QComboBox::NoInsert);
        const QString proc = QStringLiteral("frmmain.") + box->objectName() + QStringLiteral("_Click");
        // One user action can reach the box by several signals (Enter also ends the editing,
        // which picks a matching list entry): they are gathered into one apply, run as soon
        // as the event loop is free.
        auto pending = std::make_shared<bool>(false);
        auto run = [this, apply, proc, pending] {
            if (*pending)
                return;
            *pending = true;
            QMetaObject::invokeMethod(
                this,
                [this, apply, proc, pending] {
                    *pending = false;
                    guardEntry(m_app, proc, [&] { (this->*apply)(); });
                },
                Qt::QueuedConnection);
        };
        connect(box, &QComboBox::activated, this, run);
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, run);
        box->lineEdit()->installEventFilter(new FocusOutFilter(box, run));
    }
}

void MainWindow::mnuDoubleA_Click() { m_app.plot().doubleAnalog(); }
void MainWindow::mnuHalfA_Click() { m_app.plot().halveAnalog(); }
void MainWindow::mnuDoubleT_Click() { m_app.plot().doubleTime(); }
void MainWindow::mnuHalveT_Click() { m_app.plot().halveTime(); }

void MainWindow::mnuShiftUp_Click()
{
    // No receive events while the plot moves up; back on after the redraw, also when it fails.
    const ReceiveHold hold(m_app.deviceComm());
    m_app.plot().shiftAnalog(true);
}

void MainWindow::mnuShiftDown_Click() { m_app.plot().shiftAnalog(false); }
void MainWindow::mnuShiftLeft_Click() { m_app.plot().shiftTime(true); }
void MainWindow::mnuShiftRight_Click() { m_app.plot().shiftTime(false); }
void MainWindow::mnuAutoScale_Click() { m_app.plot().autoScale(); }

void MainWindow::promptPercent(const QString& prompt, double& percent, const QString& item, const QString& caption)
{
    percent = val(m_app.dialogs().inputBox(prompt, numText(percent)));
    menuItem(item)->setText(caption + numText(percent) + QStringLiteral("%)"));
}

void MainWindow::mnuShiftvar_Click()
{
    promptPercent(QStringLiteral("Enter the % to shift the plot"), m_app.plot().shiftPercent,
                  QStringLiteral("mnuShiftvar"), QStringLiteral("Shift plot amount ("));
}

void MainWindow::mnuShiftAamount_Click()
{
    promptPercent(QStringLiteral("Enter the % to shift the plot at Max"), m_app.state().maxShiftPercent,
                  QStringLiteral("mnuShiftAamount"), QStringLiteral("Shift amount ("));
}

void MainWindow::mnuShiftLeftMax_Click()
{
    setShiftAtMax(!isChecked(QStringLiteral("mnuShiftLeftMax")));
}

void MainWindow::setShiftAtMax(bool on)
{
    setChecked(QStringLiteral("mnuShiftLeftMax"), on);
    setToolValue(QStringLiteral("Shift"), on ? 1 : 0);
}

bool MainWindow::applySpanBox(QComboBox* box, bool analog)
{
    if (m_app.state().spanSuppress)
        return false;
    return m_app.plot().applySpanText(box->currentText(), analog);
}

void MainWindow::cboASpans_click() { applySpanBox(cboASpans, true); }
void MainWindow::cbotSpans_click() { applySpanBox(cboTSpans, false); }

}  // namespace tw
