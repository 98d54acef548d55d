// The list sub-commands: INDEX selects an entry by number, INSERT puts a text before the selected
// entry, REMOVE takes one out, LIST replaces the entries by the numbers among the values, and ADD
// appends a text (or a block of the lookup table file) to lists, drop-downs and scrolling texts.
// They treat every object bearing the name exactly, in table order; other kinds stay as they are.

#include "core/EngineContext.h"
#include "core/Paths.h"
#include "core/RegularFile.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "macro/MacroEngine.h"
#include "objects/ListControls.h"
#include "objects/Objects.h"
#include "objects/ScrollText.h"

#include <QFile>

namespace tw {

namespace {

// Visits each object of the name that has entries.
template <class F>
void forEachEntryObject(ObjectCall& call, F&& each)
{
    call.forEachMatch([&](int i) {
        PlotObjRec& rec = call.objects.table().record(i);
        if (EntryControl* c = entryControlOf(rec))
            each(*c, rec);
    });
}

// The text before the instruction's first "=" (all of it when it has none).
QString headPart(const ObjectCall& call)
{
    const qsizetype eq = call.data.indexOf(u'=');
    return eq < 0 ? call.data : call.data.left(eq);
}

// INDEX, INSERT and ADD: the instruction without any "head part=", so that a text may hold
// commas.
QString textArgument(const ObjectCall& call)
{
    QString arg = call.data;
    arg.remove(headPart(call) + u'=');
    return arg;
}

// An entry number: the leading number made whole (ties to the even one).
double entryNumber(const QString& arg) { return roundHalfEven(val(arg)); }

void index(ObjectCall& call)
{
    const double n = entryNumber(textArgument(call));
    forEachEntryObject(call, [&](EntryControl& c, PlotObjRec&) {
        if (n < 0 || n > c.count())
            throw RunError(RunError::InvalidPropertyValue);
        c.select(int(n) - 1);
    });
}

void insert(ObjectCall& call)
{
    const QString text = textArgument(call);
    forEachEntryObject(call, [&](EntryControl& c, PlotObjRec&) {
        const int row = c.selected();
        if (row < 0)
            throw RunError(RunError::InvalidCall);
        c.insertEntry(row, text);
    });
}

void remove(ObjectCall& call)
{
    QString given = call.data;
    given.remove(headPart(call));
    given.remove(u'=');
    forEachEntryObject(call, [&](EntryControl& c, PlotObjRec&) {
        const int before = c.selected();
        const double n = entryNumber(trim(given).isEmpty() ? QString::number(before + 1) : given);
        if (n < 1 || n > c.count())
            throw RunError(RunError::InvalidCall);
        const int row = int(n) - 1;
        c.removeEntry(row);
        // The entry that took its place, else the new last one, else none.
        c.select(row < c.count() ? row : c.count() - 1, entryRowAfterRemoval(before, row));
    });
}

void list(ObjectCall& call)
{
    forEachEntryObject(call, [&](EntryControl& c, PlotObjRec&) {
        c.clearEntries();
        for (int k = 1; k <= 50; ++k) {
            const QString value = call.field(k);
            if (isNumeric(value))
                c.appendEntry(value);
        }
        // A drop-down shows its first number and then its last; a list selects none.
        if (c.listSelects()) {
            c.select(0);
            c.select(c.count() - 1);
        }
    });
}

// A plain ADD to a list or drop-down: appended, the oldest going beyond the limit, and selected.
void addEntry(EntryControl& c, PlotObjRec& rec, const QString& text)
{
    const int limit = c.addLimit();
    int was = c.selected();
    c.appendEntry(text);
    if (c.count() > limit) {
        c.removeEntry(0);
        was = entryRowAfterRemoval(was, 0);
    }
    c.select(c.count() - 1, was);
    rec.value = c.text();
}

// The lines of the lookup table file, read whole (the file is closed before any entry is made):
// CR LF, a lone CR and a lone LF each end a line.
QStringList tableLines(EngineContext& app)
{
    QString text = fromBytes(readFileOrThrow(app, QStringLiteral("frmmain.PlotObj"),
                                             app.paths().toNative(app.macro().lookupTableFile()),
                                             FileBound::kMacroFile, RunError::FileNotFound));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The first column of a table line: its text up to and with the first TAB, blanks trimmed, then
// the TAB removed (blanks just before the TAB stay).
QString firstColumn(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    QString column = trim(tab < 0 ? QStringView(line) : QStringView(line).left(tab + 1));
    column.remove(u'\t');
    return column;
}

// The first columns of every block whose label line, in capitals and followed by "TABLE", is
// the argument (trimmed, in capitals).
QStringList tableBlock(const QStringList& lines, const QString& argument)
{
    const QString label = ucase(trim(argument));
    QStringList out;
    bool inBlock = false;
    for (const QString& line : lines) {
        if (!inBlock) {
            inBlock = ucase(line) + QLatin1String("TABLE") == label;
            continue;
        }
        const QString column = firstColumn(line);
        if (ucase(column) == QLatin1String("ENDLIST"))
            inBlock = false;
        else if (!column.isEmpty())
            out << column;
    }
    return out;
}

void add(ObjectCall& call)
{
    const QString text = textArgument(call);
    const bool fromTable = containsCI(call.data, u":TABLE");
    EngineContext& app = call.objects.app();
    call.forEachMatch([&](int i) {
        PlotObjRec& rec = call.objects.table().record(i);
        EntryControl* c = entryControlOf(rec);
        if (!c && !isScrollText(rec))
            return;
        if (!fromTable) {
            if (c)
                addEntry(*c, rec, text);
            else
                appendScrollText(rec, text);
            return;
        }
        const QStringList columns = tableBlock(tableLines(app), text);
        if (!c) {
            for (const QString& column : columns)
                appendScrollLine(rec, column);
            return;
        }
        c->clearEntries();
        for (const QString& column : columns)
            c->appendEntry(column);
        c->select(0);
        rec.value = c->text();
    });
}

}  // namespace

void registerListCommands(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("INDEX"), index);
    objects.registerSubCommand(QStringLiteral("INSERT"), insert);
    objects.registerSubCommand(QStringLiteral("REMOVE"), remove);
    objects.registerSubCommand(QStringLiteral("LIST"), list);
    objects.registerSubCommand(QStringLiteral("ADD"), add);
}

}  // namespace tw
