#pragma once
// The persistent drawing list: the normalised texts of "@" lines, replayed by every grid
// drawing. 551 slots; the count is both the number of replayed entries and the slot the next
// "@" line goes to. The count stops at 501, so from then on each new line overwrites slot 501,
// which the replay does not reach but a saved plot keeps.

#include <QString>
#include <QStringList>
#include <array>

namespace tw {

class DrawList {
public:
    static constexpr int kSlots = 551;       // indexes 0 to 550
    static constexpr int kLastCounted = 500; // the count advances only while it is at most this

    int DrawListCount() const { return m_count; }
    // Slot i (0 to 550); an index outside gives an empty text.
    QString entry(int i) const;
    // Slot i as the line that stores it again: without the blank that stands where the line's
    // CR stood. A line keeps the blanks before its CR, so with that blank it would come back
    // one blank longer at every run.
    QString entryLine(int i) const;
    // The same for an entry's text as a file keeps it (a plot file writes the entries whole).
    static QString lineOf(const QString& entry);

    // Stores the normalised text of an "@" line (the blank that ends it, in place of the line's
    // CR, is added here) at the slot of the count, then advances the count while it is at most
    // 500.
    void store(const QString& normalised);
    // The count and entry 0 emptied ("CLRC", "!CLRC", "Clear Constant Drawings").
    void clear();
    // "DELL": one entry fewer replayed, not below none; the entry itself stays.
    void DELL();
    // A kept list put back whole (an older plot file): entries 0 upwards and the count. Slots
    // beyond the entries keep what they held.
    void restore(const QStringList& entries, int count);
    // Entries 0 to DrawListCount - 1, the ones the grid replays.
    QStringList replayed() const;

private:
    std::array<QString, kSlots> m_entries;
    int m_count = 0;
};

}  // namespace tw
