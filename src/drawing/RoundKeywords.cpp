// The round shapes: "CIRC" and "FCIR" (circles), "DPIE" and "FPIE" (wedges), "DARC" (arcs) and
// "DPNT" (a point). A shape that came as a "!" instruction is drawn only when its centre lies in
// the time window and the analog range; the radius plays no part in that test.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"

#include <numbers>

namespace tw {

namespace {

using P = Drawing::Pos;

enum class Shape { Circle, FilledCircle, Pie, FilledPie, Arc, Point };

struct ShapeInfo {
    const char* keyword;
    const char* errorText;
};

constexpr ShapeInfo kShapes[] = {
    {"CIRC", "Error in circle instruction--"}, {"FCIR", "Error in filled circle instruction--"},
    {"DPIE", "Error in pie instruction--"},    {"FPIE", "Error in filled pie instruction--"},
    {"DARC", "Error in arc instruction--"},    {"DPNT", "Error in point instruction--"},
};

// A whole number of degrees, halves to the even neighbour; beyond 32 bits it fails.
int wholeDegrees(double v)
{
    const std::optional<int> n = clng(v);
    if (!n)
        throw RunError(RunError::Overflow);
    return *n;
}

constexpr double kRadPerDegree = std::numbers::pi / 180;

struct Angles {
    double start;
    double end;
};

// The wedge angles (both negative: a closed wedge). Positions 4 and 5 keep the adjusted
// degrees, so a later shape with those fields empty starts from them.
Angles pieAngles(Drawing& d)
{
    auto& a = d.drawArgValues;
    double start = a[4].number();
    double end = a[5].number();
    if (end == start)
        end += 1.5;
    if (start == 0)
        start = 0.6;
    if (start < 0)
        start += 360;
    if (start < 0.3)
        start = 0.3;
    a[4] = start;
    a[5] = end;
    const int s = wholeDegrees(start) % 360;
    const double S = s == 0 ? -0.03 : -s * kRadPerDegree;
    if (end < 0)
        end += 360;
    a[5] = end;
    const double E = -(wholeDegrees(end) % 360) * kRadPerDegree;
    return {S, E};
}

// The arc angles (both positive: the curve alone).
Angles arcAngles(Drawing& d)
{
    auto& a = d.drawArgValues;
    double start = a[4].number();
    if (start < 0)
        start += 360;
    a[4] = start;
    double S = (wholeDegrees(start) % 360) * kRadPerDegree;
    if (S <= 0)
        S = 0.01;
    double end = a[5].number();
    if (end < 0)
        end += 360;
    a[5] = end;
    double E = (wholeDegrees(end) % 360) * kRadPerDegree;
    if (E > 6.26)
        E = 6.26;
    if (S == E)
        E += 0.01;
    return {S, E};
}

void roundShape(Drawing& d, const ShellSwitch* drawing, DrawCall& c, Shape shape)
{
    EngineContext& app = d.app();
    Plot& p = app.plot();
    PictureBox* surface = p.drawSurface;
    app.state().ErrContext = QLatin1String(kShapes[int(shape)].errorText) + c.args;

    const bool angled = shape == Shape::Pie || shape == Shape::FilledPie || shape == Shape::Arc;
    QString tail = c.args;
    QString fields;
    if (shape == Shape::Point)
        fields = d.fieldLoop(tail, {P::X, P::Y});
    else if (angled)
        fields = d.fieldLoop(tail, {P::X, P::Y, P::R, P::Plain, P::Plain});
    else
        fields = d.fieldLoop(tail, {P::X, P::Y, P::R});

    if (shape == Shape::FilledCircle)
        surface->setFillStyle(PictureBox::Solid);
    else if (shape != Shape::FilledPie)
        d.applyFillStyle();
    const ColorRef colour = d.applyColour(tail, 3);
    if (shape == Shape::FilledPie)
        surface->setFillStyle(PictureBox::Solid);

    Angles angles{0, 0};
    if (shape == Shape::Arc)
        angles = arcAngles(d);
    else if (angled)
        angles = pieAngles(d);

    const auto& a = d.drawArgValues;
    const double x = a[1].number();
    const double y = d.transformY(a[2].number());
    if (!d.outsideWindows(c, x, y) && drawing->isChecked()) {
        const double r = a[3].number();
        switch (shape) {
        case Shape::Circle:
        case Shape::FilledCircle:
            surface->circle(x, y, r, colour, d.circleAspect);
            break;
        case Shape::Pie:
        case Shape::FilledPie:
        case Shape::Arc:
            surface->circle(x, y, r, colour, angles.start, angles.end, d.circleAspect);
            break;
        case Shape::Point:
            surface->pset(x, y, colour);
            break;
        }
    }
    c.kept = fields + d.drawColour.token();
}

}  // namespace

void registerRoundKeywords(Drawing& d)
{
    const ShellSwitch* drawing = &d.app().shell().menuSwitch(QStringLiteral("mnuDrawing"));
    for (const Shape shape : {Shape::Circle, Shape::FilledCircle, Shape::Pie, Shape::FilledPie, Shape::Arc, Shape::Point})
        d.addKeyword(QLatin1String(kShapes[int(shape)].keyword),
                     [&d, drawing, shape](DrawCall& c) { roundShape(d, drawing, c, shape); });
}

}  // namespace tw
