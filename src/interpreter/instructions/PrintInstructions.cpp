// The print and snapshot family of the "!" instructions: SNAP JPGQ APRN PRNT PSIZ MPRN DPRN,
// and WAVS / PSND, the two names of the switch that lets drawing lines play sound files.

#include "core/Dialogs.h"
#include "core/EngineContext.h"
#include "core/Shell.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "core/TextNum.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/Options.h"


namespace tw {

namespace {
void markSwitch(EngineContext& app, KeywordTable& table, const char* keyword, const char* item)
{
    table.add(QLatin1String(keyword), [&app, item](Instruction& ins) {
        app.shell().setChecked(QLatin1String(item), switchOn(ins.param));
    });
}
}  // namespace

void registerPrintInstructions(EngineContext& app, KeywordTable& table)
{
    // SNAP [name]: the name, else the plot title, else "Untitled"; the file-access guard is
    // asked about the picture's file before anything is written, as for a saved plot.
    table.add(QStringLiteral("SNAP"), [&app](Instruction& ins) {
        QString name = trim(ins.param);
        if (name.isEmpty())
            name = trim(app.state().PlotTitle);
        if (name.isEmpty())
            name = QStringLiteral("Untitled");
        app.snapshots().snapshot(name, Snapshots::Road::Instruction);
        app.dialogs().waits().letEventsRun();
    });
    table.add(QStringLiteral("JPGQ"), [&app](Instruction& ins) { app.optionValues().setText(Options::Text::JpegQuality, trim(ins.param)); });
    table.add(QStringLiteral("APRN"), [&app](Instruction& ins) {
        app.shell().setChecked(QStringLiteral("mnuAutoPrint"), switchOn(ins.param));
        app.shell().updatelogging();
    });
    table.add(QStringLiteral("PRNT"), [&app](Instruction&) { app.printing().mnuFilePrint_Click(); });
    table.add(QStringLiteral("PSIZ"), [&app](Instruction& ins) {
        const double size = val(ins.param);
        app.state().printSizePercent = size;
        app.shell().setCaption(QStringLiteral("mnuSize"), QStringLiteral("Plot Size (") + numText(size)
                                                                       + QStringLiteral("%)"));
    });
    markSwitch(app, table, "MPRN", "mnuMultiPrint");
    table.add(QStringLiteral("DPRN"), [&app](Instruction&) { app.printing().killPrint(); });
    markSwitch(app, table, "WAVS", "mnuPlayWav");
    markSwitch(app, table, "PSND", "mnuPlayWav");
}

}  // namespace tw
