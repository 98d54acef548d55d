// "TEXT" prints a text around a point of the plot: its first character centred on x, its first
// line centred on y, in a size given absolutely ("a"), relative to the drawing window ("p") or
// as a factor on the current size, and a colour; "\n" in the text starts a new line and "\t"
// puts a tab. The surface's font size is the one before the instruction afterwards, whatever
// happened.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"

#include <cmath>

namespace tw {

namespace {

using P = Drawing::Pos;

// Puts the surface's font size back when the instruction ends, by any path.
struct FontSizeRestore {
    PictureBox* surface;
    double size;
    ~FontSizeRestore()
    {
        try {
            surface->setFontSize(size);
        } catch (...) {
            // The size came from the surface itself.
        }
    }
};

void TEXT(Drawing& d, const ShellSwitch* drawing, DrawCall& c)
{
    EngineContext& app = d.app();
    Plot& p = app.plot();
    PictureBox* surface = p.drawSurface;
    const ProgramState& st = app.state();
    app.state().ErrContext = QStringLiteral("Error in text instruction--") + c.args;

    const double sizeBefore = surface->fontSize();
    const FontSizeRestore restore{surface, sizeBefore};

    QString text = c.args;
    QString fields;
    d.fieldStep(fields, 1, Drawing::takeField(text), P::X);
    d.fieldStep(fields, 2, Drawing::takeField(text), P::Y);
    const QString sizeToken = Drawing::takeField(text);
    d.fieldStep(fields, 3, sizeToken, P::Plain);
    if (sizeToken.size() > 1) {
        // The size applies at once, before the colour field is read.
        const double v = d.drawArgValues[3].number();
        const QString upper = ucase(sizeToken);
        double size = 0;
        if (upper.contains(u'A')) {
            size = v * 10;
        } else if (upper.contains(u'P')) {
            const PlotScale& sc = p.scale;
            const double span = sc.TimeMax - sc.TimeMin;
            if (span == 0)
                throw RunError(RunError::DivisionByZero);
            const double setx = d.AconvertX(d.window.SETX.token());
            const double endx = d.AconvertX(d.window.ENDX.token());
            size = std::fabs((endx - setx) / span) * v * sizeBefore;
        } else {
            size = v * sizeBefore;
            if (st.rightGraphicsGap > 1)
                size *= 0.9;
        }
        surface->setFontSize(size);
    }
    d.fieldStep(fields, 4, Drawing::takeField(text), P::Text);

    d.applyFillStyle();
    // The colour field with its comma (an empty one: what position 4 holds from before).
    surface->setForeColor(Drawing::tailColour(d.drawArgValues[4].token(), 3, true));

    const auto& a = d.drawArgValues;
    const double x = a[1].number();
    const double y = d.transformY(a[2].number());
    const double left = x - surface->textWidth(text.left(1)) / 2;
    surface->setCurrentX(left);
    surface->setCurrentY(y - surface->textHeight(text) / 2);

    QString lines;
    if (drawing->isChecked()) {
        lines = text;
        lines.replace(QLatin1String("\\n"), QLatin1String("\r"));
        lines.replace(QLatin1String("\\t"), QLatin1String("\t"));
        lines += u'\r';
    }

    if (!d.outsideWindows(c, x, y)) {
        qsizetype from = 0;
        for (qsizetype cr = lines.indexOf(u'\r'); cr >= 0; cr = lines.indexOf(u'\r', from)) {
            surface->print(lines.mid(from, cr - from));
            surface->setCurrentX(left);
            from = cr + 1;
        }
    }
    c.kept = fields + text;
}

}  // namespace

void registerTextKeywords(Drawing& d)
{
    const ShellSwitch* drawing = &d.app().shell().menuSwitch(QStringLiteral("mnuDrawing"));
    d.addKeyword(QStringLiteral("TEXT"), [&d, drawing](DrawCall& c) { TEXT(d, drawing, c); });
}

}  // namespace tw
