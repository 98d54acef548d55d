#include "core/RegularFile.h"
#include "core/RegularFileSeam.h"

#include <algorithm>

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/ReplacingFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

// The least piece a file that grows while it is read is read on by.
constexpr qint64 kPiece = 64 * 1024;

FileFault faultOfErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileFault::Missing : FileFault::Unreadable;
}

std::function<void(const QString&)>& betweenLookAndOpen()
{
    static std::function<void(const QString&)> call;
    return call;
}

}  // namespace

void setBetweenLookAndOpen(std::function<void(const QString& nativePath)> call)
{
    betweenLookAndOpen() = std::move(call);
}

bool isRegularFile(const QString& nativePath)
{
    struct stat st {};
    return !nativePath.isEmpty() && ::stat(QFile::encodeName(nativePath).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

bool isRegularFileOrNone(const QString& nativePath)
{
    struct stat st {};
    if (::stat(QFile::encodeName(nativePath).constData(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno == ENOENT || errno == ENOTDIR;
}

FileFault lookAtFile(const QString& nativePath, qint64 bound)
{
    struct stat st {};
    if (nativePath.isEmpty())
        return FileFault::Missing;
    if (::stat(QFile::encodeName(nativePath).constData(), &st) != 0)
        return faultOfErrno(errno);
    if (!S_ISREG(st.st_mode))
        return FileFault::NotAFile;
    return qint64(st.st_size) > bound ? FileFault::TooLarge : FileFault::None;
}

FileFault lookAtFileToReplace(const QString& nativePath)
{
    struct stat st {};
    if (nativePath.isEmpty())
        return FileFault::Missing;
    if (::stat(QFile::encodeName(nativePath).constData(), &st) != 0)
        return faultOfErrno(errno);
    if (!S_ISREG(st.st_mode))
        return FileFault::NotAFile;
    return ReplacingFile::isReadOnly(nativePath) ? FileFault::Unreadable : FileFault::None;
}

FileFault openRegularFile(const QString& nativePath, QFile& file)
{
    if (nativePath.isEmpty())
        return FileFault::Missing;
    const QByteArray native = QFile::encodeName(nativePath);
    // Looked at first: a device is never opened (opening some has effects of its own).
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return faultOfErrno(errno);
    if (!S_ISREG(st.st_mode))
        return FileFault::NotAFile;
    if (betweenLookAndOpen())
        betweenLookAndOpen()(nativePath);
    // Without waiting (a pipe put in the file's place meanwhile opens at once) and not becoming
    // the program's terminal; what was opened is looked at again.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return faultOfErrno(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileFault::NotAFile;
    }
    // A regular file reads the same with or without the flag; it is cleared all the same.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileFault::Unreadable;
    }
    return FileFault::None;
}

FileFault openFileToAppend(const QString& nativePath, int& fd)
{
    fd = -1;
    if (nativePath.isEmpty())
        return FileFault::Missing;
    return openFileToAppend(QFile::encodeName(nativePath).constData(), fd);
}

FileFault openFileToAppend(const char* native, int& fd)
{
    fd = -1;
    if (!*native)
        return FileFault::Missing;
    // Looked at first, as for a read: a device is never opened. Nothing there is a new file.
    struct stat st {};
    if (::stat(native, &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return FileFault::NotAFile;
    } else if (errno != ENOENT) {
        return faultOfErrno(errno);
    }
    // Without waiting: a pipe put in the name's place meanwhile fails at once (no reader) or
    // opens at once (one is there), and is refused below either way.
    const int opened = ::open(native, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (opened < 0) {
        const int error = errno;
        if (error == ENXIO || error == EISDIR || error == EWOULDBLOCK)
            return FileFault::NotAFile;
        return faultOfErrno(error);
    }
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return FileFault::NotAFile;
    }
    if (const int flags = ::fcntl(opened, F_GETFL); flags >= 0)
        ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    return FileFault::None;
}

FileFault openFileToAppend(const QString& nativePath, QFile& file)
{
    int fd = -1;
    const FileFault fault = openFileToAppend(nativePath, fd);
    if (fault != FileFault::None)
        return fault;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileFault::Unreadable;
    }
    return FileFault::None;
}

FileBytes readRegularFile(const QString& nativePath, qint64 bound)
{
    FileBytes out;
    QFile file;
    out.fault = openRegularFile(nativePath, file);
    if (out.fault != FileFault::None)
        return out;
    // The size is known before a byte is read: a file past the bound is refused at once.
    if (file.size() > bound) {
        out.fault = FileFault::TooLarge;
        return out;
    }
    // One byte past the bound at most, so that a file that grew meanwhile shows.
    out.bytes = readRest(file, bound + 1);
    if (file.error() != QFileDevice::NoError) {
        out.bytes.clear();
        out.fault = FileFault::Unreadable;
    } else if (out.bytes.size() > bound) {
        out.bytes.clear();
        out.fault = FileFault::TooLarge;
    }
    return out;
}

QByteArray readRest(QFile& file, qint64 most)
{
    // What the file holds from here, and a byte more to see that it grew meanwhile; past that
    // in pieces that double, so that a file that grows costs what it grew by.
    QByteArray bytes;
    qint64 piece = std::max<qint64>(file.size() - file.pos(), 0) + 1;
    qsizetype have = 0;
    while (have < most) {
        if (have == bytes.size())
            bytes.resize(qsizetype(std::min(most, have + piece)));
        const qint64 got = file.read(bytes.data() + have, bytes.size() - have);
        if (got <= 0)
            break;
        have += qsizetype(got);
        piece = std::max<qint64>(have, kPiece);
    }
    bytes.resize(have);
    return bytes;
}

std::optional<QByteArray> readBoundedLine(QFile& file, qint64 bound)
{
    // The line end may follow the bound's last byte, as CR LF. The line is taken in pieces up
    // to its end: it costs what it holds, never the bound.
    const qint64 most = bound + 2;
    QByteArray line;
    char piece[4096];
    while (line.size() < most) {
        const qint64 got = file.readLine(piece, std::min<qint64>(qint64(sizeof piece), most - line.size() + 1));
        if (got <= 0)
            break;
        line.append(piece, qsizetype(got));
        if (piece[got - 1] == '\n')
            break;
    }
    const bool ended = line.endsWith('\n');
    if (ended)
        line.chop(1);
    if (line.endsWith('\r') && (ended || file.atEnd()))
        line.chop(1);
    if (line.size() > bound || (!ended && !file.atEnd()))
        return std::nullopt;
    return line;
}

QString tooLargeText(const QString& nativePath, qint64 bound, bool line)
{
    return QStringLiteral("File ") + nativePath +
           (line ? QStringLiteral(" holds a line longer than ") : QStringLiteral(" is larger than ")) +
           QString::number(bound) +
           (line ? QStringLiteral(" bytes, more than a line of its kind holds; it is not read on")
                 : QStringLiteral(" bytes, more than a file of its kind holds; it is not read"));
}

void tellTooLarge(EngineContext& app, const QString& procName, const QString& nativePath, qint64 bound, bool line)
{
    app.errors().writeFailureLine(procName, tooLargeText(nativePath, bound, line));
}

QByteArray readFileOrThrow(EngineContext& app, const QString& procName, const QString& nativePath, qint64 bound,
                           RunError::Kind error)
{
    FileBytes read = readRegularFile(nativePath, bound);
    if (read.fault == FileFault::TooLarge)
        tellTooLarge(app, procName, nativePath, bound);
    if (!read)
        throw RunError(error);
    return std::move(read.bytes);
}

}  // namespace tw
