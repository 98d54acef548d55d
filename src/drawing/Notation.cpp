// The coordinate notations of drawing lines: plot units, area units ("a"), area units from the
// drawing window's start ("f"), percent of the drawing window ("p"), digital lines ("Dn"),
// time marks ("Tn" store, "Ln" read) and clock times. The conversions read the plot state at
// every call; nothing is cached, so a stored token follows later changes of the scales.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"

#include <cmath>
#include <stdexcept>

namespace tw {

namespace {

// A window corner given in "f" or "p" notation refers to the window itself; such a loop ends
// as a run-time failure of the calling instruction instead of exhausting the stack.
constexpr int kMaxConvertDepth = 32;

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d)
    {
        if (++depth > kMaxConvertDepth) {
            --depth;
            throw RunError(RunError::OutOfStackSpace);
        }
    }
    ~DepthGuard() { --depth; }
};

QChar firstNonBlank(const QString& s)
{
    for (QChar c : s)
        if (c != u' ')
            return c;
    return {};
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Milliseconds of a date-time counted by its calendar fields from 12/30/1899, so that two
// date-times differ by whole milliseconds without the rounding of day fractions.
qint64 calendarMs(const QDateTime& t)
{
    static const QDate day0(1899, 12, 30);
    if (!t.isValid())
        return 0;  // an empty date stands for day 0
    return day0.daysTo(t.date()) * 86400000LL + t.time().msecsSinceStartOfDay();
}

}  // namespace

// The time state of the line being processed, from the shared time base.
struct Drawing::TimeState {
    double lineTime;
    bool lineHasOwnTime;
    double startTimer;  // clock seconds at the start; in history mode the history start (date value)
    double dayOffset;
    bool historyMode;
    QDateTime realTimeBase;
};

Drawing::TimeState Drawing::timeState() const
{
    const TimeBase& tb = m_plot.time;
    return {tb.lineTime, tb.hisdLine, tb.plotStartTimer, double(tb.dayOffset), tb.historyMode, tb.realTimeBase};
}

QString Drawing::TConvert(const QString& token)
{
    // Most tokens are plain coordinates: recognise them without building the work copy (the
    // checks below would hand them back unchanged).
    bool colon = false;
    int kept = 0;
    QChar second;
    for (QChar c : token) {
        if (c == u':') {
            colon = true;
            break;
        }
        if (c != u',' && c != u' ') {
            if (++kept == 2)
                second = c;
        }
    }
    if (!colon && (kept != 2 || !isDigit(second)))
        return token;

    QString work = ucase(token);
    work.remove(u',');
    const bool clock = work.contains(u':');
    if (!clock) {
        work.remove(u' ');
        if (work.size() != 2 || !isDigit(work.at(1)))
            return token;
    }
    const QChar first = work.isEmpty() ? QChar() : work.at(0);
    if (first == u'T' || first == u'L') {
        const int n = int(val(QStringView(work).mid(1, 1)));
        if (first == u'T') {
            const double v = timeState().lineTime;
            m_plot.live.TimeMarks[size_t(n)] = v;
            return markText(v);
        }
        return markText(m_plot.markValue(size_t(n)));
    }
    if (work.size() > 3 && clock) {
        const TimeState ts = timeState();
        if (!work.contains(u'/') && !opensWithShortDate(work)) {
            // A time of day refers to the date of the current line's plot instant (written
            // year first, which no locale's form takes for a day).
            const double base = ts.historyMode ? ts.startTimer : dateSerial(ts.realTimeBase.isValid()
                                                                                 ? ts.realTimeBase
                                                                                 : QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
            const QDateTime day = serialToDateTime(ts.lineTime / 86400.0 + base);
            work = formatDateTime(day, u"yyyy/mm/dd") + u' ' + work;
        }
        const std::optional<double> when = dateValue(work);
        if (!when) {
            // The caller reports the fault as its own; the error log keeps the text that was
            // read for a date and time and is none.
            m_app.errors().writeFailureLine(QStringLiteral("frmmain.TConvert"),
                                            QString::fromLatin1(RunError::describe(RunError::TypeMismatch))
                                                + QStringLiteral(": ") + quotedInput(trim(token)));
            throw RunError(RunError::TypeMismatch);
        }
        const qint64 ms = calendarMs(dateTimeOf(*when)) - calendarMs(ts.realTimeBase);
        return numText(double(ms) / 1000.0) + u',';
    }
    return token;
}

const QString& Drawing::markText(double v)
{
    // Lines that read a mark read it again and again.
    for (const Mark& m : m_marks)
        if (v == m.value && !m.text.isEmpty())
            return m.text;
    Mark& m = m_marks[m_nextMark];
    m_nextMark = (m_nextMark + 1) % m_marks.size();
    m.value = v;
    m.text = str(v) + u',';
    return m.text;
}

bool Drawing::modeZero() const { return m_plot.areaModeZero(); }

double Drawing::areaX(double n)
{
    const PlotScale& sc = m_plot.scale;
    if (modeZero())
        return sc.TimeMin + n * (sc.TimeMax - sc.TimeMin) / 100;
    const PictureBox* page0 = m_plot.PicData;
    return page0->scaleLeft() + n * page0->scaleWidth() / 255;
}

double Drawing::cornerX(const DrawValue& v) { return AconvertX(v.token()); }
double Drawing::cornerY(const DrawValue& v) { return AconvertY(v.token()); }

double Drawing::AconvertX(const QString& token)
{
    const DepthGuard guard(m_convertDepth);
    const QChar c = firstNonBlank(token);
    if (!isDigit(c) && c != u'-')
        return val(token);
    const QString t = ucase(token);
    const double n = val(t);
    if (t.contains(u'A'))
        return areaX(n);
    if (t.contains(u'F'))
        return cornerX(window.SETX) + (areaX(n) - areaX(0));
    if (t.contains(u'P')) {
        const double setx = cornerX(window.SETX);
        return setx + std::fabs(cornerX(window.ENDX) - setx) * n / 100;
    }
    return n;
}

double Drawing::areaY(double n)
{
    Plot& p = m_plot;
    const double m = p.axis.AnalogMultiplier;
    if (modeZero()) {
        const double lmax = p.LogC(p.scale.AnalogMax);
        const double lmin = p.LogC(p.scale.AnalogMin);
        const double v = lmin + n * (lmax - lmin) / 100;
        return p.isLogY() ? v : v / m;
    }
    if (m_app.shell().isChecked(QStringLiteral("mnuTGAP")))
        n += 70;
    const PictureBox* page0 = p.PicData;
    return page0->scaleTop() + page0->scaleHeight() * n / 255 / m;
}

double Drawing::AconvertY(const QString& token)
{
    const DepthGuard guard(m_convertDepth);
    const QChar c = firstNonBlank(token);
    if (!isDigit(c) && c != u'-' && c != u'D')
        return val(token);
    Plot& p = m_plot;
    const QString t = ucase(token);
    // A zero multiplier would divide by zero: it becomes a tiny one, for good.
    if (p.axis.AnalogMultiplier == 0)
        p.axis.AnalogMultiplier = 0.0001;
    const double m = p.axis.AnalogMultiplier;
    const double n = val(t);
    if (t.contains(u'A'))
        return areaY(n);
    if (t.startsWith(u'D')) {
        const double d = val(QStringView(t).mid(1, 1));
        const double lines = p.isLogY() ? 16 : p.axis.AnalogGridLines;
        if (lines == 0)
            throw RunError(RunError::DivisionByZero);
        const double lmax = p.LogC(p.scale.AnalogMax);
        const double lmin = p.LogC(p.scale.AnalogMin);
        return (lmax - (d + 0.3) * (lmax - lmin) / lines) / m;
    }
    if (t.contains(u'F'))
        return cornerY(window.SETY) + (areaY(n) - areaY(0));
    if (t.contains(u'P')) {
        if (modeZero()) {
            // The corners are taken as if the multiplier were 1; it is restored afterwards.
            struct Restore {
                double& target;
                double kept;
                ~Restore() { target = kept; }
            } restore{p.axis.AnalogMultiplier, m};
            p.axis.AnalogMultiplier = 1;
            const double sety = cornerY(window.SETY);
            const double endy = cornerY(window.ENDY);
            return (sety + std::fabs(sety - endy) * n / 100) / m;
        }
        const double sety = cornerY(window.SETY);
        return sety + std::fabs(cornerY(window.ENDY) - sety) * n / 100;
    }
    return m_plot.plainY(n);
}

double Drawing::AconvertR(const QString& token)
{
    const DepthGuard guard(m_convertDepth);
    const QString t = ucase(token);
    const double n = val(t);
    if (t.contains(u'A')) {
        if (modeZero())
            return n * (m_plot.scale.TimeMax - m_plot.scale.TimeMin) / 100;
        return n * m_plot.PicData->scaleWidth() / 255;
    }
    if (t.contains(u'P'))
        return std::fabs(cornerX(window.SETX) - cornerX(window.ENDX)) * n / 100;
    return n;
}

void Drawing::fieldStep(QString& out, size_t i, const QString& token, Pos pos)
{
    if (token == QLatin1String(",")) {
        out += u',';
        return;
    }
    const QString t = TConvert(token);
    out += t;
    if (i >= drawArgValues.size())
        return;
    switch (pos) {
    case Pos::X:
        drawArgValues[i] = AconvertX(t);
        break;
    case Pos::Y:
        drawArgValues[i] = AconvertY(t);
        break;
    case Pos::R:
        drawArgValues[i] = AconvertR(t);
        break;
    case Pos::Plain:
        drawArgValues[i] = val(t);
        break;
    case Pos::Text:
        drawArgValues[i] = DrawValue::text(t);
        break;
    }
}

QString Drawing::takeField(QString& args)
{
    const QString token = fieldAt(args, 0);
    args.remove(0, token.size());
    return token;
}

QString Drawing::fieldAt(const QString& args, qsizetype from)
{
    const qsizetype comma = args.indexOf(u',', from);
    return comma < 0 ? QString() : args.mid(from, comma + 1 - from);
}

QString Drawing::fieldLoop(QString& args, std::initializer_list<Pos> positions, Text text)
{
    // `args` is cut once, also when a step throws.
    qsizetype from = 0;
    const struct Cut {
        QString& args;
        const qsizetype& from;
        ~Cut() { args.remove(0, from); }
    } cut{args, from};
    return fieldsFrom(args, from, positions, text);
}

QString Drawing::fieldsFrom(const QString& args, qsizetype& from, std::initializer_list<Pos> positions, Text text)
{
    QString out;
    const bool keepText = text == Text::Wanted;
    if (keepText)
        out.reserve(args.size() - from);
    size_t i = 0;
    for (const Pos pos : positions) {
        ++i;
        if (pos != Pos::Text && from < args.size() && (isDigit(args.at(from)) || args.at(from) == u'-')) {
            // The common field, a decimal and its comma, read in one pass.
            qsizetype end = from;
            if (const std::optional<double> n = readPlainDecimal(args, end); n && end < args.size() && args.at(end) == u',') {
                if (keepText)
                    out += QStringView(args).mid(from, end + 1 - from);
                from = end + 1;
                if (i < drawArgValues.size())
                    drawArgValues[i] = pos == Pos::Y ? m_plot.plainY(*n) : *n;
                continue;
            }
        }
        // Any other field takes the notation road, read before its step runs, so that a failing
        // step leaves it read.
        const QString token = fieldAt(args, from);
        from += token.size();
        fieldStep(out, i, token, pos);
    }
    return out;
}

}  // namespace tw
