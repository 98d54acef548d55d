// The dial kinds "OMETER" (a needle on a half-circle dial) and "OGAUGE" (a level marker on an
// upright scale): creation, their SET steps and their redraws. Both draw on a picture area over
// a face of our own (DialFaces), show only their record's numbers, and queue their code while
// the value lies beyond an alarm limit; neither has an action of its own.

#include "objects/Dials.h"

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/ReceiveQueue.h"
#include "macro/Expansion.h"
#include "objects/DialFaces.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tw {

namespace {

const QString kMeterKind = QStringLiteral("POBJ:OMETER");
const QString kGaugeKind = QStringLiteral("POBJ:OGAUGE");

// A dial's picture area and its face kept at the canvas's size.
class DialControl : public ObjectControl {
public:
    DialControl(PictureBox* pic, PictureBox* area, const QImage& face) : ObjectControl(pic, area), m_face(face) {}
    const QImage& face(QSize size) { return m_face.at(size); }

private:
    ScaledFace m_face;
};

// --- Numbers. The limits are held in single precision; no infinite or undefined value may
// reach a drawing coordinate or a whole-number conversion.

// A number as a single-precision value, "Overflow" beyond its range.
float single(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        throw RunError(RunError::Overflow);
    return float(v);
}

// A field that must read wholly as a number, kept in single precision.
float wholeField(const QString& field)
{
    const std::optional<double> v = toNumber(field);
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return single(*v);
}

// The value as compared: a text read as its leading number, a number as it is.
double leadingValue(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? val(v.toString()) : v.toDouble();
}

// The value as calculated with: a text must read wholly as a number.
double wholeValue(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v.toDouble();
    const std::optional<double> n = toNumber(v.toString());
    if (!n)
        throw RunError(RunError::TypeMismatch);
    return *n;
}

double divide(double a, double b)
{
    if (b == 0)
        throw RunError(a == 0 ? RunError::Overflow : RunError::DivisionByZero);
    const double q = a / b;
    if (!std::isfinite(q))
        throw RunError(RunError::Overflow);
    return q;
}

// The print form of a number: a leading blank when not negative, one trailing blank.
QString printed(const QString& digits, double v) { return (v < 0 ? QString() : QStringLiteral(" ")) + digits + u' '; }

// The middle of the scale as its label shows it.
QString middleText(float min, float max) { return trim(numTextSingle(single(double(min) + (double(max) - double(min)) / 2))); }

// A font size in points from the window's width in twips and the object's width in percent.
double labelSize(Objects& objects, const PlotObjRec& obj, double factor, double divisor)
{
    return objects.host().windowWidthTwips() * factor / 15000 * obj.widthPct / divisor;
}

PictureBox& canvasOf(const PlotObjRec& obj)
{
    PictureBox* pic = obj.control ? obj.control->canvas() : nullptr;
    if (!pic)
        throw RunError(RunError::ObjectNotSet);
    return *pic;
}

// Clears the picture and sets its 0..100 scale.
PictureBox& clearDial(const PlotObjRec& obj)
{
    PictureBox& pic = canvasOf(obj);
    pic.cls();
    pic.setScale(0, 0, 100, 100);
    return pic;
}

// Paints the face over the whole picture.
void paintFace(const PlotObjRec& obj, PictureBox& pic, const QImage& designFace)
{
    auto* dial = dynamic_cast<DialControl*>(obj.control.get());
    pic.paintPicture(dial ? dial->face(pic.size()) : designFace, 0, 0, 100, 100);
}

// The alarm code: "(ER)" and "(ME)" in capitals only, expanded wholly, in front of the buffer
// (also when empty).
void queueAlarm(Objects& objects, const PlotObjRec& obj)
{
    EngineContext& app = objects.app();
    const QString code = Objects::preparedCode(obj.code, obj.name, Objects::CodeCaller::Alarm);
    queueEventCode(app, code, [&app](const QString& c) { return replacedata(app, c, -1); });
}

// The dial angle of a number in degrees: 180 at the scale min, 0 at the max, two degrees less
// on the right half, kept to 0..180.
double dialAngle(double n, float min, float range)
{
    double a = single(180 - 180 * divide(n - double(min), double(range)));
    if (a < 90)
        a -= 2;
    return std::clamp(a, 0.0, 180.0);
}

// A whole number of degrees, halves to the even neighbour, modulo 360 (the sign of the dividend).
double wholeDegrees(double deg) { return std::fmod(roundHalfEven(deg), 360.0); }

// One closed wedge from s to e degrees around the pivot (50, 72), radius r, palette colour k,
// through the picture's draw mode and fill.
void wedge(PictureBox& pic, double s, double e, double r, int k, double aspect)
{
    if (e == s)
        e += 1.5;
    if (s == 0)
        s = 0.6;
    if (s < 0)
        s += 360;
    if (s < 0.3)
        s = 0.3;
    double S = wholeDegrees(s) * (-6.2918 / 360);
    if (S < -6.27)
        S = -6.27;
    if (S >= 0)
        S = -0.03;
    if (e < 0)
        e += 360;
    double E = wholeDegrees(e) * (-6.29 / 360);
    if (E < -6.27)
        E = -6.27;
    // From an aspect of 1 up the radius is along y, in y units; the picture takes x units.
    if (aspect >= 1)
        r = r * (pic.height() * pic.scaleWidth()) / (std::max(pic.width(), 1) * pic.scaleHeight());
    pic.circle(50, 72, r, qbColor(k), S, E, aspect);
}

void redFill(PictureBox& pic, int drawMode)
{
    pic.setFillColor(qbColor(12));
    pic.setFillStyle(PictureBox::Solid);
    pic.setDrawMode(drawMode);
}

// Text at a position in the picture's scale.
void printAt(PictureBox& pic, double x, double y, const QString& text)
{
    pic.setCurrentX(x);
    pic.setCurrentY(y);
    pic.print(text);
}

}  // namespace

void Meter_Update(Objects& objects, PlotObjRec& obj)
{
    PictureBox* asp = objects.host().picAsp();
    if (!asp)
        throw RunError(RunError::ObjectNotSet);
    PictureBox& pic = clearDial(obj);
    const double aspect = divide(asp->height(), asp->width()) * 1.5;
    paintFace(obj, pic, meterFace());

    const float min = obj.num1, max = obj.num2, alarmMax = obj.num3, alarmMin = obj.num4;
    const QVariant v = obj.value;
    const float range = single(double(max) - double(min));
    if (max > alarmMax) {
        if (leadingValue(v) > alarmMax)
            queueAlarm(objects, obj);
        const double a = dialAngle(alarmMax, min, range);
        redFill(pic, PictureBox::MaskPenNot);
        wedge(pic, 0, a, 15, 12, aspect);
    }
    if (min < alarmMin) {
        if (leadingValue(v) < alarmMin)
            queueAlarm(objects, obj);
        const double a = dialAngle(alarmMin, min, range);
        redFill(pic, PictureBox::MaskPenNot);
        wedge(pic, a, 180, 15, 12, aspect);
    }
    const double needle = dialAngle(wholeValue(v), min, range);

    pic.setFontName(QStringLiteral("arial"));
    pic.setFontSize(labelSize(objects, obj, 12, 30));
    printAt(pic, 10, 68, printed(numTextSingle(min), min));
    const QString maxText = numTextSingle(max);
    printAt(pic, 88 - pic.textWidth(maxText), 68, printed(maxText, max));
    const QString mid = middleText(min, max);
    printAt(pic, 50 - pic.textWidth(mid) / 2, 12, mid);
    pic.setFontSize(labelSize(objects, obj, 18, 30));
    // A text is shown as it is; a number (the editor stores one) in the print form.
    const bool isText = v.typeId() == QMetaType::QString;
    const QString valueText = isText ? v.toString() : numText(v.toDouble());
    printAt(pic, 50 - pic.textWidth(valueText) / 2, 80, isText ? valueText : printed(valueText, v.toDouble()));

    pic.setFillStyle(PictureBox::Solid);
    pic.setFillColor(qbColor(0));
    pic.setDrawMode(PictureBox::MaskPenNot);
    wedge(pic, needle, needle + 2, 35, 0, aspect);
}

void gauge_Update(Objects& objects, PlotObjRec& obj)
{
    PictureBox& pic = clearDial(obj);
    paintFace(obj, pic, gaugeFace());
    const float min = obj.num1, max = obj.num2, alarmMax = obj.num3, alarmMin = obj.num4;
    const QVariant v = obj.value;
    pic.setFillStyle(PictureBox::Solid);
    pic.setFillColor(qbColor(0));
    pic.setDrawWidth(1);
    // The ticks take whatever draw mode the picture holds.
    for (int i = 0; i <= 10; ++i)
        pic.line(60, 10 + 8 * i, 80, 10 + 8 * i, 0);
    if (!(alarmMax >= max && alarmMin <= min)) {
        const double lead = leadingValue(v);
        if (lead > alarmMax || lead < alarmMin)
            queueAlarm(objects, obj);
    }
    pic.setFontName(QStringLiteral("arial"));
    pic.setFontSize(labelSize(objects, obj, 35, 25));
    const QString minText = numTextSingle(min);
    printAt(pic, 46 - pic.textWidth(minText), 90 - pic.textHeight(minText) / 2, printed(minText, min));
    const QString maxText = numTextSingle(max);
    printAt(pic, 46 - pic.textWidth(maxText), 10 - pic.textHeight(maxText) / 2, printed(maxText, max));
    const QString mid = middleText(min, max);
    printAt(pic, 52 - pic.textWidth(mid), 50 - pic.textHeight(mid) / 2, mid);

    const float range = single(double(max) - double(min));
    // The alarm marks: boxes with both corners at x 60, so a line of the outline colour 12.
    const auto level = [&](double n) { return 10 + (80 - 80 * divide(n - double(min), double(range))); };
    redFill(pic, PictureBox::CopyPen);
    double y = level(alarmMax);
    pic.setDrawWidth(1);
    if (alarmMax < max)
        pic.box(60, y, 60, 10, 12);
    redFill(pic, PictureBox::CopyPen);
    y = level(alarmMin);
    pic.setDrawWidth(1);
    if (alarmMin > min)
        pic.box(60, 90, 60, y, 12);

    y = level(wholeValue(v));
    pic.setDrawWidth(4);
    y = std::clamp(y, 10.0, 90.0);
    pic.setDrawMode(PictureBox::CopyPen);
    pic.line(60, y, 85, y, qbColor(15));
}

void Vlm_Meter_update(Objects& objects)
{
    ObjectTable& t = objects.table();
    Meter_Update(objects, t.record(t.ObjCurrent));
}

void Vlm_Gauge_update(Objects& objects)
{
    ObjectTable& t = objects.table();
    gauge_Update(objects, t.record(t.ObjCurrent));
}

namespace {

Qt::MouseButton qtButton(int button)
{
    switch (button) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::RightButton;
    case 4: return Qt::MiddleButton;
    default: return Qt::NoButton;
    }
}

Qt::KeyboardModifiers qtModifiers(int shift)
{
    Qt::KeyboardModifiers m;
    if (shift & 1)
        m |= Qt::ShiftModifier;
    if (shift & 2)
        m |= Qt::ControlModifier;
    if (shift & 4)
        m |= Qt::AltModifier;
    return m;
}

using Redraw = void (*)(Objects&, PlotObjRec&);

void createDial(Objects& objects, const ObjectKind& kind, ObjectCall& call, const QString& name, Redraw redraw)
{
    std::shared_ptr<ObjectControl> control = objects.newControl(kind);
    const QRectF place = objects.place(*control);
    objects.showNew(*control);
    // Empty limits: the scale 0 to 100, the alarm limits at the scale's ends.
    const auto given = [](const QString& field, const QString& otherwise) { return field.isEmpty() ? otherwise : field; };
    const QString minField = given(call.field(5), QStringLiteral("0"));
    const float min = wholeField(minField);
    const QString maxField = given(call.field(6), QStringLiteral("100"));
    const float max = wholeField(maxField);
    const float alarmMin = wholeField(given(call.field(7), minField));
    const float alarmMax = wholeField(given(call.field(8), maxField));
    objects.enter(
        control, name, kind, place,
        [&](PlotObjRec& rec) {
            rec.num1 = min;
            rec.num2 = max;
            rec.num4 = alarmMin;
            rec.num3 = alarmMax;
            rec.value = minField;
        },
        [&](int index) { redraw(objects, objects.table().record(index)); });
}

void setDial(Objects& objects, ObjectCall& call, int index, Redraw redraw)
{
    PlotObjRec& rec = objects.table().record(index);
    const auto given = [&](int k) { return !call.field(k).isEmpty(); };
    if (given(2))
        call.step([&] { rec.num1 = wholeField(call.field(2)); });
    if (given(3))
        call.step([&] { rec.num2 = wholeField(call.field(3)); });
    if (given(1))
        call.step([&] { rec.value = numText(val(call.field(1))); });
    if (given(4))
        call.step([&] { rec.num4 = wholeField(call.field(4)); });
    if (given(5))
        call.step([&] { rec.num3 = wholeField(call.field(5)); });
    call.step([&] { redraw(objects, rec); });
}

ObjectKind dialKind(Objects& objects, const QString& keyword, const QString& array, QSizeF size,
                    const QImage& (*face)(), Redraw redraw)
{
    ObjectKind k;
    k.keyword = keyword;
    k.array = array;
    k.defaultSize = size;
    k.makeControl = [&objects, face](PictureBox* area) {
        auto* pic = new PictureBox(area);
        // A release does the edit gesture and nothing else; a dial has no action.
        pic->setMouseHandlers({}, {}, [&objects, pic](int button, int shift, double, double) {
            objects.editGesture(pic, qtButton(button), qtModifiers(shift));
        });
        return std::make_shared<DialControl>(pic, area, face());
    };
    k.create = [&objects, keyword, redraw](ObjectCall& call, const QString& name) {
        if (const ObjectKind* kind = objects.beginCreation(keyword))
            createDial(objects, *kind, call, name, redraw);
    };
    k.set = [&objects, redraw](ObjectCall& call, int index) { setDial(objects, call, index, redraw); };
    const char* head = keyword == QLatin1String("OMETER") ? "!POBJ oMeter." : "!POBJ oGauge.";
    k.writeText = [head](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, head, nm, [&](const ObjectControl&) {
            return QStringList{numTextSingle(r.num1), numTextSingle(r.num2), numTextSingle(r.num4),
                               numTextSingle(r.num3)};
        });
    };
    k.property = numberProperties({{u".RL", &PlotObjRec::num1},
                                   {u".RH", &PlotObjRec::num2},
                                   {u".SL", &PlotObjRec::num4},
                                   {u".SH", &PlotObjRec::num3}});
    // A dial draws into its control at the new size.
    k.resized = [&objects, redraw](int index) { redraw(objects, objects.table().record(index)); };
    k.snapshot = canvasPicture;
    return k;
}

}  // namespace

void registerMeterKinds(Objects& objects)
{
    ObjectKind meter =
        dialKind(objects, QStringLiteral("OMETER"), QStringLiteral("obj_meter"), QSizeF(20, 20), meterFace, Meter_Update);
    meter.sample = QStringLiteral("oMeter.");
    objects.registerKind(std::move(meter));
    ObjectKind gauge =
        dialKind(objects, QStringLiteral("OGAUGE"), QStringLiteral("obj_gauge"), QSizeF(8, 30), gaugeFace, gauge_Update);
    gauge.sample = QStringLiteral("oGauge.");
    objects.registerKind(std::move(gauge));
}

}  // namespace tw
