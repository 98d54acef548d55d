#include "objeditor/EditorHooks.h"

#include "objects/ObjectDrag.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace tw {

EditorHook& EditorHook::on(QWidget* w)
{
    if (const QVariant v = w->property("twEditorHook"); v.isValid())
        return *static_cast<EditorHook*>(v.value<QObject*>());
    auto* h = new EditorHook;
    h->setParent(w);
    w->installEventFilter(h);
    w->setProperty("twEditorHook", QVariant::fromValue(static_cast<QObject*>(h)));
    return *h;
}

bool EditorHook::eventFilter(QObject* watched, QEvent* e)
{
    Q_UNUSED(watched);
    switch (e->type()) {
    case QEvent::FocusIn:
        if (focusIn)
            focusIn();
        break;
    case QEvent::FocusOut:
        if (focusOut)
            focusOut();
        break;
    case QEvent::KeyPress:
        if (key && key(static_cast<QKeyEvent*>(e)->key()))
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (drop) {
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (d->mimeData() && d->mimeData()->hasFormat(ObjectDrag::mimeType())) {
                d->acceptProposedAction();
                return true;
            }
        }
        break;
    case QEvent::Drop:
        if (drop) {
            auto* d = static_cast<QDropEvent*>(e);
            if (d->mimeData() && d->mimeData()->hasFormat(ObjectDrag::mimeType())) {
                d->acceptProposedAction();
                drop(d->mimeData());
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

WholeTextOnFocus::WholeTextOnFocus(QLineEdit* box) : QObject(box), m_box(box) {}

void WholeTextOnFocus::install(QLineEdit* box) { box->installEventFilter(new WholeTextOnFocus(box)); }

bool WholeTextOnFocus::eventFilter(QObject* watched, QEvent* e)
{
    Q_UNUSED(watched);
    switch (e->type()) {
    case QEvent::FocusIn:
        m_box->selectAll();
        // The press that gave the focus comes next and would put the cursor where it lands.
        m_focusPress = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
        m_clickedInto = false;
        return false;
    case QEvent::FocusOut:
        m_focusPress = m_clickedInto = false;
        return false;
    case QEvent::MouseButtonPress:
        // A press after that of the focus: its release, if it ever came, is over.
        m_clickedInto = false;
        if (!std::exchange(m_focusPress, false))
            return false;
        // The box places the cursor first; then the whole text is selected, and again at the
        // release, after whatever the box made of a move between. The release may never come:
        // when leaving the name box shows the object anew, it hides and shows the box under the
        // press, and the window forgets where the button went down.
        QCoreApplication::sendEvent(m_box, e);
        m_box->selectAll();
        m_clickedInto = true;
        return true;
    case QEvent::MouseButtonRelease:
        if (std::exchange(m_clickedInto, false))
            m_box->selectAll();
        return false;
    default:
        return false;
    }
}

}  // namespace tw
