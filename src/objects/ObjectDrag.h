#pragma once
// The drag data that the object area takes: a palette sample of the object editor (named by the
// head its creation line begins with, such as "oButton."), an add-in file of the editor's list
// (by its file name), or an object's widget being moved (by the key of that drag). The data
// names its source itself, so a drop never asks the window system which widget it came from;
// data of any other kind is not ours and is ignored.

#include <QString>
#include <memory>

class QMimeData;

namespace tw {

struct ObjectDrag {
    enum class Source { None, Sample, AddinFile, Object };
    Source source = Source::None;
    QString text;  // the sample's head, the add-in file's name or the object drag's key

    // The one data type of these drags.
    static QString mimeType();
    static std::unique_ptr<QMimeData> sample(const QString& head);
    static std::unique_ptr<QMimeData> addinFile(const QString& fileName);
    static std::unique_ptr<QMimeData> object(const QString& key);
    // What `data` names; Source::None for null data or data of another kind.
    static ObjectDrag read(const QMimeData* data);
};

}  // namespace tw
