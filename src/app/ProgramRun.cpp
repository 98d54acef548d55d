#include "app/ProgramRun.h"

#include "core/Clock.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "ui/Dialogs.h"

#include <QApplication>

#include <cstdio>

namespace tw {

int runProgram(const AppConfig& cfg, const Dialogs::Recorder& boxes)
{
    QString failure;
    bool logged = false;  // the start's own guard wrote the error-log line
    try {
        App app(cfg);
        try {
            app.start();
        } catch (...) {
            logged = true;
            throw;
        }
        return QApplication::exec();
    } catch (...) {
        failure = currentFailureText();
    }
    // The program and its windows are gone by now; what stopped it is said all the same.
    if (!logged) {
        // Its error log went with it: the same file, written as the program writes it.
        const Paths paths(cfg.paths);
        ProgramState state;
        const Clock clock;
        ErrorLog log(paths, state, clock);
        log.raise(failure);
        log.WriteErrorLog(QStringLiteral("Main"));
    }
    std::fprintf(stderr, "Tracewell stopped: %s\n", qPrintable(failure));
    WidgetDialogs dialogs;
    if (boxes)
        dialogs.setRecorder(boxes);
    dialogs.msgBoxCritical(failure);
    return 1;
}

}  // namespace tw
