/*
 * Starts programs detached and remembers their process ids, then drives their windows through the
 * xdotool command. start fills m_started, and runsStarted answers from it and from the state of
 * the process. activate and typeKeys take the pid as given and do not consult m_started, so a
 * caller asks runsStarted first, then activates, then types.
 */
#include "platform/Programs.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <cerrno>

namespace tw {

namespace {

constexpr int kToolWaitMs = 3000;

// Runs the keystroke tool and returns its output; nothing when it is missing or fails.
std::optional<QString> keyTool(const QStringList& args)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, args);
    // A tool that could not start or ran out of time also fails here; the QProcess destructor
    // kills one still running.
    if (!p.waitForFinished(kToolWaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The two commands are chained in one run: the window found by the first is the one whose pid the
// second prints. Output that is no number reads as 0, which startDetached never returns as a pid.
bool activeWindowIs(qint64 pid)
{
    const auto active = keyTool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")});
    return active && active->toLongLong() == pid;
}

}  // namespace

std::optional<qint64> Programs::start(const QString& program, const QStringList& args, const QString& workDir)
{
    // startDetached is virtual; recording the pid here keeps runsStarted working for a subclass
    // that replaces it.
    const auto pid = startDetached(program, args, workDir);
    if (pid)
        m_started.insert(*pid);
    return pid;
}

std::optional<qint64> Programs::startDetached(const QString& program, const QStringList& args,
                                              const QString& workDir)
{
    qint64 pid = 0;
    if (program.isEmpty() || !QProcess::startDetached(program, args, workDir, &pid) || pid <= 0)
        return std::nullopt;
    return pid;
}

bool Programs::runsStarted(qint64 pid) const
{
    if (!m_started.contains(pid))
        return false;
    // A program that ended but was not yet collected still has an entry: it runs no more.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray s = stat.readAll();
        // The program name stands in parentheses and may itself contain ")", so the last one
        // counts. In "42 (a) b) Z 1" it is at 8 and the state letter at 10: Z, ended. A line too
        // short for a state counts as running.
        const qsizetype close = s.lastIndexOf(')');
        return close < 0 || close + 2 >= s.size() || (s.at(close + 2) != 'Z' && s.at(close + 2) != 'X');
    }
    // Signal 0 sends nothing and only tests that the process exists; EPERM means it does, but may
    // not be signalled.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool Programs::activate(qint64 pid)
{
    const auto windows = keyTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                  QString::number(pid)});
    if (!windows || windows->isEmpty())
        return false;
    // The search prints one window id per line; the first is taken.
    const QString window = windows->split(u'\n').constFirst().trimmed();
    if (!keyTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}))
        return false;
    return activeWindowIs(pid);
}

bool Programs::typeKeys(qint64 pid, const QString& keys)
{
    // Checked again right before typing: keys never go to a window that took the front meanwhile.
    if (!activeWindowIs(pid))
        return false;
    // The "--" ends the options, so keys starting with "-" are typed as text.
    return keyTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("12"), QStringLiteral("--"), keys})
        .has_value();
}

}  // namespace tw
