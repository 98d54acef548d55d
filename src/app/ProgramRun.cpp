#include "app/ProgramRun.h"

#include "app/StopSignals.h"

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
    // The program ends only through its main window's unload (File > Exit, the window's close, a
    // stop signal), never because a window closed: answering a box during the start, before
    // the main window shows, must leave the start to go on.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);
    QString failure;
    try {
        // A hang in the program's end after a stop signal's close is ended as one in the close.
        const StopSignals::EndWatch endWatch;
        App app(cfg);
        app.start();
        const StopSignals stopSignals(app);
        return QApplication::exec();
    } catch (...) {
        failure = currentFailureText();
    }
    // The last guard of the start "Main". The program and its windows are gone by now, its error
    // log with them: the same file is written as the program writes it.
    {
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
