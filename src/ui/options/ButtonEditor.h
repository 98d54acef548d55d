#pragma once
// The button editor `frmMacButton` ("Macro Button Configuration"): a small modal window in which
// the user changes the caption and the code of the button bar's button `MacButtonEditIndex`.
// It keeps no state of its own; every opening shows the button as it is. Nothing is stored:
// "Set as Default" or "Save" on the options dialog keep a change across runs.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tw {

class App;

class ButtonEditor : public QDialog {
    Q_OBJECT
public:
    explicit ButtonEditor(App& app, QWidget* parent = nullptr);

    // "OK": the caption, the code as typed ("(CR)" kept) and the "&Defined" menu entry take
    // the typed texts, then the editor closes. A caption holding "," or either text holding a
    // character without a single-byte code is refused with a box and the editor stays open: a
    // button file could not carry it back.
    void cmdOK_Click();
    // "Cancel" (and the close box): closes without any change.
    void cmdCancel_Click();

    QLineEdit* txtCaption = nullptr;
    QLineEdit* txtCode = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    App& m_app;
};

}  // namespace tw
