#pragma once
// The receive buffer `rawdatain`: one text of CR-terminated lines. Device text is appended at
// its end; local instruction text is put in front of it; the interpreter takes lines off its
// front.
//
// The buffer keeps the stretch of it that the link delivered and the interpreter has not taken
// yet, moved along with the text around it, so that the flow-control rule can throw away what a
// board sent and nothing else, and a link that closes can drop the board's unfinished last line
// without touching local lines. It also knows of every character whether the link delivered it,
// so that the queue's limits measure the board's text alone and what a board loses can be counted
// apart from the program's own lines, and whether the program marked it as its own line (below).
//
// The text is kept with a read position: taking a line only moves the position, and text put
// in front goes into the room already consumed when it fits, so a line costs the same whatever
// the buffer holds. The two rules the interpreter applies to the whole buffer after every line
// (a "(;)" before a CR becomes "(ER)"; every LF is deleted) remember which stretch of the text
// already satisfies them and only look at what was added since, with the same result as a
// whole-buffer pass.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tw {

class ReceiveBuffer {
public:
    // Text keeps the check of where it entered. The interpreter's character check is there for the
    // bytes a board sends (appendFromDevice) and, as the program has always read them, for the
    // lines of a macro file and of a data log replayed: those are put in as Checked (a log's
    // records as LogRecord), and so is what a line's expansion adds. Every other local text is the
    // program's own (the default): a line it composes from text it already holds or from a file it
    // wrote (a plot file's, a button file's), code it keeps, and the lines the user composes or
    // runs in its windows. The check passes a line that is own text from its first character to
    // its CR for what it holds as queued; what its expansion adds is checked. The mark lives with
    // the characters and goes where they go (taken, cleared, emptied with the buffer); nothing the
    // link delivers carries it, so no line a board sends passes by its text.
    // A plot file's lines are own lines that also carry the plot file's mark, and so does what
    // their expansion splits off (PlotFileChecked where the character check holds it as any
    // line): the interpreter holds each of them, as expanded, to the rule of what a plot file
    // may run.
    // A data log's records replayed are checked as the board's lines they were and carry the
    // record's mark (LogRecord): the interpreter holds each, as expanded, to what a replay runs
    // (a data, digital or history line, no second line).
    // The rest of a board's line that its expansion split off ("(CR)") is put in front checked,
    // as any line, and carries the board's mark (BoardRest): it is the board's text, which what
    // replaces the program's waiting lines keeps.
    enum class Local { Checked, Own, PlotFile, PlotFileChecked, LogRecord, BoardRest };

    // The pending content (a copy).
    QString text() const { return m_buf.mid(m_pos); }
    QStringView view() const { return QStringView(m_buf).mid(m_pos); }
    qsizetype length() const { return m_buf.size() - m_pos; }
    bool isEmpty() const { return m_buf.size() == m_pos; }

    void setText(const QString& t, Local kind = Local::Own);
    // The buffer becomes t followed by the text the link delivered that still waits and the
    // rest of a board's split line, in order, the board's unfinished last line whole at the end:
    // every other local text goes. What replaces the program's waiting lines (New Plot's macro
    // call, the object clear) takes no line from a board.
    void setTextKeepingDelivered(const QString& t, Local kind = Local::Own);
    void clear();
    void appendFromDevice(const QString& t);                        // text the link delivered
    // Local lines at the end: at the very end, but in front of a board's line still arriving
    // (the link's text after the last CR), which stays whole at the end: a CR of the program's
    // own would otherwise end it, and its rest would come as a line of its own.
    void append(const QString& t, Local kind = Local::Own);
    void prepend(const QString& t, Local kind = Local::Own);  // local instruction text
    // Local lines for the end of the buffer: after its last complete line (its CR and any LFs
    // after it), so that a device line still arriving stays whole at the end.
    void appendLines(const QString& t, Local kind = Local::Own);
    // Local lines for the front of the board's text: after the local lines that wait in front of
    // it, before the first line the link delivered (at the end, as appendLines puts them, when
    // no delivered text waits).
    void putBeforeDevice(const QString& t, Local kind = Local::Own);

    // Positions below are 0-based within the pending content.
    QChar at(qsizetype i) const { return m_buf.at(m_pos + i); }
    qsizetype indexOf(QChar c, qsizetype from = 0) const;  // -1 when absent
    // The last CR, -1 when none: kept as the text changes, so that asking costs nothing
    // however long the board's line still arriving after it is.
    qsizetype lastLineEnd() const { return m_lastCR < 0 ? -1 : m_lastCR - m_pos; }
    // What of the pending text the link delivered: its characters, and its lines (each line
    // that holds a delivered character other than an LF, or whose CR was delivered; an
    // unfinished last line counts too).
    struct Delivered {
        qsizetype lines = 0;
        qsizetype characters = 0;
    };
    Delivered delivered() const;
    // How many of the pending characters the link delivered (delivered().characters), kept as
    // the text changes: the measure the queue's limits hold a board to, whatever the program's
    // own lines put beside it.
    qsizetype deliveredLength() const { return m_devChars; }
    // True when each of the first n pending characters (n > 0) was put in as own text, LFs
    // aside, and one at least is not an LF.
    bool ownText(qsizetype n) const;
    // True when one of the first n pending characters came from a plot file's line.
    bool plotFileText(qsizetype n) const;
    // True when one of the first n pending characters came from a replayed data log's record.
    bool logRecordText(qsizetype n) const;
    // True when one of the first n pending characters is the board's: the link delivered it, or
    // it is the rest of a board's split line.
    bool boardText(qsizetype n) const;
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

    // The delivered stretch: from the first pending character the link delivered to the last
    // (LFs at the edges of a delivery left out: they are deleted anyway). Local text put in
    // front of it or after it stays out; local lines put among it (appendLines, before a device
    // line still arriving) are in it.
    bool deviceTextWaits() const { return m_devB > m_pos; }
    // Text other than blanks and LFs waits in front of the delivered stretch (anywhere, when
    // none waits): lines the program put in front (a macro routine's) still run before the
    // board's.
    bool localTextWaits() const;
    // The next line to be taken is the board's: delivered text waits and nothing but blanks and
    // LFs of local text waits in front of it.
    bool boardLineNext() const { return deviceTextWaits() && !localTextWaits(); }
    // The complete line that the CR at p ends is the last one, the program put it in, and only
    // the board's line still arriving follows it: a line put in at the end (append), which
    // waits for the next pass as a line that ends the buffer does.
    bool localLineBeforeArrivingLine(qsizetype p) const;
    // Removes the delivered stretch.
    void dropDeviceText();
    // Removes and returns the device's unfinished last line: the delivered text after the last
    // CR, when the delivered stretch ends the buffer (nothing but LFs after it). Local text
    // stays, also local lines put in front of that line. Empty when there is none.
    QString takeUnfinishedLine();

private:
    // The link's last character lies after the last CR: the board's line has not ended.
    bool boardLineArriving() const;
    // The last CR of the text appended just now (t, at the end) is the buffer's, if it has one.
    void endAppended(QStringView t);
    // The last CR of the pending text before the absolute position `end`, absolute; -1 when none.
    qsizetype lastCRBefore(qsizetype end) const;
    void normalize();
    void shift(qsizetype delta);
    void compactIfWorthIt();
    void resetAll();
    void emptyAll();

    QString m_buf;
    // One byte for each character of m_buf: who put it there (link, local, own; see the .cpp).
    QByteArray m_from;
    qsizetype m_pos = 0;  // read position in m_buf
    // Stretches of m_buf (absolute [a, b)) known to hold no "(;)"-CR and no LF respectively.
    qsizetype m_joinA = 0, m_joinB = 0;
    qsizetype m_lfA = 0, m_lfB = 0;
    // The delivered stretch (absolute [a, b)): none is pending when b is at or before m_pos;
    // a is never before m_pos.
    qsizetype m_devA = 0, m_devB = 0;
    qsizetype m_devChars = 0;  // pending characters the link delivered
    qsizetype m_lastCR = -1;   // the last pending CR (absolute), -1 when none
};

}  // namespace tw
