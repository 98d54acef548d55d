#include "LineFixture.h"
#include "core/MainWindow.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QtTest>

using namespace tw;

namespace {
struct Fixture : tw::test::LineFixture {
    MainWindow& main() { return app().mainWindow(); }
    void run(const QString& lines)
    {
        queue(lines);
        drain();
    }
    bool menusShown() { return main().menuItem(QStringLiteral("mnuFile"))->isVisible(); }
    bool toolbarShown() { return main().tbToolBar->isVisibleTo(&main()); }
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
};

QTEST_MAIN(TstWindowInstructions)
#include "tst_windowinstructions.moc"
