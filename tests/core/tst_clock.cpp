#include "core/Clock.h"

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
};

QTEST_MAIN(TstClock)
#include "tst_clock.moc"
