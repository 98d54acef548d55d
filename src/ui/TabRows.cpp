#include "ui/TabRows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStylePainter>
#include <QTabBar>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>

namespace tw {

namespace {
// The desktop's style with narrower margins beside a tab's text: a row's tabs share the
// control's width, which holds the texts but not the wide margins of a tab bar that scrolls.
class RowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 6;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* rowTabStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new RowTabStyle;
        style->setParent(qApp);
    }
    return style;
}
}  // namespace

TabRows::TabRows(QTabWidget* tabs, int perRow, QWidget* parent) : QWidget(parent), m_tabs(tabs), m_perRow(std::max(1, perRow))
{
    setObjectName(tabs->objectName() + QStringLiteral("Tabs"));
    setStyle(rowTabStyle());
    tabs->tabBar()->hide();
    // The control hands the focus to its bar, which cannot take it hidden: Tab would stop at the
    // control for good instead of going on to the page's boxes.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    connect(tabs, &QTabWidget::currentChanged, this, qOverload<>(&QWidget::update));
}

int TabRows::rows() const { return std::max(1, (m_tabs->count() + m_perRow - 1) / m_perRow); }

// As high as the tabs of the control's own (hidden) bar.
int TabRows::tabHeight() const { return m_tabs->tabBar()->sizeHint().height(); }

QRect TabRows::tabRect(int index) const
{
    if (index < 0 || index >= m_tabs->count())
        return {};
    const int row = index / m_perRow;
    const int column = index % m_perRow;
    const int left = width() * column / m_perRow;
    const int right = width() * (column + 1) / m_perRow;
    const int h = tabHeight();
    return {left, row * h, right - left, h};
}

QStyleOptionTab TabRows::tabOption(int index) const
{
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.rect = tabRect(index);
    opt.text = m_tabs->tabText(index);
    opt.row = index / m_perRow;
    const int current = m_tabs->currentIndex();
    const int column = index % m_perRow;
    const int inRow = std::min(m_perRow, m_tabs->count() - opt.row * m_perRow);
    opt.position = inRow == 1 ? QStyleOptionTab::OnlyOneTab
                   : column == 0 ? QStyleOptionTab::Beginning
                   : column == inRow - 1 ? QStyleOptionTab::End
                                         : QStyleOptionTab::Middle;
    opt.selectedPosition = current == index - 1 && column > 0          ? QStyleOptionTab::PreviousIsSelected
                           : current == index + 1 && column < inRow - 1 ? QStyleOptionTab::NextIsSelected
                                                                        : QStyleOptionTab::NotAdjacent;
    if (!m_tabs->isTabEnabled(index) || !isEnabled())
        opt.state &= ~QStyle::State_Enabled;
    if (index == current)
        opt.state |= QStyle::State_Selected;
    opt.state &= ~QStyle::State_HasFocus;
    return opt;
}

void TabRows::place(const QRect& box)
{
    const int h = rows() * tabHeight();
    setGeometry(box.x(), box.y(), box.width(), h);
    m_tabs->setGeometry(box.x(), box.y() + h, box.width(), std::max(0, box.height() - h));
}

QSize TabRows::sizeHint() const
{
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    int widest = 0;
    for (int i = 0; i < m_tabs->count(); ++i)
        widest = std::max(widest, fontMetrics().size(Qt::TextShowMnemonic, m_tabs->tabText(i)).width());
    return {m_perRow * (widest + hframe), rows() * tabHeight()};
}

QSize TabRows::minimumSizeHint() const { return sizeHint(); }

void TabRows::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    const int current = m_tabs->currentIndex();
    // Each tab within its own row: a chosen tab reaches below its box to join the pages, which
    // only the last row's may do. The chosen tab last, over its neighbours' edges.
    auto draw = [&](int i) {
        const QStyleOptionTab opt = tabOption(i);
        const bool lastRow = opt.row == rows() - 1;
        p.setClipRect(QRect(0, opt.rect.top(), width(), lastRow ? height() - opt.rect.top() : opt.rect.height()));
        p.drawControl(QStyle::CE_TabBarTab, opt);
    };
    for (int i = 0; i < m_tabs->count(); ++i)
        if (i != current)
            draw(i);
    if (current >= 0)
        draw(current);
}

void TabRows::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    for (int i = 0; i < m_tabs->count(); ++i)
        if (tabRect(i).contains(e->position().toPoint()) && m_tabs->isTabEnabled(i))
            m_tabs->setCurrentIndex(i);
}

}  // namespace tw
