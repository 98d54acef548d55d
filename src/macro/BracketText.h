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
// another innermost pair reads the same, so the text also counts its innermost pairs by what
// they read: the caller learns at once whether the pair at the cursor stands anywhere else, and
// only when it does must the whole line be rewritten.

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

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

    // How many innermost pairs that read `pair` stand wholly before or wholly after the cursor
    // (not one that the cursor divides).
    int pairsApart(const QString& pair) const { return m_pairs.value(pair); }

private:
    void pushBefore(QChar c);
    void popBefore();
    void pushAfter(QChar c);
    void popAfter();
    // Whether the last opening bracket of a side stands nearer the cursor than its last closing
    // one: then the two make an innermost pair.
    static bool openNearer(const std::vector<qsizetype>& opens, const std::vector<qsizetype>& closes)
    {
        return !opens.empty() && (closes.empty() || opens.back() > closes.back());
    }
    static bool closeNearer(const std::vector<qsizetype>& opens, const std::vector<qsizetype>& closes)
    {
        return !closes.empty() && (opens.empty() || closes.back() > opens.back());
    }
    // The text of an innermost pair before the cursor (from..to in `m_before`) or after it
    // (from `open` down to `close` in the reversed `m_after`).
    QString pairBefore(qsizetype open, qsizetype close) const { return m_before.mid(open, close - open + 1); }
    QString pairAfter(qsizetype open, qsizetype close) const;
    void count(const QString& pair, int by);

    QChar m_open, m_close;
    QString m_before;  // in order
    QString m_after;   // reversed: its last character stands right after the cursor
    // Where the brackets of each side stand, in the order of the side's string.
    std::vector<qsizetype> m_beforeOpens, m_beforeCloses, m_afterOpens, m_afterCloses;
    QHash<QString, int> m_pairs;  // the innermost pairs wholly on one side, by what they read
};

}  // namespace tw
