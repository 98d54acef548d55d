#pragma once
// The main window's status bar `sbStatusBar` with its nine panels, addressed by 1-based number
// or by key ("Status", "Macro", "logging", "Plot", "Display").

#include <QString>
#include <QStatusBar>
#include <vector>

class QLabel;

namespace tw {

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    int count() const { return int(m_panels.size()); }
    QLabel* panel(int number) const;              // 1-based; nullptr outside 1..9
    QLabel* panel(const QString& key) const;      // nullptr for an unknown key
    QString text(int number) const;
    QString text(const QString& key) const;
    void setText(int number, const QString& text);
    void setText(const QString& key, const QString& text);

private:
    struct Panel {
        QString key;
        QLabel* label;
    };
    std::vector<Panel> m_panels;
};

}  // namespace tw
