#pragma once
// A log file kept open for appending, written a whole entry at a time. Entries wait in memory
// until `flush` writes them with one write; a write the disk cuts short is cut back to the end
// of the last entry written whole, so the file never ends inside an entry, and the entries that
// did not fit are counted for the caller to report. The file follows its path: at most once a
// second (by the program's clock) the path is looked at, and when it names another file or none
// (renamed, replaced) the next entries go to a new file at the path; a file removed (or its
// folder) is seen at the next write, so that no entry goes into a file that is gone. An open
// that failed is tried again only after a second, so a missing folder costs no look-up per
// entry. A read-only file (ReplacingFile::isReadOnly) is not opened, and one made so while it is
// open is let go at the next look at the path. Only a regular file (or a new one) is opened, and
// without waiting (openFileToAppend): a pipe, a device, a folder or a socket at the path is a
// file that cannot be opened. A log may be kept below a size: past it the file becomes the one older file beside it
// ("log.txt" → "log.old.txt") and a new file is begun; only a regular file the user may write
// is replaced so: when something else stands under the older name (a folder, a pipe, a
// read-only file) or the move fails, the log is not turned and grows on, told once
// (takeNotTurned), rather than lose every entry. Such a log may be written by other
// programs too (the error log): each write goes, under the file's lock, to the file at the path
// at that moment, so that no entry is lost at another writer's turn.

#include "core/RunError.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

class Clock;
class Paths;

class LogFile {
public:
    // How long a failed open stands and how often the path is looked at, in milliseconds of the
    // program's clock.
    static constexpr qint64 kRecheckMs = 1000;
    // The program's clock in milliseconds, counted on across midnights.
    static qint64 clockMs(const Clock& clock);

    LogFile(const Paths& paths, const Clock& clock);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The file the log writes to, as a program-form path. Another path than the present one
    // closes the open file; the next write opens the new one at once. `remadeFolder` (when not
    // empty) is made again, with its parents, when an open finds it missing.
    void setPath(const QString& winPath, const QString& remadeFolder = {});
    QString path() const { return m_winPath; }

    // Opens the file (creating it) when it is closed. False when it cannot be opened, and
    // without trying while a failed open still stands.
    bool open();
    // Closes the file; what waits stays waiting. A failed open still stands. False when the
    // system reported a failure of earlier writes at the close (a network file system may).
    bool close();
    bool isOpen() const { return m_fd >= 0; }

    // An entry, its line ends included, put after those that wait.
    void add(const char* data, qsizetype size);
    void add(const QByteArray& entry) { add(entry.constData(), entry.size()); }
    qsizetype waitingBytes() const { return m_waiting.size(); }
    qsizetype waitingEntries() const { return qsizetype(m_ends.size()); }

    // What became of the entries a flush wrote: `written` of them are in the file whole, `lost`
    // are not, for `failure` (the file could not be opened, or the disk took no more).
    struct Result {
        qsizetype lost = 0;
        RunError::Kind failure = RunError::DeviceIOError;
        qsizetype written = 0;
    };
    // Writes what waits (opening the file, following its path, keeping it below its size) and
    // forgets it, written or not.
    Result flush();

    // The size the file stays below (0: no limit), and the older file it becomes past it.
    void keepBelow(qint64 bytes) { m_maxBytes = bytes; }
    static QString olderPath(const QString& nativePath);
    // Why the log could not be turned at its size, once for each time it could not (empty
    // otherwise, and after it was taken); the log then writes on past its size.
    QString takeNotTurned() { return std::exchange(m_notTurned, QString()); }

private:
    Result flushWaiting();
    bool openNow(qint64 now);
    void checkPath(qint64 now);
    // A log kept below a size may have other writers (the error log: other programs). Under
    // the file's lock, which they take too, the open file is made the one at the path, and it
    // is turned first when the entries would take it past the size: no entry goes into a file
    // after another writer turned it, and no writer turns a file that is no longer the log.
    // False, with `r.failure`, when the entries cannot be written.
    bool holdCurrentFile(qint64 now, Result& r);
    void notTurned(const QString& olderName, const QString& why);
    void lockFile();
    void unlockFile();
    Result writeWaiting();
    void forget();

    const Paths& m_paths;
    const Clock& m_clock;
    QString m_winPath;
    QString m_remadeFolder;
    QByteArray m_native;  // the path the file was opened at
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = 0;  // the file's size as this log knows it
    qint64 m_checkedMs = 0;
    std::optional<qint64> m_failedMs;  // the clock's time of the open that failed
    bool m_midLine = false;  // a cut could not be made: the file may end inside an entry
    QByteArray m_waiting;
    std::vector<qsizetype> m_ends;  // where each waiting entry ends in m_waiting
    qint64 m_maxBytes = 0;
    bool m_turnFailed = false;  // the last turn failed: not told again until one succeeds
    QString m_notTurned;
};

}  // namespace tw
