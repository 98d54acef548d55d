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
    m_fewPairs.clear();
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
    QString out(size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (QChar c : m_before)
        *to++ = c;
    for (qsizetype i = m_after.size() - 1; i >= 0; --i)
        *to++ = m_after[i];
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
    QString out(n, Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = m_after.size() - 1; i >= m_after.size() - n; --i)
        *to++ = m_after[i];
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
    m_before.push_back(c);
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
    m_before.pop_back();
}

void BracketText::pushAfter(QChar c)
{
    const qsizetype at = m_after.size();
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
    const qsizetype at = m_after.size() - 1;
    const QChar c = m_after[at];
    if (c == m_close) {
        m_afterCloses.pop_back();
    } else if (c == m_open) {
        m_afterOpens.pop_back();
        if (closeNearer(m_afterOpens, m_afterCloses))
            count(pairAfter(at, m_afterCloses.back()), -1);
    }
    m_after.pop_back();
}

quint64 BracketText::hashOf(QStringView s)
{
    quint64 h = kHashStart;
    for (QChar c : s)
        h = hashStep(h, c);
    return h;
}

quint64 BracketText::pairBefore(qsizetype open, qsizetype close) const
{
    quint64 h = kHashStart;
    for (qsizetype i = open; i <= close; ++i)
        h = hashStep(h, m_before[i]);
    return h;
}

quint64 BracketText::pairAfter(qsizetype open, qsizetype close) const
{
    quint64 h = kHashStart;
    for (qsizetype i = open; i >= close; --i)
        h = hashStep(h, m_after[i]);
    return h;
}

bool BracketText::pairElsewhere(QStringView pair) const
{
    const quint64 h = hashOf(pair);
    if (!m_pairs.isEmpty())
        return m_pairs.contains(h);
    for (const auto& [hash, n] : m_fewPairs)
        if (hash == h)
            return true;
    return false;
}

void BracketText::count(quint64 pair, int by)
{
    if (m_pairs.isEmpty()) {
        for (qsizetype i = 0; i < m_fewPairs.size(); ++i) {
            if (m_fewPairs[i].first != pair)
                continue;
            if ((m_fewPairs[i].second += by) == 0) {
                m_fewPairs[i] = m_fewPairs.back();
                m_fewPairs.pop_back();
            }
            return;
        }
        if (m_fewPairs.size() < kFewPairs) {
            m_fewPairs.push_back({pair, by});
            return;
        }
        for (const auto& [hash, n] : m_fewPairs)
            m_pairs.insert(hash, n);
        m_fewPairs.clear();
    }
    auto it = m_pairs.find(pair);
    if (it == m_pairs.end())
        it = m_pairs.insert(pair, 0);
    *it += by;
    if (*it == 0)
        m_pairs.erase(it);
}

}  // namespace tw
