// The sub-commands that change how an object sits and looks, the same for every kind: MOVE
// (place and size in area units), FONT (name, base size, bold, italic), TIP (the tool tip) and
// SF (the keyboard focus).

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "macro/Expansion.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"

namespace tw {

namespace {

ObjectControl& controlOf(PlotObjRec& rec)
{
    if (!rec.control)
        throw RunError(RunError::ObjectNotSet);
    return *rec.control;
}

// A place field: the whole text must be one number, fractions kept.
double placeNumber(const QString& field)
{
    const std::optional<double> v = toNumber(field);
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return *v;
}

// A size the control takes: never negative.
double sizeNumber(const QString& field)
{
    const double v = placeNumber(field);
    if (v < 0)
        throw RunError(RunError::InvalidPropertyValue);
    return v;
}

void move(Objects& objects, ObjectCall& call, int index)
{
    PlotObjRec& rec = objects.table().record(index);
    ObjectControl& c = controlOf(rec);
    // Each given field moves the control, then the record; a failure keeps what was done.
    if (!call.field(1).isEmpty()) {
        const double x = placeNumber(call.field(1));
        const QRectF p = c.place();
        c.setPlace(QRectF(x, p.top(), p.width(), p.height()));
        rec.leftPct = float(x);
    }
    if (!call.field(2).isEmpty()) {
        const double top = 100 - placeNumber(call.field(2));
        const QRectF p = c.place();
        c.setPlace(QRectF(p.left(), top, p.width(), p.height()));
        rec.topPct = float(top);
    }
    if (!call.field(3).isEmpty()) {
        const double w = sizeNumber(call.field(3));
        const QRectF p = c.place();
        c.setPlace(QRectF(p.left(), p.top(), w, p.height()));
        rec.widthPct = float(w);
    }
    if (!call.field(4).isEmpty()) {
        const double h = sizeNumber(call.field(4));
        const QRectF p = c.place();
        c.setPlace(QRectF(p.left(), p.top(), p.width(), h));
        rec.heightPct = float(h);
    }
    // Dials draw into the control at its new size.
    objects.redrawResized(index);
}

void font(Objects& objects, ObjectCall& call, int index)
{
    PlotObjRec& rec = objects.table().record(index);
    // The font of the control, for one property: kinds without a font fail at the first one.
    auto withFont = [&](const std::function<void(QFont&)>& change) {
        if (const ObjectKind* kind = objects.kindOf(rec); kind && !kind->traits.hasFont)
            throw RunError(RunError::NotSupported);
        ObjectControl& c = controlOf(rec);
        QFont f = c.font();
        change(f);
        c.setFont(f);
    };
    auto given = [&](int k) { return !trim(call.field(k)).isEmpty(); };
    if (given(1))
        withFont([&](QFont& f) { f.setFamily(call.field(1)); });
    // The base size waits for the next layout pass, which scales it to the window.
    if (given(2))
        rec.fontSize = Objects::wholeField(call.field(2));
    if (given(3))
        withFont([&](QFont& f) { f.setBold(val(call.field(3)) != 0); });
    if (given(4))
        withFont([&](QFont& f) { f.setItalic(val(call.field(4)) != 0); });
}

void focus(Objects& objects, int index)
{
    ObjectControl& c = controlOf(objects.table().record(index));
    QWidget& w = c.live();
    // The widget ignores a focus it cannot take; the instruction reports it instead.
    if (w.focusPolicy() == Qt::NoFocus)
        throw RunError(RunError::NotSupported);
    if (!c.isVisible() || !w.isVisibleTo(w.window()) || !w.isEnabled())
        throw RunError(RunError::InvalidCall);
    w.setFocus(Qt::OtherFocusReason);
}

}  // namespace

void registerPlaceCommands(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("MOVE"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) { move(objects, call, i); });
    });
    objects.registerSubCommand(QStringLiteral("FONT"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) { font(objects, call, i); });
    });
    objects.registerSubCommand(QStringLiteral("TIP"), [&objects](ObjectCall& call) {
        // The tip is the whole text after "=", commas included, expanded once more.
        const qsizetype eq = call.data.indexOf(u'=');
        const QString leftPart = (eq < 0 ? call.data : call.data.left(eq)) + u'=';
        QString tip = replacedata(objects.app(), call.data, 0);
        tip.remove(leftPart, Qt::CaseSensitive);
        call.forEachMatch([&](int i) {
            PlotObjRec& rec = objects.table().record(i);
            controlOf(rec).setTip(tip);
            if (rec.isAddin() && objects.addinHooks.setcontroltip)
                objects.addinHooks.setcontroltip(i, tip);
        });
    });
    objects.registerSubCommand(QStringLiteral("SF"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) { focus(objects, i); });
    });
}

}  // namespace tw
