#pragma once
// The immediate line `txtImmediate` of the log window and of the macro editor: a one-line text
// box whose line breaks become "(CR)", with a history of the last eleven lines that Up and Down
// walk. Each window owns its own line and history and says what Enter does with the text.
//
// The line holds at most `kLineBoxLength` characters, as a one-line box does: it is one typed
// instruction line (or a few, joined by "(CR)"); a longer text belongs in the macro editor's pages.
// A paste beyond it is cut and told; each change looks only at what it brought in, so that the
// line's cost stays that of the text it holds.

#include "platform/TextPaste.h"

#include <QString>
#include <array>
#include <climits>
#include <functional>

namespace tw {

class App;

class ImmediateLine : public PlainTextBox {
public:
    // `keyProc` and `changeProc` name the key and change handlers in the error log.
    ImmediateLine(App& app, QString keyProc, QString changeProc, QWidget* parent = nullptr);

    // Entry 0 is the newest; entries never filled are empty.
    static constexpr int kHistory = 11;
    std::array<QString, kHistory> immHistory;
    int immHistIndex = 0;

    // Enter: what the window does with the line's text, after the history took it and before
    // the line is emptied. Unset: nothing.
    std::function<void(const QString& text)> entered;

    // Every change: each line break the change brought in becomes "(CR)", and what it brought
    // beyond the line's length is left out.
    void txtImmediate_Change();
    // Key code and shift state (1 Shift, 2 Ctrl, 4 Alt, added); true when the key is used up.
    // A failing step is logged with the key handler's name and the next step runs.
    bool txtImmediate_KeyDown(int keyCode, int shift);
    // The line's text with the break rule applied, as much as the line holds.
    void setLineText(const QString& text);

    // Puts a typed line in front of the receive buffer ("{" text "}" in brace mode); when the
    // buffer then holds nothing but that line, it runs at once, otherwise the next pass takes
    // it first.
    static void runInFront(App& app, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    PastePiece pasteForm(const QString& text) const override;

private:
    void enterLine();

    App& m_app;
    QString m_keyProc;
    QString m_changeProc;
    bool m_changing = false;  // the change handler is writing the line
    // The part of the line the changes since the last change handler brought in (none: from
    // above to below).
    int m_changedFrom = INT_MAX;
    int m_changedTo = -1;
};

}  // namespace tw
