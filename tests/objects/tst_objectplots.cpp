// Object plots and drawing on objects: creation fields, the point's road through the receive
// buffer and the drawing line, the stored replay, the grids, "DRAW" on an object and on the
// object area, "TRANSPARENT", the main plot's state put back after every borrowing, and the
// first drawing of a plot at the size the shown window gives it, by every road it arrives on.
// Pixels are read on the objects' own canvases.

#include "ObjectFixture.h"
#include "PlotFixture.h"
#include "Pixels.h"
#include "app/ObjectHostImpl.h"
#include "core/ProgramState.h"
#include "drawing/Drawing.h"
#include "link/Options.h"
#include "objects/ListControls.h"
#include "objects/ObjectDrawing.h"
#include "plot/PictureBox.h"
#include "ui/PlayerWindow.h"

#include <QAction>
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

// --- An object plot drawn at the start, before the window has its size.

// A plot file holding the object plot P1 (Y 0 to 100, X 0 to 60 s, its refresh flag given) and
// one stored point of it: the segment from (10 s, 20) to (40 s, 80), in black. Laid out as the
// program saves one: the settings, the objects, an empty drawing list.
QByteArray plotFile(int refresh)
{
    return "\"Ver 3.0\"\r\n\"!TMAX 60\"\r\n\"!POBJ oPlot.P1=10,90,60,60,0,100,0,60,0,1," + QByteArray::number(refresh)
           + ",Seconds,Volts\r\n\"\r\n\r\nSTARTDATA:\r\n\r\n1\r\n"
             "\"A0 \",\"03/07/2024 10:00:10.00\",10,\"^POBJ P1.DRAW=LINE  10,20, 40,80,0  \",0\r\n\"   \",,,,\r\n";
}

// The same plot as a macro or a board builds it, with a kept drawing on it: a red line at 10
// from 5 s to 55 s.
QString panelLines(int refresh)
{
    return u"!POBJ oPlot.P1=10,90,60,60,0,100,0,60,0,1,"_qs + QString::number(refresh)
           + u",Seconds,Volts\r\n@POBJ P1.DRAW=LINE 5,10,55,10,12\r\n"_qs;
}

// The roads by which an object plot reaches the program; "shown" makes it on a window already
// shown and laid out, by the lines a macro or a board sends.
enum class Road { CommandLine, StartupMacro, BoardBeforeShow, BoardBeforeLayout, OpenPlot, Player, Shown };

// The plot file in the Data folder, the window's stored state ("2" maximised, "0" normal) and
// the start-up macro switched off unless the road runs one: the main window then shows at the
// start-up tick.
void prepareRoad(TestApp& s, Road road, int refresh, const QString& mainState = u"2"_qs)
{
    s.writeProgramFile(u"Data/p.plt"_qs, plotFile(refresh));
    s.seedSettings().set(u"Settings"_qs, u"MainState"_qs, mainState);
    if (road == Road::CommandLine)
        s.commandLine = s.programDir() + u"Data/p.plt"_qs;
    if (road == Road::StartupMacro)
        s.writeProgramFile(u"Macro/startup.twm"_qs, "INIT:\r\n" + panelLines(refresh).toLatin1() + "!SHOW\r\nENDMAC\r\n");
    else
        s.seedSettings().set(u"Settings"_qs, u"Startup"_qs, u"False"_qs);
}

// The main window shown and laid out by its own timer at the size it is shown at.
bool laidOutShown(TestApp& t)
{
    MainWindow& m = t->mainWindow();
    return QTest::qWaitForWindowExposed(&m) && QTest::qWaitFor([&] { return m.laidOutShown(); }, 5000);
}

// Runs a road; the window is then shown and laid out. False when it never is.
bool runRoad(TestApp& t, Road road, int refresh)
{
    App& app = t.app();
    switch (road) {
    case Road::CommandLine:
    case Road::StartupMacro:
        t.startAndTick();
        t.drain();  // the file's lines, or the macro's, as the pump takes them
        break;
    case Road::BoardBeforeShow:
    case Road::BoardBeforeLayout:
        app.start();
        app.rawdatain().appendFromDevice(panelLines(refresh));
        if (road == Road::BoardBeforeShow)
            t.drain();
        app.mainWindow().Timer5->stop();
        app.mainWindow().Timer5_Timer();
        t.drain();
        break;
    case Road::OpenPlot:
    case Road::Player:
    case Road::Shown:
        t.startAndTick();
        if (!laidOutShown(t))
            return false;
        t.openFileAnswer = t.programDir() + u"Data/p.plt"_qs;
        if (road == Road::OpenPlot)
            app.mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        else if (road == Road::Player)
            app.playerWindow().form().cmdOpen_Click();
        else
            t.queue(panelLines(refresh));
        t.drain();
        break;
    }
    return laidOutShown(t) && t->objects().table().ObjCount == 1;
}

PictureBox& firstPlot(TestApp& t) { return *t->objects().table().record(1).control->canvas(); }

// Pixels of colour c in the part of the picture between the given fractions of its width and
// of its height.
int inPart(const QImage& img, ColorRef c, double left, double top, double right, double bottom)
{
    int n = 0;
    const QRgb want = toQColor(c).rgb();
    for (int y = int(img.height() * top); y < int(img.height() * bottom); ++y)
        for (int x = int(img.width() * left); x < int(img.width() * right); ++x)
            n += (img.pixel(x, y) | 0xFF000000) == want;
    return n;
}

// P1 as a road made it (empty when the road failed), and the grid's colour.
struct Picture {
    QImage image;
    ColorRef grid = 0;
};
Picture pictureBy(Road road, int refresh)
{
    TestApp t([&](TestApp& s) { prepareRoad(s, road, refresh); });
    if (!runRoad(t, road, refresh))
        return {};
    return {firstPlot(t).image(), t->plot().colors.GridColor};
}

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

    // An object plot given no value ends the instruction: a pattern that matches it sets no
    // object after it (a list would take the empty value as a new entry). Given a value, the
    // pattern goes on to the next.
    void emptyValueEndsAPatternSet_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QStringList>("entries");  // the list's afterwards
        QTest::newRow("no value") << QString() << QString() << QStringList{"a", "b"};
        QTest::newRow("a value") << u"5"_qs << u"^POBJ P1.draw =ACHN 2,5,0\r"_qs << QStringList{"a", "b", "5"};
    }
    void emptyValueEndsAPatternSet()
    {
        QFETCH(QString, value);
        QFETCH(QString, queued);
        QFETCH(QStringList, entries);
        PlotObjects t;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,,,,,2"_qs);
        t.line(u"!POBJ oList.P2=5,50,,,,a,b"_qs);
        t->rawdatain().setText(QString());
        t->objects().PlotObj(u"P*="_qs + value, u"!"_qs);
        QCOMPARE(t->rawdatain().text(), queued);
        QCOMPARE(static_cast<EntryControl&>(*t.table().record(2).control).entries(), entries);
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

    // However an object plot arrives, at the start or later, it is first drawn at the size the
    // shown window gives it, whatever its refresh flag: its grid reaches the right and lower
    // edges of the picture, its stored point or kept drawing is there, and the picture is the
    // one the same file or lines give on a window already shown and laid out.
    void firstDrawnAtItsShownSize_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("refresh");
        QTest::addColumn<bool>("file");    // the plot file's content; else the lines'
        QTest::addColumn<bool>("traced");  // the road draws the file's stored point
        QTest::addColumn<int>("like");     // the road whose picture it equals; -1: none
        const int byFile = int(Road::OpenPlot), byLines = int(Road::Shown), none = -1;
        for (int r : {0, 1}) {
            const QByteArray f = ", refresh " + QByteArray::number(r);
            QTest::newRow("command line" + f) << int(Road::CommandLine) << r << true << true << byFile;
            QTest::newRow("start-up macro" + f) << int(Road::StartupMacro) << r << false << false << byLines;
            QTest::newRow("board, before the show" + f) << int(Road::BoardBeforeShow) << r << false << false << byLines;
            QTest::newRow("board, before the first layout" + f)
                << int(Road::BoardBeforeLayout) << r << false << false << byLines;
            QTest::newRow("File > Open Plot" + f) << int(Road::OpenPlot) << r << true << true << none;
            QTest::newRow("player's open" + f) << int(Road::Player) << r << true << false << none;
        }
    }
    void firstDrawnAtItsShownSize()
    {
        QFETCH(int, road);
        QFETCH(int, refresh);
        QFETCH(bool, file);
        QFETCH(bool, traced);
        QFETCH(int, like);
        const Picture seen = pictureBy(Road(road), refresh);
        const QImage& img = seen.image;
        QVERIFY(!img.isNull());
        QVERIFY(inPart(img, seen.grid, 0.9, 0, 1, 1) > 0);
        QVERIFY(inPart(img, seen.grid, 0, 0.8, 1, 1) > 0);
        if (traced)  // the segment crosses the middle of the picture
            QVERIFY(inPart(img, qbColor(0), 0.3, 0.3, 0.7, 0.7) > 0);
        if (!file)  // the red line reaches 55 s, near the right end
            QVERIFY(inPart(img, qbColor(12), 0.6, 0, 1, 1) > 0);
        if (like >= 0) {
            const QImage shown = pictureBy(Road(like), refresh).image;
            QCOMPARE(img.size(), shown.size());
            QVERIFY(img == shown);
        }
    }

    // After that first layout a resize keeps the refresh rule: the plot whose refresh flag is
    // off keeps what was drawn on it, the other is cleared by the layout's redraw. The plot made
    // at the start or on the window already shown; the window shown maximised, or at the size
    // it was laid out at while hidden (its timer lays it out once it is shown).
    void laterResizeKeepsTheRefreshRule_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("mainState");
        QTest::addColumn<int>("refresh");
        for (const auto& [road, name] : {std::pair{Road::CommandLine, "command line"}, {Road::OpenPlot, "Open Plot"}})
            for (const auto& [state, shown] : {std::pair{u"2"_qs, "maximised"}, {u"0"_qs, "normal"}})
                for (int r : {0, 1})
                    QTest::addRow("%s, %s, refresh %d", name, shown, r) << int(road) << state << r;
    }
    void laterResizeKeepsTheRefreshRule()
    {
        QFETCH(int, road);
        QFETCH(QString, mainState);
        QFETCH(int, refresh);
        TestApp t([&](TestApp& s) { prepareRoad(s, Road(road), refresh, mainState); });
        QVERIFY(runRoad(t, Road(road), refresh));
        MainWindow& m = t->mainWindow();
        QCOMPARE(m.isMaximized(), mainState == u"2"_qs);
        const ColorRef red = qbColor(12);
        // High on the plot: it stays on the picture when the window grows smaller.
        t.run(u"~POBJ P1.DRAW=LINE 5,90,55,90,12\r\n"_qs);
        QVERIFY(inPart(firstPlot(t).image(), red, 0, 0, 1, 1) > 0);
        if (m.isMaximized())
            m.showNormal();
        else
            m.resize(m.width() + 200, m.height() + 100);
        QVERIFY(QTest::qWaitFor([&] { return !m.laidOutShown(); }, 5000));
        QVERIFY(laidOutShown(t));
        QCOMPARE(inPart(firstPlot(t).image(), red, 0, 0, 1, 1) > 0, refresh == 0);
    }

    // A plot that was drawn at the size it is shown at is left as it is by the first layout of
    // the shown window: the window shown at the size it was laid out at while hidden, its timer
    // lays it out once, and only the redraw's refresh rule applies.
    void plotAtItsShownSizeIsLeftAsItIs_data()
    {
        QTest::addColumn<int>("refresh");
        QTest::newRow("refresh 0") << 0;
        QTest::newRow("refresh 1") << 1;
    }
    void plotAtItsShownSizeIsLeftAsItIs()
    {
        QFETCH(int, refresh);
        TestApp t([&](TestApp& s) { prepareRoad(s, Road::CommandLine, refresh, u"0"_qs); });
        t.startAndTick();
        t.holdLayout();
        t.drain();
        MainWindow& m = t->mainWindow();
        QVERIFY(m.isVisible());
        QVERIFY(!m.laidOutShown());
        QCOMPARE(t->objects().table().ObjCount, 1);
        const PictureBox& pic = firstPlot(t);
        const QSize drawnAt = pic.canvasSize();
        QCOMPARE(drawnAt, pic.size());
        t.run(u"~POBJ P1.DRAW=LINE 5,90,55,90,12\r\n"_qs);
        m.tmrResize_Timer();
        QVERIFY(m.laidOutShown());
        QCOMPARE(pic.size(), drawnAt);
        QCOMPARE(inPart(pic.image(), qbColor(12), 0, 0, 1, 1) > 0, refresh == 0);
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
