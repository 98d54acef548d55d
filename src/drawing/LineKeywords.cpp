// The line keywords: "LINE" draws a straight line between two points in any notation; "ACHN"
// carries one value of one analog channel: it keeps the channel's statistics, lets the maximum
// rules act, draws the channel's segment from its previous value and returns its work as a
// "LINE" text, so that a redraw draws the same segment again through "LINE".

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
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

// The text of the colour tails "0" to "9": a channel's own palette colour.
const QString& digitText(size_t k)
{
    static const std::array<QString, 10> digits = [] {
        std::array<QString, 10> d;
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = QString(QChar(u'0' + int(i)));
        return d;
    }();
    return digits[k];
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
    p.countChannel(k, number);

    // At the maximum the plot may shift, flush, reset or stop before the segment is drawn. Not
    // on an object plot: its borrowed limits are no main-plot maximum (the interpreter still
    // applies the main rules after the line).
    if (!p.objGridMode)
        p.CheckMax(p.time.lineTime);

    const QString tail = c.args.mid(c2 + 1);
    c.keywordOut = QStringLiteral("LINE");
    if (k > 9)
        throw RunError(RunError::SubscriptOutOfRange);  // statistics only: no trace
    d.channelTrace(c.kept, k, v, number, tail);
}

void LINE(const LineContext& ctx, DrawCall& c)
{
    Drawing& d = ctx.d;
    EngineContext& app = d.app();
    Plot& p = app.plot();
    ProgramState& st = app.state();
    PictureBox* surface = p.drawSurface;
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

    const QString& f = p.data.ptFlag.at(size_t(c.index));
    const bool aFlag = f.startsWith(u'A');
    const bool isAL = aFlag && f.size() >= 2 && f.at(1) == u'L';
    const bool notList = !(c.prefix.size() == 1 && c.prefix.front() == u'@');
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
        const int g = wholeClamped<int>(p.data.ptTag.at(size_t(c.index)).number(), Rounding::Truncate);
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

// The segment runs from the channel's previous end (time mark, value) to this value now: the
// field loop over "L" & k & "," & previous value & ",T" & k & "," & value & "," and the colour.
void Drawing::channelTrace(QString& out, size_t k, const QString& value, double number, const QString& tail)
{
    QString& prev = m_plot.live.prevChannelValue[k];
    if (prev.isEmpty())
        prev = value;
    // The previous value is most often this channel's last value text itself (shared, so the
    // same characters): its number is kept with it rather than read again.
    PrevNumber& kept = m_prevNumbers[k];
    const double prevNumber = prev.isSharedWith(kept.text) ? kept.number : val(prev);
    markStep(out, 1, markValue(k));
    channelY(out, 2, prev, prevNumber);
    TimeMarks[k] = m_plot.time.lineTime;
    markStep(out, 3, TimeMarks[k]);
    channelY(out, 4, value, number);
    prev = value;
    kept.text = value;
    kept.number = number;

    applyFillStyle();
    const ColorRef colour = applyColour(tail, 3);

    const auto& a = drawArgValues;
    m_plot.channelSegment(k, a[1].number(), a[2].number(), a[3].number(), a[4].number(), colour);
    // A one-digit tail is its own colour token.
    if (singleDigit(tail))
        out += tail;
    else
        out += drawColour.token();
}

void Drawing::channelY(QString& out, size_t i, const QString& value, double number)
{
    // A plain number is its own time form and its own Y reading.
    if (isPlainNumber(value)) {
        out += value;
        out += u',';
        drawArgValues[i] = plainY(number);
    } else {
        fieldStep(out, i, value + u',', Pos::Y);
    }
}

QString Drawing::channelValue(int channel, QStringView field, double value, int index)
{
    Q_ASSERT(channel >= 1 && channel <= 8);
    const size_t k = size_t(channel);
    if (!isPlainNumber(field)) {
        QString t;
        t.reserve(field.size() + 11);
        t += QLatin1String("^ACHN ");
        t += digitText(k);
        t += u',';
        t += field;
        t += u',';
        t += digitText(k);
        t += u'\r';
        return DrawData(QStringLiteral("^"), t, index, 0) + u' ';
    }

    // The frame and the keyword's steps as DrawData and ACHN take them for "ACHN k,field,k";
    // the report text is built only where something may read it.
    ProgramState& st = m_app.state();
    bool inKeyword = false;
    bool contextSet = false;
    auto context = [&] {
        QString args = digitText(k) + u',';
        args += field;
        args += u',';
        args += digitText(k);
        return channelContext(args);
    };
    try {
        prepareSurface(field.size() + 11);
        m_plot.drawSurface->setDrawWidth(int(roundHalfEven(m_plot.colors.AnalogLineWidth)));
        inKeyword = true;
        m_plot.data.ptTag.at(size_t(index)) = channel;
        m_plot.countChannel(k, value);
        double& t = m_plot.time.lineTime;
        if (m_plot.maxRulesMayAct(t)) {
            st.ErrContext = context();
            contextSet = true;
        }
        m_plot.CheckMax(t);

        const QString v = field.toString();
        // Built in a kept buffer; the stored text is one allocation of its own size (the store
        // keeps hundreds of thousands of them).
        QString& out = m_channelText;
        out.truncate(0);
        out += QLatin1String("^LINE ");
        channelTrace(out, k, v, value, digitText(k));
        out += u' ';
        st.ErrContext.clear();
        return QString(out.constData(), out.size());
    } catch (...) {
        if (inKeyword && !contextSet)
            st.ErrContext = context();
        m_app.shell().statusReport(st.ErrContext);
        return QStringLiteral(" ");
    }
}

void registerLineKeywords(Drawing& d)
{
    Shell& shell = d.app().shell();
    const LineContext ctx{d, &shell.menuSwitch(QStringLiteral("mnuAnalog")),
                          &shell.menuSwitch(QStringLiteral("mnuDrawing"))};
    d.addKeyword(QStringLiteral("ACHN"), [ctx](DrawCall& c) { ACHN(ctx, c); });
    d.addKeyword(QStringLiteral("LINE"), [ctx](DrawCall& c) { LINE(ctx, c); });
}

}  // namespace tw
