/*
 * Keeps the object records dense, so that 1 to `ObjCount` can be walked without gaps: adding
 * appends, removal closes the hole. The checked calls test the index before they change anything,
 * so a failing one leaves the table as it was. Each change of membership or name moves the
 * generation on, by which an index of the names sees that it is stale.
 */
#include "core/TextNum.h"
#include "objects/ObjectTable.h"

#include "core/RunError.h"
#include "objects/ObjectControl.h"

namespace tw {

QWidget* PlotObjRec::widget() const { return control ? control->widget() : nullptr; }

void PlotObjRec::empty()
{
    control.reset();
    name.clear();
    kind.clear();
    code.clear();
    value = QString();
    updateCode.clear();
}

bool nameMatches(const QString& name, const QString& head, NameRule rule)
{
    if (name == head || equalsCI(name, head))
        return true;
    if (rule == NameRule::Exact)
        return false;
    // Text after the star plays no part: the head "PU*9" matches "Pump1".
    const qsizetype star = head.indexOf(u'*');
    if (star < 0)
        return false;
    // The prefix is compared in place: no copy per record.
    return startsWithCI(name, QStringView(head).left(star));
}

PlotObjRec& ObjectTable::record(int i)
{
    if (i < 0 || i > kMaxObjects)
        throw RunError(RunError::SubscriptOutOfRange);
    return ObjTable[size_t(i)];
}

const PlotObjRec& ObjectTable::record(int i) const
{
    if (i < 0 || i > kMaxObjects)
        throw RunError(RunError::SubscriptOutOfRange);
    return ObjTable[size_t(i)];
}

int ObjectTable::add(PlotObjRec rec)
{
    const int i = ObjCount + 1;
    record(i) = std::move(rec);
    ObjCount = i;
    ObjCountCopy = i;
    ObjCurrent = i;
    namesChanged();
    return i;
}

void ObjectTable::removeAt(int i)
{
    if (i < 1 || i > ObjCount)
        throw RunError(RunError::SubscriptOutOfRange);
    for (int j = i; j < ObjCount; ++j)
        ObjTable[size_t(j)] = ObjTable[size_t(j) + 1];
    // After the shift the last record still shares its control with the one below it; emptying
    // drops that second reference. Removing 1 of 3 copies 2 to 1 and 3 to 2, then empties 3.
    ObjTable[size_t(ObjCount)].empty();
    --ObjCount;
    ObjCountCopy = ObjCount;
    namesChanged();
}

void ObjectTable::rename(int i, const QString& name)
{
    if (i < 1 || i > ObjCount)
        throw RunError(RunError::SubscriptOutOfRange);
    QString& kept = ObjTable[size_t(i)].name;
    // The comparison minds letter case, so "p1" to "P1" is a change.
    if (kept == name)
        return;
    kept = name;
    namesChanged();
}

void ObjectTable::removeAll()
{
    for (int i = 1; i <= ObjCount; ++i)
        ObjTable[size_t(i)].empty();
    ObjCount = 0;
    ObjCountCopy = 0;
    namesChanged();
}

int ObjectTable::indexOf(const QWidget* widget) const
{
    if (!widget)
        return 0;
    for (int i = 1; i <= ObjCount; ++i)
        if (ObjTable[size_t(i)].widget() == widget)
            return i;
    return 0;
}

}  // namespace tw
