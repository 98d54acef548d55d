// The Macros menu: running and choosing macro files, the start-up macro, the routine switches,
// the macro timer and the "&Defined" buttons.

#include "app/App.h"
#include "app/MacroCommands.h"
#include "objeditor/ObjectEditor.h"

#include <QCheckBox>
#include "app/MainWindow.h"
#include "core/Shell.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "ui/options/OptionsDialog.h"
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
    // A null mirror or editorBox means that dialog has no box for the switch. The mirror is a
    // pointer to member, so the table can be built before there is an options dialog to point
    // into.
    const char* item;
    QCheckBox* OptionsDialog::*mirror;
    const char* editorBox;
    bool refresh;
};
// macroSwitch_Click finds its row here by item name, and the constructor wires one command per
// row, so a new switch needs only a new row. mnuUseMsgs skips the refresh because the "Macro"
// panel has no letter for it.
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

// The wired lambdas keep `this`, so the object has to live as long as the menu items and the
// dialog buttons can fire.
MacroCommands::MacroCommands(App& app) : m_app(app)
{
    Shell& shell = app.shell();
    shell.wireCommand(QStringLiteral("mnuMacLoad"), [this] { mnuMacLoad_Click(); });
    shell.wireCommand(QStringLiteral("mnuDefStartupmac"), [this] { mnuDefStartupmac_Click(); });
    shell.wireCommand(QStringLiteral("mnuUseStartup"), [this] { mnuUseStartup_Click(); });
    shell.wireCommand(QStringLiteral("mnuEditMacro"), [this] { mnuEditMacro_Click(); });
    shell.wireCommand(QStringLiteral("mnuLUF"), [this] { mnuLUF_Click(); });
    for (const MacroSwitch& sw : kMacroSwitches) {
        // The name is turned into a QString that the lambda copies, so each item passes its own
        // name to the shared handler.
        const QString item = QLatin1String(sw.item);
        shell.wireCommand(item, [this, item] { macroSwitch_Click(item); });
    }
    shell.wireCommand(QStringLiteral("mnuMacTimerInt"), [this] { mnuMacTimerInt_Click(); });
    // Thirteen items with the index inside the name, "mnuMacButtonRun(0)" to
    // "mnuMacButtonRun(12)".
    for (int i = 0; i <= 12; ++i)
        shell.wireCommand(QStringLiteral("mnuMacButtonRun(%1)").arg(i), [this, i] { mnuMacButtonRun_Click(i); });

    OptionsDialog& opt = m_app.options();
    opt.cmdSelSUMacro->setEnabled(true);
    opt.cmdEditMac->setEnabled(true);
    // The dialog's buttons do not pass through wireCommand, so they call trapped themselves, with
    // the dialog's own handler name as context. With the dialog as context object, the connection
    // ends when the dialog goes.
    QObject::connect(opt.cmdSelSUMacro, &QPushButton::clicked, &opt, [this] {
        trapped(m_app, QStringLiteral("frmOptions.cmdSelSUMacro_Click"), [this] { mnuDefStartupmac_Click(); });
    });
    QObject::connect(opt.cmdEditMac, &QPushButton::clicked, &opt, [this] {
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
        // The state belongs to the shell and is changed only after a real choice, so a cancelled
        // or failed dialog leaves the last file in place. The start-up macro, the macro editing
        // and mnuMacLoad_Click share it.
        d.FileName = chosen;
        d.FileTitle = QFileInfo(chosen).fileName();
    }
    return chosen;
}

}  // namespace

void MacroCommands::mnuMacLoad_Click()
{
    CommonDialogState& d = m_app.shell().CommonDialog2;
    try {
        // An empty title means that no file has been chosen yet. The name set during the load of
        // the window is then replaced by the default in the macro folder.
        if (d.FileTitle.isEmpty())
            d.FileName = m_app.paths().programDir() + QStringLiteral("Macro/untitled.twm");
        // Cleared before the dialog opens, so the routine name is gone even when the user cancels.
        m_app.macro().MacRoutineName.clear();
        QString start = m_app.paths().toNative(d.FileName);
        // A name without a dot is taken as a folder and gets the last title: "C:\Macro\" with the
        // title "a.twm" starts the dialog at "C:\Macro\a.twm".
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

void MacroCommands::mnuDefStartupmac_Click()
{
    const QString chosen = chooseMacroFile(m_app, m_app.shell().CommonDialog2, false);
    if (chosen.isEmpty())
        return;

    // A file in the program's macro folder is kept as its bare name, any other by its full path.
    QString name = ucase(chosen);
    // The comparison is made in capitals and tried with both kinds of slash, as the dialog may
    // return either. With the program in "C:/TW/", the choice "C:\TW\Macro\start.twm" becomes
    // "C:\TW\MACRO\START.TWM" and is kept as "START.TWM".
    const QString dir = m_app.paths().programDir();
    name.remove(ucase(dir + QStringLiteral("Macro/")));
    name.remove(ucase(QString(dir).replace(u'/', u'\\') + QStringLiteral("Macro\\")));

    ProgramState& st = m_app.state();
    // The name goes to four places that have to agree: the program state, the menu caption, the
    // stored setting that Form_Load reads at the next start, and the box of the options dialog.
    st.StartUpMacT = name;
    m_app.mainWindow().menuItem(QStringLiteral("mnuDefStartupmac"))->setText(QStringLiteral("Select Start-Up macro (") + name + u')');
    m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("startupmac2"), name);
    m_app.options().txtSUMacro->setText(name);
    if (m_app.dialogs().msgBoxYesNo(QStringLiteral("Start a new plot using this Macro?")))
        m_app.macro().mnuRunSU_Click();
}

void MacroCommands::mnuUseStartup_Click()
{
    // The mark still has its old value here, because wireCommand undoes Qt's own flip before it
    // runs the command; the new value is therefore its opposite.
    const bool on = !m_app.shell().isChecked(QStringLiteral("mnuUseStartup"));
    m_app.shell().setChecked(QStringLiteral("mnuUseStartup"), on);
    m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("startup"), boolText(on));
    OptionsDialog::setValue(m_app.options().chkUseStartup, on ? 1 : 0);
    m_app.shell().UpdateMacro();
}

void MacroCommands::mnuEditMacro_Click()
{
    // The choice is remembered in the same state as in mnuMacLoad_Click, so the next load dialog
    // starts at the file edited last.
    const QString chosen = chooseMacroFile(m_app, m_app.shell().CommonDialog2, true);
    if (chosen.isEmpty())
        return;
    m_app.dialogs().openInTextEditor(chosen);
}

void MacroCommands::mnuLUF_Click()
{
    m_app.dialogs().openInTextEditor(m_app.paths().toNative(m_app.macro().lookupTableFile()));
}

// Finds the row of the item, flips the mark and brings the mirrors into line. A name that is not
// in the table does nothing.
void MacroCommands::macroSwitch_Click(const QString& item)
{
    for (const MacroSwitch& sw : kMacroSwitches) {
        if (item != QLatin1String(sw.item))
            continue;
        const bool on = !m_app.shell().isChecked(item);
        m_app.shell().setChecked(item, on);
        if (sw.mirror)
            OptionsDialog::setValue(m_app.options().*sw.mirror, on ? 1 : 0);
        if (sw.editorBox)
            m_app.macroEditor().setBox(QLatin1String(sw.editorBox), on ? QStringLiteral("1") : QStringLiteral("0"));
        // mnuUseA has a second mirror in the object editor, besides the macro editor's box that
        // the table names.
        if (item == QLatin1String("mnuUseA"))
            m_app.objectEditor().chkUseA->setChecked(on);
        // The macro timer runs only while this mark is set, so both change together.
        if (item == QLatin1String("mnuMacTimed"))
            m_app.macro().setMacroTimerEnabled(on);
        // Comes after the mark has changed, since UpdateMacro builds the panel's text from the
        // marks.
        if (sw.refresh)
            m_app.shell().UpdateMacro();
        return;
    }
}

void MacroCommands::mnuMacTimerInt_Click()
{
    QTimer* t = m_app.macro().tmrMac;
    const QString answer = m_app.dialogs().inputBox(
        QStringLiteral("Please enter the timer interval (1-60) in seconds:"), numText(t->interval() / 1000.0));
    // The prompt says 60, but only up to 30 seconds is taken.
    const std::optional<double> seconds = toNumber(answer);
    // Text that is not a number, or a number out of range, leaves the interval, the caption and
    // the editor's box as they were.
    if (!seconds || *seconds < 0 || *seconds > 30)
        return;
    // The timer counts in milliseconds: an answer of 2.5 gives 2500.
    t->setInterval(int(roundHalfEven(*seconds * 1000)));
    // The caption repeats the answer as typed, while the macro editor's box is filled from the
    // interval really set.
    m_app.mainWindow().menuItem(QStringLiteral("mnuMacTimerInt"))
        ->setText(QStringLiteral("Set Timer Interval (") + answer + QStringLiteral("sec )"));
    m_app.macroEditor().txtTmrInterval->setText(numText(t->interval() / 1000.0));
    // The new interval counts from now.
    if (m_app.shell().isChecked(QStringLiteral("mnuMacTimed"))) {
        m_app.macro().setMacroTimerEnabled(false);
        m_app.macro().setMacroTimerEnabled(true);
    }
}

// Runs the options dialog's button of the same index, so the menu item and the button do the same
// thing.
void MacroCommands::mnuMacButtonRun_Click(int index) { m_app.options().cmdMacButton_Click(index); }

}  // namespace tw
