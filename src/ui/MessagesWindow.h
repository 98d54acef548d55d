#pragma once
// The messages window `frmMsgs` ("Messages"): the list `lstMsgs` of the messages the device
// sent, at most 5000 entries as plain text, newest last, and "Clear Messages". Created hidden
// at start with its stored place and state; the user's close only hides it; brought up by a
// message unless messages are switched off.

#include "core/Windows.h"

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace tw {

class App;

class MessagesWindow : public QWidget, public MessageList {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 5000;

    explicit MessagesWindow(App& app, QWidget* parent = nullptr);

    // Place and window state from section "Messages" (the state from "Min": 0 normal,
    // 1 minimised, 2 maximised).
    void Form_Load();
    // Place saved unless minimised; the state always.
    void Form_Unload();
    // List and button follow the window's size.
    void Form_Resize();
    void cmdClearMsgs_Click() override;
    void bringUp() override;

    // Adds a message, drops the oldest beyond the limit and selects the newest. Messages reach
    // the list's widget together, kFlushMs after the first of them or when the list is read.
    void addMessage(const QString& text) override;
    void flushMessages();
    int count() const;
    QString entry(int index) const;  // 0-based
    static constexpr int kFlushMs = 20;

    QListWidget* lstMsgs = nullptr;
    QPushButton* cmdClearMsgs = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;  // Form_QueryUnload: the close only hides
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    App& m_app;
    QStringList m_pending;  // messages on their way to the list's widget
    QTimer* m_flushTimer = nullptr;
};

}  // namespace tw
