#include "core/TextNum.h"
#include "ui/StatusPanels.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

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
// A panel never narrower than `least` and `preferred` wide where there is room; a panel whose
// text must show whole (the short codes of the setting panels) is never narrower than its text.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& text, int least, int preferred, bool wholeText, QWidget* parent)
        : QLabel(text, parent), m_least(least), m_preferred(preferred), m_wholeText(wholeText)
    {
    }
    QSize sizeHint() const override { return {std::max(m_preferred, textWidth()), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {std::max(m_least, textWidth()), QLabel::minimumSizeHint().height()}; }

private:
    int textWidth() const { return m_wholeText ? QLabel::sizeHint().width() : 0; }
    int m_least;
    int m_preferred;
    bool m_wholeText;
};
}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sbStatusBar"));
    setSizeGripEnabled(false);
    // The panels keep their widths side by side; a window too narrow for them all cuts the row
    // at its right edge rather than squeezing one panel over the next.
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("sbPanels"));
    auto* panels = new QHBoxLayout(row);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(2);
    panels->setSizeConstraint(QLayout::SetMinimumSize);
    addWidget(row, 1);
    int n = 0;
    for (const PanelDesign& d : kPanels) {
        const int designWidth = d.twips / 15;  // 15 twips to a pixel at the usual 96 dpi
        const QString text = QString::fromLatin1(d.text);
        ++n;
        // The first panel, under the progress strip, gives way down to 2100 twips; the status
        // texts of the second may be of any length and are cut where the room ends.
        PanelLabel* l = n == 1   ? new PanelLabel(text, 2100 / 15, designWidth, false, row)
                   : n == 2 ? new PanelLabel(text, QFontMetrics(row->font()).horizontalAdvance(text), designWidth, false, row)
                            : new PanelLabel(text, designWidth, designWidth, true, row);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(n));
        l->setToolTip(QString::fromLatin1(d.tip));
        l->setTextFormat(Qt::PlainText);  // device and macro text is shown as it is, tags too
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels->addWidget(l, n == 2 ? 1 : 0);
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
        if (!p.key.isEmpty() && equalsCI(p.key, key))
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
