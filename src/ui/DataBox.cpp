/*
 * Sets and reads a line edit's background, and turns its focus and key events into three
 * callbacks. DataBoxEvents filters the box, so the callbacks run before the box handles the event
 * itself. The event then goes on to the box, unless the key callback reports that it used the key.
 */
#include "ui/DataBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tw {

void setBoxBackColor(QLineEdit* box, ColorRef colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, toQColor(colour));
    box->setPalette(p);
}

ColorRef boxBackColor(const QLineEdit* box) { return fromQColor(box->palette().color(QPalette::Base)); }

DataBoxEvents::DataBoxEvents(QLineEdit* box, std::function<void()> gotFocus, std::function<bool(int)> keyPress,
                             std::function<void()> lostFocus)
    : QObject(box), m_gotFocus(std::move(gotFocus)), m_keyPress(std::move(keyPress)), m_lostFocus(std::move(lostFocus))
{
    // The box is also this object's parent, so the filter is deleted with it and needs no other
    // owner.
    box->installEventFilter(this);
}

bool DataBoxEvents::eventFilter(QObject* watched, QEvent* event)
{
    // Another window or a pop-up taking the focus for a while is no move to another box.
    auto ownFocusChange = [event] {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    switch (event->type()) {
    case QEvent::FocusIn:
        if (ownFocusChange())
            m_gotFocus();
        break;
    case QEvent::FocusOut:
        if (ownFocusChange())
            m_lostFocus();
        break;
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Both Enter keys give 13, and a key that types one character gives its code, 97 for "a".
        // Arrow keys type nothing, give 0 and skip the callback.
        const int code = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? 13
                         : k->text().size() == 1                                ? k->text().at(0).unicode()
                                                                                : 0;
        if (code && m_keyPress(code))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw
