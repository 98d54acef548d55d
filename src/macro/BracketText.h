#pragma once
// A line that the expansion rewrites one bracket pair at a time, each pair near a cursor that
// only moves left: the bracketed values and the bracket arithmetic. Rewriting the whole line for
// every pair costs the line's length each time, so a value nested 50,000 deep took its length
// squared.
//
// The text starts flat, worked with the whole-text operations (a pair replaced where it stands,
// a search of the whole text for another occurrence of it), which cost a short line least. After
// a run of pairs that each stood once it is split at the cursor: the part before the cursor kept
// in order, the part after it reversed, so that moving the cursor, taking the pair at it and
// putting its value there cost what they move, never the whole line. The split counts its
// innermost pairs (an opening bracket, text without brackets, the closing bracket) by a hash of
// what they read, since an innermost pair stands again only where another innermost pair reads
// the same: a pair that may stand elsewhere sends the caller to the whole-text rewrite, which
// starts the text flat again (and gives the same text when, rarely, two texts share a hash).

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace tw {

class BracketText {
public:
    BracketText(QChar open, QChar close) : m_open(open), m_close(close) {}

    // Starts again, flat, on `text` with the cursor before its character at `cursor` (0 to its
    // size).
    void reset(const QString& text, qsizetype cursor);
    QString text() const;
    qsizetype size() const { return m_split ? qsizetype(m_before.size() + m_after.size()) : m_flat.size(); }
    qsizetype cursor() const { return m_split ? qsizetype(m_before.size()) : m_cursor; }

    // The character right before the cursor (the cursor is not at the start).
    QChar before() const { return m_split ? m_before.back() : m_flat[m_cursor - 1]; }
    // The cursor moves one character left.
    void stepLeft();
    // How many characters stand between the cursor and the first closing bracket after it;
    // -1 when none follows.
    qsizetype closeAfter() const;
    // The first `n` characters after the cursor.
    QString after(qsizetype n) const;

    // The pair at the cursor (its opening bracket right before the cursor, its closing one the
    // first after it) reads `pair`: how often `pair` stands in the text. The split text counts
    // only when its hashes say another innermost pair may read the same, or when `pair` holds an
    // opening bracket (a value put one after the cursor), which no hash counts.
    qsizetype occurrences(QStringView pair) const;

    // Where the cursor stands after a replacement: before the value or after it.
    enum class Cursor { BeforeValue, AfterValue };
    // The pair at the cursor (its opening bracket right before the cursor, its closing one
    // `close` characters after it) gives way to `value`.
    void replacePair(qsizetype close, QStringView value, Cursor cursor);

    // Every occurrence of the pair at the cursor, which reads `pair` and stands `occurrences`
    // times in the text, gives way to `value`. A pair standing once is replaced where it stands
    // (replacePair). Otherwise the whole text is rewritten, every occurrence at once, and starts
    // flat again; the cursor then stands, for BeforeValue, at the position before the pair's,
    // counted in the new text (the scan goes on leftward from there), and for AfterValue after
    // the new text's last opening bracket (the scan starts again from the end).
    void replaceEvery(qsizetype close, const QString& pair, qsizetype occurrences, const QString& value,
                      Cursor cursor);

private:
    // How many pairs are replaced flat, each where it stands, before the text is split. Every
    // reset (a rewrite of the whole text among them) starts the count again.
    static constexpr int kFlatReplacements = 32;

    void split();
    void pushBefore(QChar c);
    void popBefore();
    void pushAfter(QChar c);
    void popAfter();
    // Whether the last opening bracket of a side stands nearer the cursor than its last closing
    // one: then the two make an innermost pair.
    using Positions = std::vector<qsizetype>;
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
    // The hash of an innermost pair before the cursor (`open` to `close` in `m_before`) or after
    // it (`open` down to `close` in the reversed `m_after`).
    quint64 pairBefore(qsizetype open, qsizetype close) const;
    quint64 pairAfter(qsizetype open, qsizetype close) const;
    void count(quint64 pair, int by);

    QChar m_open, m_close;
    bool m_split = false;

    // The flat text and its cursor.
    QString m_flat;
    qsizetype m_cursor = 0;
    int m_flatReplacements = 0;

    // The split text.
    std::vector<QChar> m_before;  // in order
    std::vector<QChar> m_after;   // reversed: its last character stands right after the cursor
    // Where the brackets of each side stand, in the order of the side's characters.
    Positions m_beforeOpens, m_beforeCloses, m_afterOpens, m_afterCloses;
    QHash<quint64, int> m_pairs;  // the innermost pairs wholly on one side, by the hash of their text
};

}  // namespace tw
