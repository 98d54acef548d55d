#include "core/ErrorLog.h"

#include <algorithm>
#include <exception>

#include "core/Clock.h"
#include "core/EngineContext.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"

#include <QStringBuilder>

namespace tw {

namespace {
const QString kErrorLog = QStringLiteral("c:\\log.txt");
const QString kTraceLogName = QStringLiteral("\\log.txt");
}  // namespace

ErrorLog::ErrorLog(const Paths& paths, ProgramState& state, const Clock& clock)
    : m_paths(paths), m_state(state), m_clock(clock), m_errorFile(paths, clock), m_traceFile(paths, clock)
{
    m_errorFile.keepBelow(kMaxLogBytes);
    m_traceFile.keepBelow(kMaxLogBytes);
    m_lossTimer.setObjectName(QStringLiteral("tmrLosses"));
    m_lossTimer.setSingleShot(true);
    m_lossTimer.callOnTimeout([this] {
        // An event-loop entry: nothing leaves it. A failure here has no log to go to; the
        // runs stay as they are for the next entry.
        try {
            lossesTimer();
        } catch (...) {
        }
    });
}

ErrorLog::~ErrorLog()
{
    // The logs end here: what they lost is told as it stands.
    for (LossRun& run : m_losses) {
        m_lossesOwed = m_lossesOwed || run.going;
        run.going = false;
    }
    if (m_lossesOwed)
        tellLosses();
}

void ErrorLog::lowerSizeLimitForTest(qint64 bytes)
{
    m_errorFile.keepBelow(bytes);
    m_traceFile.keepBelow(bytes);
}

bool ErrorLog::traceOn() const { return m_state.TraceOn; }

void ErrorLog::raise(const QString& description)
{
    m_pending = description;
    m_hasPending = true;
}

void ErrorLog::clearPending()
{
    m_pending.clear();
    m_hasPending = false;
}

QString ErrorLog::traceLogPath() const { return m_paths.toNative(m_state.DocPath + kTraceLogName); }

QString ErrorLog::errorLogPath() const { return m_paths.toNative(kErrorLog); }

void ErrorLog::append(LogFile& log, const QString& winPath, const QString& text)
{
    // The trace log lies in the documents folder, which is made again when it went.
    log.setPath(winPath, &log == &m_traceFile ? m_state.DocPath : QString());
    toBytes(text, m_entry);
    m_entry += "\r\n";
    log.add(m_entry);
    const LogFile::Result r = log.flush();
    const bool error = &log == &m_errorFile;
    const QString procName = error ? QStringLiteral("WriteErrorLog") : QStringLiteral("DebugTrace");
    countLosses(error ? LossLog::Error : LossLog::Trace, procName, r);
    // A log that could not be turned at its size writes on; the error log says so once.
    if (const QString notTurned = log.takeNotTurned(); !notTurned.isEmpty())
        writeFailureLine(procName, notTurned);
    // Nothing leaves the logger; the entry it lost is told where the user looks.
    if (r.lost > 0 && hooks.show) {
        const QString description = QString::fromLatin1(RunError::describe(r.failure));
        hooks.show(description, description, QString());
    }
}

void ErrorLog::countLosses(LossLog log, const QString& procName, const LogFile::Result& r)
{
    LossRun& run = m_losses[size_t(log)];
    if (r.lost > 0) {
        if (run.count == 0) {
            run.procName = procName;
            run.since = m_clock.now();
        }
        run.count += r.lost;
        run.lastMs = LogFile::clockMs(m_clock);
        run.going = true;
        // Whatever the log does next, the run is looked at a second from now.
        if (!m_lossTimer.isActive())
            m_lossTimer.start(int(LogFile::kRecheckMs));
        return;
    }
    if (r.written == 0)
        return;
    // A run that ended is told now; an entry the error log took brings in what waited for it.
    if (endRun(run) || (log == LossLog::Error && m_lossesOwed))
        tellLosses();
}

bool ErrorLog::endRun(LossRun& run)
{
    // A second without a loss: a log that loses and writes by turns on a nearly full disk
    // is told once, not at each entry that still fits.
    const qint64 now = LogFile::clockMs(m_clock);
    if (!run.going || (now >= run.lastMs && now - run.lastMs < LogFile::kRecheckMs))
        return false;
    run.going = false;
    m_lossesOwed = true;
    return true;
}

void ErrorLog::tellLosses()
{
    static const char* const kLogNames[] = {"data log", "message log", "error log", "trace log"};
    LossRun& own = m_losses[size_t(LossLog::Error)];
    m_errorFile.setPath(kErrorLog);
    for (;;) {
        std::vector<LossRun*> told;
        for (size_t i = 0; i < m_losses.size(); ++i) {
            LossRun& run = m_losses[i];
            if (run.count == 0 || run.going)
                continue;
            const QString lost = QString::number(run.count)
                                 % (run.count == 1 ? QLatin1String(" entry") : QLatin1String(" entries"))
                                 % u" of the " % QLatin1String(kLogNames[i]) % u" lost since "
                                 % formatDateTime(run.since, u"mm/dd/yy hh:mm:ss");
            toBytes(errorLine(run.procName, lost), m_entry);
            m_entry += "\r\n";
            m_errorFile.add(m_entry);
            told.push_back(&run);
        }
        const LogFile::Result r = m_errorFile.flush();
        // The lines are written in order: those the error log did not take wait for its next entry.
        for (qsizetype i = 0; i < r.written; ++i)
            *told[size_t(i)] = LossRun{};
        m_lossesOwed = r.lost > 0;
        // The error log writes again: its own losses are told next.
        if (r.lost > 0 || r.written == 0 || !endRun(own))
            return;
    }
}

void ErrorLog::lossesTimer()
{
    for (LossRun& run : m_losses)
        endRun(run);
    if (m_lossesOwed)
        tellLosses();
    // The next look: when the run that goes on ends a second after its last loss, or in a
    // second for lines the error log did not take.
    const qint64 now = LogFile::clockMs(m_clock);
    qint64 next = m_lossesOwed ? LogFile::kRecheckMs : 0;
    for (const LossRun& run : m_losses) {
        if (!run.going)
            continue;
        const qint64 left = std::clamp<qint64>(run.lastMs + LogFile::kRecheckMs - now, 1, LogFile::kRecheckMs);
        next = next == 0 ? left : std::min(next, left);
    }
    if (next > 0)
        m_lossTimer.start(int(next));
}

void ErrorLog::DebugTrace(const QString& text)
{
    const QString kept = m_pending;
    const QString t = longTime(m_clock.time());
    append(m_traceFile, m_state.DocPath + kTraceLogName, t + QStringLiteral(" **") + text + QStringLiteral("\r\n") + kept);
}

ProcTrace::ProcTrace(EngineContext& app, const char* name)
    : m_errors(app.errors()), m_on(m_errors.traceOn()), m_failures(std::uncaught_exceptions())
{
    if (m_on)
        m_errors.DebugTrace(QStringLiteral("** frmMain.") + QLatin1String(name) + QStringLiteral("   "));
}

ProcTrace::~ProcTrace()
{
    if (m_on && std::uncaught_exceptions() == m_failures)
        m_errors.DebugTrace(QStringLiteral("** Procedure Complete "));
}

void ErrorLog::WriteErrorLog(const QString& text)
{
    const QString kept = m_pending;
    append(m_errorFile, kErrorLog, errorLine(text, kept));
    clearPending();
}

void ErrorLog::writeFailureLine(const QString& procName, const QString& description)
{
    append(m_errorFile, kErrorLog, errorLine(procName, description));
}

QString ErrorLog::errorLine(const QString& procName, const QString& description) const
{
    return longTime(m_clock.time()) % u"  " % procName % u" >>> " % description;
}

void ErrorLog::closeLogFiles()
{
    for (auto& close : m_closers)
        close();
    m_errorFile.close();
    m_traceFile.close();
}

void ErrorLog::ErrLog()
{
    for (auto& close : m_closers)
        close();
    ProgramState& st = m_state;
    if (hooks.show) {
        if (st.ErrContext.isEmpty()) {
            hooks.show(m_pending, m_pending, st.ErrContext);
        } else {
            const QString t = m_clock.time().toString(QStringLiteral("HH:mm:ss"));
            hooks.show(QStringLiteral(">") + t + u' ' + st.ErrContext, t + u' ' + st.ErrContext, st.ErrContext);
        }
    }
    st.ErrContext.clear();
    st.errorReported = true;
}

void ErrorLog::LogError(const QString& text)
{
    m_state.ErrContext = text;
    ErrLog();
}

void logTrapped(EngineContext& app, const QString& procName) { logFailure(app, procName, currentFailureText()); }

void logFailure(EngineContext& app, const QString& procName, const QString& description)
{
    ErrorLog& errors = app.errors();
    errors.raise(description);
    errors.WriteErrorLog(procName);
}

QString quotedInput(QStringView text, qint64 more)
{
    QString shown;
    shown.reserve(kQuotedChars);
    qsizetype i = 0;
    for (; i < text.size() && shown.size() < kQuotedChars; ++i)
        if (text[i] != u'\r' && text[i] != u'\n')
            shown += text[i];
    for (; i < text.size(); ++i)
        if (text[i] != u'\r' && text[i] != u'\n')
            ++more;
    if (more == 0)
        return shown;
    return shown % u"... (" % QString::number(more) % (more == 1 ? QLatin1String(" more character)") : QLatin1String(" more characters)"));
}

bool trapped(EngineContext& app, const QString& procName, const std::function<void()>& body)
{
    return guardEntry(app, procName, body);
}

}  // namespace tw
