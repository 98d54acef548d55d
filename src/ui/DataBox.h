#pragma once
// The user data boxes (the values window's ten boxes and the main window's box): a focus
// colour while typing, Enter hands the focus on, and the text becomes the user field when the
// box is left.

#include "core/Palette.h"

#include <QObject>
#include <functional>

class QLineEdit;

namespace tw {

// Background colours of a data box: red while it has the focus, green otherwise.
constexpr ColorRef kDataBoxFocused = 0xFF;
constexpr ColorRef kDataBoxIdle = 0xFF00;

void setBoxBackColor(QLineEdit* box, ColorRef colour);
ColorRef boxBackColor(const QLineEdit* box);

// Sends a box's focus changes and key presses to its handlers (GotFocus, KeyPress with the
// character code, LostFocus). KeyPress returns true when it used the key.
class DataBoxEvents : public QObject {
public:
    DataBoxEvents(QLineEdit* box, std::function<void()> gotFocus, std::function<bool(int code)> keyPress,
                  std::function<void()> lostFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_gotFocus;
    std::function<bool(int)> m_keyPress;
    std::function<void()> m_lostFocus;
};

}  // namespace tw
