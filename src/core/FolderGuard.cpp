#include "core/FolderGuard.h"

#include "core/EngineContext.h"
#include "core/Shell.h"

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

bool withinOwnFolders(EngineContext& app, const QString& nativePath)
{
    const Paths& paths = app.paths();
    const QString target = canonicalPath(nativePath);
    const QString program = canonicalPath(paths.programDir());
    const QString macroFile = app.shell().CommonDialog2.FileName;
    const QString macroDir = macroFile.isEmpty()
                                 ? QString()
                                 : canonicalPath(QFileInfo(paths.toNative(macroFile)).absolutePath());
    return within(target, program) || within(target, macroDir);
}

}  // namespace tw
