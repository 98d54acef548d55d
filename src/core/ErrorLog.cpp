#include "core/ErrorLog.h"

#include <exception>

#include "core/Clock.h"
#include "core/EngineContext.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"

#include <QFile>
#include <QStringBuilder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {
const QString kErrorLog = QStringLiteral("c:\\log.txt");
const QString kTraceLogName = QStringLiteral("\\log.txt");
}  // namespace

ErrorLog::ErrorLog(const Paths& paths, ProgramState& state, const Clock& clock)
    : m_paths(paths), m_state(state), m_clock(clock)
{
}

ErrorLog::~ErrorLog()
{
    for (const OpenLog* log : {&m_errorFile, &m_traceFile})
        if (log->fd >= 0)
            ::close(log->fd);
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

void ErrorLog::append(OpenLog& log, const QString& winPath, const QString& text)
{
    // A failing line may write an entry for every line it reads: the path is looked at once
    // per entry, resolved and opened only when it names another file than the open one.
    if (log.fd >= 0) {
        struct stat st {};
        if (log.winPath != winPath || ::stat(log.native.constData(), &st) != 0 || quint64(st.st_dev) != log.device ||
            quint64(st.st_ino) != log.inode) {
            ::close(log.fd);
            log.fd = -1;
        }
    }
    if (log.fd < 0) {
        log.winPath = winPath;
        log.native = QFile::encodeName(m_paths.toNative(winPath));
        log.fd = ::open(log.native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        struct stat st {};
        if (log.fd >= 0 && ::fstat(log.fd, &st) != 0) {
            ::close(log.fd);
            log.fd = -1;
        }
        if (log.fd < 0)
            return;  // the entry is lost; nothing leaves the logger
        log.device = quint64(st.st_dev);
        log.inode = quint64(st.st_ino);
    }
    // The line and its end in one write, straight to the file.
    const QByteArray line = toBytes(text) + "\r\n";
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t n = ::write(log.fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the rest is lost
        done += qsizetype(n);
    }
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
    append(m_errorFile, kErrorLog, longTime(m_clock.time()) % u"  " % text % u" >>> " % kept);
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

void logTrapped(EngineContext& app, const QString& procName) { logFailure(app, procName, currentFailureText()); }

void logFailure(EngineContext& app, const QString& procName, const QString& description)
{
    ErrorLog& errors = app.errors();
    errors.raise(description);
    errors.WriteErrorLog(procName);
}

bool trapped(EngineContext& app, const QString& procName, const std::function<void()>& body)
{
    return guardEntry(app, procName, body);
}

}  // namespace tw
