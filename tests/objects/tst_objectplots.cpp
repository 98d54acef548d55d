// Object plots and drawing on objects: creation fields, the point's road through the receive
// buffer and the drawing line, the stored replay, the grids, "DRAW" on an object and on the
// object area, "TRANSPARENT", and the main plot's state put back after every borrowing. Pixels
// are read on the objects' own canvases.

#include "ObjectFixture.h"
#include "PlotFixture.h"
#include "Pixels.h"
#include "app/ObjectHostImpl.h"
#include "core/ProgramState.h"
#include "drawing/Drawing.h"
#include "link/Options.h"
#include "objects/ObjectDrawing.h"
#include "plot/PictureBox.h"

#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

constexpr float kAuto = -123456.0f;

// A plotting program with its object area at 800 x 600 pixels.
struct PlotObjects : PlotFixture {
    PlotObjects()
    {
        PictureBox* area = app().objectHost().PicBack();
        area->resize(800, 600);
        area->setScale(0, 0, 100, 100);
        check(QStringLiteral("mnuErrT"));
    }
    ObjectTable& table() { return app().objects().table(); }
    void line(const QString& text) { feed(text + QStringLiteral("\r\n")); }
    PictureBox& pic(int i) { return *table().record(i).control->canvas(); }
    int errorLines() const { return errorLogLines(QStringLiteral("frmmain.PlotObj  ")); }
    // The canvas colour at (x, y) of an object plot whose time axis runs from 0 to tmax: its
    // grid's margins (1.2 twelfths of the span left, one twelfth right). The grid left the
    // picture's time scale on page 0's; its value scale is the object's.
    static qint64 onPlot(PictureBox& b, double tmax, double x, double y)
    {
        const double left = b.scaleLeft(), width = b.scaleWidth();
        b.setScaleLeft(-1.2 * tmax / 12);
        b.setScaleWidth(tmax + 2 * tmax / 12);
        const qint64 c = colourOn(b, x, y);
        b.setScaleLeft(left);
        b.setScaleWidth(width);
        return c;
    }
    // The canvas colour at a point of the picture's own scale.
    static qint64 colourOn(const PictureBox& b, double x, double y)
    {
        return b.pixel(int(std::lround(b.toPixelX(x))), int(std::lround(b.toPixelY(y))));
    }
};

// What the borrowing must leave as it found it.
struct Borrowed {
    double amin, amax, tmin, tmax, divisor;
    bool logY;
    QString xLabel, units;
    PictureBox* surface;
    static Borrowed of(PlotObjects& t)
    {
        Plot& p = t.plot();
        return {p.scale.AnalogMin, p.scale.AnalogMax, p.scale.TimeMin, p.scale.TimeMax, p.axis.TimeDivisor,
                t->shell().isChecked(QStringLiteral("mnuLogY")), p.axis.XAxisLabel, t->state().Aunits,
                p.drawSurface};
    }
    bool operator==(const Borrowed&) const = default;
};

}  // namespace

class TestObjectPlots : public QObject {
    Q_OBJECT
private slots:
    void creationFields_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QList<float>>("limits");  // num1 .. num4: X min, Y min, X max, Y max
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<int>("errors");
        const QList<float> autos{kAuto, kAuto, kAuto, kAuto};
        QTest::newRow("defaults") << u"10,90"_qs << autos << QRectF(10, 10, 40, 30) << 0;
        QTest::newRow("A and blanks") << u"10,90,20,10,A, ,  A ,"_qs << autos << QRectF(10, 10, 20, 10) << 0;
        QTest::newRow("numbers, Y before X") << u"0,100,50,50,-5,5,0,60"_qs << QList<float>{0, -5, 60, 5}
                                             << QRectF(0, 0, 50, 50) << 0;
        QTest::newRow("small a is no number") << u"10,90,,,a"_qs << autos << QRectF(10, 10, 40, 30) << 1;
        QTest::newRow("blank size is 0") << u"10,90, ,3x"_qs << autos << QRectF(10, 10, 0, 3) << 0;
    }
    void creationFields()
    {
        QFETCH(QString, fields);
        QFETCH(QList<float>, limits);
        QFETCH(QRectF, place);
        QFETCH(int, errors);
        PlotObjects t;
        t->optionValues().setText(Options::Text::XAxisLabel, u"Secs"_qs);
        t->optionValues().setText(Options::Text::YAxisLabel, u"Volts"_qs);
        t.line(u"!POBJ oPlot.P1="_qs + fields);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:OPLOT"_qs);
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), limits);
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), place);
        QCOMPARE(r.text1, u"0"_qs);
        QCOMPARE(r.var1.toString(), u"1"_qs);
        QCOMPARE(r.var2.toString(), u"1"_qs);
        QCOMPARE(r.var4.toString(), u"Secs"_qs);
        QCOMPARE(r.var5.toString(), u"Volts"_qs);
        QCOMPARE(t.errorLines(), errors);
        QCOMPARE(r.widget()->objectName(), u"picObj1"_qs);
        QVERIFY(r.value.isNull());
    }

    void labelsAndChannelAsWritten()
    {
        PlotObjects t;
        t->optionValues().setText(Options::Text::YAxisLabel, u"Volts"_qs);
        t.line(u"!POBJ oPlot.P1=0,100,40,30,,,,,3,0,0,Time, "_qs);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.text1, u"3"_qs);
        QCOMPARE(r.var1.toString(), u"0"_qs);
        QCOMPARE(r.var2.toString(), u"0"_qs);
        QCOMPARE(r.var4.toString(), u"Time"_qs);
        QCOMPARE(r.var5.toString(), u"Volts"_qs);
    }

    void setQueuesThePointInFront_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("datp");
        QTest::addColumn<QString>("queued");
        QTest::newRow("value") << u"P1=5"_qs << u"!"_qs << u"^POBJ P1.draw =ACHN 2,5,0\r"_qs;
        QTest::newRow("first value only") << u"P1.Set=5,7"_qs << u"!"_qs << u"^POBJ P1.draw =ACHN 2,5,0\r"_qs;
        QTest::newRow("as written") << u"P1=1e1x"_qs << u"!"_qs << u"^POBJ P1.draw =ACHN 2,1e1x,0\r"_qs;
        QTest::newRow("drawing class kept") << u"P1=5"_qs << u"~"_qs << u"~POBJ P1.draw =ACHN 2,5,0\r"_qs;
        QTest::newRow("no class") << u"P1=5"_qs << QString() << u"^POBJ P1.draw =ACHN 2,5,0\r"_qs;
        QTest::newRow("empty value") << u"P1="_qs << u"!"_qs << QString();
    }
    void setQueuesThePointInFront()
    {
        QFETCH(QString, instruction);
        QFETCH(QString, datp);
        QFETCH(QString, queued);
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,,,,,2"_qs);
        t->rawdatain().append(u"waiting\r"_qs);
        t->objects().PlotObj(instruction, datp);
        QCOMPARE(t->rawdatain().text(), queued + u"waiting\r"_qs);
        QCOMPARE(t.table().record(1).value, QVariant());
    }

    void pointIsStoredAndReplayed()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,50,50,0,100,0,10"_qs);
        PictureBox& pic = t.pic(1);
        t.at(2);
        t.line(u"!POBJ P1=20"_qs);
        t.at(6);
        t.line(u"!POBJ P1=80"_qs);
        PlotDataBuffer& d = t.data();
        const int n = int(d.DatPointer);
        QVERIFY(n >= 2);
        const QString last = d.ptText.at(size_t(n - 1));
        QVERIFY2(last.startsWith(u"^POBJ P1.DRAW=LINE "_qs), qPrintable(last));
        QCOMPARE(d.ptFlag.at(size_t(n - 1)), u"A0"_qs);
        // The segment from (2, 20) to (6, 80) in palette black on the object, not on the page.
        QCOMPARE(PlotObjects::colourOn(pic, 4, 50), qint64(qbColor(0)));
        QCOMPARE(PlotObjects::colourOn(*t.plot().PicData, 4, 50) == qint64(qbColor(0)), false);
        const double count = t.plot().stats.ChanCount[0];
        const QImage before = pic.image();
        t.line(u"!REFR"_qs);
        QCOMPARE(t.plot().stats.ChanCount[0], count);
        QCOMPARE(pic.image(), before);
    }

    // A replay draws each segment with its own point's flag: a hidden channel's segment stays
    // off the redrawn plot.
    void replayUsesItsOwnPoint()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,50,50,0,100,0,10"_qs);
        t.at(2);
        t.line(u"!POBJ P1=20"_qs);
        t.at(6);
        t.line(u"!POBJ P1=80"_qs);
        QCOMPARE(PlotObjects::onPlot(t.pic(1), 10, 4, 50), qint64(qbColor(0)));
        t.plot().ChannelVisible[0] = false;
        t.line(u"!REFR"_qs);
        QVERIFY(PlotObjects::onPlot(t.pic(1), 10, 4, 50) != qint64(qbColor(0)));
        t.plot().ChannelVisible[0] = true;
        t.line(u"!REFR"_qs);
        QCOMPARE(PlotObjects::onPlot(t.pic(1), 10, 4, 50), qint64(qbColor(0)));
    }

    void drawOnAButtonIsAnObjectError()
    {
        PlotObjects t;
        t.line(u"!POBJ oButton.B1=0,10"_qs);
        t.line(u"!POBJ B1.DRAW=LINE 1,1,2,2,12"_qs);
        QVERIFY2(t.status().contains(u"Object Error"_qs), qPrintable(t.status()));
    }

    void plottingOffDropsThePoint()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,50,50,0,100,0,10"_qs);
        t.check(u"mnuPlotData"_qs, false);
        const QImage before = t.pic(1).image();
        const double stored = t.data().DatPointer;
        t.at(3);
        t.line(u"!POBJ P1=50"_qs);
        QCOMPARE(t.data().DatPointer, stored);
        QCOMPARE(t.pic(1).image(), before);
    }

    void traceLiesOnItsGrid()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,60,60,0,100,0,60"_qs);
        PictureBox& pic = t.pic(1);
        const ColorRef grid = t.plot().colors.GridColor;
        QCOMPARE(PlotObjects::onPlot(pic, 60, 30, 50), qint64(grid));
        QCOMPARE(PlotObjects::onPlot(pic, 60, 30, 75) == qint64(grid), true);  // the time line at 30
        QCOMPARE(PlotObjects::onPlot(pic, 60, 45, 50) == qint64(grid), true);  // the value line at 50
        t.at(30);
        t.line(u"!POBJ P1=50"_qs);
        QCOMPARE(PlotObjects::onPlot(pic, 60, 30, 50), qint64(qbColor(0)));
        QCOMPARE(PlotObjects::onPlot(pic, 60, 30, 75), qint64(grid));
        QCOMPARE(PlotObjects::onPlot(pic, 60, 30, 56) == qint64(qbColor(0)), false);
    }

    void gridSetsFieldsOfMatchingPlots_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QList<float>>("p1");  // num1 .. num4
        QTest::addColumn<QList<float>>("p2");
        QTest::addColumn<QStringList>("p1Texts");  // channel, grid, refresh, X label, Y label
        const QList<float> fixed{0, 10, 60, 20};
        const QStringList kept{u"4"_qs, u"1"_qs, u"0"_qs, u"X"_qs, u"Y"_qs};
        QTest::newRow("A follows, X fixed") << u"!POBJ P1.GRID=A,A,0,60"_qs << QList<float>{0, kAuto, 60, kAuto} << fixed
                                            << kept;
        QTest::newRow("pattern, plots only") << u"!POBJ P*.GRID=0,100"_qs << QList<float>{0, 0, 60, 100}
                                             << QList<float>{0, 0, 60, 100} << kept;
        QTest::newRow("no fields") << u"!POBJ P1.GRID"_qs << fixed << fixed << kept;
        QTest::newRow("texts") << u"!POBJ P1.GRID=,,,,7,0,1,T,V"_qs << fixed << fixed
                               << QStringList{u"7"_qs, u"0"_qs, u"1"_qs, u"T"_qs, u"V"_qs};
    }
    void gridSetsFieldsOfMatchingPlots()
    {
        QFETCH(QString, instruction);
        QFETCH(QList<float>, p1);
        QFETCH(QList<float>, p2);
        QFETCH(QStringList, p1Texts);
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,10,20,0,60,4,1,0,X,Y"_qs);
        t.line(u"!POBJ oPlot.P2=50,100,40,30,10,20,0,60"_qs);
        t.line(u"!POBJ oButton.P3=0,10"_qs);
        t.line(instruction);
        auto limits = [&](int i) {
            const PlotObjRec& r = t.table().record(i);
            return QList<float>{r.num1, r.num2, r.num3, r.num4};
        };
        QCOMPARE(limits(1), p1);
        QCOMPARE(limits(2), p2);
        QCOMPARE(limits(3), (QList<float>{0, 0, 0, 0}));
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE((QStringList{r.text1, r.var1.toString(), r.var2.toString(), r.var4.toString(), r.var5.toString()}),
                 p1Texts);
        QCOMPARE(t.errorLines(), 0);
    }

    void gridDrawsWhateverTheGridFlag()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100,0,60,0,0"_qs);
        PictureBox& pic = t.pic(1);
        const ColorRef grid = t.plot().colors.GridColor;
        QVERIFY(PlotObjects::onPlot(pic, 60, 30, 50) != qint64(grid));
        t.line(u"!POBJ P1.GRID"_qs);
        QCOMPARE(PlotObjects::onPlot(pic, 60, 30, 50), qint64(grid));
    }

    void drawOnTheObjectArea()
    {
        PlotObjects t;
        // The main plot's scales are no concern of the area's.
        t.plot().scale.AnalogMax = 7;
        t.line(u"!POBJ oBack.DRAW=LINE 0,0,100,100,12"_qs);
        PictureBox& area = *t->objectHost().PicBack();
        const ColorRef red = qbColor(12);
        for (double x : {5.0, 50.0, 95.0})
            QCOMPARE(countPixels(area, QRect(int(area.toPixelX(x)) - 2, int(area.toPixelY(100 - x)) - 2, 5, 5), red)
                         > 0,
                     true);
        QCOMPARE(countPixels(area, QRect(int(area.toPixelX(5)) - 2, int(area.toPixelY(5)) - 2, 5, 5), red), 0);
        QVERIFY(t.plot().backgroundDrawing);
        QVERIFY(t.data().ptText.at(size_t(t.data().DatPointer - 1)).value().startsWith(u"^POBJ oBack.DRAW=LINE "_qs));
    }

    void drawOnAPlotInItsScales()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,50,50,0,100,0,60"_qs);
        t.line(u"!POBJ P1.DRAW=LINE 10,20,10,80,12"_qs);
        PictureBox& pic = t.pic(1);
        QCOMPARE(PlotObjects::onPlot(pic, 60, 10, 50), qint64(qbColor(12)));
        QCOMPARE(PlotObjects::colourOn(*t.plot().PicData, 10, 50) == qint64(qbColor(12)), false);
    }

    // Every borrowing leaves the plot's state as it found it, a failing one included.
    void stateComesBack_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<bool>("page1");
        QTest::newRow("GRID") << u"!POBJ P1.GRID=0,10,0,5"_qs << false;
        QTest::newRow("DRAW") << u"!POBJ P1.DRAW=LINE 1,1,2,2,12"_qs << false;
        QTest::newRow("DRAW point") << u"!POBJ P1=5"_qs << false;
        QTest::newRow("DRAW oBack") << u"!POBJ oBack.DRAW=LINE 1,1,2,2,12"_qs << false;
        QTest::newRow("DRAW on a button") << u"!POBJ B1.DRAW=LINE 1,1,2,2,12"_qs << false;
        QTest::newRow("creation") << u"!POBJ oPlot.P2=50,50"_qs << false;
        QTest::newRow("redraw, page 1") << u"!REFR"_qs << true;
    }
    void stateComesBack()
    {
        QFETCH(QString, instruction);
        QFETCH(bool, page1);
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100,0,60,0,1,1,X,Y"_qs);
        t.line(u"!POBJ oButton.B1=0,10"_qs);
        Plot& p = t.plot();
        t.check(u"mnuLogY"_qs);
        p.scale.AnalogMin = 1;
        p.scale.AnalogMax = 1000;
        p.axis.XAxisLabel = u"Minutes"_qs;
        p.axis.TimeDivisor = 60;
        t->state().Aunits = u"mV"_qs;
        if (page1) {
            t.check(u"mnuDraw0"_qs, false);
            t.check(u"mnuDraw1"_qs);
        }
        p.drawSurface = page1 ? p.PicData2 : p.PicData;
        const double otherLeft = p.otherPage->scaleLeft();
        const Borrowed before = Borrowed::of(t);
        t.line(instruction);
        QVERIFY(Borrowed::of(t) == before);
        QVERIFY(!p.objGridMode);
        QCOMPARE(p.otherPage->scaleLeft(), page1 ? p.otherPage->scaleLeft() : otherLeft);
    }

    void objGridRules()
    {
        PlotObjects t;
        Plot& p = t.plot();
        // No object plot: nothing changes.
        t.line(u"!POBJ oButton.B1=0,10"_qs);
        const Borrowed none = Borrowed::of(t);
        const QImage page = p.PicData->image();
        p.hooks.objGrid();
        QVERIFY(Borrowed::of(t) == none);
        QCOMPARE(p.PicData->image(), page);

        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100,0,60,0,1,0"_qs);  // refresh off
        t.line(u"!POBJ oPlot.P2=50,100,40,30,0,100,0,60,0,1,1"_qs);
        const ColorRef red = qbColor(12);
        t.line(u"~POBJ P1.DRAW=LINE 10,20,10,80,12"_qs);
        t.line(u"~POBJ P2.DRAW=LINE 10,20,10,80,12"_qs);
        QCOMPARE(PlotObjects::onPlot(t.pic(2), 60, 10, 50), qint64(red));
        QCOMPARE(PlotObjects::onPlot(t.pic(3), 60, 10, 50), qint64(red));
        // A redraw keeps the plot whose refresh is off and clears the other.
        p.redraw();
        QCOMPARE(PlotObjects::onPlot(t.pic(2), 60, 10, 50), qint64(red));
        QVERIFY(PlotObjects::onPlot(t.pic(3), 60, 10, 50) != qint64(red));
        // A second creation clears every plot.
        t.line(u"!POBJ oPlot.P3=0,50"_qs);
        QVERIFY(PlotObjects::onPlot(t.pic(2), 60, 10, 50) != qint64(red));
        // Log Y: the object plots are gridded linearly and the mark comes back.
        t.check(u"mnuLogY"_qs);
        p.forceObjGrids = true;
        p.hooks.objGrid();
        p.forceObjGrids = false;
        QVERIFY(t->shell().isChecked(u"mnuLogY"_qs));
        QCOMPARE(PlotObjects::onPlot(t.pic(2), 60, 30, 50), qint64(p.colors.GridColor));
    }

    void transparent()
    {
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100"_qs);
        t.line(u"!POBJ oButton.P1=0,10"_qs);
        t.pic(1).setFillStyle(0);
        t.line(u"!POBJ p1.TRANSPARENT"_qs);
        QCOMPARE(t.pic(1).fillStyle(), 1);
        QVERIFY(!t.table().record(2).control->canvas());
        t.line(u"!POBJ P*.TRANSPARENT"_qs);  // no pattern: nothing, nothing reported
        QCOMPARE(t.errorLines(), 0);
    }
};

QTEST_MAIN(TestObjectPlots)
#include "tst_objectplots.moc"
