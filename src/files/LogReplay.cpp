#include "files/LogReplay.h"

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/RegularFile.h"
#include "link/ReceiveBuffer.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "link/FieldSplit.h"
#include "link/Options.h"
#include "plot/Plot.h"
#include "core/Dialogs.h"

#include <QFile>
#include <utility>

namespace tw {

namespace {

const QString kReplayProc = QStringLiteral("frmmain.LogPlot");

// The fields of one log line. A stamped line holds its stamp in field 0; a line written while
// stamps were off has every field one place earlier, so the layout is told line by line.
struct LogFields {
    QString stamp;  // empty: no stamp
    QString time;
    QString bits;
    QStringList values;  // at most 48, the places of fields 3 to 50 of a stamped line
};

LogFields readFields(EngineContext& app, const QString& line)
{
    FieldSplitter& split = app.fields();
    split.ParseData(line);
    const QStringList& f = split.ParsedFields;
    LogFields out;
    const QString& first = f.value(0);
    const bool stamped = first.contains(u'/') && first.contains(u':');
    const int at = stamped ? 1 : 0;
    if (stamped)
        out.stamp = first;
    out.time = f.value(at);
    out.bits = f.value(at + 1);
    for (int j = at + 2; j <= at + 49 && j < f.size(); ++j)
        out.values << f.at(j);
    return out;
}

bool blank(const QString& s) { return trim(s).isEmpty(); }

const QString kNotAllowed = QStringLiteral(" -- Not allowed in a data log");

// Whether a record's text, put into the line the replay composes, leaves that line what it
// is: no line end of its own, nothing the line expansion reads (a bracketed token, which can be
// a line end, the join marker or a value of any text; bracket arithmetic; a "%m" reference),
// and no echo mark "|Q|", which would drop the whole line with the record's other values and
// its time. A value also must not begin the line of another kind ("!" an instruction, "^",
// "@" and "~" drawings, "'" a comment, "%" digital bits) where it comes first; the line trims
// the blanks before it. What is left out here costs the value alone; the pass then judges the
// line as it reads it (recordLineAllowed).
bool keepsItsLine(QStringView text, bool value)
{
    if (text.contains(u'\r') || text.contains(u'\n') || text.contains(u'(') || text.contains(u'[')
        || text.contains(u"%m") || text.contains(u"|Q|"))
        return false;
    if (!value)
        return true;
    const QString t = ltrim(text);
    return t.isEmpty() || !QStringView(u"!^@~'%").contains(t.front());
}

// A text left out as the report shows it: on one line, without the blanks around it.
QString shown(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return trim(text);
}

// Runs every complete line of the receive buffer (a pass leaves a last line that ends the
// buffer to the next pass); stops when a pass takes nothing.
void runQueued(EngineContext& app)
{
    ReceiveBuffer& buf = app.rawdatain();
    for (;;) {
        const qsizetype before = buf.length();
        if (PlotHooks& hooks = app.plot().hooks; hooks.ProcessData)
            hooks.ProcessData();
        if (buf.indexOf(u'\r') < 0 || buf.length() >= before)
            return;
    }
}

void replayRecords(EngineContext& app, const QString& fileName, bool timed)
{
    ReceiveBuffer& buf = app.rawdatain();
    buf.clear();
    // The link closed, a fresh plot, plotting on, the log not written while it is read, old
    // points flushed at the limit.
    buf.append(QStringLiteral("!CONN OFF\r!RSET\r!PLOT ON\r!SAVD OFF\r!FLSH ON\r"));
    runQueued(app);

    QFile file;
    if (openRegularFile(fileName, file) != FileFault::None)
        throw RunError(RunError::FileNotFound);
    bool first = true;
    double previous = 0;
    while (!file.atEnd()) {
        const std::optional<QByteArray> raw = readBoundedLine(file, FileBound::kLogRecord);
        if (!raw) {
            tellTooLarge(app, kReplayProc, fileName, FileBound::kLogRecord, true);
            throw RunError(RunError::FileNotFound);
        }
        const LogFields l = readFields(app, fromBytes(*raw));
        // The values the line takes: a blank one is skipped, one that would make another line
        // is left out.
        auto taken = [&](const QString& v) {
            if (blank(v))
                return false;
            if (keepsItsLine(v, true))
                return true;
            recordLineRefused(app, v);
            return false;
        };
        QString out;
        if (timed) {
            const double t = val(l.time);
            if (first) {
                first = false;
                QString stamp;
                if (!l.stamp.isEmpty()) {
                    const qsizetype dot = l.stamp.indexOf(u'.');
                    if (dot < 0)
                        throw RunError(RunError::InvalidCall);
                    stamp = l.stamp.left(dot);
                    if (!keepsItsLine(stamp, false)) {
                        recordLineRefused(app, stamp);
                        stamp.clear();
                    }
                }
                out += QStringLiteral("!HISS ") + stamp + u'\r';  // no stamp: the plot starts now
                previous = t;
            }
            out += QStringLiteral("!HISD ") + numText(t - previous);
            previous = t;
            for (const QString& v : l.values)
                if (taken(v))
                    out += u',' + v;
            out += u'\r';
        } else {
            QString analog;
            for (const QString& v : l.values)
                if (taken(v))
                    analog += v + u',';
            if (!analog.isEmpty()) {
                analog.back() = u'\r';
                out += analog;
            }
        }
        if (!blank(l.bits)) {
            // The bits follow the "%": together they make no reference either.
            if (keepsItsLine(u'%' + l.bits, false))
                out += u'%' + l.bits + u'\r';
            else
                recordLineRefused(app, l.bits);
        }
        // The log's records are the board's lines again, checked as they were when it sent
        // them, and held once expanded to what a replay runs (see recordLineAllowed).
        buf.append(out, ReceiveBuffer::Local::LogRecord);
        runQueued(app);
    }
}

// The replay with its own account of what it left out, told once as it ends (also when it
// fails); a replay that a line of it starts keeps its own.
void replay(EngineContext& app, const QString& fileName, bool timed)
{
    LineState& lines = app.lineState();
    const std::optional<LineState::LeftOut> outer = std::exchange(lines.replayLeftOut, LineState::LeftOut{});
    auto tell = [&] {
        const LineState::LeftOut l = *std::exchange(lines.replayLeftOut, outer);
        if (l.count == 0)
            return;
        QString text = l.first + kNotAllowed;
        if (l.count > 1)
            text += QStringLiteral(" (") + QString::number(l.count) + QStringLiteral(" left out)");
        app.shell().statusReport(text);
    };
    try {
        replayRecords(app, fileName, timed);
    } catch (...) {
        tell();
        throw;
    }
    tell();
}

void chooseAndReplay(EngineContext& app, void (*replayFn)(EngineContext&, const QString&))
{
    app.logs().CloseDatFile();
    const QString start = Paths::inFolder(app.state().DocPath, app.optionValues().text(Options::Text::DataFileName));
    const QString chosen = app.dialogs().openFileName(
        start, {QStringLiteral("Logs (*.txt)"), QStringLiteral("All Files (*.*)")}, QStringLiteral("txt"));
    if (chosen.isEmpty())
        return;
    try {
        replayFn(app, chosen);
    } catch (const std::exception&) {
        // A replay that fails ends without a message; what was fed stays plotted.
    }
}

}  // namespace

void logPlotRaw(EngineContext& app, const QString& fileName) { replay(app, fileName, false); }

void logPlotTimed(EngineContext& app, const QString& fileName)
{
    // The history lines end with the replay, also when it fails; the lines that follow go on
    // on the replay's time axis.
    struct HistoryOff {
        EngineContext& app;
        ~HistoryOff() { app.plot().time.endHistory(app.clock().reading()); }
    } off{app};
    replay(app, fileName, true);
}

bool recordLineAllowed(LineClass kind, QStringView line)
{
    switch (kind) {
    case LineClass::AnalogData:
    case LineClass::Digital:
    case LineClass::Ignored:  // runs nothing: a history line's time alone, data while not plotting
        return true;
    case LineClass::Instruction: {
        // The replay's own: the start of the plot and the history lines.
        const QString keyword = ucase(line.mid(1, 4));
        return keyword == QLatin1String("HISS") || keyword == QLatin1String("HISD");
    }
    case LineClass::Comment:
    case LineClass::Drawing:
    case LineClass::Message:
        break;
    }
    return false;
}

void recordLineRefused(EngineContext& app, const QString& line)
{
    std::optional<LineState::LeftOut>& l = app.lineState().replayLeftOut;
    if (!l)
        app.shell().statusReport(shown(line) + kNotAllowed);
    else if (l->count++ == 0)
        l->first = shown(line);
}

QString replayFileName(EngineContext& app) { return app.logs().dataLogPath(); }

void mnuPlotLogRaw_Click(EngineContext& app) { chooseAndReplay(app, &logPlotRaw); }
void mnuLogPlot_Click(EngineContext& app) { chooseAndReplay(app, &logPlotTimed); }

}  // namespace tw
