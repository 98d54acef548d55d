// A flood of device text that fills the log list must not stall the program: every entry costs
// the same however many the list holds, the list keeps its newest 1,000 entries as they come,
// and the next line after the flood is processed as usual.

#include "LineFixture.h"
#include "app/MainWindow.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/Link.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using Fixture = tw::test::LineFixture;

namespace {
// Timings only mean something in an optimised build without instrumentation.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(TW_SANITIZED)
constexpr bool kTimed = true;
#else
constexpr bool kTimed = false;
#endif
// "Well under a second" with room for a busy machine.
constexpr qint64 kBudgetMs = 1000;

QString repeated(const QString& s, int n) { return s.repeated(n); }
}  // namespace

class TstLogFlood : public QObject {
    Q_OBJECT
private slots:
    // Device text that makes a report (or a logged line) of every line, in one pass.
    void floodOfReports_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("entry");
        QTest::newRow("error trap") << "" << repeated(u"1,\u00e9\r"_qs, 2000)
                                    << u"Bad Data in : 1,\u00e9\r Ascii value < 10 or >127"_qs;
        QTest::newRow("brace mode") << "braces" << repeated(u"1\r"_qs, 2000)
                                    << u"Bad Data, not bracketed {} : 1\r"_qs;
        QTest::newRow("analog lines logged") << "Anlg" << repeated(u"1,2,3\r"_qs, 3000) << u"1,2,3\r"_qs;
        QTest::newRow("unknown instructions") << "" << repeated(u"!ZZZZ\r"_qs, 2000)
                                              << u"ZZZZ -- Invalid Command Code"_qs;
    }
    void floodOfReports()
    {
        QFETCH(QString, setup);
        QFETCH(QString, text);
        QFETCH(QString, entry);
        Fixture t;
        QStringList& tail = t.record(u"TAIL"_qs);
        if (setup == u"braces")
            t->state().bracecheck = true;
        if (setup == u"Anlg") {
            t.check(QStringLiteral("mnuPlotData"));
            t.log().chkAnalog->setChecked(true);
        }
        t.log().show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.log()));
        // In brace mode the line after the flood is a bad one too: its report must come.
        t.queue(text + (setup == u"braces" ? u"2\r"_qs : u"!TAIL 1\r"_qs));
        QElapsedTimer clock;
        clock.start();
        t.drain();
        const qint64 ms = clock.elapsed();
        qInfo("%s: %lld ms", QTest::currentDataTag(), ms);
        if (kTimed)
            QVERIFY2(ms < kBudgetMs, qPrintable(QString::number(ms) + u" ms"_qs));
        // The list holds the newest 1,000 entries, the flood's reports as today, and the line
        // after the flood was processed.
        QCOMPARE(t.log().logCount(), 1000);
        QCOMPARE(t.log().logEntry(0), entry);
        if (setup == u"braces") {
            QCOMPARE(t.log().logEntry(998), entry);
            QCOMPARE(t.log().lastLog(), u"Bad Data, not bracketed {} : 2\r"_qs);
        } else {
            QCOMPARE(t.log().lastLog(), entry);
            QCOMPARE(tail.size(), 1);
        }
        QVERIFY(t.buf().isEmpty());
        // The end of the pass showed the newest entry.
        QListWidget* list = t.log().lstLog;
        QTRY_VERIFY(list->visualItemRect(list->item(list->count() - 1)).bottom() <= list->viewport()->height());
    }

    // Binary records with checksum where every record fails: a report per byte, all in one
    // receive event.
    void floodOfChecksumFailures()
    {
        Fixture t;
        t.check(QStringLiteral("mnuUseBinary"));
        t.check(QStringLiteral("mnuUseChecksum"));
        t->link().records().lenBinary = 1;
        t.log().show();
        DeviceComm& comm = t->deviceComm();
        comm.setRThreshold(1);
        comm.received(QByteArray("\x01\x02").repeated(1000));
        QElapsedTimer clock;
        clock.start();
        comm.raiseEvent(DeviceComm::comEvReceive);
        const qint64 ms = clock.elapsed();
        qInfo("2,000 failing bytes: %lld ms", ms);
        if (kTimed)
            QVERIFY2(ms < kBudgetMs, qPrintable(QString::number(ms) + u" ms"_qs));
        QCOMPARE(t.log().logCount(), 1000);
        QCOMPARE(t.log().lastLog(), u" Checksum error--1,--2"_qs);
        // A good record after the flood still arrives.
        comm.setRThreshold(1);
        comm.received(QByteArray("\x05\x05"));
        comm.raiseEvent(DeviceComm::comEvReceive);
        QVERIFY(t->rawdatain().text().endsWith(u"5\r"_qs));
        // The scroll timer showed the newest entry.
        QListWidget* list = t.log().lstLog;
        QTRY_VERIFY(list->visualItemRect(list->item(list->count() - 1)).bottom() <= list->viewport()->height());
    }

    // An entry of many thousand characters is cut for the list; the pass goes on.
    void longEntryShortened()
    {
        Fixture t;
        t.log().optmicro->setChecked(true);  // every line logged as it comes
        t.queue(QString(100000, u'Q') + u"\r"_qs + repeated(u"!ZZZZ\r"_qs, 200));
        QElapsedTimer clock;
        clock.start();
        t.drain();
        if (kTimed)
            QVERIFY(clock.elapsed() < kBudgetMs);
        QCOMPARE(t.log().logCount(), 201);
        const QString first = t.log().logEntry(0);
        QCOMPARE(first.size(), LogWindow::kMaxShown + 1);
        QVERIFY(first.startsWith(u"QQQQ"_qs));
        QCOMPARE(first.back(), QChar(0x2026));
        QCOMPARE(t.log().lastLog(), u"!ZZZZ"_qs);
        // Short entries stay whole.
        t.log().addLog(QString(LogWindow::kMaxShown, u'x'));
        QCOMPARE(t.log().lastLog().size(), LogWindow::kMaxShown);
    }
};

QTEST_MAIN(TstLogFlood)
#include "tst_logflood.moc"
