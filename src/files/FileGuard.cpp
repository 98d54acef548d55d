#include "files/FileGuard.h"

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/Options.h"
#include "core/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tw {

namespace {

bool restrictedExtension(const QString& name)
{
    // The first "." among the last five characters starts the extension, unless it is the
    // name's first character.
    const int from = std::max(1, int(name.size()) - 4);
    const int dot = instrCI(name, u".", from);
    if (dot <= 1)
        return false;
    const QString ext = name.mid(dot).toUpper();
    for (const char* r : {"EXE", "DLL", "OCX", "COM", "SYS", "VBS"})
        if (ext == QLatin1String(r))
            return true;
    return false;
}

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

bool CheckKill(EngineContext& app, const QString& killstr)
{
    Dialogs& dialogs = app.dialogs();
    if (restrictedExtension(killstr) || killstr.contains(u'*') || killstr.contains(u'?')) {
        dialogs.msgBoxCritical(QStringLiteral("A restricted file type has attempted to be accessed.\r\n") + killstr
                               + QStringLiteral("\r\nAccess denied"));
        return false;
    }
    if (!app.shell().isChecked(QStringLiteral("mnuReqApp")))
        return true;
    // A rooted name names a place of its own as surely as a drive colon does.
    // Blanks around a name are no part of the file it names (the name boxes keep it trimmed).
    const QString name = trim(killstr);
    const bool rooted = name.startsWith(u'/');
    if (!name.contains(u':') && !name.contains(QLatin1String("..")) && !rooted)
        return true;

    const Paths& paths = app.paths();
    const QString docs = app.state().DocPath;
    // A relative name lies in the documents folder, where the logs place it.
    const QString target = canonicalPath(paths.toNative(name, name.contains(u':') || rooted ? QString() : docs));

    // The two logs under their relative names are the program's own files.
    const Options& opt = app.optionValues();
    for (const Options::Text box : {Options::Text::DataFileName, Options::Text::MessageFileName}) {
        const QString logName = opt.text(box);
        if (logName.contains(u':') || logName.startsWith(u'/') || docs.isEmpty())
            continue;
        if (canonicalPath(paths.toNative(logName, docs)) == target)
            return true;
    }

    if (withinOwnFolders(app, target))
        return true;
    return dialogs.msgBoxYesNo(QStringLiteral("A file outside the macro directory is being access for change.\r\n")
                               + killstr + QStringLiteral("\r\nAllow access?"));
}

}  // namespace tw
