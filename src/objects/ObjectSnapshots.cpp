// The sub-command "SNAP": the picture of one object (an object plot, a meter, a gauge, or an
// add-in that offers one) saved as a JPEG file through the plot snapshot's converter and writer.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/JpegWriter.h"
#include "files/Snapshots.h"
#include "link/Options.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "plot/PictureBox.h"

namespace tw {

namespace {

// The picture of an object: its kind's snapshot, or an add-in's own picture; other objects have
// none and fail.
QImage objectImage(const Objects& objects, const PlotObjRec& rec)
{
    if (rec.isAddin()) {
        const QImage picture = addinOf(rec.widget()).picture();
        if (picture.isNull())
            throw RunError(RunError::NotSupported);
        return picture;
    }
    const ObjectKind* kind = objects.kindOf(rec);
    if (!kind || !kind->snapshot)
        throw RunError(RunError::NotSupported);
    return kind->snapshot(rec);
}

void snapObject(Objects& objects, ObjectCall& call)
{
    ObjectTable& t = objects.table();
    int found = 0;
    for (int i = 1; i <= t.ObjCount && !found; ++i)
        if (nameMatches(t.record(i).name, call.head, NameRule::Pattern))
            found = i;
    if (!found)
        return;
    call.notHandled = false;
    EngineContext& app = objects.app();
    app.state().ErrContext = QStringLiteral("Object Snapshot error occured");
    const PlotObjRec& rec = t.record(found);
    Options& opt = app.optionValues();

    QString suffix = QStringLiteral(".jpg");
    if (opt.check(Options::Check::AppendDateTime) == 1) {
        const QDateTime now = app.clock().now();
        suffix = formatDateTime(now, u"mm-dd") + QStringLiteral("_at_") + formatDateTime(now, u"hh-mm-ss") + suffix;
    }
    // The object's picture as it is now, its own: the guard's question below lets other lines
    // run, and a snapshot among them fills and empties the shared converter.
    const QImage picture = objectImage(objects, rec);

    QString name = call.field(1);
    if (name.isEmpty())
        name = rec.name;
    const QString dataFolder = app.paths().programDir() + QStringLiteral("Data\\");
    // The file asked about is the file written.
    const GivenFile target(app.paths(), dataFolder, name + suffix);
    const QString full = Paths::inFolder(dataFolder, target.name);
    // As for the page snapshot, the guard is asked before anything is written. The lines run
    // while it asks set their own error texts: a refusal is reported with this one.
    const bool allowed = CheckKill(app, target);
    app.state().ErrContext = QStringLiteral("Object Snapshot error occured");
    if (!allowed)
        throw RunError(RunError::PermissionDenied);

    // From here on no other line runs until the converter is empty again.
    Snapshots& snaps = app.snapshots();
    cDIBSection& dib = snaps.SnapDib();
    // The converter is shared with the page snapshot: it is left empty on every path.
    const struct Empty {
        cDIBSection& dib;
        ~Empty() { dib.ClearUp(); }
    } empty{dib};
    snaps.pictest = picture;
    dib.CreateFromPicture(snaps.pictest);
    snaps.LastSnapPath = QString(full).remove(dataFolder);
    const QString& file = target.path;
    if (!SaveJPG(dib, file, Snapshots::qualityOf(opt.text(Options::Text::JpegQuality)))) {
        app.state().ErrContext = QStringLiteral("Failed to save the picture to the file: '") + full + u'\'';
        app.errors().ErrLog();
    }
    dib.ClearUp();
    // The status names the file as this system's path.
    app.shell().statusReport(file, false);
}

}  // namespace

QImage canvasPicture(const PlotObjRec& rec)
{
    PictureBox* canvas = rec.control ? rec.control->canvas() : nullptr;
    if (!canvas)
        throw RunError(RunError::NotSupported);
    return canvas->image();
}

void registerObjectSnapshots(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("SNAP"), [&objects](ObjectCall& call) { snapObject(objects, call); });
}

}  // namespace tw
