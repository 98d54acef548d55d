#pragma once
// The object table `ObjTable`: records 1 to `ObjCount` are the plot objects in use (record 0
// is unused). This is the least part of the table that other subsystems read: each record's
// name, kind, value, event code and widget. The object kinds and the object instruction fill
// it; until they exist `ObjCount` stays 0.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

namespace tw {

struct PlotObjRec {
    QString name;
    // "POBJ:" + "O" + a type word ("POBJ:OTEXT" a text object); a kind holding "POCX:" is an
    // add-in control, whose operations are called on the control's inner object.
    QString kind;
    QVariant value;
    // The event code: "(ER)" marks a line break, "(ME)" stands for the object's own name.
    QString code;
    QPointer<QWidget> control;
};

class ObjectTable {
public:
    ObjectTable() : ObjTable(1) {}

    // Record i, 1 to ObjCount.
    PlotObjRec& record(int i) { return ObjTable.at(size_t(i)); }
    // Appends a record and counts it; its index.
    int add(PlotObjRec rec)
    {
        ObjTable.resize(size_t(ObjCount) + 1);
        ObjTable.push_back(std::move(rec));
        return ++ObjCount;
    }

    int ObjCount = 0;
    // The index of the current object (the one the object instruction last worked on).
    int ObjCurrent = 0;
    std::vector<PlotObjRec> ObjTable;  // entries 0 to ObjCount
    // The name of the object (or instruction head) that acted last: the macro value "OBJ".
    QVariant ObjCurName;
};

}  // namespace tw
