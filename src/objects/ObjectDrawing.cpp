// Drawing on plot objects: the borrowing of the plot's drawing state, the object plots' grids
// (`objGrid` and the sub-command "GRID") and the sub-command "DRAW", which runs one drawing
// line on an object's picture or on the object area. The grid and every figure are the main
// plot's own: Plot::Grid and Drawing::DrawData, run on the borrowed state.

#include "objects/ObjectDrawing.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"

#include <QStringBuilder>

#include <memory>

namespace tw {

namespace {

const QString kLogY = QStringLiteral("mnuLogY");

// The flag is on for exactly 1; 0, 2 or -1 leave it off.
bool flagOn(const QVariant& v) { return val(v.toString()) == 1; }

// Throws when the record has no control or its control offers no picture area, so callers can draw
// on the result without a null test.
PictureBox& pictureOf(const PlotObjRec& rec)
{
    PictureBox* pic = rec.control ? rec.control->canvas() : nullptr;
    if (!pic)
        throw RunError(RunError::ObjectRequired);
    return *pic;
}

}  // namespace

// Reads one limit of a "GRID" line. A capital A, blanks around it allowed, means automatic and
// gives the AutoLimit mark; other text must be a number or a type mismatch is thrown.
float limitField(const QString& text)
{
    if (trim(text) == QLatin1String("A"))
        return AutoLimit;
    const std::optional<double> v = toNumber(trim(text));
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return float(*v);
}

// Puts the object's own limits over the main plot's, one by one: num1 and num3 are the time range,
// num2 and num4 the analog range. With num2 at 0, num4 automatic and a main range of 10 to 90, the
// result is 0 to 90.
PlotScale effectiveLimits(const PlotObjRec& rec, const PlotScale& main)
{
    PlotScale s = main;
    if (rec.num2 != AutoLimit)
        s.AnalogMin = rec.num2;
    if (rec.num4 != AutoLimit)
        s.AnalogMax = rec.num4;
    if (rec.num1 != AutoLimit)
        s.TimeMin = rec.num1;
    if (rec.num3 != AutoLimit)
        s.TimeMax = rec.num3;
    return s;
}

// Takes the snapshot that the destructor puts back, so it must be built before any plot state is
// changed. The borrow lasts as long as the object's scope, also when the drawing throws.
ObjScales::ObjScales(EngineContext& app) : m_app(app)
{
    Plot& p = app.plot();
    m_scale = p.scale;
    m_logY = p.isLogY();
    m_xLabel = p.axis.XAxisLabel;
    m_units = app.state().Aunits;
    m_timeDivisor = p.axis.TimeDivisor;
    m_surface = p.drawSurface;
    m_gridMode = p.objGridMode;
}

// Saves the other page's scale and pen width for the destructor. Call it before on(), as the grid
// paths here do; without another page nothing is saved.
void ObjScales::keepOtherPage()
{
    if (PictureBox* o = m_app.plot().otherPage) {
        m_other = {o->scaleLeft(), o->scaleTop(), o->scaleWidth(), o->scaleHeight(), o->drawWidth()};
        m_haveOther = true;
    }
}

ObjScales::~ObjScales()
{
    Plot& p = m_app.plot();
    Shell& shell = m_app.shell();
    p.objGridMode = m_gridMode;
    // An exception leaving a destructor would end the program, so a failure here is logged and the
    // limits, labels and divisor below are still restored.
    try {
        // The page the menus choose; with neither chosen the surface the drawing found (never
        // the object's picture, which main-plot drawing would then hit).
        p.drawSurface = p.chosenDrawPage().value_or(m_surface);
        if (m_haveOther && p.otherPage) {
            p.otherPage->setScale(m_other.left, m_other.top, m_other.width, m_other.height);
            p.otherPage->setDrawWidth(m_other.drawWidth);
        }
    } catch (...) {
        logTrapped(m_app, QStringLiteral("frmmain.objScalesOff"));
    }
    p.scale.AnalogMax = m_scale.AnalogMax;
    p.scale.AnalogMin = m_scale.AnalogMin;
    p.scale.TimeMin = m_scale.TimeMin;
    p.scale.TimeMax = m_scale.TimeMax;
    p.axis.XAxisLabel = m_xLabel;
    m_app.state().Aunits = m_units;
    p.axis.TimeDivisor = m_timeDivisor;
    // Touches the menu only when the drawing changed the tick.
    if (p.isLogY() != m_logY)
        shell.setChecked(kLogY, m_logY);
}

// Switches the plot over to one object's labels, limits and picture. It may throw halfway, with
// part of the state already changed; the destructor then undoes it.
void ObjScales::on(const PlotObjRec& rec, bool forGrid)
{
    Plot& p = m_app.plot();
    p.axis.XAxisLabel = rec.var4.toString();
    m_app.state().Aunits = rec.var5.toString();
    if (p.isLogY())
        m_app.shell().setChecked(kLogY, false);
    // Automatic limits come from the plot's current scale, which the next lines overwrite. A
    // second object on the same borrow would therefore inherit the first one's limits, so each
    // object gets a fresh ObjScales.
    const PlotScale s = effectiveLimits(rec, p.scale);
    p.scale.AnalogMin = s.AnalogMin;
    p.scale.AnalogMax = s.AnalogMax;
    p.scale.TimeMin = s.TimeMin;
    p.scale.TimeMax = s.TimeMax;
    if (forGrid && rec.num1 != AutoLimit)
        p.axis.TimeDivisor = 1;
    PictureBox& pic = pictureOf(rec);
    p.drawSurface = &pic;
    // Asked for after the limits and the surface are set, so that the frame is the object's and
    // not the main plot's.
    const Plot::GridFrame f = p.gridFrame();
    pic.setScale(f.left, f.top, f.width, f.height);
    // A pen width that cint() cannot convert is reported as an overflow.
    const std::optional<int> pen = cint(p.colors.GridLineWidth);
    if (!pen)
        throw RunError(RunError::Overflow);
    pic.setDrawWidth(*pen);
}

// Sets up drawing on the object area itself, with both axes running from 0 to 100, so figures are
// placed in the same percent units as the objects.
void ObjScales::onArea(PictureBox& area)
{
    Plot& p = m_app.plot();
    if (p.isLogY())
        m_app.shell().setChecked(kLogY, false);
    p.scale.AnalogMin = 0;
    p.scale.AnalogMax = 100;
    p.scale.TimeMin = 0;
    p.scale.TimeMax = 100;
    p.backgroundDrawing = true;
    p.drawSurface = &area;
    area.setScale(0, 0, 100, 100);
}

void objGrid(Objects& objects)
{
    EngineContext& app = objects.app();
    Plot& p = app.plot();
    ObjectTable& t = objects.table();
    for (int i = 1; i <= t.ObjCount; ++i) {
        const PlotObjRec& rec = t.record(i);
        if (rec.kind != objectPlotKind())
            continue;
        bool due = false;
        // Trapped for each object, so a failure on one leaves it undrawn and the loop goes on to
        // the next.
        trapped(app, QStringLiteral("frmmain.ObjGrid"), [&] { due = flagOn(rec.var2) || p.forceObjGrids; });
        if (due)
            regridPlot(objects, i);
    }
}

// Clears the object's picture, then draws its grid if var1 is on. With var1 off the picture stays
// cleared. Each stage is trapped by itself, so a failed clear does not stop the grid.
void regridPlot(Objects& objects, int index)
{
    EngineContext& app = objects.app();
    Plot& p = app.plot();
    const QString me = QStringLiteral("frmmain.ObjGrid");
    const PlotObjRec& rec = objects.table().record(index);
    trapped(app, me, [&] { pictureOf(rec).cls(); });
    bool grid = false;
    trapped(app, me, [&] { grid = flagOn(rec.var1); });
    if (!grid)
        return;
    ObjScales borrowed(app);
    borrowed.keepOtherPage();
    // If the object's scales cannot be set, no grid is drawn, since the surface might still be the
    // main plot's; leaving the scope restores the state.
    if (!trapped(app, me, [&] { borrowed.on(rec, true); }))
        return;
    p.objGridMode = true;
    trapped(app, me, [&] { p.Grid(false); });
}

// Gives one entry for each object plot, in table order. One without a picture adds a null, so
// callers must test the entries.
std::vector<PictureBox*> objectPlotPictures(Objects& objects)
{
    std::vector<PictureBox*> pictures;
    const ObjectTable& t = objects.table();
    for (int i = 1; i <= t.ObjCount; ++i) {
        const PlotObjRec& rec = t.record(i);
        if (rec.kind == objectPlotKind())
            pictures.push_back(rec.control ? rec.control->canvas() : nullptr);
    }
    return pictures;
}

// Connects the plot to the objects through its hooks. They capture the Objects by reference, so it
// must outlive them.
void wireObjectPlots(EngineContext& app)
{
    PlotHooks& hooks = app.plot().hooks;
    Objects& objects = app.objects();
    hooks.objGrid = [&objects] { objGrid(objects); };
    hooks.objectPlotPictures = [&objects] { return objectPlotPictures(objects); };
    // Set only when empty, so a handler already installed is kept.
    if (!hooks.clearObjectArea)
        hooks.clearObjectArea = [&objects] {
            if (PictureBox* area = objects.host().PicBack())
                area->cls();
        };
}

void registerObjectDrawing(Objects& objects)
{
    EngineContext& app = objects.app();
    objects.registerSubCommand(QStringLiteral("GRID"), [&objects, &app](ObjectCall& call) {
        call.forEachMatch([&](int i) {
            PlotObjRec& rec = objects.table().record(i);
            if (rec.kind != objectPlotKind())
                return;
            // Y min, Y max, X min, X max, then the channel, the flags and the labels as written.
            float* limits[] = {&rec.num2, &rec.num4, &rec.num1, &rec.num3};
            // A blank field keeps the stored limit. Fields 0, 100, blank and blank set num2 to 0
            // and num4 to 100 and leave the time range alone.
            for (int k = 1; k <= 4; ++k) {
                const QString f = call.field(k);
                if (!trim(f).isEmpty())
                    call.step([&] { *limits[k - 1] = limitField(f); });
            }
            QVariant* vars[] = {&rec.var1, &rec.var2, &rec.var4, &rec.var5};
            if (!trim(call.field(5)).isEmpty())
                rec.text1 = call.field(5);
            // Fields 6 to 9 map to entries 0 to 3: field 6 is var1, the grid flag, and field 7 is
            // var2, which objGrid() tests.
            for (int k = 6; k <= 9; ++k)
                if (!trim(call.field(k)).isEmpty())
                    *vars[k - 6] = call.field(k);
            // The grid is drawn here at once, whatever the two flags say; they count only in the
            // later redraws. The borrow ends with this match, before the next object is handled.
            ObjScales borrowed(app);
            borrowed.keepOtherPage();
            call.step([&] {
                borrowed.on(rec);
                app.plot().objGridMode = true;
                app.plot().Grid(false);
            });
        });
    });

    // The drawing line of the running "DRAW", written in place when no one kept the last.
    auto lineStore = std::make_shared<QString>();
    objects.registerSubCommand(QStringLiteral("DRAW"), [&objects, &app, lineStore](ObjectCall& call) {
        Drawing& d = app.drawing();
        Plot& p = app.plot();
        // The drawing line as the frame reads it: "^" or "~", the values trimmed, a blank.
        const QStringView text = trimmedView(call.values);
        // The point whose line is being drawn: a replay draws with its own point's flag and tag.
        const int index = d.objPointIndex >= 0 ? d.objPointIndex : p.data.DatPointer;
        // A replayed line's text is read by no one.
        const Drawing::Text want = d.objTextWanted ? Drawing::Text::Wanted : Drawing::Text::Unwanted;
        // With values " 1,2 " and prefix "~" the line is "~1,2 ".
        const auto lineOf = [&](const char16_t* prefix) {
            assignJoined(*lineStore, {prefix, text, u" "});
            return *lineStore;  // a copy: a drawing within the drawing writes a store of its own
        };
        if (equalsCI(call.head, u"oBack")) {
            // Set before anything can throw, so a failing draw on the area still counts as
            // handled.
            call.notHandled = false;
            PictureBox* area = objects.host().PicBack();
            ObjScales borrowed(app);
            if (!area)
                throw RunError(RunError::ObjectRequired);
            borrowed.onArea(*area);
            p.objGridMode = true;
            // The returned text begins with a prefix character, which mid(1) drops before the
            // command's own head is put in front.
            const QString r = d.DrawData(QStringLiteral("~"), lineOf(u"~"), index, 0, want);
            if (want == Drawing::Text::Wanted)
                d.objDrawText = QStringLiteral("oBack.DRAW=") % QStringView(r).mid(1) % u' ';
            return;
        }
        // Names must match exactly here. Each match borrows the state anew, so its automatic
        // limits come from the main plot and not from the object drawn before it.
        call.forEachMatch(NameRule::Exact, [&](int i) {
            const PlotObjRec& rec = objects.table().record(i);
            ObjScales borrowed(app);
            borrowed.on(rec);
            p.objGridMode = true;
            const QString r = d.DrawData(QStringLiteral("^"), lineOf(u"^"), index, 0, want);
            if (want == Drawing::Text::Wanted)
                d.objDrawText = rec.name % QStringLiteral(".DRAW=") % QStringView(r).mid(1) % u' ';
        });
    });
}

}  // namespace tw
