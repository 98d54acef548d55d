#pragma once
// A program instance plotting live on page 0 with a simple scale: the time axis 0 to 10 s over
// 500 pixels, the analog axis 0 to 250 over 250 pixels (1 pixel per unit), a white canvas,
// "Plot Data" checked and the toolbar's "Plot" button pressed, the plot started at 10:00:00.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"

#include <QTimer>
#include <cstdlib>

namespace tw::test {

struct PlotFixture : TestApp {
    static constexpr double kStart = 36000;  // 10:00:00

    // `started`: the program runs its start-up first (the options dialog loaded, the defaults
    // restored), then the page takes the fixture's geometry.
    explicit PlotFixture(bool started = false)
    {
        // The clock first: a start-up on the real clock, then put back to 10:00, read as a
        // day gone by once the real time of day had passed the start's.
        setClockSeconds(kStart);
        if (started)
            app().start();
        // The canvas geometry is the fixture's own: the layout's first resize tick would
        // otherwise fire at a load-dependent moment inside a pass and change the page size.
        holdLayout();
        Plot& p = plot();
        p.PicData->resize(500, 250);
        p.PicData->setScale(0, 0, 10, 250);
        p.PicData->setBackColor(0xFFFFFF);
        p.scale.AnalogMin = 0;
        p.scale.AnalogMax = 250;
        p.scale.TimeMin = 0;
        p.scale.TimeMax = 10;
        check(QStringLiteral("mnuPlotData"));
        setPlotButton(true);
        app().plot().time.plotStartTimer = kStart;
    }
    Plot& plot() { return app().plot(); }
    PlotDataBuffer& data() { return app().plot().data; }
    Interpreter& interpreter() { return app().interpreter(); }
    void setPlotButton(bool down) { app().mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), down ? 1 : 0); }

    // The clock at t seconds after the plot start (line times follow it).
    void at(double t) { setClockSeconds(kStart + t); }
    // Device text through the receive buffer until every complete line has run.
    void feed(const QString& text)
    {
        queue(text);
        drain();
    }
    // Colour of page 0 at a plot position, -1 outside the canvas.
    qint64 colourAt(double x, double y) const { return m_app()->plot().PicData->point(x, y); }
    // True when a pixel within one pixel of the plot position has the colour.
    bool colourNear(double x, double y, ColorRef c) const
    {
        const PictureBox& b = *m_app()->plot().PicData;
        const int px = int(std::lround(b.toPixelX(x)));
        const int py = int(std::lround(b.toPixelY(y)));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (b.pixel(px + dx, py + dy) == qint64(c))
                    return true;
        return false;
    }
    // Pixels of page 0 that are not white.
    int inkedPixels() const
    {
        const QImage img = m_app()->plot().PicData->image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    ++n;
        return n;
    }

private:
    App* m_app() const { return &const_cast<PlotFixture*>(this)->app(); }
};

}  // namespace tw::test
