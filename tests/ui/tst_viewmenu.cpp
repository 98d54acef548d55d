// The View menu: the window toggle (menu and toolbar), the display switches, the two plot
// pages and their clearing.

#include "PlotFixture.h"
#include "app/ViewCommands.h"
#include "ui/options/OptionsDialog.h"
#include "plot/PictureBox.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {
// Any name other than the three tested here falls through to the options dialog, so a data row for
// a further window needs its own branch first.
QWidget* windowOf(App& app, const QString& name)
{
    if (name == u"frmValues")
        return &app.valuesWindow();
    if (name == u"frmMsgs")
        return &app.messages();
    if (name == u"frmLog")
        return &app.logWindow();
    return &app.options();
}
}  // namespace

// Qt Test runs each private slot as a test, once for every row of the slot of the same name ending
// in _data where there is one. Every test builds its own PlotFixture, so marks, pages and window
// states set by one row do not reach the next.
class TstViewMenu : public QObject {
    Q_OBJECT
private slots:
    // Minimised: restored only; then hidden; then shown, with its contents unchanged.
    void windowToggle_data()
    {
        // The same window goes by three keys: its menu item, its toolbar button and the name
        // windowOf() takes. They don't follow from one another (mnuViewLog, Logs, frmLog), so each
        // row spells out all three.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("toolKey");
        QTest::addColumn<QString>("window");
        QTest::newRow("values") << "mnuDisplayValues" << "Values" << "frmValues";
        QTest::newRow("messages") << "mnuViewMsgs" << "Messages" << "frmMsgs";
        QTest::newRow("log") << "mnuViewLog" << "Logs" << "frmLog";
        QTest::newRow("options") << "mnuViewOptions" << "Options" << "frmOptions";
    }
    void windowToggle()
    {
        QFETCH(QString, item);
        QFETCH(QString, toolKey);
        QFETCH(QString, window);
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        QWidget* win = windowOf(t.app(), window);
        QAction* a = w.menuItem(item);
        QVERIFY(a->isEnabled());
        // Shown before it is minimised, so the first trigger meets a window that is both visible
        // and minimised. The hidden and minimised case has its own test below.
        win->show();
        win->setWindowState(Qt::WindowMinimized);
        QVERIFY(win->isMinimized());
        a->trigger();
        QVERIFY(!win->isMinimized());
        QVERIFY(win->isVisible());
        a->trigger();
        QVERIFY(!win->isVisible());
        a->trigger();
        QVERIFY(win->isVisible());
        // The toolbar key runs the same toggle.
        QAction* key = w.tbToolBar->button(toolKey);
        QVERIFY(key->isEnabled());
        // The third trigger left the window visible, so the key has to hide it first and then show
        // it.
        key->trigger();
        QVERIFY(!win->isVisible());
        key->trigger();
        QVERIFY(win->isVisible());
    }

    // The minimised state is dealt with before visibility: the first click only clears it and
    // leaves the window hidden, and it takes a second click to show it. The text set beforehand
    // proves that the same field contents come through both.
    void hiddenMinimisedIsOnlyRestored()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.txtGetD[2]->setText(u"kept"_qs);
        v.setWindowState(Qt::WindowMinimized);
        t->viewCommands().mnuDisplayValues_Click();
        QVERIFY(!v.isMinimized());
        QVERIFY(!v.isVisible());
        t->viewCommands().mnuDisplayValues_Click();
        QVERIFY(v.isVisible());
        QCOMPARE(v.txtGetD[2]->text(), u"kept"_qs);
    }

    void pages_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("page1Visible");
        QTest::addColumn<int>("drawPage");
        QTest::addColumn<QString>("display");
        QTest::newRow("view 1 then draw 0") << QStringList{"mnuView1", "mnuDraw0"} << true << 0 << "GDARS V1 D0";
        // Drawing and viewing are separate choices: drawing moves to page 1 while page 0 stays in
        // view, hence V0 D1.
        QTest::newRow("draw 1") << QStringList{"mnuDraw1"} << false << 1 << "GDARS V0 D1";
        QTest::newRow("view 1, view 0") << QStringList{"mnuView1", "mnuView0"} << false << 0 << "GDARS V0 D0";
        QTest::newRow("split screen: view does nothing")
            << QStringList{"mnuSplitScreenV", "mnuView1"} << false << 0 << "";
    }
    void pages()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, page1Visible);
        QFETCH(int, drawPage);
        QFETCH(QString, display);
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        Plot& p = t.plot();
        p.PicData->show();
        // Blanked so that any text found at the end was written by the commands. The split screen
        // row relies on this, as it expects the panel still empty.
        w.status().setText(u"Display"_qs, QString());
        for (const QString& c : commands)
            w.menuItem(c)->trigger();
        // isVisibleTo() tells whether the page would show if the plot area did, so the check holds
        // even while the main window is not up.
        QCOMPARE(p.PicData2->isVisibleTo(w.plotArea()), page1Visible);
        QCOMPARE(p.PicData->isVisibleTo(w.plotArea()), !page1Visible);
        QCOMPARE(w.isChecked(u"mnuView1"_qs), page1Visible);
        QCOMPARE(w.isChecked(u"mnuView0"_qs), !page1Visible);
        // The two surfaces must change places together: drawing on page 1 makes PicData2 the draw
        // surface and PicData the other page.
        QCOMPARE(p.drawSurface, drawPage ? p.PicData2 : p.PicData);
        QCOMPARE(p.otherPage, drawPage ? p.PicData : p.PicData2);
        QCOMPARE(w.isChecked(u"mnuDraw1"_qs), drawPage == 1);
        QCOMPARE(w.status().text(u"Display"_qs), display);
    }

    // Each display switch inverts its mark and redraws at once; the panel waits.
    void displaySwitches_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("grid") << "mnuGrid";
        QTest::newRow("digital") << "mnuDigital";
        QTest::newRow("analog") << "mnuAnalog";
        QTest::newRow("drawing") << "mnuDrawing";
        QTest::newRow("scales") << "mnuValues";
    }
    void displaySwitches()
    {
        QFETCH(QString, item);
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        Plot& p = t.plot();
        // Brings the panel up to date before its text is taken, so a later difference could only
        // come from the switch.
        w.updateDisplay();
        const QString panel = w.status().text(u"Display"_qs);
        const bool before = w.isChecked(item);
        p.PicData->pset(5, 100, 0x0000FF);  // a redraw clears the page
        w.menuItem(item)->trigger();
        QCOMPARE(w.isChecked(item), !before);
        QVERIFY(p.PicData->point(5, 100) != 0x0000FF);
        QCOMPARE(w.status().text(u"Display"_qs), panel);
    }

    void gridSwitchDrawsNoGrid()
    {
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        Plot& p = t.plot();
        // Green reads the same whether red or blue comes first in the number, so the count does
        // not depend on the colour order.
        p.colors.GridColor = 0x00FF00;
        auto greenPixels = [&] {
            const QImage img = p.PicData->image();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += fromQColor(img.pixelColor(x, y)) == 0x00FF00;
            return n;
        };
        // Needed for the new grid colour to reach the page before the first count; the switch
        // below redraws by itself.
        w.redraw();
        const int withGrid = greenPixels();
        w.menuItem(u"mnuGrid"_qs)->trigger();
        const int without = greenPixels();
        // Holds only if the grid was on at the start and drew something: with no green pixels in
        // the first count, 0 < 0 fails.
        QVERIFY(without < withGrid);
    }

    void plainToggles_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("wav") << "mnuPlayWav";
        QTest::newRow("split") << "mnuSplitScreenV";
    }
    void plainToggles()
    {
        QFETCH(QString, item);
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        const bool before = w.isChecked(item);
        // A marker pixel that a redraw would wipe, as in displaySwitches(); here it has to survive
        // the toggle.
        t.plot().PicData->pset(5, 100, 0x0000FF);
        w.menuItem(item)->trigger();
        QCOMPARE(w.isChecked(item), !before);
        QCOMPARE(t.plot().PicData->point(5, 100), qint64(0x0000FF));  // no redraw
    }

    // Clearing a page drops what was drawn and its background picture; page 1 is redrawn.
    void clearPages()
    {
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        Plot& p = t.plot();
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The page gets both a background picture and a drawn point, since clearing has to remove
        // the two of them.
        p.PicData->setPicture(red);
        p.PicData->pset(5, 100, 0x00FF00);
        w.menuItem(u"mnuCLear0"_qs)->trigger();
        QVERIFY(p.PicData->picture().isNull());
        QCOMPARE(p.PicData->point(5, 100), qint64(0xFFFFFF));
        QCOMPARE(p.PicData->pixel(0, 0), qint64(0xFFFFFF));

        int redraws = 0;
        // Set only after page 0 was cleared, so the count covers page 1 alone. The empty list
        // gives the redraw nothing to draw from this hook.
        p.hooks.drawList = [&] {
            ++redraws;
            return QStringList();
        };
        p.PicData2->resize(100, 100);
        p.PicData2->setPicture(red);
        w.menuItem(u"mnuClear1"_qs)->trigger();
        QVERIFY(p.PicData2->picture().isNull());
        // Asks for at least one call, not an exact number, so a redraw may fetch the list more
        // than once.
        QVERIFY(redraws > 0);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TstViewMenu)
#include "tst_viewmenu.moc"
