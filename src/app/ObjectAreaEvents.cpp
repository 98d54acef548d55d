#include "app/ObjectAreaEvents.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "objects/ObjectDrag.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace tw {

ObjectAreaEvents::ObjectAreaEvents(App& app, PictureBox* area) : QObject(area), m_app(app), m_area(area)
{
    startDrag = [](QWidget* source, std::unique_ptr<QMimeData> data) {
        // The drag's loop lets the board's lines run: one may delete the object dragged, and the
        // drag with it, which its source owns.
        const QPointer<QDrag> drag = new QDrag(source);
        drag->setMimeData(data.release());
        drag->exec(Qt::MoveAction);
        if (drag)
            drag->deleteLater();
    };
    area->setAcceptDrops(true);
    // The application's filter sees an event before the widget it is for and that widget's own
    // filters: a press on an object's inner part (a list's viewport, the text part of a
    // drop-down, a scroll bar) is the object's before that part or its container takes it.
    qApp->installEventFilter(this);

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

QWidget* ObjectAreaEvents::objectWidgetOf(QObject* o) const
{
    if (!o->isWidgetType())
        return nullptr;
    // Up to the widget that lies on the area; a window of its own (a drop-down's open list)
    // is no part of the object.
    for (auto* w = static_cast<QWidget*>(o); w && !w->isWindow(); w = w->parentWidget())
        if (w->parentWidget() == m_area)
            return w;
    return nullptr;
}

bool ObjectAreaEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area)
        return areaEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (QWidget* object = objectWidgetOf(watched))
            return objectWidgetEvent(object, static_cast<QMouseEvent*>(event));
        return false;
    default:
        return false;
    }
}

bool ObjectAreaEvents::areaEvent(QEvent* event)
{
    switch (event->type()) {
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

bool ObjectAreaEvents::objectWidgetEvent(QWidget* widget, QMouseEvent* e)
{
    // An object that may be dragged takes no left-button press, move or release of its own, on
    // any part of it (the automatic drag mode): a press and a move start the drag.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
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
        if (!m_pending || m_pressed != widget)
            return false;
        if ((e->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()
            && (e->buttons() & Qt::LeftButton))
            startDrag(widget, std::move(m_pending));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_pending || m_pressed != widget || e->button() != Qt::LeftButton)
            return false;
        m_pending.reset();
        return true;
    default:
        return false;
    }
}

void wireObjectArea(App& app) { new ObjectAreaEvents(app, app.mainWindow().PicBack); }

}  // namespace tw
