#pragma once
// The program's small windows as the engines see them, without their widgets: the messages
// list, the user fields of the values window and the request dialogs. The windows implement
// these; engine code reaches them through `EngineContext::messageList()`, `userFields()` and
// `requestBoxes()`.

#include <QString>

namespace tw {

// The messages window `frmMsgs`.
class MessageList {
public:
    virtual ~MessageList() = default;
    // Adds a message, drops the oldest beyond the limit and selects the newest.
    virtual void addMessage(const QString& text) = 0;
    // "Clear Messages".
    virtual void cmdClearMsgs_Click() = 0;
    // The window shown when it is hidden.
    virtual void bringUp() = 0;

protected:
    MessageList() = default;
    MessageList(const MessageList&) = default;
    MessageList& operator=(const MessageList&) = default;
};

// The values window `frmValues`: user fields 0 to 9, their labels and the min/max read-outs.
class UserFields {
public:
    virtual ~UserFields() = default;
    virtual void setUserField(int i, const QString& value) = 0;
    virtual void setFieldLabel(int i, const QString& text) = 0;
    // "Clear Min/Max/Ave".
    virtual void cmdClearMM_Click() = 0;
    // The box "Clear min/max on reset".
    virtual void setClearOnReset(bool on) = 0;

protected:
    UserFields() = default;
    UserFields(const UserFields&) = default;
    UserFields& operator=(const UserFields&) = default;
};

// The request dialogs of REQD, MREQ and UMSG, which read the request record of the dialogs.
class RequestBoxes {
public:
    virtual ~RequestBoxes() = default;
    virtual void showGetVal() = 0;
    virtual void showMGetVal() = 0;
    // The device message box: an open one unloaded (storing and sending nothing); a fresh
    // one loaded and shown.
    virtual void unloadDeviceMsg() = 0;
    virtual void showDeviceMsg() = 0;

protected:
    RequestBoxes() = default;
    RequestBoxes(const RequestBoxes&) = default;
    RequestBoxes& operator=(const RequestBoxes&) = default;
};

}  // namespace tw
