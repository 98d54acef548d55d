// Object plots ("OPLOT", the control array `picObj`): a small strip chart of one channel on a
// picture of its own. Creation, the value sub-command "SET" (which queues the point as a
// drawing line, so that it travels the main plot's road) and "TRANSPARENT".

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "link/Options.h"
#include "link/ReceiveBuffer.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectDrawing.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "objects/PlotMouse.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"

namespace tw {

namespace {

// A plot made before the object area had the place the shown window gives it (at the start,
// before the window is shown or laid out) was first drawn at a size it does not keep.
class PlotControl final : public ObjectControl {
public:
    using ObjectControl::ObjectControl;
    bool drawnBeforePlaced = false;
};

std::shared_ptr<ObjectControl> makePlot(Objects& objects, PictureBox* area)
{
    auto* pic = new PictureBox(area);
    pic->hide();
    pic->setBackColor(qbColor(15));
    wirePlotMouse(objects, *pic);
    return std::make_shared<PlotControl>(pic, area);
}

// A plot drawn before the area had its place gets its real size at the first layout after
// (MOVE and the window layout call this): its picture, drawn at another size, is cleared and
// gridded again whatever its refresh flag, and the layout's redraw draws its stored points
// again. From then on a resize leaves it to the refresh rule.
void placePlot(Objects& objects, int index)
{
    const PlotObjRec& rec = objects.table().record(index);
    auto* control = dynamic_cast<PlotControl*>(rec.control.get());
    if (!control || !control->drawnBeforePlaced || !objects.host().areaLaidOutShown())
        return;
    control->drawnBeforePlaced = false;
    const PictureBox* pic = control->canvas();
    if (pic && pic->canvasSize() != pic->size())
        regridPlot(objects, index);
}

// A text field that is empty after trimming takes `otherwise`.
QString orDefault(const QString& field, const QString& otherwise)
{
    return trim(field).isEmpty() ? otherwise : field;
}

void createPlot(Objects& objects, ObjectCall& call, const QString& name)
{
    EngineContext& app = objects.app();
    call.logAndContinue = true;
    // Only an empty size field takes the default size; the place reads leading numbers, so
    // a size of blanks is 0.
    const ObjectKind* kind = objects.beginCreation(QStringLiteral("OPLOT"), false, false);
    if (!kind)
        return;
    QStringList& f = app.fields().ParsedFields;
    for (int k : {3, 4})
        f[k] = numText(float(val(f[k])));
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    const QRectF place = objects.place(*control);
    objects.showNew(*control);
    if (auto* plot = dynamic_cast<PlotControl*>(control.get()))
        plot->drawnBeforePlaced = !objects.host().areaLaidOutShown();

    objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) {
        rec.num1 = rec.num2 = rec.num3 = rec.num4 = AutoLimit;
        // Fields 5 to 8 are Y min, Y max, X min, X max.
        float* limits[] = {&rec.num2, &rec.num4, &rec.num1, &rec.num3};
        for (int k = 5; k <= 8; ++k)
            call.step([&] { *limits[k - 5] = trim(f[k]).isEmpty() ? AutoLimit : limitField(f[k]); });
        call.step([&] { rec.text1 = orDefault(f[9], QStringLiteral("0")); });
        call.step([&] {
            rec.var1 = orDefault(f[10], QStringLiteral("1"));
            rec.var2 = orDefault(f[11], QStringLiteral("1"));
        });
        Options& options = app.optionValues();
        call.step([&] { rec.var4 = orDefault(f[12], options.text(Options::Text::XAxisLabel)); });
        call.step([&] { rec.var5 = orDefault(f[13], options.text(Options::Text::YAxisLabel)); });
    });
    // Every object plot is cleared and regridded: the new one shows its grid and no trace.
    call.step([&] {
        Plot& p = app.plot();
        p.forceObjGrids = true;
        const struct Off {
            bool& flag;
            ~Off() { flag = false; }
        } off{p.forceObjGrids};
        objGrid(objects);
    });
}

// The point goes in front of the receive buffer as a drawing line of the caller's class ("!"
// and a whole-line UPDATE's none become "^": data drawing), and is drawn and stored from there.
// A value a plot file's line sets makes a line of that file still: it carries the file's mark,
// so that a "(CR)" the file put into the channel or the value is held to the file's rule once
// its expansion splits it, as any of the file's lines is.
void setPlot(Objects& objects, ObjectCall& call, int index)
{
    call.logAndContinue = true;
    const QString value = call.field(1);
    if (value.isEmpty()) {
        call.ended = true;
        return;
    }
    call.step([&] {
        const PlotObjRec& rec = objects.table().record(index);
        QString c = call.datp;
        if (c.isEmpty() || c == QLatin1String("!"))
            c = QStringLiteral("^");
        const QString line = c + QStringLiteral("POBJ ") + rec.name + QStringLiteral(".draw =ACHN ") + rec.text1
                             + u',' + value + QStringLiteral(",0\r");
        EngineContext& app = objects.app();
        const bool fromPlotFile = app.lineState().lineSource == LineState::Source::PlotFile;
        app.rawdatain().prepend(line, fromPlotFile ? ReceiveBuffer::Local::PlotFile : ReceiveBuffer::Local::Own);
    });
}

}  // namespace

const QString& objectPlotKind()
{
    static const QString kind = QStringLiteral("POBJ:OPLOT");
    return kind;
}

void registerObjectPlots(Objects& objects)
{
    registerObjectDrawing(objects);
    ObjectKind k;
    k.keyword = QStringLiteral("OPLOT");
    k.array = QStringLiteral("picObj");
    k.sample = QStringLiteral("oPlot.");
    k.defaultSize = QSizeF(40, 30);
    k.makeControl = [&objects](PictureBox* area) { return makePlot(objects, area); };
    k.create = [&objects](ObjectCall& call, const QString& name) { createPlot(objects, call, name); };
    k.set = [&objects](ObjectCall& call, int index) { setPlot(objects, call, index); };
    k.clear = [&objects](ObjectCall&, int index) {
        static_cast<PictureBox&>(objects.table().record(index).control->live()).cls();
    };
    k.resized = [&objects](int index) { placePlot(objects, index); };
    // A limit given as "A" is kept as -123456.
    k.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.line([&] {
            const ObjectControl& c = ObjectsTextWriter::controlOf(r);
            QString s = QStringLiteral("!POBJ oPlot.") + nm + u'=' + ObjectsTextWriter::geometry(c);
            for (const QString& f : {numTextSingle(r.num2), numTextSingle(r.num4), numTextSingle(r.num1),
                                     numTextSingle(r.num3), r.text1, variantText(r.var1), variantText(r.var2),
                                     variantText(r.var4), variantText(r.var5)})
                s += u',' + f;
            return s.replace(QLatin1String("-123456"), QLatin1String("A"));
        });
    };
    k.property = numberProperties({{u".TMIN", &PlotObjRec::num1},
                                   {u".TMAX", &PlotObjRec::num3},
                                   {u".AMIN", &PlotObjRec::num2},
                                   {u".AMAX", &PlotObjRec::num4}});
    k.snapshot = canvasPicture;
    objects.registerKind(std::move(k));

    // Closed figures drawn on the plot afterwards are outlined only.
    objects.registerSubCommand(QStringLiteral("TRANSPARENT"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) {
            const PlotObjRec& rec = objects.table().record(i);
            if (rec.kind != objectPlotKind())
                return;
            if (PictureBox* pic = rec.control ? rec.control->canvas() : nullptr)
                pic->setFillStyle(1);
        });
    });
}

}  // namespace tw
