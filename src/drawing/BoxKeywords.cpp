// The box keywords and the surface's drawing modes: "RECT" draws an outline box whose inside
// follows the fill style, "FREC" a box filled with its colour; "DMOD" sets the surface's raster
// mode, "DSTL" the fill style that the shape keywords apply. A box that came as a "!"
// instruction is kept to the time window and, under "Display Analog", cut to the analog range.

#include "core/App.h"
#include "core/RunError.h"
#include "core/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <QAction>
#include <utility>

namespace tw {

namespace {

using P = Drawing::Pos;

struct BoxContext {
    Drawing& d;
    QAction* analog;   // "Display Analog"
    QAction* drawing;  // "Display Drawing"
};

// A surface property given as a number: rounded to a whole number; out of range throws.
int wholeProperty(double v)
{
    const std::optional<int> n = clng(v);
    if (!n)
        throw RunError(RunError::Overflow);
    return *n;
}

void box(const BoxContext& ctx, DrawCall& c, bool filled)
{
    Drawing& d = ctx.d;
    App& app = d.app();
    Plot& p = app.plot();
    ProgramState& st = app.state();
    PictureBox* surface = p.drawSurface;
    st.ErrContext = filled ? QStringLiteral("Error in filled rectangle instruction")
                           : QStringLiteral("Error in rectangle instruction--") + c.args;

    QString tail = c.args;
    // The filled box reads a fifth field when there are six; it is kept but never drawn.
    const QString fields = filled ? d.fieldLoop(tail, {P::X, P::Y, P::X, P::Y, P::Plain})
                                  : d.fieldLoop(tail, {P::X, P::Y, P::X, P::Y});
    if (filled)
        surface->setFillStyle(PictureBox::Solid);
    else
        d.applyFillStyle();
    d.applyColour(tail, 4);
    c.kept = fields + d.drawColour.token();

    auto& a = d.drawArgValues;
    const QString& flag = p.data.ptFlag.at(size_t(c.index));
    const bool fromInstruction = flag.startsWith(u'A') && c.prefix != QLatin1String("@");
    const PlotScale& sc = p.scale;
    {
        const double x1 = a[1].number();
        const double x2 = a[3].number();
        if (fromInstruction && ((x1 < sc.TimeMin && x2 < sc.TimeMin) || (x1 > sc.TimeMax && x2 > sc.TimeMax)))
            return;
    }
    d.applyFillStyle();

    auto draw = [&](double x1, double y1, double x2, double y2, ColorRef colour) {
        if (filled)
            surface->filledBox(x1, y1, x2, y2, colour);
        else
            surface->box(x1, y1, x2, y2, colour);
    };
    if (ctx.analog->isChecked() && fromInstruction) {
        // Corners ordered left to right and top value first, the left and right edges kept to
        // the time window; the changed corners stay for later fields left empty.
        if (a[1].number() > a[3].number())
            std::swap(a[1], a[3]);
        if (a[2].number() < a[4].number())
            std::swap(a[2], a[4]);
        if (a[1].number() < sc.TimeMin)
            a[1] = sc.TimeMin;
        if (a[3].number() > sc.TimeMax)
            a[3] = sc.TimeMax;
        const TraceGeometry g = TraceGeometry::of(p);
        const double top = g.limit(d.transformY(a[2].number()));
        const double bottom = g.limit(d.transformY(a[4].number()));
        if (top != bottom)
            draw(a[1].number(), top, a[3].number(), bottom, Drawing::tailColour(tail, filled ? 3 : 2));
        return;
    }
    if (ctx.drawing->isChecked())
        draw(a[1].number(), d.transformY(a[2].number()), a[3].number(), d.transformY(a[4].number()),
             Drawing::tailColour(tail, filled ? 4 : 3));
}

void DMOD(Drawing& d, DrawCall& c) { d.app().plot().drawSurface->setDrawMode(wholeProperty(val(c.args))); }

// A value that is no fill style is refused at once: kept, it would fail every later shape and
// channel segment, and data lines would lose their channel points.
void DSTL(Drawing& d, DrawCall& c)
{
    ProgramState& st = d.app().state();
    const double style = val(c.args);
    const double whole = roundHalfEven(style);
    if (!(whole >= 0 && whole <= 7)) {  // solid, transparent and the six hatches
        st.ErrContext = c.keyword + u' ' + c.args + QStringLiteral(" -- Invalid Fill Style");
        throw RunError(RunError::InvalidPropertyValue);
    }
    d.drawFillStyle = style;
}

}  // namespace

void registerBoxKeywords(Drawing& d)
{
    MainWindow& w = d.app().mainWindow();
    const BoxContext ctx{d, w.menuItem(QStringLiteral("mnuAnalog")), w.menuItem(QStringLiteral("mnuDrawing"))};
    d.addKeyword(QStringLiteral("RECT"), [ctx](DrawCall& c) { box(ctx, c, false); });
    d.addKeyword(QStringLiteral("FREC"), [ctx](DrawCall& c) { box(ctx, c, true); });
    d.addKeyword(QStringLiteral("DMOD"), [&d](DrawCall& c) { DMOD(d, c); });
    d.addKeyword(QStringLiteral("DSTL"), [&d](DrawCall& c) { DSTL(d, c); });
}

}  // namespace tw
