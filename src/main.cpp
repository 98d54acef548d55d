#include "app/ProgramRun.h"
#include "app/StopSignals.h"

#include <QApplication>
#include <QFont>

#include <csignal>

namespace {
extern "C" void onFileSizeLimit(int) {}

// A write past the file-size limit (`ulimit -f`) fails with EFBIG and goes the road of every
// failed write (whole entries, the loss told, the old settings file kept) instead of the signal
// ending the program halfway through a record or a save. Caught rather than ignored, so that
// the programs it starts get the default back; one the caller ignored stays ignored.
void surviveFileSizeLimit()
{
    struct sigaction before {};
    if (::sigaction(SIGXFSZ, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
        return;
    struct sigaction sa {};
    sa.sa_handler = onFileSizeLimit;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &sa, nullptr);
}
}  // namespace

int main(int argc, char** argv)
{
    surviveFileSizeLimit();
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
