// The other editions' start-up windows and the language choice: the version line of the
// edition splash; the device edition's first run (installer, connect message, the start-up
// flag), measured on a scripted clock, with a scripted installer launcher; the language
// window's choice and its hand-over to the start-up.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "ui/EditionForms.h"
#include "ui/Splash.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

const QString kConnect = QStringLiteral("Please connect the R7T and click OK");

// A program instance whose clock reads `now` (advanced by `stepMs` at every reading) and whose
// installer launcher records the program asked for and answers `launchWorks`.
struct Fixture : TestApp {
    explicit Fixture(const std::function<void(TestApp&)>& prepare = {}) : TestApp(prepare)
    {
        app().clock().setSource([this] { return now = now.addMSecs(stepMs); });
        app().splash().setInstallerLauncher([this](const QString& program) {
            launches << program;
            launchedAt << now;
            return launchWorks;
        });
    }
    R7TForm* showR7T()
    {
        loadedAt = now;
        app().splash().showEditionSplash(QStringLiteral("R7T"));
        return qobject_cast<R7TForm*>(app().splash().editionSplash());
    }
    QString runFirst()
    {
        return app().settings().read(QStringLiteral("R7T"), QStringLiteral("Install"), QStringLiteral("runFirst"));
    }
    void advance(int ms) { now = now.addMSecs(ms); }
    bool done() { return app().state().StartupFormDone; }

    QDateTime now{QDate(2026, 3, 7), QTime(12, 0)};
    qint64 stepMs = 0;
    QDateTime loadedAt;
    QStringList launches;
    QList<QDateTime> launchedAt;
    bool launchWorks = true;
};

void seedInstalled(TestApp& t)
{
    t.seedSettings().write(QStringLiteral("R7T"), QStringLiteral("Install"), QStringLiteral("runFirst"),
                           QStringLiteral("1"));
}

}  // namespace

class TstEditionForms : public QObject {
    Q_OBJECT
private slots:
    void bkpSplashShowsItsVersion()
    {
        TestApp t;
        QVERIFY(t->splash().showEditionSplash(QStringLiteral("BKP")));
        QCOMPARE(t->splash().editionSplashName(), u"frmBKPsplash"_qs);
        auto* form = qobject_cast<BKPSplash*>(t->splash().editionSplash());
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->lblVersion->text(), u"Version 1.0"_qs);
        QVERIFY(!form->Image1->pixmap().isNull());
        t->splash().unload(QStringLiteral("frmBKPsplash"));
        QVERIFY(!t->splash().editionSplash());
    }

    // The first run: labels shown, the installer asked for at the one tick, "runFirst" set once
    // it started, the connect message 30 s later and the flag 10 s after it is answered; the
    // waits are measured as elapsed time, also across midnight.
    void firstRun_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<bool>("launchWorks");
        QTest::newRow("noon") << QTime(12, 0) << true;
        QTest::newRow("across midnight") << QTime(23, 59, 50) << true;
        QTest::newRow("installer fails") << QTime(12, 0) << false;
    }
    void firstRun()
    {
        QFETCH(QTime, start);
        QFETCH(bool, launchWorks);
        Fixture t;
        t.now = QDateTime(QDate(2026, 3, 7), start);
        t.launchWorks = launchWorks;
        R7TForm* form = t.showR7T();
        QVERIFY(form);
        QCOMPARE(t->splash().editionSplashName(), u"frmR7T"_qs);
        QCOMPARE(form->lblVersion->text(), u"Version 1.0"_qs);
        QVERIFY(form->Label1->isVisible());
        QVERIFY(form->Label2->isVisible());
        QCOMPARE(form->Label1->text(), u"Installing Drivers... Please wait..."_qs);
        QCOMPARE(form->Label2->text(), u"This will take 30 seconds."_qs);
        QCOMPARE(form->Timer1->interval(), 500);
        QVERIFY(form->Timer1->isActive());
        QVERIFY(t.launches.isEmpty());

        // The one tick.
        QTRY_COMPARE(t.launches, QStringList{t.programDir() + R7TForm::installerName()});
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(t.runFirst(), launchWorks ? u"1"_qs : QString());
        QVERIFY(!t.done());

        // 30 s later the connect message.
        t.advance(29999);
        form->tmrWait_Timer();
        QVERIFY(t.messageBoxes.isEmpty());
        t.advance(1);
        QTRY_COMPARE(t.messageBoxes, QStringList{kConnect});
        QVERIFY(!t.done());
        // 10 s after it the start-up flag.
        t.advance(9999);
        form->tmrWait_Timer();
        QVERIFY(!t.done());
        t.advance(1);
        QTRY_VERIFY(t.done());
        QVERIFY(!form->tmrWait->isActive());
        QCOMPARE(t.messageBoxes, QStringList{kConnect});
        QCOMPARE(t.runFirst(), launchWorks ? u"1"_qs : QString());
    }

    // The clock set back an hour during the wait (a time server's correction): the wait goes on
    // from there for what it had left at most, not for the hour as well.
    void aClockSetBackDoesNotStretchTheWait()
    {
        Fixture t;
        R7TForm* form = t.showR7T();
        QVERIFY(form);
        QTRY_COMPARE(t.launches.size(), 1);
        t.advance(10000);
        form->tmrWait_Timer();
        t.advance(-3600 * 1000);
        form->tmrWait_Timer();
        QVERIFY(t.messageBoxes.isEmpty());
        t.advance(19999);
        form->tmrWait_Timer();
        QVERIFY(t.messageBoxes.isEmpty());
        t.advance(1);
        QTRY_COMPARE(t.messageBoxes, QStringList{kConnect});
    }

    // Once installed: labels hidden, no installer, the flag at the first tick.
    void laterRun()
    {
        Fixture t(seedInstalled);
        R7TForm* form = t.showR7T();
        QVERIFY(form->Label1->isHidden());
        QVERIFY(form->Label2->isHidden());
        QTRY_VERIFY(t.done());
        QVERIFY(t.launches.isEmpty());
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(!form->tmrWait->isActive());
    }

    // "SHOW" in the device edition waits for the form's steps, which go on meanwhile, then
    // closes the form and shows the main window.
    void showWaitsForTheSteps()
    {
        Fixture t;
        t->start();
        t->state().EditionCode = QStringLiteral("R7T");
        R7TForm* form = t.showR7T();
        QVERIFY(form);
        t.stepMs = 2000;  // the clock runs fast: each reading is two seconds on
        t.queue(u"!SHOW\r"_qs);
        t.drain();
        QVERIFY(t.done());
        QCOMPARE(t.messageBoxes.count(kConnect), 1);
        QVERIFY(!t->splash().isLoaded(QStringLiteral("frmR7T")));
        QVERIFY(t->mainWindow().isVisible());
    }

    void languageWindow_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("stored");
        QTest::newRow("English") << u"optEn"_qs << u"EN"_qs;
        QTest::newRow("Espaniol") << u"optES"_qs << u"ES"_qs;
        QTest::newRow("Deutch") << u"optDE"_qs << u"DE"_qs;
        QTest::newRow("none") << QString() << QString();
    }
    void languageWindow()
    {
        QFETCH(QString, option);
        QFETCH(QString, stored);
        TestApp t;
        LangWindow& lang = t->splash().frmLang();
        QCOMPARE(lang.windowTitle(), u"Form1"_qs);
        QCOMPARE(lang.optDE->text(), u"Run In Deutch"_qs);
        for (QRadioButton* b : {lang.optEn, lang.optES, lang.optDE})
            QVERIFY(!b->isChecked());
        lang.show();
        if (!option.isEmpty())
            lang.findChild<QRadioButton*>(option)->setChecked(true);
        QPointer<LangWindow> window(&lang);
        QTest::mouseClick(lang.cmdOK, Qt::LeftButton);

        QCOMPARE(t->settings().contains(SettingsStore::titleApp(), u"Settings"_qs, u"Lang"_qs), !stored.isEmpty());
        if (!stored.isEmpty())
            QCOMPARE(t->settings().get(u"Settings"_qs, u"Lang"_qs), stored);
        // The build's own splash is shown and the start-up goes on: the main window is loaded.
        QCOMPARE(t->splash().editionSplashName(), u"frmMsplash"_qs);
        QVERIFY(t->splash().editionSplash()->isVisible());
        QVERIFY(t->mainWindow().isLoaded());
        QTRY_VERIFY(!window);
    }
};

QTEST_MAIN(TstEditionForms)
#include "tst_editionforms.moc"
