#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tw {

LogWindow::LogWindow(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Log"));
    auto* lay = new QVBoxLayout(this);
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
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
    lstLog->addItem(text);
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
