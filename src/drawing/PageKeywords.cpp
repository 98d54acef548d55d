// The draw and view page commands ("DPG0", "DPG1", "VPG0", "VPG1"), copies between the plot
// pages and the plot objects, clearing a page's background picture, and the pause of a replay:
// "CPY0" and "CPY1" put one page's image under the other page (or into named objects), "CPYP" copies one object's image into another, "CPG0" and "CPG1" take a page's
// background picture away, "PAUS" holds a replay in the player for some seconds.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Clock.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "link/FieldSplit.h"
#include "plot/Plot.h"

#include <algorithm>
#include <limits>

namespace tw {

namespace {

// The pictures of the plot objects whose trimmed, upper-cased name equals the name's, in table
// order; none while no object table answers.
std::vector<PictureBox*> objectsNamed(Drawing& d, const QString& name)
{
    if (!d.hooks.objectPictures)
        return {};
    return d.hooks.objectPictures(ucase(name.trimmed()));
}

// What puts a copy under each plot object of the name up to the current one; none while no
// object table answers.
std::vector<DrawingHooks::PictureTarget> copyTargets(Drawing& d, const QString& name)
{
    if (!d.hooks.copyTargets)
        return {};
    return d.hooks.copyTargets(ucase(name.trimmed()));
}

// "CPY0" and "CPY1": the page's image to the named objects, or under the other page.
void copyPage(Drawing& d, const DrawCall& c, PictureBox* from, PictureBox* to)
{
    const QImage image = from->image();
    if (!c.args.isEmpty()) {
        for (const DrawingHooks::PictureTarget& put : copyTargets(d, c.args))
            put(image);
        return;
    }
    to->setPicture(image);
}

void CPYP(Drawing& d, const DrawCall& c)
{
    d.app().state().ErrContext = QStringLiteral("Copy error occurred");
    FieldSplitter& f = d.app().fields();
    f.ParseData(c.args);
    const QString sourceName = f.ParsedFields.value(0);
    const QString targetName = f.ParsedFields.value(1);
    const std::vector<PictureBox*> sources = objectsNamed(d, sourceName);
    // A target without a source (or with one that is no picture area) is the copy's failure.
    for (const DrawingHooks::PictureTarget& put : copyTargets(d, targetName)) {
        if (sources.empty() || !sources.back())
            throw RunError(RunError::ObjectNotSet);
        put(sources.back()->image());
    }
}

// Holds the one thread, events included, for the seconds of the argument while the player
// window is open; the wait is measured on the date and time, so midnight does not cut it short.
// A point the player's Play draws hands the wait to the player instead.
void PAUS(Drawing& d, const DrawCall& c)
{
    EngineContext& app = d.app();
    if (!app.state().playerOpen)
        return;
    // Beyond the whole milliseconds an int holds (some 24 days) the wait is cut there.
    const int ms = std::max(0, wholeClamped<int>(val(c.args) * 1000, Rounding::Truncate));
    if (d.hooks.playPause)
        d.hooks.playPause(ms);
    else
        pauseWithoutEvents(app.clock(), ms);
}

}  // namespace

void registerPageKeywords(Drawing& d)
{
    Plot& p = d.app().plot();
    // The page commands of the View menu, check marks and status text included.
    Shell& shell = d.app().shell();
    d.addKeyword(QStringLiteral("DPG0"), [&shell](DrawCall&) { shell.drawOnPage(false); });
    d.addKeyword(QStringLiteral("DPG1"), [&shell](DrawCall&) { shell.drawOnPage(true); });
    d.addKeyword(QStringLiteral("VPG0"), [&shell](DrawCall&) { shell.viewPage(false); });
    d.addKeyword(QStringLiteral("VPG1"), [&shell](DrawCall&) { shell.viewPage(true); });
    d.addKeyword(QStringLiteral("CPY0"), [&d, &p](DrawCall& c) { copyPage(d, c, p.PicData, p.PicData2); });
    d.addKeyword(QStringLiteral("CPY1"), [&d, &p](DrawCall& c) { copyPage(d, c, p.PicData2, p.PicData); });
    d.addKeyword(QStringLiteral("CPYP"), [&d](DrawCall& c) { CPYP(d, c); });
    d.addKeyword(QStringLiteral("CPG0"), [&p](DrawCall&) { p.PicData->setPicture(QImage()); });
    d.addKeyword(QStringLiteral("CPG1"), [&p](DrawCall&) { p.PicData2->setPicture(QImage()); });
    d.addKeyword(QStringLiteral("PAUS"), [&d](DrawCall& c) { PAUS(d, c); });
}

}  // namespace tw
