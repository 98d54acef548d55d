// The editing behaviour of the editor's field boxes and check boxes: whole-text selection on
// entry (the editor's one rule for it), the arrow keys on place and size, Enter, leaving a
// field, the "List Add:" item rule, check-box releases and the drops of the editor's own drags.
// What they hand on goes through the one apply routine. And the focus kept where the user put
// it while the entries are shown anew.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "objeditor/EditorHooks.h"
#include "objects/ListControls.h"
#include "objects/ObjectDrag.h"
#include "objects/Objects.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace tw {

namespace {

const QString kLostFocusProc = QStringLiteral("frmObjSet txtObj_lostfocus  ");

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// What a drop puts in a value box in place of its text: a file's full path (from the media
// list or its picture), or the tag of the widget dragged, which only the colour swatches carry
// (their palette index). Samples, add-in files, reference names and moved objects give none.
std::optional<QString> droppedValue(const ObjectDrag& drag)
{
    switch (drag.source) {
    case ObjectDrag::Source::File:
    case ObjectDrag::Source::Swatch:
        return drag.text;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Hands the watched boxes' events to the editor.
class FieldBoxFilter : public QObject {
public:
    FieldBoxFilter(ObjectEditor& editor) : QObject(&editor), m_editor(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        return (w && m_editor.fieldBoxEvent(w, e)) || QObject::eventFilter(watched, e);
    }

private:
    ObjectEditor& m_editor;
};

// The filter goes first: the boxes it watches are taken down with the window after this
// part of the editor is gone, and their last events must not reach it.
ObjectEditor::~ObjectEditor() { delete m_fieldFilter; }

void ObjectEditor::wireFieldBoxes()
{
    m_fieldFilter = new FieldBoxFilter(*this);
    for (QLineEdit* box : txtObj) {
        box->setAcceptDrops(true);
        box->installEventFilter(m_fieldFilter);
        WholeTextOnFocus::install(box);
    }
    WholeTextOnFocus::install(txtObjName);
    for (QWidget* w : std::initializer_list<QWidget*>{txtObjName, txtTT, txtObjUpdate, txtObjCode, chkVisible,
                                                      chkGrid, chkReset})
        w->installEventFilter(m_fieldFilter);
    txtObjUpdate->setAcceptDrops(true);
    // A code box's drops arrive at its viewport.
    txtObjCode->viewport()->installEventFilter(m_fieldFilter);
    // The add-in's value box: a drop only fills it; the control gets the text on Enter or when
    // the box is left.
    EditorHook::on(txtObjText).drop = [this](const QMimeData* data) {
        if (const std::optional<QString> v = droppedValue(ObjectDrag::read(data)))
            txtObjText->setText(*v);
    };
    // "Set" has no action: a press takes the focus, so the field being edited runs its leaving rule.
    cmdOK->setFocusPolicy(Qt::StrongFocus);
}

// The rules that are off while the "oMessage" entry left the current index at -1.
bool ObjectEditor::fieldHandlersOff() const { return m_app.objects().table().ObjCurrent == -1; }

// The entry control of the current object when it is a list or drop-down; null otherwise,
// also for a special entry's index or a stale one.
EntryControl* ObjectEditor::currentList()
{
    ObjectTable& t = m_app.objects().table();
    return t.ObjCurrent >= 1 && t.ObjCurrent <= t.ObjCount ? entryControlOf(t.record(t.ObjCurrent)) : nullptr;
}

bool ObjectEditor::fieldBoxEvent(QWidget* w, QEvent* e)
{
    const auto boxIndex = [this](const QWidget* x) {
        const auto it = std::find(txtObj.begin(), txtObj.end(), x);
        return it == txtObj.end() ? -1 : int(it - txtObj.begin());
    };
    const int i = boxIndex(w);
    switch (e->type()) {
    case QEvent::FocusOut: {
        // Another window taking the focus, or a menu opening, leaves no field. Nor does the
        // editor taking the field out of sight while it shows the entries anew (a drop's new
        // object rebuilds the list): Qt then moves the focus on, in the middle of the rebuild,
        // where an apply would write the shown fields into whatever entry the list holds.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !w->isVisible())
            return false;
        if (i >= 0)
            txtObj_LostFocus(i);
        else if (w == txtObjName)
            txtObjName_LostFocus();
        else if ((w == txtObjCode || w == txtTT || w == txtObjUpdate) && chkAutoSet->isChecked())
            OK_Click(0);
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (i >= 0 && i <= 3 && arrowKey(i, k->key(), k->modifiers()))
            return true;
        const QString typed = isEnter(k->key()) ? QStringLiteral("\r") : k->text();
        if (typed.isEmpty())
            return false;
        if (i >= 0)
            txtObj_KeyPress(i, typed);
        else if (w == txtObjCode || w == txtTT || w == txtObjName)
            editPending = true;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* box = qobject_cast<QCheckBox*>(w);
        if (!box || m_forwarding || (box != chkVisible && box != chkGrid && box != chkReset))
            return false;
        // The box takes its new state first, so that one click shows at once.
        m_forwarding = true;
        QCoreApplication::sendEvent(box, e);
        m_forwarding = false;
        if (box->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()) && chkAutoSet->isChecked())
            OK_Click(0);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        QWidget* target = w == txtObjCode->viewport() ? txtObjCode : w;
        if (i < 0 && target != txtObjUpdate && target != txtObjCode)
            return false;
        auto* d = static_cast<QDropEvent*>(e);
        if (ObjectDrag::read(d->mimeData()).source == ObjectDrag::Source::None)
            return false;
        d->acceptProposedAction();
        if (e->type() == QEvent::Drop)
            dropOnBox(target, d->mimeData());
        return true;
    }
    default:
        return false;
    }
}

bool ObjectEditor::arrowKey(int i, int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (fieldHandlersOff())
        return true;
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const double step = held == Qt::ShiftModifier ? 0.1 : 1;
    // Left/Right move "Left:" or change "Width:"; Up/Down move "Top:" (counted from the bottom)
    // or change "Height:", which grows downward.
    const bool place = i <= 1;
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    QLineEdit* box = txtObj[size_t(place ? (across ? 0 : 1) : (across ? 2 : 3))];
    const bool grows = across ? key == Qt::Key_Right : (key == Qt::Key_Up) == place;
    const std::optional<double> v = toNumber(box->text());
    if (!v)
        return true;
    box->setText(numText(*v + (grows ? step : -step)));
    OK_Click(i);
    return true;
}

void ObjectEditor::txtObj_KeyPress(int i, const QString& typed)
{
    editPending = true;
    if (fieldHandlersOff() || typed != QLatin1String("\r"))
        return;
    if (i == 5) {
        if (currentList())
            addListItem();
        return;
    }
    OK_Click(i);
}

void ObjectEditor::txtObj_LostFocus(int i)
{
    if (fieldHandlersOff())
        return;
    if (i == 5 && currentList())
        addListItem();
    else if (chkAutoSet->isChecked())
        trapped(m_app, kLostFocusProc, [&] { OK_Click(i); });
}

// "List Add:": a text becomes the last item, the last item is selected, the box is emptied.
// Nothing is applied and the record's value stays until the next apply.
void ObjectEditor::addListItem()
{
    QLineEdit* box = txtObj[5];
    EntryControl* list = currentList();
    // An entry the files could not keep stays in the box, told, for the user to mend.
    if (refusesUnstorable(5))
        return;
    trapped(m_app, kLostFocusProc, [&] {
        if (!list)
            throw RunError(RunError::ObjectNotSet);
        if (!box->text().isEmpty())
            list->appendEntry(box->text());
    });
    trapped(m_app, kLostFocusProc, [&] {
        if (!list)
            throw RunError(RunError::ObjectNotSet);
        selectQuietly(*list, list->count() - 1);
    });
    trapped(m_app, kLostFocusProc, [&] { box->clear(); });
}

void ObjectEditor::txtObjName_LostFocus()
{
    // A text the files could not keep stays shown, told, for the user to mend: the object is
    // not shown anew over it.
    if ((chkAutoSet->isChecked() || editPending) && refusesUnstorable())
        return;
    if (chkAutoSet->isChecked())
        OK_Click(0);
    Load_object(0);
}

void ObjectEditor::dropOnBox(QWidget* w, const QMimeData* data)
{
    const ObjectDrag drag = ObjectDrag::read(data);
    if (w == txtObjCode)
        return;
    if (w == txtObjUpdate) {
        if (drag.source != ObjectDrag::Source::Reference)
            return;
        // The form of the reference list shown: "Values", "Math", "Inst.", "Drawing".
        static const char* const kForms[][2] = {{"(", ")"}, {"[", "]"}, {"!", ""}};
        for (size_t k = 0; k < 3; ++k)
            if (optList[k]->isChecked())
                txtObjUpdate->setText(txtObjUpdate->text() + QLatin1String(kForms[k][0]) + drag.text +
                                      QLatin1String(kForms[k][1]));
        return;
    }
    auto* box = static_cast<QLineEdit*>(w);
    if (drag.source == ObjectDrag::Source::Reference)
        box->setText(box->text() + QLatin1Char('(') + drag.text + QLatin1Char(')'));
    else if (const std::optional<QString> v = droppedValue(drag))
        box->setText(*v);
    else
        return;
    if (chkAutoSet->isChecked())
        OK_Click(int(std::find(txtObj.begin(), txtObj.end(), box) - txtObj.begin()));
}

namespace {

// Takes every focus event of the widget it watches.
class FocusEventsTaken : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut;
    }
};

}  // namespace

ObjectEditor::FocusHold::FocusHold(ObjectEditor& editor) : m_editor(editor)
{
    QWidget* focus = QApplication::focusWidget();
    // Only a focus inside the editor is held; an open list keeps its own.
    if (editor.m_focusHeld || !focus || focus == &editor || focus->window() != &editor
        || QApplication::activePopupWidget())
        return;
    editor.m_focusHeld = true;
    m_chosen = focus;
    m_quiet = std::make_unique<FocusEventsTaken>();
    focus->installEventFilter(m_quiet.get());
    editor.setFocus(Qt::OtherFocusReason);
}

ObjectEditor::FocusHold::~FocusHold()
{
    if (!m_quiet)
        return;
    m_editor.m_focusHeld = false;
    if (m_chosen)
        m_chosen->removeEventFilter(m_quiet.get());
    m_quiet.reset();
    // Unless something else took the focus meanwhile (a box that was told), it goes back.
    const QWidget* now = QApplication::focusWidget();
    if (m_chosen && m_chosen->isVisible() && m_chosen->isEnabled() && (!now || now == &m_editor))
        m_chosen->setFocus(Qt::OtherFocusReason);
}

}  // namespace tw
