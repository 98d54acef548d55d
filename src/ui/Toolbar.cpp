/*
 * Builds the toolbar from a table of button designs and routes its presses through one handler.
 * Each action carries its key as data; the handler reads the key back and looks it up in
 * m_actions. Buttons start disabled, and wire() both stores the function and enables the button,
 * so the two stay in step. The constructor wires the close button and three mirror buttons itself,
 * while other commands are wired from outside through the same method.
 */
#include "ui/Toolbar.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tw {

namespace {
// The key becomes the action's object name, its data and its place in the hash, so it must be
// unique and match in case. The image is a separate name, which lets two buttons share a picture,
// as Adouble and Tdouble do.
struct ButtonDesign {
    const char* key;  // nullptr: separator
    bool check;
    const char* tip;
    const char* image;
};
// The order of the rows is the order on the bar.
constexpr ButtonDesign kButtons[] = {
    {"Open Plot", false, "Open Plot", "Open"},
    {"Save Plot", false, "SavePlot", "Save"},
    {"Print Plot", false, "", "Print"},
    {"Camera", false, "Take Snapshot", "Camera"},
    {nullptr, false, "", ""},
    {"Reset", false, "Reset Plot to time 0", "Reset2"},
    {nullptr, false, "", ""},
    {"Connect", true, "Connect to device on COM port", "Connect"},
    {"Plot", true, "Start Plot", "Plot"},
    {"Stop", true, "Sets plot to Stop/Reset after max data points", "stop"},
    {"Shift", true, "Auto Shift left", "Shift"},
    {nullptr, false, "", ""},
    {"Adouble", false, "Double Analog Span", "Plus"},
    {"Ahalve", false, "Halves analog span", "minus"},
    {"Aup", false, "Shift analog plot up", "Up"},
    {"ADown", false, "Shift analog plot down", "Down"},
    {nullptr, false, "", ""},
    {"Tdouble", false, "Doubles time span", "Plus"},
    {"Thalve", false, "Halves time span", "minus"},
    {"Tleft", false, "Shift plot left", "Left"},
    {"TRight", false, "Shift plot right", "Right"},
    {nullptr, false, "", ""},
    {"TimeStamp", true, "Time stamps messages and data", "TimeStamp"},
    {nullptr, false, "", ""},
    {"Options", false, "Displays Configuration window", "Options"},
    {"Values", false, "Displays the values window", "Values"},
    {"Messages", false, "Displays the messages window", "Messages"},
    {"Logs", false, "Displays the logs (Debug/Immediate) window", "Logs"},
    {"Player", false, "Plot Player", "Player"},
    {"POBJ", false, "Plot Object Editor", "POBJ"},
    {"Macro", false, "Macro Editor", "build"},
    {"close", false, "", "close"},
};

}  // namespace

QIcon Toolbar::image(const QString& key)
{
    if (key.isEmpty())
        return {};
    // The pictures are drawings (resources/toolbar/<key>.svg), drawn here at the sizes a
    // toolbar asks for, so that they stay sharp at 16 and 24 pixels and on dense screens.
    QSvgRenderer drawing(QStringLiteral(":/toolbar/%1.svg").arg(key.toLower()));
    // A name with no readable drawing gives an empty icon, and the button is still made.
    if (!drawing.isValid())
        return {};
    QIcon icon;
    // Renders the drawing afresh at each size instead of scaling one bitmap.
    for (const int side : {16, 24, 32, 48}) {
        QPixmap pm(side, side);
        // A new pixmap has undefined contents, so it is cleared before the drawing goes over it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        drawing.render(&p);
        // The painter must release the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

Toolbar::Toolbar(App& app, QWidget* parent) : QToolBar(parent), m_app(app)
{
    setObjectName(QStringLiteral("tbToolBar"));
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(false);
    for (const ButtonDesign& d : kButtons) {
        if (!d.key) {
            addSeparator();
            continue;
        }
        const QString key = QLatin1String(d.key);
        QAction* a = addAction(image(QLatin1String(d.image)), QString());
        a->setObjectName(key);
        // The click handler finds its command through this data, not through the object name.
        a->setData(key);
        a->setToolTip(QLatin1String(d.tip));
        a->setCheckable(d.check);
        a->setEnabled(false);  // enabled when its command is wired
        connect(a, &QAction::triggered, this, [this, a] { tbToolBar_ButtonClick(a); });
        m_buttons.insert(key, a);
        m_order << key;
    }
    // Starts pressed. No mirror is wired yet, and setValue would not run one, so the menu's check
    // mark is not touched here.
    setValue(QStringLiteral("TimeStamp"), 1);

    // The mirror actions belong to the toolbar itself: they copy a pressed state into its
    // menu check mark without running the menu's handler.
    wire(QStringLiteral("close"), [this] { hide(); });
    // The inner function keeps the bare pointers key and item, so they must point to text that
    // outlives the toolbar, as the string literals below do.
    auto mirror = [this](const char* key, const char* item) {
        wire(QLatin1String(key), [this, key, item] {
            m_app.mainWindow().setChecked(QLatin1String(item), value(QLatin1String(key)) == 1);
        });
    };
    mirror("TimeStamp", "mnuTimeStamp");
    mirror("Stop", "mnuResetStop");
    mirror("Shift", "mnuShiftLeftMax");
}

QAction* Toolbar::button(const QString& key) const { return m_buttons.value(key, nullptr); }

// An unknown key reads as raised.
int Toolbar::value(const QString& key) const
{
    QAction* a = button(key);
    return a && a->isChecked() ? 1 : 0;
}

void Toolbar::setValue(const QString& key, int value)
{
    if (QAction* a = button(key)) {
        // setChecked does not emit triggered, so the dispatch is not run; the blocker also holds
        // back toggled and changed.
        const QSignalBlocker block(a);
        a->setChecked(value != 0);
    }
}

// Wiring a key again replaces its earlier action. An unknown key is ignored and stays unwired.
void Toolbar::wire(const QString& key, std::function<void()> action)
{
    if (QAction* a = button(key)) {
        m_actions.insert(key, std::move(action));
        a->setEnabled(true);
    }
}

// By the time triggered arrives, Qt has already toggled a checkable action, so value() gives the
// new state to the command that runs here.
void Toolbar::tbToolBar_ButtonClick(QAction* b)
{
    if (!b)
        return;
    const QString key = b->data().toString();
    auto it = m_actions.constFind(key);
    if (it == m_actions.constEnd())
        return;  // a key with no action does nothing
    trapped(m_app, QStringLiteral("frmmain.tbToolBar_ButtonClick"), it.value());
}

}  // namespace tw
