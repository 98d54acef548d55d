#pragma once
// The About window `frmAbout`: the product's name, its version line, the project's line and a
// link to the product page. The link is black when idle, blue and underlined under the mouse
// and red while pressed; a hover watch turns it black again once the pointer has left its
// frame. Modeless; "OK" (also Enter and Esc) closes and destroys it.

#include "core/Palette.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tw {

class App;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(App& app, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;      // the product's name
    QLabel* lblVersion = nullptr;  // version line
    QLabel* Label2 = nullptr;      // the project's line
    QLabel* Picture1 = nullptr;    // the logo
    QLineEdit* Text1 = nullptr;    // the product page's address (read-only)
    QWidget* pichyperlink = nullptr;  // frame of the link, sized to it
    QLabel* lbhyperlink = nullptr;    // the link
    QTimer* Timer1 = nullptr;         // hover watch, 100 ms while the link is lit
    QPushButton* cmdOK = nullptr;

    void Form_Load();
    void Text1_Change();
    void Text1_GotFocus();
    void lbhyperlink_MouseMove();
    void lbhyperlink_MouseDown();
    void lbhyperlink_MouseUp();
    void lbhyperlink_Click();
    void Timer1_Timer();
    void cmdOK_Click();

    // The link's colour: 0 black (idle), 0xFF0000 blue (under the mouse), 0xFF red (pressed).
    ColorRef linkColor() const { return m_linkColor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLink(ColorRef colour, bool underline);

    App& m_app;
    ColorRef m_linkColor = 0;
    bool m_pressed = false;
};

}  // namespace tw
