#pragma once
// Entries waiting for a list widget that keeps at most a given number: they reach it together,
// the oldest dropped, so that a flood of entries costs the widget one change, not one each.

#include <QListWidget>
#include <QStringList>

#include <algorithm>

namespace tw {

inline void appendCapped(QListWidget& list, QStringList& pending, int limit)
{
    if (pending.isEmpty())
        return;
    const qsizetype fresh = std::min<qsizetype>(pending.size(), limit);
    const int over = list.count() + int(fresh) - limit;
    if (over > 0 && over >= list.count())
        list.clear();
    else if (over > 0)
        list.model()->removeRows(0, over);
    list.addItems(pending.mid(pending.size() - fresh));
    pending.clear();
}

}  // namespace tw
