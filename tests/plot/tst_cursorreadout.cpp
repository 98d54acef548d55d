/*
 * Checks how a plot time becomes text and how cursor read-outs reach their listeners. The
 * table-driven test calls plotTimeText directly with a time, the real-time flag and a base. The
 * next one goes through the Plot of a running TestApp, so the menu check and the stored base
 * decide the form. The last needs no application: it sets a CursorReadOutRecord and counts what
 * its listener receives.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "plot/Plot.h"

#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstCursorReadOut : public QObject {
    Q_OBJECT
private slots:
    void timeText_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("realTime");
        QTest::addColumn<QString>("base");  // "hh:mm:ss.zzz" on 2026-03-01, empty: none
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << 90.0 << false << "10:00:00.000" << "90.00";
        QTest::newRow("time units") << 1.5 << false << "10:00:00.000" << "1.50";
        QTest::newRow("seconds rounded") << 1.006 << false << "" << "1.01";
        QTest::newRow("negative stays a number") << -3.25 << true << "10:00:00.000" << "-3.25";
        QTest::newRow("clock") << 75.25 << true << "10:00:00.000" << "10:01:15.25";
        QTest::newRow("clock at 0") << 0.0 << true << "10:00:00.000" << "10:00:00.00";
        // In doubles 0.29 * 100 comes out just under 29, so simply cutting the product would show
        // .28.
        QTest::newRow("hundredths not exact in binary") << 0.29 << true << "10:00:00.000" << "10:00:00.29";
        // A clock text cuts to hundredths where a plain number rounds: 59.999 stays in its second,
        // while 1.006 above becomes 1.01.
        QTest::newRow("never a rounded-up second") << 59.999 << true << "10:00:00.000" << "10:00:59.99";
        QTest::newRow("base fraction carries the second") << 0.5 << true << "10:00:00.700" << "10:00:01.50";
        QTest::newRow("over midnight") << 7200.0 << true << "23:30:00.000" << "01:30:00.00";
        QTest::newRow("no base: time of day of t") << 3661.5 << true << "" << "01:01:01.50";
    }
    void timeText()
    {
        QFETCH(double, t);
        QFETCH(bool, realTime);
        QFETCH(QString, base);
        QFETCH(QString, text);
        // An empty base gives an invalid QDateTime, the "no base" case, in which 3661.5 s reads as
        // 01:01:01.50.
        const QDateTime b = base.isEmpty()
                                ? QDateTime()
                                : QDateTime(QDate(2026, 3, 1), QTime::fromString(base, QStringLiteral("hh:mm:ss.zzz")));
        QCOMPARE(plotTimeText(t, realTime, b), text);
    }

    // The plot's form reads the "Real Time" check and the plot's own start.
    void plotReadsRealTimeCheckAndStart()
    {
        TestApp a;
        Plot& p = a->plot();
        p.time.realTimeBase = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0));
        QCOMPARE(p.CRealT(75.25), QStringLiteral("75.25"));
        a.check(QStringLiteral("mnuRealTime"));
        QCOMPARE(p.CRealT(75.25), QStringLiteral("10:01:15.25"));
        a.check(QStringLiteral("mnuRealTime"), false);
        QCOMPARE(p.CRealT(75.25), QStringLiteral("75.25"));
    }

    void recordTellsListenersOfChangesOnly()
    {
        CursorReadOutRecord r;
        QList<CursorReadOut> seen;
        r.onChanged([&](const CursorReadOut& v) { seen << v; });
        CursorReadOut v;
        v.txtXR = QStringLiteral("1");
        r.set(v);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].txtXR, QStringLiteral("1"));
        // Setting equal texts must not call the listener, so the count stays at 1 until txtYP
        // really changes.
        r.set(v);  // the same texts again
        QCOMPARE(seen.size(), 1);
        v.txtYP = QStringLiteral("50");
        r.set(v);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(r.values().txtYP, QStringLiteral("50"));
        QCOMPARE(r.values().txtXR, QStringLiteral("1"));
    }
};

QTEST_MAIN(TstCursorReadOut)
#include "tst_cursorreadout.moc"
