#pragma once
// The macro values of the plot objects: the object area ("OBACK.X", "OBACK.Y", "OBACK.BC",
// "OBACK.FC") and each object's value and properties ("Name", "Name.T", "Name.RL", an add-in's
// "Name.Property"). Both are stages of the macro-value lookup, which sets them as its hooks.
//
// Every bracketed token of every line may reach the object stage, so it finds its records
// through an index of the names (rebuilt only when the table's names change), never by walking
// the table; the records that match are still visited in table order, so the last one decides.

#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tw {

class Objects;
struct PlotObjRec;

// A kind's own macro values (ObjectKind::property): the value of a property, false when the
// kind has none of that name.
using KindProperty = std::function<bool(const PlotObjRec& rec, QStringView suffix, QString& value)>;
// The properties that read a number of the record as it is held ("." and the name in capitals,
// the record's field).
KindProperty numberProperties(std::initializer_list<std::pair<QStringView, float PlotObjRec::*>> table);

class ObjectValues {
public:
    explicit ObjectValues(Objects& objects) : m_objects(objects) {}

    // The object-area stage: each of the four texts anywhere in `upperName` replaces `value`.
    // The area's colours give their palette index, "" off the palette.
    void objectAreaValue(const QString& upperName, QString& value) const;
    // The object stage: each record of records 1 to ObjCount that `name` asks for replaces
    // `value`. A property the object's kind lacks and a failing add-in call throw.
    void objectValue(const QString& name, QString& value);

private:
    // Records by name in capitals, in table order.
    const QHash<QString, std::vector<int>>& byName();

    Objects& m_objects;
    QHash<QString, std::vector<int>> m_byName;
    unsigned m_generation = 0;
    int m_count = -1;
};

// The palette index of a colour as text: "0" to "15", "" when it is no palette colour.
QString paletteText(quint32 colour);

}  // namespace tw
