#pragma once
// The main window's toolbar `tbToolBar`: 26 picture buttons in seven groups, found by key.
// Five are check-style buttons whose pressed state (value 1 pressed, 0 raised) is plot state
// mirrored by menu check marks. Every press goes to `tbToolBar_ButtonClick`, which dispatches
// on the key; a button whose command is not wired stays disabled.

#include <QHash>
#include <QIcon>
#include <QToolBar>
#include <functional>

class QAction;

namespace tw {

class App;

class Toolbar : public QToolBar {
    Q_OBJECT
public:
    Toolbar(App& app, QWidget* parent = nullptr);

    // Button by key ("Plot", "TimeStamp"...; exact case); nullptr for an unknown key.
    QAction* button(const QString& key) const;
    QStringList keys() const { return m_order; }
    // Pressed state of a button: 1 pressed, 0 raised. Setting it runs no handler.
    int value(const QString& key) const;
    void setValue(const QString& key, int value);

    // Wires the action of a key into the dispatch and enables its button.
    void wire(const QString& key, std::function<void()> action);
    bool isWired(const QString& key) const { return m_actions.contains(key); }

    // The press of a button (the toolbar toggles a check-style button before this runs).
    void tbToolBar_ButtonClick(QAction* button);

    // Pictures of the image list `imlToolbarIcons` by key.
    static QIcon image(const QString& key);

private:
    App& m_app;
    QHash<QString, QAction*> m_buttons;
    QStringList m_order;
    QHash<QString, std::function<void()>> m_actions;
};

}  // namespace tw
