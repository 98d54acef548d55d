// A program that runs for a day holds no more memory at its end than what it keeps by its own
// rules: the stored points up to their maximum, the log list up to its limit, the messages. A
// hundred thousand mixed device lines (data, messages, bracket arithmetic, errors, objects made
// and removed) run through one instance, and the heap in use after them is where it was after
// the first of them.

#include "HeapInUse.h"
#include "LineFixture.h"
#include "plot/Plot.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"

#include <QtTest>

using namespace tw;
using tw::test::heapInUse;

namespace {

// Line k of the mix: each kind of line a device sends, with numbers that change from line to
// line so that no text repeats for long. Every object made is removed two lines later.
QString mixedLine(int k)
{
    const QString n = QString::number(k);
    switch (k % 10) {
    case 0:
    case 1:
    case 2:
        return n + u',' + QString::number(k % 97) + u",-"_qs + QString::number(k % 13) + u'\r';
    case 3:
        return u"Message "_qs + n + u'\r';
    case 4:
        return u"Sum ["_qs + n + u" + 2] and [%m1 * 3]\r"_qs;
    case 5:
        return u"!MATH %m1 = "_qs + QString::number(k % 1000) + u" + 1\r"_qs;
    case 6:
        return u"!ZZZZ "_qs + n + u'\r';  // an unknown instruction: reported in the log list
    case 7:
        return u"!POBJ oLabel.L"_qs + n + u"=10,90,12,6,Label "_qs + n + u'\r';
    case 8:
        return u"1,\u00e9"_qs + n + u'\r';  // bad data: reported by the error trap
    default:
        return u"!POBJ L"_qs + QString::number(k - 2) + u".DEL\r"_qs;
    }
}

}  // namespace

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
                QString text;
                for (int i = k; i < k + 500; ++i)
                    text += mixedLine(i);
                t.queue(text);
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
