#pragma once
// Names that stand for something other than a regular file, made by a test in its own folders:
// a named pipe watched so that a reader never waits on it for good, a null device of the test's
// own, a listening socket's name. And what a name stands for, to see that it is still that.

#include <QString>

#include <atomic>
#include <sys/types.h>
#include <thread>

namespace tw::test {

// A named pipe made at `path`. Opening a pipe to read it waits until something opens it to
// write: a thread of the test's own opens it so (and closes it at once) whenever a reader waits,
// so that the reader goes on and reads an empty pipe, and counts the readers it let go. The
// watch ends with the object.
class WatchedPipe {
public:
    explicit WatchedPipe(const QString& path);
    ~WatchedPipe();
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    bool made() const { return m_made; }
    // The times a reader was found waiting on the pipe.
    int readers() const { return m_readers; }
    // Whether a reader keeps the pipe open: no quiet spell of 100 ms in a second. A reader that
    // had it open a moment may still be counted late by the watch; one that keeps it is seen on
    // every turn.
    bool keptOpen() const;

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_readers = 0;
    std::thread m_watch;
};

// A terminal of the test's own: the far end of a pseudo-terminal (as a board's serial port is
// a terminal device), which nobody else opens. Closed with the object.
class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool made() const { return m_master >= 0 && !m_path.isEmpty(); }
    QString path() const { return m_path; }

private:
    int m_master = -1;
    QString m_path;
};

// Counts the opens of what a name stands for (a pipe, a device; a link is followed) from the
// moment the object is made: opening some devices has effects of its own (opening a board's
// serial port resets many boards), so a writer must look at the name before it opens it.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return m_watch >= 0; }
    // The opens seen since the last call.
    int opens();
    // Opens the node once itself (without waiting) and sees exactly that open: the watch works.
    bool seesAnOpen();

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_watch = -1;
};

// A character device at `path` that acts as the system's null device, where the process may
// make device nodes (as root); false where it may not.
bool makeNullDevice(const QString& path);

// A socket's name at `path` (bound, nobody listening once the call returns): false where it
// could not be made.
bool makeSocketName(const QString& path);

// What a name stands for: its type (S_IFREG, S_IFCHR, S_IFIFO, ...; 0 where there is nothing)
// and, for a device, its number. `followLinks` false: a link is itself S_IFLNK.
struct NodeKind {
    mode_t type = 0;
    dev_t device = 0;
    bool operator==(const NodeKind&) const = default;
};
NodeKind nodeKind(const QString& path, bool followLinks);

}  // namespace tw::test
