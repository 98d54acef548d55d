#pragma once
// The three small dialogs through which the device talks to the user: `frmGetVal` "Data
// Requested" (REQD: the answer is sent to the device), `frmMGetVal` "Input Request" (MREQ: the
// answer goes into a macro variable) and `frmDeviceMsg` "Micro Message" (UMSG). Each one beeps
// when it opens, shows the device's text as plain text, counts the seconds down and closes by
// itself at its time-out. They read the request record of the Dialogs service; a dialog is
// created when it is shown and destroyed when it closes.

#include "core/Windows.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tw {

class App;

class RequestDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { GetVal, MGetVal, DeviceMsg };

    RequestDialog(App& app, Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }

    // The load steps: time-out timer, beep, capped time-out, entry text, prompt, countdown.
    void Form_Load();
    // Countdown: the seconds left by the time-out timer's interval and the ticks so far.
    void Timer1_Timer();
    // The time-out: closes without sending or storing anything.
    void tmrReq_Timer();
    // "Send" (frmGetVal), "OK" (frmMGetVal, frmDeviceMsg).
    void cmdSend_Click();

    // The time-out timer's interval in ms as set by the load (0 until then).
    int reqInterval() const { return m_reqInterval; }
    int reqTicks = 0;

    // The text shown: `lblDeviceReqDat` (frmGetVal, frmMGetVal) or `lblMsg` (frmDeviceMsg).
    QPlainTextEdit* lblDeviceReqDat = nullptr;
    QLineEdit* txtReqVal = nullptr;   // the entry (absent in frmDeviceMsg)
    QPushButton* cmdSend = nullptr;   // "Send" / "OK" (`Command1` in frmDeviceMsg)
    QLabel* Label1 = nullptr;         // "Seconds Remaining:"
    QLabel* lblSeconds = nullptr;
    QLabel* Picture1 = nullptr;
    QTimer* Timer1 = nullptr;         // 1000 ms countdown, running from the start
    QTimer* tmrReq = nullptr;         // the time-out; never started at 0

private:
    // One load or answer step; a failure is written to the error log under `proc` and the
    // next step goes on (frmGetVal, frmMGetVal).
    void step(const QString& proc, const std::function<void()>& body);
    QString loadProc() const;

    App& m_app;
    Kind m_kind;
    int m_reqInterval = 0;
    // MREQ: the variable the answer goes to, taken when the dialog loads.
    QString m_varIndex;
};

// Owner of the open request dialogs.
class RequestDialogs final : public RequestBoxes {
public:
    explicit RequestDialogs(App& app);
    ~RequestDialogs();

    // REQD: loads and shows `frmGetVal` modeless; an open one is only brought forward.
    void showGetVal() override;
    // MREQ: loads `frmMGetVal` application-modal and returns when it has closed; window events
    // go on meanwhile.
    void showMGetVal() override;
    // UMSG: an open `frmDeviceMsg` is unloaded, then a fresh one is loaded and shown.
    void showDeviceMsg() override;
    void unloadDeviceMsg() override { unload(RequestDialog::Kind::DeviceMsg); }

    // The open dialog of a kind, null when none is open.
    RequestDialog* dialog(RequestDialog::Kind kind) const;
    // Closes the dialog of that kind when it is open (storing and sending nothing).
    void unload(RequestDialog::Kind kind);

private:
    RequestDialog* load(RequestDialog::Kind kind);

    App& m_app;
    QPointer<RequestDialog> m_getVal;
    QPointer<RequestDialog> m_mGetVal;
    QPointer<RequestDialog> m_deviceMsg;
};

}  // namespace tw
