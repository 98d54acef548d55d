#pragma once
// The messages window `frmMsgs`: the list `lstMsgs` of the messages the device sent, at most
// 5000 entries as plain text, newest last. Modeless; brought up by a message unless messages
// are switched off.

#include <QWidget>

class QListWidget;

namespace tw {

class MessagesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 5000;

    explicit MessagesWindow(QWidget* parent = nullptr);

    // Adds a message, drops the oldest beyond the limit and selects the newest.
    void addMessage(const QString& text);
    int count() const;
    QString entry(int index) const;  // 0-based

    QListWidget* lstMsgs = nullptr;
};

}  // namespace tw
