// Named configuration sets: the values of the plot objects, the add-in properties marked for
// keeping and eight plot settings, kept in the per-user store under the program file's name,
// one section per set. Saving writes directly; restoring gives add-in properties back directly
// and turns everything else into instruction lines, so that each value is restored exactly as
// if its instruction had arrived.

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/ConfigSets.h"
#include "core/SettingsStore.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "plot/Plot.h"

#include <QLineEdit>
#include <limits>

namespace tw {

namespace {


QString propertyKey(int index, const QString& property) { return QString::number(index) + u'_' + property; }

// Each add-in property marked for keeping, with its number.
template <class F>
void forKeptProperties(AddinRef& addin, F&& each)
{
    const qint16 last = addin.getcontrolpropnumber();
    for (qint16 k = 0; k <= last; ++k) {
        const QString p = addin.GetControlPropname(k);
        if (!p.isEmpty() && addin.GetControlSaveReg(k))
            each(k, p);
        if (k == std::numeric_limits<qint16>::max())
            break;
    }
}

}  // namespace

void saveConfig(App& owner, QString& name)
{
    ProcTrace trace(owner, "saveConfig");
    SettingsStore& store = owner.settings();
    const QString app = store.fileApp();
    ObjectTable& objects = owner.objects().table();
    for (int i = 1; i <= objects.ObjCount; ++i) {
        const PlotObjRec& rec = objects.record(i);
        store.write(app, name, rec.name, variantText(rec.value));
        if (rec.isAddin()) {
            AddinRef addin = addinOf(rec.widget());
            forKeptProperties(addin, [&](qint16 k, const QString& p) {
                store.write(app, name, propertyKey(i, p), variantText(addin.GetControlPropByNum(k)));
            });
        }
    }
    const Plot& plot = owner.plot();
    store.write(app, name, QStringLiteral("AMAX"), numText(plot.scale.AnalogMax));
    store.write(app, name, QStringLiteral("AMIN"), numText(plot.scale.AnalogMin));
    store.write(app, name, QStringLiteral("TMIN"), owner.options().txtTimeMin->text());
    store.write(app, name, QStringLiteral("TMAX"), numText(plot.scale.TimeMax));
    store.write(app, name, QStringLiteral("RTIM"), boolText(owner.shell().isChecked(QStringLiteral("mnuRealTime"))));
    store.write(app, name, QStringLiteral("LOGY"), boolText(owner.shell().isChecked(QStringLiteral("mnuLogY"))));
    store.write(app, name, QStringLiteral("XLBL"), plot.axis.XAxisLabel);
    store.write(app, name, QStringLiteral("YLBL"), owner.state().Aunits);
}

void getCOnfig(App& owner, QString& name)
{
    ProcTrace trace(owner, "getCOnfig");
    SettingsStore& store = owner.settings();
    const QString app = store.fileApp();
    auto stored = [&](const QString& key) { return store.read(app, name, key); };
    // A value that goes into a line is data: its line breaks, and in an object's line the marks
    // that addRaw turns into one in brace mode, are kept out of it.
    auto data = [&](const QString& key) { return storedData(owner, QStringLiteral("frmmain.getCOnfig"), key, stored(key)); };
    ReceiveBuffer& buf = owner.rawdatain();
    ObjectTable& objects = owner.objects().table();
    for (int i = 1; i <= objects.ObjCount; ++i) {
        const PlotObjRec& rec = objects.record(i);
        const QString v = data(rec.name).remove(QLatin1String("(ER)"));
        if (!rec.isAddin() && v.isEmpty())
            continue;
        if (rec.isAddin()) {
            AddinRef addin = addinOf(rec.widget());
            forKeptProperties(addin, [&](qint16, const QString& p) {
                QString s = stored(propertyKey(i, p));
                if (!s.isEmpty()) {
                    QString property = p;
                    addin.setcontrolprop(property, s);
                }
            });
        }
        addRaw(owner, QStringLiteral("!O ") + rec.name + u'=' + v);
        if (const ObjectKind* kind = owner.objects().kindOf(rec); kind && kind->traits.restoreRunsCode) {
            const QString me = QString(rec.name).remove(QLatin1String("POBJ:"));
            objects.ObjCurName = me;
            const QString code = replacedCI(replaced(rec.code, u"(ER)", u"\r"), u"(ME)", me);
            buf.appendLines(QStringLiteral("\r\n") + code + QStringLiteral("\r\n"));
        }
    }
    QString lines;
    auto line = [&](const char* keyword, const QString& value) {
        if (!value.isEmpty())
            lines += u'!' + QLatin1String(keyword) + u' ' + value + QStringLiteral("\r\n");
    };
    auto switchLine = [&](const char* keyword, const QString& value) {
        line(keyword, value.isEmpty() ? value : value == QLatin1String("True") ? QStringLiteral("1") : QStringLiteral("0"));
    };
    const QString amax = data(QStringLiteral("AMAX"));
    const QString amin = data(QStringLiteral("AMIN"));
    const QString tmin = data(QStringLiteral("TMIN"));
    const QString tmax = data(QStringLiteral("TMAX"));
    line("AMAX", amax);
    line("AMIN", amin);
    line("TMAX", tmax);
    line("TMIN", tmin);
    switchLine("RTIM", stored(QStringLiteral("RTIM")));
    switchLine("LOGY", stored(QStringLiteral("LOGY")));
    line("XLBL", data(QStringLiteral("XLBL")));
    line("YLBL", data(QStringLiteral("YLBL")));
    buf.appendLines(lines);
}

}  // namespace tw
