#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tw {

LogWindow::LogWindow(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Log"));
    auto* lay = new QVBoxLayout(this);
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    // One line per entry: the list never measures its items, so an entry costs the same
    // however many the list holds.
    lstLog->setUniformItemSizes(true);
    scrollTimer = new QTimer(this);
    scrollTimer->setObjectName(QStringLiteral("scrollTimer"));
    scrollTimer->setSingleShot(true);
    scrollTimer->setInterval(50);
    connect(scrollTimer, &QTimer::timeout, this, &LogWindow::scrollToEnd);
    ChkControl = new QCheckBox(QStringLiteral("Cntl"), this);
    ChkControl->setObjectName(QStringLiteral("ChkControl"));
    chkComments = new QCheckBox(QStringLiteral("Cmnts"), this);
    chkComments->setObjectName(QStringLiteral("chkComments"));
    chkRaw = new QCheckBox(QStringLiteral("Raw"), this);
    chkRaw->setObjectName(QStringLiteral("chkRaw"));
    chkDraw = new QCheckBox(QStringLiteral("Draw"), this);
    chkDraw->setObjectName(QStringLiteral("chkDraw"));
    chkAnalog = new QCheckBox(QStringLiteral("Anlg"), this);
    chkAnalog->setObjectName(QStringLiteral("chkAnalog"));
    chkDigital = new QCheckBox(QStringLiteral("Dig"), this);
    chkDigital->setObjectName(QStringLiteral("chkDigital"));
    optmicro = new QRadioButton(QStringLiteral("Terminal Mode"), this);
    optmicro->setObjectName(QStringLiteral("optmicro"));
    optPlot = new QRadioButton(QStringLiteral("Plot Mode"), this);
    optPlot->setObjectName(QStringLiteral("optPlot"));
    optPlot->setChecked(true);
    lay->addWidget(lstLog);
    lay->addWidget(ChkControl);
    lay->addWidget(chkComments);
    lay->addWidget(chkRaw);
    lay->addWidget(chkDraw);
    lay->addWidget(chkAnalog);
    lay->addWidget(chkDigital);
    lay->addWidget(optmicro);
    lay->addWidget(optPlot);
    resize(420, 300);
}

void LogWindow::addLog(const QString& text)
{
    // A flood of reports must not stall the window: the oldest entries go as new ones come,
    // and scrolling waits for the timer or the end of the pass.
    const int over = lstLog->count() - (kMaxEntries - 1);
    if (over > 0)
        lstLog->model()->removeRows(0, over);
    if (text.size() > kMaxShown)
        lstLog->addItem(text.left(kMaxShown) + QChar(0x2026));
    else
        lstLog->addItem(text);
    if (!scrollTimer->isActive())
        scrollTimer->start();
}

void LogWindow::trimLog()
{
    const int n = lstLog->count();
    if (n > kMaxEntries)
        lstLog->model()->removeRows(0, n - kMaxEntries);
}

void LogWindow::scrollToEnd()
{
    scrollTimer->stop();
    if (lstLog->count())
        lstLog->scrollToBottom();
}

int LogWindow::logCount() const { return lstLog->count(); }

QString LogWindow::logEntry(int index) const
{
    auto* it = lstLog->item(index);
    return it ? it->text() : QString();
}

QString LogWindow::lastLog() const { return logCount() ? logEntry(logCount() - 1) : QString(); }

void LogWindow::clearLog() { lstLog->clear(); }

bool LogWindow::logsControl() const { return ChkControl->isChecked(); }
bool LogWindow::logsRaw() const { return chkRaw->isChecked(); }
bool LogWindow::logsDraw() const { return chkDraw->isChecked(); }
bool LogWindow::logsAnalog() const { return chkAnalog->isChecked(); }
bool LogWindow::logsDigital() const { return chkDigital->isChecked(); }
bool LogWindow::terminalMode() const { return optmicro->isChecked(); }
bool LogWindow::logsComments() const { return chkComments->isChecked(); }

}  // namespace tw
