#include "objeditor/EditorHooks.h"

#include "objects/ObjectDrag.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QVariant>
#include <QWidget>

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

}  // namespace tw
