// The common pattern of the object controls' events: the action that queues an object's code,
// and the edit gesture that opens the object editor on it.

#include "app/App.h"
#include "core/TextNum.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"

namespace tw {

QString Objects::preparedCode(const QString& code, const QString& name, bool erAnyCase, bool meAnyCase)
{
    QString text = code;
    text.replace(QLatin1String("(ER)"), QStringLiteral("\r"), erAnyCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    text.replace(QLatin1String("(ME)"), name, meAnyCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return text;
}

void Objects::action(const QWidget* control, bool erAnyCase, bool meAnyCase,
                     const std::function<void(PlotObjRec& rec)>& store, bool setsCurName)
{
    if (!control)
        return;
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        PlotObjRec& rec = m_table.record(i);
        if (rec.widget() != control)
            continue;
        if (store)
            store(rec);
        if (setsCurName)
            m_table.ObjCurName = rec.name;
        addRaw(m_app, preparedCode(rec.code, rec.name, erAnyCase, meAnyCase));
    }
}

bool Objects::editGesture(const QWidget* control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers keys = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!control || button != Qt::RightButton || keys != Qt::ShiftModifier)
        return false;
    bool made = false;
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        if (m_table.record(i).widget() != control)
            continue;
        made = true;
        m_table.ObjCurrent = i;
        if (m_host.toolbarVisible())
            m_host.showEditor();
        int current = 0;
        m_host.Load_object(current);
    }
    return made;
}

}  // namespace tw
