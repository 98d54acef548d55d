// Add-in controls: creation of a control from an installed plugin, its removal by its name
// "objc" & number, the calls that SET, TIP and unknown sub-commands make on it, and the program
// as a control sees it (running an object's code, the editor, the object count and kinds).

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "platform/AddinRegistry.h"
#include "plot/PictureBox.h"

#include <QPointer>

namespace tw {

namespace {

// Creates, removes and drives controls supplied by plugins. registerAddins installs hooks on
// Objects; the create hook runs createAddin, which gets a factory from the registry, puts the new
// widget into the picture area, enters a table record and then calls the control's init. The
// control calls back into the program through ObjectsAddinHost. One add-in number ties the parts
// together: it indexes AddinControls, forms the widget's name and is kept as text in the record's
// text1, from which removeAddin finds both again.
constexpr int kMaxAddins = 100;

QString addinWidgetName(int n) { return QStringLiteral("objc") + QString::number(n); }

// The program's public object operations, as add-in controls call them. An index outside the
// table fails with "Subscript out of range" back to the control.
class ObjectsAddinHost final : public AddinHost {
public:
    explicit ObjectsAddinHost(Objects& objects) : m_objects(objects) {}

    void runControlCode(qint16 index) override
    {
        const PlotObjRec& rec = m_objects.table().record(index);
        queueEventCode(m_objects.app(), Objects::preparedCode(rec.code, rec.name, false, false));
    }
    void Load_Obj_Edit(qint16 index) override
    {
        ObjectTable& t = m_objects.table();
        // Called only for its range check: a bad index throws here, before ObjCurrent is changed.
        t.record(index);
        t.ObjCurrent = index;
        if (m_objects.host().toolbarVisible())
            m_objects.host().showEditor();
        int current = 0;
        m_objects.host().Load_object(current);
    }
    int getControlNum() override { return m_objects.table().ObjCountCopy; }
    // Throws for an index outside the table; for one inside the table but above ObjCountCopy it
    // leaves kind and name as the caller passed them.
    void getControls(qint16 index, QString& kind, QString& name) override
    {
        const ObjectTable& t = m_objects.table();
        const PlotObjRec& rec = t.record(index);
        if (index <= t.ObjCountCopy) {
            kind = rec.kind;
            name = rec.name;
        }
    }

private:
    Objects& m_objects;
};

AddinRef addinAt(Objects& objects, int index) { return addinOf(objects.table().record(index).widget()); }

// Creation of an add-in control named by the call's sub-command. A failure leaves nothing
// behind but the raised add-in count: the widget and the record go, the current object is
// restored.
void createAddin(Objects& objects, AddinHost& host, ObjectCall& call)
{
    EngineContext& app = objects.app();
    ObjectTable& t = objects.table();
    // Checked before the count is raised, so a creation refused here uses up no add-in number.
    if (!objects.underLimit())
        return;
    const QString headUpper = ucase(call.head);
    // The registry is asked for the bare name, while the record's kind keeps the whole head:
    // "gauge_obj" looks up "GAUGE" and is entered as "POCX:GAUGE_OBJ".
    const QString base = trim(QString(headUpper).remove(QLatin1String("_OBJ")).remove(QLatin1String("POBJ:")));
    const int n = ++objects.AddinCount;
    const int currentBefore = t.ObjCurrent;
    QPointer<QWidget> widget;
    // Stays 0 until the record is added, which tells the handler below whether there is a record
    // to take out again.
    int index = 0;
    try {
        if (n > kMaxAddins)
            throw RunError(RunError::SubscriptOutOfRange);
        QString className;
        AddinFactory* factory = nullptr;
        try {
            factory = &objects.addinRegistry().factory(base, className);
        } catch (...) {
            // Why the class is missing goes to the error log; the report is the object error.
            logTrapped(app, QStringLiteral("frmmain.PlotObj  "));
            throw;
        }
        PictureBox* area = objects.host().PicBack();
        if (!area)
            throw RunError(RunError::ObjectNotSet);
        widget = guardedAddinCall([&] { return factory->create(className, area, &host); });
        if (!widget)
            throw RunError(RunError::ObjectNotSet);
        // removeAddin searches only the direct children of the area, so a control that chose
        // another parent is moved here. Qt hides a widget when its parent changes; the setVisible
        // call below comes after this for that reason.
        if (widget->parentWidget() != area)
            widget->setParent(area);
        widget->setObjectName(addinWidgetName(n));
        auto control = std::make_shared<ObjectControl>(widget.data(), area);
        objects.AddinControls[size_t(n)] = control;

        // The call gives the vertical position measured from the bottom, the record keeps it from
        // the top: a second field of 30 becomes a top of 70.
        const float top = 100 - float(val(call.field(2)));
        const float left = float(val(call.field(1)));
        // The size is still unknown, as the control itself may have to supply it; the full
        // rectangle is set once both size fields are settled.
        control->setPlace(QRectF(left, top, 0, 0));
        control->setVisible(true);
        widget->raise();

        PlotObjRec entered;
        entered.control = control;
        entered.name = trim(call.sub);
        entered.topPct = top;
        entered.leftPct = left;
        index = t.add(std::move(entered));
        PlotObjRec& rec = t.record(index);

        AddinRef addin = addinOf(widget);
        QStringList& f = app.fields().ParsedFields;
        // Fields 3 and 4 are indexed directly below, so the list must hold at least five entries.
        // An empty width or height is replaced by the control's own default, written back into the
        // shared list.
        while (f.size() < 5)
            f << QString();
        if (f[3].isEmpty())
            f[3] = addin.defaultWidth();
        rec.widthPct = Objects::sizeField(f[3]);
        // removeAddin reads this number back to find the AddinControls slot and the widget's name;
        // changing it would cut the record off from both.
        rec.text1 = QString::number(n);
        if (f[4].isEmpty())
            f[4] = addin.defaultheight();
        rec.heightPct = Objects::sizeField(f[4]);
        control->setPlace(QRectF(left, top, rec.widthPct, rec.heightPct));
        rec.kind = QStringLiteral("POCX:") + headUpper;
        if (!t.objLock)
            control->setDragMode(1);
        t.ObjCurrent = t.ObjCount;
        // Brought up to date before init, so a control that asks for the object count or for its
        // own record from within init already finds itself included.
        t.ObjCountCopy = t.ObjCount;

        addin.init(qint16(index), call.values);
        objects.host().load_names();
        widget->raise();
    } catch (...) {
        // The widget is compared as well as the index, because init runs plugin code that can call
        // back into the program; a record that now belongs to another object is left alone.
        if (index > 0 && index <= t.ObjCount && t.record(index).widget() == widget.data())
            t.removeAt(index);
        // A number above the limit never got a slot, and indexing with it would run past the ones
        // in use.
        if (n <= kMaxAddins)
            objects.AddinControls[size_t(n)].reset();
        // The QPointer turns null if the widget has been deleted in the meantime, so it is not
        // unloaded a second time.
        if (widget)
            ObjectControl(widget.data()).unload();
        t.ObjCurrent = currentBefore;
        throw;
    }
}

}  // namespace

AddinRegistry& Objects::addinRegistry()
{
    // Built on the first request and kept from then on. The folder name is appended without a
    // separator, so programDir has to end with one.
    if (!m_addinRegistry)
        m_addinRegistry =
            std::make_shared<AddinRegistry>(Paths::resolveCase(m_app.paths().programDir() + QStringLiteral("Controls")));
    return *m_addinRegistry;
}

// Releases the slot and the record's control, then unloads the widget found by name: a text1 of
// "5" leads to slot 5 and "objc5". The record itself stays in the table, and AddinCount is not
// lowered, so the number is not handed out again by this.
void Objects::removeAddin(int index)
{
    PlotObjRec& rec = m_table.record(index);
    const QString number = QString(rec.text1).remove(u' ');
    bool ok = false;
    const int n = number.toInt(&ok);
    if (ok && n >= 0 && n < int(AddinControls.size()))
        AddinControls[size_t(n)].reset();
    rec.control.reset();
    if (PictureBox* area = m_host.PicBack())
        if (auto* w = area->findChild<QWidget*>(QStringLiteral("objc") + number, Qt::FindDirectChildrenOnly))
            ObjectControl(w).unload();
}

void registerAddins(Objects& objects)
{
    // The create hook's copy of this pointer keeps the host alive; controls receive its bare
    // address, so it must last as long as they may call it.
    auto host = std::make_shared<ObjectsAddinHost>(objects);
    objects.addinHooks.create = [&objects, host](ObjectCall& call) { createAddin(objects, *host, call); };
    objects.addinHooks.setString = [&objects](int index, const QString& valueText) {
        addinAt(objects, index).setString(valueText);
    };
    objects.addinHooks.setcontrolprop = [&objects](int index, const QString& property, const QString& value) {
        // The call gets copies, which keeps the caller's const strings out of its reach.
        QString name = property;
        QString text = value;
        return addinAt(objects, index).setcontrolprop(name, text);
    };
    objects.addinHooks.setcontroltip = [&objects](int index, const QString& text) {
        addinAt(objects, index).setcontroltip(text);
    };
}

}  // namespace tw
