// Scale operations: double, halve and shift the analog and time spans (linear and logarithmic
// forms), auto-scale to the values received, and the span texts of the two span boxes. Every
// operation ends with a redraw.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "plot/Plot.h"

#include <cmath>

namespace tw {

namespace {

double pow10(double e) { return std::pow(10.0, e); }

// A decade up or down from a limit. The logarithm comes as ln(v) / ln(10), a hair off for
// powers of ten (1000 gives 2.9999999999999996): an exponent that close to a whole number is
// taken as that number, so 1000 doubles to 10000 and not to 9999.99999999999.
double decadeStep(double logValue, double step)
{
    double e = logValue + step;
    const double whole = std::round(e);
    if (std::fabs(e - whole) < 1e-9)
        e = whole;
    return pow10(e);
}

}  // namespace

void Plot::doubleAnalog()
{
    if (isLogY())
        scale.AnalogMax = decadeStep(LogC(scale.AnalogMax), 1);
    else
        scale.AnalogMax = scale.AnalogMin + 2 * (scale.AnalogMax - scale.AnalogMin);
    redraw();
}

void Plot::halveAnalog()
{
    if (isLogY())
        scale.AnalogMax = decadeStep(LogC(scale.AnalogMax), -1);
    else
        scale.AnalogMax = scale.AnalogMin + (scale.AnalogMax - scale.AnalogMin) / 2;
    redraw();
}

void Plot::doubleTime()
{
    scale.TimeMax = scale.TimeMin + 2 * (scale.TimeMax - scale.TimeMin);
    redraw();
}

void Plot::halveTime()
{
    scale.TimeMax = scale.TimeMin + (scale.TimeMax - scale.TimeMin) / 2;
    redraw();
}

void Plot::shiftAnalog(bool up)
{
    if (isLogY()) {
        // Each limit snaps to a power of ten one decade lower (up) or higher (down).
        const double step = up ? -0.5 : 1.5;
        scale.AnalogMin = pow10(vbInt(LogC(scale.AnalogMin) + step));
        scale.AnalogMax = pow10(vbInt(LogC(scale.AnalogMax) + step));
    } else {
        const double d = (scale.AnalogMax - scale.AnalogMin) * shiftPercent / 100;
        scale.AnalogMin += up ? -d : d;
        scale.AnalogMax += up ? -d : d;
    }
    redraw();
}

void Plot::shiftTime(bool left)
{
    const double d = (scale.TimeMax - scale.TimeMin) * shiftPercent / 100;
    scale.TimeMin += left ? d : -d;
    scale.TimeMax += left ? d : -d;
    redraw();
}

void Plot::autoScale()
{
    if (!live.observedMax || !live.observedMin)
        return;
    if (!(*live.observedMax - *live.observedMin > 0.001) || scale.AnalogMax == scale.AnalogMin)
        return;
    scale.AnalogMax = *live.observedMax;
    scale.AnalogMin = *live.observedMin;
    redraw();
}

std::optional<std::pair<double, double>> Plot::spanPair(const QString& text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return std::make_pair(val(QStringView(text).left(comma)), val(QStringView(text).mid(comma + 1)));
}

void Plot::applyAnalogSpan(double min, double max)
{
    scale.AnalogMin = min;
    scale.AnalogMax = max;
    if (hooks.showAnalogLimits)
        hooks.showAnalogLimits(numText(min), numText(max));
    redraw();
}

bool Plot::applySpanText(const QString& text, bool analog)
{
    const auto pair = spanPair(text);
    if (!pair)
        return false;
    // Equal limits would leave nothing to divide the page by.
    if (pair->first == pair->second) {
        m_app.shell().statusReport(text + QStringLiteral(" -- Invalid Span"), false);
        return false;
    }
    if (analog)
        applyAnalogSpan(pair->first, pair->second);
    else
        applyTimeSpan(pair->first, pair->second);
    return true;
}

void Plot::applyTimeSpan(double min, double max)
{
    scale.TimeMin = axis.TimeDivisor * min;
    scale.TimeMax = axis.TimeDivisor * max;
    timeOffsetSet = scale.TimeMin != 0;
    redraw();
}

}  // namespace tw
