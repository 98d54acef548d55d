#include "files/JpegWriter.h"

#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "files/DibSection.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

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
    const int w = dib.Width(), h = dib.Height();
    if (!bits || w <= 0 || h <= 0)
        return int(QImageWriter::InvalidImageError);
    // The rows upright and red-green-blue, the one form the encoder takes without converting
    // row by row. The picture and the output keep their memory from one snapshot to the next
    // (GUI thread only): fresh megabytes for every snapshot cost more than the encoding.
    static QImage picture;
    if (picture.size() != QSize(w, h))
        picture = QImage(w, h, QImage::Format_RGB888);
    if (picture.isNull())
        return int(QImageWriter::InvalidImageError);
    const qsizetype stride = dib.BytesPerScanLine();
    for (int y = 0; y < h; ++y) {
        const uchar* in = bits + qsizetype(h - 1 - y) * stride;
        uchar* o = picture.scanLine(y);
        for (int x = 0; x < w; ++x, in += 3, o += 3) {
            o[0] = in[2];
            o[1] = in[1];
            o[2] = in[0];
        }
    }
    // Emptied first: a buffer opened for writing alone keeps what it held, and a smaller picture
    // would carry the end of an older, larger one after its own.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (writer.write(picture))
        return 0;
    const int code = int(writer.error());
    return code != 0 ? code : -1;
}

// Puts `bytes` in place of `fileName` in one step (the old file's permissions kept, a new one
// given the usual ones). A file that could not be written whole is the encoder's device error,
// as when it writes to a file itself; the old file stays whole.
void replaceFile(const QString& fileName, const QByteArray& bytes)
{
    const QFileInfo target(fileName);
    if (!QFileInfo(target.absolutePath()).isDir())
        throw RunError(RunError::PathNotFound);
    ReplacingFile file(target.absoluteFilePath());
    if (!file.open())
        throw RunError(RunError::PermissionDenied);
    if (!file.write(bytes) || !file.commit())
        fail("Failed to save to JPG ", int(QImageWriter::DeviceError));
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
    static const bool encoderPresent = QImageWriter::supportedImageFormats().contains("jpeg");
    if (!encoderPresent)
        fail("Failed to initialise the IJL library: ", int(QImageWriter::UnsupportedFormatError));
    if (refusedName(fileName))
        throw RunError(RunError::BadFileName);

    const QFileInfo old(fileName);
    const bool existed = old.exists();
    QDateTime accessed, modified;
    if (existed) {
        // A read-only file stays, also for a user whom the system would let write it.
        if (old.isDir() || ReplacingFile::isReadOnly(old.absoluteFilePath()))
            throw RunError(RunError::PermissionDenied);
        accessed = old.lastRead();
        modified = old.lastModified();
    }

    static QByteArray bytes;
    if (const int code = encode(dib, quality, bytes))
        fail("Failed to save to JPG ", code);

    replaceFile(fileName, bytes);

    if (existed) {
        // Opened as every read is (whatever took the name meanwhile is never waited on).
        QFile f;
        if (openRegularFile(fileName, f) == FileFault::None) {
            f.setFileTime(accessed, QFileDevice::FileAccessTime);
            f.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
    return true;
}

}  // namespace tw
