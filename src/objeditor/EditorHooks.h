#pragma once
// Small event hooks of the editor's widgets: focus gained or lost, a key, and drops of the
// program's own drags, without subclassing the widgets.

#include <QObject>
#include <functional>

class QMimeData;
class QWidget;

namespace tw {

class EditorHook : public QObject {
public:
    std::function<void()> focusIn;
    std::function<void()> focusOut;
    // A key pressed; true when the key was taken.
    std::function<bool(int key)> key;
    // The program's own drag data dropped (other drops go to the widget as before).
    std::function<void(const QMimeData* data)> drop;

    // The hook of `w` (made at the first call).
    static EditorHook& on(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace tw
