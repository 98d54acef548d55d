// The plot file instruction SAVP of the file family.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/PlotFiles.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

namespace tw {

void registerPlotFileInstructions(EngineContext& app, KeywordTable& table)
{
    // SAVP [name]: the plot file under the name built from the argument; failures go to the
    // interpreter's error handling.
    table.add(QStringLiteral("SAVP"), [&app](Instruction& ins) {
        PlotFiles& files = app.plotFiles();
        QString given;
        const QString name = trim(files.savpFileName(ins.param, &given));
        app.shell().CommonDialog1.FileName = name;
        // The name holds its folder: the file asked about is the file written. A wildcard is
        // judged in what the line gives, not in the program folder's own name.
        const QString path = app.paths().filePath(QString(), name);
        if (files.hooks.CheckKill && !files.hooks.CheckKill(GivenFile(given, path)))
            return;
        files.SavePlot(path);
    });
}

}  // namespace tw
