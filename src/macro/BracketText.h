#pragma once
// A line that the expansion rewrites one bracket pair at a time, each pair near a cursor that
// only moves left: the bracketed values and the bracket arithmetic. The part before the cursor
// is kept in order and the part after it reversed, so that moving the cursor, taking the pair
// at it and putting its value there cost what they move, never the whole line: a value nested
// 50,000 deep is worked in time linear in its length, where rewriting the whole line for every
// level took its length squared.
//
// The expansion replaces every occurrence of a pair's text, not only the one at the cursor. An
// innermost pair (an opening bracket, text without brackets, the closing bracket) occurs where
// another innermost pair reads the same, so the text also counts its innermost pairs by a hash
// of what they read: the caller learns at once whether the pair at the cursor may stand anywhere
// else, and only then is the whole line rewritten (which gives the same text when, rarely, two
// texts share a hash).

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <utility>

namespace tw {

class BracketText {
public:
    BracketText(QChar open, QChar close) : m_open(open), m_close(close) {}

    // Starts again on `text`, the cursor before its character at `cursor` (0 to its size).
    void reset(QStringView text, qsizetype cursor);
    QString text() const;
    qsizetype size() const { return m_before.size() + m_after.size(); }
    qsizetype cursor() const { return m_before.size(); }

    // The character right before the cursor (the cursor is not at the start).
    QChar before() const { return m_before.back(); }
    // The cursor moves one character left.
    void stepLeft();
    // How many characters stand between the cursor and the first closing bracket after it;
    // -1 when none follows.
    qsizetype closeAfter() const;
    // Whether an opening bracket stands among the first `n` characters after the cursor.
    bool openWithin(qsizetype n) const;
    // The first `n` characters after the cursor.
    QString after(qsizetype n) const;

    // Removes `n` characters right before / right after the cursor.
    void eraseBefore(qsizetype n);
    void eraseAfter(qsizetype n);
    // Puts `s` right before / right after the cursor.
    void insertBefore(QStringView s);
    void insertAfter(QStringView s);

    // Whether an innermost pair that reads `pair` may stand wholly before or wholly after the
    // cursor (not the one the cursor divides). The pairs are counted by a hash of what they
    // read: false means none does; true, rarely, may come of two texts with one hash.
    bool pairElsewhere(QStringView pair) const;

private:
    using Positions = QVarLengthArray<qsizetype, 16>;
    using Chars = QVarLengthArray<QChar, 256>;

    void pushBefore(QChar c);
    void popBefore();
    void pushAfter(QChar c);
    void popAfter();
    // Whether the last opening bracket of a side stands nearer the cursor than its last closing
    // one: then the two make an innermost pair.
    static bool openNearer(const Positions& opens, const Positions& closes)
    {
        return !opens.empty() && (closes.empty() || opens.back() > closes.back());
    }
    static bool closeNearer(const Positions& opens, const Positions& closes)
    {
        return !closes.empty() && (opens.empty() || closes.back() > opens.back());
    }
    // A hash of a text, character by character in the text's order.
    static constexpr quint64 kHashStart = 14695981039346656037ull;
    static quint64 hashStep(quint64 h, QChar c) { return (h ^ c.unicode()) * 1099511628211ull; }
    static quint64 hashOf(QStringView s);
    // The hash of an innermost pair before the cursor (`open` to `close` in `m_before`) or after
    // it (`open` down to `close` in the reversed `m_after`).
    quint64 pairBefore(qsizetype open, qsizetype close) const;
    quint64 pairAfter(qsizetype open, qsizetype close) const;
    void count(quint64 pair, int by);

    QChar m_open, m_close;
    Chars m_before;  // in order
    Chars m_after;   // reversed: its last character stands right after the cursor
    // Where the brackets of each side stand, in the order of the side's characters.
    Positions m_beforeOpens, m_beforeCloses, m_afterOpens, m_afterCloses;
    // The innermost pairs wholly on one side, by the hash of their text: a line's few in place,
    // all of them in the table once there are more.
    static constexpr qsizetype kFewPairs = 8;
    QVarLengthArray<std::pair<quint64, int>, kFewPairs> m_fewPairs;
    QHash<quint64, int> m_pairs;
};

}  // namespace tw
