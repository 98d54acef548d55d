// The plot file writer `SavePlot` and the reader `OpenPlot` of the current layout ("Ver 3.0").

#include "files/PlotFiles.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/LineState.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFileInput.h"
#include "link/LinkOptions.h"
#include "link/Options.h"
#include "plot/Plot.h"
#include "core/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <climits>

namespace tw {

namespace {

const QString kOpenProc = QStringLiteral("frmmain.OpenPlot");

// The hourglass while a file is written or read.
struct BusyCursor {
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// A text item of a write record: quoted as it stands; an empty text is written as nothing.
void textItem(QString& out, const QString& s)
{
    if (s.isEmpty())
        return;
    out += u'"';
    out += s;
    out += u'"';
}

// A variant item of a point record: a text quoted, a number in its general form, nothing as
// nothing.
void pointItem(QString& out, const PointItem& v)
{
    if (v.isText())
        textItem(out, v.text());
    else if (!v.isEmpty())
        out += numText(v.number());
}

// The instructions the settings text writes in its plot-file form, and the two object-area
// sizes: the only instructions a plot file may run.
const QSet<QString>& plotFileKeywords()
{
    static const QSet<QString> keys = [] {
        QSet<QString> s;
        for (const char* k : {"DEFS", "SPAN", "TMAX", "TMIN", "XLBL", "TDIV", "YLBL", "AMUL", "PNTS", "MAXS",
                              "MAXT", "SQRD", "AMSK", "CMMR", "SHFT", "TITL", "FLSH", "FAMT", "SAMT", "PAMT",
                              "RTIM", "GRID", "LOGY", "PMOD", "RGAP", "TGAP", "BIMG", "DISP", "LBLD", "SETD",
                              "AWTH", "BUTC", "PPER", "APER"})
            s.insert(QLatin1String(k));
        return s;
    }();
    return keys;
}

}  // namespace

PlotFiles::PlotFiles(EngineContext& app) : m_app(app)
{
    // The automatic save at the maximum names its file in CommonDialog1 first.
    app.plot().hooks.SavePlot = [this] { SavePlot(m_app.shell().CommonDialog1.FileName); };
}

// --- Writer ----------------------------------------------------------------------------------

void PlotFiles::SavePlot(const QString& target)
{
    Shell& mw = m_app.shell();
    ProgramState& st = m_app.state();
    mw.statusReport(QStringLiteral("Saving Plot"), false);
    const BusyCursor busy;

    const QString path = m_app.paths().toNative(target);
    // Written aside and put in place at the end: a failed save leaves the old file as it was.
    ReplacingFile file(path);
    // A read-only file stays, also for a user whom the system would let write it.
    if (ReplacingFile::isReadOnly(path))
        throw RunError(RunError::PermissionDenied);
    if (!file.open()) {
        const QString dataDir = m_app.paths().programDir() + QStringLiteral("Data");
        const QString existing = Paths::resolveCase(dataDir);
        if (QFileInfo::exists(existing) || !QDir().mkdir(dataDir) || !file.open())
            throw RunError(RunError::PathNotFound);
    }

    QString out;
    auto flush = [&] {
        if (!file.write(toBytes(out)))
            throw RunError(RunError::DeviceIOError);
        out.clear();
    };
    const QString crlf = QStringLiteral("\r\n");
    out += QStringLiteral("\"Ver 3.0\"") + crlf;
    {
        // The settings and objects texts see that they are built for a plot file.
        struct SavingFlag {
            bool& flag;
            explicit SavingFlag(bool& f) : flag(f) { flag = true; }
            ~SavingFlag() { flag = false; }
        } saving(st.Saving);
        textItem(out, BuildData());
        out += crlf;
        if (mw.isChecked(QStringLiteral("mnuForm")) && hooks.BuildObj) {
            textItem(out, hooks.BuildObj(true));
            out += crlf;
        }
    }
    const DrawList& list = m_app.drawing().list;
    for (int i = 0; i <= list.DrawListCount(); ++i) {
        textItem(out, list.entry(i));
        out += crlf;
    }
    if (hooks.messages)
        for (const QString& m : hooks.messages()) {
            textItem(out, QStringLiteral("MSG:") + m);
            out += crlf;
        }
    const Plot& plot = m_app.plot();
    const PlotDataBuffer& data = plot.data;
    out += QStringLiteral("STARTDATA:") + crlf;
    if (plot.time.plotStartStamp.isValid())
        out += numText(dateSerial(plot.time.plotStartStamp));
    // The reader takes records 0 to the count: one is written for each, a pointer past the
    // store's last entry (the points fill it) getting the empty entry that follows them.
    const int count = std::max(data.DatPointer, 0);
    out += crlf + QString::number(count) + crlf;
    for (int i = 0; i <= count; ++i) {
        const size_t k = size_t(i);
        if (!data.holds(i)) {
            out += QStringLiteral("\"   \",,,,") + crlf;
            continue;
        }
        out += u'"';
        out += data.ptFlag[k].leftJustified(3, u' ', true);
        out += QStringLiteral("\",");
        textItem(out, data.ptStamp[k]);
        out += u',';
        pointItem(out, data.ptTime[k]);
        out += u',';
        textItem(out, data.ptText[k]);
        out += u',';
        pointItem(out, data.ptTag[k]);
        out += crlf;
        if (out.size() > (1 << 20))
            flush();
    }
    flush();
    if (!file.commit())
        throw RunError(RunError::DeviceIOError);
    mw.statusReport(QStringLiteral("Plot Saved"), false);
}

QString PlotFiles::savpFileName(const QString& param, QString* given)
{
    const QDateTime now = m_app.clock().now();
    const QString stamp = m_app.optionValues().check(Options::Check::AppendDateTime) == 0
                              ? QString()
                              : formatDateTime(now, u"mm-dd-yy") + QStringLiteral("_at_")
                                    + formatDateTime(now, u"hh-mm-ss");
    QString folder = m_app.paths().programDir();
    folder.chop(1);
    folder += QStringLiteral("\\Data\\");
    const QString p = trim(param);
    if (p.isEmpty()) {
        QString name = trim(m_app.state().PlotTitle);
        if (name.isEmpty())
            name = QStringLiteral("Untitled");
        name += u'_' + stamp + QStringLiteral(".plt");
        if (given)
            *given = name;
        return folder + name;
    }
    if (given)
        *given = p + stamp + QStringLiteral(".plt");
    return Paths::inFolder(folder, p) + stamp + QStringLiteral(".plt");
}

QString PlotFiles::dialogStart(const QString& kept) const
{
    const Paths& paths = m_app.paths();
    return paths.toNative(Paths::inFolder(paths.programDir() + QStringLiteral("Data/"), kept));
}

// --- Reader ----------------------------------------------------------------------------------

bool PlotFiles::lineAllowed(const QString& line) const
{
    // A line of blanks runs nothing: it is what the drawing list keeps for a failed "@" line.
    if (trim(line).isEmpty() || line.startsWith(u'\''))
        return true;
    const QChar first = line.at(0);
    if (first != u'!' && first != u'@')
        return false;
    const QString keyword = ucase(line.mid(1, 4));
    const bool objectLine = keyword == QLatin1String("POBJ") || ucase(line.mid(1, 2)) == QLatin1String("O ");
    if (objectLine)
        return hooks.objectLineAllowed && hooks.objectLineAllowed(line);
    // An "@" line stays in the drawing list, which replays it at every redraw: only a drawing
    // a file may bring.
    if (first == u'@')
        return m_app.drawing().fileMayDraw(line.mid(1));
    // The "!" lines the program writes: its settings and object lines. A drawing instruction is
    // none of them (the file keeps drawings as "@" lines and points' texts).
    return keywordAllowed(keyword);
}

bool PlotFiles::keywordAllowed(const QString& keyword) { return plotFileKeywords().contains(keyword); }

bool PlotFiles::drawingEntryAllowed(const QString& entry) const
{
    return trim(entry).isEmpty() || lineAllowed(u'@' + entry.mid(1));
}

QString PlotFiles::pointTextKept(const QString& text, QSet<QString>& refused) const
{
    if (!text.startsWith(u'^') || drawingEntryAllowed(text))
        return text;
    if (!refused.contains(text)) {
        refused.insert(text);
        m_app.shell().statusReport(text + QStringLiteral(" -- Not allowed in a plot file"));
    }
    return QString();
}

void PlotFiles::restoreDefaults()
{
    // The opening is one span from here: the defaults' layout, redraw and focus moves are the
    // opening's too (a meter the plot before left beyond its alarm runs nothing). Their reset
    // ends the plot you had and runs its reset code and routine, as any reset does.
    LineState& lines = m_app.lineState();
    lines.openingSettles = true;
    lines.openingReset = true;
    const auto resetDone = qScopeGuard([&lines] { lines.openingReset = false; });
    m_app.newplot(EngineContext::Defaults::Opening);
}

void PlotFiles::OpenPlot()
{
    // One opening at a time. The opening lets events through (the defaults' steps, its lines'
    // passes): a second one they start (a click on another file) would restore its plot into
    // this one's half-restored store, and leave this one to finish over it with redraws on.
    if (m_opening) {
        m_app.shell().statusReport(QStringLiteral("Not opened while another plot file opens: ")
                                   + m_app.paths().toNative(m_app.shell().CommonDialog1.FileName));
        return;
    }
    m_opening = true;
    const auto done = qScopeGuard([this] { m_opening = false; });
    // However it ends, an opening that began is followed until the window has settled.
    const auto ended = qScopeGuard([this] {
        if (!m_app.lineState().openingSettles)
            return;
        if (hooks.openingEnded)
            hooks.openingEnded();
        else
            m_app.lineState().openingSettles = false;
    });
    const QString path = m_app.paths().toNative(m_app.shell().CommonDialog1.FileName);
    const QString text = fromBytes(readFileOrThrow(m_app, kOpenProc, path, FileBound::kPlotFile, RunError::FileNotFound));
    const BusyCursor busy;
    PlotFileInput in(text);
    const QString version = in.item();
    if (val(QStringView(version).mid(3)) > 3) {
        m_app.dialogs().msgBox(QStringLiteral("This plot was saved using a higher version than you are using.\r\n"
                                              "Please use a newer version of this program."));
        return;
    }
    // Every road of opening unticks "Run default macro on New Plot", as File > Open Plot always
    // has: the defaults restored below queue no macro, nor does a New Plot after the opening
    // until the user ticks it again.
    m_app.shell().setChecked(QStringLiteral("mnuNewPStartup"), false);
    m_app.shell().UpdateMacro();
    // The board's lines wait while the plot is restored: a pass in the events the defaults let
    // through would put them into the fresh plot, whose points the file's then replace. They run
    // after the file's points are in place, and are kept behind them.
    const ReceivePump::PassHold linesWait(m_app.pump());
    if (version == QLatin1String("Ver 3.0"))
        openCurrent(text);
    else
        openLegacy(version, text);
}

namespace {

// A variant item as read: a quoted item is a text, an empty one nothing, an unquoted one a
// number when it is one (any other text stays text).
PointItem pointItemOf(const QString& item, bool quoted)
{
    PointItem v;
    if (quoted || item.isEmpty())
        v = item;
    else if (const std::optional<double> n = toNumber(item))
        v = *n;
    else
        v = item;
    return v;
}

// One point record, read as one line: the text runs from its opening quote to the quote before
// the tag, so a text holding a double quote keeps the later records in place.
void readPoint(PlotDataBuffer& data, int i, QStringView line)
{
    PlotFileInput rec(line);
    const size_t k = size_t(i);
    data.ptFlag[k] = rec.item().leftJustified(3, u' ', true);
    data.ptStamp[k] = rec.item();
    const QString time = rec.item();
    data.ptTime[k] = pointItemOf(time, rec.lastQuoted());
    QStringView rest = line.mid(rec.position());
    qsizetype comma;
    if (rest.size() >= 2 && rest.endsWith(u'"')) {
        const qsizetype open = rest.lastIndexOf(u'"', rest.size() - 2);
        comma = open > 0 ? open - 1 : -1;
    } else {
        comma = rest.lastIndexOf(u',');
    }
    QStringView textPart = comma < 0 ? rest : rest.left(comma);
    QStringView tagPart = comma < 0 ? QStringView() : rest.mid(comma + 1);
    textPart = textPart.trimmed();
    if (textPart.size() >= 2 && textPart.startsWith(u'"') && textPart.endsWith(u'"'))
        textPart = textPart.mid(1, textPart.size() - 2);
    data.ptText[k] = textPart.toString();
    tagPart = tagPart.trimmed();
    const bool quotedTag = tagPart.size() >= 2 && tagPart.startsWith(u'"') && tagPart.endsWith(u'"');
    if (quotedTag)
        tagPart = tagPart.mid(1, tagPart.size() - 2);
    data.ptTag[k] = pointItemOf(tagPart.toString(), quotedTag);
}

}  // namespace

void PlotFiles::openCurrent(const QString& text)
{
    Shell& mw = m_app.shell();
    ProgramState& st = m_app.state();
    Plot& plot = m_app.plot();
    PlotDataBuffer& data = plot.data;

    // The header is checked whole before anything changes.
    PlotFileInput in(text);
    in.item();
    QStringList header;
    bool marker = false;
    while (!in.atEnd()) {
        QString l = in.line().toString();
        l.remove(u'"');
        if (l == QLatin1String("STARTDATA:")) {
            marker = true;
            break;
        }
        header << l;
    }
    if (!marker)
        throw RunError(RunError::InputPastEndOfFile);

    restoreDefaults();
    struct RedrawsOff {
        bool& flag;
        explicit RedrawsOff(bool& f) : flag(f) { flag = false; }
        ~RedrawsOff() { flag = true; }
    } redrawsOff(st.redrawEnabled);
    if (hooks.clearMessages)
        hooks.clearMessages();
    ReceiveBuffer& buf = m_app.rawdatain();
    QString lines;
    for (const QString& l : std::as_const(header)) {
        if (l.startsWith(QLatin1String("MSG:"))) {
            if (hooks.addMessage)
                hooks.addMessage(l.mid(4));
        } else if (lineAllowed(l)) {
            // What the program wrote comes back as its own lines, whatever letters its texts
            // and names hold; the interpreter holds each, as expanded, to the same rule. A
            // drawing is written as the list keeps it, a blank where its line's CR stood: it
            // runs as that line, or it would come back a blank longer at every save.
            lines += (l.startsWith(u'@') ? DrawList::lineOf(l) : l) + u'\r';
        } else {
            mw.statusReport(l + QStringLiteral(" -- Not allowed in a plot file"));
        }
    }
    // In front of the board's lines, behind the program's own waiting there (the reset code of
    // the plot you had): the board's wait until the file's points and maximum are in place.
    buf.putBeforeDevice(lines, ReceiveBuffer::Local::PlotFile);

    // From here a failing step is logged and the next one goes on.
    auto step = [this](const std::function<void()>& body) { trapped(m_app, kOpenProc, body); };
    // The queued lines must not trip the queue limits: the queue size is raised where they need
    // more room than it gives (with room to spare for what arrives meanwhile). It is never
    // lowered: the defaults restored above kept the size the run had.
    step([&] {
        const qsizetype needed = buf.length() + 500;
        if (m_app.linkOptions().queueSize() < double(needed))
            m_app.optionValues().setText(Options::Text::QueueSize, QString::number(needed));
    });
    QString startText, countText;
    step([&] { startText = in.item(); });
    step([&] { countText = in.item(); });
    const double count = val(countText);
    step([&] {
        plot.axis.MaxDataPoints = count + 100;
        m_app.optionValues().setNumber(Options::Text::MaxDataPoints, plot.axis.MaxDataPoints);
    });
    step([&] { data.reset(plot.axis.MaxDataPoints); });
    step([&] {
        plot.time.plotStartStamp =
            trim(startText).isEmpty() ? QDateTime() : serialToDateTime(val(startText));
    });
    // A count the buffer cannot hold reads only what fits.
    const int points = int(std::clamp(count, 0.0, double(data.highestIndex())));
    QSet<QString> refused;
    data.DatPointer = points;
    for (int i = 0; i <= points; ++i) {
        if (in.atEnd()) {
            step([] { throw RunError(RunError::InputPastEndOfFile); });
            break;
        }
        const QStringView line = in.line();
        step([&] {
            readPoint(data, i, line);
            const QString text = data.ptText[size_t(i)];
            if (const QString kept = pointTextKept(text, refused); kept != text)
                data.ptText[size_t(i)] = kept;
        });
    }
    if (data.DatPointer == 0)
        data.DatPointer = 1;
    const int whileRunning = data.DatPointer;
    step([&] { mw.setBarMaximum(Shell::Bar::Points, std::max(data.DatPointer, 1)); });
    // Every line of the file runs while the plot is being restored. A pass leaves a last line
    // that ends the buffer to the next pass, which would run it once the opening is over: a
    // "!PNTS" there would clear the points just read, and the rules at the maximum would act.
    // The board's lines wait behind them, waiting or arriving meanwhile: they run after the
    // opening as lines after a new plot do, stored behind the file's points under the maximum
    // the file gives, whatever their number.
    if (m_app.plot().hooks.ProcessData) {
        LineState& state = m_app.lineState();
        state.boardLinesWait = true;
        const auto boardLinesRun = qScopeGuard([&state] { state.boardLinesWait = false; });
        for (;;) {
            const qsizetype before = buf.length();
            m_app.plot().hooks.ProcessData();
            if (!buf.plotFileText(buf.length()) || buf.length() == before)
                break;
        }
    }
    // A point one of the program's own lines stored meanwhile (the reset code of the plot you
    // had) stays.
    if (data.DatPointer == whileRunning)
        data.DatPointer = points;
    // A "!PNTS" among the file's lines set the maximum while resets were off: the store takes
    // that size, keeping every point (a maximum below them is met at the next line, by the rules
    // at the maximum).
    step([&] { data.resize(std::max(plot.axis.MaxDataPoints, double(data.DatPointer))); });
}

}  // namespace tw
