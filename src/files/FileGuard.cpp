#include "files/FileGuard.h"

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/Options.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "files/Logs.h"

#include <QFileInfo>
#include <optional>
#include <utility>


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

// One box of the guard at a time. A box lets events run, and with them the lines that keep
// arriving (a board's, a timer's macro, the plot reaching its maximum again): a box of the
// guard that they would raise is not shown over the one up. nullopt: not shown. What was
// refused unasked meanwhile is told once, after the answer.
template <typename Show>
std::optional<bool> oneBox(EngineContext& app, Show show)
{
    ProgramState& st = app.state();
    if (st.guardBoxUp)
        return std::nullopt;
    bool answer = false;
    {
        st.guardBoxUp = true;
        const struct Down {
            bool& up;
            ~Down() { up = false; }
        } down{st.guardBoxUp};
        answer = show();
    }
    if (const int n = std::exchange(st.guardUnasked, 0); n > 0) {
        const QString told =
            QStringLiteral("Refused unasked while the Security Request box was up: ") + QString::number(n);
        app.shell().statusReport(told);
        app.errors().writeFailureLine(QStringLiteral("frmmain.CheckKill"), told);
    }
    // Data-log records that waited for the box ask about their log now.
    app.logs().guardBoxDown();
    return answer;
}

}  // namespace

GivenFile::GivenFile(const Paths& paths, const QString& folder, const QString& given)
    : name(trim(given)), path(paths.filePath(folder, given))
{
}

GivenFile::GivenFile(const QString& given, QString writersPath) : name(trim(given)), path(std::move(writersPath)) {}

GuardAnswer judgeAccess(EngineContext& app, const GivenFile& file)
{
    Dialogs& dialogs = app.dialogs();
    const QString& name = file.name;
    if (restrictedExtension(file.path) || name.contains(u'*') || name.contains(u'?')) {
        const bool shown = oneBox(app, [&] {
            dialogs.msgBoxCritical(QStringLiteral("A restricted file type has attempted to be accessed.\r\n")
                                   + file.path + QStringLiteral("\r\nAccess denied"));
            return false;
        }).has_value();
        if (!shown)
            noteUnasked(app);
        return GuardAnswer::Refused;
    }
    if (!app.shell().isChecked(QStringLiteral("mnuReqApp")))
        return GuardAnswer::Allowed;
    if (!Paths::isFullPath(name) && !name.contains(QLatin1String("..")))
        return GuardAnswer::Allowed;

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
            return GuardAnswer::Allowed;
    }

    if (withinOwnFolders(app, target))
        return GuardAnswer::Allowed;
    const std::optional<bool> yes = oneBox(app, [&] {
        return dialogs.msgBoxYesNo(QStringLiteral("A file outside the macro directory is being access for change.\r\n")
                                   + file.path + QStringLiteral("\r\nAllow access?"));
    });
    if (!yes)
        return GuardAnswer::Unasked;
    return *yes ? GuardAnswer::Allowed : GuardAnswer::Refused;
}

bool CheckKill(EngineContext& app, const GivenFile& file)
{
    const GuardAnswer answer = judgeAccess(app, file);
    if (answer == GuardAnswer::Unasked)
        noteUnasked(app);
    return answer == GuardAnswer::Allowed;
}

bool CheckKill(EngineContext& app, const QString& killstr)
{
    return CheckKill(app, GivenFile(app.paths(), app.state().DocPath, killstr));
}

bool guardQuestion(EngineContext& app, const QString& text, const QString& title)
{
    const std::optional<bool> yes = oneBox(app, [&] { return app.dialogs().msgBoxYesNo(text, title); });
    if (!yes)
        noteUnasked(app);
    return yes.value_or(false);
}

void noteUnasked(EngineContext& app) { ++app.state().guardUnasked; }

}  // namespace tw
