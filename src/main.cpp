#include "app/App.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(tw::SettingsStore::titleApp());
    tw::AppConfig cfg;
    // The command line as one text, as the program takes a single file name.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    cfg.commandLine = args.join(u' ');
    tw::App app(cfg);
    app.start();
    return QApplication::exec();
}
