#include "plot/CursorReadOut.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "plot/Plot.h"

#include <QGuiApplication>

#include <cmath>

namespace tw {

QString plotTimeText(double t, bool realTime, const QDateTime& base)
{
    if (t < 0 || !realTime)
        return format(t, u"0.00");
    // One truncated count of hundredths feeds both parts (the allowance keeps 0.29, not exact
    // in binary, from reading 0.28).
    const double hundredthsTotal = std::floor(t * 100.0 + 1e-6);
    const double whole = std::floor(hundredthsTotal / 100.0);
    const int rest = int(hundredthsTotal - whole * 100.0);
    const QDateTime start = base.isValid() ? base : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime instant = start.addMSecs(qint64(hundredthsTotal) * 10);
    return formatDateTime(instant, u"hh:mm:ss") + u'.' + QString::number(rest).rightJustified(2, u'0');
}

QString Plot::CRealT(double t)
{
    return plotTimeText(t, m_app.shell().isChecked(QStringLiteral("mnuRealTime")), time.realTimeBase);
}

namespace {

double quotient(double num, double den)
{
    if (den == 0)
        throw RunError(RunError::DivisionByZero);
    return num / den;
}

}  // namespace

Plot::ReadOutFrame Plot::pageFrame(const QString& proc)
{
    // Copies: reading a position never changes the limits.
    return {scale.TimeMin, scale.TimeMax, LogC(double(scale.AnalogMin)), LogC(double(scale.AnalogMax)),
            isLogY(), drawSurface, proc};
}

double Plot::areaUnitsX(double x) { return areaUnitsX(pageFrame(), x); }
double Plot::areaUnitsY(double y) { return areaUnitsY(pageFrame(), y); }

double Plot::areaUnitsX(const ReadOutFrame& f, double x)
{
    if (areaModeZero())
        return quotient((x - f.timeMin) * 100, f.timeMax - f.timeMin);
    return quotient((x - f.picture->scaleLeft()) * 255, f.picture->scaleWidth());
}

double Plot::areaUnitsY(const ReadOutFrame& f, double y)
{
    if (areaModeZero())
        return 100 - quotient((y - f.valueMin) * 100, f.valueMax - f.valueMin);
    return 255 - quotient((y - f.picture->scaleTop()) * 255, f.picture->scaleHeight());
}

void Plot::setCrossPointer(bool on)
{
    if (on == m_crossPointer)
        return;
    m_crossPointer = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Plot::pageMouseDown(int page, int button, int shift, double x, double y)
{
    if (button == 2) {
        if (page == 1)
            m_app.shell().popupDefinedMenu();
        return;
    }
    if (page == 1 && shift != 1) {
        m_app.shell().setClickPoint(x, y);
        return;
    }
    setCrossPointer(true);
    dragStartX = x;
    dragStartY = y;
    dragStartSource = page == 0 ? PicData : PicData2;
}

void Plot::pageMouseMove(int page, int button, int, double x, double y)
{
    readCursor(pageFrame(page == 0 ? QStringLiteral("frmmain.picData_MouseMove")
                                   : QStringLiteral("frmmain.PicData2_MouseMove")),
               x, y);
    if (button == 1) {
        m_app.shell().setClickPoint(x, y);
    }
}

void Plot::readCursor(const ReadOutFrame& frame, double x, double y)
{
    const QString& proc = frame.proc;
    CursorReadOut r = readOut.values();
    // Each read-out on its own: a failure is logged and the others are still filled. A step
    // that would divide by an empty window or range is left out until the limits differ.
    auto step = [&](auto&& body) {
        try {
            body();
        } catch (const RunError& e) {
            if (e.kind() != RunError::DivisionByZero)
                logTrapped(m_app, proc);
        } catch (...) {
            logTrapped(m_app, proc);
        }
    };
    const double lmax = frame.valueMax;
    const double lmin = frame.valueMin;
    const bool logY = frame.powersOfTen;
    // With "Real Time" the clock is read from the seconds, as the time labels are.
    step([&] {
        const bool realTime = m_app.shell().isChecked(QStringLiteral("mnuRealTime"));
        r.txtPlotTime = CRealT(realTime ? x : quotient(x, axis.TimeDivisor));
    });
    const double v = logY ? std::pow(10.0, lmax + lmin - y) : lmax + lmin - y;
    step([&] { r.txtPlotVal = format(v, m_app.state().ValueMask); });
    // A position reported in single precision keeps that precision where it is shown as it
    // came (and in full-area units, worked out in it): its double digits past the seventh are
    // noise. The area units are held as shown, for the offsets taken from them.
    const bool singleX = frame.singlePosition;
    const bool singleArea = frame.singlePosition && !areaModeZero();
    const auto areaValue = [singleArea](double a) { return singleArea ? double(float(a)) : a; };
    const auto areaText = [singleArea](double a) { return singleArea ? numTextSingle(a) : numText(a); };
    r.txtXR = singleX ? numTextSingle(x) : numText(x);
    std::optional<double> xa;
    step([&] {
        xa = areaValue(areaUnitsX(frame, x));
        r.txtXA = areaText(*xa);
    });
    r.txtYR = numText(v);
    std::optional<double> ya;
    step([&] {
        ya = areaValue(areaUnitsY(frame, y));
        r.txtYA = areaText(*ya);
    });
    const auto corner = [this](int k, bool converted) {
        return hooks.drawWindowCorner ? hooks.drawWindowCorner(k, converted) : 0.0;
    };
    step([&] {
        if (xa)
            r.txtXO = numText(*xa - corner(0, false));
    });
    step([&] {
        if (ya)
            r.txtYO = numText(*ya - corner(1, false));
    });
    step([&] {
        const double setX = corner(0, true);
        r.txtXP = numText(100 * quotient(x - setX, corner(2, true) - setX));
    });
    step([&] {
        const double setY = corner(1, true);
        r.txtYP = numText(100 * quotient((lmax + lmin - y) - setY, corner(3, true) - setY));
    });
    readOut.set(r);
}

void Plot::pageMouseUp(int page, int button, int shift, double x, double y)
{
    const bool zoomRelease = page == 1 ? shift == 1 : button != 2;
    if (!zoomRelease || !dragStartX || !dragStartY || x == *dragStartX || y == *dragStartY) {
        setCrossPointer(false);
        return;
    }
    if (x < *dragStartX)
        std::swap(x, *dragStartX);
    // The start becomes the upper edge on the page (the page's scale runs downward).
    if (y < *dragStartY)
        std::swap(y, *dragStartY);
    scale.TimeMin = *dragStartX;
    scale.TimeMax = x;
    if (isLogY()) {
        // Each edge becomes the value it shows.
        const double lmax = LogC(double(scale.AnalogMax));
        const double lmin = LogC(double(scale.AnalogMin));
        scale.AnalogMin = std::pow(10.0, lmax + lmin - y);
        scale.AnalogMax = std::pow(10.0, lmax + lmin - *dragStartY);
    } else {
        const double a = scale.AnalogMax;
        const double b = scale.AnalogMin;
        scale.AnalogMin = a + b - y;
        scale.AnalogMax = a + b - *dragStartY;
    }
    redraw();
    setCrossPointer(false);
}

void CursorReadOutRecord::set(const CursorReadOut& v)
{
    if (v == m_values)
        return;
    m_values = v;
    for (const Listener& l : m_listeners)
        l(m_values);
}

}  // namespace tw
