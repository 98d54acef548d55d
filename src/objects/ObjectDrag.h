#pragma once
// The drag data of the program's own drags: a palette sample of the object editor (named by the
// head its creation line begins with, such as "oButton."), an add-in file of the editor's list
// (by its file name), an object's widget being moved (by the key of that drag), a colour swatch
// (by its tag, the palette index), a reference name of the editor's lists, or a picture file (by
// its path). The data names its source itself, so a drop never asks the window system which
// widget it came from; each receiver takes the sources it knows and ignores the rest, and data of
// any other kind is not ours.

#include <QString>
#include <memory>

class QMimeData;

namespace tw {

struct ObjectDrag {
    enum class Source { None, Sample, AddinFile, Object, Swatch, Reference, File };
    Source source = Source::None;
    QString text;  // the sample's head, the add-in file's name, the object drag's key, the
                   // swatch's tag, the reference name or the file's path

    // The one data type of these drags.
    static QString mimeType();
    static std::unique_ptr<QMimeData> sample(const QString& head);
    static std::unique_ptr<QMimeData> addinFile(const QString& fileName);
    static std::unique_ptr<QMimeData> object(const QString& key);
    static std::unique_ptr<QMimeData> swatch(const QString& tag);
    static std::unique_ptr<QMimeData> reference(const QString& name);
    static std::unique_ptr<QMimeData> file(const QString& path);
    // What `data` names; Source::None for null data or data of another kind.
    static ObjectDrag read(const QMimeData* data);
};

}  // namespace tw
