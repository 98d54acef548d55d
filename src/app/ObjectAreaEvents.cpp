#include "app/ObjectAreaEvents.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "objects/ObjectDrag.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tw {

ObjectAreaEvents::ObjectAreaEvents(App& app, PictureBox* area) : QObject(area), m_app(app), m_area(area)
{
    startDrag = [](QWidget* source, std::unique_ptr<QMimeData> data) {
        QDrag drag(source);
        drag.setMimeData(data.release());
        drag.exec(Qt::MoveAction);
    };
    area->setAcceptDrops(true);
    area->installEventFilter(this);
    for (QObject* child : area->children())
        watch(child);

    Objects& objects = app.objects();
    auto handler = [&app, &objects](void (Objects::*f)(int, int, double, double), const QString& proc) {
        return [&app, &objects, f, proc](int button, int shift, double x, double y) {
            guardEntry(app, proc, [&] { (objects.*f)(button, shift, x, y); });
        };
    };
    area->setMouseHandlers({}, handler(&Objects::PicBack_MouseMove, QStringLiteral("frmmain.PicBack_MouseMove")),
                           handler(&Objects::PicBack_MouseUp, QStringLiteral("frmmain.PicBack_MouseUp")));
}

ObjectAreaEvents::~ObjectAreaEvents() = default;

void ObjectAreaEvents::watch(QObject* child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool ObjectAreaEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area)
        return areaEvent(event);
    if (watched->isWidgetType() && watched->parent() == m_area)
        return objectWidgetEvent(static_cast<QWidget*>(watched), event);
    return false;
}

bool ObjectAreaEvents::areaEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Only the drags a drop here takes: samples, add-in files and objects being moved.
        const ObjectDrag::Source source = ObjectDrag::read(e->mimeData()).source;
        if (source != ObjectDrag::Source::Sample && source != ObjectDrag::Source::AddinFile
            && source != ObjectDrag::Source::Object)
            return false;
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QPointF p = e->position();
        const double x = m_area->fromPixelX(p.x());
        const double y = m_area->fromPixelY(p.y());
        guardEntry(m_app, QStringLiteral("frmmain.PicBack_DragDrop"),
                   [&] { m_app.objects().PicBack_DragDrop(e->mimeData(), x, y); });
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    }
    default:
        return false;
    }
}

bool ObjectAreaEvents::objectWidgetEvent(QWidget* widget, QEvent* event)
{
    // An object that may be dragged takes no left-button press, move or release of its own (the
    // automatic drag mode): a press and a move start the drag.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_pending.reset();
        guardEntry(m_app, QStringLiteral("frmmain.objectDrag"),
                   [&] { m_pending = m_app.objects().objectDragData(widget); });
        if (!m_pending)
            return false;
        m_pressed = widget;
        m_pressPos = e->globalPosition().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pending || m_pressed != widget)
            return false;
        if ((e->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()
            && (e->buttons() & Qt::LeftButton))
            startDrag(widget, std::move(m_pending));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_pending || m_pressed != widget || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_pending.reset();
        return true;
    default:
        return false;
    }
}

void wireObjectArea(App& app) { new ObjectAreaEvents(app, app.mainWindow().PicBack); }

}  // namespace tw
