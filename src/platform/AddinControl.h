#pragma once
// The add-in control contract. Add-in controls are supplied by users as Qt plugins; the
// program reaches a control's inner object only through these operations. Property numbers
// run from 0 to getcontrolpropnumber(), both ends included.

#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

namespace tw {

class AddinControl {
public:
    virtual ~AddinControl() = default;
    // The index of the last property.
    virtual qint16 getcontrolpropnumber() = 0;
    // The name of property i; empty for none.
    virtual QString GetControlPropname(qint16& i) = 0;
    virtual QVariant GetControlPropByNum(qint16& i) = 0;
    // True when the named configuration sets keep property i.
    virtual bool GetControlSaveReg(qint16& i) = 0;
    // Gives a kept property back: its name as GetControlPropname gives it, and the value.
    virtual void setcontrolprop(QString& name, QString& value) = 0;
};

// The inner object of an add-in control's widget: the widget itself or one of its children
// that implements the contract. A control without one fails with the error "Object variable
// not set".
AddinControl& addinOf(QWidget* control);

}  // namespace tw

#define TW_ADDIN_CONTROL_IID "tracewell.AddinControl/1"
Q_DECLARE_INTERFACE(tw::AddinControl, TW_ADDIN_CONTROL_IID)
