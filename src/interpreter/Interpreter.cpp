#include "interpreter/Interpreter.h"
#include "core/RunError.h"

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/Logs.h"
#include "files/LogReplay.h"
#include "files/PlotFiles.h"
#include "interpreter/instructions/Families.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/LinkPasswords.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "macro/Expansion.h"
#include "plot/Plot.h"
#include "core/Dialogs.h"
#include "core/LogList.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace tw {

namespace {

// The source of the line being handled, for the time a step of it runs; the outer line's comes
// back after it (a pass may run inside a line's handler).
struct SourceScope {
    LineState& lines;
    const LineState::Source outer;
    SourceScope(LineState& l, LineState::Source source) : lines(l), outer(l.lineSource) { lines.lineSource = source; }
    ~SourceScope() { lines.lineSource = outer; }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;
};

// Whether a line holds "o " in either case (the object shorthand "!o " and its kin). Every line
// is asked: a plain scan, not a case-folding search.
bool holdsObjectShorthand(QStringView line)
{
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        if (line[i + 1] == u' ' && (line[i] == u'o' || line[i] == u'O'))
            return true;
    return false;
}

// Whether a line holds "|Q|".
bool holdsQuitMark(QStringView line)
{
    for (qsizetype i = line.indexOf(u'|'); i >= 0 && i + 2 < line.size(); i = line.indexOf(u'|', i + 1))
        if (line[i + 1] == u'Q' && line[i + 2] == u'|')
            return true;
    return false;
}

constexpr QChar kCR = u'\r';
constexpr QChar kLF = u'\n';
// Window events are processed at most this often while a pass drains the buffer.
constexpr qint64 kPumpIntervalNs = 2'000'000;

// The first character followed by "1" reads as a number: a digit, a sign or a decimal point.
bool startsNumber(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// Tells how much of the board's text a queue rule threw away, "<what>: n lines (c characters)
// discarded", in the error log and, where no box tells it, in the log list too. Nothing when no
// line of the board's went.
void tellQueueLoss(EngineContext& app, const QString& what, const ReceiveBuffer::Delivered& lost, bool inLogList)
{
    if (lost.lines <= 0)
        return;
    const QString text = what + QStringLiteral(": ") + QString::number(lost.lines)
                         + (lost.lines == 1 ? QStringLiteral(" line (") : QStringLiteral(" lines ("))
                         + QString::number(lost.characters) + QStringLiteral(" characters) discarded");
    logFailure(app, QStringLiteral("frmmain.ProcessData"), text);
    if (inLogList)
        app.logList().addLog(text);
}

// Whether the character check passes a line. `own` is the program's own line as it was queued
// (empty for any other line): of the line as expanded it passes the characters the program
// put there, each as often as it stands in `own`.
bool passesCharacterCheck(QStringView line, QStringView own)
{
    if (std::none_of(line.begin(), line.end(), [](QChar c) { return trapRefusesCode(trapCode(c)); }))
        return true;
    return !own.isEmpty() && OwnCodes(own).take(line);
}
}  // namespace

Interpreter::Interpreter(EngineContext& app) : m_app(app), m_time(app.plot().time), m_lines(app.lineState())
{
    // The families that are built; a keyword whose family is not built yet stays out of the
    // chain and reports as unknown.
    registerFlowInstructions(app, m_chain);
    registerQueueInstructions(app, m_chain);
    registerSendInstructions(app, m_chain);
    registerLinkInstructions(app, m_chain);
    registerMacroInstructions(app, m_chain);
    registerWindowInstructions(app, m_chain);
    registerDialogInstructions(app, m_chain);
    registerDrawingInstructions(app, m_chain);
    registerFileInstructions(app, m_chain);
    registerPlotFileInstructions(app, m_chain);
    registerProgramInstructions(app, m_chain);
    registerPrintInstructions(app, m_chain);
    registerScaleInstructions(app, m_chain);
    registerAppearanceInstructions(app, m_chain);
    registerRunControlInstructions(app, m_chain);
    registerPlayerInstructions(app, m_chain);
    app.plot().hooks.ProcessData = [this] { ProcessData(); };
}

Interpreter::Switches Interpreter::switches()
{
    Shell& w = m_app.shell();
    return {&w.menuSwitch(QStringLiteral("mnuErrT")),     &w.menuSwitch(QStringLiteral("mnuErrorStop")),
            &w.menuSwitch(QStringLiteral("mnuPlotData")), &w.menuSwitch(QStringLiteral("mnuUseBinary")),
            &w.menuSwitch(QStringLiteral("mnuConnect")),  &w.menuSwitch(QStringLiteral("mnuSpecialParse"))};
}

template <class F>
bool Interpreter::guarded(F&& step)
{
    try {
        step();
        return true;
    } catch (...) {
        return errorPolicy(currentFailureText());
    }
}

bool Interpreter::handlerStep(Instruction& ins, const std::function<void()>& step)
{
    if (guarded(step))
        return true;
    ins.after = AfterHandler::Stopped;
    return false;
}

bool Interpreter::errorPolicy(const QString& description)
{
    ErrorLog& errors = m_app.errors();
    errors.raise(description);
    errors.ErrLog();
    errors.clearPending();
    if (!m_app.shell().isChecked(QStringLiteral("mnuErrorStop")))
        return true;  // resume with the next step
    flushBars();
    try {
        m_app.dialogs().msgBox(QStringLiteral("An error occured.  Please review the logs"));
    } catch (const RunError&) {
        // The line's waits are at their bound: the error log has the error, and the plot stops.
    }
    setConnectButton(false);
    m_app.deviceComm().setPortOpen(false);
    m_app.rawdatain().clear();
    m_app.dialogs().waits().letEventsRun();
    m_app.pump().Timer3->start();
    m_app.shell().setStatusText(QString());
    return false;
}

void Interpreter::pumpEvents()
{
    // Events are processed once per line turn, but no more often than every 2 ms: per-line
    // event processing would cost more than the line itself.
    if (!m_monotonic.isValid())
        m_monotonic.start();
    const qint64 now = m_monotonic.nsecsElapsed();
    if (now < m_nextPumpNs)
        return;
    if (pumpPace) {
        // What the pace clock still lacks is waited for on the monotonic clock, which costs
        // less to read.
        const qint64 paced = pumpPace() - m_paceAtPump;
        if (paced < kPumpIntervalNs) {
            m_nextPumpNs = now + (kPumpIntervalNs - paced);
            return;
        }
    }
    flushBars();
    // What the events do is no line's: a box they open (a menu's, a click's) is their own.
    m_app.dialogs().waits().letEventsRun();
    m_nextPumpNs = m_monotonic.nsecsElapsed() + kPumpIntervalNs;
    if (pumpPace)
        m_paceAtPump = pumpPace();
}

void Interpreter::flushBars()
{
    if (dataHooks.showReadouts)
        dataHooks.showReadouts();
    Shell& w = m_app.shell();
    if (m_pointsBarValue >= 0) {
        w.setBarValue(Shell::Bar::Points, m_pointsBarValue);
        m_pointsBarValue = -1;
    }
    if (m_queBarValue >= 0) {
        w.setBarValue(Shell::Bar::Queue, m_queBarValue);
        m_queBarValue = -1;
    }
}

void Interpreter::trimLog() { m_app.logList().trimLog(); }

void Interpreter::endPassPumpOn() { m_app.pump().Timer3->start(); }

void Interpreter::ProcessData()
{
    struct Depth {
        int& n;
        explicit Depth(int& count) : n(count) { ++n; }
        ~Depth() { --n; }
    } depth(m_passDepth);
    const struct LinesOwn {
        bool& own;
        const bool outer;
        LinesOwn(bool& o, bool now) : own(o), outer(o) { own = now; }
        ~LinesOwn() { own = outer; }
    } linesOwn(m_linesOwnPass, m_app.dialogs().waits().lineAsking());
    ReceiveBuffer& buf = m_app.rawdatain();
    // Entry.
    trimLog();
    m_app.deviceComm().setRThreshold(0);
    m_app.state().ErrContext.clear();
    if (buf.isBlank())
        return;
    m_app.pump().Timer3->stop();
    const Switches sw = switches();
    // The progress bars and the values window show the figures of the last line whenever the
    // pass ends, and the data log holds every line logged in the pass; lines that could not be
    // written are reported as a failing line is.
    struct BarsAtEnd {
        Interpreter* self;
        ~BarsAtEnd()
        {
            self->flushBars();
            self->guarded([this] {
                Logs& logs = self->m_app.logs();
                logs.flush();
                logs.checkWritten();
            });
        }
    } barsAtEnd{this};

    const QString proc = QStringLiteral("frmmain.ProcessData");
    // Where the line last taken came from.
    LineState::Source taken = LineState::Source::Other;
    for (;;) {
        // While an opening restores the plot the board's lines wait behind its own.
        if (m_lines.boardLinesWait && buf.boardLineNext()) {
            endPassPumpOn();
            m_app.deviceComm().setRThreshold(1);
            return;
        }
        QString line;
        Next next = Next::NextLine;
        const qsizetype before = buf.length();
        // A failure that escapes the line's own traps costs this line only: it is logged and
        // the pass goes on with the next line. What the line asks for meanwhile is a line's: a
        // wait it asks for is judged by the bound on nested waits.
        const bool ok = guardEntry(m_app, proc, [&] {
            const NestedWaits::Line asking(m_app.dialogs().waits(), line);
            next = lineTurn(line, sw, taken);
            if (next == Next::AfterLine)
                next = afterLine(line, sw);
        });
        if (ok && next == Next::Stopped)
            return;
        if (ok && next == Next::EndPass)
            return;  // the pump stays off until the watchdog finds text waiting
        if (ok && next == Next::Yield) {
            endPassPumpOn();
            m_app.deviceComm().setRThreshold(1);
            return;
        }
        if (!ok && buf.length() == before) {
            // It failed before the line was taken: drop the line, or the next turn fails again.
            const qsizetype end = buf.indexOf(kCR);
            if (end < 0)
                buf.clear();
            else
                buf.dropFront(end + 1);
        }
        // Next-line step. The maximum's rules act for the line just handled: what they set off
        // after a plot file's line is held as what the line itself sets off.
        auto checkMax = [&] {
            const SourceScope source(m_lines, taken);
            return guarded([&] { CheckMax(m_time.lineTime); });
        };
        const qsizetype p = buf.indexOf(kCR);
        if (p < 0) {
            endPassPumpOn();
            m_app.deviceComm().setRThreshold(1);
            if (!checkMax())
                return;
            return;
        }
        if (!checkMax())
            return;
        if (buf.length() > p + 1 && !buf.localLineBeforeArrivingLine(p))
            continue;
        // The only complete line left ends exactly at the buffer's end, or is the program's own
        // put at the end in front of a board's line still arriving: the next pass takes it. A
        // line that queues another at the end (the refresh of mode 3) would otherwise run again
        // and again in this pass, for as long as the board's line does not end.
        endPassPumpOn();
        return;
    }
}

Interpreter::Next Interpreter::lineTurn(QString& line, const Switches& sw, LineState::Source& taken)
{
    ReceiveBuffer& buf = m_app.rawdatain();
    LogList& log = m_app.logList();
    const LinkOptions& opts = m_app.linkOptions();

    // Line intake.
    channelLabel = QStringLiteral("R");
    buf.joinContinuations();
    pumpEvents();
    // The program was closed while events ran (here, or in the line before): the pass ends,
    // the line stays untaken.
    if (m_app.state().programEnding)
        return Next::EndPass;
    // An answered box's loop, or a send's own round of events, is to end before the next line
    // (an answer's lines run after the box's wait, at its own level, not in a box opened in it).
    if (!m_linesOwnPass && !m_app.dialogs().waits().passMayTakeLines())
        return Next::Yield;
    m_app.state().ErrContext.clear();
    const double queueSize = opts.queueSize();
    const bool dtrControl = opts.dtrControl();
    // The queue's limits are against a board that sends faster than the program handles: they
    // measure the board's text alone. The program's own lines waiting beside it (a button file,
    // a configuration set, a macro's routine) never count as the board's.
    const qsizetype boardText = buf.deliveredLength();
    // Flow control holds back a board: with plotting off, once its text waiting is beyond the
    // queue size, all of it is thrown away, and the loss is told (the error log and the log
    // list count it). Local text (the start-up macro, a button's code) is not, whatever the
    // queue size: it would be lost, "!SHOW" and all.
    if (boardText > queueSize && dtrControl && !sw.plotData->isChecked() && buf.deviceTextWaits()) {
        // Counted before the drop: what the stretch leaves of the board's (an LF at its edge)
        // goes with the after-line work's line feeds.
        const ReceiveBuffer::Delivered lost = buf.delivered();
        buf.dropDeviceText();
        tellQueueLoss(m_app, QStringLiteral("The Queue had more than the specified data while Plot Data was off "
                                            "and DTR Enabled"),
                      lost, true);
        return Next::AfterLine;
    }
    if (boardText > queueSize && dtrControl)
        m_app.deviceComm().setDTREnable(false);
    if (log.logsRaw())
        log.addLog(maskSecrets(buf.text()));  // passwords never reach the log
    const qsizetype p = buf.indexOf(kCR);  // 0-based; -1: none
    if (p < 0 && buf.length() > 3000) {
        buf.clear();
        m_app.shell().statusReport(QStringLiteral("No ASCII 13 found in string"));
        return Next::AfterLine;
    }
    if (buf.length() == 1 && buf.at(0) == kLF)
        buf.clear();
    if (p == 0) {
        buf.dropFront(1);
        return Next::NextLine;
    }
    // The program's own line (own text up to its CR) is not the board's: the character check
    // passes what it holds.
    bool programsOwn = false;
    bool fromPlotFile = false;
    bool fromLogRecord = false;
    bool fromBoard = false;
    if (p > 0) {
        // Blanks trimmed at both ends; the line is copied once, the buffer only moves on.
        QStringView v = buf.view().left(p + 1);
        while (!v.isEmpty() && v.front() == u' ')
            v = v.mid(1);
        while (!v.isEmpty() && v.back() == u' ')
            v.chop(1);
        line = v.toString();
        programsOwn = buf.ownText(p + 1);
        fromPlotFile = buf.plotFileText(p + 1);
        fromLogRecord = buf.logRecordText(p + 1);
        fromBoard = buf.boardText(p + 1);
        taken = fromPlotFile ? LineState::Source::PlotFile : LineState::Source::Other;
        buf.dropFront(p + 1);
    }
    if (log.terminalMode() && !line.isEmpty()) {
        line.remove(kCR);
        line.remove(kLF);
        log.addLog(line);
        return Next::NextLine;
    }
    if (holdsObjectShorthand(line)) {
        line = replacedCI(line, u"!o ", u"!POBJ ");
        line = replacedCI(line, u"@o ", u"@POBJ ");
        line = replacedCI(line, u"^o ", u"^POBJ ");
        line = replacedCI(line, u"~o ", u"~POBJ ");
    }
    if (line.isEmpty())
        return Next::AfterLine;
    line.remove(kLF);
    if (holdsQuitMark(line)) {
        // A record's line goes too, but counted with what its replay left out.
        if (fromLogRecord)
            recordLineRefused(m_app, line);
        return Next::NextLine;
    }
    if (line.size() < 2)
        return Next::NextLine;

    // Line checks.
    const bool braces = m_app.state().bracecheck;
    if (sw.errT->isChecked() && braces) {
        const qsizetype n = line.size();
        if (!line.startsWith(u'{') || n < 2 || line.at(n - 2) != u'}') {
            log.addLog(QStringLiteral("Bad Data, not bracketed {} : ") + line);
            m_app.shell().statusReport(QStringLiteral("Bad Data, not braced"), false);
            return Next::NextLine;
        }
        const QStringView inner = QStringView(line).mid(1, n - 3);
        if (inner.contains(u'{') || inner.contains(u'}')) {
            log.addLog(QStringLiteral("Bad Data, abnormal {} found : ") + line);
            m_app.shell().statusReport(QStringLiteral("Bad Data, abnormal brace"), false);
            return Next::NextLine;
        }
    }
    if (line.size() == 1 && line.at(0) == kCR)
        return Next::NextLine;
    // The braced form of an empty line (an empty object code queued while braces are on) is an
    // empty line too: read as a message, it would queue the message code again without end.
    if (braces && (line == QLatin1String("{}") || line == QLatin1String("{}\r")))
        return Next::NextLine;

    const QString queued = programsOwn ? line : QString();  // shared, not copied
    const Next stamped = stampAndSplit(line, queued, fromPlotFile, fromLogRecord, fromBoard);
    if (stamped != Next::NextLine)
        return stamped;

    // A plot file's line was let in as it was written; what it became (a value, a "(CR)" that
    // split it) must be what a plot file may run as well. An instruction is judged by the code
    // that runs it (the dispatcher, the object front), on what that code reads.
    if (fromPlotFile && !line.startsWith(u'!')) {
        const QString bare = QString(line).remove(kCR);
        // A data drawing the program composed for the file's line (an object plot's point) is
        // held to the rule of the kept drawings.
        const PlotFiles& files = m_app.plotFiles();
        const bool allowed = bare.startsWith(u'^') ? files.drawingEntryAllowed(bare) : files.lineAllowed(bare);
        if (!allowed) {
            m_app.shell().statusReport(bare + QStringLiteral(" -- Not allowed in a plot file"));
            return Next::NextLine;
        }
    }
    // A replayed data log's record the same: what its expansion made of it must still be a
    // line the replay may make, as this pass reads it.
    if (fromLogRecord && !recordLineAllowed(lineClass(line, sw), line)) {
        recordLineRefused(m_app, QString(line).remove(kCR));
        return Next::NextLine;
    }

    // Character check.
    if (!sw.useBinary->isChecked() && !braces && sw.errT->isChecked() && !passesCharacterCheck(line, queued)) {
        log.addLog(QStringLiteral("Bad Data in : ") + line + QStringLiteral(" Ascii value < 10 or >127"));
        m_app.shell().statusReport(QStringLiteral("Bad Data"), false);
        return Next::AfterLine;
    }
    // While it runs, the line's source is known to what it causes: a plot file's line brings
    // back what the file saved and is no act of an object. A line of another source run from
    // within it (a nested pass) is its own.
    const SourceScope source(m_lines, taken);
    return classify(line, sw);
}

// Midnight roll-over, time stamp, expansion and split. Returns NextLine to go on with the line
// (the caller's checks follow), Stopped when the error policy ended the pass.
Interpreter::Next Interpreter::stampAndSplit(QString& line, QStringView queued, bool fromPlotFile,
                                             bool fromLogRecord, bool fromBoard)
{
    // One reading of the clock serves the whole line, so that the day offset and the time
    // agree when midnight falls between two steps.
    const Clock::Reading now = m_app.clock().reading();
    const double clock = now.msecs / 1000.0;
    if (clock > 43200)
        m_time.afternoonSeen = true;
    if (clock < 43200 && m_time.afternoonSeen) {
        m_time.dayOffset += 60 * 60 * 24;
        m_time.afternoonSeen = false;
    }
    m_time.hisdLine = false;
    auto expand = [&] { return guarded([&] { line = replacedata(m_app, line, 0); }); };
    auto split = [&] {
        const qsizetype i = line.indexOf(kCR);
        if (i >= 0 && i != line.size() - 1) {
            const QString rest = line.mid(i + 1);
            line.truncate(i + 1);
            // A data log's record makes one line: what its expansion splits off is left out.
            if (fromLogRecord) {
                recordLineRefused(m_app, rest);
                return;
            }
            // The rest of the program's own line ("(CR)" in a button's code) stays its own when
            // the bad characters it holds are among those of the queued line that the first part
            // has not used; otherwise it is checked as any line.
            bool own = false;
            if (!queued.isEmpty()) {
                OwnCodes spare(queued);
                spare.take(line);
                own = spare.take(rest);
            }
            // The rest of a plot file's line is held to the plot file's rule too; the rest of a
            // board's line stays the board's.
            using Local = ReceiveBuffer::Local;
            const Local kind = fromPlotFile ? (own ? Local::PlotFile : Local::PlotFileChecked)
                                            : (own ? Local::Own : fromBoard ? Local::BoardRest : Local::Checked);
            m_app.rawdatain().prepend(m_app.state().bracecheck ? u'{' + rest + u'}' : rest, kind);
        }
    };
    if (!m_time.historyMode) {
        m_time.stampLine(now);
        m_time.lineTime = m_time.elapsedAt(clock);
        if (!expand())
            return Next::Stopped;
        split();
        return Next::NextLine;
    }
    if (!expand())
        return Next::Stopped;
    split();
    if (containsCI(line, u"!HISD") && !containsCI(line, u".C=") && !containsCI(line, u".CODE")) {
        line = line.mid(5);
        m_time.hisdLine = true;
        const qsizetype comma = line.indexOf(u',');
        // A time without a comma and values (a replayed record that held none) only moves the
        // time on: dropped, it would bring every later point early by its step.
        QString t = comma < 0 ? QString(line).remove(kCR) : line.left(comma);
        if (comma < 0 && trim(t).isEmpty()) {
            // No time text and no data fields: the line carries nothing.
            line.clear();
            return Next::NextLine;
        }
        const bool ok = guarded([&] {
            if (isNumeric(t)) {
                // A sum beyond the number range is the overflow it is, not a time of infinity
                // that every later line's stamp would read.
                const double sum = m_time.lineTime + val(t);
                if (!std::isfinite(sum))
                    throw RunError(RunError::Overflow);
                m_time.stampLine(now);
                m_time.lineTime = sum;
                return;
            }
            if (!t.contains(u'/') && !opensWithShortDate(t)) {
                // Year first: no locale's form takes it for a day.
                const QDateTime day = serialToDateTime(m_time.plotStartTimer + m_time.lineTime / 86400.0);
                t = formatDateTime(day, u"yyyy/mm/dd") + u' ' + t;
            }
            // The hundredths follow the seconds: a "." before them is the date's ("17.12.26").
            double fraction = 0;
            const qsizetype colon = t.lastIndexOf(u':');
            const qsizetype dot = t.indexOf(u'.', colon >= 0 ? colon : 0);
            if (dot >= 0) {
                fraction = val(QStringView(t).mid(dot));
                t.truncate(dot);
            }
            // A date as the data log writes it ("mm/dd/yy") or as the stamps show it.
            const std::optional<double> when = loggedDateValue(t, now.date.year());
            if (!when)
                throw RunError(RunError::TypeMismatch);
            m_time.stampLine(now);
            m_time.lineTime = (*when - m_time.plotStartTimer) * 86400.0 + fraction;
        });
        if (!ok)
            return Next::Stopped;
        line = comma < 0 ? QString() : line.mid(comma + 1);
    }
    return Next::NextLine;
}

LineClass Interpreter::lineClass(QStringView line, const Switches& sw) const
{
    if (line.isEmpty())
        return LineClass::Ignored;
    const QChar first = line.front();
    qsizetype firstNonBlank = 0;
    while (firstNonBlank < line.size() && line.at(firstNonBlank) == u' ')
        ++firstNonBlank;
    const QChar c = firstNonBlank < line.size() ? line.at(firstNonBlank) : QChar();
    if ((startsNumber(c) || sw.specialParse->isChecked()) && sw.plotData->isChecked()
        && !QStringView(u"^%@~!'").contains(c))
        return LineClass::AnalogData;
    if (first == u'\'')
        return LineClass::Comment;
    if (first == u'!')
        return LineClass::Instruction;
    if (first == u'%')
        return LineClass::Digital;
    if (first == u'^' || first == u'@' || first == u'~')
        return LineClass::Drawing;
    if (!startsNumber(first))
        return LineClass::Message;
    return LineClass::Ignored;
}

Interpreter::Next Interpreter::classify(QString& line, const Switches& sw)
{
    // A line that stores points meets the rules at the maximum before its first point. Every
    // step that stores one (data, digital and "^" lines; the "!" drawings go on as "^" lines)
    // is reached from here only.
    auto run = [&](void (Interpreter::*step)(QString&), bool storesPoints) {
        if ((storesPoints && !maxRulesBeforePoints()) || !guarded([&] { (this->*step)(line); }))
            return Next::Stopped;
        return Next::AfterLine;
    };
    switch (lineClass(line, sw)) {
    case LineClass::AnalogData:
        return run(&Interpreter::analogLine, true);
    case LineClass::Comment:
        // Logged only while "Cmnts" is checked; otherwise ignored.
        if (!m_app.logList().logsComments())
            return Next::AfterLine;
        m_app.logList().addLog(line);
        return Next::NextLine;
    case LineClass::Instruction:
        return instructionLine(line, sw);
    case LineClass::Digital:
        return run(&Interpreter::digitalLine, true);
    case LineClass::Drawing: {
        // A data drawing needs plotting on; otherwise it is ignored. A plot file's own one (a
        // width it sets) acts either way and stores no point (see drawingLine).
        const bool dataDrawing = line.front() == u'^';
        const bool fileLine = m_app.lineState().lineSource == LineState::Source::PlotFile;
        if (dataDrawing && !fileLine && !sw.plotData->isChecked())
            return Next::AfterLine;
        return run(&Interpreter::drawingLine, dataDrawing && !fileLine);
    }
    case LineClass::Message:
        return run(&Interpreter::messageLine, false);
    case LineClass::Ignored:
        break;
    }
    return Next::AfterLine;
}

bool Interpreter::maxRulesBeforePoints()
{
    // The rules act after every line, so that a line finds the store below its maximum, unless
    // they had to wait (an opening leaves the store at the maximum its file gives, for the line
    // after it) or the line's own time reaches the maximum. Acting first, they leave the line
    // whole in what follows them; acting between its values, they would clear, flush or stop
    // what it had stored (a data line's channel 0) or, after it, the whole line.
    if (!m_app.plot().maxRulesMayAct(m_time.lineTime))
        return true;
    return guarded([&] { CheckMax(m_time.lineTime); });
}

Interpreter::Next Interpreter::instructionLine(QString& line, const Switches& sw)
{
    Instruction ins;
    ins.line = line;
    ins.keyword = ucase(line.mid(1, 4));
    ins.param = line.size() > 6 ? line.mid(5, line.size() - 6) : QString();

    // A plot file's line runs only a keyword the program writes into one: judged on the keyword
    // handed to its handler. An object instruction's own front judges what it runs.
    if (m_lines.lineSource == LineState::Source::PlotFile && ins.keyword != QLatin1String("POBJ")
        && !PlotFiles::keywordAllowed(ins.keyword)) {
        m_app.shell().statusReport(QString(line).remove(kCR) + QStringLiteral(" -- Not allowed in a plot file"));
        return Next::NextLine;
    }
    if (m_app.logList().logsControl() && ins.keyword != QLatin1String("MATH")
        && ins.keyword != QLatin1String("POBJ"))
        m_app.logList().addLog(maskSecrets(line));

    const KeywordHandler* handler = m_chain.find(ins.keyword);
    if (!handler) {
        m_app.shell().statusReport(ins.keyword + QStringLiteral(" -- Invalid Command Code"));
        return Next::AfterLine;
    }
    if (!guarded([&] { (*handler)(ins); }))
        return Next::Stopped;
    switch (ins.after) {
    case AfterHandler::Finish:
        return Next::AfterLine;
    case AfterHandler::EndPass:
        return Next::EndPass;
    case AfterHandler::Stopped:
        return Next::Stopped;
    case AfterHandler::DrawingRewrite:
        // On the road of the "^" lines: its point meets the maximum's rules before it is stored.
        line = u'^' + line.mid(1);
        return classify(line, sw);
    }
    return Next::AfterLine;
}

Interpreter::Next Interpreter::afterLine(const QString& line, const Switches& sw)
{
    ReceiveBuffer& buf = m_app.rawdatain();
    Shell& w = m_app.shell();
    const double queueSize = m_app.linkOptions().queueSize();

    m_pointsBarValue = int(DatPointer());
    // The board's text alone (see lineTurn).
    if (buf.deliveredLength() > 2 * queueSize && sw.connected->isChecked()) {
        if (sw.connected->isChecked())
            mnuConnect_Click();
        // The box tells that data was lost; the error log keeps how much of the board's input
        // (the program's own lines waiting go too, untold; the board's unfinished line, which the
        // disconnect dropped, has an entry of its own).
        tellQueueLoss(m_app, QStringLiteral("The Queue had twice the specified data"), buf.delivered(), false);
        buf.clear();
        flushBars();
        // The pass's own rule, not what the line asked for: its box is never refused.
        NestedWaits& waits = m_app.dialogs().waits();
        {
            const NestedWaits::NoLine rule(waits);
            m_app.dialogs().msgBox(QStringLiteral("The Queue had twice the specified data- Disconnected\r\n"
                                                  "Decrease the rate the data is sent"));
        }
        waits.letEventsRun();
    }
    buf.deleteLineFeeds();
    if (queueSize > buf.length()) {
        const qsizetype q = std::max<qsizetype>(0, buf.length() - line.size());
        const int qi = int(std::min<qsizetype>(q, INT_MAX - 100));
        if (w.barMaximum(Shell::Bar::Queue) < qi)
            w.setBarMaximum(Shell::Bar::Queue, qi + 100);
        m_queBarValue = qi;
    } else {
        m_queBarValue = w.barMaximum(Shell::Bar::Queue);
    }
    return Next::NextLine;
}

// ---- Call points of the subsystems that own the work ------------------------------------------

// Analog data lines and digital lines: see DataLines.cpp.

// Drawing lines: "^" lines (also "!" drawing instructions rewritten into them) are drawn and
// stored with the plot data, only while plotting (a plot file's own line acts, storing nothing,
// whether or not); "@" lines are drawn and kept in the drawing
// list; "~" lines are drawn only.
void Interpreter::drawingLine(QString& line)
{
    if (line.isEmpty())
        return;
    Drawing& drawing = m_app.drawing();
    LogList& log = m_app.logList();
    const QChar first = line.at(0);
    if (first == u'^') {
        // A plot file's own line (a width it sets, an object plot's value) acts but adds no
        // point: the file brought its points, and an opening must not add one at every reopen.
        // Nor does it leave its label on the slot after them, which a save writes. It is the
        // plot's own setting, not data: it acts whether or not data is plotted.
        const bool fileLine = m_app.lineState().lineSource == LineState::Source::PlotFile;
        if (!fileLine && !dataSwitches().plotData->isChecked())
            return;  // no trace at all: not drawn, stored nor logged
        Plot& plot = m_app.plot();
        PlotDataBuffer& data = plot.data;
        const size_t slot = data.nextSlot();
        const QString slotFlag = fileLine ? data.ptFlag.at(slot) : QString();
        data.setFlag(int(slot), channelLabel);
        const QString result = drawing.DrawData(QStringLiteral("^"), line, data.DatPointer, 0);
        // The pointer is read again: the drawing may have acted on the stored points.
        QString flag = data.ptFlag.at(data.nextSlot());
        const QString upper = ucase(line);
        if (upper.contains(QLatin1String("ACHN"))) {
            const double channel = upper.contains(QLatin1String("POBJ"))
                                       ? val(QStringView(line).mid(upper.indexOf(QLatin1String("ACHN")) + 5))
                                       : val(QStringView(line).mid(5));
            flag = u'A' + numText(channel);
        }
        if (!fileLine)
            plot.storePoint(result + u' ', m_time.lineTime, flag, m_time.pointStamp());
        else if (data.holds(int(slot)))
            data.setFlag(int(slot), slotFlag);
        if (log.logsDraw())
            log.addLog(line);
        return;
    }
    if (first == u'@') {
        const QString result = drawing.DrawData(QStringLiteral("@"), line, m_app.plot().data.DatPointer, 0);
        drawing.list.store(result);
        if (log.logsDraw())
            log.addLog(line);
        return;
    }
    if (first == u'~') {
        drawing.DrawData(QStringLiteral("~"), line, m_app.plot().data.DatPointer, 0);
        if (log.logsDraw())
            log.addLog(line);
    }
}

// Message lines: see MessageLines.cpp.

// The plot's maximum rules, after every line that reaches the next-line step; a reset at the
// maximum sets the line's time to 0.
void Interpreter::CheckMax(double& time) { m_app.plot().CheckMax(time); }

// The number of stored points (the plot's data buffer).
double Interpreter::DatPointer() const { return m_app.plot().data.DatPointer; }

// The link's connect toggle: the overflow rule calls it to disconnect.
void Interpreter::mnuConnect_Click() { m_app.link().mnuConnect_Click(); }

// The toolbar's "Connect" button state, raised when the error policy closes the port.
void Interpreter::setConnectButton(bool pressed)
{
    m_app.shell().setToolValue(QStringLiteral("Connect"), pressed ? 1 : 0);
}

}  // namespace tw
