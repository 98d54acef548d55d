// The macro values that read the plot: the scales and the drawing window, the plot time and its
// clock time, the number of stored points, the last click on a plot page in four coordinate
// systems, the bits of the last digital line and the per-channel statistics.

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "macro/MacValues.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <array>
#include <cmath>

namespace tw {

namespace {

// A division of the read-outs: a zero span, page scale or drawing window fails.
double divided(double a, double b)
{
    if (b == 0)
        throw RunError(a == 0 ? RunError::Overflow : RunError::DivisionByZero);
    return a / b;
}

Plot& plot(MacValues& m) { return m.app().plot(); }
double clickX(MacValues& m) { return m.app().state().lastClickX; }
double clickY(MacValues& m) { return m.app().state().lastClickY; }

// ---- Scales and window ------------------------------------------------------------------------

QString analogMax(MacValues& m) { return signedText(plot(m).scale.AnalogMax); }
QString analogMin(MacValues& m) { return signedText(plot(m).scale.AnalogMin); }
QString timeMax(MacValues& m) { return signedText(plot(m).scale.TimeMax); }
QString timeMin(MacValues& m) { return signedText(plot(m).scale.TimeMin); }
QString multiplier(MacValues& m) { return numText(plot(m).axis.AnalogMultiplier); }

// The four corners joined by ","; one empty corner leaves no empty field.
QString corners(MacValues& m)
{
    const DrawWindow& w = m.app().drawing().window;
    QString s = trim(w.SETX.token()) + u',' + trim(w.SETY.token()) + u',' + trim(w.ENDX.token()) + u','
                + trim(w.ENDY.token());
    s.replace(QLatin1String(",,"), QLatin1String(","));
    return s;
}

// ---- Plot time and stored points ---------------------------------------------------------------

double plotTime(MacValues& m) { return plot(m).time.lineTime; }
QDateTime plotClock(MacValues& m) { return plot(m).time.clockAt(plotTime(m)); }

QString plotTimeValue(MacValues& m) { return numText(plotTime(m)); }
QString plotClockTime(MacValues& m) { return formatDateTime(plotClock(m), u"hh:mm:ss"); }
QString plotClockDateTime(MacValues& m) { return formatDateTime(plotClock(m), u"mm/dd/yy hh:mm:ss"); }
QString plotClockDate(MacValues& m) { return formatDateTime(plotClock(m), u"mm/dd/yy"); }
QString storedPoints(MacValues& m) { return QString::number(plot(m).data.DatPointer); }

// ---- Click read-outs --------------------------------------------------------------------------
// The page's Y axis is mirrored (the trace geometry's flip); the read-outs undo it.

// The click's value on the Y scale, before a logarithmic scale is undone.
double clickScaleY(MacValues& m) { return TraceGeometry::of(plot(m)).flip(clickY(m)); }

double areaX(MacValues& m)
{
    Plot& p = plot(m);
    if (m.app().drawing().modeZero())
        return divided((clickX(m) - p.scale.TimeMin) * 100, p.scale.TimeMax - p.scale.TimeMin);
    const PictureBox* page = p.drawSurface;
    return divided((clickX(m) - page->scaleLeft()) * 255, page->scaleWidth());
}

double areaY(MacValues& m)
{
    Plot& p = plot(m);
    if (m.app().drawing().modeZero()) {
        const TraceGeometry g = TraceGeometry::of(p);
        return 100 - divided((clickY(m) - g.lo) * 100, g.hi - g.lo);
    }
    const PictureBox* page = p.drawSurface;
    return 255 - divided((clickY(m) - page->scaleTop()) * 255, page->scaleHeight());
}

// A drawing-window corner as a plain number: blanks around it and the "," that ends the token
// of a "COOR" field or a converted time allowed; a corner given with a unit letter is none.
double cornerNumber(const DrawValue& v)
{
    if (!v.isText())
        return v.number();
    const QString token = v.token();
    QStringView t = trimmedView(token);
    if (t.endsWith(u','))
        t.chop(1);
    const std::optional<double> n = toNumber(t);
    if (!n)
        throw RunError(RunError::TypeMismatch);
    return *n;
}

QString clickXValue(MacValues& m) { return numText(clickX(m)); }
QString clickXArea(MacValues& m) { return numText(areaX(m)); }
QString clickYValue(MacValues& m)
{
    const double v = clickScaleY(m);
    return numText(plot(m).isLogY() ? std::pow(10.0, v) : v);
}
QString clickYArea(MacValues& m) { return numText(areaY(m)); }
QString clickXFromWindow(MacValues& m)
{
    return numText(areaX(m) - cornerNumber(m.app().drawing().window.SETX));
}
QString clickYFromWindow(MacValues& m)
{
    return numText(areaY(m) - cornerNumber(m.app().drawing().window.SETY));
}
QString clickXPercent(MacValues& m)
{
    Drawing& d = m.app().drawing();
    const double setx = d.AconvertX(d.window.SETX.token());
    const double endx = d.AconvertX(d.window.ENDX.token());
    return numText(divided((clickX(m) - setx) * 100, endx - setx));
}
QString clickYPercent(MacValues& m)
{
    Drawing& d = m.app().drawing();
    const double v = clickScaleY(m);
    const double sety = d.AconvertY(d.window.SETY.token());
    const double endy = d.AconvertY(d.window.ENDY.token());
    return numText(divided((v - sety) * 100, endy - sety));
}

// ---- Digital values -------------------------------------------------------------------------

QString digitalBits(MacValues& m)
{
    QString bits = m.app().lineState().lastDigitalLine;
    bits.remove(u'\r');
    return trim(bits);
}

// ---- Channel statistics ------------------------------------------------------------------------

QString numberOrUnset(const std::optional<double>& v) { return v ? numText(*v) : QStringLiteral("?"); }

QString chanValue(const ChannelStats& s, size_t k)
{
    return s.ChanValueText[k].isEmpty() ? numberOrUnset(s.ChanValue[k]) : s.ChanValueText[k];
}
QString chanMax(const ChannelStats& s, size_t k) { return numberOrUnset(s.ChanMax[k]); }
QString chanMin(const ChannelStats& s, size_t k) { return numberOrUnset(s.ChanMin[k]); }
QString chanTimeMax(const ChannelStats& s, size_t k) { return s.ChanTimeMax[k]; }
QString chanAve(const ChannelStats& s, size_t k) { return numberOrUnset(s.ChanAve[k]); }
QString chanCount(const ChannelStats& s, size_t k) { return numText(s.ChanCount[k]); }
QString chanAccum(const ChannelStats& s, size_t k) { return numText(s.ChanAccum[k]); }
QString chanTimeMin(const ChannelStats& s, size_t k) { return s.ChanTimeMin[k]; }

struct ChannelStatName {
    QLatin1String prefix;
    QString (*read)(const ChannelStats&, size_t);
};
const std::array<ChannelStatName, 8> kChannelStats = {{
    {QLatin1String("AINVAL"), chanValue},
    {QLatin1String("AINMAX"), chanMax},
    {QLatin1String("AINMIN"), chanMin},
    {QLatin1String("AINTIMEMAX"), chanTimeMax},
    {QLatin1String("AINAVE"), chanAve},
    {QLatin1String("AINCOUNT"), chanCount},
    {QLatin1String("AINACCUM"), chanAccum},
    {QLatin1String("AINTIMEMIN"), chanTimeMin},
}};

}  // namespace

void addPlotValues(NamedValueTable& t)
{
    auto add = [&t](const char* name, QString (*read)(MacValues&), bool early = false) {
        t.insert(QLatin1String(name), NamedValue{read, early});
    };
    add("AMUL", multiplier);
    add("DIGITAL", digitalBits);
    add("DIN", digitalBits);
    add("COOR", corners);
    add("AMAX", analogMax, true);
    add("AMIN", analogMin, true);
    add("TMAX", timeMax, true);
    add("TMIN", timeMin, true);
    add("PTIME", plotTimeValue, true);
    add("PRTIME", plotClockTime, true);
    add("PRDT", plotClockDateTime, true);
    add("PRDATE", plotClockDate, true);
    add("DPOINT", storedPoints);
    add("XR", clickXValue);
    add("XA", clickXArea);
    add("YR", clickYValue);
    add("YA", clickYArea);
    add("XF", clickXFromWindow);
    add("YF", clickYFromWindow);
    add("XP", clickXPercent);
    add("YP", clickYPercent);
}

QString digitalBitValue(EngineContext& app, QString& name)
{
    name = trim(name);
    const double n = val(QStringView(name).mid(3));
    // The line keeps its CR: bit n counted from the right is at position L - n - 1.
    const QString& line = app.lineState().lastDigitalLine;
    const double length = double(line.size());
    if (!(length > n + 1))
        return QStringLiteral("0");
    const double position = roundHalfEven(length - n - 1);
    if (position < 1)
        throw RunError(RunError::InvalidCall);
    return line.mid(qsizetype(position) - 1, 1);
}

void channelStatValue(EngineContext& app, QString& name, QString& value)
{
    for (const ChannelStatName& s : kChannelStats) {
        if (!name.startsWith(s.prefix))
            continue;
        name = trim(name);
        const double n = roundHalfEven(val(QStringView(name).mid(s.prefix.size())));
        if (n < 0 || n >= ChannelStats::kChannels)
            throw RunError(RunError::SubscriptOutOfRange);
        value = trim(s.read(app.plot().stats, size_t(n)));
    }
}

QStringList channelStatPrefixes()
{
    QStringList names;
    for (const ChannelStatName& s : kChannelStats)
        names << s.prefix;
    return names;
}

}  // namespace tw
