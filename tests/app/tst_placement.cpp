// Window placement from the per-user settings, the hidden gesture, the close request refused
// while connected, and the unload's order and saved placement.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Twips.h"
#include "link/DeviceComm.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceivePump.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QComboBox>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
// The settings section in which the tests seed and look up their keys.
const QString kS = QStringLiteral("Settings");
// The order matters: the rows of storedPlacement_data and the list saved in
// closeNormalSavesAndComesBack are matched to these keys by index.
const QStringList kPlacement{"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainState"};

QString stored(TestApp& t, const QString& key) { return t->settings().get(kS, key, QStringLiteral("<none>")); }
}  // namespace

// Each test builds its own TestApp, so no settings carry over from one to another; the second
// start in closeNormalSavesAndComesBack is seeded by hand for that reason. Settings have to be
// seeded before start(), which loads the placement. Slots ending in _data supply the rows of the
// test they are named after.
class TstPlacement : public QObject {
    Q_OBJECT
private slots:
    void firstStart()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        // The defaults are in twips, 15 to the pixel: 1000 gives 66.7, rounded to 67, and 6500
        // gives 433.
        QCOMPARE(m.pos(), QPoint(twipsToPixels(1000), twipsToPixels(1000)));
        QCOMPARE(m.size(), QSize(twipsToPixels(6500), twipsToPixels(6500)));
        QVERIFY(m.windowState() & Qt::WindowMaximized);
        // Missing settings are no error: the defaults apply without a line in the error log.
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), 0);
    }

    // The two far-end rows sit on either side of the int limit, 2147483647 pixels. 32212252672 /
    // 15 is about 2147483511, which fits. 32212254705 / 15 is exactly the limit, but single
    // precision holds only multiples of 2048 at this size, so the value becomes 32212254720, which
    // is 2147483648 pixels, one too many. Only the second counts as a load error.
    void storedPlacement_data()
    {
        QTest::addColumn<QStringList>("values");  // left, top, width, height, state
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("loadErrors");
        // In twips over 15: 3000 is 200, 1500 is 100, 9000 is 600 and 6000 is 400. State 0 is
        // normal, 1 minimised and 2 maximised.
        QTest::newRow("normal") << QStringList{"3000", "1500", "9000", "6000", "0"} << QRect(200, 100, 600, 400)
                                << int(Qt::WindowNoState) << 0;
        QTest::newRow("minimised") << QStringList{"150", "150", "6000", "4500", "1"} << QRect(10, 10, 400, 300)
                                   << int(Qt::WindowMinimized) << 0;
        // A value that is not a number leaves its item at the default; the others are taken.
        QTest::newRow("top not a number") << QStringList{"3000", "high", "9000", "6000", "0"}
                                          << QRect(200, 67, 600, 400) << int(Qt::WindowNoState) << 1;
        // Taken, then back to the default place: nothing overflows at the pixels' far end.
        QTest::newRow("at the pixels' far end") << QStringList{"32212252672", "32212252672", "9000", "6000", "0"}
                                                << QRect(67, 67, 600, 400) << int(Qt::WindowNoState) << 0;
        // Held in single precision, the left edge lies beyond the pixels: the default, the others taken.
        QTest::newRow("beyond the pixels in single precision")
            << QStringList{"32212254705", "1500", "9000", "6000", "0"} << QRect(67, 100, 600, 400)
            << int(Qt::WindowNoState) << 1;
        // A state the window cannot take leaves the default, maximised; the place is taken.
        QTest::newRow("state outside") << QStringList{"3000", "1500", "9000", "6000", "5"}
                                       << QRect(200, 100, 600, 400) << int(Qt::WindowMaximized) << 1;
    }
    void storedPlacement()
    {
        QFETCH(QStringList, values);
        QFETCH(QRect, geometry);
        QFETCH(int, state);
        QFETCH(int, loadErrors);
        // The lambda's own t hides the outer one and is the same TestApp, seeded before its start.
        TestApp t([&](TestApp& t) {
            for (int i = 0; i < values.size(); ++i)
                t.seedSettings().set(kS, kPlacement[i], values[i]);
        });
        t->start();
        MainWindow& m = t->mainWindow();
        // pos() is the frame's corner while size() leaves the frame out, so this is not the same
        // as geometry() once the window has a frame.
        QCOMPARE(QRect(m.pos(), m.size()), geometry);
        QCOMPARE(int(m.windowState()), state);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_load")), loadErrors);
    }

    // Button 2 is the right one; in shift, 1 stands for Shift and 2 for Ctrl. The row with 3
    // demands an exact match: testing the Shift bit alone would let Shift and Ctrl through.
    void mouseUp_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("shows");
        QTest::newRow("right, Shift") << 2 << 1 << true;
        QTest::newRow("right, Shift and Ctrl") << 2 << 3 << false;
        QTest::newRow("right alone") << 2 << 0 << false;
        QTest::newRow("left, Shift") << 1 << 1 << false;
    }
    void mouseUp()
    {
        QFETCH(int, button);
        QFETCH(int, shift);
        QFETCH(bool, shows);
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        m.Form_MouseUp(button, shift);
        // isHidden() tells whether the toolbar itself is hidden; isVisible() would also be false
        // whenever its window is not shown.
        QCOMPARE(!m.tbToolBar->isHidden(), shows);
        QCOMPARE(t->logWindow().isVisible(), shows);
    }

    void closeNormalSavesAndComesBack()
    {
        QStringList saved;
        QPoint firstPos;
        {
            // The inner scope ends the first program before the second starts; whatever is needed
            // later has to be copied out of it here.
            TestApp t;
            t->start();
            MainWindow& m = t->mainWindow();
            m.setWindowState(Qt::WindowNoState);
            m.show();
            m.setGeometry(120, 90, 640, 420);
            // Lets the pending show, move and resize events arrive before the position is read and
            // the window closed.
            QCoreApplication::processEvents();
            // Opened directly rather than through mnuConnect, so the close is not refused, yet the
            // unload must still leave the port closed.
            t->deviceComm().setPortOpen(true);
            t->options().cboCom->setCurrentIndex(2);
            // setGeometry() places the area inside the frame, so the frame's corner may differ
            // from (120, 90). It is read rather than assumed, and before the close.
            firstPos = m.pos();  // the frame's position
            QVERIFY(m.close());
            QVERIFY(!t->deviceComm().PortOpen());
            QVERIFY(!t->pump().Timer3->isActive());
            QCOMPARE(stored(t, QStringLiteral("Port")), QStringLiteral("2"));
            QCOMPARE(stored(t, QStringLiteral("MainState")), QStringLiteral("0"));
            // Back to twips: 640 * 15 = 9600, and below 420 * 15 = 6300.
            QCOMPARE(stored(t, QStringLiteral("MainWidth")), QStringLiteral("9600"));
            QCOMPARE(stored(t, QStringLiteral("MainHeight")), QStringLiteral("6300"));
            QCOMPARE(stored(t, QStringLiteral("optionsWidth")), QString::number(t->options().widthTwips()));
            for (const QString& k : kPlacement)
                saved << stored(t, k);
            QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_unload")), 0);
        }
        // The next start puts the window back where it was.
        TestApp t2([&](TestApp& t) {
            for (int i = 0; i < saved.size(); ++i)
                t.seedSettings().set(kS, kPlacement[i], saved[i]);
        });
        t2->start();
        QCOMPARE(t2->mainWindow().size(), QSize(640, 420));
        QCOMPARE(t2->mainWindow().pos(), firstPos);
        QCOMPARE(int(t2->mainWindow().windowState()), int(Qt::WindowNoState));
    }

    void closeMaximisedKeepsTheLastNormalPlacement()
    {
        // MainTop is left out on purpose: if it is still absent after the close, the unload wrote
        // no position for a maximised window, rather than writing the same values again.
        TestApp t([](TestApp& t) {
            t.seedSettings().set(kS, QStringLiteral("MainLeft"), QStringLiteral("2000"));
            t.seedSettings().set(kS, QStringLiteral("MainWidth"), QStringLiteral("7000"));
            t.seedSettings().set(kS, QStringLiteral("MainState"), QStringLiteral("0"));
        });
        t->start();
        MainWindow& m = t->mainWindow();
        m.showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(m.close());
        // The state is saved even though the place and size are not, so the next start is
        // maximised over the old normal placement.
        QCOMPARE(stored(t, QStringLiteral("MainState")), QStringLiteral("2"));
        QCOMPARE(stored(t, QStringLiteral("MainLeft")), QStringLiteral("2000"));
        QCOMPARE(stored(t, QStringLiteral("MainWidth")), QStringLiteral("7000"));
        QCOMPARE(stored(t, QStringLiteral("MainTop")), QStringLiteral("<none>"));
    }

    void closeMinimisedSavesNoPlacement()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        m.showMinimized();
        QCoreApplication::processEvents();
        // Without this, a platform that ignored the request would make the checks below test a
        // normal close.
        QVERIFY(m.isMinimized());
        QVERIFY(m.close());
        // Here even MainState is left unsaved, unlike the maximised case.
        for (const QString& k : kPlacement)
            QCOMPARE(stored(t, k), QStringLiteral("<none>"));
        // Port shows that the unload did save its other settings, so the missing placement is a
        // choice and not a save that never ran.
        QCOMPARE(stored(t, QStringLiteral("Port")), QStringLiteral("0"));
    }

    void closeWhileConnectedIsRefused_data()
    {
        QTest::addColumn<QString>("exitText");
        QTest::newRow("default text") << QString();
        QTest::newRow("EERR text") << "Unplug the board first";
    }
    void closeWhileConnectedIsRefused()
    {
        QFETCH(QString, exitText);
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        m.show();
        // An empty row keeps the text the program itself starts with.
        if (!exitText.isEmpty())
            t->state().ExitErrorText = exitText;
        int logCloses = 0;
        m.hooks.CloseDatFile = [&] { ++logCloses; };
        bool unloaded = false;
        m.hooks.unloadObjects = [&] { unloaded = true; };
        t.check(QStringLiteral("mnuConnect"));
        QVERIFY(!m.close());
        QVERIFY(m.isVisible());
        QCOMPARE(t.messageBoxes,
                 QStringList{exitText.isEmpty() ? QStringLiteral("Please disconnect before exiting.") : exitText});
        // The data log is closed before the connection is checked, so even a refused close has
        // closed it.
        QCOMPARE(logCloses, 1);
        // The refusal comes before any unload step: objects kept, Timer3 still running and no
        // setting written.
        QVERIFY(!unloaded);
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(stored(t, QStringLiteral("Port")), QStringLiteral("<none>"));
        // Disconnected, the close goes ahead; the data log is closed first again.
        t.check(QStringLiteral("mnuConnect"), false);
        QVERIFY(m.close());
        QCOMPARE(logCloses, 2);
        QVERIFY(unloaded);
        // Still the one box from the refused close; the second close shows none.
        QCOMPARE(t.messageBoxes.size(), 1);
    }

    void unloadOrderAndTraps()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        QStringList calls;
        m.hooks.unloadObjects = [&] {
            calls << QStringLiteral("objects");
            // The objects are unloaded while Timer3 still runs; it is stopped only later in the
            // unload. A failure here leaves just the lambda, but still fails the test.
            QVERIFY(t->pump().Timer3->isActive());
        };
        // The hooks go in in the reverse of the expected order, so a pass cannot come from the
        // order of insertion. f is captured by value because it changes with each turn of the
        // loop.
        for (const char* f : {"frmMacro", "frmObjSet", "frmDeviceMsg", "frmGetVal", "frmLog", "frmMsgs", "frmValues"})
            m.hooks.unloadForm.insert(QLatin1String(f), [&calls, f] { calls << QLatin1String(f); });
        // A failing unload is written once and the next step runs.
        m.hooks.unloadForm.insert(QStringLiteral("frmMsgs"), [&calls] {
            calls << QStringLiteral("frmMsgs");
            throw std::runtime_error("Object required");
        });
        m.setWindowState(Qt::WindowNoState);
        m.show();
        QVERIFY(m.close());
        QCOMPARE(calls, (QStringList{"objects", "frmValues", "frmMsgs", "frmLog", "frmGetVal", "frmDeviceMsg",
                                     "frmObjSet", "frmMacro"}));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_unload")), 1);
        // The throw from frmMsgs stopped neither the later forms nor the saving of the placement.
        QCOMPARE(stored(t, QStringLiteral("MainState")), QStringLiteral("0"));
        QVERIFY(!t->options().isVisible());
    }
};

QTEST_MAIN(TstPlacement)
#include "tst_placement.moc"
