// The Macros and Logging menus: running and choosing macro files, the start-up macro, the
// routine switches and the macro timer, and opening the log files in the text editor.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "link/OptionsDialog.h"
#include "maceditor/MacroEditor.h"
#include "macro/MacroEngine.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tw {

namespace {

const QString kUnspecified = QStringLiteral("An unspecified error occured.");
const QString kMacroFilter =
    QStringLiteral("Macros (*.twm);;Pre 3.0 Macros (*.txt);;All Files (*)");

// The switches of "Advanced...": the options box and the macro editor's box that mirror the
// mark, and whether the "Macro" panel is refreshed. The object editor's box is its own to mirror.
struct MacroSwitch {
    const char* item;
    QCheckBox* OptionsDialog::*mirror;
    const char* editorBox;
    bool refresh;
};
const MacroSwitch kMacroSwitches[] = {
    {"mnuNewPStartup", nullptr, nullptr, true},
    {"mnuUseDefault", &OptionsDialog::chkUseDefault, nullptr, true},
    {"mnuUseA", nullptr, "chkUseA", true},
    {"mnuUseMsgs", nullptr, "chkUseM", false},
    {"mnuMacTimed", nullptr, nullptr, true},
    {"mnuUsePlotMax", &OptionsDialog::chkPlotMax, nullptr, true},
    {"mnuMacReset", nullptr, nullptr, true},
    {"mnuMacClick", &OptionsDialog::chkMacClick, nullptr, true},
};

}  // namespace

void MainWindow::wireMacroCommands()
{
    wireCommand(QStringLiteral("mnuMacLoad"), [this] { mnuMacLoad_Click(); });
    wireCommand(QStringLiteral("mnuDefStartupmac"), [this] { mnuDefStartupmac_Click(); });
    wireCommand(QStringLiteral("mnuUseStartup"), [this] { mnuUseStartup_Click(); });
    wireCommand(QStringLiteral("mnuEditMacro"), [this] { mnuEditMacro_Click(); });
    wireCommand(QStringLiteral("mnuLUF"), [this] { mnuLUF_Click(); });
    for (const MacroSwitch& sw : kMacroSwitches) {
        const QString item = QLatin1String(sw.item);
        wireCommand(item, [this, item] { macroSwitch_Click(item); });
    }
    wireCommand(QStringLiteral("mnuMacTimerInt"), [this] { mnuMacTimerInt_Click(); });
    wireCommand(QStringLiteral("mnuOpenDat"), [this] { mnuOpenDat_Click(); });
    wireCommand(QStringLiteral("mnuOpenMsg"), [this] { mnuOpenMsg_Click(); });
    for (const char* name : {"mnuAutoSave", "mnuAutoSnap", "mnuAutoPrint"}) {
        const QString item = QLatin1String(name);
        wireCommand(item, [this, item] { loggingSwitch_Click(item); });
    }
    wireCommand(QStringLiteral("mnuAutoTime"), [this] { mnuAutoTime_Click(); });

    OptionsDialog& opt = m_app.options();
    opt.cmdSelSUMacro->setEnabled(true);
    opt.cmdEditMac->setEnabled(true);
    connect(opt.cmdSelSUMacro, &QPushButton::clicked, this, [this] {
        trapped(m_app, QStringLiteral("frmOptions.cmdSelSUMacro_Click"), [this] { mnuDefStartupmac_Click(); });
    });
    connect(opt.cmdEditMac, &QPushButton::clicked, this, [this] {
        trapped(m_app, QStringLiteral("frmOptions.cmdEditMac_Click"), [this] { mnuEditMacro_Click(); });
    });
}

// --- Macros ---------------------------------------------------------------------------------------

namespace {

// The macro dialog started at its last choice, which it keeps. Empty when cancelled, or when
// the dialog failed (reported with the box).
QString chooseMacroFile(App& app, CommonDialogState& d, bool createPrompt)
{
    QString chosen;
    try {
        chosen = app.dialogs().openFile(app.paths().toNative(d.FileName), kMacroFilter, QStringLiteral("twm"),
                                        createPrompt);
    } catch (...) {
        app.dialogs().msgBox(kUnspecified);
        return {};
    }
    if (!chosen.isEmpty()) {
        d.FileName = chosen;
        d.FileTitle = QFileInfo(chosen).fileName();
    }
    return chosen;
}

}  // namespace

void MainWindow::mnuMacLoad_Click()
{
    CommonDialogState& d = CommonDialog2;
    try {
        if (d.FileTitle.isEmpty())
            d.FileName = m_app.paths().programDir() + QStringLiteral("Macro/untitled.twm");
        m_app.macro().MacRoutineName.clear();
        QString start = m_app.paths().toNative(d.FileName);
        if (!start.contains(u'.'))
            start += d.FileTitle;
        const QString chosen = m_app.dialogs().openFile(start, kMacroFilter, QStringLiteral("twm"));
        if (chosen.isEmpty())
            return;  // cancelled
        d.FileName = chosen;
        d.FileTitle = QFileInfo(chosen).fileName();
        m_app.macro().MacCallText.clear();
        m_app.macro().MacRun(-1);
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

void MainWindow::mnuDefStartupmac_Click()
{
    const QString chosen = chooseMacroFile(m_app, CommonDialog2, false);
    if (chosen.isEmpty())
        return;

    // A file in the program's macro folder is kept as its bare name, any other by its full path.
    QString name = chosen.toUpper();
    const QString dir = m_app.paths().programDir();
    name.remove((dir + QStringLiteral("Macro/")).toUpper());
    name.remove((QString(dir).replace(u'/', u'\\') + QStringLiteral("Macro\\")).toUpper());

    ProgramState& st = m_app.state();
    st.StartUpMacT = name;
    menuItem(QStringLiteral("mnuDefStartupmac"))->setText(QStringLiteral("Select Start-Up macro (") + name + u')');
    m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("startupmac2"), name);
    m_app.options().txtSUMacro->setText(name);
    if (m_app.dialogs().msgBoxYesNo(QStringLiteral("Start a new plot using this Macro?")))
        m_app.macro().mnuRunSU_Click();
}

void MainWindow::mnuUseStartup_Click()
{
    const bool on = !isChecked(QStringLiteral("mnuUseStartup"));
    setChecked(QStringLiteral("mnuUseStartup"), on);
    m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("startup"), boolText(on));
    OptionsDialog::setValue(m_app.options().chkUseStartup, on ? 1 : 0);
    UpdateMacro();
}

void MainWindow::mnuEditMacro_Click()
{
    const QString chosen = chooseMacroFile(m_app, CommonDialog2, true);
    if (chosen.isEmpty())
        return;
    m_app.dialogs().openInTextEditor(chosen);
}

void MainWindow::mnuLUF_Click()
{
    m_app.dialogs().openInTextEditor(m_app.paths().toNative(m_app.macro().lookupTableFile()));
}

void MainWindow::macroSwitch_Click(const QString& item)
{
    for (const MacroSwitch& sw : kMacroSwitches) {
        if (item != QLatin1String(sw.item))
            continue;
        const bool on = !isChecked(item);
        setChecked(item, on);
        if (sw.mirror)
            OptionsDialog::setValue(m_app.options().*sw.mirror, on ? 1 : 0);
        if (sw.editorBox)
            m_app.macroEditor().setBox(QLatin1String(sw.editorBox), on ? QStringLiteral("1") : QStringLiteral("0"));
        if (item == QLatin1String("mnuMacTimed"))
            m_app.macro().setMacroTimerEnabled(on);
        if (sw.refresh)
            UpdateMacro();
        return;
    }
}

void MainWindow::mnuMacTimerInt_Click()
{
    QTimer* t = m_app.macro().tmrMac;
    const QString answer = m_app.dialogs().inputBox(
        QStringLiteral("Please enter the timer interval (1-60) in seconds:"), numText(t->interval() / 1000.0));
    // The prompt says 60, but only up to 30 seconds is taken.
    const std::optional<double> seconds = toNumber(answer);
    if (!seconds || *seconds < 0 || *seconds > 30)
        return;
    t->setInterval(int(roundHalfEven(*seconds * 1000)));
    menuItem(QStringLiteral("mnuMacTimerInt"))
        ->setText(QStringLiteral("Set Timer Interval (") + answer + QStringLiteral("sec )"));
    m_app.macroEditor().txtTmrInterval->setText(numText(t->interval() / 1000.0));
    // The new interval counts from now.
    if (isChecked(QStringLiteral("mnuMacTimed"))) {
        m_app.macro().setMacroTimerEnabled(false);
        m_app.macro().setMacroTimerEnabled(true);
    }
}

// --- Logging --------------------------------------------------------------------------------------

void MainWindow::mnuOpenDat_Click()
{
    m_app.logs().CloseDatFile();
    m_app.dialogs().openInTextEditor(m_app.logs().dataLogPath());
}

void MainWindow::mnuOpenMsg_Click()
{
    m_app.dialogs().openInTextEditor(m_app.logs().messageLogPath());
}

void MainWindow::loggingSwitch_Click(const QString& item)
{
    setChecked(item, !isChecked(item));
    updatelogging();
}

void MainWindow::mnuAutoTime_Click()
{
    setChecked(QStringLiteral("mnuAutoPoints"), false);
    setChecked(QStringLiteral("mnuAutoTime"), true);
    updatelogging();
}

void MainWindow::mnuAutoPoints_Click()
{
    setChecked(QStringLiteral("mnuAutoTime"), false);
    setChecked(QStringLiteral("mnuAutoPoints"), true);
    updatelogging();
}

}  // namespace tw
