#include "core/ErrorLog.h"

#include <exception>

#include "core/Clock.h"
#include "core/EngineContext.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"

#include <QFile>

namespace tw {

ErrorLog::ErrorLog(const Paths& paths, ProgramState& state, const Clock& clock)
    : m_paths(paths), m_state(state), m_clock(clock)
{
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

QString ErrorLog::traceLogPath() const
{
    return m_paths.toNative(m_state.DocPath + QStringLiteral("\\log.txt"));
}

QString ErrorLog::errorLogPath() const { return m_paths.toNative(QStringLiteral("c:\\log.txt")); }

namespace {
void appendLine(const QString& path, const QString& text)
{
    QFile f(path);
    // One write of the line and its end, without the file's own buffer: a failing line may
    // write an entry for every line it reads.
    if (!f.open(QIODevice::Append | QIODevice::Unbuffered))
        return;  // the entry is lost; nothing leaves the logger
    f.write(toBytes(text) + "\r\n");
}
}  // namespace

void ErrorLog::DebugTrace(const QString& text)
{
    const QString kept = m_pending;
    const QString t = longTime(m_clock.time());
    appendLine(traceLogPath(), t + QStringLiteral(" **") + text + QStringLiteral("\r\n") + kept);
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
    appendLine(errorLogPath(),
               longTime(m_clock.time()) + QStringLiteral("  ") + text + QStringLiteral(" >>> ") + kept);
    clearPending();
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

void logTrapped(EngineContext& app, const QString& procName)
{
    ErrorLog& errors = app.errors();
    errors.raise(currentFailureText());
    errors.WriteErrorLog(procName);
}

bool trapped(EngineContext& app, const QString& procName, const std::function<void()>& body)
{
    return guardEntry(app, procName, body);
}

}  // namespace tw
