#include "app/App.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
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
    // The program traps its own failures; one that still reaches here ends it with a word of why
    // rather than an abort.
    try {
        tw::App app(cfg);
        app.start();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tracewell stopped: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Tracewell stopped: Unknown error\n");
    }
    return 1;
}
