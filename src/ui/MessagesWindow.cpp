/*
 * Collects messages into a capped list and shows them in a window that closing only hides. A
 * message first waits in m_pending; a single-shot timer, or a read through count or entry, then
 * moves the whole batch into the list widget and selects the last row. The window's place and
 * state are read from the settings in Form_Load and written back in Form_Unload, and the list and
 * button are laid out again on each resize or change of window state.
 */
#include "ui/MessagesWindow.h"
#include "ui/CappedList.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace tw {

namespace {
// The resize rule makes the list 140 twips narrower and 900 twips lower than the window.
constexpr PlacementKeys kPlacement{"Messages", "optionsLeft", "optionsTop", "optionsWidth", "optionsHeight",
                                   840, 1545, 7965, 2160, 140, 900, "frmMsgs.Form_Load"};
}

MessagesWindow::MessagesWindow(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmMsgs"));
    setWindowTitle(QStringLiteral("Messages"));
    // Placed by the window's own resize rule, in twips as designed.
    lstMsgs = new QListWidget(this);
    lstMsgs->setObjectName(QStringLiteral("lstMsgs"));
    lstMsgs->setUniformItemSizes(true);  // thousands of one-line entries
    lstMsgs->setGeometry(0, twipsToPixels(60), twipsToPixels(7665), twipsToPixels(1230));
    cmdClearMsgs = new QPushButton(QStringLiteral("Clear Messages"), this);
    cmdClearMsgs->setObjectName(QStringLiteral("cmdClearMsgs"));
    cmdClearMsgs->setToolTip(QStringLiteral("Clears messages in listbox"));
    cmdClearMsgs->setGeometry(twipsToPixels(60), twipsToPixels(2880), twipsToPixels(1305), twipsToPixels(285));
    connect(cmdClearMsgs, &QPushButton::clicked, this, [this] {
        trapped(m_app, QStringLiteral("frmMsgs cmdClearMsgs_Click  "), [this] { cmdClearMsgs_Click(); });
    });
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(kFlushMs);
    connect(m_flushTimer, &QTimer::timeout, this, [this] {
        trapped(m_app, QStringLiteral("frmMsgs flushMessages  "), [this] { flushMessages(); });
    });
    resize(twipsToPixels(7965), twipsToPixels(2160));
}

void MessagesWindow::Form_Load()
{
    loadPlacement(m_app, *this, kPlacement);
    applyStored(m_app, QLatin1String(kPlacement.proc), QStringLiteral("Messages"), QStringLiteral("Min"),
                QStringLiteral("0"), [&](const QString& stored) {
                    // The stored text must be a number that fits an int once its fraction is cut
                    // off: "2.7" becomes 2 and maximises. Other whole numbers than 1 and 2 give a
                    // normal window.
                    const auto state = toNumber(stored);
                    if (!state)
                        throw RunError(RunError::TypeMismatch);
                    const auto n = wholeNumber<int>(*state, Rounding::Truncate);
                    if (!n)
                        throw RunError(RunError::Overflow);
                    setWindowState(*n == 1 ? Qt::WindowMinimized : *n == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
                });
    Form_Resize();  // a hidden window gets no resize event until it is shown
}

void MessagesWindow::Form_Unload()
{
    savePlacement(m_app, *this, kPlacement);
    // Minimised is tested first because Qt can hold both states at once: a maximised window that
    // is then minimised is stored as 1. The codes are those Form_Load reads.
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    m_app.settings().set(QStringLiteral("Messages"), QStringLiteral("Min"), QString::number(state));
}

void MessagesWindow::Form_Resize()
{
    // The 140 and 900 twips must stay equal to the last two numbers of kPlacement.
    layoutListAndBelow(m_app, QStringLiteral("frmMsgs resize  "), *this, *lstMsgs, *cmdClearMsgs, 140, 900);
}

void MessagesWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void MessagesWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void MessagesWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    hide();
}

void MessagesWindow::cmdClearMsgs_Click()
{
    // The waiting messages go too, or the next flush would put them into the list just emptied.
    m_pending.clear();
    lstMsgs->clear();
}

void MessagesWindow::bringUp()
{
    // Qt counts a minimised window as visible, so a message leaves it minimised.
    if (!isVisible())
        show();
}

void MessagesWindow::addMessage(const QString& text)
{
    // Selecting the newest entry lays every entry of a shown list out again: once for a flood of
    // messages, not once a message (with thousands listed that cost more than the line itself).
    if (m_pending.size() >= kMaxEntries)
        m_pending.removeFirst();
    m_pending.append(text);
    // A running timer is not started again, so a steady flow cannot put the flush off: messages at
    // 0 and 15 ms both appear at 20 ms.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void MessagesWindow::flushMessages()
{
    // A read can flush before the timer is due; stopping it spares an empty second run.
    m_flushTimer->stop();
    if (m_pending.isEmpty())
        return;
    appendCapped(*lstMsgs, m_pending, kMaxEntries);
    lstMsgs->setCurrentRow(lstMsgs->count() - 1);
}

int MessagesWindow::count() const
{
    // Reading flushes first, so a message just added is counted although its 20 ms are not over.
    const_cast<MessagesWindow*>(this)->flushMessages();
    return lstMsgs->count();
}

QString MessagesWindow::entry(int index) const
{
    const_cast<MessagesWindow*>(this)->flushMessages();
    // An index outside the list yields a null item and so an empty text.
    const QListWidgetItem* it = lstMsgs->item(index);
    return it ? it->text() : QString();
}

}  // namespace tw
