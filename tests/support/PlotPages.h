#pragma once
// A program instance whose two plot pages are 600 x 400 pixels, with "Plot Data" and the grid
// switched on: the start of the plot tests that draw on the pages.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "plot/Plot.h"

namespace tw::test {

struct PlotPages : TestApp {
    PlotPages()
    {
        // The main window's delayed first layout sizes and redraws the pages: it runs at once, not
        // from its timer in the middle of a pass that pumps events.
        settleLayout();
        Plot& p = plot();
        p.PicData->resize(600, 400);
        p.PicData2->resize(600, 400);
        check(QStringLiteral("mnuPlotData"));
        check(QStringLiteral("mnuGrid"));
    }
    Plot& plot() { return app().plot(); }
    PictureBox& page() { return *plot().PicData; }
};

}  // namespace tw::test
