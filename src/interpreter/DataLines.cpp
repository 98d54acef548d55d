// The data-line classes of the interpreter: analog data lines (comma-separated channel values)
// and digital lines ("%" and one bit character per digital channel). Each value becomes a
// stored point of the plot and a segment of its trace; channel 0 is drawn here directly, the
// other channels go through the drawing keyword "ACHN", which also keeps their statistics.
//
// These run for every line the device sends, so the per-line work is kept to what the line
// needs: the fields are read in place, the texts that change once a second are built once a
// second, and a plotted value paints only its own segment.

#include "core/App.h"
#include "core/RunError.h"
#include "link/FieldSplit.h"
#include "core/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tw {

namespace {

constexpr QChar kCR = u'\r';

// The point flags of channel values.
const QString& channelFlag(int channel)
{
    static const std::array<QString, 9> flags = {
        QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
        QStringLiteral("A5"), QStringLiteral("A6"), QStringLiteral("A7"), QStringLiteral("A8")};
    return flags[size_t(channel)];
}

// A value into [lo, hi] as the plot limits it: below lo becomes lo, above hi becomes hi.
double limited(double v, double lo, double hi)
{
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

// A bit character: 1 when its numeric value is 1 or more, 0 otherwise (letters, blanks...).
int bitOf(QChar c) { return val(QStringView(&c, 1)) >= 1 ? 1 : 0; }

QChar firstNonBlank(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return c;
    return {};
}

}  // namespace

const Interpreter::DataSwitches& Interpreter::dataSwitches()
{
    if (!m_dataSwitchesFound) {
        MainWindow& w = m_app.mainWindow();
        DataSwitches& s = m_dataSwitches;
        s.plotButton = w.tbToolBar->button(QStringLiteral("Plot"));
        s.timeStamp = w.tbToolBar->button(QStringLiteral("TimeStamp"));
        s.analog = w.menuItem(QStringLiteral("mnuAnalog"));
        s.digital = w.menuItem(QStringLiteral("mnuDigital"));
        s.squareDig = w.menuItem(QStringLiteral("mnuSquareDig"));
        s.savDat = w.menuItem(QStringLiteral("mnuSavDat"));
        s.useA = w.menuItem(QStringLiteral("mnuUseA"));
        s.useDefault = w.menuItem(QStringLiteral("mnuUseDefault"));
        s.specialParse = w.menuItem(QStringLiteral("mnuSpecialParse"));
        m_dataSwitchesFound = true;
    }
    return m_dataSwitches;
}

QString Interpreter::chanTimeText()
{
    if (historyMode) {
        const QDateTime base = m_app.plot().time.realTimeBase;
        const double serial = dateSerial(base.isValid() ? base : QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        return formatDateTime(serialToDateTime(serial + lineTime / 86400.0), u"mm/dd/yy hh:mm:ss")
               + format(lineTime - vbInt(lineTime), u".00");
    }
    // The clock's date and time of day; the text is built once a second.
    return stampText(m_app.clock().reading());
}

const QString& Interpreter::analogStamp()
{
    // The line's date and time with the hundredths of the plot's start reading: the same
    // hundredths for every analog point of a plot, so the text changes once a second.
    if (m_analogStampStart != plotStartTimer || m_analogStampBase != lineStamp) {
        m_analogStampBase = lineStamp;
        m_analogStampStart = plotStartTimer;
        m_analogStamp = lineStamp + format(plotStartTimer - vbInt(plotStartTimer), u".00");
    }
    return m_analogStamp;
}

void Interpreter::storeAnalogPoint(const QString& text, int channel)
{
    Plot& plot = m_app.plot();
    PlotDataBuffer& data = plot.data;
    const int at = data.DatPointer;
    if (!data.holds(at))
        throw RunError(RunError::SubscriptOutOfRange);
    const size_t k = size_t(at);
    data.ptText[k] = text;
    data.ptTag[k] = channel;
    data.ptTime[k] = lineTime;
    data.ptFlag[k] = channelFlag(channel);
    data.ptStamp[k] = analogStamp();
    if (data.DatPointer < plot.axis.MaxDataPoints)
        ++data.DatPointer;
}

// The record of a data line in the data log: [time stamp,] line time, digital bits, fields.
QString Interpreter::dataLogRecord(const QString& fields)
{
    QString record;
    if (dataSwitches().timeStamp->isChecked()) {
        if (historyMode) {
            record = chanTimeText() + u',';
        } else {
            const Clock::Reading now = m_app.clock().reading();
            const QDateTime when(now.date, QTime::fromMSecsSinceStartOfDay(now.msecs));
            // The fraction of the clock reading held in single precision.
            const double clock = double(float(now.msecs / 1000.0));
            record = formatDateTime(when, u"mm/dd/yy hh:mm:ss") + format(clock - vbInt(clock), u".00") + u',';
        }
    }
    const QString& bits = m_app.plot().live.PrevDigitalBits;
    QString text = fields;
    if (text.endsWith(kCR))
        text.chop(1);
    record += format(lineTime, u"0.000") + u',' + (bits.isEmpty() ? QStringLiteral(" ") : bits) + u',' + text;
    return record;
}

// Channel 0 of a numeric line: statistics, values window, the trace segment. v is the field's
// value times the multiplier. False when the toolbar's "Plot" button is up: the line ends.
bool Interpreter::channel0Plot(QStringView field, double& v)
{
    const DataSwitches& sw = dataSwitches();
    if (!sw.plotButton->isChecked())
        return false;
    Plot& p = m_app.plot();
    PictureBox* surface = p.drawSurface;
    const int width = int(roundHalfEven(p.colors.AnalogLineWidth));
    surface->setDrawWidth(width);
    v = val(field) * p.axis.AnalogMultiplier;
    const double product = v;

    ChannelStats& cs = p.stats;
    cs.ChanValue[0] = v;
    cs.ChanValueText[0].clear();
    if (!cs.ChanMin[0] || *cs.ChanMin[0] > v || !cs.ChanMax[0] || *cs.ChanMax[0] < v) {
        const QString s = chanTimeText();
        if (!cs.ChanMin[0] || *cs.ChanMin[0] > v) {
            cs.ChanMin[0] = v;
            cs.ChanTimeMin[0] = s;
        }
        if (!cs.ChanMax[0] || *cs.ChanMax[0] < v) {
            cs.ChanMax[0] = v;
            cs.ChanTimeMax[0] = s;
        }
    }
    cs.ChanCount[0] += 1;
    cs.ChanAccum[0] += v;
    cs.ChanAve[0] = cs.ChanAccum[0] / cs.ChanCount[0];

    LiveTrace& live = p.live;
    live.ValuesSum += v;
    live.ValuesCount += 1;

    // Plot coordinates: the vertical scale runs downwards.
    const double lmin = p.LogC(p.scale.AnalogMin);
    const double lmax = p.LogC(p.scale.AnalogMax);
    double y = lmin + lmax - p.LogC(v);
    const double x = lineTime;
    if (live.handoverPending && live.redrawDepth == 0) {
        live.lastAnalogY = live.handoverY;
        live.lastAnalogTime = live.handoverX;
        live.handoverPending = false;
    }
    if (live.analogRestart) {
        live.lastAnalogTime = x;
        live.lastAnalogY = y;
        live.analogRestart = false;
    }
    if (p.scale.TimeMin < x && x <= p.scale.TimeMax) {
        y = limited(y, lmin, lmax);
        live.lastAnalogY = limited(live.lastAnalogY, lmin, lmax);
        if (sw.analog->isChecked()) {
            surface->setDrawWidth(width);
            surface->line(live.lastAnalogTime, live.lastAnalogY, x, y, p.colors.AnalogColor);
        }
    }
    live.lastAnalogTime = x;
    live.lastAnalogY = y;
    if (!live.observedMax || v > *live.observedMax)
        live.observedMax = v;
    if (!live.observedMin || v < *live.observedMin)
        live.observedMin = v;
    if (dataHooks.showAnalogValue)
        dataHooks.showAnalogValue(product);
    v = product;
    return true;
}

// Analog data lines: logged, stored and plotted channel by channel (or, with "Use analog data
// for macro only", counted into the statistics only), then offered to the objects and the
// DEFAULT routine.
void Interpreter::analogLine(QString& line)
{
    const DataSwitches& sw = dataSwitches();
    LogWindow& log = m_app.logWindow();
    const QString& parseChar = m_app.fields().ParseChar;
    if (log.logsAnalog())
        log.addLog(line);
    // An empty delimiter would split nothing (and a replace of it would insert everywhere).
    const bool special = sw.specialParse->isChecked() && !parseChar.isEmpty();

    if (sw.savDat->isChecked() && (!historyMode || hisdLine) && dataHooks.writeDataRecord) {
        QString fields = line;
        if (special)
            fields.replace(parseChar, QStringLiteral(","));
        dataHooks.writeDataRecord(dataLogRecord(fields));
    }
    if (special) {
        lastMessage = line;
        SplitFields = line.split(parseChar);
        line.replace(parseChar, QStringLiteral(","));
    }

    if (sw.useA->isChecked() && !hisdLine) {
        macroOnlyRoad(line);
        defaultRoutine(line);
        return;
    }

    Plot& p = m_app.plot();
    LiveTrace& live = p.live;
    Drawing& drawing = m_app.drawing();
    // Field i belongs to channel i, also after a field that is not a number.
    QStringView rest(line);
    for (int i = 0;; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView field = comma >= 0 ? rest.left(comma) : rest.chopped(rest.isEmpty() ? 0 : 1);
        if (isNumeric(field)) {
            const double v = val(field);
            if (!live.observedMax || v > *live.observedMax)
                live.observedMax = v;
            if (!live.observedMin || v < *live.observedMin)
                live.observedMin = v;
            if (i == 0) {
                double product = 0;
                if (!channel0Plot(field, product))
                    return;  // "Plot" is up: no point, no further fields, no arrival code
                storeAnalogPoint(numText(product), 0);
            } else if (i <= 8) {
                // The channel line as the drawing keyword takes it.
                QString t;
                t.reserve(field.size() + 11);
                t += QLatin1String("^ACHN ");
                t += QChar(u'0' + i);
                t += u',';
                t += field;
                t += u',';
                t += QChar(u'0' + i);
                t += kCR;
                const QString result = drawing.DrawData(QStringLiteral("^"), t, p.data.DatPointer, 0);
                storeAnalogPoint(result + u' ', i);
            }
        }
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }

    if (!hisdLine && dataHooks.analogArrival)
        dataHooks.analogArrival();
    defaultRoutine(line);
}

// "Use analog data for macro only": the fields go into the statistics of their channels as
// received; nothing is plotted or stored.
void Interpreter::macroOnlyRoad(const QString& line)
{
    const QChar first = firstNonBlank(line);
    if (line.isEmpty() || !isNumeric(QString(first) + u'1'))
        return;
    ChannelStats& cs = m_app.plot().stats;
    const QString s = chanTimeText();
    // An empty field ends the loop; the last real field keeps the line's CR. Channels beyond
    // the statistics (more than 100 leading fields) are ignored.
    QStringView rest(line);
    for (int i = 0; i < ChannelStats::kChannels; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView field = comma >= 0 ? rest.left(comma) : rest;
        if (field.isEmpty())
            break;
        const size_t k = size_t(i);
        const double v = val(field);
        cs.ChanValue[k] = v;
        // The text as received, without the line's CR (a CR inside a value would split the
        // line that reads it back).
        cs.ChanValueText[k] = field.endsWith(kCR) ? field.chopped(1).toString() : field.toString();
        if (!cs.ChanMin[k] || *cs.ChanMin[k] > v) {
            cs.ChanMin[k] = v;
            cs.ChanTimeMin[k] = s;
        }
        if (!cs.ChanMax[k] || *cs.ChanMax[k] < v) {
            cs.ChanMax[k] = v;
            cs.ChanTimeMax[k] = s;
        }
        cs.ChanCount[k] += 1;
        cs.ChanAccum[k] += v;
        cs.ChanAve[k] = cs.ChanAccum[k] / cs.ChanCount[k];
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }
    if (dataHooks.analogArrival)
        dataHooks.analogArrival();
}

// The DEFAULT routine of the start-up macro file, called with the line's fields.
void Interpreter::defaultRoutine(const QString& line)
{
    const DataSwitches& sw = dataSwitches();
    if (!sw.useDefault->isChecked() || (sw.useA->isChecked() && hisdLine) || !dataHooks.runDefaultRoutine)
        return;
    ProgramState& st = m_app.state();
    const QString upper = st.StartUpMac.toUpper();
    QString name = upper;
    name.remove(QLatin1String(".TWM"));
    if (upper.contains(QLatin1String(".TXT"))) {
        name = upper;
        name.remove(QLatin1String(".TXT"));
    }
    const QString s = name + QStringLiteral(".default,") + line;
    const qsizetype comma = s.indexOf(u',');
    QString file = trim(QStringView(s).left(comma));
    QString call = trim(QStringView(s).mid(comma));
    call.remove(kCR);
    if (call.startsWith(u','))
        call.remove(0, 1);
    const qsizetype dot = file.indexOf(u'.');
    if (dot >= 0) {
        call = file.mid(dot) + u',' + call;
        file.truncate(dot);
    }
    st.CurrentMacroFile = file;
    if (!file.contains(u':'))
        file = m_app.paths().programDir() + QStringLiteral("Macro\\") + file;
    m_app.mainWindow().CommonDialog2.FileName = file + QStringLiteral(".TWM");
    dataHooks.runDefaultRoutine(call);
}

// Digital lines: stored with the plot, one trace per bit character against the previous
// digital line, kept for the macro values, offered to the objects.
void Interpreter::digitalLine(QString& line)
{
    const DataSwitches& sw = dataSwitches();
    Plot& p = m_app.plot();
    PictureBox* surface = p.drawSurface;
    const int width = int(roundHalfEven(p.colors.DigitalLineWidth));
    surface->setDrawWidth(width);
    if (!sw.plotButton->isChecked())
        return;
    LogWindow& log = m_app.logWindow();
    if (log.logsDigital())
        log.addLog(line);

    QString text = line;
    if (text.endsWith(kCR))
        text.chop(1);
    PlotDataBuffer& data = p.data;
    const int at = data.DatPointer;
    if (!data.holds(at))
        throw RunError(RunError::SubscriptOutOfRange);
    const size_t k = size_t(at);
    data.ptText[k] = text;
    data.ptTime[k] = lineTime;
    data.ptFlag[k] = QStringLiteral("D");
    data.ptStamp[k] = lineStamp + format(lineTime - vbInt(lineTime), u".00");
    if (data.DatPointer < p.axis.MaxDataPoints)
        ++data.DatPointer;

    LiveTrace& live = p.live;
    const QString bits = text.mid(1);
    const QString& prev = live.PrevDigitalBits;
    if (!bits.isEmpty()) {
        const double lmax = p.LogC(p.scale.AnalogMax);
        const double lmin = p.LogC(p.scale.AnalogMin);
        const double n = p.isLogY() ? 16 : p.axis.AnalogGridLines;
        if (n == 0)
            throw RunError(RunError::DivisionByZero);
        const double d = (lmax - lmin) / n;
        const bool show = sw.digital->isChecked() && p.scale.TimeMin <= lineTime && lineTime <= p.scale.TimeMax;
        const bool square = sw.squareDig->isChecked();
        const ColorRef colour = p.colors.DigitalColor;
        for (qsizetype g = 1; g <= bits.size(); ++g) {
            const int now = bitOf(bits.at(g - 1));
            const int old = prev.isEmpty() ? now : (g <= prev.size() ? bitOf(prev.at(g - 1)) : 0);
            const double yNew = lmin + double(g) * d - now * d / 2;
            const double yOld = lmin + double(g) * d - old * d / 2;
            if (!live.lastDigitalTime || live.digitalRestart) {
                live.lastDigitalTime = lineTime;
                live.digitalRestart = false;
            }
            if (!show)
                continue;
            if (square) {
                surface->line(*live.lastDigitalTime, yOld, lineTime, yOld, colour);
                surface->line(lineTime, yOld, lineTime, yNew, colour);
            } else {
                surface->line(*live.lastDigitalTime, yOld, lineTime, yNew, colour);
            }
        }
    }
    live.PrevDigitalBits = bits;
    live.digitalBits = bits;
    live.lastDigitalTime = lineTime;
    if (dataHooks.digitalArrival)
        dataHooks.digitalArrival();
}

}  // namespace tw
