// Banners ("OBANNER", the control array `objBanner`): a one-line field whose text scrolls to the
// left one character per step, endlessly, two blanks between passes. One timer of the main
// window, `tmrBanner`, moves them all; the speed is the number of ticks between steps.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objects/EditFieldControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace tw {

namespace {

// Shows scrolling one-line texts in the picture area and moves them from a single shared timer.
// registerBannerKind hands Objects the functions that make, create, set and write a banner, and
// connects the timer. The scroll state lives in the table record, not in the widget: value is the
// text, var1 the speed, var2 the tick counter and var3 the position. SET therefore only changes
// the record, and the next step in scrollBanner brings a new text to the screen.
class ObjBanner final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void(QMouseEvent*)> pressed;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QLineEdit::mousePressEvent(e);
        if (pressed)
            pressed(e);
    }
    // The edit gesture opens the editor in place of the field's own menu.
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (Objects::editGestureMenu(*e))
            e->accept();
        else
            QLineEdit::contextMenuEvent(e);
    }
};

class BannerControl final : public EditFieldControl {
public:
    using EditFieldControl::EditFieldControl;
    // The cast holds because makeBanner, the one place that builds a BannerControl, always gives
    // it an ObjBanner.
    QLineEdit& field() const { return static_cast<QLineEdit&>(live()); }
    QString text() const override { return field().text(); }
    void setText(const QString& text) override { field().setText(text); }
    // The scroll step: the start of the text shows.
    void showScrolled(const QString& text)
    {
        field().setText(text);
        // setText leaves the cursor at the end, and a line edit scrolls to keep its cursor in
        // view; without this a long text would show its tail.
        field().setCursorPosition(0);
    }
};

std::shared_ptr<ObjectControl> makeBanner(Objects& objects, PictureBox* area)
{
    auto* banner = new ObjBanner(area);
    banner->hide();
    banner->setText(QStringLiteral("Text1"));
    auto control = std::make_shared<BannerControl>(banner, area);
    control->setBackColor(rgbRef(0, 0, 255));
    control->setForeColor(rgbRef(255, 255, 0));
    EngineContext& app = objects.app();
    // The callback is stored in the banner it points to, so the captured pointer cannot outlive
    // the widget.
    banner->pressed = [&objects, &app, banner](QMouseEvent* e) {
        guardEntry(app, QStringLiteral("frmmain.objBanner_MouseDown"),
                   [&] { objects.editGesture(banner, e->button(), e->modifiers()); });
    };
    return control;
}

void createBanner(Objects& objects, const QString& name)
{
    const ObjectKind* kind = objects.beginCreation(QStringLiteral("OBANNER"));
    if (!kind)
        return;
    // Fields 5 to 9 are text, background, text colour, base font size and speed. They are indexed
    // directly, so the list must already hold at least ten entries.
    QStringList& f = objects.app().fields().ParsedFields;
    if (f[5].isEmpty())
        f[5] = name + QStringLiteral(".... Banner Object  ");
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    const QRectF place = objects.place(*control);
    control->setText(f[5]);
    objects.showNew(*control);
    if (!f[6].isEmpty())
        control->setBackColor(Objects::paletteField(f[6]));
    // Palette colour 7 stands for the button face, whichever way the control came by it.
    if (control->backColor() == qbColor(7))
        control->setBackColor(objects.host().buttonFace());
    if (!f[7].isEmpty())
        control->setForeColor(Objects::paletteField(f[7]));
    if (f[8].isEmpty())
        f[8] = QStringLiteral("9");
    const qint16 baseSize = objects.baseFont(*control, f[8]);
    const QString text = f[5];
    // A speed that reads as 0 becomes 4 at creation. With the timer's 100 ms interval that is one
    // step on every fifth tick, about two characters a second.
    if (val(f[9]) == 0)
        f[9] = QStringLiteral("4");
    const double speed = val(f[9]);
    objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) {
        rec.value = text;
        rec.fontSize = baseSize;
        rec.var1 = speed;
    });
}

// The counter and the position are kept: a new text goes on from where the old one stood.
void setBanner(ObjectCall& call, PlotObjRec& rec)
{
    ObjectControl* control = rec.control.get();
    if (!control)
        throw RunError(RunError::ObjectNotSet);
    // Empty fields leave their settings as they are. The widget is not touched for the text: it
    // changes at the banner's next step.
    if (!call.field(1).isEmpty())
        rec.value = call.field(1);
    setGivenColours(*control, call.field(2), call.field(3));
    // Unlike at creation, 0 is kept here and makes the banner step on every tick.
    if (!call.field(4).isEmpty())
        rec.var1 = val(call.field(4));
}

// One tick for one banner.
void scrollBanner(PlotObjRec& rec)
{
    const QString scroll = QStringLiteral("  ") + rec.value.toString();
    int counter = rec.var2.toInt() + 1;
    rec.var2 = counter;
    // The counter has to exceed the speed: with 4, ticks one to four only count and the fifth
    // moves the text.
    if (!(counter > rec.var1.toDouble()))
        return;
    rec.var2 = 0;
    int position = rec.var3.toInt() + 1;
    // Also catches a position left over from a longer text, which starts again at 1. An unset var3
    // reads as 0, so a new banner begins at 1 too.
    if (position > scroll.size())
        position = 1;
    rec.var3 = position;
    auto* control = dynamic_cast<BannerControl*>(rec.control.get());
    if (!control)
        throw RunError(RunError::ObjectNotSet);
    // The rest of this pass is followed by a whole further one, so the text runs on without a gap
    // at the end. For "AB" the passes are "  AB": position 1 shows "  AB  AB", position 3 "AB
    // AB", position 4 "B  AB", and then it returns to 1.
    control->showScrolled(scroll.mid(position - 1) + scroll);
}

}  // namespace

void Objects::tmrBanner_Timer()
{
    if (m_table.ObjCount == 0)
        return;
    for (int i = 0; i <= m_table.ObjCount; ++i) {
        PlotObjRec& rec = m_table.record(i);
        if (rec.kind != QLatin1String("POBJ:OBANNER"))
            continue;
        // Trapped for each banner by itself, so one whose control is missing does not keep those
        // after it from moving.
        trapped(m_app, QStringLiteral("frmmain.tmrBanner_timer"), [&] { scrollBanner(rec); });
    }
}

void registerBannerKind(Objects& objects)
{
    ObjectKind k;
    k.keyword = QStringLiteral("OBANNER");
    k.array = QStringLiteral("objBanner");
    k.sample = QStringLiteral("oBanner.");
    k.defaultSize = QSizeF(15, 3);
    k.makeControl = [&objects](PictureBox* area) { return makeBanner(objects, area); };
    k.create = [&objects](ObjectCall&, const QString& name) { createBanner(objects, name); };
    k.set = [&objects](ObjectCall& call, int index) { setBanner(call, objects.table().record(index)); };
    // The values are written in the order createBanner reads them as fields 5 to 9. The text comes
    // from the record, since the widget holds a scrolled and doubled version of it.
    k.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, "!POBJ oBanner.", nm, [&](const ObjectControl& c) {
            return QStringList{variantText(r.value), out.backColour(c.backColor()), paletteText(c.foreColor()),
                               QString::number(r.fontSize), variantText(r.var1)};
        });
        out.fontLine(r, nm);
    };
    objects.registerKind(std::move(k));
    // Sets the tick length only; the timer is not started here.
    objects.tmrBanner.setInterval(100);
    QObject::connect(&objects.tmrBanner, &QTimer::timeout, [&objects] {
        guardEntry(objects.app(), QStringLiteral("frmmain.tmrBanner_timer"), [&] { objects.tmrBanner_Timer(); });
    });
}

}  // namespace tw
