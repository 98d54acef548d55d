#pragma once
// The tabs of a tab control in rows of a fixed number, every tab of a row as wide as the others,
// across the control's whole width. The option and editor windows' tab controls hold more tabs
// than one row of their width shows whole at the windows' face, and were laid out for tabs in
// rows. The strip stands in for the control's own tab bar, which it hides, and lies right above
// the control's pages: choosing a tab chooses the control's page, and a page chosen in code
// shows in the strip.

#include <QStyleOptionTab>
#include <QWidget>

class QTabWidget;

namespace tw {

class TabRows : public QWidget {
    Q_OBJECT
public:
    TabRows(QTabWidget* tabs, int perRow, QWidget* parent);

    QTabWidget* tabs() const { return m_tabs; }
    int rows() const;
    // The tab's box in the strip and what the style draws it from.
    QRect tabRect(int index) const;
    QStyleOptionTab tabOption(int index) const;
    // Places the strip at the top of `box` and the control's pages below it.
    void place(const QRect& box);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int tabHeight() const;
    QTabWidget* m_tabs;
    int m_perRow;
};

}  // namespace tw
