// The channel step: one road for every analog channel value, whether a data line or the
// channel keyword brought it. The step keeps the channel's statistics, its time mark and
// previous value, draws its segment and, for a data line, stores its point. Channels 1 to 8 of
// a data line do the channel keyword's work: the stored point is the drawing line "^LINE ..."
// that replays the segment, kept packed (its two times and two value texts), built as text
// only when someone reads it.

#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"

#include <array>
#include <cmath>

namespace tw {

namespace {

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

const QString& channelFlag(int channel)
{
    static const std::array<QString, 10> flags = [] {
        std::array<QString, 10> f;
        for (size_t i = 0; i < f.size(); ++i)
            f[i] = QStringLiteral("A") + QChar(u'0' + int(i));
        return f;
    }();
    return flags[size_t(channel)];
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString channelContext(size_t k, QStringView field)
{
    QString t = QStringLiteral("Error in Channel instruction --");
    t += digitText(k);
    t += u',';
    t += field;
    t += u',';
    t += digitText(k);
    return t;
}

// prev := text, its characters copied into its own storage (a channel's value text changes
// with every line: the storage is used again).
void assignText(QString& prev, QStringView text)
{
    if (prev.isDetached() && prev.capacity() >= text.size()) {
        prev.resize(text.size());
        std::copy(text.begin(), text.end(), prev.begin());
    } else {
        prev = text.toString();
    }
}

}  // namespace

bool Plot::isPlainNumber(QStringView text)
{
    if (text.isEmpty() || !(isDigit(text.front()) || text.front() == u'-'))
        return false;
    for (QChar c : text)
        if (!isDigit(c) && c != u'.' && c != u'+' && c != u'-' && c != u'E' && c != u'e')
            return false;
    return true;
}

double Plot::plainY(double n)
{
    if (axis.AnalogMultiplier == 0)
        axis.AnalogMultiplier = 0.0001;
    const double m = axis.AnalogMultiplier;
    return areaModeZero() ? LogC(n / m) : LogC(double(n));
}

double Plot::elapsedNow() const
{
    if (time.hisdLine)
        return time.lineTime;
    // Hundredths, truncated as the line time is.
    return time.elapsedAt(m_app.clock().timer());
}

double Plot::markValue(size_t n) const
{
    const double mark = live.TimeMarks[n];
    return mark != 0 ? mark : elapsedNow();
}

const Plot::Mark& Plot::mark(double v)
{
    for (const Mark& m : m_marks)
        if (v == m.value && !m.text.isEmpty())
            return m;
    Mark& m = m_marks[m_nextMark];
    m_nextMark = (m_nextMark + 1) % m_marks.size();
    m.value = v;
    m.text = str(v) + u',';
    // The Str form of a finite number holds no notation letter: X reads it as its value.
    m.x = val(m.text);
    return m;
}

void Plot::recordChannel(int k, QStringView field, double number)
{
    if (k == 0) {
        recordAnalog(number * axis.AnalogMultiplier, time.lineTime, time.analogStamp());
        return;
    }
    Q_ASSERT(k >= 1 && k <= 8);
    const size_t ch = size_t(k);
    const int index = data.DatPointer;
    ProgramState& st = m_app.state();
    ChannelDrawing& drawing = *channelDrawing;
    PlotDataBuffer::SegmentForm form;
    bool packed = false;
    QString text;
    if (!isPlainNumber(field)) {
        QString line;
        line.reserve(field.size() + 11);
        line += QLatin1String("^ACHN ");
        line += digitText(ch);
        line += u',';
        line += field;
        line += u',';
        line += digitText(ch);
        line += u'\r';
        text = drawing.runLine(line, index) + u' ';
    } else {
        // The frame and the keyword's steps as the drawing line "^ACHN k,field,k" takes them;
        // the report text is built only where something may read it.
        bool inKeyword = false;
        bool contextSet = false;
        try {
            drawing.prepareFrame();
            drawSurface->setDrawWidth(int(roundHalfEven(colors.AnalogLineWidth)));
            inKeyword = true;
            data.setTag(size_t(index), k);
            countChannel(ch, number);
            double& t = time.lineTime;
            if (maxRulesMayAct(t)) {
                st.ErrContext = channelContext(ch, field);
                contextSet = true;
            }
            CheckMax(t);
            if (isPlainNumber(live.prevChannelValue[ch]) || live.prevChannelValue[ch].isEmpty()) {
                traceChannel(ch, field, number, digitText(ch), nullptr, &form, &text);
                packed = text.isEmpty();
            } else {
                // A previous value that is no plain number is read in the drawing notations.
                QString& out = m_fieldText;
                out.truncate(0);
                out += QLatin1String("^LINE ");
                traceChannel(ch, field, number, digitText(ch), &out, nullptr, nullptr);
                out += digitText(ch);
                out += u' ';
                text = QString(out.constData(), out.size());
            }
            st.ErrContext.clear();
        } catch (...) {
            if (inKeyword && !contextSet)
                st.ErrContext = channelContext(ch, field);
            m_app.shell().statusReport(st.ErrContext);
            packed = false;
            text = QStringLiteral(" ");
        }
    }
    if (packed) {
        data.putSegment(data.nextSlot(), k, form, time.analogStamp());
        advancePoint();
    } else {
        storePoint(text, time.lineTime, channelFlag(k), time.analogStamp(), k);
    }
}

void Plot::recordChannel(size_t k, const QString& value, double number, QStringView tail, QString& fields)
{
    countChannel(k, number);
    // At the maximum the plot may shift, flush, reset or stop before the segment is drawn. Not
    // on an object plot: its borrowed limits are no main-plot maximum (the interpreter still
    // applies the main rules after the line).
    if (!objGridMode)
        CheckMax(time.lineTime);
    if (k > 9)
        throw RunError(RunError::SubscriptOutOfRange);  // statistics only: no trace
    traceChannel(k, value, number, tail, &fields, nullptr, nullptr);
}

// The segment runs from the channel's previous end (time mark, value) to this value now: the
// fields "L" & k & "," & previous value & ",T" & k & "," & value & "," of the drawing line.
void Plot::traceChannel(size_t k, QStringView value, double number, QStringView tail, QString* fields,
                        PlotDataBuffer::SegmentForm* form, QString* text)
{
    ChannelDrawing& drawing = *channelDrawing;
    QString& prev = live.prevChannelValue[k];
    double& prevNumber = live.prevChannelNumber[k];
    if (prev.isEmpty()) {
        assignText(prev, value);
        prevNumber = number;
    }
    std::array<double, 4> args;
    // One field on the time axis: the mark's Str form and its X reading.
    auto markField = [&](int i, double v) {
        const Mark& m = mark(v);
        if (fields)
            *fields += m.text;
        if (!std::isfinite(v) && !fields) {
            // The notation may fail: the fields read so far stand, as they stood.
            for (int j = 1; j < i; ++j)
                drawing.setArg(j, args[size_t(j - 1)]);
        }
        args[size_t(i - 1)] = std::isfinite(v) ? m.x : drawing.readX(m.text);
        if (fields)
            drawing.setArg(i, args[size_t(i - 1)]);
    };
    // One field on the analog axis: a plain number is its own text and reads as plainY.
    // Without `fields` both texts are plain numbers.
    auto valueField = [&](int i, QStringView v, double n) {
        if (!fields || isPlainNumber(v)) {
            if (fields) {
                *fields += v;
                *fields += u',';
            }
            args[size_t(i - 1)] = plainY(n);
            if (fields)
                drawing.setArg(i, args[size_t(i - 1)]);
        } else {
            args[size_t(i - 1)] = drawing.readY(*fields, i, v.toString());
        }
    };
    const double markBefore = markValue(k);
    markField(1, markBefore);
    valueField(2, prev, prevNumber);
    double& markNow = live.TimeMarks[k];
    markNow = time.lineTime;
    markField(3, markNow);
    valueField(4, value, number);
    if (form && !PlotDataBuffer::packSegment(*form, markBefore, prev, markNow, value))
        *text = PlotDataBuffer::lineText(markBefore, prev, markNow, value, int(k));
    assignText(prev, value);
    prevNumber = number;

    const ColorRef colour = drawing.segmentColour(tail, fields ? nullptr : &args);
    channelSegment(k, args[0], args[1], args[2], args[3], colour);
}

void Plot::channelSegment(size_t channel, double x1, double v1, double x2, double v2, ColorRef colour)
{
    const TraceGeometry g = TraceGeometry::of(*this);
    const double m = axis.AnalogMultiplier;
    const double y1 = g.limit(g.flip(m * v1));
    const double y2 = g.limit(g.flip(m * v2));
    if (TraceGeometry::segmentVisible(scale, x1, x2) && ChannelVisible[channel] && traceSwitches().analog->isChecked())
        TraceDrawer(*drawSurface).segment(x1, y1, x2, y2, colour);
}

}  // namespace tw
