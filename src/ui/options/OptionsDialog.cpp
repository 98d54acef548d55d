/*
 * Builds the options window, whose widgets themselves hold the settings that the rest of the
 * program reads, and fills it from the settings store. The constructor creates the eight tabs
 * first and connects handlers and commands afterwards, so no handler runs on a half-built dialog.
 * Form_Load then places the window, fills the lists, has readLinkSettings apply the stored values,
 * and loads the main window last; the lists must be full by then, because stored choices are list
 * positions. The handlers hang on state changes, so a value set by code runs them just as a user's
 * click does. Closing the window merely hides it, which keeps the settings alive.
 */
#include "ui/options/OptionsDialog.h"

#include "app/App.h"
#include "core/Clock.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "files/Snapshots.h"
#include "link/Link.h"
#include "link/LinkPasswords.h"
#include "link/ReceiveBuffer.h"
#include "ui/TabRows.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace tw {

namespace {

// The dialog's place, read at its load and written at its unload. No resize rule: the dialog's
// layout gives its minimum.
constexpr PlacementKeys kPlacement{"Settings", "optionsLeft", "optionsTop", "optionsWidth", "optionsHeight",
                                   840, 1545, 3795, 5505, 0, 0, "frmOptions.Form_Load"};

// Hands back the same pointer with its own type, so that creating, naming and assigning a widget
// fit in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The text goes in through the constructor, before anything is connected to the box, so a starting
// value triggers no handler.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = {})
{
    auto* e = named(new QLineEdit(text, parent), name);
    return e;
}

// `tristate` decides whether setValue later accepts 2 for this box. Of the Port tab's boxes,
// chkRts and chkRTS_ON are created with it, chkDTR and chkMicroEcho without.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool tristate = false)
{
    auto* c = named(new QCheckBox(caption, parent), name);
    c->setTristate(tristate);
    return c;
}

// The button stays grey until wireCommand gives it a command, so a new button needs both its
// creation here and a wireCommand call.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setEnabled(false);  // enabled when its command is wired
    return b;
}

// The label's background is where the colour setting is kept, not just a picture of it:
// pageBackColor and pageTextColor read it back from the widget.
QLabel* swatch(QWidget* parent, const char* name, ColorRef colour)
{
    auto* l = named(new QLabel(parent), name);
    l->setFixedSize(24, 16);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    MainWindow::setBackColor(l, colour);
    return l;
}

// The dialog keeps its small size (3795 x 5505 twips): its pages are laid out close, with narrow
// margins and spacing, so that each shows whole at that size.
void compact(QGridLayout* grid)
{
    grid->setContentsMargins(2, 4, 2, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
}

// A tab page whose content scrolls when the user makes the dialog smaller than the page.
QGridLayout* addPage(QTabWidget* tabs, const QString& title)
{
    // The page lies inside a scroll area, and resizing is allowed so that the page widens with the
    // dialog; without it the page would stay at its own size hint.
    auto* scroll = new QScrollArea(tabs);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* grid = new QGridLayout(page);
    compact(grid);
    // Spare room goes below and to the right of the rows instead of being spread between them.
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(page);
    tabs->addTab(scroll, title);
    return grid;
}

// A frame of a page, laid out as close as the page.
QGridLayout* frameGrid(QGroupBox* frame)
{
    auto* grid = new QGridLayout(frame);
    compact(grid);
    return grid;
}

// Works because addPage constructs the grid with the page as its parent. The tab itself holds the
// scroll area, so the tab's widget is not the page.
QWidget* pageOf(QGridLayout* grid) { return grid->parentWidget(); }

// A null `code` is not the same as an empty one: "" is a button that does nothing of its own,
// while null tells defaultButtonCode to build the text.
struct ButtonDefault {
    const char* caption;
    const char* code;
};
// The position in the table is the button's index, so the order here is the order on the bar. The
// 13 entries match the loops and range checks over 0 to 12 in this file and in ButtonBar.cpp.
const ButtonDefault kButtonDefaults[13] = {
    {"New Plot", "!NEWP"},
    {"Reset Plot", "!RSET"},
    {"Connect", "!CONN ON"},
    {"Disconnect", "!CONN OFF"},
    {"Plot Data On", "!PLOT ON"},
    {"Plot Data Off", "!PLOT OFF"},
    {"Run Start-up Macro", "!MACS"},
    {"Empty", ""},
    {"Empty", ""},
    {"Load Control Menu", "!BUTL buttons\\Control.btn"},
    {"Load Config Menu", "!BUTL buttons\\Config.btn"},
    {"Load Plot Menu", "!BUTL buttons\\plots.btn"},
    {"Test Data", nullptr},  // five runs of the random-data wizard
};
}  // namespace

// The order of the build calls fixes the tab numbers: Axis is 0, Colors 1, Files 2, Port 3, Macro
// 4, Data 5, Objects 6 and Buttons 7. Form_Load disables tabs 4 and 6 by number, so a tab inserted
// or moved here changes which ones it hits. The connect and wire calls come last because they
// dereference the widgets the build methods create.
OptionsDialog::OptionsDialog(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Configuration"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSizeConstraint(QLayout::SetNoConstraint);  // the stored size holds
    lay->setSpacing(0);
    SSTab1 = named(new QTabWidget(this), "SSTab1");
    lay->addWidget(new TabRows(SSTab1, 4, this));  // the eight tabs in two rows
    lay->addWidget(SSTab1);
    buildAxisTab();
    buildColorsTab();
    buildFilesTab();
    buildPortTab();
    buildMacroTab();
    buildDataTab();
    buildObjectsTab();
    buildButtonsTab();
    // The same four numbers as the defaults in kPlacement. They hold until Form_Load calls place,
    // which applies the stored place.
    setGeometry(840 / kTwipsPerPixel, 1545 / kTwipsPerPixel, 3795 / kTwipsPerPixel, 5505 / kTwipsPerPixel);
    connectHandlers();
    wireApplyButtons();
    wireSwatches();
    wireButtonBar();
}

// No time unit is selected here, though the axis label already reads "Seconds"; selecting a unit
// later, as restoreAxis does, runs the handler that sets the label.
void OptionsDialog::buildAxisTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Axis"));
    QWidget* p = pageOf(g);
    txtmax = lineEdit(p, "txtmax", QStringLiteral("250"));
    txtmin = lineEdit(p, "txtmin", QStringLiteral("0"));
    txtTimeMax = lineEdit(p, "txtTimeMax", QStringLiteral("120"));
    txtTimeMin = lineEdit(p, "txtTimeMin", QStringLiteral("0"));
    optSec = named(new QRadioButton(QStringLiteral("Sec"), p), "optSec");
    optMin = named(new QRadioButton(QStringLiteral("Min"), p), "optMin");
    optHr = named(new QRadioButton(QStringLiteral("Hrs"), p), "optHr");
    auto* units = new QButtonGroup(p);
    units->addButton(optSec);
    units->addButton(optMin);
    units->addButton(optHr);
    txtMult = lineEdit(p, "txtMult", QStringLiteral("1"));
    txtMult->setToolTip(QStringLiteral("Value which incoming data is multiplied by"));
    txtTLines = lineEdit(p, "txtTLines", QStringLiteral("10"));
    txtALines = lineEdit(p, "txtALines", QStringLiteral("10"));
    txtXlabel = lineEdit(p, "txtXlabel", QStringLiteral("Seconds"));
    txtYLabel = lineEdit(p, "txtYLabel");
    chkRealTime = checkBox(p, "chkRealTime", QStringLiteral("Real Time"));
    chkLogY = checkBox(p, "chkLogY", QStringLiteral("Use Log Axis"));
    cmdOK = commandButton(p, "cmdOK", QStringLiteral("Set"));
    // The analog limits on the left, the time limits on the right, the time unit below them.
    int r = 0;
    // `r` is captured by reference, so two calls without a step between them share a row: "Analog
    // Max:" takes columns 0 and 1, "Time Max:" columns 2 and 3.
    auto pair = [&](const QString& label, QWidget* w, int column) {
        g->addWidget(new QLabel(label, p), r, column);
        g->addWidget(w, r, column + 1);
    };
    pair(QStringLiteral("Analog Max:"), txtmax, 0);
    pair(QStringLiteral("Time Max:"), txtTimeMax, 2);
    ++r;
    pair(QStringLiteral("Analog Min:"), txtmin, 0);
    pair(QStringLiteral("Time Min:"), txtTimeMin, 2);
    ++r;
    auto* unitRow = new QHBoxLayout;
    unitRow->setSpacing(4);
    unitRow->addWidget(optSec);
    unitRow->addWidget(optMin);
    unitRow->addWidget(optHr);
    unitRow->addStretch();
    g->addLayout(unitRow, r++, 0, 1, 4);
    pair(QStringLiteral("Analog Multiplier:"), txtMult, 0);
    ++r;
    // The grid-line counts and the axis labels, each a titled frame with its rows "T(X):" and
    // "A(Y):", side by side.
    auto frame = [&](const QString& title, QLineEdit* tx, QLineEdit* ay) {
        auto* f = new QGroupBox(title, p);
        QGridLayout* fg = frameGrid(f);
        fg->addWidget(new QLabel(QStringLiteral("T(X):"), f), 0, 0);
        // The boxes were created as children of the page; adding them to the frame's layout makes
        // the frame their parent, so they move and hide with it.
        fg->addWidget(tx, 0, 1);
        fg->addWidget(new QLabel(QStringLiteral("A(Y):"), f), 1, 0);
        fg->addWidget(ay, 1, 1);
        return f;
    };
    auto* frames = new QHBoxLayout;
    frames->setSpacing(4);
    // The stretch factors 2 and 3 give the label frame three fifths of the width, since labels are
    // longer than line counts.
    frames->addWidget(frame(QStringLiteral("Grid Lines"), txtTLines, txtALines), 2);
    frames->addWidget(frame(QStringLiteral("Axis Labels"), txtXlabel, txtYLabel), 3);
    g->addLayout(frames, r++, 0, 1, 4);
    // `r` is not advanced here, so both check boxes stand in one row.
    g->addWidget(chkRealTime, r, 0);
    g->addWidget(chkLogY, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data points change will reset plot."), p), r++, 0, 1, 4);
    g->addWidget(cmdOK, r++, 0);
}

// The colour lists and the palette are only created here. The three width lists stay empty until
// Form_Load fills them, and setListIndex in OptionsDefaults.cpp refuses a position in a list that
// is still empty.
void OptionsDialog::buildColorsTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Colors"));
    QWidget* p = pageOf(g);
    auto* palette = new QWidget(p);
    auto* pg = new QGridLayout(palette);
    pg->setContentsMargins(0, 0, 0, 0);
    pg->setSpacing(2);
    // Two rows of eight: swatch 10 goes to row 1, column 2. All sixteen share one object name and
    // are told apart by their "index" property. They start with colour 0 and get their palette
    // colours in Form_Load.
    for (int i = 0; i < 16; ++i) {
        picColor[size_t(i)] = swatch(palette, "picColor", 0);
        picColor[size_t(i)]->setProperty("index", i);
        picColor[size_t(i)]->setToolTip(QStringLiteral("Drag the color to the selection you wish to change."));
        pg->addWidget(picColor[size_t(i)], i / 8, i % 8);
    }
    int r = 0;
    g->addWidget(palette, r++, 0, 1, 3);
    picColorGrid = swatch(p, "picColorGrid", rgbRef(0, 128, 0));
    picColormGrid = swatch(p, "picColormGrid", rgbRef(0, 255, 0));
    PicColorAnalog = swatch(p, "PicColorAnalog", rgbRef(0, 0, 0));
    PicColorDigital = swatch(p, "PicColorDigital", rgbRef(0, 0, 255));
    PicColorBack = swatch(p, "PicColorBack", rgbRef(255, 255, 255));
    picColorText = swatch(p, "picColorText", rgbRef(0, 0, 0));
    cboAWidth = named(new QComboBox(p), "cboAWidth");
    cboDWidth = named(new QComboBox(p), "cboDWidth");
    cboGridWidth = named(new QComboBox(p), "cboGridWidth");
    g->addWidget(new QLabel(QStringLiteral("Width"), p), r++, 2);
    // A null `width` leaves the third column empty, for colours that have no line width of their
    // own.
    auto row = [&](const QString& label, QWidget* sw, QWidget* width) {
        g->addWidget(new QLabel(label, p), r, 0);
        g->addWidget(sw, r, 1);
        if (width)
            g->addWidget(width, r, 2);
        ++r;
    };
    row(QStringLiteral("Major Grid:"), picColorGrid, cboGridWidth);
    row(QStringLiteral("Minor Grid:"), picColormGrid, nullptr);
    row(QStringLiteral("Analog:"), PicColorAnalog, cboAWidth);
    row(QStringLiteral("Digital:"), PicColorDigital, cboDWidth);
    row(QStringLiteral("Back:"), PicColorBack, nullptr);
    row(QStringLiteral("Scale:"), picColorText, nullptr);
    cmdColorSet = commandButton(p, "cmdColorSet", QStringLiteral("Set"));
    g->addWidget(cmdColorSet, r++, 0);
}

void OptionsDialog::buildFilesTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Files"));
    QWidget* p = pageOf(g);
    chkForm = checkBox(p, "chkForm", QStringLiteral("Use entire form for snapshots/Print"));
    chkForm->setToolTip(QStringLiteral("Use entire form for snapshots and printing. Form must be visible on desktop."));
    txtJPEGQ = lineEdit(p, "txtJPEGQ", QStringLiteral("80"));
    chkAppendDT = checkBox(p, "chkAppendDT", QStringLiteral("Append Date and Time to file names"));
    chkAppendDT->setCheckState(Qt::Checked);
    txtAutoSnap = lineEdit(p, "txtAutoSnap", QStringLiteral("ASave"));
    txtAuotSaveTitle = lineEdit(p, "txtAuotSaveTitle", QStringLiteral("ASave"));
    txtMsgFileName = lineEdit(p, "txtMsgFileName", QStringLiteral("SMsg.txt"));
    txtDatFileName = lineEdit(p, "txtDatFileName", QStringLiteral("SDat.txt"));
    int r = 0;
    g->addWidget(chkForm, r++, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("JPEG Qulaitiy: (1-100)"), p), r, 0);
    g->addWidget(txtJPEGQ, r++, 1);
    g->addWidget(chkAppendDT, r++, 0, 1, 2);
    // Takes two grid rows for each file name: the label above, then the box with the optional note
    // beside it. The note shows what is added to the name, so "ASave" stands before
    // "_Date_Time.jpg".
    auto row = [&](const QString& label, QWidget* w, const QString& note) {
        g->addWidget(new QLabel(label, p), r++, 0, 1, 2);
        g->addWidget(w, r, 0);
        if (!note.isEmpty())
            g->addWidget(new QLabel(note, p), r, 1);
        ++r;
    };
    row(QStringLiteral("File name for snapshots plots"), txtAutoSnap, QStringLiteral("_Date_Time.jpg"));
    row(QStringLiteral("File name for auto save of plots"), txtAuotSaveTitle, QStringLiteral("_Date_Time.plt"));
    row(QStringLiteral("File name for Message saves"), txtMsgFileName, QString());
    row(QStringLiteral("File name for data saves"), txtDatFileName, QString());
    g->addWidget(new QLabel(QStringLiteral("Files are saved to the data directory"), p), r++, 0, 1, 2);
    auto* plotsNote = new QLabel(QStringLiteral("Files are saved to the application directory in Data, or directory "
                                                "selected under 'Save Plot'"),
                                 p);
    plotsNote->setWordWrap(true);
    g->addWidget(plotsNote, r++, 0, 1, 2);
}

// Serial and TCP each have a frame, in two neighbouring rows of the page. One of them is hidden at
// a time, and as a hidden widget takes no room in the layout, they seem to swap in place.
void OptionsDialog::buildPortTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Port"));
    QWidget* p = pageOf(g);
    optSer = named(new QRadioButton(QStringLiteral("Serial"), p), "optSer");
    optTCP = named(new QRadioButton(QStringLiteral("TCP"), p), "optTCP");
    auto* kinds = new QButtonGroup(p);
    kinds->addButton(optSer);
    kinds->addButton(optTCP);
    // Selected before connectHandlers runs, so optSer_Click is not called: it would ask the shell
    // about a connection during construction. That is also why the TCP frame is hidden by hand
    // further down.
    optSer->setChecked(true);
    chkMicroEcho = checkBox(p, "chkMicroEcho", QStringLiteral("Micro echoes data"));
    chkMicroEcho->setCheckState(Qt::Checked);
    int r = 0;
    auto* kindRow = new QHBoxLayout;
    kindRow->setSpacing(8);
    kindRow->addWidget(optSer);
    kindRow->addWidget(optTCP);
    kindRow->addWidget(chkMicroEcho);
    kindRow->addStretch();
    g->addLayout(kindRow, r++, 0, 1, 2);

    frmSerial = named(new QGroupBox(p), "frmSerial");
    QGridLayout* s = frameGrid(frmSerial);
    // The lambda reads frmSerial through `this` when it is called, so the frame must exist before
    // the first list is made.
    auto combo = [this](const char* name) {
        auto* c = named(new QComboBox(frmSerial), name);
        // Because the text can differ from the chosen entry, listIndex and not currentIndex() is
        // what cmdDefault_Click stores.
        c->setEditable(true);  // the box text may be any text
        return c;
    };
    cboCom = combo("cboCom");
    cboCom->setEditText(QStringLiteral("COM 1"));
    cboCom->setToolTip(QStringLiteral("Selects the COM port on which the device is connect"));
    cboBaud = combo("cboBaud");
    cboBits = combo("cboBits");
    cboParity = combo("cboParity");
    cboStopBits = combo("cboStopBits");
    txtBuffer = lineEdit(frmSerial, "txtBuffer", QStringLiteral("4096"));
    chkDTR = checkBox(frmSerial, "chkDTR", QStringLiteral("DTR Enabled "));
    chkRts = checkBox(frmSerial, "chkRts", QStringLiteral("Use RTS/CTS to control flow"), true);
    chkRTS_ON = checkBox(frmSerial, "chkRTS_ON", QStringLiteral("RTS Always on"), true);
    cmdDefault = commandButton(frmSerial, "cmdDefault", QStringLiteral("Set as default"));
    int sr = 0;
    auto srow = [&](const QString& label, QWidget* w) {
        s->addWidget(new QLabel(label, frmSerial), sr, 0);
        // The box spans columns 1 and 2, since the frame has a third column for the "Set as
        // default" button at its foot.
        s->addWidget(w, sr++, 1, 1, 2);
    };
    srow(QStringLiteral("COM Port:"), cboCom);
    srow(QStringLiteral("Baud:"), cboBaud);
    srow(QStringLiteral("Bits:"), cboBits);
    srow(QStringLiteral("Parity:"), cboParity);
    srow(QStringLiteral("Stop Bits:"), cboStopBits);
    srow(QStringLiteral("Queue Size:"), txtBuffer);
    s->addWidget(chkDTR, sr++, 0, 1, 3);
    s->addWidget(chkRts, sr++, 0, 1, 3);
    // The button beside the last box keeps the frame short.
    s->addWidget(chkRTS_ON, sr, 0, 1, 2);
    s->addWidget(cmdDefault, sr++, 2);
    g->addWidget(frmSerial, r++, 0, 1, 2);

    frmTCP = named(new QGroupBox(p), "frmTCP");
    QGridLayout* t = frameGrid(frmTCP);
    txtIP = lineEdit(frmTCP, "txtIP");
    txtPort = lineEdit(frmTCP, "txtPort");
    txtPassword = lineEdit(frmTCP, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdTCPDef = commandButton(frmTCP, "cmdTCPDef", QStringLiteral("Set as default"));
    lblStatus = named(new QLabel(QStringLiteral("Status"), frmTCP), "lblStatus");
    lblStatus->setToolTip(QStringLiteral("Displays status messages."));
    t->addWidget(new QLabel(QStringLiteral("IP:"), frmTCP), 0, 0);
    t->addWidget(txtIP, 0, 1);
    t->addWidget(new QLabel(QStringLiteral("Port:"), frmTCP), 1, 0);
    t->addWidget(txtPort, 1, 1);
    t->addWidget(new QLabel(QStringLiteral("PSWD:"), frmTCP), 2, 0);
    t->addWidget(txtPassword, 2, 1);
    t->addWidget(cmdTCPDef, 3, 0);
    t->addWidget(lblStatus, 4, 0, 1, 2);
    frmTCP->hide();
    g->addWidget(frmTCP, r++, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Changes take effect next Connect."), p), r++, 0, 1, 2);
}

// Form_Load disables this tab, but its boxes still count: the six check boxes drive menu items
// through macroBoxChanged, and txtSUParams is copied into the program state by SSTab1_LostFocus.
void OptionsDialog::buildMacroTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Macro"));
    QWidget* p = pageOf(g);
    chkUseStartup = checkBox(p, "chkUseStartup", QStringLiteral("Use Macro on T-Well Load"));
    chkNewPStartup = checkBox(p, "chkNewPStartup", QStringLiteral("Use Macro on New Plot"));
    chkUseDefault = checkBox(p, "chkUseDefault", QStringLiteral("Use .default routine for data"));
    chkMacClick = checkBox(p, "chkMacClick", QStringLiteral("Use .DblClick Routine"));
    chkPlotMax = checkBox(p, "chkPlotMax", QStringLiteral("Use .PlotMax Routine"));
    optMacTimer = checkBox(p, "optMacTimer", QStringLiteral("Use .Timer Routine"));
    txtSUMacro = lineEdit(p, "txtSUMacro");
    txtSUParams = lineEdit(p, "txtSUParams");
    txtMacTimerInt = lineEdit(p, "txtMacTimerInt", QStringLiteral("10"));
    cmdSelSUMacro = commandButton(p, "cmdSelSUMacro", QStringLiteral("..."));
    cmdNewPlot = commandButton(p, "cmdNewPlot", QStringLiteral("Start New Plot"));
    cmdEditMac = commandButton(p, "cmdEditMac", QStringLiteral("Edit Macro"));
    int r = 0;
    for (QCheckBox* c : {chkUseStartup, chkNewPStartup, chkUseDefault, chkMacClick, chkPlotMax, optMacTimer})
        g->addWidget(c, r++, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Start-Up Macro:"), p), r, 0);
    g->addWidget(txtSUMacro, r, 1);
    g->addWidget(cmdSelSUMacro, r++, 2);
    g->addWidget(new QLabel(QStringLiteral("Start-Up Parameters:"), p), r, 0);
    g->addWidget(txtSUParams, r++, 1);
    g->addWidget(txtMacTimerInt, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Sec"), p), r++, 2);
    g->addWidget(cmdNewPlot, r, 0);
    g->addWidget(cmdEditMac, r++, 1);
}

void OptionsDialog::buildDataTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Data"));
    QWidget* p = pageOf(g);
    optACSII = named(new QRadioButton(QStringLiteral("Use Default Data (comma separated ASCII)"), p), "optACSII");
    optBinary = named(new QRadioButton(QStringLiteral("Use Binary Data"), p), "optBinary");
    optParse = named(new QRadioButton(QStringLiteral("Use Special Parse Delimter"), p), "optParse");
    // The group does more than keep the three apart: setOption in OptionsDefaults.cpp lifts its
    // exclusivity for a moment to clear the selected button, which an exclusive group would
    // refuse.
    auto* formats = new QButtonGroup(p);
    formats->addButton(optACSII);
    formats->addButton(optBinary);
    formats->addButton(optParse);
    // As on the Port tab, the selection comes before any handler is connected, so both detail
    // frames are hidden by hand below to match it.
    optACSII->setChecked(true);
    frmBinary = named(new QGroupBox(QStringLiteral("Binary Data"), p), "frmBinary");
    QGridLayout* b = frameGrid(frmBinary);
    chkUseChecksum = checkBox(frmBinary, "chkUseChecksum", QStringLiteral("Use Checksum Byte"));
    txtBinNum = lineEdit(frmBinary, "txtBinNum", QStringLiteral("1"));
    b->addWidget(chkUseChecksum, 0, 0, 1, 2);
    b->addWidget(new QLabel(QStringLiteral("Number of Bytes per data set:"), frmBinary), 1, 0);
    b->addWidget(txtBinNum, 1, 1);
    frmBinary->hide();
    frmParse = named(new QGroupBox(QStringLiteral("Special Delimter"), p), "frmParse");
    QGridLayout* pl = frameGrid(frmParse);
    txtParseChar = lineEdit(frmParse, "txtParseChar", QStringLiteral(","));
    pl->addWidget(new QLabel(QStringLiteral("Delimiter Character(s):"), frmParse), 0, 0);
    pl->addWidget(txtParseChar, 0, 1);
    frmParse->hide();
    chkFlush = checkBox(p, "chkFlush", QStringLiteral("Flush old Data"));
    txtMaxDataPoints = lineEdit(p, "txtMaxDataPoints", QStringLiteral("500"));
    cmdSetData = commandButton(p, "cmdSetData", QStringLiteral("Set for current"));
    cmdDataSet = commandButton(p, "cmdDataSet", QStringLiteral("Set as Default"));
    int r = 0;
    g->addWidget(optACSII, r++, 0, 1, 2);
    g->addWidget(optBinary, r++, 0, 1, 2);
    g->addWidget(optParse, r++, 0, 1, 2);
    g->addWidget(frmBinary, r++, 0, 1, 2);
    g->addWidget(frmParse, r++, 0, 1, 2);
    g->addWidget(chkFlush, r++, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Max Data Points:"), p), r, 0);
    g->addWidget(txtMaxDataPoints, r++, 1);
    g->addWidget(cmdSetData, r, 0);
    g->addWidget(cmdDataSet, r++, 1);
}

// The FTP boxes are filled by readLinkSettings and stored by cmdFTPSet_Click. The port's starting
// "21" equals the default used when the stored port is missing or unusable.
void OptionsDialog::buildObjectsTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Objects"));
    QWidget* p = pageOf(g);
    txtParams = lineEdit(p, "txtParams");
    txtFTPServer = lineEdit(p, "txtFTPServer");
    txtFTPPort = lineEdit(p, "txtFTPPort", QStringLiteral("21"));
    txtFTPDir = lineEdit(p, "txtFTPDir");
    txtFTPProxy = lineEdit(p, "txtFTPProxy");
    txtFTPUserName = lineEdit(p, "txtFTPUserName");
    txtFTPPassword = lineEdit(p, "txtFTPPassword");
    txtFTPPassword->setEchoMode(QLineEdit::Password);
    cmdFTPSet = commandButton(p, "cmdFTPSet", QStringLiteral("Set as Default"));
    int r = 0;
    g->addWidget(txtParams, r++, 0, 1, 2);
    auto row = [&](const QString& label, QWidget* w) {
        g->addWidget(new QLabel(label, p), r, 0);
        g->addWidget(w, r++, 1);
    };
    row(QStringLiteral("Server Name:"), txtFTPServer);
    row(QStringLiteral("Port:"), txtFTPPort);
    row(QString(), txtFTPDir);
    row(QStringLiteral("Proxy Server:"), txtFTPProxy);
    row(QStringLiteral("User Name (Blank for anonymous)"), txtFTPUserName);
    row(QStringLiteral("Password: (blank for anonymous)"), txtFTPPassword);
    g->addWidget(cmdFTPSet, r++, 0);
}

// The thirteen bar buttons are plain push buttons, enabled from the start, unlike the four command
// buttons below them, which wait for wireButtonBar. Their captions here are placeholders that
// macbuttonload replaces.
void OptionsDialog::buildButtonsTab()
{
    QGridLayout* g = addPage(SSTab1, QStringLiteral("Buttons"));
    QWidget* p = pageOf(g);
    for (int i = 0; i <= 12; ++i) {
        auto* b = named(new QPushButton(i == 0 ? QStringLiteral("Mac Button") : QStringLiteral("Test 0"), p),
                        "cmdMacButton");
        // The release filter in ButtonBar.cpp reads this property to learn which button was
        // right-clicked; without it each button would open the editor for button 0.
        b->setProperty("index", i);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdMacButton_Click(i); });
        cmdMacButton[size_t(i)] = b;
        // Two columns filled row by row: button 5 lands in row 2, column 1, and button 12 in row
        // 6, column 0. The rows below therefore start at 7.
        g->addWidget(b, i / 2, i % 2);
    }
    int r = 7;
    g->addWidget(new QLabel(QStringLiteral("Right-Click to Configure Buttons"), p), r++, 0, 1, 2);
    cmdStandard = commandButton(p, "cmdStandard", QStringLiteral("Load"));
    cmdSetButtons = commandButton(p, "cmdSetButtons", QStringLiteral("Save"));
    cmdDefSet = commandButton(p, "cmdDefSet", QStringLiteral("Set as Default"));
    cmdDefLoad = commandButton(p, "cmdDefLoad", QStringLiteral("Load Default"));
    g->addWidget(cmdStandard, r, 0);
    g->addWidget(cmdSetButtons, r++, 1);
    g->addWidget(cmdDefSet, r, 0);
    g->addWidget(cmdDefLoad, r++, 1);
}

void OptionsDialog::connectHandlers()
{
    // `toggled` fires for the button that loses the selection as well as for the one that gains
    // it, so the handler runs for the gaining one alone. Selecting a button that is already
    // selected fires nothing.
    auto onSelect = [this](QRadioButton* b, void (OptionsDialog::*handler)()) {
        connect(b, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onSelect(optSer, &OptionsDialog::optSer_Click);
    onSelect(optTCP, &OptionsDialog::optTCP_Click);
    onSelect(optACSII, &OptionsDialog::optACSII_Click);
    onSelect(optBinary, &OptionsDialog::optBinary_Click);
    onSelect(optParse, &OptionsDialog::optParse_Click);
    onSelect(optSec, &OptionsDialog::optSec_Click);
    onSelect(optMin, &OptionsDialog::optMin_Click);
    onSelect(optHr, &OptionsDialog::optHr_Click);
    // `stateChanged` also fires when code changes the box, so a restored or stored value keeps the
    // menu and the axis limits in step without a further call.
    connect(chkLogY, &QCheckBox::stateChanged, this, [this] { chkLogY_Click(); });
    connect(chkFlush, &QCheckBox::stateChanged, this, [this] { chkFlush_Click(); });
    connect(chkForm, &QCheckBox::stateChanged, this, [this] { chkForm_Click(); });
    // The user gives the snapshot's name anew: a file the guard refused for the maximum is
    // asked about again.
    connect(txtAutoSnap, &QLineEdit::textEdited, this, [this] { m_app.snapshots().forgetRefusal(); });
    // The Macro tab's boxes each have a menu item that shows the same choice; the second argument
    // names that item.
    macroBoxChanged(chkUseStartup, "mnuUseStartup");
    macroBoxChanged(chkNewPStartup, "mnuNewPStartup");
    macroBoxChanged(chkUseDefault, "mnuUseDefault");
    macroBoxChanged(chkMacClick, "mnuMacClick");
    macroBoxChanged(chkPlotMax, "mnuUsePlotMax");
    macroBoxChanged(optMacTimer, "mnuMacTimed");
    // The signal covers the whole application, so the test compares both ends: moving from one box
    // of the tabs to another does nothing, while leaving them for another widget, or for no widget
    // at all, counts as losing the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == SSTab1 || SSTab1->isAncestorOf(w)); };
        if (inside(old) && !inside(now))
            SSTab1_LostFocus();
    });
}

void OptionsDialog::macroBoxChanged(QCheckBox* box, const char* menuItem)
{
    connect(box, &QCheckBox::stateChanged, this, [this, box, menuItem] {
        Shell& main = m_app.shell();
        // The menu item is set before UpdateMacro is called, so that anything it reads from the
        // menu is already the new state.
        main.setChecked(QLatin1String(menuItem), value(box) == 1);
        main.UpdateMacro();
    });
}

// --- Values ---------------------------------------------------------------------------------

int OptionsDialog::value(const QCheckBox* box)
{
    // The numbers are what the settings store holds for check boxes: 0 clear, 1 checked, 2 the
    // grey middle state. setValue is the way back, so the two must change together.
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Returns false and leaves the box alone when it cannot show the value. A 2 is taken by chkRts,
// which has three states, and refused by chkDTR, which has two. Callers turn the false into an
// error for the log.
bool OptionsDialog::setValue(QCheckBox* box, int v)
{
    if (v < 0 || v > 2 || (v == 2 && !box->isTristate()))
        return false;
    box->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    return true;
}

// Finds the position that belongs to the text in the box, or -1 when no entry matches. With "9600"
// (position 5) chosen and "19200" typed over it, the texts differ and the search gives 7; a typed
// "12345" gives -1, which readLinkSettings accepts again as nothing chosen.
int OptionsDialog::listIndex(const QComboBox* box)
{
    const QString shown = box->currentText();
    const int chosen = box->currentIndex();
    // The chosen entry is tried first, so that a list holding the same text twice reports the one
    // picked rather than the first match.
    if (chosen >= 0 && box->itemText(chosen) == shown)
        return chosen;
    return box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// x() and y() are the corner of the window's frame, while width() and height() leave the frame
// out, so left plus width is not the frame's right edge.
int OptionsDialog::leftTwips() const { return x() * kTwipsPerPixel; }
int OptionsDialog::topTwips() const { return y() * kTwipsPerPixel; }
int OptionsDialog::widthTwips() const { return width() * kTwipsPerPixel; }
int OptionsDialog::heightTwips() const { return height() * kTwipsPerPixel; }

// --- Handlers -------------------------------------------------------------------------------

void OptionsDialog::optSer_Click()
{
    // Runs both for a user's choice and when code selects the button.
    frmSerial->show();
    frmTCP->hide();
    Shell& main = m_app.shell();
    if (main.isChecked(QStringLiteral("mnuConnect")))
        m_app.link().mnuConnect_Click();  // closes the link of the other kind
}

void OptionsDialog::optTCP_Click()
{
    frmTCP->show();
    frmSerial->hide();
    // With the connect item unchecked, changing the kind only swaps the frames; with it checked,
    // the running link is of the other kind and is ended first.
    Shell& main = m_app.shell();
    if (main.isChecked(QStringLiteral("mnuConnect")))
        m_app.link().mnuConnect_Click();
}

void OptionsDialog::optACSII_Click()
{
    // The default format has no details of its own, so neither frame is shown.
    frmBinary->hide();
    frmParse->hide();
}

void OptionsDialog::optBinary_Click()
{
    frmBinary->show();
    frmParse->hide();
}

void OptionsDialog::optParse_Click()
{
    frmParse->show();
    frmBinary->hide();
}

// Choosing a unit overwrites whatever axis label was typed before. Choosing the unit already
// selected does not, as nothing toggles then.
void OptionsDialog::optSec_Click() { txtXlabel->setText(QStringLiteral("Seconds")); }
void OptionsDialog::optMin_Click() { txtXlabel->setText(QStringLiteral("Minutes")); }
void OptionsDialog::optHr_Click() { txtXlabel->setText(QStringLiteral("Hours")); }

// Changes the shown pair alone; the pair kept for the other kind of scale in keptAxisLimits stays
// as it is.
void OptionsDialog::showAnalogLimits(const QString& minText, const QString& maxText)
{
    txtmin->setText(minText);
    txtmax->setText(maxText);
}

// A real change of state runs chkLogY_Click, which swaps the limits at once. Limits meant for the
// new scale must therefore be set after this call, or they are put away with the old scale's.
void OptionsDialog::setLogCheck(bool on) { setValue(chkLogY, on ? 1 : 0); }

QString OptionsDialog::analogLinesText() const { return txtALines->text(); }

QString OptionsDialog::autoSnapName() const { return txtAutoSnap->text(); }

QString OptionsDialog::autoSaveTitle() const { return txtAuotSaveTitle->text(); }

bool OptionsDialog::appendDateTime() const { return chkAppendDT->isChecked(); }

ColorRef OptionsDialog::pageBackColor() const { return MainWindow::backColor(PicColorBack); }

ColorRef OptionsDialog::pageTextColor() const { return MainWindow::backColor(picColorText); }

// Swaps the shown limits with the kept pair, so it must run exactly once for each change of the
// box: a second run would bring the old pair back under the new scale.
void OptionsDialog::chkLogY_Click()
{
    // The dialog keeps one pair of limits per kind of scale and shows the chosen one.
    const QString shownMax = txtmax->text();
    const QString shownMin = txtmin->text();
    // Index 0 of the kept pair is the maximum, index 1 the minimum. With 0 and 250 shown and
    // nothing kept, switching to the log scale keeps 0 and 250 and shows .1 and 1000; switching
    // back shows 0 and 250 again and keeps .1 and 1000.
    txtmax->setText(keptAxisLimits[0]);
    txtmin->setText(keptAxisLimits[1]);
    keptAxisLimits[0] = shownMax;
    keptAxisLimits[1] = shownMin;
    const bool logScale = value(chkLogY) == 1;
    // An empty box means that this scale has no kept limit yet. Each box is checked by itself, so
    // one kept limit survives beside one default. The log scale starts at .1 because zero has no
    // logarithm.
    if (txtmin->text().isEmpty())
        txtmin->setText(logScale ? QStringLiteral(".1") : QStringLiteral("0"));
    if (txtmax->text().isEmpty())
        txtmax->setText(logScale ? QStringLiteral("1000") : QStringLiteral("250"));
}

// The box has two states, so "not 0" and the "== 1" used for chkForm below both mean checked.
void OptionsDialog::chkFlush_Click() { m_app.shell().setChecked(QStringLiteral("mnuCircBuffer"), value(chkFlush) != 0); }

void OptionsDialog::chkForm_Click() { m_app.shell().setChecked(QStringLiteral("mnuForm"), value(chkForm) == 1); }

// The parameters reach the program state when the focus leaves the tabs, not while they are typed,
// so text set by code alone does not arrive there until then.
void OptionsDialog::SSTab1_LostFocus() { m_app.state().startUpParams = txtSUParams->text(); }

void OptionsDialog::cmdNewPlot_Click() { m_app.newplot(); }

void OptionsDialog::closeEvent(QCloseEvent* e)
{
    // The close box only hides the dialog: its widgets are the settings.
    e->ignore();
    // An ignored close event leaves the window open, so it is hidden by hand. The window's place
    // is not written here but in Form_Unload.
    hide();
}

// Uses the same key table as place, so that what is written here is what the next load reads.
void OptionsDialog::Form_Unload() { savePlacement(m_app, *this, kPlacement); }

// --- Button bar -----------------------------------------------------------------------------

QString OptionsDialog::defaultButtonCaption(int index)
{
    // An index outside 0 to 12 gives an empty caption rather than reading past the table.
    return index >= 0 && index <= 12 ? QLatin1String(kButtonDefaults[index].caption) : QString();
}

QString OptionsDialog::defaultButtonCode(int index)
{
    if (index < 0 || index > 12)
        return {};
    // The null entry is button 12: its code is the same instruction five times over, each ended by
    // "(CR)", the separator the button editor tells users to type.
    if (!kButtonDefaults[index].code)
        return QStringLiteral("!MACR wizards\\randomdata(CR)").repeated(5);
    return QLatin1String(kButtonDefaults[index].code);
}

// Overwrites the whole bar from the store without asking; cmdDefLoad_Click asks the user before it
// comes here. The section and key names must stay those cmdDefSet_Click writes.
void OptionsDialog::macbuttonload()
{
    SettingsStore& st = m_app.settings();
    const QString section = QStringLiteral("Buttons");
    // Caption and code fall back separately. For button 3 the keys are "Cap3" and "code3"; if
    // neither is stored, it becomes "Disconnect" with "!CONN OFF".
    for (int i = 0; i <= 12; ++i) {
        // A caption is data (it goes into the "!BUTC" lines of button and plot files); the code
        // is code, its line breaks its own.
        const QString key = QStringLiteral("Cap%1").arg(i);
        const QString caption = st.get(section, key, defaultButtonCaption(i));
        cmdMacButton[size_t(i)]->setText(storedData(m_app, QStringLiteral("frmOptions.macbuttonload"), key, caption));
        MacButtonCode[size_t(i)] = st.get(section, QStringLiteral("code%1").arg(i), defaultButtonCode(i));
    }
}

void OptionsDialog::cmdMacButton_Click(int index)
{
    // Nothing is run here: past this check the code is only queued in the receive buffer, with a
    // CR to end its last line so that it does not join the data behind it. A button with empty
    // code puts in just that CR.
    if (index < 0 || index > 12)
        return;
    // In front of the buffer: the button's code runs before pending device data. The click is the
    // user's own act, so the code runs whole as the program's own, wherever it came from (the
    // button editor, a button file, a "!BUTC" of a board, a macro or a plot file).
    m_app.rawdatain().prepend(MacButtonCode[size_t(index)] + u'\r');
}

// --- The load -------------------------------------------------------------------------------

void OptionsDialog::place()
{
    txtParams->setToolTip(QStringLiteral(
        "Drag and drop an object for optional parameters. ALL data between commas MUST be replaced or removed."));
    // Replaces the geometry given in the constructor with the stored one and applies the screen
    // rules described in WindowPlacement.h.
    loadPlacement(m_app, *this, kPlacement);
}

// Enables the button and runs `command` under a trap that names `proc` in the error log. The
// pointer `proc` is kept for as long as the connection lives, so it must be a string literal or
// last as long. Wiring one button twice would run its command twice per click.
void OptionsDialog::wireCommand(QPushButton* b, const char* proc, void (OptionsDialog::*command)())
{
    b->setEnabled(true);
    connect(b, &QPushButton::clicked, this,
            [this, proc, command] { trapped(m_app, QLatin1String(proc), [&] { (this->*command)(); }); });
}

void OptionsDialog::wireApplyButtons()
{
    wireCommand(cmdSetData, "frmOptions.cmdSetData_Click", &OptionsDialog::cmdSetData_Click);
    wireCommand(cmdOK, "frmOptions.OK_Click", &OptionsDialog::OK_Click);
    wireCommand(cmdColorSet, "frmOptions.cmdColorSet_Click", &OptionsDialog::cmdColorSet_Click);
    wireCommand(cmdDataSet, "frmOptions.cmdDataSet_Click", &OptionsDialog::cmdDataSet_Click);
    wireCommand(cmdDefault, "frmOptions.cmdDefault_Click", &OptionsDialog::cmdDefault_Click);
    wireCommand(cmdTCPDef, "frmOptions.cmdTCPDef_Click", &OptionsDialog::cmdTCPDef_Click);
    wireCommand(cmdFTPSet, "frmOptions.cmdFTPSet_Click", &OptionsDialog::cmdFTPSet_Click);
    wireCommand(cmdNewPlot, "frmOptions.cmdNewPlot_Click", &OptionsDialog::cmdNewPlot_Click);
}

// Needs the lists that Form_Load fills: against an empty list, position would refuse each stored
// place but -1. Values are applied one by one, so a bad one costs its own box the default and
// leaves the others alone.
void OptionsDialog::readLinkSettings()
{
    SettingsStore& st = m_app.settings();
    const QString s = QStringLiteral("Settings");
    const QString proc = QStringLiteral("frmOptions.Form_Load");
    // A stored text is data: its line breaks are kept out of it.
    auto get = [&](const char* key, const char* def) {
        // For plain texts, which have no wrong value to refuse; a missing key gives `def`.
        return storedData(m_app, proc, QLatin1String(key), st.get(s, QLatin1String(key), QLatin1String(def)));
    };
    // A value the load cannot take is named in the error log as a type mismatch, and the box
    // takes the default.
    auto stored = [&](const char* key, const char* def, const std::function<bool(const QString&)>& take) {
        // Turns a refusal into an exception, which is how applyStored learns that the value did
        // not fit and that the default is due.
        applyStored(m_app, proc, s, QLatin1String(key), QLatin1String(def), [&](const QString& v) {
            if (!take(v))
                throw RunError(RunError::TypeMismatch);
        });
    };
    auto whole = [](const QString& v) -> std::optional<int> {
        // Text that is no number and a number that does not fit an int both come out as no value,
        // which position and state refuse alike.
        const auto n = toNumber(v);
        return n ? cint(*n) : std::nullopt;
    };
    auto position = [&](QComboBox* box, const char* key, const char* def) {
        // Accepts -1 (nothing chosen) up to the last entry. The five entries of "Bits" allow 0 to
        // 4; a stored "5" is refused and the default 4, the entry "8", is taken.
        stored(key, def, [&](const QString& v) {
            const auto i = whole(v);
            if (!i || *i < -1 || *i >= box->count())
                return false;
            box->setCurrentIndex(*i);
            return true;
        });
    };
    auto state = [&](QCheckBox* box, const char* key, const char* def) {
        stored(key, def, [&](const QString& v) {
            const auto i = whole(v);
            // The box's own limits decide here: a stored 2 passes for a three-state box and is
            // refused for the others.
            return i && setValue(box, *i);
        });
    };
    position(cboCom, "Port", "0");
    // The defaults are positions too: 5 is "9600", 4 in the next list is "8", and 0 is "N" for the
    // parity and "1" for the stop bits.
    position(cboBaud, "Baud", "5");
    position(cboBits, "Bits", "4");
    position(cboParity, "Parity", "0");
    position(cboStopBits, "StopBits", "0");
    // setStoredQueueSize puts the default in the box itself when the size is unusable; the false
    // it returns then serves to get the failure logged.
    stored("Queue", kQueueDefault, [&](const QString& v) {
        return setStoredQueueSize(storedData(m_app, proc, QStringLiteral("Queue"), v));
    });
    state(chkDTR, "DTR", "0");
    state(chkRts, "RTS", "0");
    state(chkRTS_ON, "RTS_on", "0");
    state(chkMicroEcho, "Echo_On", "1");
    // Only read at this point; the button is selected further down, once the boxes above it are
    // filled. "SER" toggles nothing then, as buildPortTab selected that button already, while
    // "TCP" runs optTCP_Click, which swaps the frames.
    const QString kind = get("SER_TCP", "SER");
    txtIP->setText(get("IP", ""));
    stored("Portnum", "9001", [&](const QString& v) {
        return setStoredPort(txtPort, storedData(m_app, proc, QStringLiteral("Portnum"), v));
    });
    // Passwords come from the secret store, never from the settings file.
    LinkPasswords& passwords = m_app.link().passwords();
    // Must come before both passwords are read: the TCP one on the next line and the FTP one at
    // the end of this method.
    passwords.load();
    txtPassword->setText(passwords.tcpPassword());
    // Besides returning false, setStoredMaxPoints throws by itself for a maximum too large to
    // hold. A 0 is accepted only where it is stored as a number, not where the text merely fails
    // to read as one.
    stored("DPNTS", "500", [&](const QString& v) {
        return setStoredMaxPoints(storedData(m_app, proc, QStringLiteral("DPNTS"), v));
    });
    // The plot takes its maximum of points from the box just read (the other boxes are unchanged).
    setPlotSettings();

    macbuttonload();

    // The link kind; case counts, any other text keeps "Serial".
    if (kind == QLatin1String("SER"))
        optSer->setChecked(true);
    else if (kind == QLatin1String("TCP"))
        optTCP->setChecked(true);

    txtFTPServer->setText(get("FTPSERVER", ""));
    // The same port check as for "Portnum"; only the box and the default differ.
    stored("FTPPORT", "21", [&](const QString& v) {
        return setStoredPort(txtFTPPort, storedData(m_app, proc, QStringLiteral("FTPPORT"), v));
    });
    txtFTPDir->setText(get("FTPDIR", ""));
    txtFTPProxy->setText(get("FTPPROXY", ""));
    txtFTPUserName->setText(get("FTPUSER", ""));
    txtFTPPassword->setText(passwords.ftpPassword());
}

// The order matters: place the window, fill the lists, set the fixed choices, then read the stored
// ones, and load the main window when the dialog's widgets hold their values.
void OptionsDialog::Form_Load()
{
    QCoreApplication::processEvents();
    place();
    // The "Objects" and "Macro" tabs are shown disabled: their widgets keep working for code.
    SSTab1->setTabEnabled(6, false);
    SSTab1->setTabEnabled(4, false);
    // A freshly filled list has nothing chosen; the box keeps its text until a position is.
    auto fill = [](QComboBox* c, const QStringList& items) {
        // Clearing the list and adding to it both disturb the text of an editable box, so the text
        // is taken first and put back last. On the width lists, which are not editable, putting it
        // back has no effect.
        const QString text = c->currentText();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
        c->setEditText(text);
    };
    // The store holds positions, not rates, so the order of this list is part of the stored
    // format. A new rate put in before "4800" would turn a stored 5 from 9600 into 4800; add new
    // ones at the end.
    fill(cboBaud, {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "56000"});
    for (int i = 0; i < 16; ++i)
        MainWindow::setBackColor(picColor[size_t(i)], qbColor(i));
    fill(cboBits, {"4", "5", "6", "7", "8"});
    fill(cboParity, {"N", "E", "O"});
    fill(cboStopBits, {"1", "1.5", "2"});
    QStringList ports;
    for (int i = 1; i <= 15; ++i)
        ports << QString::number(i);
    // Position 0 is port 1, so the stored position is one less than the number shown.
    fill(cboCom, ports);
    QStringList widths;
    for (int i = 1; i <= 10; ++i)
        widths << str(i);
    for (QComboBox* c : {cboGridWidth, cboAWidth, cboDWidth})
        fill(c, widths);
    // These are positions again: 0 is width 1 and 1 is width 2, the same choices restoreColors
    // makes for a new plot.
    cboGridWidth->setCurrentIndex(0);
    cboAWidth->setCurrentIndex(1);
    cboDWidth->setCurrentIndex(1);
    // Takes over the boxes' starting values; readLinkSettings calls it again once the stored
    // maximum of points is in its box.
    setPlotSettings();
    readLinkSettings();
    // Lets waiting events, repaints among them, be handled now, since the pause that follows
    // handles none.
    QCoreApplication::processEvents();
    // The splash stays on screen meanwhile; no event is handled. A stop signal ends the pause
    // (as it ends every wait without events): the program closes once its main window is loaded.
    pauseWithoutEvents(m_app.clock(), m_app.splashPauseMs());
    // Comes last, so that the main window loads with the options already filled in.
    m_app.loadMainWindow();
}

}  // namespace tw
