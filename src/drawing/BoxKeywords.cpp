// The box keywords and the surface's drawing modes: "RECT" draws an outline box whose inside
// follows the fill style, "FREC" a box filled with its colour; "DMOD" sets the surface's raster
// mode, "DSTL" the fill style that the shape keywords apply. A box that came as a "!"
// instruction is kept to the time window and, under "Display Analog", cut to the analog range.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"

namespace tw {

namespace {

using P = Drawing::Pos;

struct BoxContext {
    Drawing& d;
    const ShellSwitch* analog;   // "Display Analog"
    const ShellSwitch* drawing;  // "Display Drawing"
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
    EngineContext& app = d.app();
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
    if (fromInstruction && d.outsideTimeWindow(a[1].number(), a[3].number()))
        return;
    d.applyFillStyle();

    auto draw = [&](double x1, double y1, double x2, double y2, ColorRef colour) {
        if (filled)
            surface->filledBox(x1, y1, x2, y2, colour);
        else
            surface->box(x1, y1, x2, y2, colour);
    };
    if (ctx.analog->isChecked() && fromInstruction) {
        // Corners ordered left to right and top value first.
        const Drawing::SurfaceBox b = d.clippedBox(true);
        if (b.y1 != b.y2)
            draw(b.x1, b.y1, b.x2, b.y2, Drawing::tailColour(tail, filled ? 3 : 2));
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
    Shell& shell = d.app().shell();
    const BoxContext ctx{d, &shell.menuSwitch(QStringLiteral("mnuAnalog")),
                         &shell.menuSwitch(QStringLiteral("mnuDrawing"))};
    d.addKeyword(QStringLiteral("RECT"), [ctx](DrawCall& c) { box(ctx, c, false); });
    d.addKeyword(QStringLiteral("FREC"), [ctx](DrawCall& c) { box(ctx, c, true); });
    d.addKeyword(QStringLiteral("DMOD"), [&d](DrawCall& c) { DMOD(d, c); });
    d.addKeyword(QStringLiteral("DSTL"), [&d](DrawCall& c) { DSTL(d, c); });
}

}  // namespace tw
