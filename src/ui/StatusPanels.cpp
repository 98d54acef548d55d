#include "ui/StatusPanels.h"

#include <QLabel>

namespace tw {

namespace {
struct PanelDesign {
    const char* key;
    const char* text;
    const char* tip;
    int twips;
};
constexpr PanelDesign kPanels[] = {
    {"", "", "", 4740},
    {"Status", "Status", "Displays last status or error messages", 5500},
    {"", "", "", 1440},
    {"Macro", "Macro", "Displays Macro Settings", 900},
    {"logging", "logging", "Indicates which logging features are on", 800},
    {"Plot", "Plot", "Displays information about plot configuration", 600},
    {"Display", "Display", "Indicates what information is displayed", 1005},
    {"", "", "Indicates outgoing data in the X position buffer", 300},
    {"", "", "Indicates outgoing data in the Y position buffer", 300},
};
}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sbStatusBar"));
    setSizeGripEnabled(false);
    int n = 0;
    for (const PanelDesign& d : kPanels) {
        auto* l = new QLabel(QString::fromLatin1(d.text), this);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(++n));
        l->setToolTip(QString::fromLatin1(d.tip));
        l->setTextFormat(Qt::PlainText);  // device and macro text is shown as it is, tags too
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(d.twips / 15);  // 15 twips to a pixel at the usual 96 dpi
        addWidget(l, n == 2 ? 1 : 0);
        m_panels.push_back({QString::fromLatin1(d.key), l});
    }
}

QLabel* StatusPanels::panel(int number) const
{
    if (number < 1 || number > count())
        return nullptr;
    return m_panels[size_t(number - 1)].label;
}

QLabel* StatusPanels::panel(const QString& key) const
{
    for (const Panel& p : m_panels)
        if (!p.key.isEmpty() && p.key.compare(key, Qt::CaseInsensitive) == 0)
            return p.label;
    return nullptr;
}

QString StatusPanels::text(int number) const
{
    QLabel* l = panel(number);
    return l ? l->text() : QString();
}

QString StatusPanels::text(const QString& key) const
{
    QLabel* l = panel(key);
    return l ? l->text() : QString();
}

void StatusPanels::setText(int number, const QString& text)
{
    if (QLabel* l = panel(number))
        l->setText(text);
}

void StatusPanels::setText(const QString& key, const QString& text)
{
    if (QLabel* l = panel(key))
        l->setText(text);
}

}  // namespace tw
