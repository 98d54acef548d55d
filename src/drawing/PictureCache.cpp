/*
 * Turns a picture path into a decoded image, answering from memory while the file's size and
 * modification time still match and otherwise reading and decoding it again.
 */
#include "drawing/PictureCache.h"

#include "core/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace tw {

namespace {
// Counted in KB like the insert cost: a 1024 x 1024 picture at 4 bytes a pixel costs 4096, so 32
// fit.
constexpr qsizetype kMaxKBytes = 128 * 1024;  // 128 MB of decoded pictures
}

PictureCache::PictureCache() : m_entries(kMaxKBytes) {}

QImage PictureCache::load(const QString& nativePath)
{
    const QFileInfo info(nativePath);
    const QString key = info.canonicalFilePath();
    if (key.isEmpty() || !info.isFile())
        return {};
    // Taken before the read, so a file rewritten meanwhile keeps the older stamp and is decoded
    // again next time.
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    if (const Entry* e = m_entries.object(key); e && e->size == size && e->modified == modified)
        return e->image;

    FileBytes bytes = readRegularFile(key, FileBound::kPicture);
    if (!bytes) {
        if (bytes.fault == FileFault::TooLarge && tooLarge)
            tooLarge(key, FileBound::kPicture);
        return {};
    }
    ++m_decodes;
    QBuffer buffer(&bytes.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QImage read = reader.read();
    if (read.isNull())
        return {};
    auto* entry = new Entry{size, modified, read.convertToFormat(QImage::Format_RGB32)};
    // Copied before the insert, which may delete the entry; the pixels are shared.
    const QImage image = entry->image;
    // A picture larger than the whole cache is not kept (QCache deletes it at once).
    m_entries.insert(key, entry, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

}  // namespace tw
