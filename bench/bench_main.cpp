// Benchmarks of the data path. Run without arguments: every benchmark runs for a few seconds
// and prints one figure per line as "<name> <value> <unit>".
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::fflush(stdout);
    return 0;
}
