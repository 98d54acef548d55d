#pragma once
// Decoded picture files, kept so that a grid replaying picture lines does not decode the same
// file again: a picture is kept by the file's canonical path, size and modification time, so a
// file that changes on disk is read afresh. Only pictures that decoded are kept; the total is
// bounded, the least recently used going first.

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace tw {

class PictureCache {
public:
    PictureCache();

    // The picture in the file (a path of this system), in the canvas format; a null image when
    // the file is missing or no picture reader can decode it (unknown format, damaged, or larger
    // than the reader's allocation limit).
    QImage load(const QString& nativePath);

    // Files decoded so far (a picture served from the cache is not counted).
    int decodes() const { return m_decodes; }

private:
    struct Entry {
        qint64 size = 0;
        QDateTime modified;
        QImage image;
    };
    QCache<QString, Entry> m_entries;
    int m_decodes = 0;
};

}  // namespace tw
