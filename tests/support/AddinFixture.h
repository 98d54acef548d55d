#pragma once
// A test program with the tests' add-in plugins installed in its Controls folder.

#include "ObjectFixture.h"
#include "platform/AddinCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tw::test {

class AddinFixture : public ObjectFixture {
public:
    // Copies the named plugins ("testctl", "bare") into <prog>/Controls; the folder is read at
    // the first add-in instruction.
    explicit AddinFixture(const QStringList& plugins = {QStringLiteral("testctl"), QStringLiteral("bare")})
    {
        QDir().mkpath(controlsDir());
        for (const QString& p : plugins)
            QFile::copy(QStringLiteral(TW_TEST_ADDIN_DIR "/") + p + QStringLiteral(".so"),
                        controlsDir() + p + QStringLiteral(".so"));
        failing({});
        missing({});
        savedData({});
    }
    ~AddinFixture()
    {
        failing({});
        missing({});
        savedData({});
        properties({});
    }
    QString controlsDir() const { return programDir() + QStringLiteral("Controls/"); }

    // Operations of the test control that throw, or behave as not offered, from now on.
    static void failing(const QStringList& ops) { qApp->setProperty("testctl.fail", ops.join(u',')); }
    static void missing(const QStringList& ops) { qApp->setProperty("testctl.missing", ops.join(u',')); }
    // The data the test control saves (getsavedata); a null text: the operation is not offered.
    static void savedData(const QString& data) { qApp->setProperty("testctl.savedata", data.isNull() ? QVariant() : QVariant(data)); }
    // The test control's property names from now on (empty: its own Level and Mode), with the
    // types, lists and tips of the same positions.
    static void properties(const QStringList& names, const QStringList& types = {}, const QStringList& lists = {},
                           const QStringList& tips = {})
    {
        qApp->setProperty("testctl.names", names);
        qApp->setProperty("testctl.types", types);
        qApp->setProperty("testctl.lists", lists);
        qApp->setProperty("testctl.tips", tips);
    }

    // The add-in of record `index`, and the calls its control has seen.
    AddinRef addin(int index) { return addinOf(table().record(index).widget()); }
    QStringList calls(int index) { return addin(index).GetControlProp(QStringLiteral("CALLS")).toString().split(u'\n'); }
};

}  // namespace tw::test
