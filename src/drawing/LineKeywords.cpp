// The line keywords: "LINE" draws a straight line between two points in any notation; "ACHN"
// carries one value of one analog channel through the plot's channel step (the channel's
// statistics, the maximum rules, its segment from its previous value) and returns the work as
// a "LINE" text, so that a redraw draws the same segment again through "LINE". The step's
// drawing side (the frame, the argument slots, the notations, the colour) is here too.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "plot/ChannelDrawing.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <array>
#include <climits>
#include <stdexcept>

namespace tw {

namespace {

using P = Drawing::Pos;

struct LineContext {
    Drawing& d;
    const ShellSwitch* analog;   // "Display Analog"
    const ShellSwitch* drawing;  // "Display Drawing"
};

// A channel number as the point's tag holds it.
int tagOf(double channel)
{
    return wholeClamped<int>(channel);
}

QString channelContext(QStringView args)
{
    QString t = QStringLiteral("Error in Channel instruction --");
    t += args;
    return t;
}

void ACHN(const LineContext& ctx, DrawCall& c)
{
    Drawing& d = ctx.d;
    EngineContext& app = d.app();
    Plot& p = app.plot();
    ProgramState& st = app.state();
    PictureBox* surface = p.drawSurface;
    surface->setDrawWidth(int(roundHalfEven(p.colors.AnalogLineWidth)));
    st.ErrContext = channelContext(c.args);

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

    const double number = val(v);
    const QString tail = c.args.mid(c2 + 1);
    c.keywordOut = QStringLiteral("LINE");
    p.recordChannel(k, v, number, tail, c.kept);
    // A one-digit tail is its own colour token.
    if (Drawing::singleDigit(tail))
        c.kept += tail;
    else
        c.kept += d.drawColour.token();
}

// A "LINE" once its four fields are in the argument slots 1 to 4 and its colour is applied:
// whether it shows (its point's flag and channel, the time window, the display switches), then
// the segment. `index`: the point the line belongs to; `listLine`: an "@" line.
void drawLineFields(const LineContext& ctx, int index, bool listLine, ColorRef colour)
{
    Drawing& d = ctx.d;
    Plot& p = d.app().plot();
    PictureBox* surface = p.drawSurface;
    const QString& f = p.data.ptFlag.at(size_t(index));
    const bool aFlag = f.startsWith(u'A');
    const bool isAL = aFlag && f.size() >= 2 && f.at(1) == u'L';
    const bool notList = !listLine;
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

    d.applyFillStyle();
    if (!((ctx.drawing->isChecked() && !aFlag) || (ctx.analog->isChecked() && aFlag)))
        return;

    // A stored channel value ("A" and its channel) is drawn only while its channel is shown.
    // Other lines carry no channel: their point's tag is whatever the slot held before.
    const bool channelPoint = f.size() >= 2 && f.at(0) == u'A' && f.at(1).isDigit();
    if (channelPoint) {
        const int g = wholeClamped<int>(p.data.tagNumber(size_t(index)), Rounding::Truncate);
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

void LINE(const LineContext& ctx, DrawCall& c)
{
    Drawing& d = ctx.d;
    ProgramState& st = d.app().state();
    assignJoined(st.ErrContext, {u"Error in Line instruction--", c.args});

    // The fields and the colour are read where they stand in the arguments.
    qsizetype from = 0;
    QString fields = d.fieldsFrom(c.args, from, {P::X, P::Y, P::X, P::Y},
                                  c.textWanted ? Drawing::Text::Wanted : Drawing::Text::Unwanted);
    const ColorRef colour = d.applyColour(QStringView(c.args).mid(from), 3);
    if (c.textWanted) {
        fields += d.drawColour.token();
        c.kept = std::move(fields);
    }

    drawLineFields(ctx, c.index, c.prefix.size() == 1 && c.prefix.front() == u'@', colour);
}

LineContext lineContext(Drawing& d)
{
    Shell& shell = d.app().shell();
    return {d, &shell.menuSwitch(QStringLiteral("mnuAnalog")), &shell.menuSwitch(QStringLiteral("mnuDrawing"))};
}

// The drawing side of the plot's channel step.
class LineChannelDrawing final : public ChannelDrawing {
public:
    explicit LineChannelDrawing(Drawing& d) : m_d(d), m_ctx(lineContext(d)) {}

    // A channel value's line "^ACHN k,value,k" is long enough to hold its keyword.
    void prepareFrame() override { m_d.prepareSurface(12); }
    QString runLine(const QString& line, int index) override { return m_d.DrawData(QStringLiteral("^"), line, index, 0); }
    void setArg(int i, double v) override { m_d.drawArgValues[size_t(i)] = v; }
    double readX(const QString& token) override { return m_d.AconvertX(token); }
    double readY(QString& fields, int i, const QString& text) override
    {
        m_d.fieldStep(fields, size_t(i), text + u',', Drawing::Pos::Y);
        return m_d.drawArgValues[size_t(i)].number();
    }
    ColorRef segmentColour(QStringView tail, const std::array<double, 4>* args) override
    {
        if (args)
            for (size_t i = 1; i <= 4; ++i)
                m_d.drawArgValues[i] = (*args)[i - 1];
        m_d.applyFillStyle();
        return m_d.applyColour(tail, 3);
    }

    // The stored line "^LINE Str(mark),previous,Str(time),value,k " replayed as the frame and
    // "LINE" carry it out: the Str form of a mark reads back as the mark, a value text as its
    // number through the analog axis, the tail k is the palette colour. Its text is built only
    // for a report.
    void replaySegment(int index, double mark, double previous, double time, double value, int k,
                       const std::function<QString()>& line) override
    {
        ProgramState& st = m_d.app().state();
        Plot& p = m_d.app().plot();
        bool inKeyword = false;
        try {
            m_d.prepareSurface(12);
            inKeyword = true;
            auto& a = m_d.drawArgValues;
            a[1] = mark;
            a[2] = p.plainY(previous);
            a[3] = time;
            a[4] = p.plainY(value);
            const ColorRef colour = m_d.paletteColour(QChar(u'0' + k));
            drawLineFields(m_ctx, index, false, colour);
            st.ErrContext.truncate(0);
        } catch (...) {
            // The frame's report: the keyword's context once the keyword runs.
            if (inKeyword) {
                const QString l = line();
                assignJoined(st.ErrContext, {u"Error in Line instruction--", QStringView(l).mid(6, l.size() - 7)});
            }
            m_d.app().shell().statusReport(st.ErrContext);
        }
    }

private:
    Drawing& m_d;
    const LineContext m_ctx;
};

}  // namespace

std::unique_ptr<ChannelDrawing> makeChannelDrawing(Drawing& d) { return std::make_unique<LineChannelDrawing>(d); }

void registerLineKeywords(Drawing& d)
{
    const LineContext ctx = lineContext(d);
    d.addKeyword(QStringLiteral("ACHN"), [ctx](DrawCall& c) { ACHN(ctx, c); });
    d.addKeyword(QStringLiteral("LINE"), [ctx](DrawCall& c) { LINE(ctx, c); });
}

}  // namespace tw
