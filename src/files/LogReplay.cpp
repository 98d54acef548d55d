#include "files/LogReplay.h"

#include "core/EngineContext.h"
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

namespace tw {

namespace {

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

void replay(EngineContext& app, const QString& fileName, bool timed)
{
    ReceiveBuffer& buf = app.rawdatain();
    buf.clear();
    // The link closed, a fresh plot, plotting on, the log not written while it is read, old
    // points flushed at the limit.
    buf.append(QStringLiteral("!CONN OFF\r!RSET\r!PLOT ON\r!SAVD OFF\r!FLSH ON\r"));
    runQueued(app);

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw RunError(RunError::FileNotFound);
    bool first = true;
    double previous = 0;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const LogFields l = readFields(app, fromBytes(raw));
        QString out;
        if (timed) {
            const double t = val(l.time);
            if (first) {
                first = false;
                if (l.stamp.isEmpty()) {
                    out += QStringLiteral("!HISS \r");  // no stamp: the plot starts now
                } else {
                    const qsizetype dot = l.stamp.indexOf(u'.');
                    if (dot < 0)
                        throw RunError(RunError::InvalidCall);
                    out += QStringLiteral("!HISS ") + l.stamp.left(dot) + u'\r';
                }
                previous = t;
            }
            out += QStringLiteral("!HISD ") + numText(t - previous);
            previous = t;
            for (const QString& v : l.values)
                if (!blank(v))
                    out += u',' + v;
            out += u'\r';
        } else {
            QString analog;
            for (const QString& v : l.values)
                if (!blank(v))
                    analog += v + u',';
            if (!analog.isEmpty()) {
                analog.back() = u'\r';
                out += analog;
            }
        }
        if (!blank(l.bits))
            out += u'%' + l.bits + u'\r';
        // The log's records are the board's lines again, checked as they were when it sent them.
        buf.append(out, ReceiveBuffer::Local::Checked);
        runQueued(app);
    }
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

QString replayFileName(EngineContext& app) { return app.logs().dataLogPath(); }

void mnuPlotLogRaw_Click(EngineContext& app) { chooseAndReplay(app, &logPlotRaw); }
void mnuLogPlot_Click(EngineContext& app) { chooseAndReplay(app, &logPlotTimed); }

}  // namespace tw
