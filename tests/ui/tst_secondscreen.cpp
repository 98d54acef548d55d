// Window places on a desktop of two screens: the primary one, 1280 by 1024, and a second one,
// 1024 by 768, left of it and reaching above it (ctest starts this test on that desktop). A place
// on the second screen, or across both, is the user's and stays; one where no screen shows it,
// or off the desktop, comes onto a screen.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Twips.h"
#include "ui/LogWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstSecondScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QVERIFY2(screens.size() == 2, "ctest gives this test a desktop of two screens");
        QCOMPARE(screens.at(0)->availableGeometry(), QRect(0, 0, 1280, 1024));
        QCOMPARE(screens.at(1)->availableGeometry(), QRect(-1024, -300, 1024, 768));
    }

    // The main window (in its normal state) and the log window, stored at the same place, 400 by
    // 200 pixels; where each is after it has shown.
    void placeOnTheDesktop_data()
    {
        QTest::addColumn<QPoint>("stored");  // left, top in twips
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<QPoint>("logAt");
        QTest::newRow("on the second screen") << QPoint(-13500, -3000) << QPoint(-900, -200) << QPoint(-900, -200);
        QTest::newRow("across both screens") << QPoint(-3000, 1500) << QPoint(-200, 100) << QPoint(-200, 100);
        QTest::newRow("where no screen shows it") << QPoint(-7500, 9000) << QPoint(0, 600) << QPoint(0, 600);
        QTest::newRow("partly left of the second screen") << QPoint(-16500, 0) << QPoint(-1024, 0) << QPoint(-1024, 0);
        // Back to the default left edge.
        QTest::newRow("left of the whole desktop") << QPoint(-30000, 0) << QPoint(67, 0) << QPoint(56, 0);
    }
    void placeOnTheDesktop()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, mainAt);
        QFETCH(QPoint, logAt);
        TestApp t([&](TestApp& a) {
            SettingsStore& s = a.seedSettings();
            const QString settings = QStringLiteral("Settings");
            s.set(settings, QStringLiteral("MainState"), QStringLiteral("0"));
            for (const char* prefix : {"Main", "Log"}) {
                const QString p = QLatin1String(prefix);
                s.set(settings, p + QStringLiteral("Left"), QString::number(stored.x()));
                s.set(settings, p + QStringLiteral("Top"), QString::number(stored.y()));
                s.set(settings, p + QStringLiteral("Width"), QStringLiteral("6000"));
                s.set(settings, p + QStringLiteral("Height"), QStringLiteral("3000"));
            }
        });
        t.startAndTick();
        t->logWindow().show();
        QCoreApplication::processEvents();
        QCOMPARE(QRect(t->mainWindow().pos(), t->mainWindow().size()), QRect(mainAt, QSize(400, 200)));
        QCOMPARE(QRect(t->logWindow().pos(), t->logWindow().size()), QRect(logAt, QSize(400, 200)));
    }
};

QTEST_MAIN(TstSecondScreen)
#include "tst_secondscreen.moc"
