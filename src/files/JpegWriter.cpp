#include "files/JpegWriter.h"

#include "core/RunError.h"
#include "files/DibSection.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace tw {

namespace {

[[noreturn]] void fail(const char* step, int code)
{
    throw RunError(RunError::JpegWriteFailed, QLatin1String(step) + QString::number(code));
}

// The encoder's result: 0 and the file's bytes, or its failure code.
int encode(const cDIBSection& dib, int quality, QByteArray& out)
{
    const uchar* bits = dib.DIBSectionBitsPtr();
    if (!bits || dib.Width() <= 0 || dib.Height() <= 0)
        return int(QImageWriter::InvalidImageError);
    // Rows bottom-up in memory: the picture is the upright mirror of what the buffer shows.
    const QImage upsideDown(bits, dib.Width(), dib.Height(), dib.BytesPerScanLine(), QImage::Format_BGR888);
    const QImage picture = upsideDown.mirrored(false, true);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (writer.write(picture))
        return 0;
    const int code = int(writer.error());
    return code != 0 ? code : -1;
}

bool refusedName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    for (QChar c : name)
        if (c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.unicode() < 32)
            return true;
    return name.isEmpty();
}

}  // namespace

bool SaveJPG(const cDIBSection& dib, const QString& fileName, int quality)
{
    if (!QImageWriter::supportedImageFormats().contains("jpeg"))
        fail("Failed to initialise the IJL library: ", int(QImageWriter::UnsupportedFormatError));
    if (refusedName(fileName))
        throw RunError(RunError::BadFileName);

    const QFileInfo old(fileName);
    const bool existed = old.exists();
    QFileDevice::Permissions perms;
    QDateTime accessed, modified;
    if (existed) {
        // A read-only file stays, also for a user whom the system would let write it.
        if (old.isDir() || !old.isWritable() || !(old.permissions() & QFileDevice::WriteOwner))
            throw RunError(RunError::PermissionDenied);
        perms = old.permissions();
        accessed = old.lastRead();
        modified = old.lastModified();
    }

    QByteArray bytes;
    if (const int code = encode(dib, quality, bytes))
        fail("Failed to save to JPG ", code);

    // The encoded picture replaces the file in one step; until the rename the old file stays.
    QSaveFile out(fileName);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        throw RunError(QFileInfo(old.absolutePath()).isDir() ? RunError::PermissionDenied
                                                              : RunError::PathNotFound);
    }
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw RunError(RunError::PermissionDenied);

    if (existed) {
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            f.setFileTime(accessed, QFileDevice::FileAccessTime);
            f.setFileTime(modified, QFileDevice::FileModificationTime);
            f.close();
            f.setPermissions(perms);
        }
    }
    return true;
}

}  // namespace tw
