/*
 * Carries calls from the program into a control's code and turns what that code throws into a
 * RunError. addinOf finds the AddinControl behind a widget and wraps it in an AddinRef, whose
 * methods each forward one operation through guardedAddinCall. When the operation throws, that
 * guard hands over to rethrowAddinFailure, which picks the error. An AddinRef holds a bare pointer
 * and owns nothing, so it must not be used after the widget is gone.
 */
#include "platform/AddinCalls.h"

#include "core/RunError.h"

#include <QWidget>

namespace tw {

// Must be called from inside a catch block: the bare throw raises the exception being handled
// again so that its type can be sorted here, and with none in flight it would end the program.
void rethrowAddinFailure()
{
    try {
        throw;
    } catch (const RunError&) {
        throw;
    } catch (const AddinUnsupported&) {
        // AddinUnsupported and std::bad_alloc derive from std::exception, so their handlers must
        // stay above that one, or both would end as InvalidCall.
        throw RunError(RunError::NotSupported);
    } catch (const std::bad_alloc&) {
        throw RunError(RunError::OutOfMemory);
    } catch (const std::exception& e) {
        throw RunError(RunError::InvalidCall, QStringLiteral("Add-in control error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        throw RunError(RunError::InvalidCall, QStringLiteral("Add-in control error"));
    }
}

AddinRef addinOf(QWidget* control)
{
    if (control) {
        // The cast goes by the interface id from Q_DECLARE_INTERFACE: inheriting AddinControl is
        // not enough, the class must also name it in Q_INTERFACES.
        if (auto* a = qobject_cast<AddinControl*>(control))
            return AddinRef(*a);
        // The search covers descendants at every depth, and the first match wins.
        for (QObject* child : control->findChildren<QObject*>())
            if (auto* a = qobject_cast<AddinControl*>(child))
                return AddinRef(*a);
    }
    throw RunError(RunError::ObjectNotSet);
}

namespace {
// A number becomes its text, 25 giving "25"; an invalid variant gives an empty text.
QString asText(const QVariant& v) { return v.toString(); }
}  // namespace

QString AddinRef::defaultWidth() { return guardedAddinCall([&] { return asText(m_control->defaultWidth()); }); }
QString AddinRef::defaultheight() { return guardedAddinCall([&] { return asText(m_control->defaultheight()); }); }
void AddinRef::init(qint16 index, const QString& values) { guardedAddinCall([&] { m_control->init(index, values); }); }
void AddinRef::setString(const QString& values) { guardedAddinCall([&] { m_control->setString(values); }); }
// Both texts go on by reference, so the control can change the caller's strings.
bool AddinRef::setcontrolprop(QString& name, QString& value)
{
    return guardedAddinCall([&] { return m_control->setcontrolprop(name, value); });
}
void AddinRef::setcontroltip(const QString& text) { guardedAddinCall([&] { m_control->setcontroltip(text); }); }
qint16 AddinRef::getcontrolpropnumber() { return guardedAddinCall([&] { return m_control->getcontrolpropnumber(); }); }
QString AddinRef::GetControlPropname(qint16& i) { return guardedAddinCall([&] { return m_control->GetControlPropname(i); }); }
QVariant AddinRef::GetControlProp(const QString& name) { return guardedAddinCall([&] { return m_control->GetControlProp(name); }); }
int AddinRef::GetType(const QString& name) { return guardedAddinCall([&] { return m_control->GetType(name); }); }
QString AddinRef::getcontrolproptip(const QString& name)
{
    return guardedAddinCall([&] { return m_control->getcontrolproptip(name); });
}
QString AddinRef::getproplist(const QString& name) { return guardedAddinCall([&] { return m_control->getproplist(name); }); }
QString AddinRef::getsetString() { return guardedAddinCall([&] { return m_control->getsetString(); }); }
QString AddinRef::getcontroltip() { return guardedAddinCall([&] { return m_control->getcontroltip(); }); }
QString AddinRef::editspecial(const QString& name) { return guardedAddinCall([&] { return m_control->editspecial(name); }); }
QString AddinRef::getinitstring() { return guardedAddinCall([&] { return m_control->getinitstring(); }); }
bool AddinRef::GetControlPropInit(qint16& i) { return guardedAddinCall([&] { return m_control->GetControlPropInit(i); }); }
QString AddinRef::getsavedata() { return guardedAddinCall([&] { return m_control->getsavedata(); }); }
QVariant AddinRef::GetControlPropByNum(qint16& i) { return guardedAddinCall([&] { return m_control->GetControlPropByNum(i); }); }
bool AddinRef::GetControlSaveReg(qint16& i) { return guardedAddinCall([&] { return m_control->GetControlSaveReg(i); }); }
// Unlike the other operations, this one has a default that returns a null image instead of
// throwing.
QImage AddinRef::picture() { return guardedAddinCall([&] { return m_control->picture(); }); }

}  // namespace tw
