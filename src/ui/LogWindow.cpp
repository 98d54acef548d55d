/*
 * Collects log entries in a capped list, holds the switches that say what gets logged, and passes
 * typed lines on to the interpreter or the device. New entries first wait in a pending list; a
 * short single-shot timer, the scroll timer or a read of the log moves them into the list widget
 * in one batch, so code that looks at the widget itself has to flush first. The switches have no
 * state besides the buttons, which the query methods read directly. The selected option button
 * decides where an entered line goes.
 */
#include "ui/LogWindow.h"
#include "ui/CappedList.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "core/ShiftState.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "link/TcpLink.h"
#include "macro/MacroEngine.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace tw {

namespace {
// The resize rule makes the list 400 twips narrower and 2000 twips lower than the window.
constexpr PlacementKeys kPlacement{"Settings", "LogLeft", "LogTop", "LogWidth", "LogHeight",
                                   840, 1545, 7965, 3075, 400, 2000, "frmLog.Form_Load"};

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

}  // namespace


// Builds the controls first and connects them last. The marks set on the way therefore start no
// handler, and whatever a handler would have done for the start state has to be done here by hand.
LogWindow::LogWindow(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Logs (Debug/Immediate)"));
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setGeometry(twipsRect(120, 120, 7425, 1200));
    // One line per entry: the list never measures its items, so an entry costs the same
    // however many the list holds.
    lstLog->setUniformItemSizes(true);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(kFlushMs);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    fraLogs = new QGroupBox(QStringLiteral("Log Control"), this);
    fraLogs->setObjectName(QStringLiteral("fraLogs"));
    fraLogs->setGeometry(twipsRect(120, 1440, 7455, 1500));
    // The first row starts below the frame's title.
    auto button = [this](const char* name, const char* caption, QRect place) {
        auto* b = new QPushButton(QLatin1String(caption), fraLogs);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        return b;
    };
    cmdClearMsgs = button("cmdClearMsgs", "Clear Log", twipsRect(120, 225, 1000, 225));
    cmdClearMsgs->setToolTip(QStringLiteral("Clears messages in listbox"));
    cmdVarDump = button("cmdVarDump", "Dump Var/Markers", twipsRect(1200, 225, 1600, 225));
    auto option = [this](const char* name, const char* caption, QRect place) {
        auto* o = new QRadioButton(QLatin1String(caption), fraLogs);
        o->setObjectName(QLatin1String(name));
        o->setGeometry(place);
        return o;
    };
    optmicro = option("optmicro", "Terminal Mode", twipsRect(3000, 225, 1700, 225));
    optPlot = option("optPlot", "Plot Mode", twipsRect(4800, 225, 1500, 225));
    // No handler is connected yet, so optPlot_Click does not run and the receive buffer keeps its
    // content. Qt keeps the two option buttons exclusive because both have fraLogs as parent.
    optPlot->setChecked(true);
    int left = 120;
    // The order of the calls gives the places, as each call moves left on by 900 twips: the first
    // box stands at 120, the eighth, chkScroll, at 120 + 7 * 900 = 6420, and ends at 7300, inside
    // the frame's 7455.
    auto check = [this, &left](const char* name, const char* caption) {
        auto* c = new QCheckBox(QLatin1String(caption), fraLogs);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(twipsRect(left, 450, 880, 210));
        left += 900;
        return c;
    };
    chkAnalog = check("chkAnalog", "Anlg");
    chkDigital = check("chkDigital", "Dig");
    ChkControl = check("ChkControl", "Cntl");
    chkRaw = check("chkRaw", "Raw");
    chkComments = check("chkComments", "Cmnts");
    chkDraw = check("chkDraw", "Draw");
    chkPOBJ = check("chkPOBJ", "POBJ");
    chkScroll = check("chkScroll", "Scroll");
    chkScroll->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Immediate (CLI):"), fraLogs);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A line of the face's height between the check boxes and the box below.
    Label1->setGeometry(twipsRect(150, 660, 2000, 195));
    txtImmediate = new ImmediateLine(m_app, QStringLiteral("frmlog txt immediate  "),
                                     QStringLiteral("frmLog txtImmediate_Change  "), fraLogs);
    txtImmediate->setObjectName(QStringLiteral("txtImmediate"));
    // The rows in the frame meet without gaps: buttons 225 to 450, check boxes to 660, label to
    // 855, this box to 1440 of the frame's 1500. A taller row means moving all those below it.
    txtImmediate->setGeometry(twipsRect(150, 855, 7035, 585));
    txtImmediate->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtImmediate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtImmediate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtImmediate->setToolTip(QStringLiteral("Immediate (CLI):"));
    // Does the colour part of optPlot_Click, which selecting the button above did not run.
    setBackColors(kPlotBack);

    // Turns a handler and its log name into a function to connect. Only the pointer proc is kept,
    // not the text, so it must be a string literal or something else that outlives the window.
    auto slot = [this](const char* proc, void (LogWindow::*handler)()) {
        return [this, proc, handler] { trapped(m_app, QLatin1String(proc), [this, handler] { (this->*handler)(); }); };
    };
    connect(cmdClearMsgs, &QPushButton::clicked, this, slot("frmLog cmdClearMsgs_Click  ", &LogWindow::cmdClearMsgs_Click));
    connect(cmdVarDump, &QPushButton::clicked, this, slot("frmLog cmdVarDump_Click  ", &LogWindow::cmdVarDump_Click));
    // An option button's handler runs when it becomes the selected one, also when code selects it.
    connect(optmicro, &QRadioButton::toggled, this, [this](bool on) {
        // The button that loses the selection emits toggled too, with on false; without this test
        // one switch would run the handlers of both modes.
        if (on)
            trapped(m_app, QStringLiteral("frmLog optmicro_Click  "), [this] { optmicro_Click(); });
    });
    connect(optPlot, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            trapped(m_app, QStringLiteral("frmLog optPlot_Click  "), [this] { optPlot_Click(); });
    });
    connect(lstLog, &QListWidget::itemDoubleClicked, this, [this](const QListWidgetItem* item) {
        trapped(m_app, QStringLiteral("frmLog lstLog_DblClick  "), [this, item] { lstLog_DblClick(item); });
    });
    connect(Timer1, &QTimer::timeout, this, slot("frmLog Timer1_Timer  ", &LogWindow::Timer1_Timer));
    connect(m_flushTimer, &QTimer::timeout, this, slot("frmLog flushLog  ", &LogWindow::flushLog));
    txtImmediate->entered = [this](const QString& text) { txtImmediate_Enter(text); };
    resize(twipsToPixels(7965), twipsToPixels(3075));
    Timer1->start();
}

// --- The list ---------------------------------------------------------------------------------

void LogWindow::addLog(const QString& text)
{
    // A flood of reports must not stall the window: the oldest entries go as new ones come.
    // Entries wait here for the list's widget; more than it keeps never wait.
    if (m_pendingLog.size() >= 2 * kMaxEntries)
        m_pendingLog.remove(0, m_pendingLog.size() - (kMaxEntries - 1));
    // At 2000 waiting entries the trim above removes 2000 - 999 = 1001, and this one makes 1000.
    // The next trim is then 1000 entries away, so its cost is spread over them. A cut entry is
    // 4001 characters long, the ellipsis included.
    m_pendingLog.append(text.size() > kMaxShown ? text.left(kMaxShown) + QChar(0x2026) : text);
    // A running timer is left alone: restarting it for each entry would put the flush off for as
    // long as entries keep coming less than 20 ms apart.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void LogWindow::flushLog()
{
    m_flushTimer->stop();
    appendCapped(*lstLog, m_pendingLog, kMaxEntries);
}

// Flushes first so that waiting entries count too, then removes the surplus from the top in one
// call: with 1003 entries, rows 0 to 2 go.
void LogWindow::trimLog()
{
    flushLog();
    const int n = lstLog->count();
    if (n > kMaxEntries)
        lstLog->model()->removeRows(0, n - kMaxEntries);
}

// Const for its callers, yet it fills the widget: without the flush, entries of the last few
// milliseconds would be missing from the count.
int LogWindow::logCount() const
{
    const_cast<LogWindow*>(this)->flushLog();
    return lstLog->count();
}

// An index outside the list gives an empty string, since item() returns null for it.
QString LogWindow::logEntry(int index) const
{
    const_cast<LogWindow*>(this)->flushLog();
    auto* it = lstLog->item(index);
    return it ? it->text() : QString();
}

QString LogWindow::lastLog() const { return logCount() ? logEntry(logCount() - 1) : QString(); }

// The waiting entries have to go as well, or the flush timer would bring them into the list just
// cleared.
void LogWindow::clearLog()
{
    m_pendingLog.clear();
    lstLog->clear();
}

bool LogWindow::logsControl() const { return ChkControl->isChecked(); }
bool LogWindow::logsRaw() const { return chkRaw->isChecked(); }
bool LogWindow::logsDraw() const { return chkDraw->isChecked(); }
bool LogWindow::logsAnalog() const { return chkAnalog->isChecked(); }
bool LogWindow::logsDigital() const { return chkDigital->isChecked(); }
bool LogWindow::terminalMode() const { return optmicro->isChecked(); }
bool LogWindow::logsComments() const { return chkComments->isChecked(); }
bool LogWindow::logsObjects() const { return chkPOBJ->isChecked(); }

// --- The window -------------------------------------------------------------------------------

void LogWindow::Form_Load()
{
    loadPlacement(m_app, *this, kPlacement);
    Form_Resize();  // a hidden window gets no resize event until it is shown
}

void LogWindow::Form_Unload() { savePlacement(m_app, *this, kPlacement); }

void LogWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    hide();
}

void LogWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt reports the loss of activation with the same event, hence the second test. The state
    // change below matters after a restore, because Form_Resize does nothing while the window is
    // minimised.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    else if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void LogWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void LogWindow::Form_Activate()
{
    trapped(m_app, QStringLiteral("frmLog Activate  "), [this] { txtImmediate->setFocus(Qt::ActiveWindowFocusReason); });
}

void LogWindow::Form_Resize()
{
    if (isMinimized())
        return;
    // The same 400 and 2000 stand at the end of kPlacement; change them together.
    layoutListAndBelow(m_app, QStringLiteral("frmlog resize  "), *this, *lstLog, *fraLogs, 400, 2000);
}

void LogWindow::cmdClearMsgs_Click() { clearLog(); }

// Works on a copy of each widget's palette and replaces only the Base colour, so the other colours
// stay as they are.
void LogWindow::setBackColors(ColorRef colour)
{
    for (QWidget* w : {static_cast<QWidget*>(txtImmediate), static_cast<QWidget*>(lstLog)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, toQColor(colour));
        w->setPalette(p);
    }
}

void LogWindow::optmicro_Click()
{
    setBackColors(kTerminalBack);
    chkRaw->setChecked(false);
}

void LogWindow::optPlot_Click()
{
    setBackColors(kPlotBack);
    // Everything pending is dropped, device data not yet interpreted too.
    m_app.rawdatain().clear();
}

void LogWindow::Timer1_Timer()
{
    // With "Scroll" unticked the whole tick is skipped, so the lastLogEntry hook is not called
    // either and its receiver keeps the last text it got.
    if (!chkScroll->isChecked())
        return;
    flushLog();
    const int last = lstLog->count() - 1;
    // Selecting the row is what scrolls it into view; a tick that finds it selected already leaves
    // the list alone.
    if (last >= 0 && lstLog->currentRow() != last)
        lstLog->setCurrentRow(last);
    if (hooks.lastLogEntry) {
        const QListWidgetItem* it = lstLog->currentItem();
        hooks.lastLogEntry(it && last >= 0 ? it->text() : QString());
    }
}

void LogWindow::lstLog_DblClick(const QListWidgetItem* item)
{
    QString text = item ? item->text() : QString();
    // One closing carriage return is dropped here, before setLineText applies its rule for line
    // breaks. The text is the shown one, so a long entry arrives cut.
    if (text.endsWith(u'\r'))
        text.chop(1);
    txtImmediate->setLineText(text);
    txtImmediate->selectAll();
}

// --- The immediate line -------------------------------------------------------------------------

void LogWindow::txtImmediate_Enter(const QString& text)
{
    // Plot Mode hands the line to the interpreter as typed, connected or not. Terminal Mode adds a
    // carriage return and sends it over the chosen link, but only while the menu item mnuConnect
    // is checked; otherwise the line goes nowhere.
    if (optPlot->isChecked()) {
        ImmediateLine::runInFront(m_app, text);
    } else if (m_app.mainWindow().isChecked(QStringLiteral("mnuConnect"))) {
        // A failed send is logged by the line under the key handler's name; the line is still emptied.
        if (m_app.options().serialChosen())
            m_app.deviceComm().setOutput(toBytes(text + u'\r'));
        else
            m_app.link().tcp().TCPSend(text + u'\r');
    }
}

// --- The dump -------------------------------------------------------------------------------------

void LogWindow::cmdVarDump_Click()
{
    const MacroVars& v = m_app.macro().vars();
    addLog(QStringLiteral("----- Variable/Marker Dump ----"));
    // Keeps the index inside the table of names, whatever the count says.
    const int named = std::clamp(v.MacVarCount, 0, MacroVars::kNameCount);
    for (int i = 0; i < named; ++i) {
        const QString& value = v.MacVars.at(size_t(i));
        addLog(QStringLiteral("%m") + QString::number(i) + QStringLiteral(" = ")
               + (value.isEmpty() ? QStringLiteral("NULL") : value) + QStringLiteral("  ( ")
               + v.MacVarNames.at(size_t(i)) + QStringLiteral(" )"));
    }
    // Variables without a name are listed only when they hold something. With a count of 3, %m0 to
    // %m2 appear in any case, empty ones as NULL, and %m3 to %m99 only if filled.
    for (int i = named; i <= 99; ++i) {
        const QString& value = v.MacVars.at(size_t(i));
        if (!value.isEmpty())
            addLog(QStringLiteral("%m") + QString::number(i) + QStringLiteral(" = ") + value);
    }
    addLog(QStringLiteral("------------ Objects -----------"));
    if (hooks.objectDump)
        for (const QString& line : hooks.objectDump())
            addLog(line);
    addLog(QStringLiteral("-------------------------------"));
}

}  // namespace tw
