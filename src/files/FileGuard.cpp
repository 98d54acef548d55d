#include "files/FileGuard.h"

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/Options.h"
#include "core/Dialogs.h"

#include <QFileInfo>


namespace tw {

namespace {

bool restrictedExtension(const QString& path)
{
    // The name of the file itself, the last part of the path: a folder's dots are none of its
    // type, and neither are blanks around it ("x.exe /" writes "x.exe ", a program's file).
    const QString name = trim(QFileInfo(path).fileName());
    // The first "." among the last five characters starts the extension, unless it is the
    // name's first character.
    const int from = std::max(1, int(name.size()) - 4);
    const int dot = instrCI(name, u".", from);
    if (dot <= 1)
        return false;
    const QString ext = ucase(name.mid(dot));
    for (const char* r : {"EXE", "DLL", "OCX", "COM", "SYS", "VBS"})
        if (ext == QLatin1String(r))
            return true;
    return false;
}

}  // namespace

GivenFile::GivenFile(const Paths& paths, const QString& folder, const QString& given)
    : name(trim(given)), path(paths.filePath(folder, given))
{
}

GivenFile::GivenFile(const QString& given, QString writersPath) : name(trim(given)), path(std::move(writersPath)) {}

bool CheckKill(EngineContext& app, const GivenFile& file)
{
    Dialogs& dialogs = app.dialogs();
    const QString& name = file.name;
    if (restrictedExtension(file.path) || name.contains(u'*') || name.contains(u'?')) {
        dialogs.msgBoxCritical(QStringLiteral("A restricted file type has attempted to be accessed.\r\n") + file.path
                               + QStringLiteral("\r\nAccess denied"));
        return false;
    }
    if (!app.shell().isChecked(QStringLiteral("mnuReqApp")))
        return true;
    if (!Paths::isFullPath(name) && !name.contains(QLatin1String("..")))
        return true;

    const Paths& paths = app.paths();
    const QString docs = app.state().DocPath;
    const QString target = canonicalPath(file.path);

    // The two logs under their relative names are the program's own files.
    const Options& opt = app.optionValues();
    for (const Options::Text box : {Options::Text::DataFileName, Options::Text::MessageFileName}) {
        const QString logName = opt.text(box);
        if (Paths::isFullPath(trim(logName)) || docs.isEmpty())
            continue;
        if (canonicalPath(paths.filePath(docs, logName)) == target)
            return true;
    }

    if (withinOwnFolders(app, target))
        return true;
    return dialogs.msgBoxYesNo(QStringLiteral("A file outside the macro directory is being access for change.\r\n")
                               + file.path + QStringLiteral("\r\nAllow access?"));
}

bool CheckKill(EngineContext& app, const QString& killstr)
{
    return CheckKill(app, GivenFile(app.paths(), app.state().DocPath, killstr));
}

}  // namespace tw
