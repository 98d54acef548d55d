// The image kinds: images ("OIMAGE", the control array `ImgObj`), passive pictures that record
// where the left button drags and releases over them and queue their code on a release; and
// image buttons ("OIMGBUT", `ImgButObj`), two-state toggles drawn with one picture per state.
// Both show pictures of the media folder (or a full name) through the drawing's picture cache;
// pictures are read only inside the program's and the current macro's folders.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "link/FieldSplit.h"
#include "objects/ImageWidget.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <algorithm>
#include <array>

namespace tw {

namespace {

class ImageControl final : public ObjectControl {
public:
    ImageControl(ImageWidget* widget, PictureBox* area) : ObjectControl(widget, area) {}

    ImageWidget& image() const { return static_cast<ImageWidget&>(live()); }
    int border() const override { return image().hasBorder() ? 1 : 0; }
    void setBorder(int style) override
    {
        image().setBorder(style != 0);
        m_border = style != 0 ? 1 : 0;
    }
    void setPicture(const QImage& picture) override { image().setPicture(picture); }
    void setCopiedPicture(const QImage& picture) override { setPicture(picture); }
};

ImageWidget& imageOf(const PlotObjRec& rec)
{
    auto* c = dynamic_cast<ImageControl*>(rec.control.get());
    if (!c)
        throw RunError(RunError::ObjectNotSet);
    return c->image();
}

// The full file name that a picture name gives: a full path is used unchanged, any other name
// lies in the program's media folder.
QString fullName(EngineContext& app, const QString& name)
{
    const QString path = app.drawing().mediaFile(name);
    if (!path.isEmpty())
        return path;
    return Paths::inFolder(app.paths().programDir() + QStringLiteral("media\\"), name);
}

// Loads the picture that `name` gives into `image`. A file outside the program's and the
// macro's folders, a missing file and one that holds no readable picture are failures; the
// image keeps what it showed.
void loadPicture(EngineContext& app, ImageWidget& image, const QString& name)
{
    const QString path = app.drawing().mediaFile(name);
    if (path.isEmpty())
        throw RunError(RunError::PermissionDenied);
    const QImage picture = app.drawing().pictures.load(path);
    if (picture.isNull())
        throw RunError(QFileInfo(path).isFile() ? RunError::InvalidPicture : RunError::FileNotFound);
    image.setPicture(picture);
}

// Field 6 of a creation line: given with the leading number 0, no border.
bool borderOf(const QString& field) { return field.isEmpty() || val(field) != 0; }

// num1 to num4 for a pointer at `at` (pixels inside `w`): the place in the area's user scale and
// the place inside the image, x from the left and y from the bottom, each made whole (halves away
// from zero). An image with no width or height reads 0 % of itself that way.
std::array<float, 4> pointerPositions(Objects& objects, const QWidget& w, QPointF at)
{
    const PictureBox& area = *objects.host().PicBack();
    const double W = area.width(), H = area.height();
    const double L = area.fromPixelX(w.x()), T = area.fromPixelY(w.y());
    const double width = area.fromPixelX(w.x() + w.width()) - L;
    const double height = area.fromPixelY(w.y() + w.height()) - T;
    const double S = area.scaleHeight();
    const double x = W > 0 ? 100 * at.x() / W : 0;
    const double y = H > 0 ? 100 * at.y() / H : 0;
    const auto whole = [](double v) { return float(val(format(v, u"0"))); };
    return {whole(L + x), whole(S - (T + y)), whole(width != 0 ? 100 * x / width : 0),
            whole(S - (height != 0 ? 100 * y / height : 0))};
}

void storePositions(PlotObjRec& rec, const std::array<float, 4>& p)
{
    rec.num1 = p[0];
    rec.num2 = p[1];
    rec.num3 = p[2];
    rec.num4 = p[3];
}

std::shared_ptr<ObjectControl> makeImage(Objects& objects, PictureBox* area)
{
    auto* image = new ImageWidget(area);
    image->hide();
    EngineContext& app = objects.app();
    // Positions follow the left button alone while it is held, kept within the image.
    image->moved = [&objects, &app, image](QMouseEvent* e) {
        if (e->buttons() != Qt::LeftButton)
            return;
        guardEntry(app, QStringLiteral("frmmain.ImgObj_MouseMove"), [&] {
            ObjectTable& t = objects.table();
            for (int i = 1; i <= t.ObjCount; ++i) {
                PlotObjRec& rec = t.record(i);
                if (rec.widget() != image)
                    continue;
                std::array<float, 4> p = pointerPositions(objects, *image, e->position());
                p[2] = std::clamp(p[2], 0.f, 100.f);
                p[3] = std::clamp(p[3], 0.f, 100.f);
                storePositions(rec, p);
            }
        });
    };
    image->released = [&objects, &app, image](QMouseEvent* e) {
        guardEntry(app, QStringLiteral("frmmain.ImgObj_MouseUp"), [&] {
            if (e->button() == Qt::LeftButton)
                objects.action(image, Objects::CodeCaller::Image, [&](PlotObjRec& rec) {
                    storePositions(rec, pointerPositions(objects, *image, e->position()));
                });
            else
                objects.editGesture(image, e->button(), e->modifiers());
        });
    };
    return std::make_shared<ImageControl>(image, area);
}

// The creation steps both image kinds share: the common path up to the new control, shown and
// counted with its picture name and value (field 8 as text, "0" when empty); from then on the
// instruction logs its failures and goes on. The new record's index, 0 at the table's limit.
int enterImage(Objects& objects, ObjectCall& call, const QString& keyword, const QString& name)
{
    const ObjectKind* kind = objects.beginCreation(keyword);
    if (!kind)
        return 0;
    QStringList& f = objects.app().fields().ParsedFields;
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    objects.place(*control);
    objects.showNew(*control);
    const int index = objects.enter(control, name, *kind, control->place(), [&](PlotObjRec& rec) {
        rec.imageFile = f[5];
        rec.value = f[8].isEmpty() ? QStringLiteral("0") : f[8];
    });
    call.logAndContinue = true;
    return index;
}

void createImage(Objects& objects, ObjectCall& call, const QString& name)
{
    const int index = enterImage(objects, call, QStringLiteral("OIMAGE"), name);
    if (!index)
        return;
    const QStringList& f = objects.app().fields().ParsedFields;
    PlotObjRec& rec = objects.table().record(index);
    ImageWidget& image = imageOf(rec);
    if (!f[5].isEmpty())
        call.step([&] { loadPicture(objects.app(), image, f[5]); });
    call.step([&] { rec.control->setBorder(borderOf(f[6]) ? 1 : 0); });
    call.step([&] { image.setStretch(!rec.name.startsWith(u'$')); });
}

void setImage(ObjectCall& call, PlotObjRec& rec)
{
    EngineContext& app = call.objects.app();
    rec.imageFile = trim(call.field(1));
    const QString full = app.drawing().mediaFile(rec.imageFile);
    if (!full.isEmpty() && full == rec.picturePath)
        return;
    // The name is kept only once its picture shows: after a failure the same name tries again.
    call.step([&] {
        loadPicture(app, imageOf(rec), rec.imageFile);
        rec.picturePath = full;
    });
}

// --- Image buttons.

void releaseImageButton(Objects& objects, ImageWidget* image, QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        objects.editGesture(image, e->button(), e->modifiers());
        return;
    }
    EngineContext& app = objects.app();
    const QString proc = QStringLiteral("frmmain.imgbutobj_mouseup");
    objects.action(
        image, Objects::CodeCaller::Image,
        [&](PlotObjRec& rec) {
            // A value that is no number reads its leading number.
            const bool on = val(rec.value.toString()) == 0;
            rec.value = on ? 1 : 0;
            const QString name = on ? rec.text1 : rec.imageFile;
            trapped(app, proc, [&] { loadPicture(app, *image, QStringLiteral("unknown.jpg")); });
            trapped(app, proc, [&] { loadPicture(app, *image, name); });
            if (name.isEmpty())
                image->setPicture(QImage());
            storePositions(rec, pointerPositions(objects, *image, e->position()));
        },
        false);
}

std::shared_ptr<ObjectControl> makeImageButton(Objects& objects, PictureBox* area)
{
    auto* image = new ImageWidget(area);
    image->hide();
    image->released = [&objects, image](QMouseEvent* e) {
        guardEntry(objects.app(), QStringLiteral("frmmain.ImgButObj_MouseUp"),
                   [&] { releaseImageButton(objects, image, e); });
    };
    return std::make_shared<ImageControl>(image, area);
}

void createImageButton(Objects& objects, ObjectCall& call, const QString& name)
{
    const int index = enterImage(objects, call, QStringLiteral("OIMGBUT"), name);
    if (!index)
        return;
    const QStringList& f = objects.app().fields().ParsedFields;
    PlotObjRec& rec = objects.table().record(index);
    rec.text1 = f[7];
    ImageWidget& image = imageOf(rec);
    // Field 8 chooses the state shown; the value stays its text.
    const QString picture = val(f[8]) == 1 ? f[7] : f[5];
    if (!f[5].isEmpty())
        call.step([&] { loadPicture(objects.app(), image, picture); });
    call.step([&] { rec.control->setBorder(borderOf(f[6]) ? 1 : 0); });
}

void setImageButton(ObjectCall& call, PlotObjRec& rec)
{
    EngineContext& app = call.objects.app();
    ImageWidget& image = imageOf(rec);
    const bool on = val(call.field(1)) == 1;
    rec.value = on ? 1 : 0;
    const QString name = on ? rec.text1 : rec.imageFile;
    call.logAndContinue = true;
    call.step([&] { loadPicture(app, image, name); });
    rec.picturePath = fullName(app, name);
}

// The name goes with the picture, so that a SET of the same name shows it again.
void clearPicture(Objects& objects, int index)
{
    PlotObjRec& rec = objects.table().record(index);
    imageOf(rec).setPicture(QImage());
    rec.picturePath.clear();
}

}  // namespace

void registerImageKinds(Objects& objects)
{
    ObjectKind image;
    image.keyword = QStringLiteral("OIMAGE");
    image.array = QStringLiteral("ImgObj");
    image.sample = QStringLiteral("oImage.");
    image.defaultSize = QSizeF(10, 15);
    image.makeControl = [&objects](PictureBox* area) { return makeImage(objects, area); };
    image.create = [&objects](ObjectCall& call, const QString& name) { createImage(objects, call, name); };
    image.set = [&objects](ObjectCall& call, int index) { setImage(call, objects.table().record(index)); };
    image.clear = [&objects](ObjectCall&, int index) { clearPicture(objects, index); };
    image.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, "!POBJ oImage.", nm,
                     [&](const ObjectControl& c) { return QStringList{r.imageFile, numText(c.border())}; });
    };
    image.traits.hasColours = false;
    image.traits.hasFont = false;
    objects.registerKind(std::move(image));

    ObjectKind button;
    button.keyword = QStringLiteral("OIMGBUT");
    button.array = QStringLiteral("ImgButObj");
    button.sample = QStringLiteral("oImgBut.");
    button.defaultSize = QSizeF(10, 15);
    button.makeControl = [&objects](PictureBox* area) { return makeImageButton(objects, area); };
    button.create = [&objects](ObjectCall& call, const QString& name) { createImageButton(objects, call, name); };
    button.set = [&objects](ObjectCall& call, int index) { setImageButton(call, objects.table().record(index)); };
    button.clear = [&objects](ObjectCall&, int index) { clearPicture(objects, index); };
    button.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, "!POBJ oImgBut.", nm, [&](const ObjectControl& c) {
            return QStringList{r.imageFile, numText(c.border()), r.text1, variantText(r.value)};
        });
    };
    button.traits.hasColours = false;
    button.traits.hasFont = false;
    objects.registerKind(std::move(button));
}

}  // namespace tw
