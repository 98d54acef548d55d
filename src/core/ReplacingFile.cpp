#include "core/ReplacingFile.h"

#include "core/Progress.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

ReplacingFile::ReplacingFile(const QString& nativePath) : m_path(nativePath) {}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_aside.isEmpty()) {
        ::unlink(m_aside.constData());
        m_aside.clear();
    }
}

bool ReplacingFile::open()
{
    discard();
    m_failed = false;
    const QFileInfo info(m_path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    m_target = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(m_target.constData(), &old) == 0;
    // Only a regular file is replaced: a device, a pipe, a folder or a socket under the name (or
    // the name a link gives) would be taken away, a regular file left in its place. A read-only
    // file is kept.
    if (exists && (!S_ISREG(old.st_mode) || isReadOnly(target)))
        return false;

    // Created with the usual permissions (the mask applies); a replaced file's follow below.
    const QFileInfo t(target);
#ifdef O_TMPFILE
    // A file without a name while it is written, where the file system allows it: a program
    // killed in the middle of a save leaves nothing beside the old file.
    // It is named later through /proc, so only where /proc is there.
    if (::access("/proc/self/fd", X_OK) == 0)
        m_fd = ::open(QFile::encodeName(t.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (m_fd < 0) {
        m_fd = createAside(QFile::encodeName(t.absolutePath() + QStringLiteral("/.") + t.fileName()), 0666);
        if (m_fd < 0)
            return false;
    }
    if (exists && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        discard();
        return false;
    }
    return true;
}

int ReplacingFile::createAside(const QByteArray& stem, int mode)
{
    // A hidden name of its own in the same folder, so that the rename stays on one file system.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name =
            stem + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0) {
            m_aside = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool ReplacingFile::nameAside()
{
    if (!m_aside.isEmpty())
        return true;
    // The unnamed file gets a hidden name beside the old one just before the rename.
    const QFileInfo t(QFile::decodeName(m_target));
    const QByteArray stem = QFile::encodeName(t.absolutePath() + QStringLiteral("/.") + t.fileName());
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name =
            stem + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_aside = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacingFile::write(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed) {
        m_failed = true;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(std::min<qint64>(size, SSIZE_MAX)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    // The data reaches the disk before the new file takes the name: after a power cut the name
    // never stands for a file whose bytes were still on their way.
    bool ok = !m_failed && syncData(m_fd) && nameAside();
    // Some file systems report a write that could not be stored only at the close.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(m_aside.constData(), m_target.constData()) == 0)
        m_aside.clear();
    else
        ok = false;
    discard();
    return ok;
}

bool syncData(int fd)
{
    for (;;) {
        const bool synced = ::fdatasync(fd) == 0;
        if (!synced && errno == EINTR)
            continue;
        // A slow disk's sync may take seconds: each one is a step of its own.
        markProgress();
        return synced;
    }
}

bool ReplacingFile::isReadOnly(const QString& nativePath)
{
    const QByteArray name = QFile::encodeName(nativePath);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    return !(st.st_mode & S_IWUSR) || ::access(name.constData(), W_OK) != 0;
}

bool ReplacingFile::replace(const QString& nativePath, const QByteArray& bytes)
{
    ReplacingFile file(nativePath);
    return file.open() && file.write(bytes) && file.commit();
}

}  // namespace tw
