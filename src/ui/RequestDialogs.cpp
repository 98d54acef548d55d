#include "ui/RequestDialogs.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "macro/MacroEngine.h"
#include "platform/Sound.h"
#include "platform/TextPaste.h"
#include "ui/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tw {

namespace {

const char* formName(RequestDialog::Kind kind)
{
    switch (kind) {
    case RequestDialog::Kind::GetVal:
        return "frmGetVal";
    case RequestDialog::Kind::MGetVal:
        return "frmMGetVal";
    case RequestDialog::Kind::DeviceMsg:
        break;
    }
    return "frmDeviceMsg";
}

// "\n" (backslash, n) starts a new line, "\t" is a tab.
QString controlsExpanded(const QString& text)
{
    return replaced(replaced(text, u"\\n", u"\r\n"), u"\\t", u"\t");
}

// The time-out timer's interval of a time-out in ms: whole milliseconds; a negative one cannot
// be set.
int timerInterval(double ms)
{
    if (!(ms >= 0))
        throw RunError(RunError::InvalidPropertyValue);
    return wholeOrOverflow<int>(ms);
}

}  // namespace

RequestDialog::RequestDialog(App& app, Kind kind, QWidget* parent) : QDialog(parent), m_app(app), m_kind(kind)
{
    setObjectName(QLatin1String(formName(kind)));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind == Kind::GetVal    ? QStringLiteral("Data Requested")
                   : kind == Kind::MGetVal ? QStringLiteral("Input Request")
                                           : QStringLiteral("Micro Message"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Picture1->setAlignment(Qt::AlignTop);
    top->addWidget(Picture1);
    // The device's text is shown as plain text only: it never carries markup.
    lblDeviceReqDat = new PlainTextBox(this);
    lblDeviceReqDat->setObjectName(kind == Kind::DeviceMsg ? QStringLiteral("lblMsg") : QStringLiteral("lblDeviceReqDat"));
    lblDeviceReqDat->setReadOnly(true);
    lblDeviceReqDat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblDeviceReqDat->setFont(QFont(QStringLiteral("Arial")));
    // A click may still select in the text, but opening the dialog or tabbing never lands on
    // it: what the user types goes to the entry (or the button).
    lblDeviceReqDat->setFocusPolicy(Qt::ClickFocus);
    top->addWidget(lblDeviceReqDat);
    outer->addLayout(top);
    if (kind != Kind::DeviceMsg) {
        txtReqVal = new QLineEdit(this);
        txtReqVal->setObjectName(QStringLiteral("txtReqVal"));
        txtReqVal->setText(QStringLiteral("0"));
        txtReqVal->setAlignment(Qt::AlignCenter);
        outer->addWidget(txtReqVal);
    }
    auto* bottom = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Seconds Remaining:"), this);
    lblSeconds = new QLabel(QStringLiteral("0"), this);
    lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
    bottom->addWidget(Label1);
    bottom->addWidget(lblSeconds);
    bottom->addStretch();
    cmdSend = new QPushButton(kind == Kind::GetVal ? QStringLiteral("Send") : QStringLiteral("OK"), this);
    cmdSend->setObjectName(kind == Kind::DeviceMsg ? QStringLiteral("Command1") : QStringLiteral("cmdSend"));
    cmdSend->setDefault(true);
    bottom->addWidget(cmdSend);
    outer->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    tmrReq = new QTimer(this);
    tmrReq->setObjectName(QStringLiteral("tmrReq"));
    const QString form = QLatin1String(formName(kind));
    connect(Timer1, &QTimer::timeout, this,
            [this, form] { guardEntry(m_app, form + QStringLiteral(".Timer1_Timer"), [this] { Timer1_Timer(); }); });
    connect(tmrReq, &QTimer::timeout, this,
            [this, form] { guardEntry(m_app, form + QStringLiteral(".tmrReq_Timer"), [this] { tmrReq_Timer(); }); });
    connect(cmdSend, &QPushButton::clicked, this,
            [this, form] { guardEntry(m_app, form + QStringLiteral(".cmdSend_Click"), [this] { cmdSend_Click(); }); });
    Timer1->start();
    // Over the main window as a dialog goes, and wholly on the screen, its frame included.
    centreOnMainWindowFirst(m_app, *this, usableMinimum(*this, 0, 0));
}

QString RequestDialog::loadProc() const
{
    return m_kind == Kind::GetVal ? QStringLiteral("frmGetVal Form Load  ") : QStringLiteral("frmMgetVal load  ");
}

void RequestDialog::step(const QString& proc, const std::function<void()>& body)
{
    if (m_kind == Kind::DeviceMsg)
        body();  // the message box has nothing that can fail
    else
        trapped(m_app, proc, body);
}

void RequestDialog::Form_Load()
{
    RequestRecord& r = m_app.dialogs().request;
    const bool message = m_kind == Kind::DeviceMsg;
    double& timeout = message ? r.MessageTimeout : r.RequestTimeout;
    QString& text = message ? r.MessageText : r.RequestPrompt;
    const QString proc = loadProc();
    step(proc, [this] { tmrReq->stop(); });
    step(proc, [this] { m_app.sound().beep(); });
    step(proc, [&timeout] {
        if (timeout > 60000)
            timeout = 60000;
    });
    // A negative message time-out counts as none; a negative request time-out cannot be set
    // (logged) and the dialog stays without one.
    const double shown = message ? std::max(timeout, 0.0) : timeout;
    step(proc, [this, shown] {
        m_reqInterval = timerInterval(shown);
        tmrReq->setInterval(m_reqInterval);
        if (m_reqInterval > 0)
            tmrReq->start();
    });
    if (m_kind == Kind::GetVal)
        step(proc, [this, &r] {
            const QVariant& d = r.RequestDefault;
            double v = 0;
            if (d.typeId() == QMetaType::QString) {
                const std::optional<double> n = toNumber(d.toString());
                if (!n)
                    throw RunError(RunError::TypeMismatch);
                v = *n;
            } else {
                v = d.toDouble();
            }
            txtReqVal->setText(str(v));
        });
    else if (m_kind == Kind::MGetVal)
        step(proc, [this, &r] { txtReqVal->setText(variantText(r.RequestDefault)); });
    if (txtReqVal)
        step(proc, [this] {
            txtReqVal->setCursorPosition(0);
            txtReqVal->selectAll();
            // The selection is there so that typing replaces it: the keys must reach the entry.
            txtReqVal->setFocus();
        });
    step(proc, [this, &text] {
        text = controlsExpanded(text);
        lblDeviceReqDat->setPlainText(text);
    });
    step(proc, [this, shown] { lblSeconds->setText(numText(shown / 1000 - 1)); });
    reqTicks = 0;
    // The answer goes to the variable asked for now, whatever later requests write.
    if (m_kind == Kind::MGetVal)
        m_varIndex = r.RequestVarIndex;
    if (message) {
        // The events let a pass run, and a message it takes replaces this box before it shows.
        // They are no line's, though the message's line is what loads the box.
        const QPointer<RequestDialog> self(this);
        m_app.dialogs().waits().letEventsRun();
        if (!self)
            return;
        show();
        cmdSend->setFocus();
    }
}

void RequestDialog::Timer1_Timer()
{
    lblSeconds->setText(numText(m_reqInterval / 1000.0 - reqTicks - 1));
    ++reqTicks;
}

void RequestDialog::tmrReq_Timer() { close(); }

void RequestDialog::cmdSend_Click()
{
    switch (m_kind) {
    case Kind::GetVal:
        step(QStringLiteral("frmGetVal cmdSendClick  "), [this] {
            QString answer = txtReqVal->text();
            m_app.link().sendata(answer);
        });
        {
            // The events may close and delete this dialog (a line's unload, the program's end).
            const QPointer<RequestDialog> self(this);
            QCoreApplication::processEvents();
            if (!self)
                return;
        }
        break;
    case Kind::MGetVal:
        step(QStringLiteral("frmMgetVal cmdSend  "), [this] {
            const std::optional<double> n = toNumber(m_varIndex);
            if (!n)
                throw RunError(RunError::TypeMismatch);
            const std::optional<int> i = cint(*n);
            if (!i || *i < 0 || *i >= MacroVars::kVarCount)
                throw RunError(RunError::SubscriptOutOfRange);
            m_app.macro().vars().MacVars.at(size_t(*i)) = txtReqVal->text();
        });
        break;
    case Kind::DeviceMsg:
        break;
    }
    close();
}

// ---------------------------------------------------------------------------------------------

RequestDialogs::RequestDialogs(App& app) : m_app(app) {}

RequestDialogs::~RequestDialogs()
{
    for (RequestDialog* d : {m_getVal.data(), m_mGetVal.data(), m_deviceMsg.data()})
        delete d;
}

RequestDialog* RequestDialogs::dialog(RequestDialog::Kind kind) const
{
    const QPointer<RequestDialog>& p = kind == RequestDialog::Kind::GetVal    ? m_getVal
                                       : kind == RequestDialog::Kind::MGetVal ? m_mGetVal
                                                                               : m_deviceMsg;
    // A closed dialog waits for its deletion; it is no longer open.
    return p && p->isVisible() ? p.data() : nullptr;
}

RequestDialog* RequestDialogs::load(RequestDialog::Kind kind)
{
    auto* d = new RequestDialog(m_app, kind, &m_app.mainWindow());
    (kind == RequestDialog::Kind::GetVal ? m_getVal : kind == RequestDialog::Kind::MGetVal ? m_mGetVal : m_deviceMsg) = d;
    return d;
}

void RequestDialogs::unload(RequestDialog::Kind kind)
{
    if (RequestDialog* d = dialog(kind))
        d->close();
}

void RequestDialogs::showGetVal()
{
    if (RequestDialog* open = dialog(RequestDialog::Kind::GetVal)) {
        open->raise();
        open->activateWindow();
        return;
    }
    RequestDialog* d = load(RequestDialog::Kind::GetVal);
    d->Form_Load();
    d->show();
    m_app.dialogs().requestShown(*d);
}

void RequestDialogs::showMGetVal()
{
    // The instruction waits for the answer with events running: a box up for the time it waits,
    // also when it waits for the dialog that an earlier one showed.
    m_app.dialogs().writeThrough();
    Dialogs::BoxUp up(m_app.dialogs());
    QPointer<RequestDialog> d = dialog(RequestDialog::Kind::MGetVal);
    if (d) {
        d->raise();
        d->activateWindow();
    } else {
        d = load(RequestDialog::Kind::MGetVal);
        d->setWindowModality(Qt::ApplicationModal);
        d->Form_Load();
        d->show();
        m_app.dialogs().requestShown(*d);
    }
    if (!d || !d->isVisible())
        return;
    // The instruction holds until the dialog has closed; events run meanwhile. Closed is
    // answered: the wait's loop ends next, and runs no pass until then.
    QEventLoop wait;
    const auto answered = [&wait, &up] {
        up.answered();
        wait.quit();
    };
    QObject::connect(d, &QDialog::finished, &wait, answered);
    QObject::connect(d, &QObject::destroyed, &wait, answered);
    wait.exec();
}

void RequestDialogs::showDeviceMsg()
{
    if (m_deviceMsg) {
        // The box it replaces is gone at once, not at the next event turn.
        m_deviceMsg->close();
        delete m_deviceMsg.data();
    }
    // The load lets events run: a message taken meanwhile replaces this one before it is shown.
    const QPointer<RequestDialog> d = load(RequestDialog::Kind::DeviceMsg);
    d->Form_Load();
    if (d)
        m_app.dialogs().requestShown(*d);
}

}  // namespace tw
