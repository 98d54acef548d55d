/*
 * Builds the main window with its menus, toolbar, status panels, plot area and lamps, and lets the
 * rest of the program reach them by name or number. The constructor only creates and wires the
 * widgets; Form_Load then sets defaults, reads the stored settings, prepares the plot and starts a
 * one-shot timer, whose tick runs the start macro and removes the splash. Menu items are found
 * through one name table, and their check marks are themselves the settings: commands flip them,
 * and the panel methods turn them into short letter codes. Texts for the status panel mostly pass
 * through setStatusText, which can hold a report in place until a named menu item is ticked.
 */
#include "app/MainWindow.h"
#include "core/ShiftState.h"

#include "app/App.h"
#include "app/ConfigSets.h"
#include "app/PlotCommands.h"
#include "app/ViewCommands.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "link/BinaryRecords.h"
#include "link/Link.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "link/ReceivePump.h"
#include "files/Player.h"
#include "ui/DataBox.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/MenuTree.h"
#include "ui/PlainText.h"
#include "ui/Splash.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QApplication>
#include <QAction>
#include <QBackingStore>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>
#include <stdexcept>

namespace tw {

MainWindow::MainWindow(App& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(SettingsStore::titleApp());
    // The menu tree first, so that every item asked for by name later is the placed one.
    m_defined = buildMenuTree(*this).defined;
    tbToolBar = new Toolbar(app, this);
    addToolBar(tbToolBar);
    sbStatusBar = new StatusPanels(this);
    setStatusBar(sbStatusBar);
    m_plotArea = new QWidget(this);
    m_plotArea->setObjectName(QStringLiteral("plotArea"));
    setCentralWidget(m_plotArea);
    auto makeLabel = [this](const char* name) {
        auto* l = new QLabel(m_plotArea);
        l->setObjectName(QLatin1String(name));
        l->setAutoFillBackground(true);
        l->hide();
        return l;
    };
    lblTFPS = makeLabel("lblTFPS");
    lblFTPS2 = makeLabel("lblFTPS2");
    lblFTPG = makeLabel("lblFTPG");

    // The status strip; the layout places it.
    frmT = new QWidget(m_plotArea);
    frmT->setObjectName(QStringLiteral("frmT"));
    auto* strip = new QHBoxLayout(frmT);
    strip->setContentsMargins(0, 0, 0, 0);
    cboASpans = new QComboBox(frmT);
    cboASpans->setObjectName(QStringLiteral("cboASpans"));
    cboASpans->setEditable(true);
    cboTSpans = new QComboBox(frmT);
    cboTSpans->setObjectName(QStringLiteral("cboTSpans"));
    cboTSpans->setEditable(true);
    txtGetD = new QLineEdit(frmT);
    txtGetD->setObjectName(QStringLiteral("txtGetD"));
    txtUserStatus = new QLineEdit(frmT);
    txtUserStatus->setObjectName(QStringLiteral("txtUserStatus"));
    for (QWidget* w : {static_cast<QWidget*>(cboASpans), static_cast<QWidget*>(cboTSpans),
                       static_cast<QWidget*>(txtGetD), static_cast<QWidget*>(txtUserStatus)})
        strip->addWidget(w);
    frmT->adjustSize();

    // Only prepared here. Form_Load starts it as its last act, so the start macro cannot run
    // before the load is through.
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmmain.Timer5_Timer"), [this] { Timer5_Timer(); }); });

    frmT2 = new QWidget(this);
    frmT2->setObjectName(QStringLiteral("frmT2"));
    auto* bars = new QHBoxLayout(frmT2);
    bars->setContentsMargins(0, 0, 0, 0);
    auto makeBar = [this, bars](const char* name) {
        auto* b = new QProgressBar(frmT2);
        b->setObjectName(QLatin1String(name));
        b->setTextVisible(false);
        b->setFormat(QString());  // no text: nothing to format on every value change
        b->setRange(0, 100);
        b->setValue(0);
        bars->addWidget(b);
        return b;
    };
    PbarPoints = makeBar("PbarPoints");
    PbarQue = makeBar("PbarQue");
    buildLamps();
    buildLayoutWidgets();
    wireDataBox();
    // Integer division, so the window starts at 433 by 433 pixels.
    resize(6500 / 15, 6500 / 15);
}

// Shows a text in the "Status" panel. A text that is not empty replaces a staying report for good;
// an empty one clears the panel only when no report is being held.
void MainWindow::setStatusText(const QString& text)
{
    // The plot empties the panel by itself (a clear at the maximum, the end of a refresh): a
    // report that stays is shown again instead, until the user acts.
    if (text.isEmpty() && reportStays()) {
        sbStatusBar->setText(QStringLiteral("Status"), m_staying.shown);
        return;
    }
    m_staying = {};
    sbStatusBar->setText(QStringLiteral("Status"), text);
}

// More than a query: once the menu item named in `until` is ticked, the report is forgotten here.
// The panel keeps its text, and the next empty status text then clears it.
bool MainWindow::reportStays()
{
    if (!m_staying.shown.isEmpty() && isChecked(m_staying.until))
        m_staying = {};
    return !m_staying.shown.isEmpty();
}

// Shows the error and colours the label of the transfer named in the context. The tests do not
// overlap: "FTP2 Send" does not contain "FTP Send", so a failure of the second sender leaves the
// first label alone.
void MainWindow::showErrorReport(const QString& statusText, const QString& context)
{
    setStatusText(statusText);
    if (context.contains(QLatin1String("FTP Send")))
        setBackColor(lblTFPS, 0x0000FF);
    if (context.contains(QLatin1String("FTP2 Send")))
        setBackColor(lblFTPS2, 0x0000FF);
    if (context.contains(QLatin1String("FTP Get")))
        setBackColor(lblFTPG, 0x0000FF);
}

// The coordinates go into the program state, while panels 8 and 9 are set to the bare letters X
// and Y.
void MainWindow::setClickPoint(double x, double y)
{
    ProgramState& st = m_app.state();
    st.lastClickX = x;
    st.lastClickY = y;
    sbStatusBar->setText(8, QStringLiteral("X"));
    sbStatusBar->setText(9, QStringLiteral("Y"));
}

QString MainWindow::statusText() const { return sbStatusBar->text(QStringLiteral("Status")); }

// The log window gets the text alone and the panel gets it with the time in front, so "Saved" at
// five past two shows as "14:05:00:Saved".
void MainWindow::statusReport(const QString& text, bool toLog)
{
    if (toLog)
        m_app.logWindow().addLog(text);
    setStatusText(m_app.clock().time().toString(QStringLiteral("HH:mm:ss")) + u':' + text);
}

void MainWindow::statusReportStays(const QString& text, const QString& until, bool toLog)
{
    statusReport(text, toLog);
    // Has to follow statusReport, which drops any held report by way of setStatusText. Reading the
    // panel back keeps the text with its time, so it returns later exactly as first shown.
    m_staying = {statusText(), until};
}

// Writes to the panel directly and leaves a held report alone: the note covers it until the next
// empty status text brings the report back.
void MainWindow::statusNote(const QString& text)
{
    sbStatusBar->setText(QStringLiteral("Status"), m_app.clock().time().toString(QStringLiteral("HH:mm:ss")) + u':' + text);
}

void MainWindow::showSpan(QComboBox* box, const QString& text)
{
    ProgramState& st = m_app.state();
    // Stays up while the list is changed, because choosing an entry, or adding the first one to an
    // empty box, raises change events that are not the user's.
    st.spanSuppress = true;
    // The entry of that text is chosen, or the text added (choosing the entries on the way
    // would only raise change events the suppression swallows).
    int found = -1;
    for (int i = 0; i < box->count() && found < 0; ++i)
        if (box->itemText(i) == text)
            found = i;
    if (found >= 0)
        box->setCurrentIndex(found);
    else
        box->addItem(text);
    st.spanSuppress = false;
    // An added entry is not selected by addItem when the box already has others, so the text is
    // put into the edit field here. The flag is down by now, so a change made by this line is not
    // suppressed.
    box->setCurrentText(text);
}

void MainWindow::showAnalogSpan(const QString& text) { showSpan(cboASpans, text); }

void MainWindow::showTimeSpan(const QString& text) { showSpan(cboTSpans, text); }

// Finds an item whatever the case of its name: "mnuGrid" and "MNUGRID" give the same action. The
// first table holds spellings already asked for and spares the conversion to capitals. The result
// is never null: an unknown name gets a new disabled action, which later calls with that name
// share.
QAction* MainWindow::menuItem(const QString& name)
{
    if (const auto seen = m_itemsAsWritten.constFind(name); seen != m_itemsAsWritten.constEnd())
        return seen.value();
    QAction*& a = m_items[ucase(name)];
    if (!a) {
        a = new QAction(this);
        a->setObjectName(name);
        a->setEnabled(false);
    }
    m_itemsAsWritten.insert(name, a);
    return a;
}

// The table of spellings is emptied because it may still lead to the action the name had before.
// Pointers and switches handed out earlier are not moved to the new action, so items have to be
// registered before they are wired.
void MainWindow::registerItem(const QString& name, QAction* action)
{
    m_items.insert(ucase(name), action);
    m_itemsAsWritten.clear();
}

QAction* MainWindow::mnuMacButtonRun(int index) { return menuItem(QStringLiteral("mnuMacButtonRun(%1)").arg(index)); }

// Attaches a command to a menu item and enables it, as an item made by menuItem starts disabled. A
// second call for the same name adds a second connection and does not replace the first.
void MainWindow::wireCommand(const QString& name, std::function<void()> command)
{
    QAction* a = menuItem(name);
    a->setEnabled(true);
    m_wired.insert(ucase(name));
    connect(a, &QAction::triggered, this, [this, a, name, command](bool checked) {
        if (a->isCheckable()) {
            // Qt has already flipped the mark; the command decides by the mark it had.
            const QSignalBlocker block(a);
            // A click on an unticked item arrives with `checked` true and the mark is put back to
            // false. A handler that sets the opposite of isChecked then ends at true; without this
            // line it would undo the click.
            a->setChecked(!checked);
        }
        // The context is built from the name as it was wired, for example "frmmain.mnuGrid_Click".
        trapped(m_app, QStringLiteral("frmmain.") + name + QStringLiteral("_Click"), command);
    });
}

bool MainWindow::isChecked(const QString& name) { return menuItem(name)->isChecked(); }

// A live view of one action's mark: whoever holds it reads the current state without looking up
// the name again. It does not own the action, which has to outlive it.
class MainWindow::ActionSwitch final : public ShellSwitch {
public:
    explicit ActionSwitch(const QAction* action) : m_action(action) {}
    bool isChecked() const override { return m_action->isChecked(); }

private:
    const QAction* m_action;
};

// Defined here, where ActionSwitch is a complete type, because destroying the window destroys the
// switches it owns.
MainWindow::~MainWindow() = default;

// Makes one switch per action at the first request and keeps it as long as the window. Each lies
// in its own allocation, so a reference handed out stays good when the table grows.
const ShellSwitch& MainWindow::switchOf(const QAction* action)
{
    std::unique_ptr<ActionSwitch>& s = m_switches[action];
    if (!s)
        s = std::make_unique<ActionSwitch>(action);
    return *s;
}

const ShellSwitch& MainWindow::menuSwitch(const QString& name) { return switchOf(menuItem(name)); }

void MainWindow::popupDefinedMenu() { m_defined->popup(QCursor::pos()); }

// Sets a mark from code. An item becomes checkable the first time this is called for it, and the
// blocked signals keep the change from looking like an action of the user.
void MainWindow::setChecked(const QString& name, bool on)
{
    QAction* a = menuItem(name);
    if (!a->isCheckable())
        a->setCheckable(true);
    const QSignalBlocker block(a);
    a->setChecked(on);
}

void MainWindow::setCaption(const QString& name, const QString& text) { menuItem(name)->setText(text); }

void MainWindow::setEnabled(const QString& name, bool on) { menuItem(name)->setEnabled(on); }

void MainWindow::setMacButtonCaption(int index, const QString& text) { mnuMacButtonRun(index)->setText(text); }

void MainWindow::buildLamps()
{
    // The lamps sit in the strip beside the progress bars, over the status bar's first panel.
    auto* row = static_cast<QHBoxLayout*>(frmT2->layout());
    // The order is part of the contract: the place in this array becomes the place in m_lamps,
    // which setLampColor and lampColor index with the value of Lamp.
    const struct {
        const char* name;
        const char* caption;
        ColorRef colour;
    } lamps[] = {{"lblconnected", "C", Link::Red}, {"lblRX", "R", Link::Green}, {"lblTX", "T", Link::Green}};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QLatin1String(lamps[i].caption), frmT2);
        l->setObjectName(QLatin1String(lamps[i].name));
        l->setAlignment(Qt::AlignCenter);
        l->setFixedSize(16, 16);
        setBackColor(l, lamps[i].colour);
        row->addWidget(l);
        m_lamps[i] = l;
    }
}

void MainWindow::setLampColor(Lamp lamp, ColorRef colour) { setBackColor(m_lamps[int(lamp)], colour); }

ColorRef MainWindow::lampColor(Lamp lamp) const { return backColor(m_lamps[int(lamp)]); }

// The background is a palette colour, which a label paints only with autoFillBackground on.
// backColor reads the same palette role, so it returns what was set here.
void MainWindow::setBackColor(QWidget* w, ColorRef colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

ColorRef MainWindow::backColor(const QWidget* w) { return fromQColor(w->palette().color(QPalette::Window)); }

// --- Start-up -------------------------------------------------------------------------------

void MainWindow::progress(const QString& text) { m_app.splash().progress(text); }

// Each start-up step has its own trapped call under the form_load context. A `return` inside a
// step leaves that step alone, not Form_Load, so lines that depend on one another belong in the
// same step.
void MainWindow::loadStep(const std::function<void()>& step)
{
    trapped(m_app, QStringLiteral("frmmain.form_load"), step);
}

void MainWindow::setStatusPanelText(int n, const QString& text) { sbStatusBar->setText(n, text); }

QString MainWindow::statusPanelText(int n) const { return sbStatusBar->text(n); }

void MainWindow::wireTool(const QString& key, std::function<void()> command) { tbToolBar->wire(key, std::move(command)); }

int MainWindow::toolValue(const QString& key) const { return tbToolBar->value(key); }

QAction* MainWindow::toolButton(const QString& key) const { return tbToolBar->button(key); }

void MainWindow::setToolValue(const QString& key, int value) { tbToolBar->setValue(key, value); }

// Null when the toolbar has no button of that key, so callers have to test the result; menuSwitch,
// in contrast, always has an action to refer to.
const ShellSwitch* MainWindow::toolSwitch(const QString& key)
{
    const QAction* button = toolButton(key);
    return button ? &switchOf(button) : nullptr;
}

QProgressBar* MainWindow::bar(Bar which) const { return which == Bar::Points ? PbarPoints : PbarQue; }

int MainWindow::barMaximum(Bar which) const { return bar(which)->maximum(); }

void MainWindow::setBarMaximum(Bar which, int maximum) { bar(which)->setMaximum(maximum); }

void MainWindow::setBarValue(Bar which, int value) { bar(which)->setValue(value); }

int MainWindow::windowWidth() const { return width(); }

// A title from a line or a plot file is shown as written, "[*]" too.
void MainWindow::setTitle(const QString& text) { setTitleAsWritten(*this, text); }

// The two marks are opposites and are set together. The panel comes last, since updateplotbar
// reads the first mark to choose between "T" and "P".
void MainWindow::setMaxByTime(bool byTime)
{
    setChecked(QStringLiteral("mnuMaxTimeReset"), byTime);
    setChecked(QStringLiteral("mnuResetPntsMax"), !byTime);
    updateplotbar();
}

// The menu mark and the toolbar button show the same setting, so it should be changed through this
// method and not through one of them alone.
void MainWindow::setStopAtMax(bool on)
{
    setChecked(QStringLiteral("mnuResetStop"), on);
    setToolValue(QStringLiteral("Stop"), on ? 1 : 0);
}


void MainWindow::setTimeStamp(bool on)
{
    setToolValue(QStringLiteral("TimeStamp"), on ? 1 : 0);
    setChecked(QStringLiteral("mnuTimeStamp"), on);
}

void MainWindow::setShiftAtMax(bool on)
{
    setChecked(QStringLiteral("mnuShiftLeftMax"), on);
    setToolValue(QStringLiteral("Shift"), on ? 1 : 0);
}

QString MainWindow::title() const { return titleAsWritten(*this); }

void MainWindow::setObjectAreaVisible(bool on) { PicBack->setVisible(on); }

QImage MainWindow::grabWindow()
{
    const QRect r = frameGeometry();
    // The sides have to fit a signed 16-bit number: 32767 pixels pass, 32768 raises the overflow
    // error before any picture is made.
    if (r.width() > 32767 || r.height() > 32767)
        throw RunError(RunError::Overflow);
    QImage picture;
    if (isVisible()) {
        // The window as it is now, painted whole and once before its pixels are read: a menu
        // that has just closed leaves its picture (and the menu bar its highlight) where the
        // window has not yet repainted, and every road to a capture must see the same window.
        // The repaint leaves out what the opaque plot pictures cover, so the whole window is
        // then put on the screen again.
        repaint();
        // Puts the whole client area on the screen, as the capture below reads the screen's pixels
        // and not the widget's.
        if (QBackingStore* store = backingStore())
            store->flush(QRegion(rect()), windowHandle());
        if (QScreen* s = screen()) {
            // The screen's pixels where the window lies; an off-screen platform has no screen,
            // only the pixels the window shows.
            if (QGuiApplication::platformName() == QLatin1String("offscreen"))
                picture = s->grabWindow(winId()).toImage();
            else
                picture = s->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        }
    }
    // Reached when the window is hidden, has no screen, or the screen gave no picture. The window
    // then paints itself into the picture, without the frame that the screen capture includes.
    if (picture.isNull())
        picture = grab().toImage();
    return picture;
}

// An edit field paints its background with the Base role, not with Window, so setBackColor would
// not do for this box.
void MainWindow::setUserStatusColors(ColorRef back, ColorRef text)
{
    QPalette p = txtUserStatus->palette();
    p.setColor(QPalette::Base, toQColor(back));
    p.setColor(QPalette::Text, toQColor(text));
    txtUserStatus->setPalette(p);
}

QString MainWindow::userStatus() const { return txtUserStatus->text(); }

void MainWindow::setUserStatus(const QString& text) { txtUserStatus->setText(text); }

// Brings the program to its starting state in a fixed order: defaults first, then the stored
// settings over them, then the controls that show those settings, then the plot, and the timers
// last.
void MainWindow::Form_Load()
{
    m_loaded = true;
    ProgramState& st = m_app.state();
    OptionsDialog& opt = m_app.options();
    // Ends quietly when the documents folder is ready. Otherwise the message goes to the log and
    // into the error, and the steps after this one do not depend on its return value.
    loadStep([&] {
        if (SetupDocFolder(st, m_app.paths()))
            return;
        // Said once here; each write that needs the folder still reports its own failure.
        const QString text = QStringLiteral("Cannot create the documents folder ") + st.DocPath;
        m_app.logList().addLog(text);
        throw RunError(RunError::PathNotFound, text);
    });
    progress(QStringLiteral("Start of load"));
    loadStep([&] {
        st.PlotPageVisible = false;
        st.ConnectErrorText = QStringLiteral("Port number not available. Please check your setting.");
        st.ExitErrorText = QStringLiteral("Please disconnect before exiting.");
        m_app.plot().redrawMode = 0;
        st.redrawEnabled = true;
        m_app.link().records().lenBinary = 1;
        st.textObjChanged = false;
        st.objPlotRefresh = false;
        st.Saving = false;
        st.objPlotDrawing = false;
        st.PlotPctWidth = 100;
        st.PlotPctHeight = 100;
        m_app.objects().Form_Load();
    });
    loadStep([&] { sbStatusBar->panel(1)->setFrameStyle(QFrame::NoFrame); });
    // Set before the stored name is read, so there is a usable name even if that read fails.
    st.StartUpMacT = QStringLiteral("startup.twm");
    // Each stored value is read on its own: one that cannot be used is named in the error log,
    // its item takes the default, and the next one is still read.
    const SettingsStore& store = m_app.settings();
    const QString settings = QStringLiteral("Settings");
    const QString loadProc = QStringLiteral("frmmain.form_load");
    // Ties a menu mark to a stored setting. With nothing stored under "AutoConnect", the default
    // "False" leaves mnuAutoConnect unticked.
    auto menuMark = [&](const char* item, const char* key, const char* def) {
        applyStored(m_app, loadProc, settings, QLatin1String(key), QLatin1String(def), [&](const QString& v) {
            setChecked(QLatin1String(item), SettingsStore::boolValue(v));
        });
    };
    menuMark("mnuAutoConnect", "AutoConnect", "False");
    menuMark("mnuUseStartup", "Startup", "True");
    // The start-up macro's name and parameters go into the "!MACR" line the start queues.
    loadStep([&] {
        const QString key = QStringLiteral("startupparams");
        st.startUpParams = storedData(m_app, loadProc, key, store.get(settings, key));
    });
    loadStep([&] {
        const QString key = QStringLiteral("startupmac2");
        st.StartUpMacT = storedData(m_app, loadProc, key, store.get(settings, key, QStringLiteral("startup.twm")));
    });
    // Reads the name from the state at each call, so the second call further down shows whatever
    // name is set by then.
    auto startupCaption = [&] {
        menuItem(QStringLiteral("mnuDefStartupmac"))
            ->setText(QStringLiteral("Select Start-Up macro (") + st.StartUpMacT + u')');
    };
    loadStep(startupCaption);
    st.printSizePercent = 100;
    m_app.plot().flushPercent = 25;

    progress(QStringLiteral("Setting Options"));
    // Copies the values just read into the options dialog, so it has to come after the marks and
    // the macro name are set.
    loadStep([&] {
        opt.txtSUMacro->setText(st.StartUpMacT);
        opt.txtSUParams->setText(st.startUpParams);
        OptionsDialog::setValue(opt.chkUseStartup, isChecked(QStringLiteral("mnuUseStartup")) ? 1 : 0);
    });
    m_app.drawing().drawFillStyle = 1;
    st.lastClickX = 255;
    st.lastClickY = 255;

    progress(QStringLiteral("Populating"));
    // Each entry is a pair of numbers separated by a comma, the lower one first, as in "-50,50".
    // Both boxes are editable, so these are suggestions and not the full range.
    loadStep([&] {
        for (const char* s : {"0,5", "0,25", "0,100", "0,250", "0,1000", "0,5000", "-50,50", "-100,100", "-500,500"})
            cboASpans->addItem(QLatin1String(s));
        for (const char* s : {"0,1", "0,10", "0,30", "0,60", "0,100", "0,120"})
            cboTSpans->addItem(QLatin1String(s));
    });
    st.playerOpen = false;
    // The thirteen "&Defined" items take their captions from the buttons they stand for, so the
    // options dialog has to have its button texts by now.
    loadStep([&] {
        for (int i = 0; i <= 12; ++i)
            mnuMacButtonRun(i)->setText(opt.cmdMacButton[size_t(i)]->text());
    });

    progress(QStringLiteral("Setting paths"));
    loadStep([&] {
        QString folder = m_app.paths().programDir();
        // The folder ends in a slash, which is dropped because the names added below begin with
        // one: "C:/TW/" becomes "C:/TW" and then "C:/TW\Data\Untitled.plt", which toNative puts
        // into one style.
        folder.chop(1);
        CommonDialog1.FileName = m_app.paths().toNative(folder + QStringLiteral("\\Data\\Untitled.plt"));
        CommonDialog2.FileName = m_app.paths().toNative(folder + QStringLiteral("\\Macro\\Untitled.twm"));
    });

    progress(QStringLiteral("Resetting plot"));
    loadStep([&] { ResetPlot(); });
    loadStep([&] { PicBack->setBackColor(m_app.objectHost().buttonFace()); });
    st.lastClickX = 255;
    st.lastClickY = 255;
    st.maxShiftPercent = 50;
    m_app.plot().shiftPercent = 20;
    st.ValueMask = QStringLiteral("0.0");
    st.rightGraphicsGap = 1;

    progress(QStringLiteral("Sizing Plot"));
    loadStep([&] { load_Size(); });
    loadStep([&] { newplot(); });
    loadStep(startupCaption);
    // The receive pump's timer starts only after the plot has been reset, sized and begun.
    m_app.pump().Timer3->start();

    progress(QStringLiteral("Getting Settings"));
    loadStep([&] {
        // Every start begins without menus and toolbar; "Show Menus", MENU and TBAR and the
        // Shift + right click bring them back.
        for (const QString& m : allTopMenus())
            menuItem(m)->setVisible(false);
        setChecked(QStringLiteral("mnuShowMenu"), false);
        // Has to follow the loop that hides the menus, as it decides by their visibility; with all
        // of them hidden the bar goes too.
        syncMenuBar();
        tbToolBar->hide();
    });
    // Drops the errors still pending from the load, so they are not carried into the work that
    // follows.
    m_app.errors().clearPending();
    // One tick, a second after the start, once the event loop is running.
    Timer5->setSingleShot(true);
    Timer5->start();
}

void MainWindow::Timer5_Timer()
{
    m_inStartupTick = true;
    // The flag falls on every way out, also when the start macro throws.
    const auto tickDone = qScopeGuard([this] { m_inStartupTick = false; });
    progress(QStringLiteral("Loading run macro"));
    form_run();
    m_app.splash().unload(QStringLiteral("frmSplash"));
    Timer5->stop();
    // Override cursors are stacked, and one restore removes a single layer. The loop goes on until
    // none is left, however many were set during the start.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void MainWindow::form_run() { m_app.form_run(); }

void MainWindow::newplot() { m_app.newplot(); }

// Shows the main window at the end of the start, after the form belonging to the edition has been
// removed. A code that is not in the table goes straight to showing the window.
void MainWindow::showFromStartup()
{
    ProgramState& st = m_app.state();
    if (st.PlotPageVisible)
        m_app.plot().PicData->setVisible(true);
    struct EditionForm {
        const char* code;
        const char* form;
    };
    // An empty form name marks an edition without a form to unload.
    static constexpr EditionForm kForms[] = {
        {"VIR", "frmVireHouse"}, {"MQ", "frmMsplash"}, {"BKP", "frmBKPsplash"}, {"R7T", "frmR7T"},
        {"Sdv", ""},             {"Skyv", ""},         {"ZEPH", "frmZeph"},
    };
    for (const EditionForm& f : kForms) {
        if (st.EditionCode != QLatin1String(f.code))
            continue;
        // The answer to the prompt arrives as an event, so events have to be processed while
        // waiting; a plain loop would block the very thing it waits for. The other editions do not
        // wait.
        if (QLatin1String(f.code) == QLatin1String("R7T"))
            while (!st.StartupFormDone)  // the edition form's connect prompt must be answered
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (*f.form)
            m_app.splash().unload(QLatin1String(f.form));
    }
    // Raised before show(), which can already run event handlers.
    m_shownFromStartup = true;
    show();
}

// --- Status panels --------------------------------------------------------------------------

void MainWindow::UpdateMacro()
{
    QString s;
    // The order of the rows is the order of the letters, whichever mark was set first: mnuMacTimed
    // and mnuUseStartup together give "ST", and no marks give an empty panel.
    const std::pair<const char*, const char*> rows[] = {
        {"S", "mnuUseStartup"}, {"N", "mnuNewPStartup"}, {"D", "mnuUseDefault"}, {"A", "mnuUseA"},
        {"T", "mnuMacTimed"},   {"R", "mnuMacReset"},    {"C", "mnuMacClick"},   {"P", "mnuUsePlotMax"},
    };
    for (const auto& [letter, item] : rows)
        if (isChecked(QLatin1String(item)))
            s += QLatin1String(letter);
    sbStatusBar->setText(QStringLiteral("Macro"), s);
}

void MainWindow::updatelogging()
{
    QString s;
    // Data logging, automatic save and the time base together give "DF-T". The dash sets the base
    // apart from the switches, as P alone stands for the automatic print.
    const std::pair<const char*, const char*> rows[] = {
        {"D", "mnuSavDat"},   {"M", "mnuSaveMsgs"},  {"F", "mnuAutoSave"},    {"S", "mnuAutoSnap"},
        {"P", "mnuAutoPrint"}, {"-T", "mnuAutoTime"}, {"-P", "mnuAutoPoints"},
    };
    for (const auto& [letters, item] : rows)
        if (isChecked(QLatin1String(item)))
            s += QLatin1String(letters);
    sbStatusBar->setText(QStringLiteral("logging"), s);
    reportStays();  // a logging switch ticked again ends the report that stayed until then
}

void MainWindow::updateplotbar()
{
    // A maximum by points with the circular buffer on and a mode of "A" gives "P FA".
    QString s = isChecked(QStringLiteral("mnuMaxTimeReset")) ? QStringLiteral("T") : QStringLiteral("P");
    if (isChecked(QStringLiteral("mnuCircBuffer")))
        s += QStringLiteral(" F");
    const QVariant& mode = m_app.plot().PlotAreaMode;
    // A mode that is not set adds nothing. It may hold text or a number: text is taken as it is,
    // and a number is written by numText.
    if (mode.isValid())
        s += mode.typeId() == QMetaType::QString ? mode.toString() : numText(mode.toDouble());
    sbStatusBar->setText(QStringLiteral("Plot"), s);
}

void MainWindow::updateDisplay()
{
    QString s;
    const std::pair<const char*, const char*> rows[] = {
        {"G", "mnuGrid"}, {"D", "mnuDigital"}, {"A", "mnuAnalog"}, {"R", "mnuDrawing"}, {"S", "mnuValues"},
    };
    for (const auto& [letter, item] : rows)
        if (isChecked(QLatin1String(item)))
            s += QLatin1String(letter);
    // These two parts are always present, unlike the letters: grid and analog on, with mnuView0
    // ticked and mnuDraw0 not, give "GA V0 D1".
    s += isChecked(QStringLiteral("mnuView0")) ? QStringLiteral(" V0") : QStringLiteral(" V1");
    s += isChecked(QStringLiteral("mnuDraw0")) ? QStringLiteral(" D0") : QStringLiteral(" D1");
    sbStatusBar->setText(QStringLiteral("Display"), s);
}

// --- Commands -------------------------------------------------------------------------------

void MainWindow::syncMenuBar()
{
    // A bar without a visible menu takes no room.
    bool any = false;
    // Asks for each menu's own visible setting, so this has to be called again after a top menu is
    // shown or hidden.
    for (const QString& m : allTopMenus())
        any = any || menuItem(m)->isVisible();
    menuBar()->setVisible(any);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e)
{
    // Only a release on the window's own surface is the window's: not one that a child widget
    // passed on.
    QWidget* under = childAt(e->position().toPoint());
    // childAt gives null where no child lies. The plot area fills the centre of the window and
    // counts as its surface too.
    if (!under || under == m_plotArea) {
        // The handler takes the button as a number: 1 for left, 2 for right, 4 for middle and 0
        // for any other.
        const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2
                         : e->button() == Qt::MiddleButton ? 4 : 0;
        Form_MouseUp(button, shiftState(e->modifiers()));
    }
    QMainWindow::mouseReleaseEvent(e);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Tab is how a user leaves a box on the object area, and leaving it runs the box's code. When
    // no other control takes the focus (a lone box with the plot page hidden), Qt would keep it
    // in the box: the object area takes it then.
    QWidget* before = QApplication::focusWidget();
    const bool moved = QMainWindow::focusNextPrevChild(next);
    // True only when the focus has not moved and the widget holding it lies on the object area; a
    // box elsewhere in the window keeps Qt's behaviour.
    if (before && QApplication::focusWidget() == before && PicBack->isAncestorOf(before)) {
        PicBack->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return moved;
}

// Shift with the right button brings back the toolbar, which Form_Load hides, and the log window.
// The test is for equality, so another value of `shift` does nothing.
void MainWindow::Form_MouseUp(int button, int shift)
{
    if (button == 2 && shift == 1) {
        tbToolBar->show();
        m_app.logWindow().show();
    }
}

// --- Call points of subsystems built elsewhere ------------------------------------------------

void MainWindow::ResetPlot() { m_app.plot().ResetPlot(); }
void MainWindow::redraw() { m_app.plot().redraw(); }
void MainWindow::mnuConnect_Click() { m_app.link().mnuConnect_Click(); }
void MainWindow::viewPage(bool page1) { m_app.viewCommands().viewPage(page1); }
void MainWindow::drawOnPage(bool page1) { m_app.viewCommands().drawOnPage(page1); }
// A click on a control label only shows its index in a message box.
void MainWindow::oControlLabel_Click(int index) { m_app.dialogs().msgBox(QString::number(index)); }

void MainWindow::PlayData(int Datapos, int noPlot) { m_app.player().PlayData(Datapos, noPlot); }
// The tw:: is needed: without it the name would find this member and not the free function. The
// name is passed on by reference, so a change made there reaches the caller.
void MainWindow::saveConfig(QString& name) { tw::saveConfig(m_app, name); }
void MainWindow::getCOnfig(QString& name) { tw::getCOnfig(m_app, name); }

// --- The user data box on the status strip: it stands for user field 0. Leaving it sets the
// field and the values window's box 0; the values window never writes it back.

void MainWindow::wireDataBox()
{
    txtGetD->setText(QStringLiteral("0"));
    txtGetD->setAlignment(Qt::AlignCenter);
    txtGetD->setToolTip(QStringLiteral("Data Val for reading from micro"));
    setBoxBackColor(txtGetD, kDataBoxIdle);
    // The three callbacks follow one visit to the box: entering colours it, each key is offered to
    // txtGetD_KeyPress, and leaving stores the value.
    new DataBoxEvents(
        txtGetD, [this] { txtGetD_GotFocus(); }, [this](int code) { return txtGetD_KeyPress(code); },
        [this] { txtGetD_LostFocus(); });
}

void MainWindow::txtGetD_GotFocus() { setBoxBackColor(txtGetD, kDataBoxFocused); }

// Enter (code 13) stores nothing itself. It moves the focus to the time span box, and the loss of
// focus that follows runs txtGetD_LostFocus, so Enter, Tab and a click elsewhere store the value
// the same way. The return value tells whether the key was used up.
bool MainWindow::txtGetD_KeyPress(int code)
{
    if (code != 13)
        return false;
    cboTSpans->setFocus(Qt::OtherFocusReason);
    return true;
}

void MainWindow::txtGetD_LostFocus()
{
    setBoxBackColor(txtGetD, kDataBoxIdle);
    // The text is stored as typed, without a check that it is a number; an emptied box stores an
    // empty text.
    m_app.state().UserFields[0] = txtGetD->text();
    m_app.valuesWindow().txtGetD[0]->setText(txtGetD->text());
}

}  // namespace tw
