#include "ui/MessagesWindow.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tw {

MessagesWindow::MessagesWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMsgs"));
    setWindowTitle(QStringLiteral("Messages"));
    auto* lay = new QVBoxLayout(this);
    lstMsgs = new QListWidget(this);
    lstMsgs->setObjectName(QStringLiteral("lstMsgs"));
    lstMsgs->setUniformItemSizes(true);  // thousands of one-line entries
    lay->addWidget(lstMsgs);
    resize(420, 300);
}

void MessagesWindow::addMessage(const QString& text)
{
    lstMsgs->addItem(text);
    while (lstMsgs->count() > kMaxEntries)
        delete lstMsgs->takeItem(0);
    lstMsgs->setCurrentRow(lstMsgs->count() - 1);
}

int MessagesWindow::count() const { return lstMsgs->count(); }

QString MessagesWindow::entry(int index) const
{
    const QListWidgetItem* it = lstMsgs->item(index);
    return it ? it->text() : QString();
}

}  // namespace tw
