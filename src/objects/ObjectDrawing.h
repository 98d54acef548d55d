#pragma once
// Drawing on plot objects with the main plot's own machinery: the object plots' limits, the
// borrowing of the plot's drawing state for one drawing on an object (`objScalesOn` /
// `objScalesOff`), and `objGrid`, the grids of the object plots. Nothing here draws a segment,
// a grid line or a label itself: the plot's `Grid` and the drawing frame's `DrawData` do.

#include "plot/PlotState.h"

#include <QString>
#include <vector>

namespace tw {

class EngineContext;
class Objects;
class PictureBox;
struct PlotObjRec;

// A limit field holding this follows the main plot.
constexpr float AutoLimit = -123456.0f;
// The kind of the object plots ("POBJ:" and its keyword).
const QString& objectPlotKind();

// A limit field: "A" (blanks around it allowed) is AutoLimit; any other text must read wholly
// as a number (else "Type mismatch"), kept in single precision.
float limitField(const QString& text);

// The limits an object plot is drawn and read in: each field, or the main plot's value where
// the field holds AutoLimit.
PlotScale effectiveLimits(const PlotObjRec& rec, const PlotScale& main);

// The plot's drawing state lent to one drawing on an object. Construction saves it; the
// destructor puts it back on every path (a failing step included) and sets the drawing
// surface to the page the "Draw Page" menus choose.
class ObjScales {
public:
    explicit ObjScales(EngineContext& app);
    ~ObjScales();
    ObjScales(const ObjScales&) = delete;
    ObjScales& operator=(const ObjScales&) = delete;

    // `objScalesOn`: the object's axis labels, a linear Y axis, its effective limits, its
    // picture as the drawing surface with the grid's scale and the grid pen. `forGrid`: a fixed
    // X min also makes the time labels plain units (TimeDivisor 1). A record without a picture
    // fails after the state was switched (the destructor still puts it back).
    void on(const PlotObjRec& rec, bool forGrid = false);
    // The object area in percent, 0 to 100 both ways without margins.
    void onArea(PictureBox& area);
    // For a grid: the other page's scale and pen are put back too (the grid sets them).
    void keepOtherPage();

private:
    EngineContext& m_app;
    PlotScale m_scale;
    bool m_logY;
    QString m_xLabel;
    QString m_units;
    double m_timeDivisor;
    PictureBox* m_surface;
    bool m_gridMode;
    struct PageScale {
        double left, top, width, height;
        int drawWidth;
    };
    PageScale m_other{};
    bool m_haveOther = false;
};

// `objGrid`: clears and grids the object plots (every one while Plot::forceObjGrids is set,
// else those whose refresh flag is on; the grid only where the grid flag is on).
void objGrid(Objects& objects);
// One object plot (record `index`) cleared and, when its grid flag is on, gridded, whatever its
// refresh flag: the step `objGrid` takes for each plot that is due.
void regridPlot(Objects& objects, int index);
// The pictures of the object plots in table order.
std::vector<PictureBox*> objectPlotPictures(Objects& objects);
// The plot's hooks into the object plots (objGrid, their pictures, the object area's clearing).
void wireObjectPlots(EngineContext& app);

// The sub-commands "GRID" and "DRAW" of the object plots (their kind registers them).
void registerObjectDrawing(Objects& objects);

}  // namespace tw
