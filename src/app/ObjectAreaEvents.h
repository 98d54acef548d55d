#pragma once
// The object area's events, wired to the plot objects' handlers: the pointer's moves and
// releases over `PicBack`, drops of our own drag data onto it, and the drags that an object
// starts on a left press and move anywhere on it (its inner parts too) while it may be dragged.
// It lives as long as the area (its child) and watches the program's events from the front.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class QMimeData;
class QMouseEvent;
class QWidget;

namespace tw {

class App;
class PictureBox;

class ObjectAreaEvents : public QObject {
    Q_OBJECT
public:
    ObjectAreaEvents(App& app, PictureBox* area);
    ~ObjectAreaEvents() override;

    // Runs a drag of `data` from `source` until it ends; the program's default starts a QDrag.
    std::function<void(QWidget* source, std::unique_ptr<QMimeData> data)> startDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool areaEvent(QEvent* event);
    bool objectWidgetEvent(QWidget* widget, QMouseEvent* e);
    // The object's widget on the area that `o` is or lies in; null for anything else.
    QWidget* objectWidgetOf(QObject* o) const;

    App& m_app;
    PictureBox* m_area;
    // The drag data of the object pressed last, until its drag starts or the button is released.
    std::unique_ptr<QMimeData> m_pending;
    QPointer<QWidget> m_pressed;
    QPoint m_pressPos;
};

// Wires the main window's object area to the plot objects.
void wireObjectArea(App& app);

}  // namespace tw
