// The slider kinds "OHSLIDER" (across) and "OVSLIDER" (upright, minimum at the top): creation,
// their SET steps, the sub-command "MAX" that only sliders answer, and the user's change report.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QMouseEvent>
#include <QSlider>
#include <cmath>
#include <functional>
#include <limits>

namespace tw {

namespace {

// Builds the two slider kinds from one set of parts and registers them together with "MAX". A
// kind's makeControl creates an ObjectSlider and wraps it in a SliderControl; creation, SET and
// "MAX" change the widget through that wrapper, whose value and range writes hold back the change
// report. A user's change runs the other way, from the widget's signal to objects.action with a
// step that stores the value in the record. Creation and SET put the range in before the value,
// because QSlider clamps a value to the range it has at that moment.
const QString kHKind = QStringLiteral("POBJ:OHSLIDER");
const QString kVKind = QStringLiteral("POBJ:OVSLIDER");

// A number made whole (nearest, ties to the even one), limited to what the slider can hold.
int whole(double v)
{
    return wholeClamped<int>(v);
}

// The slider widget: reports only the user's changes (a drag once, at its release) and its
// mouse releases.
class ObjectSlider : public QSlider {
public:
    ObjectSlider(Qt::Orientation o, QWidget* parent) : QSlider(o, parent)
    {
        setRange(0, 100);
        setValue(0);
        setSingleStep(1);
        // Without tracking, valueChanged waits for the end of a drag; key and wheel steps still
        // report at once.
        setTracking(false);
        // QSlider puts an upright slider's minimum at the bottom. The appearance is flipped to
        // bring it to the top, and the controls with it, so that keys and wheel match what is
        // seen.
        if (o == Qt::Vertical) {
            setInvertedAppearance(true);
            setInvertedControls(true);
        }
        connect(this, &QAbstractSlider::valueChanged, this, [this] {
            if (!m_writing && onUserChange)
                onUserChange();
        });
    }

    // Runs a write of the program's own: the value it moves the widget to is no user change.
    template <class F>
    void write(F&& body)
    {
        m_writing = true;
        // The destructor clears the flag even when the body throws. Writes must not nest: the
        // inner one's end would clear the flag while the outer body still runs.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_writing};
        body();
    }

    std::function<void()> onUserChange;
    std::function<void(QMouseEvent*)> onMouseUp;

protected:
    // The slider's own mouse events stay with it; the object area under it sees none.
    void mousePressEvent(QMouseEvent* e) override
    {
        // QSlider ignores a press it has no use for, such as the right button's, and Qt would then
        // pass it to the parent widget; hence the accept after the base call.
        QSlider::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The base class goes first, so a drag's new value is reported before onMouseUp runs.
        QSlider::mouseReleaseEvent(e);
        e->accept();
        if (onMouseUp)
            onMouseUp(e);
    }

private:
    bool m_writing = false;
};

class SliderControl : public ObjectControl {
public:
    SliderControl(ObjectSlider* w, PictureBox* area) : ObjectControl(w, area) {}

    // The cast holds because the constructor takes nothing but an ObjectSlider.
    ObjectSlider& slider() const { return static_cast<ObjectSlider&>(live()); }

    double minimum() const override { return slider().minimum(); }
    double maximum() const override { return slider().maximum(); }
    double value() const override { return slider().value(); }

    // The int overloads leave the ticks alone, so callers that pass whole() must call
    // recomputeTicks themselves. Range writes are guarded too, since a narrower range can move the
    // value: 80 in 0..100 becomes 50 when the maximum drops to 50.
    void setMinimum(int v)
    {
        ObjectSlider& s = slider();
        s.write([&] { s.setMinimum(v); });
    }
    void setMaximum(int v)
    {
        ObjectSlider& s = slider();
        s.write([&] { s.setMaximum(v); });
    }
    void setValue(int v)
    {
        ObjectSlider& s = slider();
        s.write([&] { s.setValue(v); });
    }
    // The editor's writes: made whole as SET makes them; the ticks follow the range.
    void setMinimum(double v) override
    {
        setMinimum(whole(v));
        recomputeTicks();
    }
    void setMaximum(double v) override
    {
        setMaximum(whole(v));
        recomputeTicks();
    }
    void setValue(double v) override { setValue(whole(v)); }
    // Tick spacing: a tenth of the range, rounded down; none drawn below 1.
    void recomputeTicks()
    {
        ObjectSlider& s = slider();
        // Subtracting as doubles keeps a very wide range from overflowing int. A range of 0..100
        // gives 10; 0..9 gives 0.9, rounded down to 0, and so no ticks.
        const int spacing = int(std::floor((double(s.maximum()) - double(s.minimum())) / 10));
        s.setTickInterval(std::max(spacing, 0));
        s.setTickPosition(spacing > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    }
    int tickSpacing() const { return slider().tickInterval(); }
    void setPageStep(int step)
    {
        ObjectSlider& s = slider();
        s.write([&] { s.setPageStep(step); });
    }
};

// Throws ObjectNotSet both for a record without a control and for one whose control is no slider.
SliderControl& sliderOf(Objects& objects, int index)
{
    auto* c = dynamic_cast<SliderControl*>(objects.table().record(index).control.get());
    if (!c)
        throw RunError(RunError::ObjectNotSet);
    return *c;
}

bool given(const QString& field) { return !field.isEmpty(); }

// Reads minimum, maximum and value from fields 5 to 7; an empty field leaves what the slider
// already has.
void createSlider(Objects& objects, const ObjectKind& kind, ObjectCall& call, const QString& name)
{
    std::shared_ptr<ObjectControl> control = objects.newControl(kind);
    const QRectF place = objects.place(*control);
    objects.showNew(*control);
    auto& slider = static_cast<SliderControl&>(*control);
    const bool across = kind.keyword == QLatin1String("OHSLIDER");
    if (given(call.field(5))) {
        const double minimum = val(call.field(5));
        // Only the across kind makes room above a high minimum: 150 against a maximum of 100 gives
        // 150..250. On an upright slider QSlider itself lifts the maximum just to the minimum,
        // giving 150..150 until field 6 is applied.
        if (across && minimum >= slider.maximum())
            slider.setMaximum(whole(minimum + 100));
        slider.setMinimum(whole(minimum));
    }
    if (given(call.field(6)))
        slider.setMaximum(whole(val(call.field(6))));
    slider.recomputeTicks();
    // The page step is taken from the ticks here only; SET and "MAX" renew the ticks but not the
    // page step.
    slider.setPageStep(slider.tickSpacing());
    if (given(call.field(7)))
        slider.setValue(whole(val(call.field(7))));
    // The record starts with the value read back from the widget, thus already clamped to the
    // range.
    objects.enter(control, name, kind, place, [&slider](PlotObjRec& rec) { rec.value = int(slider.value()); });
}

// Here the value is field 1, the minimum field 2 and the maximum field 3, and they are applied in
// the order 2, 3, 1.
void setSlider(Objects& objects, ObjectCall& call, int index)
{
    SliderControl& slider = sliderOf(objects, index);
    if (given(call.field(2)))
        call.step([&] {
            const double minimum = val(call.field(2));
            // Unlike creation, this raise applies to both kinds: a minimum of 100 on 0..100 gives
            // 100..200. The maximum must move first, and a given field 3 still replaces it
            // afterwards.
            if (minimum >= slider.maximum())
                slider.setMaximum(whole(minimum + 100));
            slider.setMinimum(whole(minimum));
        });
    if (given(call.field(3)))
        call.step([&] { slider.setMaximum(whole(val(call.field(3)))); });
    if (given(call.field(1))) {
        const QString number = numText(val(call.field(1)));
        call.step([&] { slider.setValue(whole(val(number))); });
        // The record gets the number as given, not the widget's clamped value: 250 on 0..100
        // leaves the widget at 100 and the record at 250.
        call.step([&] { objects.table().record(index).value = number; });
    }
    call.step([&] { slider.recomputeTicks(); });
}

ObjectKind sliderKind(Objects& objects, const QString& keyword, const QString& array, QSizeF size,
                      Qt::Orientation orientation)
{
    ObjectKind k;
    k.keyword = keyword;
    k.array = array;
    k.defaultSize = size;
    const bool erAnyCase = orientation == Qt::Vertical;
    k.makeControl = [&objects, orientation, erAnyCase](PictureBox* area) {
        auto* w = new ObjectSlider(orientation, area);
        // The widget owns these handlers, so the captured w cannot outlive it; objects is held by
        // reference and must outlive the widget.
        w->onUserChange = [&objects, w, erAnyCase] {
            objects.action(w, erAnyCase, true, [w](PlotObjRec& rec) { rec.value = w->value(); });
        };
        w->onMouseUp = [&objects, w](QMouseEvent* e) { objects.editGesture(w, e->button(), e->modifiers()); };
        return std::make_shared<SliderControl>(w, area);
    };
    k.create = [&objects, keyword](ObjectCall& call, const QString& name) {
        // A null kind from beginCreation means that nothing is created.
        if (const ObjectKind* kind = objects.beginCreation(keyword))
            createSlider(objects, *kind, call, name);
    };
    k.set = [&objects](ObjectCall& call, int index) { setSlider(objects, call, index); };
    // A string literal lives as long as the program, so the writer may keep the bare pointer.
    const char* head = orientation == Qt::Horizontal ? "!POBJ oHSlider." : "!POBJ oVSlider.";
    k.writeText = [head](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, head, nm, [](const ObjectControl& c) {
            // Same order as fields 5 to 7 in createSlider, read from the control and not from the
            // record's value.
            return QStringList{numText(c.minimum()), numText(c.maximum()), numText(c.value())};
        });
    };
    k.traits.hasColours = false;
    return k;
}

}  // namespace

void registerSliderKinds(Objects& objects)
{
    ObjectKind up =
        sliderKind(objects, QStringLiteral("OVSLIDER"), QStringLiteral("VsliderObj"), QSizeF(3, 15), Qt::Vertical);
    up.sample = QStringLiteral("oVSlider.");
    objects.registerKind(std::move(up));
    ObjectKind across =
        sliderKind(objects, QStringLiteral("OHSLIDER"), QStringLiteral("HSliderObj"), QSizeF(15, 5), Qt::Horizontal);
    across.sample = QStringLiteral("oHSlider.");
    objects.registerKind(std::move(across));
    // "MAX": the maximum of every slider of exactly that name, no raise, no check of the minimum.
    objects.registerSubCommand(QStringLiteral("MAX"), [&objects](ObjectCall& call) {
        const int maximum = whole(val(call.values));
        call.forEachMatch([&](int i) {
            const QString& kind = objects.table().record(i).kind;
            // Record kinds carry the "POBJ:" prefix that the registered keywords lack. Matches of
            // another kind are passed over before sliderOf could throw for them.
            if (kind != kHKind && kind != kVKind)
                return;
            SliderControl& slider = sliderOf(objects, i);
            // QSlider lowers the minimum along with a maximum set below it: -5 on 0..100 gives
            // -5..-5.
            call.step([&] { slider.setMaximum(maximum); });
            call.step([&] { slider.recomputeTicks(); });
        });
    });
}

}  // namespace tw
