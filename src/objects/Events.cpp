// The common pattern of the object controls' events: the action that queues an object's code,
// and the edit gesture that opens the object editor on it.

#include "core/EngineContext.h"
#include "core/TextNum.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"

#include <QContextMenuEvent>

#include <stdexcept>

namespace tw {

namespace {

// How each caller matches the line mark "(ER)" and the own-name mark "(ME)": in any letter case
// (true) or in capitals only.
struct CodeRule {
    Objects::CodeCaller caller;
    bool erAnyCase;
    bool meAnyCase;
};
// Each caller needs exactly one row, since codeRule takes the first match and throws when there is
// none. A new CodeCaller value must therefore be added here as well.
constexpr CodeRule kCodeRules[] = {
    {Objects::CodeCaller::Run, true, true},
    {Objects::CodeCaller::AnalogArrival, true, true},
    {Objects::CodeCaller::DigitalArrival, true, false},
    {Objects::CodeCaller::MessageArrival, true, false},
    {Objects::CodeCaller::RunControlCode, false, false},
    {Objects::CodeCaller::Button, false, true},
    {Objects::CodeCaller::WholeLineUpdate, false, true},
    {Objects::CodeCaller::Image, false, false},
    {Objects::CodeCaller::Alarm, false, false},
    {Objects::CodeCaller::ListDoubleClick, false, true},
    {Objects::CodeCaller::DropDown, false, false},
};

const CodeRule& codeRule(Objects::CodeCaller caller)
{
    for (const CodeRule& r : kCodeRules)
        if (r.caller == caller)
            return r;
    throw std::logic_error("no code rule for a caller");
}

}  // namespace

QString Objects::preparedCode(const QString& code, const QString& name, CodeCaller caller)
{
    const CodeRule& r = codeRule(caller);
    return preparedCode(code, name, r.erAnyCase, r.meAnyCase);
}

void Objects::action(const QWidget* control, CodeCaller caller, const std::function<void(PlotObjRec& rec)>& store,
                     bool setsCurName)
{
    const CodeRule& r = codeRule(caller);
    action(control, r.erAnyCase, r.meAnyCase, store, setsCurName);
}

// Line marks are replaced before the name goes in, so an "(ER)" inside an object's name does not
// split the line. For an object B1, the code "A(ER)(me)" becomes A, a carriage return and B1 under
// the Button rule; under DigitalArrival the "(me)" stays as written.
QString Objects::preparedCode(const QString& code, const QString& name, bool erAnyCase, bool meAnyCase)
{
    QString text = erAnyCase ? replacedCI(code, u"(ER)", u"\r") : replaced(code, u"(ER)", u"\r");
    return meAnyCase ? replacedCI(text, u"(ME)", name) : replaced(text, u"(ME)", name);
}

void Objects::action(const QWidget* control, bool erAnyCase, bool meAnyCase,
                     const std::function<void(PlotObjRec& rec)>& store, bool setsCurName)
{
    if (!control)
        return;
    // The scan does not stop at the first hit: each record that holds this control is stored to
    // and has its code queued.
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        PlotObjRec& rec = m_table.record(i);
        if (rec.widget() != control)
            continue;
        // Storing comes before queueing, so the event's values are in the record by the time its
        // code is prepared.
        if (store)
            store(rec);
        if (setsCurName)
            m_table.ObjCurName = rec.name;
        queueEventCode(m_app, preparedCode(rec.code, rec.name, erAnyCase, meAnyCase));
    }
}

namespace {

// The gesture's keys: Shift alone (of Shift, Ctrl and Alt).
bool gestureKeys(Qt::KeyboardModifiers modifiers)
{
    // Masking first ignores other modifiers such as the keypad flag, while Shift with Ctrl or Alt
    // still fails the comparison.
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier;
}

}  // namespace

// Tells whether a context menu request belongs to the edit gesture; one raised from the keyboard
// does not, even with Shift held.
bool Objects::editGestureMenu(const QContextMenuEvent& e)
{
    return e.reason() == QContextMenuEvent::Mouse && gestureKeys(e.modifiers());
}

// Returns true only when a record holds the control. Should several hold it, the editor is loaded
// for each in turn and the last one stays current.
bool Objects::editGesture(const QWidget* control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!control || button != Qt::RightButton || !gestureKeys(modifiers))
        return false;
    bool made = false;
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        if (m_table.record(i).widget() != control)
            continue;
        made = true;
        Load_Obj_Edit(i);
    }
    return made;
}

void Objects::Load_Obj_Edit(int index)
{
    // Neither host call below is given the index, so ObjCurrent has to be set before them.
    m_table.ObjCurrent = index;
    if (m_host.toolbarVisible())
        m_host.showEditor();
    int current = 0;
    m_host.Load_object(current);
}

}  // namespace tw
