#include "drawing/DrawList.h"

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"

#include <algorithm>

namespace tw {

QString DrawList::entry(int i) const
{
    return i >= 0 && i < kSlots ? m_entries[size_t(i)] : QString();
}

QString DrawList::entryLine(int i) const { return lineOf(entry(i)); }

QString DrawList::lineOf(const QString& entry)
{
    // An entry put back from a file may lack the blank: then it is its line as it stands.
    return entry.endsWith(u' ') ? entry.chopped(1) : entry;
}

void DrawList::store(const QString& normalised)
{
    m_entries[size_t(m_count)] = normalised + u' ';
    if (m_count <= kLastCounted)
        ++m_count;
}

void DrawList::clear()
{
    m_count = 0;
    m_entries[0].clear();
}

void DrawList::DELL()
{
    if (m_count > 0)
        --m_count;
}

void DrawList::restore(const QStringList& entries, int count)
{
    for (int i = 0; i < entries.size() && i < kSlots; ++i)
        m_entries[size_t(i)] = entries[i];
    m_count = std::clamp(count, 0, kSlots - 1);
}

QStringList DrawList::replayed() const
{
    QStringList out;
    out.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        out << m_entries[size_t(i)];
    return out;
}

// "CLRC" as a drawing keyword empties the list and redraws nothing: a stored "@CLRC" line is
// replayed by the next grid drawing, which empties the list once more.
void registerListKeywords(Drawing& d)
{
    d.addKeyword(QStringLiteral("CLRC"), [&d](DrawCall&) { d.list.clear(); });
}

void Drawing::mnuClrDraw_Click()
{
    list.clear();
    m_app.shell().redraw();
}

}  // namespace tw
