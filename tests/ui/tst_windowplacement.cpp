// Window places from the per-user settings: a stored value a window cannot take leaves that
// item at its default with an error-log line; a place a window can take but that lies off the
// screen is brought back on it; and the program itself starts on a settings file holding values
// that once stopped it.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/PlayerWindow.h"
#include "ui/RequestDialogs.h"
#include "ui/ValuesWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// The windows whose place is kept in the settings: their keys, the procedure that reads them,
// and their default place in twips.
struct PlacedWindow {
    const char* section;
    const char* keys[4];
    const char* proc;
    QRect defaults;
    double defaultAt(int i) const
    {
        return i == 0 ? defaults.x() : i == 1 ? defaults.y() : i == 2 ? defaults.width() : defaults.height();
    }
};
const PlacedWindow kPlaced[] = {
    {"Settings", {"LogLeft", "LogTop", "LogWidth", "LogHeight"}, "frmLog.Form_Load", {840, 1545, 7965, 3075}},
    {"Messages", {"optionsLeft", "optionsTop", "optionsWidth", "optionsHeight"}, "frmMsgs.Form_Load",
     {840, 1545, 7965, 2160}},
    {"Values", {"optionsLeft", "optionsTop", "optionsWidth", "optionsHeight"}, "frmValues.Form_Load",
     {840, 1545, 2640, 5565}},
    {"Settings", {"optionsLeft", "optionsTop", "optionsWidth", "optionsHeight"}, "frmOptions.Form_Load",
     {840, 1545, 3795, 5505}},
    {"Settings", {"PlayerLeft", "PlayerTop", "PlayerWidth2", "PlayerHeight2"}, "frmplayer form_load  ",
     {840, 1545, 3045, 6645}},
};

}  // namespace

class TstWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    // Each window's place: a stored value the window cannot take leaves that item at its default
    // with one error-log line of the window's load; the others are taken.
    void unusableValueTakesTheDefault_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("beyond the pixels") << "1E+12";
        QTest::newRow("beyond a number") << "1E+400";
        QTest::newRow("not a number") << "NaN";
        QTest::newRow("empty") << "";
    }
    void unusableValueTakesTheDefault()
    {
        QFETCH(QString, value);
        const PlacedWindow windows[] = {kPlaced[0], kPlaced[1], kPlaced[2], kPlaced[3], kPlaced[4]};
        // Left and height damaged, top and width stored well.
        TestApp t([&](TestApp& a) {
            for (const PlacedWindow& w : windows) {
                a.seedSettings().set(QLatin1String(w.section), QLatin1String(w.keys[0]), value);
                a.seedSettings().set(QLatin1String(w.section), QLatin1String(w.keys[1]), QStringLiteral("1200"));
                a.seedSettings().set(QLatin1String(w.section), QLatin1String(w.keys[2]), QStringLiteral("3000"));
                a.seedSettings().set(QLatin1String(w.section), QLatin1String(w.keys[3]), value);
            }
        });
        t->start();
        QWidget* shown[] = {&t->logWindow(), &t->messages(), &t->valuesWindow(), &t->options(),
                            &t->playerWindow().form()};
        for (size_t i = 0; i < std::size(windows); ++i) {
            const PlacedWindow& w = windows[i];
            const QRect expected(twipsToPixels(w.defaults.x()), twipsToPixels(1200), twipsToPixels(3000),
                                 twipsToPixels(w.defaults.height()));
            QCOMPARE(shown[i]->geometry(), expected);
            QCOMPARE(t.errorLogLines(QLatin1String(w.proc)), 2);
        }
    }

    // A width or height beyond any screen's pixels, more than a window can have, leaves that
    // item at its default with one error-log line; the window's good place and other size are
    // taken, not moved to make room for a window the screen's size.
    void sizeBeyondAnyScreenTakesTheDefault_data()
    {
        QTest::addColumn<int>("item");  // 2 width, 3 height
        QTest::addColumn<QString>("value");
        QTest::newRow("width 1E+9") << 2 << "1E+9";
        QTest::newRow("height 1E+9") << 3 << "1E+9";
        QTest::newRow("height a pixel beyond the largest") << 3 << "491520";
    }
    void sizeBeyondAnyScreenTakesTheDefault()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        const char* keys[] = {"LogLeft", "LogTop", "LogWidth", "LogHeight"};
        QStringList stored{"1500", "1200", "9000", "4500"};
        stored[item] = value;
        TestApp t([&](TestApp& a) {
            for (int i = 0; i < 4; ++i)
                a.seedSettings().set(QStringLiteral("Settings"), QLatin1String(keys[i]), stored[i]);
        });
        QRect expected(100, 80, 600, 300);
        if (item == 2)
            expected.setWidth(twipsToPixels(7965));
        else
            expected.setHeight(twipsToPixels(3075));
        QCOMPARE(t->logWindow().geometry(), expected);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmLog.Form_Load")), 1);
    }

    // A window the run never showed writes back at the exit the place it read: its good values
    // as they were, not the place the screen rules gave it on this screen, and a value it could
    // not take as its default. A width or height beyond any screen (more than the window
    // systems' 32767 pixels) is such a value; one within it is good. A window that is shown is
    // brought wholly onto the screen, and its place there is written back.
    void placeOfAWindowNeverShownIsKept_data()
    {
        QTest::addColumn<int>("item");  // 0 left, 1 top, 2 width, 3 height
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("good");
        QTest::addColumn<bool>("shown");
        QTest::newRow("width 60000") << 2 << "60000" << true << false;
        QTest::newRow("height 60000") << 3 << "60000" << true << false;
        QTest::newRow("width of 32767 pixels") << 2 << "491505" << true << false;
        QTest::newRow("height of 32768 pixels") << 3 << "491520" << false << false;
        QTest::newRow("width 2.5E+8") << 2 << "2.5E+8" << false << false;
        QTest::newRow("height 2.5E+8") << 3 << "2.5E+8" << false << false;
        QTest::newRow("left beyond the screen") << 0 << "99990" << true << false;
        QTest::newRow("top not a number") << 1 << "abc" << false << false;
        QTest::newRow("width 60000, shown") << 2 << "60000" << true << true;
        QTest::newRow("left beyond the screen, shown") << 0 << "99990" << true << true;
    }
    void placeOfAWindowNeverShownIsKept()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(bool, good);
        QFETCH(bool, shown);
        const PlacedWindow windows[] = {kPlaced[0], kPlaced[1], kPlaced[2], kPlaced[3]};
        // The player loads when it opens, placed with the frame of the main window that is up:
        // its first showing does not move it.
        const PlacedWindow& player = kPlaced[4];
        const QStringList stored{"1200", "450", "5400", "5400"};
        TestApp t([&](TestApp& a) {
            for (const PlacedWindow& w : windows)
                for (int i = 0; i < 4; ++i)
                    a.seedSettings().set(QLatin1String(w.section), QLatin1String(w.keys[i]), i == item ? value : stored[i]);
            for (int i = 0; i < 4; ++i)
                a.seedSettings().set(QLatin1String(player.section), QLatin1String(player.keys[i]),
                                     i == item ? value : stored[i]);
        });
        t.startAndTick();
        QWidget* opened[] = {&t->logWindow(), &t->messages(), &t->valuesWindow(), &t->options()};
        const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
        QList<QRect> onScreen;
        for (QWidget* w : opened) {
            QVERIFY(!w->isVisible());
            if (shown) {
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w));
                QCoreApplication::processEvents();
                QVERIFY(desktop.contains(w->frameGeometry()));
                w->hide();
            }
            onScreen << QRect(w->pos(), w->size());
        }
        if (shown) {
            t->mainWindow().menuItem(QStringLiteral("mnuDatPlayer"))->trigger();
            QWidget* form = t->playerWindow().loaded();
            QVERIFY(form && form->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCoreApplication::processEvents();
            QVERIFY(desktop.contains(form->frameGeometry()));
            const QRect r(form->pos(), form->size());
            form->close();
            const int pixels[4] = {r.x(), r.y(), r.width(), r.height()};
            for (int i = 0; i < 4; ++i)
                QCOMPARE(QLatin1String(player.keys[i]) + u'=' +
                             t->settings().get(QLatin1String(player.section), QLatin1String(player.keys[i])),
                         QLatin1String(player.keys[i]) + u'=' + numText(pixelsToTwips(pixels[i])));
        }
        t->mainWindow().menuItem(QStringLiteral("mnuFileExit"))->trigger();
        for (size_t n = 0; n < std::size(windows); ++n) {
            const PlacedWindow& w = windows[n];
            QCOMPARE(t.errorLogLines(QLatin1String(w.proc)), good ? 0 : 1);
            const QRect& r = onScreen[qsizetype(n)];
            const int pixels[4] = {r.x(), r.y(), r.width(), r.height()};
            for (int i = 0; i < 4; ++i) {
                const QString expected = shown  ? numText(pixelsToTwips(pixels[i]))
                                         : i != item ? stored[i]
                                         : good      ? numText(*toNumber(value))
                                                     : numText(w.defaultAt(i));
                QCOMPARE(QLatin1String(w.keys[i]) + u'=' +
                             t->settings().get(QLatin1String(w.section), QLatin1String(w.keys[i])),
                         QLatin1String(w.keys[i]) + u'=' + expected);
            }
        }
        // Where it was shown, the screen rules moved it: the item read is not what it writes back.
        if (shown)
            QVERIFY(t->settings().get(QStringLiteral("Settings"), QLatin1String(windows[0].keys[item])) != value);
    }

    // Places a window can take, but not on this screen.
    void placeBroughtOnScreen_data()
    {
        QTest::addColumn<QStringList>("stored");  // left, top, width, height in twips
        QTest::addColumn<QRect>("expected");      // in pixels; 0 for the screen's width or height
        QTest::newRow("on the screen") << QStringList{"1500", "1200", "9000", "4500"} << QRect(100, 80, 600, 300);
        QTest::newRow("partly left") << QStringList{"-600", "1200", "9000", "4500"} << QRect(0, 80, 600, 300);
        QTest::newRow("wholly left") << QStringList{"-9000", "1200", "9000", "4500"} << QRect(56, 80, 600, 300);
        QTest::newRow("wholly above") << QStringList{"1500", "-1E+9", "9000", "4500"} << QRect(100, 103, 600, 300);
        QTest::newRow("wider than the screen") << QStringList{"0", "1200", "60000", "4500"} << QRect(0, 80, 0, 300);
        QTest::newRow("taller than the screen") << QStringList{"1500", "0", "9000", "60000"} << QRect(100, 0, 600, 0);
        // As wide and as high as a window can be (32767 pixels).
        QTest::newRow("the largest size") << QStringList{"0", "0", "491505", "491505"} << QRect(0, 0, 0, 0);
    }
    void placeBroughtOnScreen()
    {
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        TestApp t([&](TestApp& a) {
            const char* keys[] = {"LogLeft", "LogTop", "LogWidth", "LogHeight"};
            for (int i = 0; i < 4; ++i)
                a.seedSettings().set(QStringLiteral("Settings"), QLatin1String(keys[i]), stored[i]);
        });
        const QSize screen = QGuiApplication::primaryScreen()->virtualGeometry().size();
        expected.setSize(QSize(expected.width() ? expected.width() : screen.width(),
                               expected.height() ? expected.height() : screen.height()));
        QCOMPARE(t->logWindow().geometry(), expected);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmLog.Form_Load")), 0);
    }

    // The main window too, maximised or not: a size beyond the screen would make plot pages
    // that size.
    void mainWindowBroughtOnScreen_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("normal") << "0";
        QTest::newRow("maximised") << "2";
    }
    void mainWindowBroughtOnScreen()
    {
        QFETCH(QString, state);
        TestApp t([&](TestApp& a) {
            SettingsStore& s = a.seedSettings();
            s.set(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("-1E+9"));
            s.set(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("-1E+9"));
            s.set(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("60000"));
            s.set(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("3000"));
            s.set(QStringLiteral("Settings"), QStringLiteral("MainState"), state);
        });
        t->start();
        MainWindow& main = t->mainWindow();
        const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
        QCOMPARE(main.isMaximized(), state == u"2");
        if (!main.isMaximized())
            QCOMPARE(main.geometry(), QRect(0, 67, screen.width(), 200));
        t.settleLayout();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.width() <= screen.width());
        QVERIFY(t->plot().PicData->width() <= screen.width());
        // As wide as the screen when restored; shown in the normal state, its frame is.
        QCOMPARE(main.isMaximized() ? main.normalGeometry().width() : main.frameGeometry().width(), screen.width());
    }

    // A window placed while another of the program's windows is up and framed is reckoned with
    // that frame: it opens wholly on the screen at once, before anything that follows its showing.
    void placedWithTheFrameOfTheShownWindows()
    {
        TestApp t([](TestApp& a) {
            a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("PlayerLeft"), QStringLiteral("99990"));
            a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("PlayerTop"), QStringLiteral("99990"));
        });
        t.startAndTick();
        QVERIFY(t->mainWindow().isVisible());
        QWidget& player = t->playerWindow().form();
        player.show();
        QCOMPARE(player.frameGeometry().bottomRight(), QGuiApplication::primaryScreen()->availableGeometry().bottomRight());
    }

    // A request dialog over a main window in the screen's bottom right corner opens wholly on
    // the screen, its frame included.
    void requestDialogOverAMainWindowInTheCorner()
    {
        TestApp t([](TestApp& a) {
            SettingsStore& s = a.seedSettings();
            const QString settings = QStringLiteral("Settings");
            s.set(settings, QStringLiteral("MainState"), QStringLiteral("0"));
            s.set(settings, QStringLiteral("MainLeft"), QStringLiteral("11250"));
            s.set(settings, QStringLiteral("MainTop"), QStringLiteral("11250"));
            s.set(settings, QStringLiteral("MainWidth"), QStringLiteral("5000"));
            s.set(settings, QStringLiteral("MainHeight"), QStringLiteral("2000"));
        });
        t.startAndTick();
        QCoreApplication::processEvents();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(t->mainWindow().frameGeometry().bottomRight(), screen.bottomRight());
        t->dialogs().request.RequestPrompt = QStringLiteral("Value");
        t->requests().showGetVal();
        QCoreApplication::processEvents();
        const QWidget* d = t->requests().dialog(RequestDialog::Kind::GetVal);
        QVERIFY(d);
        QVERIFY2(screen.contains(d->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(d->frameGeometry().x())
                                                                  .arg(d->frameGeometry().y())
                                                                  .arg(d->frameGeometry().width())
                                                                  .arg(d->frameGeometry().height())));
    }

    // The program itself, with the values that stopped it at its start in its user's settings
    // file: it runs until it is asked to end.
    void programStartsOnADamagedFile()
    {
        QTemporaryDir home;
        for (const char* folder : {".config/Tracewell", "prog/Macro", "prog/Data"})
            QVERIFY(QDir(home.path()).mkpath(QLatin1String(folder)));
        QByteArray ini;
        for (const char* section : {"Settings", "Messages", "Values"}) {
            ini += QByteArray("[") + section + "]\n";
            for (const char* key : {"LogLeft", "LogTop", "LogWidth", "LogHeight", "optionsLeft", "optionsTop",
                                    "optionsWidth", "optionsHeight"})
                ini += QByteArray(key) + "=1E+12\n";
        }
        QFile file(home.path() + QStringLiteral("/.config/Tracewell/Tracewell.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size());
        file.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("TRACEWELL_HOME"), home.path() + QStringLiteral("/prog"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TW_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // The error log (the drive root's log.txt: the home folder) names each window whose
        // stored place it could not use; the options dialog is the last of them to load.
        const QString errorLog = home.path() + QStringLiteral("/log.txt");
        QTRY_VERIFY_WITH_TIMEOUT(TestApp::readFile(errorLog).contains("frmOptions.Form_Load >>> Overflow") ||
                                     program.state() == QProcess::NotRunning,
                                 120000);
        QVERIFY2(program.state() == QProcess::Running, program.readAll().constData());
        const QByteArray log = TestApp::readFile(errorLog);
        for (const char* proc : {"frmLog.Form_Load", "frmMsgs.Form_Load", "frmValues.Form_Load"})
            QVERIFY2(log.contains(QByteArray(proc) + " >>> Overflow"), proc);
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
    }

};

QTEST_MAIN(TstWindowPlacement)
#include "tst_windowplacement.moc"
