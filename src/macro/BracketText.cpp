/*
 * Edits a line at a cursor in one of two forms: a single string, or two character stacks that meet
 * at the cursor. A caller steps left to an opening bracket, asks how far the closing one is, reads
 * the text between, counts how often the pair stands and replaces it. On the stacks, characters
 * enter and leave through four push and pop helpers, which keep the bracket positions and pair
 * counts in step. Rewriting several occurrences at once returns to the string form.
 */
#include "macro/BracketText.h"

#include "core/TextNum.h"

#include <algorithm>

namespace tw {

void BracketText::reset(const QString& text, qsizetype cursor)
{
    // The stacks may still hold an earlier text; they are not read while this is false, and
    // split() clears them before filling them.
    m_split = false;
    m_flat = text;
    m_cursor = cursor;
    m_flatReplacements = 0;
}

void BracketText::split()
{
    m_before.clear();
    m_after.clear();
    m_beforeOpens.clear();
    m_beforeCloses.clear();
    m_afterOpens.clear();
    m_afterCloses.clear();
    m_pairs.clear();
    m_before.reserve(size_t(m_flat.size()));
    m_after.reserve(size_t(m_flat.size()));
    for (qsizetype i = 0; i < m_cursor; ++i)
        pushBefore(m_flat[i]);
    for (qsizetype i = m_flat.size() - 1; i >= m_cursor; --i)
        pushAfter(m_flat[i]);
    m_flat.clear();
    m_split = true;
}

QString BracketText::text() const
{
    if (!m_split)
        return m_flat;
    QString out(size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (QChar c : m_before)
        *to++ = c;
    for (auto c = m_after.rbegin(); c != m_after.rend(); ++c)
        *to++ = *c;
    return out;
}

void BracketText::stepLeft()
{
    if (!m_split) {
        --m_cursor;
        return;
    }
    // A pair stops being counted when its closing bracket crosses the cursor, and counts again
    // once its opening bracket has crossed too.
    const QChar c = before();
    popBefore();
    pushAfter(c);
}

qsizetype BracketText::closeAfter() const
{
    if (!m_split) {
        const qsizetype at = m_flat.indexOf(m_close, m_cursor);
        return at < 0 ? -1 : at - m_cursor;
    }
    // With "ab)y" after the cursor, m_after holds "y)ba" and the bracket's index is 1, so the
    // distance is 4 - 1 - 1 = 2.
    return m_afterCloses.empty() ? -1 : qsizetype(m_after.size()) - 1 - m_afterCloses.back();
}

QString BracketText::after(qsizetype n) const
{
    if (!m_split)
        return m_flat.mid(m_cursor, n);
    QString out(n, Qt::Uninitialized);
    QChar* to = out.data();
    for (auto c = m_after.rbegin(); c != m_after.rbegin() + n; ++c)
        *to++ = *c;
    return out;
}

qsizetype BracketText::occurrences(QStringView pair) const
{
    if (m_split && !pair.sliced(1).contains(m_open)) {
        quint64 h = kHashStart;
        for (QChar c : pair)
            h = hashStep(h, c);
        // The pair at the cursor has one bracket on each side, so m_pairs does not include it: a
        // missing hash means it stands nowhere else.
        if (!m_pairs.contains(h))
            return 1;
    }
    return text().count(pair);
}

void BracketText::replacePair(qsizetype close, QStringView value, Cursor cursor)
{
    if (!m_split) {
        if (value.isEmpty())
            m_flat.remove(m_cursor - 1, close + 2);
        else
            m_flat.replace(m_cursor - 1, close + 2, value.data(), value.size());
        // In "x(ab)y" the cursor is 2 and close is 2. Putting "123" there gives "x123y", with the
        // cursor at 1 before the value or at 2 + 3 - 1 = 4 after it.
        m_cursor += cursor == Cursor::BeforeValue ? -1 : value.size() - 1;
        if (++m_flatReplacements >= kFlatReplacements)
            split();
        return;
    }
    popBefore();
    // Runs close + 1 times, to take the closing bracket as well as the text before it.
    for (qsizetype i = 0; i <= close; ++i)
        popAfter();
    if (cursor == Cursor::BeforeValue) {
        for (qsizetype i = value.size() - 1; i >= 0; --i)
            pushAfter(value[i]);
    } else {
        for (QChar c : value)
            pushBefore(c);
    }
}

void BracketText::replaceEvery(qsizetype close, const QString& pair, qsizetype occurrences, const QString& value,
                               Cursor cursor)
{
    if (occurrences == 1) {
        replacePair(close, value, cursor);
        return;
    }
    const qsizetype before = this->cursor() - 1;  // where the pair's opening bracket stands
    const QString rewritten = replaced(text(), pair, value);
    // Removing earlier occurrences can leave the text shorter than the old position, hence the
    // min. With no opening bracket left, lastIndexOf gives -1 and the cursor goes to 0.
    const qsizetype at = cursor == Cursor::BeforeValue ? std::min(before, rewritten.size())
                                                       : rewritten.lastIndexOf(m_open) + 1;
    reset(rewritten, at);
}

void BracketText::pushBefore(QChar c)
{
    const qsizetype at = qsizetype(m_before.size());
    m_before.push_back(c);
    if (c == m_open) {
        m_beforeOpens.push_back(at);
    } else if (c == m_close) {
        // Tested before this bracket's position is stored; otherwise it would itself be the last
        // closing one and no pair would be found.
        if (openNearer(m_beforeOpens, m_beforeCloses))
            count(pairBefore(m_beforeOpens.back(), at), 1);
        m_beforeCloses.push_back(at);
    }
}

void BracketText::popBefore()
{
    const qsizetype at = qsizetype(m_before.size()) - 1;
    const QChar c = m_before.back();
    if (c == m_open) {
        m_beforeOpens.pop_back();
    } else if (c == m_close) {
        m_beforeCloses.pop_back();
        // Undoes pushBefore in reverse: the position is dropped before the test, but the character
        // stays until the pair has been hashed.
        if (openNearer(m_beforeOpens, m_beforeCloses))
            count(pairBefore(m_beforeOpens.back(), at), -1);
    }
    m_before.pop_back();
}

void BracketText::pushAfter(QChar c)
{
    const qsizetype at = qsizetype(m_after.size());
    m_after.push_back(c);
    if (c == m_close) {
        m_afterCloses.push_back(at);
    } else if (c == m_open) {
        if (closeNearer(m_afterOpens, m_afterCloses))
            count(pairAfter(at, m_afterCloses.back()), 1);
        m_afterOpens.push_back(at);
    }
}

void BracketText::popAfter()
{
    const qsizetype at = qsizetype(m_after.size()) - 1;
    const QChar c = m_after.back();
    if (c == m_close) {
        m_afterCloses.pop_back();
    } else if (c == m_open) {
        m_afterOpens.pop_back();
        if (closeNearer(m_afterOpens, m_afterCloses))
            count(pairAfter(at, m_afterCloses.back()), -1);
    }
    m_after.pop_back();
}

quint64 BracketText::pairBefore(qsizetype open, qsizetype close) const
{
    quint64 h = kHashStart;
    for (qsizetype i = open; i <= close; ++i)
        h = hashStep(h, m_before[size_t(i)]);
    return h;
}

quint64 BracketText::pairAfter(qsizetype open, qsizetype close) const
{
    quint64 h = kHashStart;
    // Walks down the reversed side to read in text order, so equal pairs hash alike on both sides.
    for (qsizetype i = open; i >= close; --i)
        h = hashStep(h, m_after[size_t(i)]);
    return h;
}

void BracketText::count(quint64 pair, int by)
{
    auto it = m_pairs.find(pair);
    if (it == m_pairs.end())
        it = m_pairs.insert(pair, 0);
    *it += by;
    // Zero entries must go, because occurrences() takes a key's mere presence as a possible second
    // occurrence.
    if (*it == 0)
        m_pairs.erase(it);
}

}  // namespace tw
