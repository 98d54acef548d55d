#pragma once
// The object table `ObjTable`: records 1 to `ObjCount` are the plot objects in use, in the order
// of their creation (record 0 never holds an object, records above the count are free). Every
// reader of an object (layout, editor, macro values, the object writer, the variable dump) goes
// through the record and its control wrapper, never through a kind's widget class.

#include <QString>
#include <QVariant>
#include <array>
#include <memory>

class QWidget;

namespace tw {

class ObjectControl;

struct PlotObjRec {
    // The live control: the kind's widget behind its wrapper, or an add-in control.
    std::shared_ptr<ObjectControl> control;
    // Event code: "(ER)" marks a line break, "(ME)" stands for the object's own name.
    QString code;
    // As created, blanks at both ends removed, letter case kept. Once the record is in the
    // table, only ObjectTable::rename changes it: the look-ups by name follow that one road.
    QString name;
    // Kind-specific numbers: scale and alarm limits of meters and gauges, the limits of object
    // plots, the last click of images.
    float num1 = 0;
    float num2 = 0;
    float num3 = 0;
    float num4 = 0;
    QString text1;      // add-in number, object plot channel, image button's second image
    QString imageFile;  // image and image button: the (first) image file
    qint16 fontSize = 0;  // base font size; the layout scales the control's font from it
    QString picturePath;  // image and image button: the picture shown after a value was set
    QVariant value;
    QVariant var1, var2, var3, var4, var5;
    // Place in percent of the object area, the top counted from the top.
    float topPct = 0;
    float widthPct = 0;
    float leftPct = 0;
    float heightPct = 0;
    // "POBJ:" + the kind keyword in capitals; an add-in control "POCX:" + its creation head.
    QString kind;
    QString updateCode;

    QWidget* widget() const;
    // What CLEAR and removal empty: the control reference and the five texts.
    void empty();
    bool isAddin() const { return kind.contains(QLatin1String("OCX")); }
};

// Name matching, both sides compared in capitals. The pattern rule: equal, or (when the head
// holds "*") the name begins with the text before the first "*". The exact rule: equal only.
enum class NameRule { Pattern, Exact };
bool nameMatches(const QString& name, const QString& head, NameRule rule);

class ObjectTable {
public:
    static constexpr int kMaxObjects = 512;

    // Record i, 0 to 512; any other index fails with "Subscript out of range".
    PlotObjRec& record(int i);
    const PlotObjRec& record(int i) const;

    // Fills record ObjCount + 1, counts it and makes it the current object; its index. Fails
    // with "Subscript out of range" when the table is full (creation tests the limit first).
    int add(PlotObjRec rec);
    // Removes record i (1 to ObjCount): the records above move down, the freed one is emptied.
    // The control is not touched: its owner removes it first.
    void removeAt(int i);
    // Empties records 1 to ObjCount and sets both counts to 0.
    void removeAll();

    // The record whose control is `widget` (1 to ObjCount), 0 for none.
    int indexOf(const QWidget* widget) const;

    int ObjCount = 0;
    int ObjCountCopy = 0;  // the main window's copy of the count, kept equal to it
    // The current object, the one the editor shows (the editor also writes -4 to -1 for the
    // special entries).
    int ObjCurrent = 0;
    // The name of the object (or instruction head) that acted last: the macro value "OBJ".
    QVariant ObjCurName;
    bool objLock = true;  // new objects are draggable only while false

    // Gives record i (1 to ObjCount) a new name; any other index fails with "Subscript out of
    // range". The one road by which a listed object is renamed: the look-ups by name that keep
    // an index of the names renew it on the generation below, so the new name is found at once
    // and the old one no more.
    void rename(int i, const QString& name);

    // Counts the changes of which objects the table holds and what they are named: adding,
    // removing, emptying and renaming count themselves.
    unsigned generation() const { return m_generation; }

private:
    void namesChanged() { ++m_generation; }

    std::array<PlotObjRec, kMaxObjects + 1> ObjTable;
    unsigned m_generation = 0;
};

}  // namespace tw
