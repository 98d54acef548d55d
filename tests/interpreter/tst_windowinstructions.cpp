#include "LineFixture.h"
#include "ShownText.h"
#include "app/MainWindow.h"
#include "link/ReceivePump.h"
#include "macro/MacroEngine.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"
#include "ui/MenuTree.h"
#include "ui/Splash.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace tw;

namespace {
struct Fixture : tw::test::LineFixture {
    MainWindow& main() { return app().mainWindow(); }
    bool menusShown() { return main().menuItem(QStringLiteral("mnuFile"))->isVisible(); }
    bool toolbarShown() { return main().tbToolBar->isVisibleTo(&main()); }
    PictureBox* page() { return app().plot().PicData; }
};
}  // namespace

class TstWindowInstructions : public QObject {
    Q_OBJECT
private slots:
    // MENU sets the state, it never toggles it.
    void menuSetsTheState()
    {
        Fixture t;
        t.run(QStringLiteral("!MENU OFF\r"));
        QVERIFY(!t.menusShown());
        t.run(QStringLiteral("!MENU ON\r"));
        QVERIFY(t.menusShown());
        QVERIFY(t.main().isChecked(QStringLiteral("mnuShowMenu")));
        t.run(QStringLiteral("!MENU 1\r"));
        QVERIFY(t.menusShown());
        t.run(QStringLiteral("!MENU OFF\r"));
        QVERIFY(!t.menusShown());
        QVERIFY(!t.main().isChecked(QStringLiteral("mnuShowMenu")));
    }

    // After a fresh start the toolbar is hidden while its mark is still set: TBAR ON changes
    // nothing; OFF then ON shows it.
    void toolbarFollowsItsMark()
    {
        Fixture t;
        t.main().tbToolBar->hide();  // as the start leaves it, the mark still set
        QVERIFY(t.main().isChecked(QStringLiteral("mnuShowTool")));
        t.run(QStringLiteral("!TBAR ON\r"));
        QVERIFY(!t.toolbarShown());
        t.run(QStringLiteral("!TBAR OFF\r!TBAR ON\r"));
        QVERIFY(t.toolbarShown());
        QVERIFY(t.main().isChecked(QStringLiteral("mnuShowTool")));
        t.run(QStringLiteral("!TBAR ON\r"));
        QVERIFY(t.toolbarShown());
    }

    // Visibility of the plot page, the object area and the window; SHOW brings the page back
    // only after PVIS ON.
    void visibility_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("objectArea");
        QTest::addColumn<bool>("pageMeantVisible");
        QTest::addColumn<bool>("window");
        QTest::newRow("VSBL OFF") << u"!VSBL OFF\r"_qs << false << false << false << false;
        QTest::newRow("VSBL 1") << u"!VSBL OFF\r!VSBL 1\r"_qs << true << true << false << false;
        QTest::newRow("VSBL other") << u"!VSBL yes\r"_qs << false << false << false << false;
        QTest::newRow("VSBL OFF, SHOW") << u"!VSBL OFF\r!SHOW\r"_qs << false << false << false << true;
        QTest::newRow("PVIS ON, VSBL OFF, SHOW") << u"!PVIS ON\r!VSBL OFF\r!SHOW\r"_qs << true << false << true << true;
        QTest::newRow("PVIS OFF") << u"!PVIS OFF\r"_qs << false << true << false << false;
        QTest::newRow("PVIS OFF, VSBL ON") << u"!PVIS OFF\r!VSBL ON\r"_qs << true << true << false << false;
        QTest::newRow("SHOW, HIDE") << u"!PVIS 1\r!SHOW\r!HIDE\r"_qs << false << false << true << false;
    }
    void visibility()
    {
        QFETCH(QString, lines);
        Fixture t;
        t.page()->show();
        t.main().PicBack->show();
        t.run(lines);
        QFETCH(bool, page);
        QFETCH(bool, objectArea);
        QFETCH(bool, pageMeantVisible);
        QFETCH(bool, window);
        QCOMPARE(!t.page()->isHidden(), page);
        QCOMPARE(!t.main().PicBack->isHidden(), objectArea);
        QCOMPARE(t->state().PlotPageVisible, pageMeantVisible);
        QCOMPARE(t.main().isVisible(), window);
    }

    // APER below 100 % sizes the window in shares of the screen; a missing height takes the
    // width's share.
    void windowShareOfScreen_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("widthPct");
        QTest::addColumn<double>("heightPct");
        QTest::newRow("one value") << u"!APER 50\r"_qs << 50.0 << 50.0;
        QTest::newRow("two values") << u"!APER 80,60\r"_qs << 80.0 << 60.0;
        QTest::newRow("fraction") << u"!APER 62.5, 75\r"_qs << 62.5 << 75.0;
    }
    void windowShareOfScreen()
    {
        QFETCH(QString, line);
        QFETCH(double, widthPct);
        QFETCH(double, heightPct);
        Fixture t;
        t.main().setWindowState(Qt::WindowMaximized);
        t.run(line);
        const QSize screen = t.main().screen()->size();
        QVERIFY(!t.main().isMaximized());
        QCOMPARE(t.main().width(), qRound(screen.width() * widthPct / 100));
        QCOMPARE(t.main().height(), qRound(screen.height() * heightPct / 100));
    }

    // 100 % or more, or a first value that is no number (reported first), maximises and ends
    // the pass: the next line waits in the buffer for a later pass.
    void windowMaximisedEndsThePass_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("reported");
        QTest::newRow("100") << u"!APER 100\r"_qs << false;
        QTest::newRow("250,10") << u"!APER 250,10\r"_qs << false;
        QTest::newRow("not a number") << u"!APER big\r"_qs << true;
        QTest::newRow("empty") << u"!APER\r"_qs << true;
        QTest::newRow("number and text") << u"!APER 50x\r"_qs << true;
    }
    void windowMaximisedEndsThePass()
    {
        QFETCH(QString, line);
        Fixture t;
        t.queue(line + u"!DBUG x\r"_qs);
        // The watchdog's second is held: on a slow machine it comes round inside the pass, which
        // lets events run, and restarts the pump the pass has just stopped.
        t->pump().Timer4->stop();
        t.runPass();
        QVERIFY(t.main().isMaximized());
        QCOMPARE(t.buf().text(), u"!DBUG x\r"_qs);
        QVERIFY(!t.logLines().contains(u" x"_qs));
        QFETCH(bool, reported);
        QCOMPARE(t.logLines().contains(u"Type mismatch"_qs), reported);
        QVERIFY(!t->pump().Timer3->isActive());  // the watchdog restarts it
    }

    // With "Stop plot on errors" the failed conversion ends the pass through the error policy;
    // the window is not maximised.
    void windowFailureStopsUnderErrorStop()
    {
        Fixture t;
        t.check(u"mnuErrorStop"_qs);
        t.queue(u"!APER big\r!DBUG x\r"_qs);
        t.runPass();
        QVERIFY(!t.main().isMaximized());
        QVERIFY(t.buf().isEmpty());
        QCOMPARE(t.messageBoxes, QStringList{u"An error occured.  Please review the logs"_qs});
    }

    // PPER caps at 100 only; a missing height is 0 %; the window is laid out at once.
    void plotShare_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("capped") << u"!PPER 120,50\r"_qs << 100.0 << 50.0;
        QTest::newRow("one value") << u"!PPER 70\r"_qs << 70.0 << 0.0;
        QTest::newRow("negative kept") << u"!PPER -5,101\r"_qs << -5.0 << 100.0;
        QTest::newRow("leading numbers") << u"!PPER 40%,60%\r"_qs << 40.0 << 60.0;
    }
    void plotShare()
    {
        QFETCH(QString, line);
        QFETCH(double, width);
        QFETCH(double, height);
        Fixture t;
        t.run(line);
        QCOMPARE(t->state().PlotPctWidth, width);
        QCOMPARE(t->state().PlotPctHeight, height);
        // The layout ran: the page takes its share of the object area's box.
        const QWidget* area = t.main().PicBack;
        QVERIFY(qAbs(t.page()->height() - area->height() * std::max(height, 0.0) / 100) <= 1);
        QVERIFY(t.errorLogLines(u"frmmain"_qs) == 0);
    }

    // ASPC keeps the window's proportions from then on; 0 frees them.
    void aspectRatio()
    {
        Fixture t;
        t.main().resize(500, 300);
        t.run(u"!ASPC 2\r"_qs);
        QCOMPARE(t->state().AspectRatio.toDouble(), 2.0);
        QCOMPARE(t.main().width(), 600);
        t.run(u"!ASPC 0\r"_qs);
        t.main().resize(500, 300);
        QCOMPARE(t.main().width(), 500);
    }

    // Texts as given: TITL and FONT untrimmed, EERR and CERR trimmed.
    void texts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << u"!TITL Pump Monitor\r"_qs << u"title"_qs << u" Pump Monitor| Pump Monitor"_qs;
        QTest::newRow("title, comma") << u"!TITL a,b \r"_qs << u"title"_qs << u" a,b | a,b "_qs;
        // Shown as written: Qt would read "[*]" as the place of a modified mark. (Written in
        // a line, "[*]" is bracket arithmetic; a value brings it.)
        QTest::newRow("title, [*]") << u"!TITL %m1\r"_qs << u"title"_qs << u" a [*] b| a [*] b"_qs;
        QTest::newRow("title, [*][*]") << u"!TITL %m2\r"_qs << u"title"_qs << u" [*][*]x[*]| [*][*]x[*]"_qs;
        QTest::newRow("title, [[*]]") << u"!TITL [[*]] [*\r"_qs << u"title"_qs << u" [[*]] [*| [[*]] [*"_qs;
        QTest::newRow("font") << u"!FONT Courier New \r"_qs << u"font"_qs << u" Courier New |Courier New"_qs;
        QTest::newRow("exit text blank") << u"!EERR   \r"_qs << u"exit"_qs << QString();
        QTest::newRow("exit text") << u"!EERR  Stop the pump first \r"_qs << u"exit"_qs << u"Stop the pump first"_qs;
        QTest::newRow("connect text, separator kept") << u"!CERR,No port\r"_qs << u"connect"_qs << u",No port"_qs;
        QTest::newRow("connect text") << u"!CERR No port \r"_qs << u"connect"_qs << u"No port"_qs;
    }
    void texts()
    {
        QFETCH(QString, line);
        QFETCH(QString, what);
        Fixture t;
        t->macro().vars().MacVars[1] = u"a [*] b"_qs;
        t->macro().vars().MacVars[2] = u"[*][*]x[*]"_qs;
        t.run(line);
        QString got;
        if (what == u"title") {
            got = t->state().PlotTitle + u'|' + tw::test::shownTitle(t.main());
            QCOMPARE(t.main().title(), t->state().PlotTitle);  // as the printout heads it
        }
        else if (what == u"font")
            got = t.page()->fontName() + u'|' + t.page()->drawFont().family();
        else if (what == u"exit")
            got = t->state().ExitErrorText;
        else
            got = t->state().ConnectErrorText;
        QTEST(got, "expected");
        QVERIFY(t.logLines().isEmpty());  // this family reports nothing
    }

    // SHOW closes the edition's splash and shows the window.
    void showClosesTheSplash()
    {
        Fixture t;
        QVERIFY(t->splash().showEditionSplash(u"MQ"_qs));
        QVERIFY(t->splash().isLoaded(u"frmMsplash"_qs));
        t.run(u"!SHOW\r"_qs);
        QVERIFY(!t->splash().isLoaded(u"frmMsplash"_qs));
        QVERIFY(t.main().isVisible());
    }

    // Under the edition with a device form, SHOW waits with events running until that form is
    // done; only then is the window shown.
    void showWaitsForTheEditionForm()
    {
        Fixture t;
        t->state().EditionCode = u"R7T"_qs;
        bool shownBefore = true;
        QTimer::singleShot(30, &t.main(), [&] {
            shownBefore = t.main().isVisible();
            t->state().StartupFormDone = true;
        });
        t.run(u"!SHOW\r"_qs);
        QVERIFY(!shownBefore);
        QVERIFY(t.main().isVisible());
    }

    // After a real start the menus and the toolbar are hidden while the toolbar's mark is
    // still set: TBAR ON changes nothing, MENU ON shows the seven menus.
    void freshStart()
    {
        Fixture t;
        t.startAndTick();
        QVERIFY(!t.toolbarShown());
        QVERIFY(!t.menusShown());
        t.run(u"!TBAR ON\r!MENU ON\r"_qs);
        QVERIFY(!t.toolbarShown());
        QVERIFY(t.main().isChecked(u"mnuShowTool"_qs));
        const QStringList menus = shownTopMenus();
        QCOMPARE(menus.size(), 7);
        for (const QString& m : menus)
            QVERIFY2(t.main().menuItem(m)->isVisible(), qPrintable(m));
        t.run(u"!TBAR OFF\r!TBAR ON\r"_qs);
        QVERIFY(t.toolbarShown());
    }

    // MENU ON shows every top-level menu.
    void menusOn()
    {
        Fixture t;
        t.run(u"!MENU OFF\r!MENU ON\r"_qs);
        for (const QString& m : shownTopMenus())
            QVERIFY2(t.main().menuItem(m)->isVisible(), qPrintable(m));
    }
};

QTEST_MAIN(TstWindowInstructions)
#include "tst_windowinstructions.moc"
