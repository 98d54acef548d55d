#include "macro/BracketText.h"

namespace tw {

void BracketText::reset(QStringView text, qsizetype cursor)
{
    m_before.clear();
    m_after.clear();
    m_beforeOpens.clear();
    m_beforeCloses.clear();
    m_afterOpens.clear();
    m_afterCloses.clear();
    m_pairs.clear();
    m_before.reserve(text.size());
    m_after.reserve(text.size());
    for (qsizetype i = 0; i < cursor; ++i)
        pushBefore(text[i]);
    for (qsizetype i = text.size() - 1; i >= cursor; --i)
        pushAfter(text[i]);
}

QString BracketText::text() const
{
    QString out;
    out.reserve(size());
    out += m_before;
    for (qsizetype i = m_after.size() - 1; i >= 0; --i)
        out += m_after[i];
    return out;
}

void BracketText::stepLeft()
{
    const QChar c = before();
    popBefore();
    pushAfter(c);
}

qsizetype BracketText::closeAfter() const
{
    return m_afterCloses.empty() ? -1 : m_after.size() - 1 - m_afterCloses.back();
}

bool BracketText::openWithin(qsizetype n) const
{
    return !m_afterOpens.empty() && m_after.size() - 1 - m_afterOpens.back() < n;
}

QString BracketText::after(qsizetype n) const
{
    QString out;
    out.reserve(n);
    for (qsizetype i = m_after.size() - 1; i >= m_after.size() - n; --i)
        out += m_after[i];
    return out;
}

void BracketText::eraseBefore(qsizetype n)
{
    while (n-- > 0)
        popBefore();
}

void BracketText::eraseAfter(qsizetype n)
{
    while (n-- > 0)
        popAfter();
}

void BracketText::insertBefore(QStringView s)
{
    for (QChar c : s)
        pushBefore(c);
}

void BracketText::insertAfter(QStringView s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        pushAfter(s[i]);
}

void BracketText::pushBefore(QChar c)
{
    const qsizetype at = m_before.size();
    m_before += c;
    if (c == m_open) {
        m_beforeOpens.push_back(at);
    } else if (c == m_close) {
        if (openNearer(m_beforeOpens, m_beforeCloses))
            count(pairBefore(m_beforeOpens.back(), at), 1);
        m_beforeCloses.push_back(at);
    }
}

void BracketText::popBefore()
{
    const qsizetype at = m_before.size() - 1;
    const QChar c = m_before[at];
    if (c == m_open) {
        m_beforeOpens.pop_back();
    } else if (c == m_close) {
        m_beforeCloses.pop_back();
        if (openNearer(m_beforeOpens, m_beforeCloses))
            count(pairBefore(m_beforeOpens.back(), at), -1);
    }
    m_before.chop(1);
}

void BracketText::pushAfter(QChar c)
{
    const qsizetype at = m_after.size();
    m_after += c;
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
    const qsizetype at = m_after.size() - 1;
    const QChar c = m_after[at];
    if (c == m_close) {
        m_afterCloses.pop_back();
    } else if (c == m_open) {
        m_afterOpens.pop_back();
        if (closeNearer(m_afterOpens, m_afterCloses))
            count(pairAfter(at, m_afterCloses.back()), -1);
    }
    m_after.chop(1);
}

QString BracketText::pairAfter(qsizetype open, qsizetype close) const
{
    QString out;
    out.reserve(open - close + 1);
    for (qsizetype i = open; i >= close; --i)
        out += m_after[i];
    return out;
}

void BracketText::count(const QString& pair, int by)
{
    auto it = m_pairs.find(pair);
    if (it == m_pairs.end())
        it = m_pairs.insert(pair, 0);
    *it += by;
    if (*it == 0)
        m_pairs.erase(it);
}

}  // namespace tw
