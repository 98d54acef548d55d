#pragma once
// Starting other programs, bringing one to the front and typing keys into it. Programs are
// started without a shell: a program and its arguments as separate items. Keys go only to a
// program started here, while it runs and once it is the active window; where the window
// system cannot do that (Wayland, the offscreen platform, no keystroke tool), nothing is typed.

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

class Programs {
public:
    virtual ~Programs() = default;

    // Starts the program with its arguments in workDir: its process id, or nothing when it
    // cannot be started.
    std::optional<qint64> start(const QString& program, const QStringList& args, const QString& workDir);
    // True when pid was started here and still runs.
    bool runsStarted(qint64 pid) const;

    // Brings the program's window to the front: false when it cannot be done here.
    virtual bool activate(qint64 pid);
    // Types keys into the program, which must be the active window; waits until they have been
    // sent. False when nothing could be typed.
    virtual bool typeKeys(qint64 pid, const QString& keys);

protected:
    virtual std::optional<qint64> startDetached(const QString& program, const QStringList& args,
                                                const QString& workDir);

private:
    QSet<qint64> m_started;
};

}  // namespace tw
