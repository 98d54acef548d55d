#pragma once
// Decoded picture files, kept so that a grid replaying picture lines does not decode the same
// file again: a picture is kept by the file's canonical path, size and modification time, so a
// file that changes on disk is read afresh. Only pictures that decoded are kept; the total is
// bounded, the least recently used going first.

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>

namespace tw {

class PictureCache {
public:
    PictureCache();

    // The picture in the file (a path of this system), in the canvas format; a null image when
    // the file is missing, is no regular file, is larger than any picture file, or no picture
    // reader can decode it (unknown format, damaged, or larger than the reader's allocation
    // limit). The file is read by the program's own rule for files and decoded from its bytes:
    // the picture reader never opens a name itself.
    QImage load(const QString& nativePath);

    // Told of a file past the bound of picture files (its path and the bound), set by the owner.
    std::function<void(const QString& nativePath, qint64 bound)> tooLarge;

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
