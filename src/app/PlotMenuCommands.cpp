// The Plot menu: the options dialog's toggle, reset and refresh, what happens at the maximum,
// the data-format switches of "Advanced...", the flush share and the area and gap choices of
// "Plot Mode". The settings are the items' own check marks, mirrored where the options dialog
// shows them; the instructions of the same names set them through the same helpers.

#include "app/App.h"
#include "app/MainWindow.h"
#include "drawing/DrawKeywords.h"
#include "link/FieldSplit.h"
#include "link/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

namespace tw {

void MainWindow::wirePlotMenuCommands()
{
    const std::pair<const char*, Command> commands[] = {
        {"mnuConfigPort", &MainWindow::mnuConfigPort_Click},
        {"mnuReset", &MainWindow::mnuReset_Click},
        {"mnuRefresh", &MainWindow::mnuRefresh_Click},
        {"mnuMaxTimeReset", &MainWindow::mnuMaxTimeReset_Click},
        {"mnuResetStop", &MainWindow::mnuResetStop_Click},
        {"mnuCircBuffer", &MainWindow::mnuCircBuffer_Click},
        {"mnuErrT", &MainWindow::mnuErrT_Click},
        {"mnuClearQue", &MainWindow::mnuClearQue_Click},
        {"mnuSpecialParse", &MainWindow::mnuSpecialParse_Click},
        {"mnuParseChar", &MainWindow::mnuParseChar_Click},
        {"mnuFlushAmount", &MainWindow::mnuFlushAmount_Click},
        {"mnuArea1", &MainWindow::mnuArea1_Click},
        {"mnuArea2", &MainWindow::mnuArea2_Click},
        {"mnuRGAP", &MainWindow::mnuRGAP_Click},
        {"mnuTGAP", &MainWindow::mnuTGAP_Click},
        {"mnuShowRedrawing", &MainWindow::mnuShowRedrawing_Click},
        {"mnuSquareDig", &MainWindow::mnuSquareDig_Click},
    };
    // Each pair ties an item's name to its handler, so a new command needs an entry here as well
    // as its method.
    wireCommands(commands);
    tbToolBar->wire(QStringLiteral("Reset"), [this] { mnuReset_Click(); });
}

// The new state is returned so that a caller can pass it on to the options dialog without reading
// the mark again.
bool MainWindow::toggleCheck(const QString& item)
{
    const bool on = !isChecked(item);
    setChecked(item, on);
    return on;
}

void MainWindow::mnuConfigPort_Click()
{
    mnuViewOptions_Click();
    // Runs what the toggle left in the event queue before control returns to the caller.
    QCoreApplication::processEvents();
}

void MainWindow::mnuReset_Click() { ResetPlot(); }
void MainWindow::mnuRefresh_Click() { redraw(); }

void MainWindow::mnuMaxTimeReset_Click() { setMaxByTime(true); }

void MainWindow::mnuResetPntsMax_Click() { setMaxByTime(false); }

// Both marks are written from one flag, so exactly one of the pair is checked: true checks
// mnuMaxTimeReset and clears mnuResetPntsMax, false does the reverse. Choosing the item that is
// already checked leaves it checked, as neither handler toggles.
void MainWindow::setMaxByTime(bool byTime)
{
    setChecked(QStringLiteral("mnuMaxTimeReset"), byTime);
    setChecked(QStringLiteral("mnuResetPntsMax"), !byTime);
    updateplotbar();
}

// Only the inversion happens here; setStopAtMax takes an absolute state, so calling it twice with
// the same value leaves the same result.
void MainWindow::mnuResetStop_Click() { setStopAtMax(!isChecked(QStringLiteral("mnuResetStop"))); }

// Keeps the menu mark and the toolbar's "Stop" button in step; a change made to one of them alone
// would let them disagree.
void MainWindow::setStopAtMax(bool on)
{
    setChecked(QStringLiteral("mnuResetStop"), on);
    setToolValue(QStringLiteral("Stop"), on ? 1 : 0);
}

void MainWindow::mnuCircBuffer_Click()
{
    // The mark is toggled here as well: when the box already holds the new value its handler
    // does not run.
    const bool on = toggleCheck(QStringLiteral("mnuCircBuffer"));
    // The box takes a number, not a bool: 1 for checked, 0 for cleared.
    OptionsDialog::setValue(m_app.options().chkFlush, on ? 1 : 0);
    updateplotbar();
}

void MainWindow::mnuErrT_Click() { toggleCheck(QStringLiteral("mnuErrT")); }

void MainWindow::mnuClearQue_Click() { m_app.rawdatain().clear(); }

void MainWindow::mnuSpecialParse_Click()
{
    // The toggle runs first, as the argument, so chooseSpecialParse receives the new state and not
    // the old one.
    m_app.options().chooseSpecialParse(toggleCheck(QStringLiteral("mnuSpecialParse")));
}

void MainWindow::mnuParseChar_Click()
{
    // A reference to the live setting: the old delimiter is handed to the prompt, then the answer
    // overwrites it in place. The item's caption and the options dialog's text are both rewritten
    // from it; the answer ";" gives "Special Parse Delimiter (;)", an empty one gives "()".
    QString& c = m_app.fields().ParseChar;
    c = m_app.dialogs().inputBox(QStringLiteral("Special Parse Delimiter"), c, QStringLiteral("Parse Character"));
    menuItem(QStringLiteral("mnuParseChar"))->setText(QStringLiteral("Special Parse Delimiter (") + c + u')');
    m_app.options().txtParseChar->setText(c);
}

void MainWindow::mnuFlushAmount_Click()
{
    // promptPercent writes the answer straight into flushPercent and closes the caption itself,
    // which is why the text here ends at the open bracket: 25 gives "Flush Amount (25%)".
    promptPercent(QStringLiteral("Enter the % of stored points to drop at a flush"), m_app.plot().flushPercent,
                  QStringLiteral("mnuFlushAmount"), QStringLiteral("Flush Amount ("));
}

void MainWindow::mnuArea1_Click()
{
    // The mode is set before the panel update and the redraw, so that both run with the new
    // choice; mnuArea2_Click keeps the same order with mode 1.
    setAreaMode(m_app, 0);
    updateplotbar();
    redraw();
}

void MainWindow::mnuArea2_Click()
{
    setAreaMode(m_app, 1);
    updateplotbar();
    redraw();
}

void MainWindow::mnuRGAP_Click()
{
    // The inverse of the present mark goes to setRightGap instead of through toggleCheck, and the
    // plot is redrawn after it.
    setRightGap(m_app, !isChecked(QStringLiteral("mnuRGAP")));
    redraw();
}

void MainWindow::mnuTGAP_Click()
{
    setTopGap(m_app, !isChecked(QStringLiteral("mnuTGAP")));
    redraw();
}

// Only the mark changes, with no redraw from here; the same holds for mnuSquareDig_Click.
void MainWindow::mnuShowRedrawing_Click() { toggleCheck(QStringLiteral("mnuShowRedrawing")); }
void MainWindow::mnuSquareDig_Click() { toggleCheck(QStringLiteral("mnuSquareDig")); }

}  // namespace tw
