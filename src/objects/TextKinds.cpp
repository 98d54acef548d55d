// Text boxes ("OTEXT", the control array `Textobj`) and scrolling texts ("OSTEXT", `objoSText`).
// A text box queues its code when the user leaves it after a change of any text box (one flag
// for all, `textObjChanged`); a scrolling text only stores what it shows when it is left. Both
// show the line mark "\n" as a line break.

#include "objects/ScrollText.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "link/ReceiveQueue.h"
#include "objects/EditFieldControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "platform/TextPaste.h"
#include "plot/PictureBox.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace tw {

QString lineMarksToBreaks(const QString& text) { return replaced(text, u"\\n", u"\r\n"); }

QString breaksToLineMarks(const QString& text) { return replaced(text, u"\r\n", u"\\n"); }

namespace {

// The widgets' events as the kinds handle them; `leaving` is set while the object is removed,
// when Qt moves the focus away from a widget whose record is about to go.
struct FieldEvents {
    std::function<void()> focusIn;
    std::function<void()> focusOut;
    std::function<void(QMouseEvent*)> pressed;
    bool leaving = false;
    // The focus moving between controls: another window or a menu taking it for a while is
    // no leaving of the field.
    bool moves(const QFocusEvent* e) const
    {
        return !leaving && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
    }
};

// A text box or a scrolling text that reports its focus changes and presses to its kind.
template <class Field>
class EventField final : public Field {
public:
    using Field::Field;
    FieldEvents events;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        Field::focusInEvent(e);
        if (events.moves(e) && events.focusIn)
            events.focusIn();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        Field::focusOutEvent(e);
        if (events.moves(e) && events.focusOut)
            events.focusOut();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        Field::mousePressEvent(e);
        if (!events.leaving && events.pressed)
            events.pressed(e);
    }
    // The edit gesture opens the editor in place of the field's own menu.
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (Objects::editGestureMenu(*e))
            e->accept();
        else
            Field::contextMenuEvent(e);
    }
};
using ObjTextBox = EventField<QLineEdit>;
using ObjScrollText = EventField<PlainTextBox>;

// An edit field whose removal first marks it: the focus that leaves the widget then belongs
// to no object. So does the end of its record (the table going with the program's end).
template <class Widget>
class FieldControl : public EditFieldControl {
public:
    using EditFieldControl::EditFieldControl;
    ~FieldControl() override
    {
        if (m_widget)
            static_cast<Widget*>(m_widget.data())->events.leaving = true;
    }

    Widget& field() const { return static_cast<Widget&>(live()); }
    void unload() override
    {
        if (m_widget)
            field().events.leaving = true;
        ObjectControl::unload();
    }
};

class TextBoxControl final : public FieldControl<ObjTextBox> {
public:
    using FieldControl::FieldControl;
    QString text() const override { return field().text(); }
    void setText(const QString& text) override { field().setText(text); }
};

class ScrollTextControl final : public FieldControl<ObjScrollText> {
public:
    using FieldControl::FieldControl;
    // The text with its line breaks as CR LF, as the program writes them.
    QString text() const override { return replaced(field().toPlainText(), u"\n", u"\r\n"); }
    // Qt takes CR LF, a lone CR and a lone LF alike as a line break.
    void setText(const QString& text) override { field().setPlainText(text); }
    void append(const QString& text)
    {
        ObjScrollText& w = field();
        QTextCursor end(w.document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        w.setTextCursor(end);
    }
};

ScrollTextControl& scrollTextOf(PlotObjRec& rec)
{
    auto* c = dynamic_cast<ScrollTextControl*>(rec.control.get());
    if (!c || !c->widget())
        throw RunError(RunError::ObjectNotSet);
    return *c;
}

std::shared_ptr<ObjectControl> makeTextBox(Objects& objects, PictureBox* area)
{
    auto* box = new ObjTextBox(area);
    box->hide();
    auto control = std::make_shared<TextBoxControl>(box, area);
    control->setBackColor(qbColor(15));
    control->setForeColor(qbColor(0));
    EngineContext& app = objects.app();
    ProgramState& st = app.state();
    // A text a plot file's line sets is the state the file saved: leaving the box later runs no
    // code for it.
    QObject::connect(box, &QLineEdit::textChanged, box, [&app, &st] {
        if (!eventsHeld(app))
            st.textObjChanged = true;
    });
    // Deferred: the mouse press that gave the focus would otherwise place the caret over it.
    box->events.focusIn = [box] {
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus())
                box->setSelection(0, int(box->text().size()));
        });
    };
    box->events.focusOut = [&objects, &app, &st, box] {
        guardEntry(app, QStringLiteral("frmmain.Textobj_LostFocus"), [&] {
            if (!st.textObjChanged)
                return;
            st.textObjChanged = false;
            const QString shown = box->text();
            objects.action(box, false, true, [&shown](PlotObjRec& rec) { rec.value = shown; });
        });
    };
    box->events.pressed = [&objects, &app, box](QMouseEvent* e) {
        guardEntry(app, QStringLiteral("frmmain.Textobj_MouseDown"),
                   [&] { objects.editGesture(box, e->button(), e->modifiers()); });
    };
    return control;
}

std::shared_ptr<ObjectControl> makeScrollText(Objects& objects, PictureBox* area)
{
    auto* text = new ObjScrollText(area);
    text->hide();
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto control = std::make_shared<ScrollTextControl>(text, area);
    control->setBackColor(qbColor(15));
    control->setForeColor(qbColor(0));
    EngineContext& app = objects.app();
    ObjectControl* wrapper = control.get();
    text->events.focusOut = [&objects, &app, text, wrapper] {
        guardEntry(app, QStringLiteral("frmmain.objoSText_LostFocus"), [&] {
            const QString value = breaksToLineMarks(wrapper->text());
            ObjectTable& t = objects.table();
            for (int i = 1; i <= t.ObjCount; ++i)
                if (t.record(i).widget() == text)
                    t.record(i).value = value;
        });
    };
    text->events.pressed = [&objects, &app, text](QMouseEvent* e) {
        guardEntry(app, QStringLiteral("frmmain.objoSText_MouseDown"),
                   [&] { objects.editGesture(text, e->button(), e->modifiers()); });
    };
    return control;
}

// The shared creation of both kinds.
void createField(Objects& objects, const QString& keyword, const QString& name)
{
    const ObjectKind* kind = objects.beginCreation(keyword);
    if (!kind)
        return;
    QStringList& f = objects.app().fields().ParsedFields;
    if (f[5].isEmpty())
        f[5] = name;
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    const QRectF place = objects.place(*control);
    control->setText(lineMarksToBreaks(f[5]));
    objects.showNew(*control);
    setGivenColours(*control, f[6], f[7]);
    if (f[8].isEmpty())
        f[8] = QStringLiteral("9");
    const qint16 baseSize = objects.baseFont(*control, f[8]);
    const QString text = f[5];
    objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) {
        rec.fontSize = baseSize;
        rec.value = text;
    });
}

// The shared SET of both kinds.
void setField(ObjectCall& call, PlotObjRec& rec)
{
    ObjectControl* control = rec.control.get();
    if (!control)
        throw RunError(RunError::ObjectNotSet);
    if (!call.field(1).isEmpty()) {
        rec.value = call.field(1);
        control->setText(lineMarksToBreaks(call.field(1)));
    }
    setGivenColours(*control, call.field(2), call.field(3));
    // In points as given: the next layout pass scales the base size again.
    if (!call.field(4).isEmpty()) {
        const double points = val(call.field(4));
        if (points < 0 || points > 2160)
            throw RunError(RunError::InvalidPropertyValue);
        if (points > 0) {
            QFont font = control->font();
            font.setPointSizeF(points);
            control->setFont(font);
        }
    }
}

// The text box's lines in the objects text. A line break of the text (typed text is stored as
// shown) travels as "\n", which the creation shows as a break again.
void textBoxText(ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm)
{
    out.creation(r, "!POBJ oText.", nm, [&](const ObjectControl& c) {
        return QStringList{ObjectsTextWriter::marked(variantText(r.value)), paletteText(c.backColor()),
                           paletteText(c.foreColor()), QString::number(r.fontSize)};
    });
    out.fontLine(r, nm);
}

// A scrolling text's line breaks travel as "\n"; a text holding "," cannot be a field of the
// creation line and is added whole after it.
void scrollTextText(ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm)
{
    QString text;
    bool comma = false;
    out.step([&] {
        text = ObjectsTextWriter::marked(ObjectsTextWriter::controlOf(r).text());
        comma = text.contains(u',');
        return QString();
    });
    out.creation(r, "!POBJ oSText.", nm, [&](const ObjectControl& c) {
        return QStringList{comma ? QString() : text, paletteText(c.backColor()), paletteText(c.foreColor()),
                           QString::number(r.fontSize)};
    });
    out.fontLine(r, nm);
    if (comma) {
        out.line([&] { return QStringLiteral("!POBJ ") + nm + QStringLiteral(".Clear"); });
        out.line([&] { return QStringLiteral("!POBJ ") + nm + QStringLiteral(".ADD=") + text; });
    }
}

ObjectKind fieldKind(Objects& objects, const QString& keyword, const QString& array, QSizeF size,
                     std::function<std::shared_ptr<ObjectControl>(Objects&, PictureBox*)> make)
{
    ObjectKind k;
    k.keyword = keyword;
    k.array = array;
    k.defaultSize = size;
    k.makeControl = [&objects, make](PictureBox* area) { return make(objects, area); };
    k.create = [&objects, keyword](ObjectCall&, const QString& name) { createField(objects, keyword, name); };
    k.set = [&objects](ObjectCall& call, int index) { setField(call, objects.table().record(index)); };
    k.clear = [&objects](ObjectCall&, int index) { objects.table().record(index).control->setText(QString()); };
    return k;
}

}  // namespace

bool isScrollText(const PlotObjRec& rec) { return rec.kind == QLatin1String("POBJ:OSTEXT"); }

void appendScrollText(PlotObjRec& rec, const QString& text)
{
    ScrollTextControl& c = scrollTextOf(rec);
    c.append(lineMarksToBreaks(text));
    QString shown = c.text();
    if (shown.size() > 32000) {
        c.setText(shown.right(30000));
        c.append(QString());
        shown = c.text();
    }
    rec.value = breaksToLineMarks(shown);
}

void appendScrollLine(PlotObjRec& rec, const QString& line)
{
    scrollTextOf(rec).append(line + QStringLiteral("\r\n"));
}

void registerTextKinds(Objects& objects)
{
    ObjectKind box = fieldKind(objects, QStringLiteral("OTEXT"), QStringLiteral("Textobj"), QSizeF(15, 4), makeTextBox);
    box.sample = QStringLiteral("oText.");
    box.writeText = textBoxText;
    // A text box's code runs on a value typed into it; a restored value is one.
    box.traits.restoreRunsCode = true;
    objects.registerKind(std::move(box));
    ObjectKind scroll =
        fieldKind(objects, QStringLiteral("OSTEXT"), QStringLiteral("objoSText"), QSizeF(15, 10), makeScrollText);
    scroll.sample = QStringLiteral("oSText.");
    scroll.writeText = scrollTextText;
    objects.registerKind(std::move(scroll));
}

}  // namespace tw
