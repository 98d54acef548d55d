#pragma once
// The plot objects: the object table, the special objects, the kind factory, the sub-command
// table and the object instruction `PlotObj`. Kinds and sub-commands live in files of their own
// and register here (KindRegistry.cpp lists them); everything reaches windows through
// ObjectHost.

#include "core/Palette.h"
#include "core/Shell.h"
#include "objects/ObjectTable.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <Qt>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QContextMenuEvent;
class QMimeData;

namespace tw {

class AddinRegistry;
class EngineContext;
class ObjectControl;
class ObjectHost;
class Objects;
class ObjectsTextWriter;
class PictureBox;
struct KindPage;  // the kind's page in the object editor, which defines it

// One object instruction on its way through `PlotObj`: the text, its parts and its mode.
struct ObjectCall {
    Objects& objects;
    QString data;  // the instruction text as passed
    QString datp;  // the first character of the line that carried it
    QString head;  // before the first ".", trimmed
    QString sub;   // the sub-command after short forms and "&", letter case kept
    QString subUpper;
    QString values;  // everything after the first "="
    // Still unhandled: a sub-command that acts on something clears it; the "not defined"
    // reports and the add-in fallback read it.
    bool notHandled = true;
    // The log-and-continue mode: once on, a failing step writes "frmmain.PlotObj  " to the
    // error log and the next step runs. Off, a failure ends the instruction with the object
    // error report.
    bool logAndContinue = false;
    // The names rule of the sub-command's row.
    NameRule rule = NameRule::Pattern;
    // Set by a kind's SET steps that end the instruction (a list that holds the value already,
    // an object plot given no value): SET sets no object after that one.
    bool ended = false;

    // Field k of the values as split (field 0 is a blank, field 1 the first value), "" past
    // the last.
    QString field(int k) const;
    // Runs one step under the instruction's failure mode.
    template <class F>
    void step(F&& body);
    // Visits records 1 to ObjCount whose name matches the head by `rule`, in index order (the
    // count read afresh each time); each visit marks the instruction handled. True when one
    // matched.
    template <class F>
    bool forEachMatch(NameRule rule, F&& each);
    template <class F>
    bool forEachMatch(F&& each) { return forEachMatch(rule, std::forward<F>(each)); }

    void logStepFailure();
};

// What a kind registers: its keyword, its control array, its default size in object-area units,
// its template and its steps.
struct ObjectKind {
    QString keyword;  // "OBUTTON" ... "OPLOT"
    // The control array's name (a new control is named after it with its element number,
    // "BUTN3") and the default size.
    QString array;
    QSizeF defaultSize;
    // The head its sample in the object editor's palette drags onto the area ("oButton."): a
    // drop creates an object of the kind only from that very text.
    QString sample;
    // The template: a new control of the kind on the object area, wrapped.
    std::function<std::shared_ptr<ObjectControl>(PictureBox* area)> makeControl;
    // Creation of an object named `name` from the instruction's fields.
    std::function<void(ObjectCall& call, const QString& name)> create;
    // SET on record `index`, CLEAR on record `index`.
    std::function<void(ObjectCall& call, int index)> set;
    std::function<void(ObjectCall& call, int index)> clear;
    // Removal of record `index`'s control from the window; unset: the wrapper's unload.
    std::function<void(int index)> remove;

    // --- What else differs by kind.
    // Its lines in the objects text (BuildObj), its creation line first; `name` is the name the
    // lines give the object.
    std::function<void(ObjectsTextWriter& out, const PlotObjRec& rec, const QString& name)> writeText;
    // Its own macro values: the value of the property `suffix` (the text after the object's
    // name, in capitals, "." included); false when the kind has no such property.
    std::function<bool(const PlotObjRec& rec, QStringView suffix, QString& value)> property;
    // Its redraw at a new size (MOVE and the window layout) of record `index`.
    std::function<void(int index)> resized;
    // The picture its SNAP saves; unset: the kind has none.
    std::function<QImage(const PlotObjRec& rec)> snapshot;
    struct Traits {
        bool hasColours = true;        // ".BC" and ".FC" read its colours
        bool hasFont = true;           // FONT sets its font
        bool heightFromFont = false;   // its height is its font's: the layout and the editor keep it
        bool restoreRunsCode = false;  // a configuration set's value runs its code, as typed text does
    } traits;
    // Its page in the object editor, which the editor registers (Objects::setEditorPage).
    std::shared_ptr<const KindPage> editorPage;
};

// The picture on a record's canvas: the snapshot of the kinds that draw on one. A record
// without a canvas has none ("not supported").
QImage canvasPicture(const PlotObjRec& rec);

// The timer objects `PTimer(0)` and `PTimer(1)`: a timer and the code text its tag holds.
struct TimerObject {
    QTimer timer;
    QString tag;
};

class Objects {
public:
    Objects(EngineContext& app, ObjectHost& host);
    ~Objects();
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;

    EngineContext& app() { return m_app; }
    ObjectHost& host() { return m_host; }
    ObjectTable& table() { return m_table; }
    const ObjectTable& table() const { return m_table; }

    // The main window's load: the start values.
    void Form_Load();

    // The object instruction: `data` is the text after the keyword (or a drawing line's
    // arguments), `datp` the first character of the line that carried it. While a plot file's
    // line runs, an instruction a file may not bring (fileMayRun) is reported " -- Not allowed in
    // a plot file" and does nothing.
    void PlotObj(const QString& data, const QString& datp = QString());
    // Whether an object instruction may run from a plot file, read by this front's own reading
    // of `data` (whole-line command, head, sub-command after its short forms) as PlotObj gets it
    // from a line whose first character is `datp`. The lines the objects text and the drawing
    // list write: from an instruction ("!"), the whole-line CLEAR, the creation of any kind and of
    // add-ins, the sub-commands CODE, UPDATE, VISIBLE, TIP, FONT, SET, CLEAR and ADD, and names no
    // sub-command takes (add-in properties, ".Load="); never the timer objects, the whole-line
    // UPDATE, LOCK and UNLOCK, a sub-command holding the macro pointer "&" (it is named only as
    // it runs) or a drawing on an object (the drawing list keeps those as "@" lines). From a
    // drawing line ("@", "^", "~"): only a drawing on an object, whose drawing the drawing frame
    // judges in turn.
    bool fileMayRun(const QString& data, QStringView datp);
    // The drawing an object instruction's text carries when it is a drawing on an object
    // ("name.DRAW=…", short form ".D="; no creation), read as this front reads it: its values
    // trimmed, as the object's drawing draws them. None for any other instruction.
    std::optional<QString> drawingOf(const QString& data);

    // --- The kind factory.
    // Registering a keyword again (tests stand kinds of their own in for built ones) replaces
    // the kind's template and steps; the rest of what the kind says of itself (its array, size,
    // writers and editor page where the new one gives none, and its traits) stays.
    void registerKind(ObjectKind kind);
    // The object editor's page of a kind.
    void setEditorPage(const QString& keyword, std::shared_ptr<const KindPage> page);
    // The redraw of record `index` at its new size, where its kind has one.
    void redrawResized(int index);
    // Whether a head in capitals is the keyword of a kind.
    bool isKindKeyword(const QString& upper) const { return kind(upper) != nullptr; }
    // Every kind registered, in the order registered.
    const std::vector<ObjectKind>& kinds() const { return m_kinds; }
    // The kind registered for a keyword (capitals), null when none is.
    const ObjectKind* kind(const QString& keyword) const;
    // The kind of a record ("POBJ:" + keyword) or of record `index`, null for add-ins and
    // unknown kinds.
    const ObjectKind* kindOf(const PlotObjRec& rec) const;
    const ObjectKind* kindOf(int index) const { return kindOf(m_table.record(index)); }

    // --- The sub-command table. Its rows, their order, names rule and "not defined" report are
    // fixed here; each row's step is registered by the file that builds it.
    void registerSubCommand(const QString& name, std::function<void(ObjectCall&)> run);
    bool hasSubCommand(const QString& name) const;
    // The names of the table's rows, in the order tested.
    static const QStringList& subCommandNames();
    // The short form of a sub-command in capitals ("C" gives "CODE"); other names as given.
    static QString longSubCommand(const QString& upper);
    // The short forms longSubCommand knows ("C" for "CODE" ...).
    static QStringList shortSubCommands();

    // --- The creation steps every kind shares, in the order a creation runs them (a kind puts
    // its own steps between them).
    // Steps 1 and 2 of the kind registered for `keyword`, which every creation begins with: the
    // limit, then the default size. The kind, or null when the instruction ends at the limit.
    const ObjectKind* beginCreation(const QString& keyword, bool leadingBlank = false, bool blanksAreEmpty = true);
    // Step 1, the limit: with 512 objects the report "Maximum number of objects defined-512"
    // (`leadingBlank`: with one blank before it) and false; the instruction then ends.
    bool underLimit(bool leadingBlank = false);
    // Step 2: fields 3 and 4 that are empty (with `blanksAreEmpty`, also all blanks) take the
    // kind's default size, written into the fields.
    void defaultSize(const ObjectKind& kind, bool blanksAreEmpty = true);
    // Step 3: a new control from the kind's template.
    std::shared_ptr<ObjectControl> newControl(const ObjectKind& kind);
    // Step 4: placement from fields 1 to 4 (x and y leading numbers, width and height strict
    // numbers), top := 100 - y. The place is kept in the control and returned.
    QRectF place(ObjectControl& control);
    // Step 5's common part: in front of the others, no tool tip, visible.
    void showNew(ObjectControl& control);
    // The control's font size from a base size: base x (window width in twips / 15) / 800.
    double scaledFontSize(double base) const;
    // Step 5's font size, for the kinds with a font-size field: the control's size := the
    // field's leading number scaled to the window (none at 0 or below: the template's stays);
    // the record's base size, the field made whole ("Overflow" beyond 16 bits), is returned.
    qint16 baseFont(ObjectControl& control, const QString& field) const;
    // A size field: the whole text must read as a single-precision number (blanks around it
    // allowed), else "Type mismatch".
    static float sizeField(const QString& text);
    // A colour field: its leading number made whole, a palette index 0 to 15 (else "Invalid
    // procedure call or argument"; beyond 16 bits "Overflow").
    static ColorRef paletteField(const QString& field);
    // A base font size field: its leading number made whole ("Overflow" beyond 16 bits).
    static qint16 wholeField(const QString& field);
    // Steps 6 to 9: the record (control, name, place, "POBJ:" + keyword; `fill` adds the kind's
    // own fields), the counts, the drag mode, the current object and the editor's list. The
    // new index.
    // `beforeEnd` runs on the new index after the drag mode, before the object becomes current
    // (a failure there leaves the object in the table, not current).
    int enter(std::shared_ptr<ObjectControl> control, const QString& name, const ObjectKind& kind,
              const QRectF& place, const std::function<void(PlotObjRec&)>& fill = {},
              const std::function<void(int index)>& beforeEnd = {});

    // --- Events of object controls. Handlers find their records by the control that raised the
    // event (every record of that control is visited, not only the first).
    // The action pattern: for each record of `control`, `store` keeps the new value (null: none),
    // `ObjCurName` := its name, and its code is queued with addRaw ("(ER)" → CR, "(ME)" → the
    // name; `erAnyCase` / `meAnyCase` say whether the markers are matched in any letter case).
    // `setsCurName` false: `ObjCurName` stays as it was (the check box's report).
    void action(const QWidget* control, bool erAnyCase, bool meAnyCase,
                const std::function<void(PlotObjRec& rec)>& store = {}, bool setsCurName = true);
    // The edit gesture: right button with Shift alone makes each record of `control` the
    // current object, shows the editor while the toolbar is visible and loads the object in it.
    // True when the gesture was made.
    bool editGesture(const QWidget* control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A context menu asked for by the mouse with the gesture's keys: an edit field shows none,
    // the gesture opens the editor alone.
    static bool editGestureMenu(const QContextMenuEvent& e);
    // An object's code prepared for queueing: "(ER)" → CR, "(ME)" → `name`.
    static QString preparedCode(const QString& code, const QString& name, bool erAnyCase, bool meAnyCase);
    // Who queues an object's code; each caller matches the two markers its own way (one row
    // per caller in Events.cpp).
    enum class CodeCaller {
        Run,             // the sub-command RUN
        AnalogArrival,   // "DA_" objects on each analog data line
        DigitalArrival,  // "DB_" objects on each digital line
        MessageArrival,  // "DM_" objects on each message line
        RunControlCode,  // the public operation
        Button,          // a button's click
        WholeLineUpdate, // the whole-line UPDATE's update codes
        Image,           // a release on an image or an image button
        Alarm,           // a meter's or gauge's alarm
        ListDoubleClick, // a list's double click
        DropDown,        // a drop-down's click and lost focus
    };
    static QString preparedCode(const QString& code, const QString& name, CodeCaller caller);
    void action(const QWidget* control, CodeCaller caller, const std::function<void(PlotObjRec& rec)>& store = {},
                bool setsCurName = true);

    // --- The main window's public operations on objects (for add-in controls).
    // Queues the code of record `index` ("(ER)" and "(ME)" in capitals only); `ObjCurName` is
    // kept. An index outside 0 to 512 fails with "Subscript out of range".
    void runControlCode(int index);
    // Makes `index` the current object, shows the editor while the toolbar is visible and
    // loads the current object into it.
    void Load_Obj_Edit(int index);
    int getControlNum() const { return m_table.ObjCountCopy; }
    // Kind and name of record `index`; an index above the count leaves both as they are, one
    // outside 0 to 512 fails with "Subscript out of range".
    void getControls(int index, QString& kind, QString& name) const;

    // --- Code queued by the data lines (the interpreter's hooks): on each analog line
    // `oAnalogCode` (also when empty), then every object whose name holds "DA_"; on each
    // digital line the "DB_" objects; on each message line the "DM_" objects, and, for a shown
    // message, `oMessageCode` (also when empty).
    void analogArrival();
    void digitalArrival();
    void messageArrival();
    void messageCode();

    // --- The object area's own events and the timer objects' ticks (all between instructions).
    // A drop at (x, y) in area units: a palette sample or an add-in file becomes a new object
    // there, an object's widget is moved there; other data is ignored.
    void PicBack_DragDrop(const QMimeData* data, double x, double y);
    // `button`: 1 left, 2 right, 4 middle (on a move the buttons held); `shift`: 1 Shift,
    // 2 Ctrl, 4 Alt, added.
    void PicBack_MouseMove(int button, int shift, double x, double y);
    void PicBack_MouseUp(int button, int shift, double x, double y);
    void PTimer_Timer(int index);
    // The banners' timer (100 ms, from the main window's load on) and its tick, which moves
    // every banner (BannerKind.cpp).
    QTimer tmrBanner;
    void tmrBanner_Timer();
    // The drag data of an object's widget when the object may be dragged (drag mode 1); null
    // for a widget of no object or one that is locked.
    std::unique_ptr<QMimeData> objectDragData(const QWidget* widget);
    // The macro values of the object area: "OBACK.X" and "OBACK.Y" anywhere in `upperName`
    // replace `value` by the background point.
    void objectAreaValue(const QString& upperName, QString& value) const;
    // The last background point in percent, x from the left, y from the bottom, 0 to 100.
    float BackPointX = 0;
    float BackPointY = 0;

    // --- Removal.
    // Removes one object (DELETE): its control, then the records above move down.
    void removeObject(int index);
    // Removes every object widget (the program's end).
    void unloadAll();

    // --- Readers.
    std::vector<LayoutObject> layoutObjects() const;
    // The variable dump's lines, "kind.name = value".
    QStringList objectDump() const;

    // --- The special objects.
    QString oBackCode;
    QString oAnalogCode;
    QString oMessageCode;
    QString oResetCode;
    std::array<TimerObject, 2> PTimer;
    // The background picture's full file name, "" when the background is a colour.
    QString backImage;
    // Add-in controls "objc" & n, n from 1 to 100; numbers are never reused before CLEAR.
    std::array<std::shared_ptr<ObjectControl>, 101> AddinControls;
    int AddinCount = 0;

    // The instruction being run (the innermost one while an UPDATE nests); null between them.
    ObjectCall* current() { return m_current; }

    // Seams of the add-in controls, set by their file: creation of an add-in named by the
    // call's sub-command; `setcontrolprop` of record `index` (true when it took the property).
    struct AddinHooks {
        std::function<void(ObjectCall& call)> create;
        // SET of add-in record `index`: `setString` with the whole value text.
        std::function<void(int index, const QString& valueText)> setString;
        std::function<bool(int index, const QString& property, const QString& value)> setcontrolprop;
        // TIP of add-in record `index`: `setcontroltip` with the tip text.
        std::function<void(int index, const QString& text)> setcontroltip;
    } addinHooks;
    // The add-in controls installed in the program's Controls folder (AddinKind.cpp).
    AddinRegistry& addinRegistry();

private:
    struct SubCommandRow {
        QString name;
        NameRule rule;
        bool reportsNotDefined;
        std::function<void(ObjectCall&)> run;
        // Whether its steps read the split fields (DRAW reads the values whole).
        bool readsFields = true;
    };

    void runInstruction(ObjectCall& call);
    // The whole-line CLEAR.
    void clearAll(ObjectCall& call);
    void updateAll();
    void lockAll(bool lock);
    void removeControl(int index);
    // An add-in's control leaves the object area by its name "objc" & number (AddinKind.cpp).
    void removeAddin(int index);
    // The records whose names hold "DA_", "DB_", "DM_" (any letter case), found again only
    // after the table changed: the data lines ask for them on every line.
    struct ArrivalObjects {
        unsigned generation = 0;
        int count = -1;
        std::vector<int> analog, digital, message;
    };
    const ArrivalObjects& arrivalObjects();
    void queueArrivalCode(const std::vector<int>& indexes, CodeCaller caller);

    EngineContext& m_app;
    ObjectHost& m_host;
    ObjectTable m_table;
    std::vector<ObjectKind> m_kinds;
    std::vector<SubCommandRow> m_rows;
    // The last head part read ("name.sub") and what it gave: a run of instructions to one
    // object (every point of an object plot, and its redraw) reads the same head part.
    struct HeadPart {
        QString text;  // null: none read yet
        QString head, sub, headUpper;
        QString subLong, subUpper;  // the sub-command after short forms, as written and in capitals
        bool addin = false, kindKeyword = false, pointer = false;  // pointer: "&" in the sub-command
        int row = -1;  // the row named subUpper; -1 none
    };
    HeadPart m_lastHead;
    // The values text of the running instruction, written in place when no one kept the last.
    QString m_valuesStore;
    const HeadPart& readHeadPart(QStringView text);
    // The head part of an instruction's text (before its first "="), read by readHeadPart.
    const HeadPart& readInstructionHead(const QString& data);
    ObjectCall* m_current = nullptr;
    std::shared_ptr<AddinRegistry> m_addinRegistry;
    // The object widget being dragged and the key its drag data carries.
    QPointer<QWidget> m_dragWidget;
    QString m_dragKey;
    ArrivalObjects m_arrival;
    // A control made by a creation and not yet entered in the table: a creation that fails in
    // between (failure mode A) unloads it, since no instruction could reach it afterwards.
    std::shared_ptr<ObjectControl> m_unentered;
};

template <class F>
void ObjectCall::step(F&& body)
{
    if (!logAndContinue) {
        body();
        return;
    }
    try {
        body();
    } catch (...) {
        logStepFailure();
    }
}

template <class F>
bool ObjectCall::forEachMatch(NameRule rule, F&& each)
{
    bool any = false;
    ObjectTable& t = objects.table();
    for (int i = 1; i <= t.ObjCount; ++i) {
        if (!nameMatches(t.record(i).name, head, rule))
            continue;
        any = true;
        notHandled = false;
        each(i);
    }
    return any;
}

// Registers every built kind and sub-command with the front.
void registerObjectKinds(Objects& objects);

}  // namespace tw
