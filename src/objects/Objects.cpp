// The object instruction `PlotObj`: the echo, the whole-line commands (CLEAR, UPDATE, LOCK,
// UNLOCK), the split into head, sub-command and values, creation by kind keyword, the
// sub-command table and the add-in fallback, under the instruction's two failure modes.

#include "objects/Objects.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/LineState.h"
#include "core/LogList.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "macro/Expansion.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "plot/PictureBox.h"

#include <QImage>
#include <QStringBuilder>

#include <utility>

namespace tw {

namespace {

// The sub-command table in the order tested: name, names rule, whether a head that matched
// nothing is reported.
struct RowSpec {
    const char* name;
    NameRule rule;
    bool reportsNotDefined;
};
// The constructor copies these rows without a function and `registerSubCommand` fills them in by
// name. A name missing here cannot be registered, so a new sub-command starts with a row in this
// table.
constexpr RowSpec kRows[] = {
    {"CODE", NameRule::Pattern, false},    {"INDEX", NameRule::Exact, false},
    {"INSERT", NameRule::Exact, false},    {"MAX", NameRule::Exact, false},
    {"TRANSPARENT", NameRule::Exact, false}, {"REMOVE", NameRule::Exact, false},
    {"UPDATE", NameRule::Pattern, false},  {"SNAP", NameRule::Pattern, false},
    {"FONT", NameRule::Pattern, false},    {"TIP", NameRule::Pattern, false},
    {"SF", NameRule::Exact, false},        {"RUN", NameRule::Pattern, true},
    {"DELETE", NameRule::Pattern, false},  {"VISIBLE", NameRule::Pattern, true},
    {"SET", NameRule::Pattern, false},     {"LIST", NameRule::Exact, false},
    {"ADD", NameRule::Exact, false},       {"CLEAR", NameRule::Pattern, true},
    {"GRID", NameRule::Pattern, false},    {"DRAW", NameRule::Exact, false},
    {"MOVE", NameRule::Pattern, true},
};

// Short forms of sub-commands, applied in this order to the sub-command in capitals.
constexpr std::pair<const char*, const char*> kShortForms[] = {
    {"CLR", "CLEAR"}, {"C", "CODE"}, {"DEL", "DELETE"}, {"V", "VISIBLE"}, {"M", "MOVE"}, {"U", "UPDATE"},
    {"F", "FONT"},    {"D", "DRAW"}, {"I", "INDEX"},    {"R", "REMOVE"},  {"A", "ADD"},
};

}  // namespace

// An index outside the split fields gives an empty text, so a step can ask for an optional value
// without counting first. The fields belong to the program, not to this call: a nested instruction
// that splits its own values replaces them, so read what is needed before running other lines.
QString ObjectCall::field(int k) const
{
    const QStringList& f = objects.app().fields().ParsedFields;
    return k >= 0 && k < f.size() ? f.at(k) : QString();
}

void ObjectCall::logStepFailure() { logTrapped(objects.app(), QStringLiteral("frmmain.PlotObj  ")); }

Objects::Objects(EngineContext& app, ObjectHost& host) : m_app(app), m_host(host)
{
    // The last member is `readsFields`, false for DRAW alone: its values are not split before its
    // step runs.
    for (const RowSpec& r : kRows)
        m_rows.push_back({QLatin1String(r.name), r.rule, r.reportsNotDefined, {}, qstrcmp(r.name, "DRAW") != 0});
    for (size_t i = 0; i < PTimer.size(); ++i) {
        QTimer& timer = PTimer[i].timer;
        timer.setObjectName(QStringLiteral("PTimer"));
        // `i` is captured by value, so each timer hands on its own index and not the loop's last
        // one.
        QObject::connect(&timer, &QTimer::timeout, [this, i] {
            guardEntry(m_app, QStringLiteral("frmmain.PTimer_Timer"), [&] { PTimer_Timer(int(i)); });
        });
    }
    Form_Load();
    // Comes after the rows are filled: a kind registers its sub-commands by name, and
    // `registerSubCommand` throws for a name that has no row yet.
    registerObjectKinds(*this);
}

Objects::~Objects() = default;

void Objects::Form_Load()
{
    m_table.ObjCount = 0;
    m_table.ObjCountCopy = 0;
    m_table.objLock = true;
    for (TimerObject& t : PTimer) {
        t.timer.stop();
        t.timer.setInterval(0);
        t.tag.clear();
    }
    // Stands after the loop because the loop empties the tag of timer 0 as well.
    PTimer[0].tag = QStringLiteral("!POBJ Update");
    tmrBanner.start();
}

// A keyword registered again replaces its entry in place, so `m_kinds` holds one entry per
// keyword. What the new entry leaves empty among the members below is taken over from the old one,
// which lets a later registration supply only a part. `create` and `remove` are not taken over:
// they count as the new entry gives them, even when empty.
void Objects::registerKind(ObjectKind kind)
{
    for (ObjectKind& k : m_kinds)
        if (k.keyword == kind.keyword) {
            const auto keep = [](auto& given, auto& kept) {
                if (!given)
                    given = std::move(kept);
            };
            if (kind.array.isEmpty())
                kind.array = k.array;
            if (kind.defaultSize.isEmpty())
                kind.defaultSize = k.defaultSize;
            if (kind.sample.isEmpty())
                kind.sample = k.sample;
            keep(kind.writeText, k.writeText);
            keep(kind.property, k.property);
            keep(kind.resized, k.resized);
            keep(kind.snapshot, k.snapshot);
            keep(kind.editorPage, k.editorPage);
            // Unlike the members above, the traits come from the earlier entry whatever the new
            // one holds; to change them, change the first registration.
            kind.traits = k.traits;
            k = std::move(kind);
            return;
        }
    m_kinds.push_back(std::move(kind));
}

// An unknown keyword changes nothing and is not reported. Moving the page inside the loop works
// because `registerKind` keeps keywords unique, so at most one entry takes it.
void Objects::setEditorPage(const QString& keyword, std::shared_ptr<const KindPage> page)
{
    for (ObjectKind& k : m_kinds)
        if (k.keyword == keyword)
            k.editorPage = std::move(page);
}

void Objects::redrawResized(int index)
{
    const ObjectKind* k = kindOf(index);
    if (k && k->resized)
        k->resized(index);
}

// The comparison minds letter case, so callers pass the keyword in capitals, as `runInstruction`
// does with `headUpper`. Null means that no such kind is registered.
const ObjectKind* Objects::kind(const QString& keyword) const
{
    for (const ObjectKind& k : m_kinds)
        if (k.keyword == keyword)
            return &k;
    return nullptr;
}

const ObjectKind* Objects::kindOf(const PlotObjRec& rec) const
{
    // The record holds "POBJ:" and then the keyword, so the keyword starts at position 5. An
    // add-in's "POCX:" text fails the prefix test and gives null, which is why callers test the
    // result before they use it.
    const QString& kind = rec.kind;
    if (!kind.startsWith(QLatin1String("POBJ:")))
        return nullptr;
    for (const ObjectKind& k : m_kinds)
        if (QStringView(kind).mid(5) == k.keyword)
            return &k;
    return nullptr;
}

// A second registration of the same name replaces the first. A name without a row is a programming
// error and throws `std::logic_error`, not the `RunError` of a failing instruction.
void Objects::registerSubCommand(const QString& name, std::function<void(ObjectCall&)> run)
{
    for (SubCommandRow& row : m_rows)
        if (row.name == name) {
            row.run = std::move(run);
            return;
        }
    throw std::logic_error("no such object sub-command: " + name.toStdString());
}

// False both for a name without a row and for a row whose function was not registered.
bool Objects::hasSubCommand(const QString& name) const
{
    for (const SubCommandRow& row : m_rows)
        if (row.name == name)
            return bool(row.run);
    return false;
}

const QStringList& Objects::subCommandNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const RowSpec& r : kRows)
            n << QLatin1String(r.name);
        return n;
    }();
    return names;
}

// Expects capitals and compares whole words, so "CLR" becomes "CLEAR" and the later entry "C"
// leaves that alone. No long form is itself a short form, so at most one replacement happens.
QString Objects::longSubCommand(const QString& upper)
{
    QString result = upper;
    for (const auto& [shortForm, longForm] : kShortForms)
        if (result == QLatin1String(shortForm))
            result = QLatin1String(longForm);
    return result;
}

QStringList Objects::shortSubCommands()
{
    QStringList names;
    for (const auto& [shortForm, longForm] : kShortForms)
        names << QLatin1String(shortForm);
    return names;
}

// Runs one object instruction and turns its failure into a log entry or an error report. `data` is
// the text after the keyword, `datp` what stood before it: "!" for an instruction line, other text
// for a drawing line.
void Objects::PlotObj(const QString& data, const QString& datp)
{
    ProcTrace trace(m_app, "PlotObj");
    // A plot file's line is judged here, on this front's own reading of what it runs, whatever
    // road brought it (a line without a blank after the keyword, the shorthand, an expansion, a
    // drawing that holds an object instruction).
    if (m_app.lineState().lineSource == LineState::Source::PlotFile && !fileMayRun(data, datp)) {
        const QString line = datp == QLatin1String("!") ? datp % QStringLiteral("POBJ") % data
                                                         : datp % QStringLiteral("POBJ ") % data;
        m_app.shell().statusReport(line + QStringLiteral(" -- Not allowed in a plot file"));
        return;
    }
    ProgramState& st = m_app.state();
    ObjectCall call{*this, data, datp, {}, {}, {}, {}};
    // Instructions nest: `updateAll`, for one, calls `PlotObj` again. The outer call is kept here
    // and `Restore` puts it back on every way out, so after the nested one `m_current` points to a
    // live call again.
    ObjectCall* outer = m_current;
    m_current = &call;
    struct Restore {
        ObjectCall*& slot;
        ObjectCall* value;
        ~Restore() { slot = value; }
    } restore{m_current, outer};
    try {
        if (m_app.logList().logsObjects())
            m_app.logList().addLog(QStringLiteral("!POBJ ") + replacedata(m_app, data, 0));
        assignJoined(st.ErrContext, {u"Plot Object Error:   ", data});
        runInstruction(call);
        // Only lets go of the control; unloading it is left to the failure path below, which must
        // not leave a half-made control behind.
        m_unentered.reset();
    } catch (...) {
        // `clearAll` sets this flag at its start, so a failure that gets out of it is logged as a
        // step failure and not reported as an object error.
        if (call.logAndContinue) {
            m_unentered.reset();
            call.logStepFailure();
            return;
        }
        if (m_unentered) {
            m_unentered->unload();
            m_unentered.reset();
        }
        // The object error report: the context set last, or the failure's own text.
        ErrorLog& errors = m_app.errors();
        errors.raise(currentFailureText());
        errors.ErrLog();
        errors.clearPending();
    }
}

void Objects::runInstruction(ObjectCall& call)
{
    ProgramState& st = m_app.state();
    // Compared without a copy: most instructions are long SET and DRAW lines.
    const QStringView whole = trimmedView(call.data);
    // The length is tested first, so a long line is put in capitals only if it could be the word.
    const auto wholeIs = [&](const char* word) {
        return whole.size() == qsizetype(qstrlen(word)) && ucase(whole) == QLatin1String(word);
    };
    if (wholeIs("CLEAR")) {
        clearAll(call);
        return;
    }
    // Unlike CLEAR, these three do not return: the text goes on below as an ordinary instruction
    // too, with the word as head and "Set" as sub-command.
    if (wholeIs("UPDATE"))
        updateAll();
    else if (wholeIs("LOCK"))
        lockAll(true);
    else if (wholeIs("UNLOCK"))
        lockAll(false);

    // Head part and values at the first "=", head and sub-command at the first "." (none:
    // "Set").
    const qsizetype eq = call.data.indexOf(u'=');
    // Only the first "=" separates: "P1.Code=A=B" gives the values "A=B". Without one the values
    // stay empty.
    if (eq >= 0) {
        assignJoined(m_valuesStore, {QStringView(call.data).mid(eq + 1)});
        call.values = m_valuesStore;
    }
    // Read at once, before any step can read another head part.
    const HeadPart& hp = readInstructionHead(call.data);
    call.head = hp.head;
    call.sub = hp.sub;
    // Set before the step runs, so a macro value "OBJ" read during it already gives this head,
    // even if no object matches.
    m_table.ObjCurName = call.head;
    // The fields of the values, split once the sub-command is known to read them.
    bool split = false;
    // The leading " ," puts a blank field 0 in front, so the first value is field 1, the one SNAP
    // reads as its file name. The exchange makes a second call do nothing.
    const auto splitFields = [&] {
        if (!std::exchange(split, true))
            m_app.fields().ParseData(QStringLiteral(" ,") % call.values);
    };
    assignJoined(st.ErrContext, {u"Object Error: ", call.data});

    if (hp.addin) {
        splitFields();
        if (!addinHooks.create)
            throw RunError(RunError::NotSupported);
        addinHooks.create(call);
        return;
    }
    // A creation gets the text after the dot as written. Short forms are applied only further
    // down, so "C" arrives in `create` as "C" and not as "CODE".
    if (hp.kindKeyword) {
        const ObjectKind* k = kind(hp.headUpper);
        splitFields();
        if (!k || !k->create)
            throw RunError(RunError::NotSupported);
        k->create(call, call.sub);
        return;
    }

    int rowIndex = hp.row;
    call.sub = hp.subLong;
    call.subUpper = hp.subUpper;
    QString& upper = call.subUpper;
    // The stored head part keeps its "&", because the pointer can differ from run to run. The
    // replacement works on the call's own copies, and the row is looked up again since the stored
    // one was found with "&" in the name. With the pointer "3", "X&" becomes "X3".
    if (hp.pointer) {
        const QString pointer = trim(m_app.macro().vars().MacPointer);
        call.sub.replace(u'&', pointer);
        upper.replace(u'&', pointer);
        rowIndex = -1;
        for (size_t r = 0; r < m_rows.size(); ++r)
            if (m_rows[r].name == upper)
                rowIndex = int(r);
    }
    if (rowIndex >= 0 && m_rows[size_t(rowIndex)].run) {
        const SubCommandRow& row = m_rows[size_t(rowIndex)];
        if (row.readsFields)
            splitFields();
        call.rule = row.rule;
        row.run(call);
        // A step clears `notHandled` once it finds its object. Only RUN, VISIBLE, CLEAR and MOVE
        // report a head that matched nothing; for the other rows the miss passes silently.
        if (row.reportsNotDefined && call.notHandled) {
            st.ErrContext = QStringLiteral(" Plot Object ") + call.head + QStringLiteral(" not defined");
            m_app.errors().ErrLog();
        }
        return;
    }

    // No sub-command of the table: an add-in control of that name may take it as a property.
    splitFields();
    // The loop does not stop at the first hit: each add-in of that name is offered the property,
    // and one that takes it is enough to count as handled.
    if (addinHooks.setcontrolprop)
        for (int i = 1; i <= m_table.ObjCount; ++i) {
            const PlotObjRec& rec = m_table.record(i);
            if (rec.isAddin() && equalsCI(rec.name, call.head)
                && addinHooks.setcontrolprop(i, call.sub, call.values))
                call.notHandled = false;
        }
    if (call.notHandled) {
        st.ErrContext = QStringLiteral(" Plot Object type ") + call.head + QStringLiteral(" or function ") + upper
                        + QStringLiteral(" not defined");
        m_app.errors().ErrLog();
    }
}

// Cutting at the first "=" keeps dots in the values out of the split: "P1=2.5" has the head "P1"
// and the sub-command "Set".
const Objects::HeadPart& Objects::readInstructionHead(const QString& data)
{
    const qsizetype eq = data.indexOf(u'=');
    return readHeadPart(eq < 0 ? QStringView(data) : QStringView(data).left(eq));
}

bool Objects::fileMayRun(const QString& data, QStringView datp)
{
    const QStringView whole = trimmedView(data);
    const auto wholeIs = [&](const char16_t* word) { return equalsCI(whole, word); };
    const HeadPart& hp = readInstructionHead(data);
    const bool creation = hp.addin || hp.kindKeyword;
    const bool drawing = !creation && hp.subUpper == QLatin1String("DRAW");
    // A drawing line's object instruction stays in the drawing list (or a point's text) and runs
    // again at every redraw: only a drawing on an object.
    if (datp != QLatin1String("!"))
        return drawing;
    if (wholeIs(u"CLEAR"))
        return true;
    if (wholeIs(u"UPDATE") || wholeIs(u"LOCK") || wholeIs(u"UNLOCK"))
        return false;
    if (creation)
        return true;
    if (hp.headUpper == QLatin1String("OTIMER0") || hp.headUpper == QLatin1String("OTIMER1"))
        return false;
    // With "&" in it the sub-command is known only when the instruction runs, so neither its name
    // nor its row can decide here.
    if (hp.pointer)
        return false;
    static const QStringList allowed{QStringLiteral("CODE"), QStringLiteral("UPDATE"), QStringLiteral("VISIBLE"),
                                     QStringLiteral("TIP"),  QStringLiteral("FONT"),   QStringLiteral("SET"),
                                     QStringLiteral("CLEAR"), QStringLiteral("ADD")};
    // A row of -1 means no table sub-command, which leaves only an add-in's property. Table rows
    // outside the list, such as SNAP and RUN, are refused, and so is DRAW after "!". A new row is
    // therefore refused until it is listed.
    return allowed.contains(hp.subUpper) || hp.row < 0;
}

// No value means that the instruction is not a drawing on an object; an empty text means a DRAW
// without "=", which is a drawing with nothing in it.
std::optional<QString> Objects::drawingOf(const QString& data)
{
    const HeadPart& hp = readInstructionHead(data);
    if (hp.addin || hp.kindKeyword || hp.subUpper != QLatin1String("DRAW"))
        return std::nullopt;
    const qsizetype eq = data.indexOf(u'=');
    // The drawing draws the values trimmed.
    return eq < 0 ? QString() : trimmedView(QStringView(data).mid(eq + 1)).toString();
}

// Splits a head part and keeps the last result, so judging a line and then running it splits it
// once. The reference points to that one store and its contents change with the next different
// head. "p1.c" gives the head "p1", the sub-command "c", both long forms "CODE" and row 0.
const Objects::HeadPart& Objects::readHeadPart(QStringView text)
{
    HeadPart& hp = m_lastHead;
    if (!hp.text.isNull() && hp.text == text)
        return hp;
    hp.text = text.toString();
    // A null text marks that nothing was read yet, so an empty head is stored as empty but not
    // null and can be found again.
    if (hp.text.isNull())
        hp.text = QLatin1String("");
    const qsizetype dot = text.indexOf(u'.');
    hp.head = trim(dot < 0 ? text : text.left(dot));
    hp.sub = dot < 0 ? QStringLiteral("Set") : trim(text.mid(dot + 1));
    hp.headUpper = ucase(hp.head);
    hp.addin = hp.headUpper.contains(QLatin1String("_OBJ")) || hp.headUpper == QLatin1String("OCX");
    hp.kindKeyword = isKindKeyword(hp.headUpper);
    // Keeps the letter case as written unless a short form is replaced; an add-in receives its
    // property name in this form.
    hp.subLong = hp.sub;
    hp.subUpper = ucase(hp.sub);
    for (const auto& [shortForm, longForm] : kShortForms)
        if (hp.subUpper == QLatin1String(shortForm)) {
            hp.subUpper = QLatin1String(longForm);
            hp.subLong = hp.subUpper;
        }
    hp.pointer = hp.subLong.contains(u'&');
    hp.row = -1;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].name == hp.subUpper)
            hp.row = int(r);
    return hp;
}

void Objects::clearAll(ObjectCall& call)
{
    call.logAndContinue = true;
    // The table-wide steps run on an empty table too: a later plot must not keep an old
    // background picture or add-in numbering.
    for (int i = 1; i <= m_table.ObjCount; ++i)
        call.step([&] { removeControl(i); });
    call.step([&] { AddinCount = 0; });
    call.step([&] { backImage.clear(); });
    call.step([&] {
        if (PictureBox* back = m_host.PicBack())
            back->setPicture(QImage());
    });
    call.step([&] {
        if (PictureBox* store = m_host.picPic())
            store->setPicture(QImage());
    });
    // Only after the loop above: `removeControl` needs each record's kind and control, which this
    // empties.
    m_table.removeAll();
    for (TimerObject& t : PTimer) {
        t.timer.stop();
        t.timer.setInterval(0);
        t.tag.clear();
    }
    ProgramState& st = m_app.state();
    // The plot gets the whole area back. This must precede the layout pass at the end.
    st.PlotPctWidth = 100;
    st.PlotPctHeight = 100;
    oBackCode.clear();
    oAnalogCode.clear();
    oMessageCode.clear();
    oResetCode.clear();
    call.step([&] {
        if (PictureBox* back = m_host.PicBack())
            back->setBackColor(m_host.buttonFace());
    });
    call.step([&] { m_host.load_names(); });
    // Last, so that the layout works on the emptied table, the cleared background picture and the
    // full plot size.
    call.step([&] { m_host.formResize(); });
}

void Objects::updateAll()
{
    // The count is taken once; a nested instruction may change the table on the way.
    const int count = m_table.ObjCount;
    for (int i = 1; i <= count; ++i) {
        const PlotObjRec& rec = m_table.record(i);
        // Also skips records emptied by a nested removal, since `empty` clears the update code;
        // the index then lies above the new count but still within the table.
        if (rec.updateCode.isEmpty())
            continue;
        QString text = preparedCode(rec.updateCode, rec.name, CodeCaller::WholeLineUpdate);
        // Line breaks are taken out so that code of several lines becomes the values of one SET
        // instruction.
        text.remove(u'\r');
        text.remove(u'\n');
        PlotObj(replacedata(m_app, rec.name + QStringLiteral(".Set=") + text, 0));
    }
}

void Objects::lockAll(bool lock)
{
    // The flag is set with each object: on an empty table it stays as it was, and the objects
    // created next follow the old flag.
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        // Drag mode 0 holds the object in place, 1 lets it be dragged.
        if (const auto& c = m_table.record(i).control)
            c->setDragMode(lock ? 0 : 1);
        m_table.objLock = lock;
    }
}

// Takes away the control only; the record stays counted until the caller removes or empties it. An
// add-in has its own way, then the kind's `remove` hook goes first, and plain unloading is left
// for kinds without one.
void Objects::removeControl(int index)
{
    PlotObjRec& rec = m_table.record(index);
    if (rec.isAddin()) {
        removeAddin(index);
        return;
    }
    const ObjectKind* k = kindOf(index);
    if (k && k->remove) {
        k->remove(index);
        return;
    }
    if (rec.control)
        rec.control->unload();
}

void Objects::removeObject(int index)
{
    // The control goes first: `removeAt` moves the later records down, after which `index` would
    // name the next object.
    removeControl(index);
    m_table.removeAt(index);
}

void Objects::unloadAll()
{
    // Records and count are left as they are, so the indexes hold through the whole loop.
    for (int i = 1; i <= m_table.ObjCount; ++i)
        trapped(m_app, QStringLiteral("frmmain.form_unload"), [&] { removeControl(i); });
}

std::vector<LayoutObject> Objects::layoutObjects() const
{
    std::vector<LayoutObject> out;
    out.reserve(size_t(m_table.ObjCount));
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        const PlotObjRec& r = m_table.record(i);
        const ObjectKind* k = kindOf(r);
        LayoutObject& o = out.emplace_back(LayoutObject{r.widget(), r.name, double(r.fontSize), double(r.topPct),
                                                        double(r.leftPct), double(r.heightPct), double(r.widthPct),
                                                        k && k->traits.heightFromFont, {}});
        // The hook keeps a copy of the function and the index as it is now. A later removal shifts
        // the records, so the list must be built afresh after one.
        if (k && k->resized)
            o.resized = [resized = k->resized, i] { resized(i); };
    }
    return out;
}

QStringList Objects::objectDump() const
{
    QStringList out;
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        const PlotObjRec& r = m_table.record(i);
        out << r.kind + u'.' + r.name + QStringLiteral(" = ") + variantText(r.value);
    }
    return out;
}

}  // namespace tw
