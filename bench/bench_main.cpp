// Benchmarks of the data path. Run without arguments: every benchmark prints one figure per
// line as "<name> <value> <unit>", and every ratio between two figures that has a bar prints
// as "<a> / <b> <median> (pairs <lowest> to <highest>; <n> of <m> at full speed)". A ratio is
// measured in one process as interleaved pairs of runs (a, b, a, b, ...; each run long enough to
// be timed well): each pair gives one ratio, the median of the pairs is the ratio, so a change of
// the machine's load during the run moves both sides of a pair alike. Runs are timed in processor
// time. Pairs run while a speed probe showed the machine slower than at full speed do not count
// (see measureAll). A figure that takes part in ratios is the median of its counted runs. With
// "--check" the ratios' medians (and the figures with a bar of their own) are checked against
// their bars and the exit code is 1 when one fails.
// "NAME" runs only the benchmarks whose name starts with NAME, each once, without ratios;
// "NAME --one-fill" runs the one benchmark NAME over one fill of its text, for an instruction
// counting profiler.
//
// The machinery that measures is BenchMachinery.{h,cpp}; the figures and their bars are the
// table in Figures.cpp.
#include "BenchMachinery.h"

#include <QApplication>
#include <QByteArray>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The tests' fonts, so that drawn text costs the same on every machine.
    if (qgetenv("FONTCONFIG_FILE").isEmpty())
        qputenv("FONTCONFIG_FILE", TW_FONTS_CONF);
    QApplication app(argc, argv);
    const bool check = argc > 1 && QByteArray(argv[1]) == "--check";
    const QByteArray only = argc > 1 && !check ? QByteArray(argv[1]) : QByteArray();
    tw::bench::oneFill = argc > 2 && QByteArray(argv[2]) == "--one-fill";
    if (!only.isEmpty())
        return tw::bench::runNamed(only);
    return tw::bench::runAll(check);
}
