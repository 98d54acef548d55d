#include "core/LogFile.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Progress.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

LogFile::LogFile(const Paths& paths, const Clock& clock) : m_paths(paths), m_clock(clock) {}

LogFile::~LogFile() { close(); }

qint64 LogFile::clockMs(const Clock& clock)
{
    const Clock::Reading now = clock.reading();
    return now.date.toJulianDay() * 86400000 + now.msecs;
}

void LogFile::setPath(const QString& winPath, const QString& remadeFolder)
{
    m_remadeFolder = remadeFolder;
    if (winPath == m_winPath)
        return;
    close();
    m_winPath = winPath;
    m_failedMs.reset();  // another file: tried at once
    m_midLine = false;
    m_turnFailed = false;
}

bool LogFile::open()
{
    if (m_fd >= 0)
        return true;
    const qint64 now = clockMs(m_clock);
    // A failed open stands for a second (or until the clock goes back).
    if (m_failedMs && now >= *m_failedMs && now - *m_failedMs < kRecheckMs)
        return false;
    return openNow(now);
}

bool LogFile::openNow(qint64 now)
{
    m_native = QFile::encodeName(m_paths.toNative(m_winPath));
    // A read-only log is not added to, as no file of the user's is written that is read-only.
    if (ReplacingFile::isReadOnly(QFile::decodeName(m_native))) {
        m_failedMs = now;
        return false;
    }
    // Only a regular file or a new one, opened without waiting: a pipe at the name would hold the
    // program in the open (or in a write) until something reads it, a device takes the entries
    // its own way.
    int fd = -1;
    FileFault fault = openFileToAppend(QFile::decodeName(m_native), fd);
    if (fault == FileFault::Missing && !m_remadeFolder.isEmpty() && !QFileInfo::exists(m_remadeFolder)
        && QDir().mkpath(m_remadeFolder)) {
        // The folder went while the program ran: made again as at start, the name found anew.
        m_native = QFile::encodeName(m_paths.toNative(m_winPath));
        fault = openFileToAppend(QFile::decodeName(m_native), fd);
    }
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        m_failedMs = now;
        return false;
    }
    m_fd = fd;
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    m_size = qint64(st.st_size);
    if (m_size == 0)
        m_midLine = false;
    m_checkedMs = now;
    m_failedMs.reset();
    return true;
}

bool LogFile::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || errno == EINTR;  // after EINTR the descriptor is gone all the same
}

void LogFile::checkPath(qint64 now)
{
    if (m_fd < 0 || (now >= m_checkedMs && now - m_checkedMs < kRecheckMs))
        return;
    m_checkedMs = now;
    // The open file keeps its device and inode: another file at the path, or none, differs.
    struct stat st {};
    // A file made read-only meanwhile is let go too: the next open refuses it.
    if (::stat(m_native.constData(), &st) != 0 || quint64(st.st_dev) != m_device || quint64(st.st_ino) != m_inode ||
        ReplacingFile::isReadOnly(QFile::decodeName(m_native))) {
        close();
        m_midLine = false;
        return;
    }
    m_size = qint64(st.st_size);  // another writer may have added to it
}

QString LogFile::olderPath(const QString& nativePath)
{
    const QFileInfo info(nativePath);
    const QString suffix = info.suffix();
    const QString base = info.completeBaseName();
    const QString name = suffix.isEmpty() ? info.fileName() + QStringLiteral(".old")
                                          : base + QStringLiteral(".old.") + suffix;
    return Paths::join(info.path(), name);
}

void LogFile::add(const char* data, qsizetype size)
{
    m_waiting.append(data, size);
    m_ends.push_back(m_waiting.size());
}

void LogFile::forget()
{
    m_waiting.resize(0);  // the storage stays for the next entries
    m_ends.clear();
}

LogFile::Result LogFile::flush()
{
    if (m_ends.empty())
        return {};
    // Written or lost, the entries are done with: the writer moved on (the lock's wait below
    // is no step of its own).
    const Result r = flushWaiting();
    markProgress();
    return r;
}

LogFile::Result LogFile::flushWaiting()
{
    const qint64 now = clockMs(m_clock);
    checkPath(now);
    // A file removed since the last look would take the entries with it: that much is asked of
    // the open file itself at every write, which costs no look-up of the path.
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink == 0) {
        close();
        m_midLine = false;
    }
    Result r{waitingEntries(), RunError::DeviceIOError};
    if (m_fd < 0 && !open()) {
        r.failure = RunError::PathFileAccessError;
        forget();
        return r;
    }
    if (m_maxBytes > 0 && !holdCurrentFile(now, r)) {
        unlockFile();
        forget();
        return r;
    }
    r = writeWaiting();
    unlockFile();
    forget();
    return r;
}

bool LogFile::holdCurrentFile(qint64 now, Result& r)
{
    for (int round = 0; round < 8; ++round) {
        lockFile();
        struct stat own {};
        struct stat atPath {};
        if (::fstat(m_fd, &own) != 0)
            return true;
        if (::stat(m_native.constData(), &atPath) == 0 && atPath.st_dev == own.st_dev && atPath.st_ino == own.st_ino) {
            // Its size as it stands, with what the other writers added.
            m_size = qint64(own.st_size);
            if (m_size == 0 || m_size + m_waiting.size() <= m_maxBytes)
                return true;
            // The file is moved aside whole, replacing the older one, and a new one begun.
            const QString olderName = olderPath(QFile::decodeName(m_native));
            const QByteArray older = QFile::encodeName(olderName);
            const FileFault olderFault = lookAtFileToReplace(olderName);
            if (olderFault != FileFault::None && olderFault != FileFault::Missing) {
                notTurned(olderName, QStringLiteral("it is not a regular file the program may replace"));
                return true;
            }
            if (::rename(m_native.constData(), older.constData()) != 0) {
                if (errno != ENOENT) {
                    notTurned(olderName, qt_error_string(errno));
                    return true;
                }
            } else {
                m_turnFailed = false;
            }
        }
        // Another file at the path, or none: the entries go to the file at the path.
        close();
        m_midLine = false;
        if (!openNow(now)) {
            r.failure = RunError::PathFileAccessError;
            return false;
        }
    }
    // Another writer turns it as fast as it is opened: the file just opened takes the entries.
    lockFile();
    return true;
}

void LogFile::notTurned(const QString& olderName, const QString& why)
{
    // The entries go on into the file at the path, past its size: a log that keeps its lines
    // is better than one that loses them all.
    if (std::exchange(m_turnFailed, true))
        return;
    m_notTurned = QStringLiteral("File ") + QFile::decodeName(m_native) + QStringLiteral(" could not become ") +
                  olderName + QStringLiteral(" (") + why + QStringLiteral("): it is written on past ") +
                  QString::number(m_maxBytes) + QStringLiteral(" bytes");
}

void LogFile::lockFile()
{
    // Another writer holds the lock for one write or turn; one that keeps it past a second, or
    // a file system without locks, leaves the entries to the look at the path alone rather
    // than hold the program.
    for (qint64 waited = 0; waited < kRecheckMs; ++waited) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return;
        ::usleep(1000);
    }
}

void LogFile::unlockFile()
{
    if (m_maxBytes > 0 && m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
}

LogFile::Result LogFile::writeWaiting()
{
    if (m_midLine) {
        // The file may end inside an entry a failed write left: the next one starts a line.
        m_waiting.prepend("\r\n");
        for (qsizetype& end : m_ends)
            end += 2;
    }
    const qsizetype size = m_waiting.size();
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, m_waiting.constData() + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += qsizetype(n);
    }
    if (done == size) {
        m_size += size;
        m_midLine = false;
        return {0, RunError::DeviceIOError, waitingEntries()};
    }
    // The entries written whole stay; the rest of the write is cut off where they end.
    const auto wholeEnd = std::upper_bound(m_ends.begin(), m_ends.end(), done);
    const qsizetype kept = qsizetype(wholeEnd - m_ends.begin());
    const qsizetype whole = kept > 0 ? m_ends[size_t(kept - 1)] : 0;
    if (done > whole) {
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        if (end >= done && ::ftruncate(m_fd, end - done + whole) == 0) {
            m_size = qint64(end - done + whole);
            if (kept > 0)
                m_midLine = false;
        } else {
            m_size += done;
            m_midLine = true;
        }
    } else {
        m_size += done;
        if (kept > 0)
            m_midLine = false;
    }
    return {waitingEntries() - kept, RunError::DeviceIOError, kept};
}

}  // namespace tw
