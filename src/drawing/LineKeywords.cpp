// The line keywords: "LINE" draws a straight line between two points in any notation; "ACHN"
// carries one value of one analog channel: it keeps the channel's statistics, lets the maximum
// rules act, draws the channel's segment from its previous value and returns its work as a
// "LINE" text, so that a redraw draws the same segment again through "LINE".

#include "core/App.h"
#include "core/RunError.h"
#include "core/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <QAction>
#include <array>
#include <climits>
#include <stdexcept>

namespace tw {

namespace {

using P = Drawing::Pos;

struct LineContext {
    Drawing& d;
    QAction* analog;   // "Display Analog"
    QAction* drawing;  // "Display Drawing"
};

// The colour of a line from the text after its coordinates: more than 3 characters is a
// hexadecimal colour (kept as written), anything shorter a palette number (kept as a number,
// an empty text is 0). The surface's fill colour follows.
ColorRef applyColour(Drawing& d, const QString& tail, PictureBox* surface)
{
    ColorRef colour = 0;
    if (tail.size() > 3) {
        d.drawColour = DrawValue::text(tail);
        colour = ColorRef(qint64(val(QStringLiteral("&H") + tail + u'&')));
    } else {
        const double n = val(tail);
        d.drawColour = n;
        const double index = roundHalfEven(n);
        if (!(index >= 0 && index <= 15))
            throw RunError(RunError::InvalidCall);
        colour = qbColor(int(index));
    }
    surface->setFillColor(colour);
    return colour;
}

// A channel number as the point's tag holds it.
int tagOf(double channel)
{
    const double r = roundHalfEven(channel);
    if (r < double(INT_MIN))
        return INT_MIN;
    if (r > double(INT_MAX))
        return INT_MAX;
    return int(r);
}

void ACHN(const LineContext& ctx, DrawCall& c)
{
    Drawing& d = ctx.d;
    App& app = d.app();
    Plot& p = app.plot();
    ProgramState& st = app.state();
    PictureBox* surface = p.drawSurface;
    surface->setDrawWidth(int(roundHalfEven(p.colors.AnalogLineWidth)));
    st.ErrContext = QStringLiteral("Error in Channel instruction --") + c.args;

    const double chNumber = val(c.args);
    p.data.ptTag.at(size_t(c.index)) = tagOf(chNumber);

    // The value between the first and the second comma; without a colour field the
    // instruction is incomplete.
    const qsizetype c1 = c.args.indexOf(u',');
    const qsizetype c2 = c1 < 0 ? -1 : c.args.indexOf(u',', c1 + 1);
    if (c2 < 0)
        throw RunError(RunError::InvalidCall);
    const QString v = c.args.mid(c1 + 1, c2 - c1 - 1);
    const double ch = roundHalfEven(chNumber);
    if (!(ch >= 0 && ch < ChannelStats::kChannels))
        throw RunError(RunError::SubscriptOutOfRange);
    const size_t k = size_t(ch);

    p.countChannel(k, val(v));

    // At the maximum the plot may shift, flush, reset or stop before the segment is drawn.
    p.CheckMax(p.time.lineTime);

    const QString tail = c.args.mid(c2 + 1);
    c.keywordOut = QStringLiteral("LINE");
    if (k > 9)
        throw RunError(RunError::SubscriptOutOfRange);  // statistics only: no trace

    // The segment runs from the channel's previous end (time mark, value) to this value now:
    // the field loop over "L" & ch & "," & previous value & ",T" & ch & "," & value & "," and
    // the colour, taken position by position.
    QString& prev = p.live.prevChannelValue[k];
    if (prev.isEmpty())
        prev = v;
    static const auto marks = [] {
        std::array<std::array<QString, 10>, 2> m;
        for (int i = 0; i < 10; ++i) {
            m[0][size_t(i)] = QStringLiteral("L%1,").arg(i);
            m[1][size_t(i)] = QStringLiteral("T%1,").arg(i);
        }
        return m;
    }();
    QString fields;
    d.fieldStep(fields, 1, marks[0][k], P::X);
    d.fieldStep(fields, 2, prev + u',', P::Y);
    d.fieldStep(fields, 3, marks[1][k], P::X);
    d.fieldStep(fields, 4, v + u',', P::Y);
    prev = v;

    surface->setFillStyle(int(roundHalfEven(d.drawFillStyle)));
    const ColorRef colour = applyColour(d, tail, surface);

    const auto& a = d.drawArgValues;
    p.channelSegment(k, a[1].number(), a[2].number(), a[3].number(), a[4].number(), colour);
    c.kept = fields + d.drawColour.token();
}

void LINE(const LineContext& ctx, DrawCall& c)
{
    Drawing& d = ctx.d;
    App& app = d.app();
    Plot& p = app.plot();
    ProgramState& st = app.state();
    PictureBox* surface = p.drawSurface;
    st.ErrContext = QStringLiteral("Error in Line instruction--") + c.args;

    QString rest = c.args;
    const QString fields = d.fieldLoop(rest, {P::X, P::Y, P::X, P::Y});
    const ColorRef colour = applyColour(d, rest, surface);
    c.kept = fields + d.drawColour.token();

    const QString& f = p.data.ptFlag.at(size_t(c.index));
    const bool isAL = f.startsWith(QLatin1String("AL"));
    const bool aFlag = f.startsWith(u'A');
    const bool notList = c.prefix != QLatin1String("@");
    const bool aLine = aFlag && notList;
    const auto& a = d.drawArgValues;
    const double x1 = a[1].number();
    const double x2 = a[3].number();
    const double v1 = a[2].number();
    const double v2 = a[4].number();
    const TraceGeometry g = TraceGeometry::of(p);
    const double lmax = g.hi;
    const double lmin = g.lo;
    const PlotScale& sc = p.scale;
    if (isAL && ((x1 < sc.TimeMin && x2 < sc.TimeMin) || (x1 > sc.TimeMax && x2 > sc.TimeMax)))
        return;
    if (isAL && notList && ((v1 < lmin && v2 < lmin) || (v1 > lmax && v2 > lmax)))
        return;
    if (aLine && !TraceGeometry::segmentVisible(sc, x1, x2))
        return;

    surface->setFillStyle(int(roundHalfEven(d.drawFillStyle)));
    if (!((ctx.drawing->isChecked() && !aFlag) || (ctx.analog->isChecked() && aFlag)))
        return;

    // A stored channel value ("A" and its channel) is drawn only while its channel is shown.
    // Other lines carry no channel: their point's tag is whatever the slot held before.
    const bool channelPoint = f.size() >= 2 && f.at(0) == u'A' && f.at(1).isDigit();
    if (channelPoint) {
        const int g = p.data.ptTag.at(size_t(c.index));
        if (g < 0 || g > 10)
            throw RunError(RunError::SubscriptOutOfRange);
        if (!(g < 10 && p.ChannelVisible[size_t(g)]))
            return;
    }

    const double m = p.axis.AnalogMultiplier;
    double y1 = g.flip(m * v1);
    double y2 = g.flip(m * v2);
    if (aLine) {
        if (f.size() < 2 || f.at(1) != u'L')
            surface->setDrawWidth(int(roundHalfEven(p.colors.AnalogLineWidth)));
        y1 = g.limit(y1);
        y2 = g.limit(y2);
    }
    surface->line(x1, y1, x2, y2, colour);
}

}  // namespace

QString Drawing::channelValue(int channel, QStringView value, int index)
{
    QString t;
    t.reserve(value.size() + 11);
    t += QLatin1String("^ACHN ");
    t += QChar(u'0' + channel);
    t += u',';
    t += value;
    t += u',';
    t += QChar(u'0' + channel);
    t += u'\r';
    return DrawData(QStringLiteral("^"), t, index, 0);
}

void registerLineKeywords(Drawing& d)
{
    MainWindow& w = d.app().mainWindow();
    const LineContext ctx{d, w.menuItem(QStringLiteral("mnuAnalog")), w.menuItem(QStringLiteral("mnuDrawing"))};
    d.addKeyword(QStringLiteral("ACHN"), [ctx](DrawCall& c) { ACHN(ctx, c); });
    d.addKeyword(QStringLiteral("LINE"), [ctx](DrawCall& c) { LINE(ctx, c); });
}

}  // namespace tw
