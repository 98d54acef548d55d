// The bar kinds "OHBAR" (fills from the left) and "OVBAR" (fills from the bottom): display only,
// a real maximum and value with the minimum at 0. Creation and their SET steps; a bar answers
// only the edit gesture and never queues its code.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <functional>

namespace tw {

namespace {

// A smooth bar. It holds any maximum and value; the fill is drawn clamped to 0..maximum and is
// empty while the maximum is 0 or less. Devices set bars many times a second, so a write
// repaints (the bar's own rectangle, coalesced) only when the drawn fill changes.
class BarWidget : public QWidget {
public:
    BarWidget(Qt::Orientation o, QWidget* parent) : QWidget(parent), m_orientation(o)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    float maximum() const { return m_maximum; }
    float value() const { return m_value; }
    void setMaximum(float v)
    {
        m_maximum = v;
        refresh();
    }
    void setValue(float v)
    {
        m_value = v;
        refresh();
    }

    std::function<void(QMouseEvent*)> onMouseUp;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        m_drawnFill = fillExtent();
        p.fillRect(rect(), palette().color(QPalette::Mid));
        p.fillRect(inner, palette().color(QPalette::Base));
        QRect fill = inner;
        if (m_orientation == Qt::Horizontal)
            fill.setWidth(m_drawnFill);
        else
            fill.setTop(inner.bottom() + 1 - m_drawnFill);
        if (m_drawnFill > 0)
            p.fillRect(fill, palette().color(QPalette::Highlight));
    }
    // The bar's own mouse events stay with it; the object area under it sees none.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        if (onMouseUp)
            onMouseUp(e);
    }

private:
    // The fill's length in pixels along the bar's inner length.
    int fillExtent() const
    {
        const int length = std::max(0, (m_orientation == Qt::Horizontal ? width() : height()) - 2);
        if (!(m_maximum > 0))
            return 0;
        const double share = std::clamp(double(m_value) / double(m_maximum), 0.0, 1.0);
        if (std::isnan(share))
            return 0;
        return int(std::lround(share * length));
    }
    void refresh()
    {
        if (fillExtent() != m_drawnFill)
            update();
    }

    Qt::Orientation m_orientation;
    float m_maximum = 100;
    float m_value = 0;
    int m_drawnFill = -1;  // -1: not painted yet
};

class BarControl : public ObjectControl {
public:
    BarControl(BarWidget* w, PictureBox* area) : ObjectControl(w, area) {}

    BarWidget& bar() const { return static_cast<BarWidget&>(live()); }
    double maximum() const override { return bar().maximum(); }
    double value() const override { return bar().value(); }
    void setMaximum(double v) override { bar().setMaximum(float(v)); }
    void setValue(double v) override { bar().setValue(float(v)); }
};

BarControl& barOf(Objects& objects, int index)
{
    auto* c = dynamic_cast<BarControl*>(objects.table().record(index).control.get());
    if (!c)
        throw RunError(RunError::ObjectNotSet);
    return *c;
}

// The value a record holds as a number (a text, a real or a whole number).
double recordNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? val(v.toString()) : v.toDouble();
}

void createBar(Objects& objects, const ObjectKind& kind, ObjectCall& call, const QString& name)
{
    std::shared_ptr<ObjectControl> control = objects.newControl(kind);
    const QRectF place = objects.place(*control);
    // A bar takes the input focus where other kinds come to the front.
    control->setVisible(true);
    control->live().setFocus(Qt::OtherFocusReason);
    control->setTip(QString());
    BarWidget& bar = static_cast<BarControl&>(*control).bar();
    if (!call.field(5).isEmpty())
        bar.setMaximum(float(val(call.field(5))));
    // A value above the maximum becomes the maximum, also in place of an empty field.
    bool valueGiven = !call.field(6).isEmpty();
    float value = float(val(call.field(6)));
    if (value > bar.maximum()) {
        value = bar.maximum();
        valueGiven = true;
    }
    if (valueGiven)
        bar.setValue(value);
    objects.enter(control, name, kind, place, [&bar](PlotObjRec& rec) { rec.value = bar.value(); });
}

void setBar(Objects& objects, ObjectCall& call, int index)
{
    BarWidget& bar = barOf(objects, index).bar();
    QVariant& value = objects.table().record(index).value;
    const bool valueGiven = !call.field(1).isEmpty();
    if (!call.field(2).isEmpty())
        call.step([&] { bar.setMaximum(float(val(call.field(2)))); });
    if (valueGiven)
        call.step([&] { value = numTextSingle(float(val(call.field(1)))); });
    call.step([&] {
        if (bar.maximum() < recordNumber(value))
            value = bar.maximum();
    });
    call.step([&] {
        if (recordNumber(value) < 0)
            value = 0;
    });
    if (valueGiven)
        call.step([&] { bar.setValue(float(recordNumber(value))); });
}

ObjectKind barKind(Objects& objects, const QString& keyword, const QString& array, QSizeF size,
                   Qt::Orientation orientation)
{
    ObjectKind k;
    k.keyword = keyword;
    k.array = array;
    k.defaultSize = size;
    k.makeControl = [&objects, orientation](PictureBox* area) {
        auto* w = new BarWidget(orientation, area);
        w->onMouseUp = [&objects, w](QMouseEvent* e) { objects.editGesture(w, e->button(), e->modifiers()); };
        return std::make_shared<BarControl>(w, area);
    };
    // The horizontal bar's limit report has a blank of its own in front.
    const bool limitBlank = orientation == Qt::Horizontal;
    k.create = [&objects, keyword, limitBlank](ObjectCall& call, const QString& name) {
        if (const ObjectKind* kind = objects.beginCreation(keyword, limitBlank))
            createBar(objects, *kind, call, name);
    };
    k.set = [&objects](ObjectCall& call, int index) { setBar(objects, call, index); };
    const char* head = orientation == Qt::Vertical ? "!POBJ oVBar." : "!POBJ oHBar.";
    k.writeText = [head](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, head, nm,
                     [](const ObjectControl& c) { return QStringList{numText(c.maximum()), numText(c.value())}; });
    };
    k.traits.hasColours = false;
    return k;
}

}  // namespace

void registerBarKinds(Objects& objects)
{
    ObjectKind across = barKind(objects, QStringLiteral("OHBAR"), QStringLiteral("HPBARobj"), QSizeF(15, 3), Qt::Horizontal);
    across.sample = QStringLiteral("oHBar.");
    objects.registerKind(std::move(across));
    ObjectKind up = barKind(objects, QStringLiteral("OVBAR"), QStringLiteral("VPBARObj"), QSizeF(3, 15), Qt::Vertical);
    up.sample = QStringLiteral("oVBar.");
    objects.registerKind(std::move(up));
}

}  // namespace tw
