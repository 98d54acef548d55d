// The program and settings-store family of the "!" instructions: opening a document with the
// system's opener (APPA), starting another program (APPE), typing keys into it (APPS), a value
// of the per-user store (SREG), the named configuration sets (SSET GSET) and the language
// choice (LANG).
//
// APPA and APPE are reachable from device text. Nothing goes through a shell: a command is
// split into a program and its arguments, and the system's opener gets documents only; while
// "Security Request" is checked the user is asked before anything runs.

#include "core/EngineContext.h"
#include "core/RegularFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/FieldSplit.h"
#include "platform/Programs.h"
#include "core/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tw {

namespace {

// The question asked before a program runs on a macro's or a device's word.
bool allowedToRun(EngineContext& app, const QString& what)
{
    if (!app.shell().isChecked(QStringLiteral("mnuReqApp")))
        return true;
    return guardQuestion(app,
                         QStringLiteral("The application \r\n") + what +
                             QStringLiteral("\r\n is being started by a macro.\r\n"
                                            "ALLOW THE APPLICATION TO BE STARTED?\r\n"
                                            "Click NO if unsure of the source"),
                         QStringLiteral("Application Startup"));
}

// The program and its arguments as they will run: an argument that holds blanks (or nothing)
// is shown in quotes, so that the user sees where each one ends.
QString commandText(const QString& program, const QStringList& args)
{
    QString t = program;
    for (const QString& a : args)
        t += a.isEmpty() || a.contains(u' ') ? QStringLiteral(" \"") + a + u'"' : u' ' + a;
    return t;
}

// A file that the system's opener would run rather than show: executable, a launcher entry,
// a script.
bool runsAsProgram(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        return true;
    static const QStringList kRunnable = {
        QStringLiteral("desktop"), QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("csh"),
        QStringLiteral("zsh"),     QStringLiteral("ksh"),  QStringLiteral("py"),   QStringLiteral("pl"),
        QStringLiteral("rb"),      QStringLiteral("php"),  QStringLiteral("jar"),  QStringLiteral("js"),
        QStringLiteral("bat"),     QStringLiteral("cmd"),  QStringLiteral("ps1"),  QStringLiteral("appimage"),
        QStringLiteral("run"),     QStringLiteral("command"), QStringLiteral("msi"), QStringLiteral("scr")};
    if (kRunnable.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    QFile f;
    return openRegularFile(path, f) == FileFault::None && f.read(2) == "#!";
}

void openDocument(EngineContext& app, const QString& p)
{
    ProgramState& st = app.state();
    st.ErrContext = QStringLiteral("Could not find file for !APPA ") + p;
    const GivenFile file(app.paths(), st.DocPath, p);
    const QString& path = file.path;
    // Looked at without waiting: only a regular file is a document (a pipe's open would wait).
    if (QFile f; openRegularFile(path, f) != FileFault::None) {
        st.lastTaskId = false;  // the opener's answer for a file it cannot find
        throw RunError(RunError::FileNotFound);
    }
    st.ErrContext.clear();
    if (!CheckKill(app, file))
        return;
    if (runsAsProgram(path) && !allowedToRun(app, path))
        return;
    st.lastTaskId = app.dialogs().openDocument(path);
}

void startProgram(EngineContext& app, const QString& p)
{
    ProgramState& st = app.state();
    st.ErrContext = QStringLiteral("Could not find application");
    QStringList args = QProcess::splitCommand(trim(p));
    if (args.isEmpty())
        throw RunError(RunError::FileNotFound);
    QString program = args.takeFirst();
    if (program.contains(u'\\') || program.contains(u':'))
        program = app.paths().toNative(program);
    if (!allowedToRun(app, commandText(program, args)))
        return;
    const auto pid = app.programs().start(program, args, app.paths().programDir());
    if (!pid)
        throw RunError(RunError::FileNotFound);
    st.lastTaskId = *pid;
}

void sendKeys(EngineContext& app, const QString& p)
{
    ProgramState& st = app.state();
    st.errorReported = false;
    st.ErrContext = QStringLiteral("Application not open");
    // Only a program started by APPE in this run, while it runs: APPA's result names none.
    const QVariant& id = st.lastTaskId;
    Programs& programs = app.programs();
    if (id.typeId() != QMetaType::LongLong || !programs.runsStarted(id.toLongLong()) ||
        !programs.activate(id.toLongLong()))
        throw RunError(RunError::InvalidCall);
    if (!programs.typeKeys(id.toLongLong(), p))
        throw RunError(RunError::InvalidCall);
}

}  // namespace

void registerProgramInstructions(EngineContext& app, KeywordTable& table)
{
    table.add(QStringLiteral("APPA"), [&app](Instruction& ins) { openDocument(app, ins.param); });
    table.add(QStringLiteral("APPE"), [&app](Instruction& ins) { startProgram(app, ins.param); });
    table.add(QStringLiteral("APPS"), [&app](Instruction& ins) { sendKeys(app, ins.param); });

    // "key,value": both not empty; the key trimmed, the value as given up to the next comma.
    table.add(QStringLiteral("SREG"), [&app](Instruction& ins) {
        FieldSplitter& fields = app.fields();
        fields.ParseData(ins.param);
        const QString key = trim(fields.ParsedFields.value(0));
        const QString value = fields.ParsedFields.value(1);
        if (!key.isEmpty() && !value.isEmpty())
            app.settings().set(QStringLiteral("User"), key, value);
    });
    table.add(QStringLiteral("LANG"), [&app](Instruction& ins) {
        app.settings().set(QStringLiteral("Settings"), QStringLiteral("Lang"), trim(ins.param));
    });

    table.add(QStringLiteral("SSET"), [&app](Instruction& ins) {
        QString name = trim(ins.param);
        app.shell().saveConfig(name);
    });
    table.add(QStringLiteral("GSET"), [&app](Instruction& ins) {
        QString name = trim(ins.param);
        app.shell().getCOnfig(name);
    });
}

}  // namespace tw
