#pragma once
// The macro editor `frmMacro`: one macro file edited as ten pages (the eight routine sections,
// a Menu Buttons page and the user-defined rest) under a header box, chosen in a list. Created
// hidden at start-up and kept for the run; closing only hides it. Its option boxes decide what
// the settings text writes into INIT and mirror the macro switches of the main menu; other
// parts read and set its boxes by name.

#include "core/Shell.h"
#include "ui/ImmediateLine.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QToolBar;

namespace tw {

class App;

// Call points of the editor into windows built elsewhere. Unset: nothing.
struct MacroEditorHooks {
    // Object editor: `Load_object`(index): pending edits applied and its current entry shown
    // again, so that the object table is up to date before a section is built from it.
    std::function<void(int index)> Load_object;
};

class MacroEditor : public QWidget {
    Q_OBJECT
public:
    explicit MacroEditor(App& app);
    ~MacroEditor() override;

    MacroEditorHooks hooks;

    // --- Widgets (names as the program spells them) -------------------------------------------
    QToolBar* Toolbar1 = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* lstSections = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtHeader = nullptr;
    std::array<QGroupBox*, 10> frmMac{};
    // Section boxes: line breaks shown, CR LF as text (boxText / setBoxText).
    QPlainTextEdit* txtInit = nullptr;
    QPlainTextEdit* txtObjects = nullptr;
    QPlainTextEdit* txtButtons = nullptr;
    QPlainTextEdit* txtConstDraw = nullptr;
    QPlainTextEdit* txtVariables = nullptr;
    QPlainTextEdit* txtDef = nullptr;
    QPlainTextEdit* txtReset = nullptr;
    QPlainTextEdit* txtdblClick = nullptr;
    QPlainTextEdit* txtTimer = nullptr;
    QPlainTextEdit* txtUser = nullptr;
    // Option boxes.
    QCheckBox* chkNEWP = nullptr;
    QCheckBox* chkConnect = nullptr;
    QCheckBox* chkPaging = nullptr;
    QCheckBox* chkNPSU = nullptr;
    QCheckBox* chkPort = nullptr;
    QCheckBox* chkComments = nullptr;
    QCheckBox* chkAPER = nullptr;
    QCheckBox* chkButtons = nullptr;
    QCheckBox* chkCLRC = nullptr;
    QCheckBox* chkClearVar = nullptr;
    QCheckBox* chkUseM = nullptr;
    QCheckBox* chkUseA = nullptr;
    QCheckBox* chkTmrEnable = nullptr;
    // Page buttons ("Update from current" and "Test Code").
    QPushButton* cmdTestInit = nullptr;
    QPushButton* cmdInitGet = nullptr;
    QPushButton* cmdPOBJGet = nullptr;
    QPushButton* cmdObjRun = nullptr;
    QPushButton* cmdbuttonUpdate = nullptr;
    QPushButton* cmdTestButton = nullptr;
    QPushButton* cmdCDrawRun = nullptr;
    QPushButton* cmdDCONSTUpdate = nullptr;
    QPushButton* cmdVarRun = nullptr;
    QPushButton* cmdUpdateVar = nullptr;
    QPushButton* cmdResetRun = nullptr;
    QPushButton* cmdTestClick = nullptr;
    QPushButton* cmdTmrTest = nullptr;
    // The timer page's interval and its "Set".
    QLabel* Label3 = nullptr;
    QLineEdit* txtTmrInterval = nullptr;
    QPushButton* cmdTmrSet = nullptr;
    QLabel* lblLastErr = nullptr;
    ImmediateLine* txtImmediate = nullptr;  // its own line and history
    // The file dialog's file name and title: the file being edited.
    CommonDialogState cdlMacro;
    QTimer* Timer1 = nullptr;  // the caption, every 1000 ms

    // True while the pages hold a macro that has no chosen file yet.
    bool untitledMac = true;

    // A box's text with CR LF line ends, and setting it from such a text.
    static QString boxText(const QPlainTextEdit* box);
    static void setBoxText(QPlainTextEdit* box, const QString& text);
    // A generated section's text as the built macro runs it whatever letters it holds: each run
    // of lines that the "ASCII Error Trap" would refuse gets "!ERRT OFF" before it and, when the
    // trap is to stay on (`trapOn`), "!ERRT ON" after it. A line is the logical line: lines
    // joined by "(;)" at their ends stay together. With `nameLines`, a line holding "(PATH)" or
    // "(ME)" counts as refused: the macro's folder or name, put in their place as it runs, hold
    // such letters. Any other line is kept as it is; a text without such lines comes back
    // unchanged.
    static QString trapSwitched(const QString& text, bool trapOn, bool nameLines);

    // A widget by its name in any case: a check box gives "1" or "0", a text box its text (CR
    // LF), a label its caption; an unknown name gives the empty text. Setting a check box runs
    // its change handler when the value changes.
    QString box(const QString& name) const;
    void setBox(const QString& name, const QString& value);

    // --- Window -----------------------------------------------------------------------------
    void Form_Load();
    // Each time the window becomes active: the object editor's `Load_object`(0).
    void Form_Activate();
    void Form_Resize();
    void lstSections_Click();
    // The caption: the current file name with the program folder (without its final
    // separator) deleted.
    void Timer1_Timer();
    void Toolbar1_ButtonClick(const QString& key);
    void cmdTmrSet_Click();
    // The window toggle of the main toolbar's "Macro" key; after a show, pending events run once.
    void toggleFromToolbar();
    // Shown modeless, then pending events run once ("Edit Macros with Macro Builder").
    void showModeless();
    // Called by the object editor's "Build Macro from Settings" after it shows this window;
    // they do nothing.
    void mnuNew_Click() {}
    void mnuUpdateAll_Click() {}

    // --- Files ------------------------------------------------------------------------------
    // Empties the sections and the user page for a new macro; the header takes today's date.
    void NewMac();
    // Reads a file into the pages and sets the option boxes. skipOpening -1: no dialog, the file
    // is `filetoopen` (`filetoopentitle` is not used). A failure changes nothing.
    void OpenMac(int skipOpening, QString& filetoopen, QString& filetoopentitle);
    void SaveMac();
    void SaveAsMac();
    // Writes the pages to the current file. False, with a box that says why, when a page holds
    // a character the file cannot carry: nothing is written and the pages stay as they are.
    // Throws when the file cannot be written (the old file stays whole).
    bool WriteMac();
    // Why the pages cannot be written as they stand (see `unstorableReason`); empty when they
    // can.
    QString unstorablePages() const;
    // Builds the generated sections from the current plot ("Build all from current plot"):
    // DCONST, OBJECTS, the placeholders of checked routines, Menu Buttons, INIT last. A failing
    // step is logged and the next runs.
    void BuildMac();

    // --- Building one section ("Update from current") ---------------------------------------
    void cmdInitGet_Click();
    // A failing step is logged and the next runs.
    void cmdPOBJGet_Click();
    void cmdbuttonUpdate_Click();
    void cmdDCONSTUpdate_Click();
    void cmdUpdateVar_Click();

    // --- Trying out ("Test Code": the page's text & CR in front of the receive buffer) ------
    void cmdTestInit_Click();
    void cmdObjRun_Click();
    void cmdTestButton_Click();
    void cmdCDrawRun_Click();
    void cmdVarRun_Click();
    void cmdResetRun_Click();
    void cmdTmrTest_Click();
    void cmdTestClick_Click();
    // The Run key: the buffer becomes "!MACR " & the saved file's name & CR.
    void runMacroFile();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildPages();
    // The page frame `page` in front of the others, the only one shown.
    void bringToFront(int page);
    void toolbarClick(const QString& key);
    void wireHooks();
    // The current file's name as this system spells it.
    QString nativeFileName() const;
    // The Save and Save As dialog, the rebuild question and the write; false when cancelled.
    bool saveThroughDialog();
    // The box of `unstorablePages`, when there is a reason; true then.
    bool refusesUnstorable();

    // Building: the current file's folder (up to its last separator, empty without one), the
    // program's media folder, and the rewrite of a generated section's file names.
    QString macroFolder() const;
    QString mediaFolder() const;
    QString pathRewrite(QString text) const;
    // The last step of every generated section: `trapSwitched` for the trap as it now stands
    // and the current file's name.
    QString trapSwitchedSection(const QString& text) const;
    // Whether there is any object or special code to build the OBJECTS section from.
    bool objectsToBuild();
    void buildObjects(bool pageButton);
    // `t` followed by the drawing list's entries (when it has any), rewritten.
    QString drawingsText(QString t) const;
    QString buttonsText() const;
    void buildInit();
    // Testing: a box queued in front; a clear keyword put first when its box is ticked.
    void queueBox(const QPlainTextEdit* box);
    void clearFirst(QPlainTextEdit* box, const QCheckBox* check, const QString& keyword);

    App& m_app;
    bool m_resizing = false;
};

}  // namespace tw
