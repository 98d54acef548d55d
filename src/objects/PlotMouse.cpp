// The mouse on an object plot works as on a plot page, in the object's own limits: a move fills
// the values window's read-outs, a press makes the click point, Shift with the left button drags
// a zoom rectangle, Shift with the right button opens the editor, and a click runs the code.
// Object plots are drawn on a linear Y axis, so their limits are read without the logarithmic
// form and the zoom always orders its corners.

#include "objects/PlotMouse.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectDrawing.h"
#include "objects/Objects.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"

#include <algorithm>
#include <memory>

namespace tw {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kShiftAlone = 1;

// The last record whose control is `pic`, 0 for none.
int lastRecordOf(Objects& objects, const PictureBox& pic)
{
    ObjectTable& t = objects.table();
    int found = 0;
    for (int i = 1; i <= t.ObjCount; ++i)
        if (t.record(i).widget() == &pic)
            found = i;
    return found;
}

void mouseDown(Objects& objects, PictureBox& pic, int button, int shift, double x, double y)
{
    EngineContext& app = objects.app();
    if (button == kRight && shift != kShiftAlone)
        return;
    if (button == kRight)
        objects.editGesture(&pic, Qt::RightButton, Qt::ShiftModifier);
    else if (button == kLeft && shift == kShiftAlone) {
        Plot& plot = app.plot();
        plot.setCrossPointer(true);
        plot.dragStartX = float(x);
        plot.dragStartY = float(y);
        plot.dragStartSource = &pic;
        return;
    }
    app.shell().setClickPoint(float(x), float(y));
}

void mouseMove(Objects& objects, PictureBox& pic, int button, double x, double y)
{
    EngineContext& app = objects.app();
    const int index = lastRecordOf(objects, pic);
    if (!index)
        return;
    Plot& plot = app.plot();
    const PlotScale s = effectiveLimits(objects.table().record(index), plot.scale);
    plot.readCursor({s.TimeMin, s.TimeMax, s.AnalogMin, s.AnalogMax, false, &pic,
                     QStringLiteral("frmmain.picObj_moouseMove"), true},
                    float(x), float(y));
    if (button == kLeft)
        app.shell().setClickPoint(float(x), float(y));
}

// The zoom to the rectangle from the anchor this plot's Shift press left to (x, y).
void zoom(Objects& objects, PictureBox& pic, int index, double x, double y)
{
    EngineContext& app = objects.app();
    Plot& plot = app.plot();
    if (plot.dragStartSource != &pic || !plot.dragStartX || !plot.dragStartY)
        return;
    double& ax = *plot.dragStartX;
    double& ay = *plot.dragStartY;
    if (x == ax || y == ay)
        return;
    if (x < ax)
        std::swap(x, ax);
    if (y < ay)
        std::swap(y, ay);
    PlotObjRec& rec = objects.table().record(index);
    const PlotScale s = effectiveLimits(rec, plot.scale);
    const double sum = s.AnalogMax + s.AnalogMin;
    rec.num1 = float(ax);
    rec.num3 = float(x);
    rec.num2 = float(sum - y);
    rec.num4 = float(sum - ay);
    // The user's zoom: the line names the plot as the user named it (a "Größe" of any letters),
    // and is not a board's bytes for the character check.
    addRaw(app, QStringLiteral("!POBJ ") + rec.name + QStringLiteral(".GRID"));
}

void mouseUp(Objects& objects, PictureBox& pic, int button, int shift, double x, double y)
{
    const int index = lastRecordOf(objects, pic);
    if (button == kRight && shift == kShiftAlone)
        objects.editGesture(&pic, Qt::RightButton, Qt::ShiftModifier);
    if (index && button != kRight && shift == kShiftAlone)
        zoom(objects, pic, index, float(x), float(y));
    objects.app().plot().setCrossPointer(false);
}

bool onPicture(const PictureBox& pic, double x, double y)
{
    const double x2 = pic.scaleLeft() + pic.scaleWidth();
    const double y2 = pic.scaleTop() + pic.scaleHeight();
    return x >= std::min(pic.scaleLeft(), x2) && x <= std::max(pic.scaleLeft(), x2)
           && y >= std::min(pic.scaleTop(), y2) && y <= std::max(pic.scaleTop(), y2);
}

}  // namespace

void wirePlotMouse(Objects& objects, PictureBox& pic)
{
    EngineContext& app = objects.app();
    // A click is a left press and release on the picture; the release may come from outside.
    auto leftPressed = std::make_shared<bool>(false);
    pic.setMouseHandlers(
        [&objects, &app, &pic, leftPressed](int button, int shift, double x, double y) {
            *leftPressed = button == kLeft;
            guardEntry(app, QStringLiteral("frmmain.picObj_MouseDown"),
                       [&] { mouseDown(objects, pic, button, shift, x, y); });
        },
        [&objects, &app, &pic](int button, int, double x, double y) {
            guardEntry(app, QStringLiteral("frmmain.picObj_MouseMove"), [&] { mouseMove(objects, pic, button, x, y); });
        },
        [&objects, &app, &pic, leftPressed](int button, int shift, double x, double y) {
            guardEntry(app, QStringLiteral("frmmain.picObj_MouseUp"), [&] { mouseUp(objects, pic, button, shift, x, y); });
            const bool click = *leftPressed && button == kLeft && onPicture(pic, x, y);
            *leftPressed = false;
            if (click)
                guardEntry(app, QStringLiteral("frmmain.picObj_Click"),
                           [&] { objects.action(&pic, false, false); });
        });
}

}  // namespace tw
