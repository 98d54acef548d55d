#pragma once
// Reading the records of a plot file: input items (separated by "," or a line end, a quoted
// item without its quotes) and whole physical lines.

#include "core/RunError.h"

#include <QString>
#include <QStringView>

namespace tw {

class PlotFileInput {
public:
    explicit PlotFileInput(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype position() const { return m_pos; }
    // Whether the last item read stood between quotes (a text, not a number or nothing).
    bool lastQuoted() const { return m_quoted; }

    // One physical line up to CR LF (or a lone CR or LF); fails at the end of the file.
    QStringView line()
    {
        if (atEnd())
            throw RunError(RunError::InputPastEndOfFile);
        const qsizetype start = m_pos;
        qsizetype i = start;
        const qsizetype n = m_text.size();
        while (i < n && m_text[i] != u'\r' && m_text[i] != u'\n')
            ++i;
        m_pos = i;
        skipLineEnd();
        return m_text.mid(start, i - start);
    }

    // One input item; fails at the end of the file.
    QString item()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
            ++m_pos;
        if (atEnd())
            throw RunError(RunError::InputPastEndOfFile);
        QString result;
        m_quoted = m_text[m_pos] == u'"';
        if (m_quoted) {
            const qsizetype close = m_text.indexOf(u'"', m_pos + 1);
            const qsizetype end = close < 0 ? n : close;
            result = m_text.mid(m_pos + 1, end - m_pos - 1).toString();
            m_pos = close < 0 ? n : close + 1;
            // Whatever stands between the closing quote and the delimiter is not part of it.
            while (m_pos < n && m_text[m_pos] != u',' && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && m_text[m_pos] != u',' && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
                ++m_pos;
            result = m_text.mid(start, m_pos - start).trimmed().toString();
        }
        if (m_pos < n && m_text[m_pos] == u',')
            ++m_pos;
        else
            skipLineEnd();
        return result;
    }

private:
    void skipLineEnd()
    {
        const qsizetype n = m_text.size();
        if (m_pos < n && m_text[m_pos] == u'\r')
            ++m_pos;
        if (m_pos < n && m_text[m_pos] == u'\n')
            ++m_pos;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_quoted = false;
};

}  // namespace tw
