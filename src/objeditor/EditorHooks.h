#pragma once
// Small event hooks of the editor's widgets: focus gained or lost, a key, and drops of the
// program's own drags, without subclassing the widgets.

#include <QObject>
#include <functional>

class QLineEdit;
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

// A box whose whole text is selected whenever it gains the focus, so that typing replaces it:
// by Tab, by a click, and when the editor gives it back the focus after showing its entries
// anew. The press of the click that gave the focus would put the cursor where it lands, and a
// move before its release would shorten the selection: both are undone.
class WholeTextOnFocus : public QObject {
public:
    static void install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit WholeTextOnFocus(QLineEdit* box);
    QLineEdit* m_box;
    bool m_focusPress = false;  // the mouse gave the focus; its press is still to come
    bool m_clickedInto = false;  // that press came; its release is still to come
};

}  // namespace tw
