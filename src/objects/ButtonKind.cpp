// The button kind "OBUTTON" (control array `BUTN`): creation, its value, and its two events, the
// click that runs its code and Shift with the right button that opens the editor on it.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QMouseEvent>
#include <QPushButton>

namespace tw {

namespace {

// A button of the object area. Every press and release stays with the button (none reaches the
// area behind it); the release of any mouse button is its MouseUp.
class ObjButton final : public QPushButton {
public:
    ObjButton(Objects& objects, QWidget* parent) : QPushButton(parent), m_objects(objects)
    {
        connect(this, &QPushButton::clicked, this, [this] {
            guardEntry(m_objects.app(), QStringLiteral("frmmain.BUTN_Click"),
                       [this] { m_objects.action(this, Objects::CodeCaller::Button); });
        });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QPushButton::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QPushButton::mouseReleaseEvent(e);
        e->accept();
        const Qt::MouseButton button = e->button();
        const Qt::KeyboardModifiers keys = e->modifiers();
        guardEntry(m_objects.app(), QStringLiteral("frmmain.BUTN_MouseUp"),
                   [&] { m_objects.editGesture(this, button, keys); });
    }

private:
    Objects& m_objects;
};

class ButtonControl final : public ObjectControl {
public:
    ButtonControl(ObjButton* button, PictureBox* area) : ObjectControl(button, area) {}

    QString text() const override { return button().text(); }
    void setText(const QString& text) override { button().setText(text); }

private:
    QPushButton& button() const { return static_cast<QPushButton&>(live()); }
};

bool blank(const QString& field) { return trim(field).isEmpty(); }

void createButton(Objects& objects, ObjectCall& call, const QString& name)
{
    const ObjectKind* kind = objects.beginCreation(QStringLiteral("OBUTTON"));
    if (!kind)
        return;
    call.logAndContinue = true;

    QStringList& f = objects.app().fields().ParsedFields;
    if (blank(f[5]))
        f[5] = trim(name);
    if (blank(f[6]))
        f[6] = QStringLiteral("8.25");
    const QString caption = f[5];
    const QString size = f[6];

    std::shared_ptr<ObjectControl> control;
    call.step([&] { control = objects.newControl(*kind); });
    if (!control)
        return;  // no control, nothing to enter
    QRectF place;
    call.step([&] { place = objects.place(*control); });
    call.step([&] { control->setText(caption); });
    call.step([&] {
        const double points = objects.scaledFontSize(val(size));
        if (!(points > 0))
            throw RunError(RunError::InvalidPropertyValue);
        QFont font = control->font();
        font.setPointSizeF(points);
        control->setFont(font);
    });
    call.step([&] { objects.showNew(*control); });
    // The base size made whole; a size that holds no number leaves it unset.
    qint16 fontSize = 0;
    call.step([&] {
        const std::optional<double> v = toNumber(size);
        if (!v)
            throw RunError(RunError::TypeMismatch);
        const std::optional<int> whole = cint(*v);
        if (!whole)
            throw RunError(RunError::Overflow);
        fontSize = qint16(*whole);
    });
    call.step([&] { objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) { rec.fontSize = fontSize; }); });
    // The button made last is the one Enter presses.
    call.step([&] { objects.host().setDefaultButton(control->widget()); });
}

}  // namespace

void registerButtonKind(Objects& objects)
{
    ObjectKind k;
    k.keyword = QStringLiteral("OBUTTON");
    k.array = QStringLiteral("BUTN");
    k.sample = QStringLiteral("oButton.");
    k.defaultSize = QSizeF(10, 5);
    k.makeControl = [&objects](PictureBox* area) -> std::shared_ptr<ObjectControl> {
        return std::make_shared<ButtonControl>(new ObjButton(objects, area), area);
    };
    k.create = [&objects](ObjectCall& call, const QString& name) { createButton(objects, call, name); };
    // The value: the caption and the record's value are field 1 (a comma ends it).
    k.set = [&objects](ObjectCall& call, int index) {
        PlotObjRec& rec = objects.table().record(index);
        if (!rec.control)
            throw RunError(RunError::ObjectNotSet);
        const QString caption = call.field(1);
        rec.control->setText(caption);
        rec.value = caption;
    };
    // CLEAR: the caption becomes field 1; the value stays.
    k.clear = [&objects](ObjectCall& call, int index) { objects.table().record(index).control->setText(call.field(1)); };
    k.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, "!POBJ oButton.", nm,
                     [&](const ObjectControl& c) { return QStringList{c.text(), QString::number(r.fontSize)}; });
        out.fontLine(r, nm);
    };
    objects.registerKind(std::move(k));
}

}  // namespace tw
