// The "Colors" tab's swatches: the sixteen palette swatches are dragged, the six target
// swatches take the dragged colour when it is dropped on them. A click on a target does
// nothing; the plot takes the colours at the tab's "Set".

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <iterator>

namespace tw {

namespace {

// Handles dragging a colour from a palette swatch to a target swatch, with the events of all of
// these labels coming through one event filter on the dialog. A left press on a palette swatch is
// remembered, and a move far enough from it starts a drag whose data is the swatch's background
// colour. A drop looks its target up in a table and runs that target's handler, which hands the
// colour to `takeDraggedColour`. `wireSwatches` has to run once the labels exist, since it
// installs the filter and lets the targets accept drops.
struct TargetSwatch {
    QLabel* OptionsDialog::*widget;
    void (OptionsDialog::*dropped)(const QMimeData&);
    const char* proc;
};

// Both `wireSwatches` and `swatchEvent` go by this table, so a target left out of it gets neither
// the filter nor drops. The entries are member pointers, resolved against the dialog with
// `this->*`.
const TargetSwatch kTargets[] = {
    {&OptionsDialog::picColorGrid, &OptionsDialog::picColorGrid_DragDrop, "frmOptions.picColorGrid_DragDrop"},
    {&OptionsDialog::picColormGrid, &OptionsDialog::picColormGrid_DragDrop, "frmOptions.picColormGrid_DragDrop"},
    {&OptionsDialog::PicColorAnalog, &OptionsDialog::PicColorAnalog_DragDrop, "frmOptions.PicColorAnalog_DragDrop"},
    {&OptionsDialog::PicColorDigital, &OptionsDialog::PicColorDigital_DragDrop,
     "frmOptions.PicColorDigital_DragDrop"},
    {&OptionsDialog::PicColorBack, &OptionsDialog::PicColorBack_DragDrop, "frmOptions.PicColorBack_DragDrop"},
    {&OptionsDialog::picColorText, &OptionsDialog::picColorText_DragDrop, "frmOptions.picColorText_DragDrop"},
};

}  // namespace

// The caller owns the returned data until it hands it on; `QDrag::setMimeData` takes it over.
QMimeData* OptionsDialog::swatchDragData(const QWidget* dragged)
{
    auto* data = new QMimeData;
    data->setColorData(toQColor(MainWindow::backColor(dragged)));
    return data;
}

void OptionsDialog::takeDraggedColour(QLabel* target, const QMimeData& source)
{
    if (!source.hasColor())
        return;
    // Data can announce a colour and still hold nothing that converts to one; the target then
    // keeps its colour.
    const QColor c = qvariant_cast<QColor>(source.colorData());
    if (c.isValid())
        MainWindow::setBackColor(target, fromQColor(c));
}

void OptionsDialog::picColorGrid_DragDrop(const QMimeData& source) { takeDraggedColour(picColorGrid, source); }
void OptionsDialog::picColormGrid_DragDrop(const QMimeData& source) { takeDraggedColour(picColormGrid, source); }
void OptionsDialog::PicColorAnalog_DragDrop(const QMimeData& source) { takeDraggedColour(PicColorAnalog, source); }
void OptionsDialog::PicColorDigital_DragDrop(const QMimeData& source) { takeDraggedColour(PicColorDigital, source); }
void OptionsDialog::PicColorBack_DragDrop(const QMimeData& source) { takeDraggedColour(PicColorBack, source); }
void OptionsDialog::picColorText_DragDrop(const QMimeData& source) { takeDraggedColour(picColorText, source); }

void OptionsDialog::wireSwatches()
{
    for (QLabel* p : picColor)
        p->installEventFilter(this);
    for (const TargetSwatch& t : kTargets) {
        QLabel* target = this->*t.widget;
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* e)
{
    // The handler runs before the port box sees the event, so the list it fills is the one that
    // drops down. The event is not consumed here, or the box would not open.
    if (portListOpens(watched, e))
        m_portListOpening();
    if (auto* label = qobject_cast<QLabel*>(watched))
        if (swatchEvent(label, e))
            return true;
    return QWidget::eventFilter(watched, e);
}

bool OptionsDialog::swatchEvent(QLabel* swatch, QEvent* e)
{
    const auto target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                     [&](const TargetSwatch& t) { return this->*t.widget == swatch; });
    if (target != std::end(kTargets)) {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's drag-enter event derives from the drag-move event, so one cast serves both.
            // Unless the enter is accepted, Qt delivers no drop to the label.
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (d->mimeData() && d->mimeData()->hasColor()) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            const QMimeData* data = d->mimeData();
            if (!data || !data->hasColor()) {
                d->ignore();
                return true;
            }
            const TargetSwatch t = *target;
            // The handler runs through `trapped` under the name given in the table, which ties a
            // failure to the target concerned.
            trapped(m_app, QLatin1String(t.proc), [&] { (this->*t.dropped)(*data); });
            d->setDropAction(Qt::CopyAction);
            d->accept();
            return true;
        }
        default:
            return false;
        }
    }
    if (std::find(picColor.begin(), picColor.end(), swatch) == picColor.end())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton)
            return false;
        // Taken here, so that the moves that follow come to this swatch.
        m_pressedSwatch = swatch;
        m_pressPos = m->position().toPoint();
        m->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressedSwatch = nullptr;
        return false;
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // The distance is the sum of the horizontal and vertical travel. With a start distance of
        // 10, a move by 4 and 5 is still a click, and one by 4 and 6 starts the drag.
        if (m_pressedSwatch != swatch || !(m->buttons() & Qt::LeftButton)
            || (m->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Cleared before `exec`, which runs its own event loop and may swallow the button's
        // release; a later move then can't start a second drag from this press.
        m_pressedSwatch = nullptr;
        // Made with `new` and not deleted here, because Qt disposes of a drag object itself once
        // the drag is over.
        auto* drag = new QDrag(swatch);
        drag->setMimeData(swatchDragData(swatch));
        drag->setPixmap(swatch->grab());
        drag->exec(Qt::CopyAction);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace tw
