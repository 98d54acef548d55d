#include "core/ErrorLog.h"

#include <exception>

#include "core/App.h"
#include "core/MainWindow.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/LogList.h"

#include <QFile>
#include <QLabel>

namespace tw {

ErrorLog::ErrorLog(App& app) : m_app(app) {}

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
    return m_app.paths().toNative(m_app.state().DocPath + QStringLiteral("\\log.txt"));
}

QString ErrorLog::errorLogPath() const { return m_app.paths().toNative(QStringLiteral("c:\\log.txt")); }

namespace {
void appendLine(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return;  // the entry is lost; nothing leaves the logger
    f.write(toBytes(text));
    f.write("\r\n");
}
}  // namespace

void ErrorLog::DebugTrace(const QString& text)
{
    const QString kept = m_pending;
    const QString t = longTime(m_app.clock().time());
    appendLine(traceLogPath(), t + QStringLiteral(" **") + text + QStringLiteral("\r\n") + kept);
}

ProcTrace::ProcTrace(App& app, const char* name)
    : m_app(app), m_on(app.state().TraceOn), m_failures(std::uncaught_exceptions())
{
    if (m_on)
        m_app.errors().DebugTrace(QStringLiteral("** frmMain.") + QLatin1String(name) + QStringLiteral("   "));
}

ProcTrace::~ProcTrace()
{
    if (m_on && std::uncaught_exceptions() == m_failures)
        m_app.errors().DebugTrace(QStringLiteral("** Procedure Complete "));
}

void ErrorLog::WriteErrorLog(const QString& text)
{
    const QString kept = m_pending;
    appendLine(errorLogPath(),
               longTime(m_app.clock().time()) + QStringLiteral("  ") + text + QStringLiteral(" >>> ") + kept);
    clearPending();
}

void ErrorLog::ErrLog()
{
    for (auto& close : m_closers)
        close();
    ProgramState& st = m_app.state();
    LogList& log = m_app.logList();
    MainWindow& main = m_app.mainWindow();
    if (st.ErrContext.isEmpty()) {
        log.addLog(m_pending);
        main.setStatusText(m_pending);
    } else {
        const QString t = m_app.clock().time().toString(QStringLiteral("HH:mm:ss"));
        log.addLog(QStringLiteral(">") + t + u' ' + st.ErrContext);
        main.setStatusText(t + u' ' + st.ErrContext);
    }
    if (st.ErrContext.contains(QLatin1String("FTP Send")))
        MainWindow::setBackColor(main.lblTFPS, 0x0000FF);
    if (st.ErrContext.contains(QLatin1String("FTP2 Send")))
        MainWindow::setBackColor(main.lblFTPS2, 0x0000FF);
    if (st.ErrContext.contains(QLatin1String("FTP Get")))
        MainWindow::setBackColor(main.lblFTPG, 0x0000FF);
    st.ErrContext.clear();
    st.errorReported = true;
}

void ErrorLog::LogError(const QString& text)
{
    m_app.state().ErrContext = text;
    ErrLog();
}

void logTrapped(App& app, const QString& procName)
{
    app.errors().raise(currentFailureText());
    app.errors().WriteErrorLog(procName);
}

bool trapped(App& app, const QString& procName, const std::function<void()>& body)
{
    return guardEntry(app, procName, body);
}

}  // namespace tw
