#include "app/ProgramRun.h"
#include "app/StopSignals.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    // A stop signal from the first moment on closes the program once it can, settings saved,
    // instead of ending it halfway through its start.
    tw::StopSignals::catchSignals();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(tw::SettingsStore::titleApp());
    // Object and window texts name this face; the system has none of that name, and its own
    // sans-serif is wider than what the layouts assume. The installed metric-compatible face
    // keeps their widths.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    tw::AppConfig cfg;
    // The command line as one text, as the program takes a single file name.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    cfg.commandLine = args.join(u' ');
    // A failure that still reaches the run ends the program with a word of why, to the user
    // and in the error log, rather than an abort.
    return tw::runProgram(cfg);
}
