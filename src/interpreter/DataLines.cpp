// The data-line classes of the interpreter: analog data lines (comma-separated channel values)
// and digital lines ("%" and one bit character per digital channel). Each value becomes a
// stored point of the plot and a segment of its trace through the plot's channel step
// (Plot::recordChannel), the same for every channel.
//
// These run for every line the device sends, so the per-line work is kept to what the line
// needs: the fields are read in place, the texts that change once a second are built once a
// second, and a plotted value paints only its own segment.

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/RunError.h"
#include "link/FieldSplit.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "core/LogList.h"

#include <QStringBuilder>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tw {

namespace {

constexpr QChar kCR = u'\r';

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
        Shell& w = m_app.shell();
        DataSwitches& s = m_dataSwitches;
        s.plotButton = w.toolSwitch(QStringLiteral("Plot"));
        s.timeStamp = w.toolSwitch(QStringLiteral("TimeStamp"));
        s.savDat = &w.menuSwitch(QStringLiteral("mnuSavDat"));
        s.useA = &w.menuSwitch(QStringLiteral("mnuUseA"));
        s.useDefault = &w.menuSwitch(QStringLiteral("mnuUseDefault"));
        s.specialParse = &w.menuSwitch(QStringLiteral("mnuSpecialParse"));
        s.plotData = &w.menuSwitch(QStringLiteral("mnuPlotData"));
        m_dataSwitchesFound = true;
    }
    return m_dataSwitches;
}

const QString& Interpreter::logStamp()
{
    // The date and time change once a second: that part is built once a second.
    const Clock::Reading now = m_app.clock().reading();
    const qint64 second = now.date.toJulianDay() * 86400 + now.msecs / 1000;
    if (second != m_logStampSecond) {
        m_logStampSecond = second;
        const QDateTime when(now.date, QTime::fromMSecsSinceStartOfDay(now.msecs - now.msecs % 1000));
        m_logStamp = formatDateTime(when, u"mm/dd/yy hh:mm:ss") + QStringLiteral(".00");
    }
    // The hundredths of the reading, truncated.
    const int h = (now.msecs % 1000) / 10;
    m_logStamp[m_logStamp.size() - 2] = QChar(u'0' + h / 10);
    m_logStamp[m_logStamp.size() - 1] = QChar(u'0' + h % 10);
    return m_logStamp;
}

// The record of a data line in the data log: [time stamp,] line time, digital bits, fields.
const QString& Interpreter::dataLogRecord(const QString& fields)
{
    QString& record = m_logRecord;
    record.truncate(0);
    const QString& bits = m_app.plot().live.PrevDigitalBits;
    if (dataSwitches().timeStamp->isChecked())
        record += (m_time.historyMode ? m_time.chanTimeText(m_app.clock()) : logStamp()) % u',';
    QStringView text(fields);
    if (text.endsWith(kCR))
        text.chop(1);
    // The lines of a hundredth of a second share their time text.
    const double t = m_time.lineTime;
    if (m_logTimeText.isEmpty() || std::memcmp(&t, &m_logTime, sizeof t) != 0) {
        m_logTime = t;
        m_logTimeText = format(t, u"0.000");
    }
    // One append of the parts, sized once.
    record += m_logTimeText % u',' % (bits.isEmpty() ? QStringView(u" ") : QStringView(bits)) % u',' % text;
    return record;
}

// Analog data lines: logged, stored and plotted channel by channel (or, with "Use analog data
// for macro only", counted into the statistics only), then offered to the objects and the
// DEFAULT routine.
void Interpreter::analogLine(QString& line)
{
    const DataSwitches& sw = dataSwitches();
    LogList& log = m_app.logList();
    const QString& parseChar = m_app.fields().ParseChar;
    if (log.logsAnalog())
        log.addLog(line);
    // An empty delimiter would split nothing (and a replace of it would insert everywhere).
    const bool special = sw.specialParse->isChecked() && !parseChar.isEmpty();

    if (sw.savDat->isChecked() && (!m_time.historyMode || m_time.hisdLine) && dataHooks.writeDataRecord) {
        QString fields = line;
        if (special)
            fields.replace(parseChar, QStringLiteral(","));
        dataHooks.writeDataRecord(dataLogRecord(fields));
    }
    if (special) {
        m_lines.lastMessage = line;
        m_lines.SplitFields = line.split(parseChar);
        line.replace(parseChar, QStringLiteral(","));
    }

    if (sw.useA->isChecked() && !m_time.hisdLine) {
        macroOnlyRoad(line);
        defaultRoutine(line);
        return;
    }

    Plot& p = m_app.plot();
    // Field i belongs to channel i, also after a field that is not a number.
    QStringView rest(line);
    for (int i = 0;; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView field = comma >= 0 ? rest.left(comma) : rest.chopped(rest.isEmpty() ? 0 : 1);
        if (const std::optional<double> value = toNumber(field)) {
            p.live.observe(*value);
            if (i == 0) {
                if (!sw.plotButton->isChecked())
                    return;  // "Plot" is up: no point, no further fields, no arrival code
                p.recordChannel(0, field, *value);
                if (dataHooks.showAnalogValue)
                    dataHooks.showAnalogValue(*value * p.axis.AnalogMultiplier);
            } else if (i <= 8) {
                p.recordChannel(i, field, *value);
            }
        }
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }

    if (!m_time.hisdLine && dataHooks.analogArrival)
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
    // One time text serves the whole line.
    std::optional<QString> s;
    auto timeText = [&] {
        if (!s)
            s = m_time.chanTimeText(m_app.clock());
        return *s;
    };
    // An empty field ends the loop; the last real field keeps the line's CR. Channels beyond
    // the statistics (more than 100 leading fields) are ignored.
    QStringView rest(line);
    for (int i = 0; i < ChannelStats::kChannels; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView field = comma >= 0 ? rest.left(comma) : rest;
        if (field.isEmpty())
            break;
        // The text as received, without the line's CR (a CR inside a value would split the
        // line that reads it back).
        cs.recordText(size_t(i), field.endsWith(kCR) ? field.chopped(1) : field, val(field), timeText);
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }
    if (dataHooks.analogArrival)
        dataHooks.analogArrival();
}

// The DEFAULT routine of the default macro file, called with the line's fields; the macro
// engine finds the file from the default macro's name.
void Interpreter::defaultRoutine(const QString& line)
{
    const DataSwitches& sw = dataSwitches();
    if (!sw.useDefault->isChecked() || (sw.useA->isChecked() && m_time.hisdLine))
        return;
    runDefaultRoutine(line);
}

void Interpreter::runDefaultRoutine(const QString& line)
{
    if (!dataHooks.runDefaultRoutine)
        return;
    QString values = line;
    values.remove(kCR);
    dataHooks.runDefaultRoutine(values);
}

// Digital lines: stored with the plot, one trace per bit character against the previous
// digital line, kept for the macro values, offered to the objects.
void Interpreter::digitalLine(QString& line)
{
    m_lines.lastDigitalLine = line.mid(1);
    const DataSwitches& sw = dataSwitches();
    Plot& p = m_app.plot();
    p.drawSurface->setDrawWidth(int(roundHalfEven(p.colors.DigitalLineWidth)));
    if (!sw.plotButton->isChecked())
        return;
    LogList& log = m_app.logList();
    if (log.logsDigital())
        log.addLog(line);

    QString text = line;
    if (text.endsWith(kCR))
        text.chop(1);
    p.recordDigital(text, m_time.lineTime, m_time.pointStamp());
    if (dataHooks.digitalArrival)
        dataHooks.digitalArrival();
}

}  // namespace tw
