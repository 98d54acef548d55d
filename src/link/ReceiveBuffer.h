#pragma once
// The receive buffer `rawdatain`: one text of CR-terminated lines. Device text is appended at
// its end; local instruction text is put in front of it; the interpreter takes lines off its
// front.
//
// The text is kept with a read position: taking a line only moves the position, and text put
// in front goes into the room already consumed when it fits, so a line costs the same whatever
// the buffer holds. The two rules the interpreter applies to the whole buffer after every line
// (a "(;)" before a CR becomes "(ER)"; every LF is deleted) remember which stretch of the text
// already satisfies them and only look at what was added since, with the same result as a
// whole-buffer pass.
//
// The buffer also knows where the device's own text at its end begins, so that the board's
// unfinished last line can be dropped when the link closes without touching local lines.

#include <QString>
#include <QStringView>

namespace tw {

class ReceiveBuffer {
public:
    // The pending content (a copy).
    QString text() const { return m_buf.mid(m_pos); }
    QStringView view() const { return QStringView(m_buf).mid(m_pos); }
    qsizetype length() const { return m_buf.size() - m_pos; }
    bool isEmpty() const { return m_buf.size() == m_pos; }

    void setText(const QString& t);
    void clear();
    // Device text. Local text appended at the end (ADDQ, replays) always ends its line, so the
    // unfinished line after the last CR is the device's alone.
    void append(const QString& t);
    void prepend(const QString& t);  // local instruction text
    // Local lines for the end of the buffer: after its last complete line (its CR and any LFs
    // after it), so that a device line still arriving stays whole at the end.
    void appendLines(const QString& t);

    // Positions below are 0-based within the pending content.
    QChar at(qsizetype i) const { return m_buf.at(m_pos + i); }
    qsizetype indexOf(QChar c, qsizetype from = 0) const;  // -1 when absent
    qsizetype lastIndexOf(QChar c) const;                  // -1 when absent
    // True when the content is empty or holds blanks only.
    bool isBlank() const;
    // Removes the first n characters and returns them.
    QString takeFront(qsizetype n);
    // Removes the first n characters.
    void dropFront(qsizetype n);

    // Every "(;)" followed by CR becomes "(ER)" (lines ending in "(;)" join the next one).
    void joinContinuations();
    // Every LF is deleted.
    void deleteLineFeeds();

    // Removes and returns the device's unfinished last line: the device text after the last CR,
    // when it holds more than LFs (an LF after the last line end finishes that line). Local
    // text stays, even where it shares that line. Empty when there is none.
    QString takeUnfinishedLine();

private:
    void normalize();
    void shift(qsizetype delta);
    void compactIfWorthIt();

    QString m_buf;
    qsizetype m_pos = 0;  // read position in m_buf
    // Stretches of m_buf (absolute [a, b)) known to hold no "(;)"-CR and no LF respectively.
    qsizetype m_joinA = 0, m_joinB = 0;
    qsizetype m_lfA = 0, m_lfB = 0;
    // Where the device text at the end of m_buf begins (absolute; m_buf.size() when the end is
    // not the device's): text put after the device's (appendLines) or in its place (setText)
    // moves it on.
    qsizetype m_devA = 0;
};

}  // namespace tw
