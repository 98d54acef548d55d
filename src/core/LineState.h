#pragma once
// What the pass keeps of the lines it read, for the macro values that read it: the latest
// message, the fields of a line split at the special parse delimiter, and the last digital line;
// where the line it runs came from; and what a data log's replay left out.

#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// What the pass reads a line as, once expanded: the one reading that decides which step the
// line goes to (Interpreter::lineClass). Comment lines and drawing lines keep their class while
// the switches that would take them are off; the pass then lets them go unrun. Ignored: an
// empty line, or a number while "Plot Data" is off.
enum class LineClass { AnalogData, Comment, Instruction, Digital, Drawing, Message, Ignored };

struct LineState {
    QString lastMessage;      // the latest message (also an analog line under special parsing)
    QStringList SplitFields;  // fields read by the macro value "PARSE"
    // The last digital line after its "%", its CR included; empty before the first one. The
    // macro values "DIGITAL", "DIN" and "BIT" read it. The plot reset makes it "0" (New Plot,
    // which resets the plot, empties it first): a new plot has no bits of the one before.
    QString lastDigitalLine;
    // Where the line being handled came from: none is, a plot file's line is (what it sets, a
    // value, an entry, a text, a reset, and what the maximum's rules do after it, is the state
    // the file saved, not an act, so nothing it causes queues an event's code; see eventsHeld),
    // or a line of any other source is (a board's, a macro's, the user's).
    enum class Source { None, PlotFile, Other };
    Source lineSource = Source::None;
    // A plot file is being opened, or the window has not settled since: the redraw, the layout
    // and the focus changes that follow an opening are no acts either. Set by the opening,
    // cleared by the program once its window has settled (see eventsHeld).
    bool openingSettles = false;
    // The defaults an opening restores first end the plot you had: its reset runs the reset
    // code and routine as any reset does, though the opening's span holds every other event.
    bool openingReset = false;
    // An opening restores the plot: a pass ends at the board's next line. The board's lines
    // wait until the file's points, lines and maximum are in place, and then run as lines after
    // a new plot do, kept behind the file's points under its maximum.
    bool boardLinesWait = false;
    // While a data log is replayed: what of its records was left out (fields that would make
    // another kind of line, lines their expansion made into one), told once as the replay ends.
    struct LeftOut {
        qsizetype count = 0;
        QString first;  // the first text left out, as the report shows it
    };
    std::optional<LeftOut> replayLeftOut;
};

}  // namespace tw
