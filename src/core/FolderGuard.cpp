#include "core/FolderGuard.h"

#include "core/EngineContext.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>

namespace tw {

namespace {

// Within `folder` (canonical, no final "/") at a separator boundary.
bool within(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + u'/');
}

// The folder of the macro file last run, canonical; empty when there is none or when it is the
// root, the home folder (or the folder that "c:\" stands for) or a folder holding one of them:
// a macro file there would put all of it inside.
QString macroFolderInside(EngineContext& app)
{
    const QString ran = app.state().ranMacroFolder;
    if (ran.isEmpty())
        return {};
    const QString folder = canonicalPath(ran);
    for (const QString& home : {QDir::homePath(), app.paths().driveRoot()})
        if (within(canonicalPath(home), folder))
            return {};
    return folder;
}

}  // namespace

QString canonicalPath(const QString& nativePath)
{
    const QString abs = QDir::isAbsolutePath(nativePath) ? nativePath : QDir::current().absoluteFilePath(nativePath);
    // Component by component, so that a link is followed before a ".." after it climbs.
    QString cur = QStringLiteral("/");
    bool exists = true;
    for (const QString& part : abs.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            const qsizetype slash = cur.lastIndexOf(u'/');
            cur = slash <= 0 ? QStringLiteral("/") : cur.left(slash);
            continue;
        }
        cur = cur == QLatin1String("/") ? cur + part : cur + u'/' + part;
        if (exists) {
            const QFileInfo info(cur);
            if (info.exists() || info.isSymLink()) {
                const QString c = info.canonicalFilePath();
                if (!c.isEmpty())
                    cur = c;
            } else {
                exists = false;  // nothing below a missing folder can be a link
            }
        }
    }
    return cur;
}

bool liesWithin(const QString& nativePath, const QString& nativeFolder)
{
    return within(canonicalPath(nativePath), canonicalPath(nativeFolder));
}

bool withinOwnFolders(EngineContext& app, const QString& nativePath)
{
    const QString target = canonicalPath(nativePath);
    const QString program = canonicalPath(app.paths().programDir());
    return within(target, program) || within(target, macroFolderInside(app));
}

}  // namespace tw
