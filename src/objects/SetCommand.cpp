// The sub-command "SET": the special objects (background, timers), then every object whose
// name matches, by its kind's own steps; an add-in control gets the value text whole.

#include "core/EngineContext.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"

#include <cmath>

namespace tw {

namespace {

// A field that must read wholly as a number (blanks around it allowed).
double wholeNumber(const QString& field)
{
    const std::optional<double> v = toNumber(field);
    if (!v)
        throw RunError(RunError::TypeMismatch);
    return *v;
}

// The picture form: the file replaces the background picture, or nothing changes.
void setBackPicture(Objects& objects, const QString& name)
{
    EngineContext& app = objects.app();
    const QString full = Paths::inFolder(app.paths().programDir() + QStringLiteral("media\\"), name);
    // Pictures are read only inside the program's and the current macro's folders; outside
    // them, as missing or unreadable, there is no such file.
    const QString path = app.drawing().mediaFile(name);
    const QImage picture = path.isEmpty() ? QImage() : app.drawing().pictures.load(path);
    if (picture.isNull())
        throw RunError(RunError::FileNotFound);
    ObjectHost& host = objects.host();
    host.picPic()->setPicture(picture);
    objects.backImage = full;
    host.PicBack()->paintPicture(picture, 0, 0, 100, 100);
}

// The colour form: colour, then the area's user coordinates (left, top, right, bottom).
void setBackColour(ObjectCall& call)
{
    Objects& objects = call.objects;
    ObjectHost& host = objects.host();
    PictureBox& area = *host.PicBack();
    objects.backImage.clear();
    const QString colour = call.field(1);
    if (!colour.isEmpty()) {
        const double index = roundHalfEven(val(colour));
        if (index < 0 || index > 15)
            throw RunError(RunError::InvalidPropertyValue);
        area.setBackColor(qbColor(int(index)));
    }
    // Palette grey stands for the window's own background.
    if (val(colour) == 7)
        area.setBackColor(host.windowBackColor());
    const QString x1 = call.field(2), y1 = call.field(3), x2 = call.field(4), y2 = call.field(5);
    if (!y2.isEmpty())
        area.setScaleHeight(std::abs(wholeNumber(y2) - wholeNumber(y1)));
    if (!y1.isEmpty())
        area.setScaleTop(wholeNumber(y1));
    if (!x2.isEmpty())
        area.setScaleWidth(std::abs(wholeNumber(x2) - wholeNumber(x1)));
    if (!x1.isEmpty())
        area.setScaleLeft(wholeNumber(x1));
}

// A timer object: off at 0 first, so that a failure leaves it so; on again unless 0.
void setTimer(ObjectCall& call, TimerObject& t)
{
    t.timer.stop();
    t.timer.setInterval(0);
    const double ms = roundHalfEven(wholeNumber(call.field(1)) * 1000);
    if (!(ms >= 0 && ms <= 65535))
        throw RunError(RunError::InvalidPropertyValue);
    t.timer.setInterval(int(ms));
    if (ms != 0)
        t.timer.start();
}

}  // namespace

void registerSetCommand(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("SET"), [&objects](ObjectCall& call) {
        const QString head = ucase(call.head);
        if (head == QLatin1String("OBACK")) {
            const QString name = call.field(1);
            if (!name.isEmpty() && !toNumber(name))
                setBackPicture(objects, name);
            else
                setBackColour(call);
        }
        if (head == QLatin1String("OTIMER1"))
            setTimer(call, objects.PTimer[1]);
        if (head == QLatin1String("OTIMER0"))
            setTimer(call, objects.PTimer[0]);

        // Every object that matches is set, also one bearing a special name, until a kind's
        // steps end the instruction: the objects after that one are not set.
        call.forEachMatch([&](int i) {
            if (call.ended)
                return;
            const PlotObjRec& rec = objects.table().record(i);
            if (rec.kind.contains(QLatin1String("POCX"))) {
                if (objects.addinHooks.setString)
                    objects.addinHooks.setString(i, call.values);
                return;
            }
            const ObjectKind* kind = objects.kindOf(i);
            if (kind && kind->set)
                kind->set(call, i);
        });
    });
}

}  // namespace tw
