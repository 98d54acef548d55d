#pragma once
// The add-in control contract. Add-in controls are supplied by users as Qt plugins placed in the
// program folder's "Controls" folder: a file T.so whose plugin implements AddinFactory and
// declares the class "T.T_obj" in its metadata ({"classes": ["T.T_obj"]}). The factory makes
// the control's widget; the widget (or one of its children) implements AddinControl, and the
// program reaches the control only through these operations, each called by its name.
//
// This header is all a control needs: it uses Qt and nothing of the program. An operation a
// control does not override fails at the call with "Object doesn't support this property or
// method"; each caller takes its own failure path. Property numbers run from 0 to
// getcontrolpropnumber(), both ends included.

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <exception>

class QWidget;

namespace tw {

// What an operation a control does not offer throws.
class AddinUnsupported : public std::exception {
public:
    const char* what() const noexcept override { return "Object doesn't support this property or method"; }
};

// The program as a control sees it. An index outside 0..512 fails with "Subscript out of range"
// (a std::exception) thrown back to the control.
class AddinHost {
public:
    // Queues the code of object `index`: "(ER)" becomes a line break, "(ME)" the object's name.
    virtual void runControlCode(qint16 index) = 0;
    // Makes object `index` the current one and shows it in the object editor.
    virtual void Load_Obj_Edit(qint16 index) = 0;
    // The number of objects.
    virtual int getControlNum() = 0;
    // The kind and name of object `index`; above the count they keep what they held.
    virtual void getControls(qint16 index, QString& kind, QString& name) = 0;

protected:
    AddinHost() = default;
    ~AddinHost() = default;
    AddinHost(const AddinHost&) = default;
    AddinHost& operator=(const AddinHost&) = default;
};

class AddinControl {
public:
    virtual ~AddinControl() = default;

    // --- Creation.
    // The width and height in percent of the object area, read as text, for creation fields
    // left empty.
    virtual QVariant defaultWidth() { unsupported(); }
    virtual QVariant defaultheight() { unsupported(); }
    // Called once after the object's record is complete: its index and the whole values text.
    virtual void init(qint16 index, const QString& values) { unsupported(); }

    // --- Instructions.
    // "SET": the whole values text.
    virtual void setString(const QString& values) { unsupported(); }
    // A sub-command the program does not know, or a property from the editor or a kept set:
    // true when the control takes the name.
    virtual bool setcontrolprop(QString& name, QString& value) { unsupported(); }
    // "TIP" and the editor.
    virtual void setcontroltip(const QString& text) { unsupported(); }

    // --- Properties.
    // The index of the last property.
    virtual qint16 getcontrolpropnumber() { unsupported(); }
    // The name of property i; empty for none.
    virtual QString GetControlPropname(qint16& i) { unsupported(); }
    virtual QVariant GetControlProp(const QString& name) { unsupported(); }
    // The editor's input for a property: 1 free text, 2 check box, 3 editable list, 4 fixed
    // list, 5 the control's own editing dialog (editspecial).
    virtual int GetType(const QString& name) { unsupported(); }
    virtual QString getcontrolproptip(const QString& name) { unsupported(); }
    // The choices of a list property, separated by ",".
    virtual QString getproplist(const QString& name) { unsupported(); }
    // The hint for the value line, and the control's tool tip.
    virtual QString getsetString() { unsupported(); }
    virtual QString getcontroltip() { unsupported(); }
    // The control's own editing dialog for a property; the new value.
    virtual QString editspecial(const QString& name) { unsupported(); }

    // --- Saving.
    // Text appended to the saved creation line.
    virtual QString getinitstring() { unsupported(); }
    // True when property i is saved as a line of its own.
    virtual bool GetControlPropInit(qint16& i) { unsupported(); }
    // Data saved as a "Load" line; empty for none.
    virtual QString getsavedata() { unsupported(); }
    // Property i's value, and whether the configuration sets keep it.
    virtual QVariant GetControlPropByNum(qint16& i) { unsupported(); }
    virtual bool GetControlSaveReg(qint16& i) { unsupported(); }

    // The control's picture for snapshots; a null image when it offers none.
    virtual QImage picture() { return {}; }

protected:
    [[noreturn]] static void unsupported() { throw AddinUnsupported(); }
};

// The root object of an add-in plugin.
class AddinFactory {
public:
    virtual ~AddinFactory() = default;
    // A new control of `className` (as the metadata declares it) on `parent`; `host` lives as
    // long as the program. Null when the class is not made by this plugin.
    virtual QWidget* create(const QString& className, QWidget* parent, AddinHost* host) = 0;
};

}  // namespace tw

#define TW_ADDIN_CONTROL_IID "tracewell.AddinControl/2"
Q_DECLARE_INTERFACE(tw::AddinControl, TW_ADDIN_CONTROL_IID)
#define TW_ADDIN_FACTORY_IID "tracewell.AddinFactory/1"
Q_DECLARE_INTERFACE(tw::AddinFactory, TW_ADDIN_FACTORY_IID)
