#pragma once
// The program's side of the add-in contract: a control's inner object as the program calls it.
// Every call runs under a guard, so that whatever the control's code throws becomes the failure
// of that call (a RunError) and nothing of it travels further: an operation the control does
// not offer fails with "Object doesn't support this property or method".

#include "platform/AddinControl.h"

namespace tw {

class AddinRef {
public:
    explicit AddinRef(AddinControl& control) : m_control(&control) {}

    QString defaultWidth();
    QString defaultheight();
    void init(qint16 index, const QString& values);
    void setString(const QString& values);
    bool setcontrolprop(QString& name, QString& value);
    void setcontroltip(const QString& text);
    qint16 getcontrolpropnumber();
    QString GetControlPropname(qint16& i);
    QVariant GetControlProp(const QString& name);
    int GetType(const QString& name);
    QString getcontrolproptip(const QString& name);
    QString getproplist(const QString& name);
    QString getsetString();
    QString getcontroltip();
    QString editspecial(const QString& name);
    QString getinitstring();
    bool GetControlPropInit(qint16& i);
    QString getsavedata();
    QVariant GetControlPropByNum(qint16& i);
    bool GetControlSaveReg(qint16& i);
    QImage picture();

private:
    AddinControl* m_control;
};

// The inner object of an add-in control's widget: the widget itself or one of its children
// that implements the contract. A control without one fails with "Object variable not set".
AddinRef addinOf(QWidget* control);

// Runs one call into a control's code: anything thrown out of it becomes a RunError (the
// program's own failures, such as a host call's, pass as they are).
template <class F>
auto guardedAddinCall(F&& call) -> decltype(call());
[[noreturn]] void rethrowAddinFailure();

template <class F>
auto guardedAddinCall(F&& call) -> decltype(call())
{
    try {
        return call();
    } catch (...) {
        rethrowAddinFailure();
    }
}

}  // namespace tw
