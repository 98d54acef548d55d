/*
 * Makes file system entries that are not regular files, and watches whether a path is opened. The
 * classes hold a thread or descriptors until they are destroyed, while the free functions leave
 * only a name on disk. Failures show in the results and do not stop the test.
 */
#include "NotAFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstdlib>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace tw::test {

WatchedPipe::WatchedPipe(const QString& path) : m_path(QFile::encodeName(path))
{
    m_made = ::mkfifo(m_path.constData(), 0644) == 0;
    if (!m_made)
        return;
    m_watch = std::thread([this] {
        while (!m_stop) {
            // Without waiting: this open succeeds only while a reader has the pipe open.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat st {};
                // Something else may have taken the pipe's name, and opening that needs no reader,
                // so only a FIFO counts.
                if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                    ++m_readers;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

// True takes about a second: ten spells of 100 ms, each of which must raise the count. With a 5 ms
// pause between polls a spell has room for up to 20, so one brief open does not pass for a pipe
// kept open.
bool WatchedPipe::keptOpen() const
{
    for (int spell = 0; spell < 10; ++spell) {
        const int before = m_readers;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (m_readers == before)
            return false;
    }
    return true;
}

WatchedPipe::~WatchedPipe()
{
    // Set before the join, which would otherwise wait for ever on the loop. No thread exists if
    // the pipe was not made.
    m_stop = true;
    if (m_watch.joinable())
        m_watch.join();
}

Terminal::Terminal()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return;
    char name[128] = {};
    if (::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0 && ::ptsname_r(m_master, name, sizeof name) == 0)
        m_path = QFile::decodeName(name);
}

Terminal::~Terminal()
{
    if (m_master >= 0)
        ::close(m_master);
}

OpenWatch::OpenWatch(const QString& path) : m_path(QFile::encodeName(path))
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        m_watch = ::inotify_add_watch(m_fd, m_path.constData(), IN_OPEN);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Empties the queue, so a call reports what came since the last one. The kernel merges identical
// events that follow each other unread, so 1 can stand for several opens.
int OpenWatch::opens()
{
    int n = 0;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, events, sizeof events);
        if (got <= 0)
            return n;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            n += (e->mask & IN_OPEN) != 0;
            // Records vary in length: the header is followed by e->len bytes of name.
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

// Proves that the watch works here: older events are dropped first, then an open of its own must
// be reported.
bool OpenWatch::seesAnOpen()
{
    opens();
    const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return opens() == 1;
}

bool makeNullDevice(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool makeSocketName(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path longer than an address holds (a test's folder deep in the build tree) is reached
    // through its folder, held open: "/proc/self/fd/<folder>/<name>".
    int folder = -1;
    // The equal case counts as too long because the closing zero needs a byte: of Linux's 108, 107
    // are left for the path.
    if (size_t(native.size()) >= sizeof address.sun_path) {
        const QFileInfo info(path);
        folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        native = "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(info.fileName());
    }
    const auto closeFolder = qScopeGuard([folder] {
        if (folder >= 0)
            ::close(folder);
    });
    // The short form can still be too long: "/proc/self/fd/5/" takes 16 bytes, leaving 91 for the
    // name.
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    // Closing the socket does not remove its name, which stays with nothing listening behind it.
    return bound;
}

// The result is empty when the path cannot be examined, as for a dangling link that is followed.
// The device number is filled in only for character and block devices.
NodeKind nodeKind(const QString& path, bool followLinks)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return {};
    const mode_t type = st.st_mode & S_IFMT;
    return {type, S_ISCHR(type) || S_ISBLK(type) ? st.st_rdev : dev_t(0)};
}

}  // namespace tw::test
