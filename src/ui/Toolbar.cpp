#include "ui/Toolbar.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tw {

namespace {
struct ButtonDesign {
    const char* key;  // nullptr: separator
    bool check;
    const char* tip;
    const char* image;
};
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
    {"close", false, "", ""},
};

void arrow(QPainter& p, int dx, int dy)
{
    // A filled triangle pointing along (dx, dy).
    QPolygonF tri;
    if (dx)
        tri << QPointF(8 + 5 * dx, 8) << QPointF(8 - 4 * dx, 3) << QPointF(8 - 4 * dx, 13);
    else
        tri << QPointF(8, 8 + 5 * dy) << QPointF(3, 8 - 4 * dy) << QPointF(13, 8 - 4 * dy);
    p.setBrush(QColor(0, 0, 160));
    p.drawPolygon(tri);
}
}  // namespace

QIcon Toolbar::image(const QString& key)
{
    if (key.isEmpty())
        return {};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    const QString k = key;
    if (k == QLatin1String("Plus") || k == QLatin1String("minus")) {
        p.setPen(QPen(QColor(0, 0, 160), 3));
        p.drawLine(3, 8, 13, 8);
        if (k == QLatin1String("Plus"))
            p.drawLine(8, 3, 8, 13);
    } else if (k == QLatin1String("Up")) {
        arrow(p, 0, -1);
    } else if (k == QLatin1String("Down")) {
        arrow(p, 0, 1);
    } else if (k == QLatin1String("Left")) {
        arrow(p, -1, 0);
    } else if (k == QLatin1String("Right")) {
        arrow(p, 1, 0);
    } else if (k == QLatin1String("Plot")) {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawPolyline(QPolygonF() << QPointF(1, 12) << QPointF(5, 5) << QPointF(9, 10) << QPointF(15, 3));
    } else if (k == QLatin1String("stop")) {
        p.setBrush(QColor(200, 0, 0));
        p.drawRect(3, 3, 10, 10);
    } else if (k == QLatin1String("Connect")) {
        p.setPen(QPen(QColor(0, 0, 0), 2));
        p.drawLine(1, 8, 6, 8);
        p.drawLine(10, 8, 15, 8);
        p.setBrush(QColor(220, 180, 0));
        p.drawRect(5, 4, 6, 8);
    } else if (k == QLatin1String("Camera")) {
        p.setBrush(QColor(90, 90, 90));
        p.drawRoundedRect(1, 4, 14, 10, 2, 2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 9), 3, 3);
    } else if (k == QLatin1String("Reset2")) {
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawArc(3, 3, 10, 10, 60 * 16, 300 * 16);
        p.drawLine(11, 2, 12, 5);
    } else if (k == QLatin1String("Shift")) {
        arrow(p, -1, 0);
        p.drawLine(10, 3, 10, 13);
    } else {
        // The other pictures: a framed sheet with the key's initials.
        p.setBrush(QColor(250, 250, 230));
        p.drawRect(1, 1, 14, 14);
        QFont f;
        f.setPixelSize(k.size() > 1 ? 8 : 11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, k.left(2));
    }
    p.end();
    return QIcon(pm);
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
        a->setData(key);
        a->setToolTip(QLatin1String(d.tip));
        a->setCheckable(d.check);
        a->setEnabled(false);  // enabled when its command is wired
        connect(a, &QAction::triggered, this, [this, a] { tbToolBar_ButtonClick(a); });
        m_buttons.insert(key, a);
        m_order << key;
    }
    setValue(QStringLiteral("TimeStamp"), 1);

    // The mirror actions belong to the toolbar itself: they copy a pressed state into its
    // menu check mark without running the menu's handler.
    wire(QStringLiteral("close"), [this] { hide(); });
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

int Toolbar::value(const QString& key) const
{
    QAction* a = button(key);
    return a && a->isChecked() ? 1 : 0;
}

void Toolbar::setValue(const QString& key, int value)
{
    if (QAction* a = button(key)) {
        const QSignalBlocker block(a);
        a->setChecked(value != 0);
    }
}

void Toolbar::wire(const QString& key, std::function<void()> action)
{
    if (QAction* a = button(key)) {
        m_actions.insert(key, std::move(action));
        a->setEnabled(true);
    }
}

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
