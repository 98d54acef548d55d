/*
 * Builds the macro editor window in code and runs its page switching, sizing, toolbar keys and
 * timer setting. The constructor creates every widget at a fixed place, connects each button
 * through guardEntry to its handler, fills the section list and last of all hands the macro
 * engine, the shell and the plot files their hooks into the editor. A row chosen in the list is
 * the index of the page frame to show. The current file's name lives in cdlMacro, from which a
 * one-second timer refreshes the caption. Other parts read and write the boxes by object name, so
 * those names are an interface and must stay as they are.
 */
#include "maceditor/MacroEditor.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "files/PlotFiles.h"
#include "macro/MacroEngine.h"
#include "maceditor/MacroFile.h"
#include "platform/TextPaste.h"
#include "ui/Dialogs.h"
#include "ui/PlainText.h"
#include "ui/Toolbar.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowToggle.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextDocument>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tw {

namespace {

// Position and size are converted separately, so the right edge is the pixel left plus the pixel
// width, not the converted sum of the two twip values.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// The window's design size; widths then follow the resize rules.
constexpr int kDesignWidth = 4515;
// The rows stack in twips as follows: toolbar to 450, section list from 720 to 1560, pages from
// 1620 to 6435, log label from 6480 to 6735, immediate line from 6780 to 7380. Making one taller
// means moving those below it.
constexpr int kDesignHeight = 7800;
// Compared with the outer width, window frame included, in Form_Resize.
constexpr int kMinWidth = 4400;
// Inside a page: the section box, the rows of option boxes below it, the buttons at the bottom.
constexpr int kBoxHeight = 2295;
constexpr int kRowTop = 2600;
// Option row n starts at kRowTop + n * kRowPitch. Row 5, the lowest in use, starts at 2600 + 1350
// = 3950 and ends at 4205, above the buttons at 4320; a row 6 would end at 4475 and run into them.
constexpr int kRowPitch = 270;
constexpr int kButtonTop = 4320;

// The order is binding: entry i of the list, caption i below and frame i of frmMac are the same
// page, and buildPages puts its boxes on the frames by these numbers. Moving an entry means moving
// all of them.
const char* const kPageEntries[] = {"Initialize",      "Objects",       "Menu Buttons",     "Constant Drawings",
                                    "Variables",       "Default Routine", "Reset Routine", "DblClick Routine",
                                    "Timer Routine",   "User Defined"};
const char* const kFrameCaptions[] = {"INIT:",     "OBJECTS:", "Menu Buttons:", "DCONST:", "VARIABLES:",
                                      "DEFAULT:",  "RESET:",   "DBLCLICK:",     "TIMER:",  "User Defined:"};

}  // namespace

MacroEditor::MacroEditor(App& app) : QWidget(nullptr, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmMacro"));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setIconSize(QSize(16, 16));
    // Key, tool tip and the key's picture, of the main toolbar's set.
    const std::tuple<const char*, const char*, const char*> keys[] = {
        {"New", "New Macro", "New"},
        {"Open", "Open Macro", "Open"},
        {"Save", "Save Macro", "Save"},
        {"Run", "Run current Macro--Be sure to save first!", "Macro"},
        {"Build", "Build all from current plot", "build"}};
    for (const auto& [key, tip, picture] : keys) {
        QAction* a = Toolbar1->addAction(Toolbar::image(QLatin1String(picture)), QLatin1String(key));
        a->setObjectName(QLatin1String(key));
        a->setToolTip(QLatin1String(tip));
        // The handler outlives this pass of the loop, so it keeps its own copy of the key.
        const QString k = QLatin1String(key);
        connect(a, &QAction::triggered, this, [this, k] { toolbarClick(k); });
        if (k == QLatin1String("Save")) {
            // The Save key's drop-down holds "Save As".
            auto* menu = new QMenu(this);
            QAction* saveAs = menu->addAction(QStringLiteral("Save As"));
            saveAs->setObjectName(QStringLiteral("SaveAs"));
            connect(saveAs, &QAction::triggered, this, [this] { toolbarClick(QStringLiteral("SaveAs")); });
            a->setMenu(menu);
            // The tool button exists only once the action is in the toolbar, which is why it is
            // looked up here. MenuButtonPopup keeps the key itself triggering Save and opens the
            // menu from the arrow beside it.
            if (auto* b = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // No layout manages this window: places are absolute, and after a resize the code below
    // changes widths only.
    Toolbar1->setGeometry(0, 0, twipsToPixels(kDesignWidth), twipsToPixels(450));

    Label4 = new QLabel(QStringLiteral("Code Section:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twipsRect(60, 480, 1695, 240));
    lstSections = new QListWidget(this);
    lstSections->setObjectName(QStringLiteral("lstSections"));
    lstSections->setToolTip(QStringLiteral("Select a code section to edit"));
    lstSections->setGeometry(twipsRect(60, 720, 1695, 840));
    Label1 = new QLabel(QStringLiteral("Program Header:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(1860, 480, 2385, 240));
    txtHeader = new PlainTextBox(this);
    txtHeader->setObjectName(QStringLiteral("txtHeader"));
    txtHeader->setToolTip(QStringLiteral("Header information for macro - creator, etc"));
    txtHeader->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtHeader->setGeometry(twipsRect(1800, 720, 2445, 795));

    buildPages();

    lblLastErr = new QLabel(QStringLiteral("Last Log Entry"), this);
    lblLastErr->setObjectName(QStringLiteral("lblLastErr"));
    lblLastErr->setTextFormat(Qt::PlainText);  // device and log text, never markup
    lblLastErr->setGeometry(twipsRect(120, 6480, 3435, 255));
    txtImmediate = new ImmediateLine(m_app, QStringLiteral("frmMacro txtImmediate_keyDown  "),
                                     QStringLiteral("frmMacro txtImmediate_Change  "), this);
    txtImmediate->entered = [this](const QString& text) { ImmediateLine::runInFront(m_app, text); };
    txtImmediate->setObjectName(QStringLiteral("txtImmediate"));
    txtImmediate->setToolTip(QStringLiteral("Immediate text entry"));
    txtImmediate->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtImmediate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtImmediate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        QPalette p = txtImmediate->palette();
        p.setColor(QPalette::Text, QColor(200, 0, 0));
        txtImmediate->setPalette(p);
    }
    txtImmediate->setGeometry(twipsRect(120, 6780, 3435, 600));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        guardEntry(m_app, QStringLiteral("frmMacro Timer1_Timer"), [this] { Timer1_Timer(); });
    });

    // The boxes that mirror a main-menu switch set only its check mark.
    const std::pair<QCheckBox*, const char*> mirrors[] = {{chkUseA, "mnuUseA"},
                                                         {chkUseM, "mnuUseMsgs"},
                                                         {chkTmrEnable, "mnuMacTimed"},
                                                         {chkNPSU, "mnuNewPStartup"}};
    for (const auto& [b, item] : mirrors) {
        const QString name = QLatin1String(item);
        // toggled also fires when code changes the box, so a value set through setBox reaches the
        // menu as well, while setting the value it already has fires nothing. The boxes got their
        // starting states in buildPages, before this connection, so building the window leaves the
        // menu alone.
        connect(b, &QCheckBox::toggled, this, [this, name](bool on) { m_app.shell().setChecked(name, on); });
    }
    connect(lstSections, &QListWidget::currentRowChanged, this, [this] { lstSections_Click(); });
    // The table copies the button pointers, so buildPages must have run before it. A new page
    // button needs a row here, or its click does nothing.
    const std::tuple<QPushButton*, const char*, void (MacroEditor::*)()> buttons[] = {
        {cmdTmrSet, "frmMacro cmdTmrSet_Click", &MacroEditor::cmdTmrSet_Click},
        {cmdInitGet, "frmMacro cmdInitGet_Click", &MacroEditor::cmdInitGet_Click},
        {cmdPOBJGet, "frmMacro cmdPOBJGet_click  ", &MacroEditor::cmdPOBJGet_Click},
        {cmdbuttonUpdate, "frmMacro cmdbuttonUpdate_Click", &MacroEditor::cmdbuttonUpdate_Click},
        {cmdDCONSTUpdate, "frmMacro cmdDCONSTUpdate_Click", &MacroEditor::cmdDCONSTUpdate_Click},
        {cmdUpdateVar, "frmMacro cmdUpdateVar_Click", &MacroEditor::cmdUpdateVar_Click},
        {cmdTestInit, "frmMacro cmdTestInit_Click", &MacroEditor::cmdTestInit_Click},
        {cmdObjRun, "frmMacro cmdObjRun_Click", &MacroEditor::cmdObjRun_Click},
        {cmdTestButton, "frmMacro cmdTestButton_Click", &MacroEditor::cmdTestButton_Click},
        {cmdCDrawRun, "frmMacro cmdCDrawRun_Click", &MacroEditor::cmdCDrawRun_Click},
        {cmdVarRun, "frmMacro cmdVarRun_Click", &MacroEditor::cmdVarRun_Click},
        {cmdResetRun, "frmMacro cmdResetRun_Click", &MacroEditor::cmdResetRun_Click},
        {cmdTmrTest, "frmMacro cmdTmrTest_Click", &MacroEditor::cmdTmrTest_Click},
        {cmdTestClick, "frmMacro cmdTestClick_Click", &MacroEditor::cmdTestClick_Click}};
    for (const auto& [b, proc, handler] : buttons) {
        const QString name = QLatin1String(proc);
        // h is an init-capture because C++17 does not let a lambda capture a structured binding by
        // its name.
        connect(b, &QPushButton::clicked, this,
                [this, name, h = handler] { guardEntry(m_app, name, [this, h] { (this->*h)(); }); });
    }

    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
    // No place is kept: the first showing centres the window on the main window. The resize
    // rule keeps the window at least kMinWidth wide; nothing follows its height.
    centreOnMainWindowFirst(m_app, *this, usableMinimum(*this, kMinWidth, 0));
    // Comes after the connections and after buildPages: it fills the list and needs the ten frames
    // to bring one to the front.
    Form_Load();
    wireHooks();
}

MacroEditor::~MacroEditor() = default;

void MacroEditor::toolbarClick(const QString& key)
{
    // The toolbar keys and the "Save As" menu entry all pass here, so one guarded entry covers
    // them.
    guardEntry(m_app, QStringLiteral("frmMacro Toolbar1_ButtonClick"), [&] { Toolbar1_ButtonClick(key); });
}

// Places are relative to the page frame, and each widget is a child of its frame, so hiding a
// frame hides all that lies on it. The helpers only create and place; signals are connected later
// by the constructor.
void MacroEditor::buildPages()
{
    auto section = [this](int page, const char* name, int height) {
        auto* b = new PlainTextBox(frmMac.at(size_t(page)));
        b->setObjectName(QLatin1String(name));
        b->setLineWrapMode(QPlainTextEdit::NoWrap);
        b->setGeometry(twipsRect(60, 240, 3855, height));
        return b;
    };
    auto check = [this](int page, const char* name, const char* caption, int row, bool on = false) {
        auto* c = new QCheckBox(QLatin1String(caption), frmMac.at(size_t(page)));
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        c->setGeometry(twipsRect(120, kRowTop + row * kRowPitch, 3900, 255));
        return c;
    };
    // Two columns of buttons: "Test Code" on the left, the longer "Update from current…" on
    // the right.
    auto button = [this](int page, const char* name, const char* caption, int column, const char* tip = nullptr) {
        auto* b = new QPushButton(QLatin1String(caption), frmMac.at(size_t(page)));
        b->setObjectName(QLatin1String(name));
        if (tip)
            b->setToolTip(QLatin1String(tip));
        // The left button ends at 1620 and the right one starts at 1700, which leaves 80 twips
        // between them.
        b->setGeometry(column == 0 ? twipsRect(120, kButtonTop, 1500, 375) : twipsRect(1700, kButtonTop, 2160, 375));
        return b;
    };

    // The frames come first because the helpers take them as parents; a box created with a null
    // parent would become a window of its own.
    for (int i = 0; i < 10; ++i) {
        auto* f = new QGroupBox(QLatin1String(kFrameCaptions[i]), this);
        f->setObjectName(QStringLiteral("frmMac(%1)").arg(i));
        f->setGeometry(twipsRect(0, 1620, 4215, 4815));
        frmMac.at(size_t(i)) = f;
    }

    txtInit = section(0, "txtInit", kBoxHeight);
    chkNEWP = check(0, "chkNEWP", "Start New Plot on Initialization", 0);
    chkConnect = check(0, "chkConnect", "Connect and Plot on Initialization", 1);
    chkPaging = check(0, "chkPaging", "Use Page Switching", 2);
    chkNPSU = check(0, "chkNPSU", "Run macro on New Plot", 3);
    chkPort = check(0, "chkPort", "Save Port Configuration to Macro", 4);
    chkComments = check(0, "chkComments", "Save Comments to Code", 5, true);
    cmdTestInit = button(0, "cmdTestInit", "Test Code", 0, "Runs code in this sections");
    cmdInitGet = button(0, "cmdInitGet", "Update from current", 1, "Update only this area from current configuration");

    txtObjects = section(1, "txtObjects", kBoxHeight);
    chkAPER = check(1, "chkAPER", "Set application size percent", 0);
    cmdPOBJGet = button(1, "cmdPOBJGet", "Update from current settings", 1,
                        "Updates objects code from plot.  All manual addiitions may be lost");
    cmdObjRun = button(1, "cmdObjRun", "Test Code", 0);

    txtButtons = section(2, "txtButtons", kBoxHeight);
    chkButtons = check(2, "chkButtons", "Save Buttons to Macro", 0);
    cmdbuttonUpdate = button(2, "cmdbuttonUpdate", "Update from current", 1);
    cmdTestButton = button(2, "cmdTestButton", "Test Code", 0);

    txtConstDraw = section(3, "txtConstDraw", kBoxHeight);
    txtConstDraw->setToolTip(QStringLiteral("Add and test constant drawings here."));
    chkCLRC = check(3, "chkCLRC", "Clear all constant drawings first", 0, true);
    cmdCDrawRun = button(3, "cmdCDrawRun", "Test Code", 0);
    cmdDCONSTUpdate = button(3, "cmdDCONSTUpdate", "Update from current", 1);

    txtVariables = section(4, "txtVariables", kBoxHeight);
    txtVariables->setToolTip(QStringLiteral("Define variables to use: !MVAR varname=value"));
    chkClearVar = check(4, "chkClearVar", "Clear variables from memory before initializing", 0, true);
    cmdVarRun = button(4, "cmdVarRun", "Test Code", 0);
    cmdUpdateVar = button(4, "cmdUpdateVar", "Update from current", 1);

    txtDef = section(5, "txtDef", kBoxHeight);
    chkUseM = check(5, "chkUseM", "Use messages for macro", 0);
    chkUseA = check(5, "chkUseA", "Use analog data for macro only", 1);

    txtReset = section(6, "txtReset", kBoxHeight);
    txtReset->setToolTip(QStringLiteral("Code is ran on plot reset. Be sure to update INIT after adding."));
    cmdResetRun = button(6, "cmdResetRun", "Test Code", 0);

    txtdblClick = section(7, "txtdblClick", kBoxHeight);
    cmdTestClick = button(7, "cmdTestClick", "Test Code", 0);

    txtTimer = section(8, "txtTimer", kBoxHeight);
    chkTmrEnable = check(8, "chkTmrEnable", "Enable Timer", 0);
    QWidget* timerPage = frmMac.at(8);
    Label3 = new QLabel(QStringLiteral("Timer Interval: 0-60 sec"), timerPage);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(120, kRowTop + kRowPitch + 60, 2000, 255));
    txtTmrInterval = new QLineEdit(QStringLiteral("10"), timerPage);
    txtTmrInterval->setObjectName(QStringLiteral("txtTmrInterval"));
    txtTmrInterval->setGeometry(twipsRect(2160, kRowTop + kRowPitch, 735, 315));
    cmdTmrSet = new QPushButton(QStringLiteral("Set"), timerPage);
    cmdTmrSet->setObjectName(QStringLiteral("cmdTmrSet"));
    cmdTmrSet->setGeometry(twipsRect(2970, kRowTop + kRowPitch, 735, 315));
    cmdTmrTest = button(8, "cmdTmrTest", "Test Code", 0);

    // This page has no option rows or buttons, so its box may fill the frame: 240 + 4455 = 4695 of
    // 4815.
    txtUser = section(9, "txtUser", 4455);
    txtUser->setToolTip(QStringLiteral("Manually add macro names and ENDMACs"));
}

// The stored functions hold a plain pointer to this editor, so it has to live as long as any of
// them can be called.
void MacroEditor::wireHooks()
{
    // The parts below reach the editor through their own hooks.
    m_app.macro().openInEditor = [this](const QString& path, const QString& title) {
        // OpenMac takes its strings by non-const reference, so it gets copies, and whatever it
        // writes to them ends here.
        QString file = path;
        QString t = title;
        OpenMac(-1, file, t);
    };
    ShellHooks& shell = m_app.shell().hooks;
    shell.NewMac = [this] { NewMac(); };
    shell.unloadForm.insert(QStringLiteral("frmMacro"), [this] { hide(); });
    PlotFileHooks& files = m_app.plotFiles().hooks;
    files.macroBox = [this](const QString& name) { return box(name); };
    files.setMacroBox = [this](const QString& name, const QString& value) { setBox(name, value); };
}

// --- Boxes by name --------------------------------------------------------------------------------

QString MacroEditor::boxText(const QPlainTextEdit* box)
{
    // The document gives its line breaks as a single LF: "A", LF, "B" comes back as "A", CR, LF,
    // "B". setBoxText does the reverse.
    QString s = box->toPlainText();
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s;
}

void MacroEditor::setBoxText(QPlainTextEdit* box, const QString& text)
{
    // An empty box given an empty text only forgets its edits: laying out a document anew costs
    // more than most of what the editors show when an entry is chosen.
    if (text.isEmpty() && box->document()->isEmpty()) {
        // setPlainText also resets the undo history, so this short way has to do the same, or an
        // undo could bring back text of the section shown before.
        box->document()->clearUndoRedoStacks();
        return;
    }
    QString s = text;
    // CR LF pairs must go before lone CRs. The other way round, the CR of each pair would become
    // an LF beside the LF already there, and every line would be followed by an empty one.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    box->setPlainText(s);
}

// The search takes in all descendants, so boxes on hidden pages are found too. A match of another
// kind, such as a button, does not end the search; without a readable match the result is empty.
QString MacroEditor::box(const QString& name) const
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!equalsCI(w->objectName(), name))
            continue;
        if (auto* c = qobject_cast<QCheckBox*>(w))
            return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            return boxText(t);
        if (auto* l = qobject_cast<QLineEdit*>(w))
            return l->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
    }
    return {};
}

void MacroEditor::setBox(const QString& name, const QString& value)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!equalsCI(w->objectName(), name))
            continue;
        // The text is read as a number and anything but zero ticks the box, which fits the "1" and
        // "0" that box() gives.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(val(value) != 0);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            setBoxText(t, value);
        else if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(value);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(value);
        // Unlike box(), the first widget with a matching name ends the search, even when it is of
        // a kind that takes no value.
        return;
    }
}

// --- The window -----------------------------------------------------------------------------------

void MacroEditor::Form_Load()
{
    for (const char* entry : kPageEntries)
        lstSections->addItem(QLatin1String(entry));
    lstSections->setCurrentRow(-1);  // no entry selected; the first page lies in front
    bringToFront(0);
    untitledMac = true;
    Timer1->start();
}

void MacroEditor::Form_Activate()
{
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (hooks.Load_object)
        hooks.Load_object(0);
}

void MacroEditor::lstSections_Click()
{
    // The row is -1 while nothing is selected, and the page in front then stays. Choosing the
    // selected row again sends no signal, so this runs only when the row changes.
    const int i = lstSections->currentRow();
    if (i >= 0 && i < int(frmMac.size()))
        bringToFront(i);
}

void MacroEditor::bringToFront(int page)
{
    // A frame draws no background of its own: the pages under the front one would show through
    // it, captions over captions, and their boxes would still take clicks and the Tab key. So
    // only the front page is shown.
    for (size_t i = 0; i < frmMac.size(); ++i)
        frmMac.at(i)->setVisible(int(i) == page);
    frmMac.at(size_t(page))->raise();
}

void MacroEditor::Form_Resize()
{
    // Widening the window below sends another resize event, which comes back here while the outer
    // call is still at work. The inner call leaves at once and the outer one sets the widths from
    // the corrected w.
    if (m_resizing)
        return;
    m_resizing = true;
    const QString proc = QStringLiteral("frmmacro form_resize  ");
    double w = pixelsToTwips(frameGeometry().width());
    trapped(m_app, proc, [&] {
        if (w >= kMinWidth)
            return;
        // A minimised window cannot be widened. The error ends only this step, so w keeps its
        // small value and the widths below are worked out from it.
        if (isMinimized())
            throw RunError(RunError::InvalidPropertyValue);
        // w measures the outer window but resize() sets the inner one, so the frame's share is
        // taken off. With a minimum of 293 pixels and a frame of 16, the inner width becomes 277.
        const int frame = frameGeometry().width() - width();
        resize(twipsToPixels(kMinWidth) - frame, height());
        w = kMinWidth;
    });
    auto setWidth = [&](QWidget* widget, double twips) {
        trapped(m_app, proc, [&] {
            // Only a w below the minimum gets here: w = 1500 would give the header box -700. Each
            // widget has its own trapped call, so one that fails keeps its old width and the
            // others are still set.
            if (twips < 0)
                throw RunError(RunError::InvalidPropertyValue);
            widget->resize(twipsToPixels(twips), widget->height());
        });
    };
    for (QGroupBox* f : frmMac)
        setWidth(f, w - 300);
    for (QPlainTextEdit* b : {txtInit, txtDef, txtTimer, txtReset, txtUser, txtVariables, txtdblClick, txtObjects,
                              txtButtons, txtConstDraw})
        setWidth(b, w - 600);
    setWidth(txtHeader, w - 2200);
    setWidth(txtImmediate, w - 500);
    setWidth(lblLastErr, w - 500);
    // Cleared only here, so steps that can throw belong inside trapped; an exception leaving this
    // method earlier would make it ignore every later resize.
    m_resizing = false;
}

void MacroEditor::Timer1_Timer()
{
    QString folder = m_app.paths().programDir();
    // Without its final separator the folder leaves that separator in the caption: for a program
    // folder "C:/Tools/", the file "C:/Tools/Macro/Untitled.twm" shows as "/Macro/Untitled.twm". A
    // file outside the folder shows its full name.
    folder.chop(1);
    QString caption = cdlMacro.FileName;
    setTitleAsWritten(*this, caption.remove(folder, Qt::CaseSensitive));  // a file's name, "[*]" too
}

void MacroEditor::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("New")) {
        if (m_app.dialogs().msgBoxYesNo(QStringLiteral("Start a new macro?"))) {
            NewMac();
            // Set after NewMac, so this is the name that stands once the pages are emptied.
            // Answering no leaves both pages and name alone.
            cdlMacro.FileName = m_app.paths().programDir() + QStringLiteral("Macro/Untitled.twm");
        }
    } else if (key == QLatin1String("Open")) {
        // OpenMac needs strings to refer to; with 0 the file is not taken from them, and they are
        // dropped afterwards.
        QString none, noTitle;
        OpenMac(0, none, noTitle);
    } else if (key == QLatin1String("Save")) {
        SaveMac();
    } else if (key == QLatin1String("SaveAs")) {
        SaveAsMac();
    } else if (key == QLatin1String("Run")) {
        runMacroFile();
    } else if (key == QLatin1String("Build")) {
        BuildMac();
    }
}

void MacroEditor::cmdTmrSet_Click()
{
    // The limits are written back into the box, so the user sees the value in force: "75" becomes
    // "60" and gives 60000 ms, "-3" becomes "0" and stops the timer, "2.5" stays and gives 2500
    // ms.
    if (val(txtTmrInterval->text()) > 60)
        txtTmrInterval->setText(QStringLiteral("60"));
    if (val(txtTmrInterval->text()) < 0)
        txtTmrInterval->setText(QStringLiteral("0"));
    QTimer* t = m_app.macro().tmrMac;
    const int ms = wholeOrOverflow<int>(val(txtTmrInterval->text()) * 1000);
    // An active QTimer restarts with the new interval. For 0 no event is handled between this line
    // and the stop below, so no tick slips in.
    t->setInterval(ms);
    // A 0 ms timer would fire without pause: 0 stops the ticks, and a later interval lets an
    // enabled timer tick again.
    if (ms == 0)
        t->stop();
    else if (m_app.shell().isChecked(QStringLiteral("mnuMacTimed")))
        m_app.macro().setMacroTimerEnabled(true);
}

void MacroEditor::toggleFromToolbar()
{
    // Taken before the toggle, which changes what isVisible() answers. Only a hidden window that
    // is not minimised counts as about to be shown.
    const bool shows = !isMinimized() && !isVisible();
    toggleWindow(*this);
    if (shows)
        QCoreApplication::processEvents();
}

void MacroEditor::showModeless()
{
    show();
    // Handlers of waiting events, timer ticks among them, can run before this returns, so callers
    // must not rely on the editor's state being unchanged.
    QCoreApplication::processEvents();
}

void MacroEditor::closeEvent(QCloseEvent* e)
{
    // Closing only hides: the pages, the file name and the history stay.
    e->ignore();
    // Timer1 is not stopped, so the caption keeps up with the file name while the window is
    // hidden.
    hide();
}

void MacroEditor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The toolbar spans the inner width, while Form_Resize reckons from the outer one.
    Toolbar1->resize(width(), Toolbar1->height());  // aligned along the top
    Form_Resize();
}

void MacroEditor::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The event comes both when the window gains and when it loses activation; the second test
    // lets only the gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        guardEntry(m_app, QStringLiteral("frmMacro Form_Activate"), [this] { Form_Activate(); });
}

}  // namespace tw
