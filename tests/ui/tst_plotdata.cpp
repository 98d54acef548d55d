/*
 * Checks that the plot switch keeps the menu mark, the toolbar button and the point store in step.
 * Each slot builds its own application and calls start() before it touches the switch. The switch
 * is then moved by a menu action, a toolbar button, a direct command call or the connect timer,
 * and the mark, button value or store position is read back.
 */
#include "app/PlotCommands.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstPlotData : public QObject {
    Q_OBJECT
private slots:
    void menuAndButtonChangeTogether()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        QVERIFY(!m.isChecked(QStringLiteral("mnuPlotData")));
        QVERIFY(m.menuItem(QStringLiteral("mnuPlotData"))->isEnabled());
        m.menuItem(QStringLiteral("mnuPlotData"))->trigger();
        QVERIFY(m.isChecked(QStringLiteral("mnuPlotData")));
        QCOMPARE(m.tbToolBar->value(QStringLiteral("Plot")), 1);
        m.tbToolBar->button(QStringLiteral("Plot"))->trigger();
        QVERIFY(!m.isChecked(QStringLiteral("mnuPlotData")));
        QCOMPARE(m.tbToolBar->value(QStringLiteral("Plot")), 0);
    }

    void resumingIntoAFullBufferStartsANewPlot()
    {
        TestApp t;
        t->start();
        Plot& p = t->plot();
        // Moving the position to the maximum by hand stands for a full store, without feeding that
        // many points.
        p.data.DatPointer = int(p.axis.MaxDataPoints);
        t->plotCommands().mnuPlotData_Click();
        QCOMPARE(p.data.DatPointer, 0);
        // Switching off leaves the store as it is.
        p.data.DatPointer = int(p.axis.MaxDataPoints);
        // The second click switches plotting off. With the position back at the maximum, a wrong
        // restart would show as 0.
        t->plotCommands().mnuPlotData_Click();
        QCOMPARE(p.data.DatPointer, int(p.axis.MaxDataPoints));
    }

    void autoConnectStartsPlotting()
    {
        TestApp t([](TestApp& s) {
            s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("AutoConnect"), QStringLiteral("True"));
            s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("Startup"), QStringLiteral("False"));
            s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("SER_TCP"), QStringLiteral("TCP"));
            s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
            s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("1"));
        });
        t->start();
        // The handler is called directly, so the test does not wait for a timer to fire.
        t->mainWindow().Timer5_Timer();
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuPlotData")));
        QCOMPARE(t->mainWindow().tbToolBar->value(QStringLiteral("Plot")), 1);
    }
};

QTEST_MAIN(TstPlotData)
#include "tst_plotdata.moc"
