#pragma once
// The main window `frmMain`: the shell that holds the plot area, the status bar and the menu
// items. Engine work lives in the subsystems; handlers here forward to them.

#include "core/Palette.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QProgressBar;

namespace tw {

class App;
class StatusPanels;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(App& app);

    StatusPanels& status() { return *sbStatusBar; }
    // Status panel 2 ("Status").
    void setStatusText(const QString& text);
    QString statusText() const;
    // The status report: status panel 2 := time & ":" & text; with toLog the same text goes to
    // the log list.
    void statusReport(const QString& text, bool toLog = true);

    // Menu items by name ("mnuConnect"...). The menu tree places them; code that reads or sets
    // a check mark finds the item here. An item asked for before the tree exists is created
    // disabled, so that nothing pretends to work.
    QAction* menuItem(const QString& name);
    bool isChecked(const QString& name);
    // Sets a check mark without running the item's handler.
    void setChecked(const QString& name, bool on);

    // The area that holds the plot pages and the object area.
    QWidget* plotArea() const { return m_plotArea; }

    static void setBackColor(QWidget* w, ColorRef colour);
    static ColorRef backColor(const QWidget* w);

    StatusPanels* sbStatusBar = nullptr;
    QLabel* lblTFPS = nullptr;
    QLabel* lblFTPS2 = nullptr;
    QLabel* lblFTPG = nullptr;
    // The strip that holds the progress bars of stored points and of the queue.
    QWidget* frmT2 = nullptr;
    QProgressBar* PbarPoints = nullptr;
    QProgressBar* PbarQue = nullptr;

private:
    App& m_app;
    QWidget* m_plotArea = nullptr;
    QHash<QString, QAction*> m_items;  // keyed by the lower-cased name
};

}  // namespace tw
