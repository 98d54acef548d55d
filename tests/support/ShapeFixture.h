#pragma once
// A plotting program instance for the shape keywords: page 0 as 400 x 250 pixels showing time
// 0 to 100 and values 0 to 250, so 4 pixels per second and 1 pixel per value (a value v is
// drawn at 250 - v), and circles come out round (the aspect of that page is 1).

#include "PlotFixture.h"
#include "drawing/Drawing.h"

namespace tw::test {

struct ShapeFixture : PlotFixture {
    ShapeFixture()
    {
        plot().PicData->resize(400, 250);
        plot().PicData->setScale(0, 0, 100, 250);
        plot().PicData->cls();
        plot().scale.TimeMax = 100;
        plot().axis.AnalogMultiplier = 1;
    }
    Drawing& d() { return app().drawing(); }
    PictureBox& page() { return *plot().PicData; }
    // A drawing line (without its terminator) straight through the frame, or a "!" instruction
    // through the interpreter; gives the normalised text (for an instruction: as stored with
    // its point).
    QString run(const QString& line, int index = 0)
    {
        if (line.startsWith(u'!')) {
            const int at = data().DatPointer;
            feed(line + u'\r');
            return data().ptText.at(size_t(at)).value().chopped(1);
        }
        return d().DrawData(line.left(1), line + u'\r', index, 0);
    }
    // Whether any pixel of page 0 has exactly the colour.
    bool holdsColour(ColorRef c)
    {
        const QImage img = page().image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (fromQColor(QColor(img.pixel(x, y))) == c)
                    return true;
        return false;
    }
};

}  // namespace tw::test
