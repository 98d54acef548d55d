// A program that runs for a day holds no more memory at its end than what it keeps by its own
// rules: the stored points up to their maximum, the log list up to its limit, the messages. A
// hundred thousand mixed device lines (data, messages, bracket arithmetic, errors, objects made
// and removed) run through one instance, and the heap in use after them is where it was after
// the first of them.

#include "HeapInUse.h"
#include "LineFixture.h"
#include "MixedLines.h"
#include "plot/Plot.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"

#include <QtTest>

using namespace tw;
using tw::test::heapInUse;
using tw::test::mixedLines;

class TstManyLines : public QObject {
    Q_OBJECT
private slots:
    void heapReturnsAfterManyLines()
    {
        if (heapInUse() < 0)
            QSKIP("the heap in use is known only with the C library's own allocator");
        tw::test::LineFixture t;
        // The window's delayed first layout makes the plot's page: made now, not whenever the
        // lines below first let the timer run.
        t.settleLayout();
        t.check(u"mnuPlotData"_qs);
        t.check(u"mnuUseMsgs"_qs);
        t->plot().axis.MaxDataPoints = 2000;
        t->plot().ResetPlot();
        auto runLines = [&t](int from, int count) {
            for (int k = from; k < from + count; k += 500) {
                t.queue(mixedLines(k, 500));
                t.drain();
                // Back in the event loop between reads, as the program is: the objects removed
                // are deleted there.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };
        // The first lines fill what the program keeps: the log list to its limit, the stored
        // points to their maximum (where the plot starts afresh), the caches of texts and shapes.
        runLines(0, 20000);
        QCOMPARE(t.log().logCount(), LogWindow::kMaxEntries);
        const qint64 before = heapInUse();
        runLines(20000, 100000);
        const qint64 after = heapInUse();
        qInfo("heap in use: %lld bytes after the first lines, %lld after 100,000 more", before, after);
        // Every object made was removed again, and the lines went on being handled.
        QCOMPARE(t->objects().table().ObjCount, 0);
        QCOMPARE(t.log().logCount(), LogWindow::kMaxEntries);
        QVERIFY(t.logLines().contains(u"ZZZZ -- Invalid Command Code"_qs));
        // What stays may differ only by the lengths of the texts the last lines left in the kept
        // lists: at most 41 KB more in 68 runs, alone and eight at once on a loaded machine. A
        // leaked block (at least 32 bytes, for a leak of 24 bytes or less) on one line in 20
        // adds 5,000 blocks, 160,000 bytes, above the limit; one on every line adds 3.2 MB.
        const qint64 limit = 128 * 1024;
        QVERIFY2(after - before < limit,
                 qPrintable(QString::number(after - before) + u" bytes more, the limit "_qs + QString::number(limit)));
    }
};

QTEST_MAIN(TstManyLines)
#include "tst_manylines.moc"
