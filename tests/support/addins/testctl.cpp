// The tests' add-in control. Every call is written down and readable as the property "CALLS"
// (one call a line); properties Level (free text) and Mode (fixed list "a,b"); any other name
// is refused, but for RunCode and LoadEdit, which call the host's operations of those names
// with the value as the index. The application property "testctl.fail" names the operations (comma-separated)
// that throw, "testctl.missing" those that behave as not offered. A test may give the control
// other property names (numbered from 0, an empty name allowed) with their types, lists and tips:
// the string lists "testctl.names", "testctl.types", "testctl.lists" and "testctl.tips", entry k
// for property k.

#include "platform/AddinControl.h"

#include <QCoreApplication>
#include <QMap>
#include <QWidget>
#include <stdexcept>

namespace {

class TestControl : public QWidget, public tw::AddinControl {
    Q_OBJECT
    Q_INTERFACES(tw::AddinControl)
public:
    TestControl(QWidget* parent, tw::AddinHost* host) : QWidget(parent), m_host(host) {}

    QVariant defaultWidth() override { return enter(QStringLiteral("defaultWidth()"), QVariant(12)); }
    QVariant defaultheight() override { return enter(QStringLiteral("defaultheight()"), QVariant(QStringLiteral("8"))); }
    void init(qint16 index, const QString& values) override
    {
        // What the control sees of its record when it is started.
        QString kind = QStringLiteral("?");
        QString name = QStringLiteral("?");
        m_host->getControls(index, kind, name);
        enter(QStringLiteral("init(%1,%2) %3 %4 of %5")
                  .arg(index)
                  .arg(values, kind, name)
                  .arg(m_host->getControlNum()));
    }
    void setString(const QString& values) override { enter(QStringLiteral("setString(%1)").arg(values)); }
    bool setcontrolprop(QString& name, QString& value) override
    {
        enter(QStringLiteral("setcontrolprop(%1,%2)").arg(name, value));
        if (name.compare(QLatin1String("Level"), Qt::CaseInsensitive) == 0)
            m_level = value;
        else if (name.compare(QLatin1String("Mode"), Qt::CaseInsensitive) == 0)
            m_mode = value;
        else if (name == QLatin1String("RunCode"))
            m_host->runControlCode(qint16(value.toInt()));
        else if (name == QLatin1String("LoadEdit"))
            m_host->Load_Obj_Edit(qint16(value.toInt()));
        else
            return false;
        return true;
    }
    void setcontroltip(const QString& text) override { enter(QStringLiteral("setcontroltip(%1)").arg(text)); }
    qint16 getcontrolpropnumber() override
    {
        const QStringList names = given("testctl.names");
        return enter(QStringLiteral("getcontrolpropnumber()"), qint16(names.isEmpty() ? 1 : names.size() - 1));
    }
    QString GetControlPropname(qint16& i) override
    {
        const QStringList names = given("testctl.names");
        if (!names.isEmpty())
            return enter(QStringLiteral("GetControlPropname(%1)").arg(i), names.value(i));
        return enter(QStringLiteral("GetControlPropname(%1)").arg(i), i == 0 ? QStringLiteral("Level")
                                                                   : i == 1 ? QStringLiteral("Mode")
                                                                            : QString());
    }
    QString getcontrolproptip(const QString& name) override
    {
        return enter(QStringLiteral("getcontrolproptip(%1)").arg(name), givenFor("testctl.tips", name));
    }
    QVariant GetControlProp(const QString& name) override
    {
        if (name == QLatin1String("CALLS"))
            return m_calls.join(u'\n');
        return enter(QStringLiteral("GetControlProp(%1)").arg(name), QVariant(value(name)));
    }
    int GetType(const QString& name) override
    {
        if (!given("testctl.names").isEmpty())
            return enter(QStringLiteral("GetType(%1)").arg(name), givenFor("testctl.types", name).toInt());
        return enter(QStringLiteral("GetType(%1)").arg(name), name == QLatin1String("Mode") ? 4 : 1);
    }
    QString getproplist(const QString& name) override
    {
        if (!given("testctl.names").isEmpty())
            return enter(QStringLiteral("getproplist(%1)").arg(name), givenFor("testctl.lists", name));
        return enter(QStringLiteral("getproplist(%1)").arg(name), name == QLatin1String("Mode") ? QStringLiteral("a,b") : QString());
    }
    QVariant GetControlPropByNum(qint16& i) override
    {
        return enter(QStringLiteral("GetControlPropByNum(%1)").arg(i), QVariant(i == 0 ? m_level : m_mode));
    }
    bool GetControlSaveReg(qint16& i) override { return enter(QStringLiteral("GetControlSaveReg(%1)").arg(i), true); }
    // Saving: the creation line's tail is the mode, only Level gets a line of its own, and the
    // saved data is the application property "testctl.savedata" (unset: not offered).
    QString getinitstring() override { return enter(QStringLiteral("getinitstring()"), m_mode); }
    bool GetControlPropInit(qint16& i) override { return enter(QStringLiteral("GetControlPropInit(%1)").arg(i), i == 0); }
    QString getsavedata() override
    {
        const QVariant data = qApp->property("testctl.savedata");
        if (!data.isValid())
            unsupported();
        return enter(QStringLiteral("getsavedata()"), data.toString());
    }

private:
    static QStringList given(const char* property) { return qApp->property(property).toStringList(); }
    // The entry of a given list for the property of that name.
    static QString givenFor(const char* property, const QString& name)
    {
        const qsizetype k = given("testctl.names").indexOf(name);
        return k < 0 ? QString() : given(property).value(k);
    }
    QString value(const QString& name) const
    {
        return name.compare(QLatin1String("Level"), Qt::CaseInsensitive) == 0 ? m_level
               : name.compare(QLatin1String("Mode"), Qt::CaseInsensitive) == 0 ? m_mode
                                                                                 : QString();
    }
    static bool listed(const char* property, const QString& call)
    {
        const QString op = call.left(call.indexOf(u'('));
        return qApp->property(property).toString().split(u',').contains(op);
    }
    void enter(const QString& call) { enter(call, 0); }
    template <class T>
    T enter(const QString& call, T result)
    {
        m_calls << call;
        if (listed("testctl.fail", call))
            throw std::runtime_error("testctl failed in " + call.toStdString());
        if (listed("testctl.missing", call))
            unsupported();
        return result;
    }

    tw::AddinHost* m_host;
    QStringList m_calls;
    QString m_level = QStringLiteral("0");
    QString m_mode = QStringLiteral("a");
};

class TestFactory : public QObject, public tw::AddinFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TW_ADDIN_FACTORY_IID FILE "testctl.json")
    Q_INTERFACES(tw::AddinFactory)
public:
    QWidget* create(const QString& className, QWidget* parent, tw::AddinHost* host) override
    {
        return className == QLatin1String("TESTCTL.TESTCTL_obj") ? new TestControl(parent, host) : nullptr;
    }
};

}  // namespace

#include "testctl.moc"
