// The picture keywords and the background image. "IMGP" paints a picture file into a box of the
// plot (a plain copy), "IMGO" and "IMGA" combine one with what lies under the box (OR, AND),
// "OBJP" copies what a plot object's picture area shows. The background image `DrawBIMG` is
// painted at every grid drawing under everything else. All of them paint from the one picture
// holder Image1, which remembers the picture text it was last loaded for.
//
// Picture files are read only from the program folder and the current macro file's folder;
// decoded pictures are kept by PictureCache, so a grid that replays picture lines decodes no
// file twice.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "core/FolderGuard.h"
#include "plot/Plot.h"

namespace tw {

namespace {

using P = Drawing::Pos;

const QString kDrawData = QStringLiteral("frmmain.DrawData");
const QString kDrawBIMG = QStringLiteral("frmmain.DrawBIMG");

enum class Kind { IMGP, OBJP, IMGO, IMGA };

struct PictureContext {
    Drawing& d;
    const ShellSwitch* analog;   // "Display Analog"
    const ShellSwitch* drawing;  // "Display Drawing"
};

quint32 ropOf(Kind k)
{
    switch (k) {
    case Kind::IMGO: return PictureBox::SrcPaint;
    case Kind::IMGA: return PictureBox::SrcAnd;
    default: return PictureBox::SrcCopy;
    }
}

// The picture area of the last object (entries 0 to ObjCount) whose name matches; fails when
// none matches or its widget is no picture area.
QImage objectImage(Drawing& d, const QString& name)
{
    std::vector<PictureBox*> found;
    if (d.hooks.objectPictures)
        found = d.hooks.objectPictures(ucase(name.trimmed()));
    if (found.empty() || !found.back())
        throw RunError(RunError::ObjectNotSet);
    return found.back()->image();
}

void picture(const PictureContext& ctx, DrawCall& c, Kind kind)
{
    Drawing& d = ctx.d;
    EngineContext& app = d.app();
    Plot& p = app.plot();
    app.state().ErrContext = QStringLiteral("Error in image instruction--") + c.args;

    QString tail = c.args;
    c.kept = d.fieldLoop(tail, {P::X, P::Y, P::X, P::Y});
    c.kept += tail;
    d.applyFillStyle();

    if (kind == Kind::OBJP) {
        d.lastPictureName = tail;
    } else {
        if (kind == Kind::IMGP || tail != d.lastPictureName) {
            d.loadImage1(QStringLiteral("unknown.jpg"), kDrawData);
            d.loadImage1(tail, kDrawData);
        }
        d.lastPictureName = tail;
    }

    auto& a = d.drawArgValues;
    const double x1 = a[1].number();
    const double x2 = a[3].number();
    const double w = x2 - x1;
    const double top = d.transformY(a[4].number());
    const double h = d.transformY(a[2].number()) - top;
    const quint32 rop = ropOf(kind);
    PictureBox* surface = p.drawSurface;

    if (kind == Kind::OBJP) {
        if (w != 0 && h != 0 && ctx.drawing->isChecked())
            surface->paintPicture(objectImage(d, tail), x1, top, w, h, rop);
        return;
    }
    if (kind == Kind::IMGP && (w == 0 || h == 0))
        return;

    const bool fromInstruction =
        c.prefix != QLatin1String("@") && p.data.ptFlag.at(size_t(c.index)).value().startsWith(u'A');
    if (fromInstruction && d.outsideTimeWindow(x1, x2))
        return;

    if (ctx.analog->isChecked() && fromInstruction) {
        // Squeezed into the part of the box inside the time window and the analog range, the
        // lower corner first: never mirrored, never upside down.
        const Drawing::SurfaceBox b = d.clippedBox(false);
        if (b.y1 != b.y2)
            surface->paintPicture(d.Image1, b.x1, b.y2, b.x2 - b.x1, b.y1 - b.y2, rop);
        return;
    }
    if (ctx.drawing->isChecked() && (kind == Kind::IMGP || (w != 0 && h != 0)))
        surface->paintPicture(d.Image1, x1, top, w, h, rop);
}

// The box a bare background file name takes, by the gaps and the area mode.
QString backgroundPreset(Drawing& d)
{
    Shell& shell = d.app().shell();
    const bool right = shell.isChecked(QStringLiteral("mnuRGAP"));
    const bool top = shell.isChecked(QStringLiteral("mnuTGAP"));
    if (d.modeZero())  // "0-100 Graduated Area"
        return top ? QStringLiteral("-12a,-20a,137a,174a,") : QStringLiteral("-13a,-14a,138a,174a,");
    if (!top)
        return right ? QStringLiteral("0a,0a,255a,330a,") : QStringLiteral("-10a,-10a,500a,500a,");
    return right ? QStringLiteral("1a,1a,254a,254a,") : QStringLiteral("0a,0a,254a,254a,");
}

}  // namespace

QString Drawing::mediaFile(const QString& text) const
{
    const Paths& paths = m_app.paths();
    const QString path = paths.toNative(Paths::inFolder(paths.programDir() + QStringLiteral("media\\"), text));
    return withinOwnFolders(m_app, path) ? path : QString();
}

bool Drawing::loadImage1(const QString& text, const QString& procName)
{
    return trapped(m_app, procName, [&] {
        const QString path = mediaFile(text);
        if (path.isEmpty())
            throw RunError(RunError::PermissionDenied);
        const QImage picture = pictures.load(path);
        if (picture.isNull())
            throw RunError(RunError::InvalidPicture);
        Image1 = picture;
    });
}

void Drawing::DrawBIMG()
{
    if (!m_app.shell().isChecked(QStringLiteral("mnuDrawing")) || bimgText.isEmpty())
        return;
    m_app.state().ErrContext = QStringLiteral("Error in background image instruction");
    QString text = bimgText;
    if (!text.contains(u','))
        text = backgroundPreset(*this) + trim(bimgText);
    fieldLoop(text, {Pos::X, Pos::Y, Pos::X, Pos::Y});
    applyFillStyle();
    const QString& tail = text;
    if (tail != lastPictureName)
        loadImage1(tail, kDrawBIMG);
    lastPictureName = tail;
    trapped(m_app, kDrawBIMG, [this] {
        const double top = transformY(drawArgValues[4].number());
        m_plot.drawSurface->paintPicture(Image1, drawArgValues[1].number(), top,
                                         drawArgValues[3].number() - drawArgValues[1].number(),
                                         transformY(drawArgValues[2].number()) - top);
    });
}

void registerPictureKeywords(Drawing& d)
{
    Shell& shell = d.app().shell();
    const PictureContext ctx{d, &shell.menuSwitch(QStringLiteral("mnuAnalog")),
                             &shell.menuSwitch(QStringLiteral("mnuDrawing"))};
    d.addKeyword(QStringLiteral("IMGP"), [ctx](DrawCall& c) { picture(ctx, c, Kind::IMGP); });
    d.addKeyword(QStringLiteral("OBJP"), [ctx](DrawCall& c) { picture(ctx, c, Kind::OBJP); });
    d.addKeyword(QStringLiteral("IMGO"), [ctx](DrawCall& c) { picture(ctx, c, Kind::IMGO); });
    d.addKeyword(QStringLiteral("IMGA"), [ctx](DrawCall& c) { picture(ctx, c, Kind::IMGA); });
}

}  // namespace tw
