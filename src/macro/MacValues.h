#pragma once
// The macro-value lookup `macValues`: a name between "(" and ")" in a line, an operand of
// "!MATH", the value of "!MVAR" and "(PATH)" of the macro runner all read the running program
// through this one lookup. A name that names no value comes back as itself.
//
// The lookup keeps no cache: every call reads the live state. A named value costs one hash
// lookup of the upper-cased name; the families of unmatched names ("DATAVAL", "BIT", the
// channel statistics, "PARSE", "GREG;", the objects) run only for the names they qualify for.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace tw {

class EngineContext;
class MacValues;

// Call points into parts that own values the lookup reads. An unset call point reads the
// value's start value ("" for texts, "0" for the user fields) or, for the object stages,
// leaves the value as it is.
struct MacValueHooks {
    // Send and read-back instructions: `GrabText`, the text read by the last "GRAB".
    std::function<QString()> grabText;
    // Values window: user field n (0 to 9) as text.
    std::function<QString(int n)> userField;
    // Objects: `ObjCurName`, the name of the object that acted last.
    std::function<QString()> objCurName;
    // Snapshots: `LastSnapPath` (full path of the last snapshot) and `LastSnapName`.
    std::function<QString()> lastSnapPath;
    std::function<QString()> lastSnapName;
    // Objects: the object-area values ("OBACK.X", "OBACK.Y", "OBACK.BC", "OBACK.FC" anywhere in
    // the upper-cased name) and the object property values (an object's name, alone or with
    // "." and a property). Each replaces `value` on a match and leaves it otherwise; a failure
    // throws.
    std::function<void(const QString& upperName, QString& value)> objectAreaValue;
    std::function<void(const QString& name, QString& value)> objectValue;
};

// One entry of the named-value table: how to read it, and whether it returns at once (its
// name is then not trimmed and its value not normalised).
struct NamedValue {
    QString (*read)(MacValues&) = nullptr;
    bool earlyExit = false;
};
using NamedValueTable = QHash<QString, NamedValue>;

class MacValues {
public:
    explicit MacValues(EngineContext& app);

    // The lookup. `name` is updated in place: "&" replaced by the pointer and, unless the value
    // returns at once, trimmed. Failures of the lookup's early stages throw to the caller with
    // ErrContext naming the value; from the split-fields stage on they go to the error log.
    QString lookup(QString& name);

    EngineContext& app() { return m_app; }
    // The pointer `MacPointer` as a number in text ("5"); a pointer that is no number fails.
    QString pointerText() const;

    MacValueHooks hooks;

private:
    EngineContext& m_app;
};

// The plot read-outs: their named values, the digital bits ("BIT" and a number) and the
// channel statistics ("AINVAL" ... with a channel number).
void addPlotValues(NamedValueTable& table);
// The names the lookup knows as they are (its table), and the channel statistics' names, each
// taken with a channel number.
QStringList namedValueNames();
QStringList channelStatPrefixes();
// The bit of the last digital line that `name` (trimmed here) asks for: "1", "0" or another
// bit character.
QString digitalBitValue(EngineContext& app, QString& name);
// Replaces `value` by the channel statistic that `name` asks for, when it names one (the name
// is then trimmed). A channel outside 0..99 fails.
void channelStatValue(EngineContext& app, QString& name, QString& value);

}  // namespace tw
