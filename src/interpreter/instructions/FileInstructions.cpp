// The file family of the "!" instructions: the logging switches (SAVD SAVM ASAV ASNP AUTT AUTP
// TSMP), the log names and the automatic save names (NAMD NAMM NAMS NAMA), trimming and
// deleting the logs (LIMD LIMM DELD DELM), the device's own data-log records (LOGD LOGR), the
// file-name and whole-window options (APDT FORM), the file-access question (SECR) and filling
// a template with live values (TMPL) and the replays of the data log (PLOG HLOG).

#include "core/EngineContext.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/LogReplay.h"
#include "files/Logs.h"
#include "files/Snapshots.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/FieldSplit.h"
#include "link/Options.h"
#include "macro/Expansion.h"
#include "plot/Plot.h"

#include <QFile>
#include <functional>

namespace tw {

namespace {

// A menu check mark from the switch form of the argument, then the "logging" status panel.
void loggingSwitch(EngineContext& app, KeywordTable& table, const char* keyword, const char* item)
{
    table.add(QLatin1String(keyword), [&app, item](Instruction& ins) {
        app.shell().setChecked(QLatin1String(item), switchOn(ins.param));
        app.shell().updatelogging();
    });
}

// Whether a name box still holds what it held: the guard may ask, and the lines run under its
// box may name the file anew or have a new plot put the default back. Theirs came later and
// stands.
class NameSet {
public:
    NameSet(EngineContext& app, Options::Text box)
        : m_app(app), m_box(box), m_text(app.optionValues().text(box)), m_restores(app.state().defaultsRestored)
    {
    }
    bool operator()() const
    {
        return m_app.optionValues().text(m_box) == m_text && m_app.state().defaultsRestored == m_restores;
    }

private:
    EngineContext& m_app;
    Options::Text m_box;
    QString m_text;
    unsigned m_restores;
};

// An options box takes the trimmed argument when the file-access guard allows the file that
// the name will stand for: `fileOf` is the name function of the box's writer.
void guardedName(EngineContext& app, KeywordTable& table, const char* keyword, Options::Text box,
                 std::function<GivenFile(const QString& name)> fileOf)
{
    table.add(QLatin1String(keyword), [&app, box, fileOf = std::move(fileOf)](Instruction& ins) {
        const QString name = trim(ins.param);
        const NameSet unchanged(app, box);
        if (CheckKill(app, fileOf(name)) && unchanged())
            app.optionValues().setText(box, name);
    });
}

void fillTemplate(EngineContext& app, const QString& param)
{
    FieldSplitter& fields = app.fields();
    fields.ParseData(param);
    const QString name = trim(fields.ParsedFields.value(0));
    QString outName = trim(fields.ParsedFields.value(1));
    if (outName.isEmpty())
        outName = name;
    const Paths& paths = app.paths();
    const QString source = paths.filePath(paths.programDir() + QStringLiteral("macro\\"), name);
    // A name that is no full path is written lower-cased in the program's data folder.
    const GivenFile output(paths, paths.programDir() + QStringLiteral("data\\"),
                           Paths::isFullPath(outName) ? outName : outName.toLower());
    app.state().ErrContext = QStringLiteral("File not found: ") + source;
    // A template is a text of the macro folder, as a macro file is; nothing is written when
    // it cannot be read.
    QString text = fromBytes(readFileOrThrow(app, QStringLiteral("frmmain.ProcessData"), source,
                                             FileBound::kMacroFile, RunError::FileNotFound));
    if (!CheckKill(app, output)) {
        app.state().ErrContext.clear();
        return;
    }
    text = replacedata(app, text, 0);
    text.replace(QLatin1String("\\n"),
                 containsCI(output.path, u"htm") ? QStringLiteral("<BR>") : QStringLiteral("\r\n"));
    const QByteArray bytes = toBytes(text) + "\r\n";
    // The template was found: an output that is refused (not a file, read-only, no such
    // folder) or not taken whole (a full disk) is told with its own name.
    ReplacingFile file(output.path);
    auto failed = [&](RunError::Kind kind) {
        app.state().ErrContext = QString::fromUtf8(RunError::describe(kind)) + QStringLiteral(": ") + output.path;
        throw RunError(kind);
    };
    if (!file.open())
        failed(RunError::PermissionDenied);
    if (!file.write(bytes) || !file.commit())
        failed(RunError::DeviceIOError);
    app.state().ErrContext.clear();
}

}  // namespace

void registerFileInstructions(EngineContext& app, KeywordTable& table)
{
    loggingSwitch(app, table, "SAVD", "mnuSavDat");
    loggingSwitch(app, table, "SAVM", "mnuSaveMsgs");
    loggingSwitch(app, table, "ASAV", "mnuAutoSave");
    loggingSwitch(app, table, "ASNP", "mnuAutoSnap");
    auto autoBase = [&app](bool time) {
        Shell& w = app.shell();
        w.setChecked(QStringLiteral("mnuAutoTime"), time);
        w.setChecked(QStringLiteral("mnuAutoPoints"), !time);
        w.updatelogging();
    };
    table.add(QStringLiteral("AUTT"), [autoBase](Instruction&) { autoBase(true); });
    table.add(QStringLiteral("AUTP"), [autoBase](Instruction&) { autoBase(false); });
    table.add(QStringLiteral("TSMP"), [&app](Instruction& ins) { app.shell().setTimeStamp(switchOn(ins.param)); });
    table.add(QStringLiteral("APDT"), [&app](Instruction& ins) {
        app.optionValues().setCheck(Options::Check::AppendDateTime, switchOn(ins.param) ? 1 : 0);
    });
    table.add(QStringLiteral("FORM"), [&app](Instruction& ins) {
        const bool on = switchOn(ins.param);
        app.shell().setChecked(QStringLiteral("mnuForm"), on);
        app.optionValues().setCheck(Options::Check::WholeForm, on ? 1 : 0);
    });

    auto logFile = [&app](const QString& name) { return app.logs().logFile(name); };
    guardedName(app, table, "NAMD", Options::Text::DataFileName, logFile);
    guardedName(app, table, "NAMM", Options::Text::MessageFileName, logFile);
    // The automatic snapshot and save at the maximum add their folder and ending: the guard
    // judges that file, without the date and time, which only the moment of writing gives
    // and which changes neither the folder nor the type. The snapshot's folder follows the
    // page shown when it is taken: it judges again when that makes another file.
    table.add(QStringLiteral("NAMS"), [&app](Instruction& ins) {
        const QString name = trim(ins.param);
        const NameSet unchanged(app, Options::Text::AutoSnapName);
        if (app.snapshots().allowsBoxName(name) && unchanged())
            app.optionValues().setText(Options::Text::AutoSnapName, name);
    });
    guardedName(app, table, "NAMA", Options::Text::AutoSaveTitle, [&app](const QString& name) {
        return GivenFile(name, autoSaveName(app.paths(), name, false, QDateTime()));
    });

    table.add(QStringLiteral("LIMD"), [&app](Instruction& ins) { app.logs().LimData(val(ins.param)); });
    table.add(QStringLiteral("LIMM"), [&app](Instruction& ins) { app.logs().LimMsg(val(ins.param)); });
    // No window events between closing and deleting: a line taken meanwhile would reopen the
    // log and write into the file about to go.
    table.add(QStringLiteral("DELD"), [&app](Instruction&) {
        app.logs().CloseDatFile();
        app.logs().DelDatFile();
    });
    table.add(QStringLiteral("DELM"), [&app](Instruction&) { app.logs().DelMsgFile(); });

    // LOGD: the argument as it stands (separator included), stamped with the clock; the log is
    // reopened first, so that a new name takes effect (records waiting for the guard's question
    // go first when the name still stands for their file). A failure closes, reopens and writes
    // once more; a second failure goes to the interpreter's error path.
    table.add(QStringLiteral("LOGD"), [&app](Instruction& ins) {
        Logs& logs = app.logs();
        QString r = ins.param;
        try {
            if (app.shell().toolValue(QStringLiteral("TimeStamp")) == 1)
                r = app.interpreter().logStamp() + u',' + r;
            logs.closeFile();
            logs.writeDataRecord(r);
        } catch (const std::exception&) {
            logs.closeFile();
            logs.writeDataRecord(r);
        }
    });
    // LOGR: the argument after its separator, stamped with the time the line was taken; an
    // open log stays open.
    table.add(QStringLiteral("LOGR"), [&app](Instruction& ins) {
        const TimeBase& in = app.plot().time;
        QString r = ins.param.mid(1);
        if (app.shell().toolValue(QStringLiteral("TimeStamp")) == 1) {
            // The second the stamp shows, whatever the system's date form it is shown in.
            const Clock::Reading& at = in.lineClock;
            const QTime second = QTime::fromMSecsSinceStartOfDay(at.msecs / 1000 * 1000);
            const QString when = at.date.isValid()
                                     ? formatDateTime(QDateTime(at.date, second), u"mm/dd/yy hh:mm:ss")
                                     : in.lineStamp;
            r = when + hundredths(in.lineTime) + u',' + r;
        }
        app.logs().writeDataRecord(r);
    });

    // PLOG and HLOG: the data log closed and replayed, its lines run by nested passes before
    // this line ends.
    table.add(QStringLiteral("PLOG"), [&app](Instruction&) {
        app.logs().CloseDatFile();
        logPlotRaw(app, replayFileName(app));
    });
    table.add(QStringLiteral("HLOG"), [&app](Instruction&) {
        app.logs().CloseDatFile();
        logPlotTimed(app, replayFileName(app));
    });

    table.add(QStringLiteral("SECR"), [&app](Instruction& ins) {
        Shell& w = app.shell();
        if (switchOn(ins.param)) {
            w.setChecked(QStringLiteral("mnuReqApp"), true);
            return;
        }
        if (guardQuestion(app, QStringLiteral("File security is being DISABLED.\r\nAllow?")))
            w.setChecked(QStringLiteral("mnuReqApp"), false);
    });

    table.add(QStringLiteral("TMPL"), [&app](Instruction& ins) { fillTemplate(app, ins.param); });
}

}  // namespace tw
