// Check-box objects ("OCHECK", the control array `chkobj`): a check box with a caption whose
// state 0 (clear), 1 (ticked) or 2 (grey) is the object's value. Every change of state, the
// user's or SET's, stores the state and queues the object's code.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QCheckBox>
#include <QMouseEvent>

namespace tw {

namespace {

// The check box of `chkobj`. A click toggles between clear and ticked; grey is only ever set by
// an instruction, and a click on a grey box clears it.
class ObjectCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    std::function<void(QMouseEvent*)> released;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
    // Every press and release is the box's own: none reaches the object area behind it, and
    // the release of any button comes back here.
    void mousePressEvent(QMouseEvent* e) override
    {
        QCheckBox::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QCheckBox::mouseReleaseEvent(e);
        e->accept();
        if (released)
            released(e);
    }
};

// 0 clear, 1 ticked, 2 grey.
int stateOf(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

class CheckBoxControl : public ObjectControl {
public:
    using ObjectControl::ObjectControl;

    QCheckBox& box() const { return static_cast<QCheckBox&>(live()); }
    QString text() const override { return box().text(); }
    void setText(const QString& text) override { box().setText(text); }
    double value() const override { return state(); }
    // 0 clear, 1 ticked, 2 grey.
    int state() const { return stateOf(box()); }
    void setState(int s)
    {
        static constexpr Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        if (s < 0 || s > 2)
            throw RunError(RunError::InvalidPropertyValue);
        box().setCheckState(kStates[s]);
    }
    void setValue(double v) override
    {
        const std::optional<int> s = cint(v);
        if (!s)
            throw RunError(RunError::Overflow);
        setState(*s);
    }
};

CheckBoxControl& checkBoxOf(PlotObjRec& rec)
{
    auto* c = dynamic_cast<CheckBoxControl*>(rec.control.get());
    if (!c)
        throw RunError(RunError::ObjectNotSet);
    return *c;
}

std::shared_ptr<ObjectControl> makeCheckBox(Objects& objects, PictureBox* area)
{
    auto* box = new ObjectCheckBox(area);
    box->hide();
    box->setText(QStringLiteral("Check1"));
    auto control = std::make_shared<CheckBoxControl>(box, area);
    control->setBackColor(objects.host().buttonFace());
    control->setForeColor(qbColor(0));
    EngineContext& app = objects.app();
    QObject::connect(box, &QCheckBox::stateChanged, box, [&objects, &app, box](int) {
        guardEntry(app, QStringLiteral("frmmain.chkobj_Click"), [&] {
            objects.action(box, false, false, [&](PlotObjRec& rec) { rec.value = stateOf(*box); }, false);
        });
    });
    box->released = [&objects, &app, box](QMouseEvent* e) {
        guardEntry(app, QStringLiteral("frmmain.chkobj_MouseUp"),
                   [&] { objects.editGesture(box, e->button(), e->modifiers()); });
    };
    return control;
}

void createCheckBox(Objects& objects, ObjectCall& call, const QString& name)
{
    const ObjectKind* kind = objects.beginCreation(QStringLiteral("OCHECK"));
    if (!kind)
        return;
    QStringList& f = objects.app().fields().ParsedFields;
    if (trim(f[5]).isEmpty())
        f[5] = name;
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    auto& box = static_cast<CheckBoxControl&>(*control);
    QRectF place;
    qint16 baseSize = 0;
    // A failure between the new control and its entry unloads it (the front holds the
    // control until it is entered).
    {
        place = objects.place(box);
        box.setText(f[5]);
        objects.showNew(box);
        // Ticking it here queues nothing: the object is not in the table yet.
        if (trim(f[6]) == QLatin1String("1"))
            box.setState(1);
        if (!f[7].isEmpty())
            box.setBackColor(Objects::paletteField(f[7]));
        if (box.backColor() == qbColor(7))
            box.setBackColor(objects.host().buttonFace());
        if (!f[8].isEmpty())
            box.setForeColor(Objects::paletteField(f[8]));
        if (f[9].isEmpty())
            f[9] = QStringLiteral("9");
        baseSize = objects.baseFont(box, f[9]);
    }
    const int state = box.state();
    objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) {
        rec.fontSize = baseSize;
        rec.value = state;
    });
}

void setCheckBox(ObjectCall& call, PlotObjRec& rec)
{
    CheckBoxControl& box = checkBoxOf(rec);
    const QString state = call.field(1);
    if (!trim(state).isEmpty()) {
        const std::optional<double> n = toNumber(state);
        if (!n)
            throw RunError(RunError::TypeMismatch);
        const double s = roundHalfEven(*n);
        if (s != 0 && s != 1 && s != 2)
            throw RunError(RunError::InvalidPropertyValue);
        box.setState(int(s));
        rec.value = box.state();
    }
    if (!trim(call.field(2)).isEmpty())
        box.setText(call.field(2));
}

}  // namespace

void registerCheckBoxKind(Objects& objects)
{
    ObjectKind k;
    k.keyword = QStringLiteral("OCHECK");
    k.array = QStringLiteral("chkobj");
    k.sample = QStringLiteral("oCheck.");
    k.defaultSize = QSizeF(15, 5);
    k.makeControl = [&objects](PictureBox* area) { return makeCheckBox(objects, area); };
    k.create = [&objects](ObjectCall& call, const QString& name) { createCheckBox(objects, call, name); };
    k.set = [&objects](ObjectCall& call, int index) { setCheckBox(call, objects.table().record(index)); };
    k.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, "!POBJ oCheck.", nm, [&](const ObjectControl& c) {
            return QStringList{c.text(), numText(c.value()), out.backColour(c.backColor()), paletteText(c.foreColor()),
                               QString::number(r.fontSize)};
        });
        out.fontLine(r, nm);
    };
    objects.registerKind(std::move(k));
}

}  // namespace tw
