#include "core/Clock.h"
#include "core/NestedWaits.h"

#include <QtTest>

using namespace tw;

class TstClock : public QObject {
    Q_OBJECT
private slots:
    // The cheap reading agrees with the full local-time reading.
    void readingMatchesLocalTime()
    {
        Clock c;
        for (int i = 0; i < 3; ++i) {
            const QDateTime before = QDateTime::currentDateTime();
            const Clock::Reading r = c.reading();
            const QDateTime after = QDateTime::currentDateTime();
            const QDateTime got(r.date, QTime::fromMSecsSinceStartOfDay(r.msecs));
            QVERIFY2(got >= before.addMSecs(-1) && got <= after.addMSecs(1), qPrintable(got.toString()));
            QTest::qWait(20);
        }
    }

    void readingFollowsTheSource()
    {
        Clock c;
        c.setSource([] { return QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 990)); });
        const Clock::Reading r = c.reading();
        QCOMPARE(r.date, QDate(2024, 3, 7));
        QCOMPARE(r.msecs, 86399990);
    }

    // A pause lasts what it asks for whatever the time of day does meanwhile: held still (a
    // test's clock), set back, or jumping on past midnight. The clock below lets go of its
    // trick after a few seconds, so that a pause measured on it ends and fails the bounds
    // rather than holding the test.
    void pausesIgnoreTheTimeOfDay_data()
    {
        QTest::addColumn<QString>("pause");
        QTest::addColumn<qint64>("jumpMs");  // where the time of day goes at the pause's start
        QTest::addColumn<qint64>("stepMs");  // then, at every reading
        for (const char* pause : {"without events", "with events", "sleep"}) {
            const QByteArray p(pause);
            QTest::newRow(p + ", held still") << QString::fromLatin1(pause) << qint64(0) << qint64(0);
            QTest::newRow(p + ", set back an hour") << QString::fromLatin1(pause) << qint64(-3600000) << qint64(0);
            QTest::newRow(p + ", past midnight") << QString::fromLatin1(pause) << qint64(2000) << qint64(500);
            QTest::newRow(p + ", a day on") << QString::fromLatin1(pause) << qint64(86400000) << qint64(0);
        }
    }
    void pausesIgnoreTheTimeOfDay()
    {
        QFETCH(QString, pause);
        QFETCH(qint64, jumpMs);
        QFETCH(qint64, stepMs);
        constexpr int kPauseMs = 300;
        constexpr qint64 kLetGoMs = 4000;
        const QDateTime start(QDate(2026, 3, 1), QTime(23, 59, 59));
        QElapsedTimer real;
        QDateTime now = start;
        bool jumped = false;
        Clock clock;
        clock.setSource([&] {
            if (real.elapsed() > kLetGoMs)
                return start.addDays(10);
            if (std::exchange(jumped, true))
                now = now.addMSecs(stepMs);
            else
                now = now.addMSecs(jumpMs);
            return now;
        });
        NestedWaits waits;
        real.start();
        if (pause == u"without events")
            pauseWithoutEvents(clock, kPauseMs);
        else if (pause == u"with events")
            pauseWithEvents(clock, waits, kPauseMs);
        else
            sleepWithoutEvents(clock, kPauseMs);
        const qint64 took = real.elapsed();
        QVERIFY2(took >= kPauseMs, qPrintable(QString::number(took)));
        QVERIFY2(took < kPauseMs + 3000, qPrintable(QString::number(took)));
        QCOMPARE(waits.depth(), 0);
    }

    // A stop asked for ends every pause at once, a long one too.
    void aStopEndsEveryPause()
    {
        Clock clock;
        clock.stopAsked = [] { return true; };
        NestedWaits waits;
        QElapsedTimer real;
        real.start();
        pauseWithoutEvents(clock, 60000);
        pauseWithEvents(clock, waits, 60000);
        sleepWithoutEvents(clock, 60000);
        QVERIFY2(real.elapsed() < 3000, qPrintable(QString::number(real.elapsed())));
    }
};

QTEST_MAIN(TstClock)
#include "tst_clock.moc"
