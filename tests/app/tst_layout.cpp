// The main window's layout: page geometry in twips, the percent scaling, the minimum size, the
// debounce of resize events, the aspect-ratio rule and the re-placing of plot objects.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Twips.h"
#include "plot/Plot.h"
#include "objects/Objects.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
double twipsX(const QWidget* w) { return pixelsToTwips(w->x()); }
double twipsY(const QWidget* w) { return pixelsToTwips(w->y()); }
double twipsW(const QWidget* w) { return pixelsToTwips(w->width()); }
double twipsH(const QWidget* w) { return pixelsToTwips(w->height()); }

// A started program whose main window is shown normal at w x h pixels.
void showAt(TestApp& t, int w, int h)
{
    t->start();
    MainWindow& m = t->mainWindow();
    m.setWindowState(Qt::WindowNoState);
    m.show();
    m.resize(w, h);
    QCoreApplication::processEvents();
}
}  // namespace

class TstLayout : public QObject {
    Q_OBJECT
private slots:
    void pagesFollowTheWindow_data()
    {
        QTest::addColumn<double>("pctW");
        QTest::addColumn<double>("pctH");
        QTest::newRow("100 %") << 100.0 << 100.0;
        QTest::newRow("half width") << 50.0 << 100.0;
        QTest::newRow("half both") << 50.0 << 50.0;
        QTest::newRow("no height") << 100.0 << 0.0;
    }
    void pagesFollowTheWindow()
    {
        QFETCH(double, pctW);
        QFETCH(double, pctH);
        TestApp t;
        showAt(t, 600, 450);
        t->state().PlotPctWidth = pctW;
        t->state().PlotPctHeight = pctH;
        MainWindow& m = t->mainWindow();
        m.formResize();
        const double W = m.widthTwips(), H = m.heightTwips();
        QCOMPARE(W, 9000.0);
        const Plot& p = t->plot();
        // One pixel is 15 twips: each placed value is within a pixel (two for scaled sizes).
        QVERIFY(qAbs(twipsX(p.PicData) - 50) <= 15);
        QVERIFY(qAbs(twipsY(p.PicData) - 200) <= 15);
        QVERIFY2(qAbs(twipsW(p.PicData) - (W - 175) * pctW / 100) <= 30, qPrintable(QString::number(twipsW(p.PicData))));
        QVERIFY(qAbs(twipsH(p.PicData) - (H - 600) * pctH / 100) <= 30);
        QCOMPARE(p.PicData2->size(), p.PicData->size());
        QCOMPARE(m.PicImage->size(), p.PicData->size());
        // The object area keeps the unscaled page; it starts at the left edge.
        QCOMPARE(m.PicBack->x(), 0);
        QVERIFY(qAbs(twipsW(m.PicBack) - (W - 175)) <= 15);
        QVERIFY(qAbs(twipsH(m.PicBack) - (H - 600)) <= 15);
        QCOMPARE(m.picAsp->size(), m.PicBack->size());
        QVERIFY(m.PicBack->isVisible());
        QCOMPARE(m.PicBack->scaleWidth(), 100.0);
        QCOMPARE(m.PicBack->scaleHeight(), 100.0);
        // The progress strip lies over the status bar; the status strip is hidden.
        QCOMPARE(m.frmT2->y(), m.sbStatusBar->y());
        QVERIFY(m.frmT->isHidden());
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.form_resize")), 0);
    }

    // Whichever bars are shown, the plot page and the object area end above the status bar: an
    // object on the area's lowest rows keeps its percent place, shows whole and takes a click.
    void areaEndsAboveTheStatusBar_data()
    {
        QTest::addColumn<bool>("menus");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<bool>("strip");
        for (int k = 0; k < 8; ++k) {
            const bool menus = k & 1, toolbar = k & 2, strip = k & 4;
            QTest::addRow("menus %s, toolbar %s, strip %s", menus ? "on" : "off", toolbar ? "on" : "off",
                          strip ? "on" : "off")
                << menus << toolbar << strip;
        }
    }
    void areaEndsAboveTheStatusBar()
    {
        QFETCH(bool, menus);
        QFETCH(bool, toolbar);
        QFETCH(bool, strip);
        TestApp t;
        showAt(t, 1000, 800);
        MainWindow& m = t->mainWindow();
        // The switches set a state: off first, so that "ON" shows a bar the start-up hid.
        auto bar = [](const char* keyword, bool on) {
            return QStringLiteral("!%1 OFF\r").arg(QLatin1String(keyword))
                   + (on ? QStringLiteral("!%1 ON\r").arg(QLatin1String(keyword)) : QString());
        };
        t.run(bar("MENU", menus) + bar("TBAR", toolbar) + bar("SBAR", strip)
              + QStringLiteral("!PPER 60,100\r!POBJ oButton.Low=62,5,30,5\r!POBJ Low.C=!XLOW\r"));
        QCoreApplication::processEvents();
        QCOMPARE(m.menuBar()->isVisible(), menus);
        QCOMPARE(m.tbToolBar->isVisible(), toolbar);
        auto inWindow = [&m](const QWidget* w) { return QRect(w->mapTo(&m, QPoint(0, 0)), w->size()); };
        const int statusTop = m.sbStatusBar->y();
        QVERIFY(m.frmT2->y() >= statusTop);
        QVERIFY(inWindow(t->plot().PicData).bottom() < statusTop);
        const QRect area = inWindow(m.PicBack);
        QVERIFY(area.bottom() < statusTop);
        // Only the area's height follows the bars: the object keeps its place in percent.
        QWidget* low = t->objects().table().record(1).widget();
        QCOMPARE(low->y(), qRound(m.PicBack->height() * 0.95));
        QVERIFY(qAbs(low->y() + low->height() - m.PicBack->height()) <= 1);
        const QRect seen = inWindow(low);
        QVERIFY(low->isVisible());
        QVERIFY(area.contains(seen));
        // Its lowest row is its own: a click there reaches it and runs its code.
        const QPoint lowest(seen.center().x(), seen.bottom());
        QCOMPARE(m.childAt(lowest), low);
        QTest::mouseClick(low, Qt::LeftButton, {}, low->mapFrom(&m, lowest));
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XLOW"_qs});
    }

    void minimumSize()
    {
        TestApp t;
        showAt(t, 200, 100);
        MainWindow& m = t->mainWindow();
        m.formResize();
        QCOMPARE(m.width(), twipsToPixels(5000));
        QCOMPARE(m.height(), twipsToPixels(2000));
        // The size the layout set is the size it recorded: the next tick does not lay out again.
        int layouts = 0;
        m.hooks.objects = [&] {
            ++layouts;
            return std::vector<LayoutObject>{};
        };
        m.tmrResize_Timer();
        QCOMPARE(layouts, 0);
    }

    void tickLaysOutOnlyOnANewSize()
    {
        TestApp t;
        showAt(t, 600, 450);
        MainWindow& m = t->mainWindow();
        int layouts = 0;
        m.hooks.objects = [&] {
            ++layouts;
            return std::vector<LayoutObject>{};
        };
        m.formResize();
        QCOMPARE(layouts, 1);
        m.tmrResize->start();
        m.tmrResize_Timer();
        QCOMPARE(layouts, 1);
        QVERIFY(m.tmrResize->isActive());  // stays armed while the size is unchanged
        m.resize(500, 450);
        QVERIFY(m.tmrResize->isActive());
        QCOMPARE(m.tmrResize->interval(), 500);
        m.tmrResize_Timer();
        QCOMPARE(layouts, 2);
        QVERIFY(!m.tmrResize->isActive());
    }

    void burstOfResizesCostsOneLayout()
    {
        TestApp t;
        showAt(t, 600, 450);
        MainWindow& m = t->mainWindow();
        m.formResize();
        int layouts = 0;
        m.hooks.objects = [&] {
            ++layouts;
            return std::vector<LayoutObject>{};
        };
        for (int w = 590; w >= 300; w -= 10) {
            m.resize(w, 450);
            QTest::qWait(20);
        }
        QCOMPARE(layouts, 0);  // still within the debounce
        QTRY_COMPARE_WITH_TIMEOUT(layouts, 1, 2000);
        QTest::qWait(700);
        QCOMPARE(layouts, 1);
        QVERIFY(qAbs(twipsW(t->plot().PicData) - (m.widthTwips() - 175)) <= 15);
    }

    void aspectRatio_data()
    {
        QTest::addColumn<QVariant>("ratio");
        QTest::addColumn<int>("expectedWidth");
        QTest::newRow("2") << QVariant(2.0) << 800;
        QTest::newRow("text 1.5 and more") << QVariant(QStringLiteral("1.5x")) << 600;
        QTest::newRow("0") << QVariant(0.0) << 500;
        QTest::newRow("empty") << QVariant() << 500;
        QTest::newRow("word") << QVariant(QStringLiteral("wide")) << 500;
        QTest::newRow("negative") << QVariant(-1.0) << 500;
    }
    void aspectRatio()
    {
        QFETCH(QVariant, ratio);
        QFETCH(int, expectedWidth);
        TestApp t;
        showAt(t, 500, 400);
        MainWindow& m = t->mainWindow();
        m.tmrResize->stop();
        t->state().AspectRatio = ratio;
        m.Form_Resize();
        QCOMPARE(m.width(), expectedWidth);
        QCOMPARE(m.height(), 400);
        QVERIFY(m.tmrResize->isActive());
        QCOMPARE(m.tmrResize->interval(), 500);
    }

    void aspectRatioLeavesMaximised()
    {
        TestApp t;
        showAt(t, 500, 400);
        MainWindow& m = t->mainWindow();
        m.showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(m.isMaximized());
        const int h = m.height();
        t->state().AspectRatio = 2.0;
        m.Form_Resize();
        QVERIFY(!m.isMaximized());
        QCOMPARE(m.y(), 0);
        QCOMPARE(m.height(), twipsToPixels(pixelsToTwips(h) * 0.975));
        QCOMPARE(m.width(), twipsToPixels(pixelsToTwips(m.height()) * 2));
    }

    void objectsRescaled_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<double>("font");
        QTest::newRow("800 pixels") << 800 << 8.0;
        QTest::newRow("400 pixels") << 400 << 4.0;
    }
    void objectsRescaled()
    {
        QFETCH(int, windowWidth);
        QFETCH(double, font);
        TestApp t;
        showAt(t, windowWidth, 500);
        MainWindow& m = t->mainWindow();
        auto* image = new QLabel(m.PicBack);
        auto* raw = new QLabel(m.PicBack);
        auto* button = new QPushButton(m.PicBack);
        std::vector<int> meters, gauges;
        // The last two redraw at their new size, as the dials do.
        m.hooks.objects = [&] {
            return std::vector<LayoutObject>{
                {image, QStringLiteral("pic"), 8, 10, 20, 30, 40},
                {raw, QStringLiteral("$raw"), 8, 0, 0, 50, 50},
                {button, QStringLiteral("m1"), 8, 50, 50, 10, 10, false, [&] { meters.push_back(3); }},
                {nullptr, QStringLiteral("g"), 8, 0, 0, 1, 1, false, [&] { gauges.push_back(4); }},
            };
        };
        m.formResize();
        QCOMPARE(image->font().pointSizeF(), font);
        QCOMPARE(button->font().pointSizeF(), font);
        const QSize area = m.PicBack->size();
        QCOMPARE(image->x(), qRound(area.width() * 0.20));
        QCOMPARE(image->y(), qRound(area.height() * 0.10));
        QVERIFY(qAbs(image->width() - area.width() * 0.40) <= 1);
        QVERIFY(qAbs(image->height() - area.height() * 0.30) <= 1);
        QVERIFY(image->hasScaledContents());
        QVERIFY(!raw->hasScaledContents());  // "$" names keep their picture unscaled
        QCOMPARE(meters, std::vector<int>{3});
        QCOMPARE(gauges, std::vector<int>{4});
        // The button has no stretch setting and skips that step without a report; the fourth
        // record has no widget: each of its four steps is written once and the layout goes on.
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.formresize")), 4);
        // A second pass reports the same again, nothing for the button.
        m.formResize();
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.formresize")), 8);
        QVERIFY(m.PicBack->isVisible());
    }

    void pageOneShownWhenViewed()
    {
        TestApp t;
        showAt(t, 600, 450);
        MainWindow& m = t->mainWindow();
        m.formResize();
        QVERIFY(t->plot().PicData2->isHidden());
        m.setChecked(QStringLiteral("mnuView1"), true);
        m.formResize();
        QVERIFY(t->plot().PicData2->isVisible());
    }

    void minimisedIsNotLaidOut()
    {
        TestApp t;
        showAt(t, 600, 450);
        MainWindow& m = t->mainWindow();
        m.formResize();
        const QRect page = t->plot().PicData->geometry();
        m.showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(m.isMinimized());
        t->plot().PicData->setGeometry(1, 2, 30, 40);
        m.formResize();
        QCOMPARE(t->plot().PicData->geometry(), QRect(1, 2, 30, 40));
        Q_UNUSED(page);
    }
};

QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
