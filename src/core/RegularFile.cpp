#include "core/RegularFile.h"
#include "core/RegularFileSeam.h"

#include <algorithm>

#include "core/EngineContext.h"
#include "core/ErrorLog.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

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
    // Read in pieces, one byte past the bound at most, so that a file that grew meanwhile shows:
    // a read of the bound at once would reserve the whole bound for every small file.
    out.bytes.reserve(qsizetype(std::min(file.size(), bound) + 1));
    while (out.bytes.size() <= bound) {
        const QByteArray piece = file.read(std::min<qint64>(bound + 1 - out.bytes.size(), qint64(1) << 20));
        if (piece.isEmpty())
            break;
        out.bytes += piece;
    }
    if (file.error() != QFileDevice::NoError) {
        out.bytes.clear();
        out.fault = FileFault::Unreadable;
    } else if (out.bytes.size() > bound) {
        out.bytes.clear();
        out.fault = FileFault::TooLarge;
    }
    return out;
}

std::optional<QByteArray> readBoundedLine(QFile& file, qint64 bound)
{
    // The line end may follow the bound's last byte, as CR LF.
    QByteArray line = file.readLine(bound + 3);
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
