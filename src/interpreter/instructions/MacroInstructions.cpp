// Macro-control instructions: running a routine or the start-up macro (MACR, MACS), naming and
// clearing macro variables (MVAR, CVAR), the pointer "&" stands for (PNTR), the lookup table in
// a text editor (ESPT), the default macro and the start-up parameters (DEFS, DEFP), the routine
// switches (NPSU USER USEP USED USEA USEC USET USEM) and the macro timer's interval (INTT).
// The parameter text keeps the separator that follows the keyword.

#include "core/EngineContext.h"
#include "core/Dialogs.h"
#include "core/LineState.h"
#include "core/Paths.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "files/PlotFiles.h"
#include "link/Options.h"
#include "macro/MacroEngine.h"

#include <QTimer>
#include <optional>

namespace tw {

namespace {

// A path without the name at its end: its folder, ending in its last separator ("\\" or
// "/"); empty when it has none. Only the end goes: the same name may stand in a folder too.
QString folderPart(const QString& path)
{
    return path.left(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

// Whether a path begins with the folder, compared as "(ME)" compares them: in upper case and
// with either separator.
bool inFolderOf(const QString& path, const QString& folder)
{
    auto form = [](const QString& s) { return ucase(s).replace(u'\\', u'/'); };
    return form(path).startsWith(form(folder));
}

}  // namespace

void registerMacroInstructions(EngineContext& app, KeywordTable& table)
{
    table.add(QStringLiteral("MACR"), [&app](Instruction& ins) { app.macro().MACR(ins.param); });
    table.add(QStringLiteral("MACS"), [&app](Instruction&) { app.macro().mnuRunSU_Click(); });

    // A name for the next slot, with or without a value; names are not checked for duplicates.
    table.add(QStringLiteral("MVAR"), [&app](Instruction& ins) {
        MacroVars& v = app.macro().vars();
        const QString& p = ins.param;
        const int i = v.MacVarCount;
        const qsizetype k = p.indexOf(u'=');
        if (k >= 0) {
            v.MacVarNames[size_t(i)] = trim(QStringView(p).left(k));
            QString value = p.mid(k + 1);
            if (trim(value) == QLatin1String("&"))
                v.MacVars[size_t(i)] = str(i);
            else
                v.MacVars[size_t(i)] = app.macro().macValues(value);
        } else {
            v.MacVarNames[size_t(i)] = trim(p);
        }
        v.MacVarCount = i + 1;
        if (v.MacVarCount >= MacroVars::kNameCount) {
            app.shell().statusReport(QStringLiteral(" Out of variable space"));
            v.MacVarCount = MacroVars::kNameCount - 1;
        }
    });
    // The names are forgotten; the values stay in their slots.
    table.add(QStringLiteral("CVAR"), [&app](Instruction&) { app.macro().vars().MacVarCount = 0; });
    table.add(QStringLiteral("PNTR"), [&app](Instruction& ins) { app.macro().vars().MacPointer = trim(ins.param); });

    // The lookup table of the default macro, the file the line expansion's lookups read. The
    // editor is started even when the file does not exist yet.
    table.add(QStringLiteral("ESPT"), [&app](Instruction&) {
        app.dialogs().openInTextEditor(app.paths().toNative(app.macro().lookupTableFile()));
    });

    // The default macro. The macro dialog is left at the macro's file when it is named from
    // the program's macro folder (a name in that folder's terms, or a full path into it), so
    // that "(ME)", which names such a file without that folder, gives the name back whole and
    // the program's own plot file ("!DEFS (ME)") keeps the macro; a macro elsewhere leaves the
    // dialog at its folder. A plot file may name only a macro file of the user's: the file its
    // name stands for, which New Plot, the data lines and the messages would run, lies in the
    // program's macro folder or a folder below it (not the plot file itself, a file beside it
    // or any file elsewhere).
    table.add(QStringLiteral("DEFS"), [&app](Instruction& ins) {
        const QString name = trim(ins.param);
        if (app.lineState().lineSource == LineState::Source::PlotFile
            && !app.macro().defaultMacroInMacroFolder(name)) {
            app.shell().statusReport(trim(QString(ins.line).remove(u'\r'))
                                     + QStringLiteral(" -- Not allowed in a plot file"));
            return;
        }
        app.state().StartUpMac = name;
        const QString folder = app.macro().macroFolder();
        const QString file = Paths::inFolder(folder, name);
        app.shell().CommonDialog2.FileName = inFolderOf(file, folder) ? file : folderPart(file);
    });
    table.add(QStringLiteral("DEFP"), [&app](Instruction& ins) {
        app.state().startUpParams = ins.param;
        app.optionValues().setText(Options::Text::StartUpParams, ins.param);
    });

    // Routine switches: the menu mark, then the mirror box (whose own handler copies it to the
    // mark and refreshes the "Macro" panel), then the panel.
    // "USEA" mirrors into the macro editor's box, reached by name like the settings text does.
    struct Switch {
        const char* keyword;
        const char* item;
        std::optional<Options::Check> mirror;
        const char* editorBox;
        bool refresh;
    };
    static const Switch kSwitches[] = {
        {"NPSU", "mnuNewPStartup", Options::Check::NewPlotStartUp, nullptr, true},
        {"USER", "mnuMacReset", std::nullopt, nullptr, true},
        {"USEP", "mnuUsePlotMax", Options::Check::PlotMax, nullptr, true},
        {"USED", "mnuUseDefault", Options::Check::UseDefault, nullptr, true},
        {"USEA", "mnuUseA", std::nullopt, "chkUseA", true},
        {"USEC", "mnuMacClick", Options::Check::MacroClick, nullptr, true},
        {"USET", "mnuMacTimed", Options::Check::MacroTimer, nullptr, true},
        {"USEM", "mnuUseMsgs", std::nullopt, nullptr, false},
    };
    for (const Switch& sw : kSwitches) {
        table.add(QLatin1String(sw.keyword), [&app, &sw](Instruction& ins) {
            const bool on = switchOn(ins.param);
            Shell& w = app.shell();
            w.setChecked(QLatin1String(sw.item), on);
            if (QLatin1String(sw.keyword) == QLatin1String("USET")) {
                app.macro().setMacroTimerEnabled(on);
            }
            if (sw.mirror)
                app.optionValues().setCheck(*sw.mirror, on ? 1 : 0);
            if (sw.editorBox)
                app.plotFiles().setMacroBox(QLatin1String(sw.editorBox), on ? QStringLiteral("1") : QStringLiteral("0"));
            if (sw.refresh)
                w.UpdateMacro();
        });
    }

    // The timer interval in seconds, above 0.1 and at most 30; anything else is ignored. A
    // running timer starts counting the new interval now.
    table.add(QStringLiteral("INTT"), [&app](Instruction& ins) {
        const double s = val(ins.param);
        if (!(s > 0.1 && s <= 30))
            return;
        QTimer* t = app.macro().tmrMac;
        t->setInterval(int(roundHalfEven(s * 1000)));
        app.shell().setCaption(QStringLiteral("mnuMacTimerInt"),
                               QStringLiteral("Set Timer Interval (") + ins.param + QStringLiteral(" sec )"));
        if (t->isActive()) {
            t->stop();
            t->start();
        }
    });

    // A "!MATH" line has done its work while it was expanded; the entry keeps it from being
    // reported as unknown.
    table.add(QStringLiteral("MATH"), [](Instruction&) {});
}

}  // namespace tw
