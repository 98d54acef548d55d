// The macro runner: a routine runs by having its text put in front of the receive buffer, so the
// interpreter takes its lines next, before any device data already waiting; a "!MACR" line
// inside a routine therefore runs the called routine completely first, like a subroutine.
// Besides `MacRun` and `MacParse` this holds the routine triggers: the macro timer, the double
// clicks on the plot pages and "Run Start-up Macro".

#include "macro/MacroEngine.h"

#include "core/EngineContext.h"
#include "link/ReceiveBuffer.h"
#include "core/ErrorLog.h"
#include "core/FolderGuard.h"
#include "core/Paths.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "link/LinkOptions.h"
#include "link/ReceiveQueue.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"
#include "core/LogList.h"

#include <QEvent>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <exception>

namespace tw {

namespace {

const QString kProc = QStringLiteral("frmmain.MacRun");

// Position of the last folder separator of a name ("\" or "/"), -1 when there is none.
qsizetype lastSeparator(const QString& name) { return std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')); }

// The routine named `name` in a macro text: it starts after the line that holds name & ":"
// (found anywhere, in any case); with no line end after the label, the whole text. False when
// the label does not occur.
bool findRoutine(const QString& text, const QString& name, QString& routine)
{
    const qsizetype at = instrCI(text, name + u':') - 1;
    if (at < 0)
        return false;
    const qsizetype cr = text.indexOf(u'\r', at);
    routine = cr < 0 ? text : text.mid(cr + 1);
    return true;
}

// Double clicks on the two plot pages.
class DblClickFilter : public QObject {
public:
    DblClickFilter(MacroEngine& engine, QObject* page0, QObject* page1)
        : m_engine(engine), m_page0(page0), m_page1(page1)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (watched == m_page0)
                m_engine.PicData_DblClick();
            else if (watched == m_page1)
                m_engine.PicData2_DblClick();
        }
        return false;
    }

private:
    MacroEngine& m_engine;
    QObject* m_page0;
    QObject* m_page1;
};

}  // namespace

MacroEngine::~MacroEngine() = default;

QString MacroEngine::macroFolder() const { return m_app.paths().programDir() + QStringLiteral("Macro\\"); }

QString MacroEngine::defaultMacroFile(const QString& name) const
{
    // Only the name's own ending goes: a ".twm" inside it ("a.twm.b", "v.twm/x.twm") is part
    // of the name, and cutting it out would name another file than the one judged and run.
    QString n = ucase(trim(name));
    if (n.endsWith(QLatin1String(".TWM")) || n.endsWith(QLatin1String(".TXT")))
        n.chop(4);
    return Paths::inFolder(macroFolder(), n);
}

QString MacroEngine::defaultMacroFile() const { return defaultMacroFile(m_app.state().StartUpMac); }

bool MacroEngine::defaultMacroInMacroFolder(const QString& name) const
{
    // No name at all stands for no default macro, which runs nothing: the program's own save
    // writes it so when "(ME)" names none.
    if (trim(name).isEmpty())
        return true;
    // Otherwise the name stands for a file only when its last part names one: "SUB/", ".",
    // ".." or ".twm" name a folder or nothing ("Macro/SUB/.TWM"), which no road could run.
    const QString base = defaultMacroFile(name);
    const QString last = base.mid(lastSeparator(base) + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return false;
    const Paths& paths = m_app.paths();
    const QString folder = paths.toNative(macroFolder());
    const QString file = defaultMacroFile(name) + QStringLiteral(".TWM");
    for (const QString& read : {file, olderForm(file)})
        if (!liesWithin(paths.toNative(read), folder))
            return false;
    return true;
}

QString MacroEngine::defaultMacroNamed(const QString& name, bool older) const
{
    // The name as it was given: only the ending goes, and the one the read added comes in
    // lower case, the ending given kept where it is the one read.
    QString n = trim(name);
    QString ending;
    if (const QString upper = ucase(n); upper.endsWith(QLatin1String(".TWM")) || upper.endsWith(QLatin1String(".TXT"))) {
        ending = n.right(4);
        n.chop(4);
    }
    if (!older)
        n += ucase(ending) == QLatin1String(".TWM") ? ending : QStringLiteral(".twm");
    else if (!ucase(n).endsWith(QLatin1String(".TXT")))  // "x.txt.twm" reads "x.txt"
        n += ucase(ending) == QLatin1String(".TXT") ? ending : QStringLiteral(".txt");
    return deriveName(Derived::ShortNameAnyCase, Paths::inFolder(macroFolder(), n));
}

QString MacroEngine::olderForm(const QString& path)
{
    QString name = ucase(path);
    if (!name.endsWith(QLatin1String(".TWM")))
        return name;
    name.chop(4);
    if (name.endsWith(QLatin1String(".TXT")))
        name.chop(4);
    return name + QStringLiteral(".TXT");
}

QString MacroEngine::lookupTableFile() const { return defaultMacroFile() + QStringLiteral(".TWT"); }

void MacroEngine::wire()
{
    Shell& w = m_app.shell();
    w.hooks.clearMacroCall = [this] { MacCallText.clear(); };
    w.hooks.stopMacroTimer = [this] { tmrMac->stop(); };

    tmrMac = new QTimer(w.plotArea());  // lives as long as the main window
    tmrMac->setObjectName(QStringLiteral("tmrMac"));
    tmrMac->setInterval(10000);
    QObject::connect(tmrMac, &QTimer::timeout, tmrMac,
                     [this] { trapped(m_app, QStringLiteral("frmmain.tmrMac"), [this] { tmrMac_Timer(); }); });

    Plot& plot = m_app.plot();
    m_dblClickFilter = std::make_unique<DblClickFilter>(*this, plot.PicData, plot.PicData2);
    plot.PicData->installEventFilter(m_dblClickFilter.get());
    plot.PicData2->installEventFilter(m_dblClickFilter.get());

    w.wireCommand(QStringLiteral("mnuRunSU"), [this] { mnuRunSU_Click(); });
}

// --- Triggers ---------------------------------------------------------------------------------

void MacroEngine::tmrMac_Timer()
{
    ProcTrace trace(m_app, "tmrMac");
    queueEventCode(m_app, QStringLiteral("!MACR .TIMER"));
}

void MacroEngine::setMacroTimerEnabled(bool on)
{
    if (on && tmrMac->interval() > 0) {
        if (!tmrMac->isActive())
            tmrMac->start();
    } else {
        tmrMac->stop();
    }
}

void MacroEngine::PicData_DblClick()
{
    ProcTrace trace(m_app, "PicData_DblClick");
    trapped(m_app, QStringLiteral("frmmain.PicData_DblClick"), [this] {
        if (m_app.shell().isChecked(QStringLiteral("mnuMacClick")))
            queueEventCode(m_app, QStringLiteral("!MACR .DblCLICK"));
    });
}

void MacroEngine::PicData2_DblClick()
{
    ProcTrace trace(m_app, "PicData2_DblClick");
    trapped(m_app, QStringLiteral("frmmain.PicData2_DblClick"), [this] {
        if (m_app.shell().isChecked(QStringLiteral("mnuMacClick")))
            queueEventCode(m_app, QStringLiteral("!MACR .DblCLICK"));
    });
}

void MacroEngine::mnuRunSU_Click()
{
    ProgramState& st = m_app.state();
    QString name = ucase(st.StartUpMacT);
    name.remove(QLatin1String(".TWM"));
    name.remove(QLatin1String(".TXT"));
    // The stored name was cleaned as it was read, but cutting the endings out can join what is
    // left into a marker again ("(C.TXTR)" becomes "(CR)"): what goes into the line is cleaned.
    name = storedData(m_app, QStringLiteral("frmmain.mnuRunSU_Click"), QStringLiteral("startupmac2"), name);
    QString line = QStringLiteral("!MACR ") + name;
    if (!st.startUpParams.isEmpty())
        line += u',' + st.startUpParams;
    line += u'\r';
    // The line names a file the user chose, whose name may hold letters beyond ASCII.
    m_app.rawdatain().setText(line);
    st.CurrentMacroFile = name;
}

// --- Calls --------------------------------------------------------------------------------------

void MacroEngine::MACR(const QString& param)
{
    // The whole text, routine name and values included, runs in upper case and without the
    // macro file extensions.
    QString p = ucase(param);
    p.remove(QLatin1String(".TWM"));
    p.remove(QLatin1String(".TXT"));
    runCall(p);
}

void MacroEngine::runDefaultRoutine(const QString& values)
{
    // The data line reached the statistics on its own road already (under "Use analog data
    // for macro only" the macro-only road counted it); the call only stores its values.
    struct Counted {
        bool& flag;
        explicit Counted(bool& f) : flag(f) { flag = true; }
        ~Counted() { flag = false; }
    } counted(m_statsCounted);
    // The call's text names no file: the default macro's file is the one its name stands for.
    runCall(Call{defaultMacroFile(), splitCallText(QStringLiteral(".default,") + values).callText});
}

// The file part is the text before the first ","; the routine starts at the first "." after the
// file part's last folder separator, unless another "." follows it.
MacroEngine::CallText MacroEngine::splitCallText(const QString& p)
{
    CallText t;
    const qsizetype k = p.indexOf(u',');
    if (k < 0) {
        t.filePart = trim(p);
    } else {
        t.filePart = trim(QStringView(p).left(k));
        t.callText = trim(QStringView(p).mid(k));
        if (t.callText.startsWith(u','))
            t.callText.remove(0, 1);
    }
    const qsizetype b = lastSeparator(t.filePart);
    const qsizetype d = t.filePart.indexOf(u'.', std::max<qsizetype>(b, 0));
    if (d >= 0 && t.filePart.mid(d + 1, 1) != QLatin1String(".")) {
        t.callText = t.filePart.mid(d) + u',' + t.callText;
        t.filePart.truncate(d);
        t.routineAlone = d == 0;
    }
    return t;
}

MacroEngine::Call MacroEngine::splitCall(const QString& p) const
{
    const ProgramState& st = m_app.state();
    const CallText t = splitCallText(p);
    QString n = t.routineAlone ? st.CurrentMacroFile : t.filePart;
    if (n.isEmpty())
        return Call{defaultMacroFile(), t.callText};
    n = ucase(n);
    if (t.routineAlone) {
        // The last macro file is a file name the program holds: only its own ending goes, so
        // the call reads the file last run (the default macro's, whose name may hold ".twm").
        if (n.endsWith(QLatin1String(".TWM")))
            n.chop(4);
    } else {
        n.remove(QLatin1String(".TWM"));
    }
    return Call{Paths::inFolder(macroFolder(), n), t.callText};
}

void MacroEngine::runCall(const QString& text) { runCall(splitCall(text)); }

void MacroEngine::runCall(const Call& c)
{
    MacCallText = c.callText;
    m_app.shell().CommonDialog2.FileName = c.file + QStringLiteral(".TWM");
    m_app.state().CurrentMacroFile = c.file;
    MacRun(0);
}

// --- MacParse ------------------------------------------------------------------------------------

void MacroEngine::MacParse()
{
    ProcTrace trace(m_app, "MacParse");
    MacRoutineName.clear();
    int s = 0;
    QString rest = MacCallText;
    if (rest.startsWith(u'.') && !rest.startsWith(QLatin1String(".."))) {
        rest.remove(0, 1);
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0) {
            MacRoutineName = rest;
            rest.clear();
        } else {
            MacRoutineName = trim(QStringView(rest).left(comma));
            rest = rest.mid(comma + 1);
        }
        // "%" or "&" and a number after the name: the first slot the values go to.
        for (const QChar mark : {QChar(u'%'), QChar(u'&')}) {
            const qsizetype at = MacRoutineName.indexOf(mark);
            if (at < 0)
                continue;
            const auto index = cint(val(QStringView(MacRoutineName).mid(at + 1)));
            if (!index)
                throw RunError(RunError::Overflow);
            s = *index;
            MacRoutineName = trim(QStringView(MacRoutineName).left(at));
        }
    }
    if (rest.isEmpty())
        return;

    // Under "Use analog data for macro only" every value of a list must be a number, on every
    // call (the DEFAULT routine's too); only the statistics skip a call whose values counted.
    const bool numbers = m_app.shell().isChecked(QStringLiteral("mnuUseA"));
    const bool stats = numbers && !m_statsCounted;
    QString timeText;
    int c = 0;
    qsizetype from = 0;
    // A lone value is only stored; in a list every value up to the last one also counts in the
    // statistics under "Use analog data for macro only".
    const bool list = rest.indexOf(u',') >= 0;
    for (;;) {
        const qsizetype comma = rest.indexOf(u',', from);
        const QStringView v = comma < 0 ? QStringView(rest).mid(from) : QStringView(rest).mid(from, comma - from);
        if (s < 0 || s >= MacroVars::kVarCount)
            throw RunError(RunError::SubscriptOutOfRange);
        // An empty value leaves its slot alone, except the last one.
        if (comma < 0 || !v.isEmpty())
            m_vars.MacVars[size_t(s)] = v.toString();
        if (numbers && list) {
            if (c >= ChannelStats::kChannels)
                throw RunError(RunError::SubscriptOutOfRange);
            const std::optional<double> number = toNumber(v);
            if (!number)
                throw RunError(RunError::TypeMismatch);
            if (stats) {
                Plot& plot = m_app.plot();
                plot.stats.recordText(size_t(c), v, *number, [&] {
                    if (timeText.isEmpty())
                        timeText = plot.time.chanTimeText(m_app.clock());
                    return timeText;
                });
            }
            ++c;
        }
        if (comma < 0)
            break;
        ++s;
        from = comma + 1;
    }
}

// --- MacRun --------------------------------------------------------------------------------------

QString MacroEngine::derivedName(Derived how, const QString& from)
{
    for (const DerivedName& d : m_derived)
        if (d.how == how && d.from == from)
            return d.name;
    QString name = deriveName(how, from);
    m_derived[m_nextDerived++ % m_derived.size()] = {how, from, name};
    return name;
}

QString MacroEngine::deriveName(Derived how, const QString& from) const
{
    QString name = from;
    switch (how) {
    case Derived::ShortName:
    case Derived::ShortNameAnyCase: {
        const bool anyCase = how == Derived::ShortNameAnyCase;
        auto remove = [&](const QString& part) {
            name = anyCase ? replacedCI(name, part, {}) : replaced(name, part, {});
        };
        QString folder = m_app.paths().programDir();
        remove(folder + QStringLiteral("Macro\\"));
        folder.chop(1);
        remove(folder + QStringLiteral("\\Macro\\"));
        return name;
    }
    case Derived::OlderForm:
        return olderForm(name);
    // The files every other road of the default macro reads.
    case Derived::DefaultMacro:
        return defaultMacroFile(name) + QStringLiteral(".TWM");
    case Derived::DefaultMacroOlderForm:
        return olderForm(defaultMacroFile(name) + QStringLiteral(".TWM"));
    }
    return name;
}

// The macro file read whole, each line ending in CR alone: CR LF becomes CR, and a lone LF (as
// editors here write line ends) becomes CR too. A file that cannot be read gives no text and
// one error-log line. Every data line may run a routine: the file's bytes are kept until it
// changes on disk, and a missing file is reported without a throw. A run looks for up to four
// names (the file, its older form, the default macro and its older form): it tells a missing
// one once, `missTold` saying whether it has already.
QString MacroEngine::readMacroFile(const QString& path, bool& missTold)
{
    QString text;
    trapped(m_app, kProc, [&] {
        FileFault fault = FileFault::None;
        const std::optional<QByteArray> bytes = m_files.read(m_app.paths(), path, FileBound::kMacroFile, &fault);
        if (!bytes) {
            if (fault == FileFault::TooLarge && !missTold)
                tellTooLarge(m_app, kProc, m_app.paths().toNative(path), FileBound::kMacroFile);
            if (!missTold)
                logFailure(m_app, kProc, QString::fromUtf8(RunError::describe(RunError::FileNotFound)));
            missTold = true;
            return;
        }
        // The same kept bytes as last time (shared, so their storage is still theirs): the
        // same text.
        if (bytes->constData() != m_lastBytes.constData() || bytes->size() != m_lastBytes.size()) {
            m_lastBytes = *bytes;
            m_lastText = crLineBreaks(fromBytes(*bytes));
        }
        text = m_lastText;
    });
    return text;
}

void MacroEngine::MacRun(int flag)
{
    ProcTrace trace(m_app, "MacRun");
    MacParse();

    ProgramState& st = m_app.state();
    Shell& w = m_app.shell();
    LinkOptions& opt = m_app.linkOptions();
    // The queue size stays at least as large as the text just read or queued, so that the
    // interpreter's overflow check is not set off by a long routine.
    auto atLeast = [&](qsizetype length, int room) {
        trapped(m_app, kProc, [&] {
            if (opt.queueSize() < double(length))
                opt.setQueueSizeText(QString::number(length + room));
        });
    };

    QString path = w.CommonDialog2.FileName;
    st.ErrContext = QStringLiteral("Error opening the macro file: ") + path +
                    QStringLiteral("--Ensure correct syntax and spelling");
    bool missTold = false;
    QString text = readMacroFile(path, missTold);
    atLeast(text.size(), 200);
    st.CurrentMacroFile = derivedName(Derived::ShortName, path);

    if (flag == -1 && openInEditor) {
        const QString title = path.mid(lastSeparator(path) + 1);
        trapped(m_app, kProc, [&] { openInEditor(path, title); });
    }

    if (text.isEmpty()) {
        path = derivedName(Derived::OlderForm, path);
        w.CommonDialog2.FileName = path;
        text = readMacroFile(path, missTold);
        atLeast(text.size(), 200);
        st.CurrentMacroFile = derivedName(Derived::ShortNameAnyCase, path);
    }

    QString routine;
    QString ranFile;  // the file, found and read, whose lines run
    if (MacRoutineName.isEmpty()) {
        routine = text;
        if (!text.isEmpty())
            ranFile = path;
    } else if (findRoutine(text, MacRoutineName, routine)) {
        ranFile = path;
    } else {
        // The default macro file is the fallback for a routine the named file lacks.
        QString f = derivedName(Derived::DefaultMacro, st.StartUpMac);
        QString fallback = readMacroFile(f, missTold);
        bool older = false;
        if (fallback.isEmpty()) {
            f = derivedName(Derived::DefaultMacroOlderForm, st.StartUpMac);
            fallback = readMacroFile(f, missTold);
            older = true;
        }
        if (!findRoutine(fallback, MacRoutineName, routine)) {
            m_app.logList().addLog(QStringLiteral("Macro routine ") + MacRoutineName + QStringLiteral("not found in ") +
                                     defaultMacroNamed(st.StartUpMac, older));
            return;
        }
        ranFile = f;
    }
    if (!ranFile.isEmpty())
        st.ranMacroFolder = QFileInfo(m_app.paths().toNative(ranFile)).absolutePath();

    // The routine ends before "EndMac"; a run of the whole file starts after "INIT:".
    if (const int end = instrCI(routine, u"EndMac"); end > 0)
        routine.truncate(end - 1);
    if (const int init = instrCI(routine, u"INIT:"); init > 0)
        routine.remove(0, init - 1 + 5);
    if (routine.contains(QLatin1String("(PATH)"))) {
        trapped(m_app, kProc, [&] {
            QString name = QStringLiteral("PATH");
            routine.replace(QLatin1String("(PATH)"), macValues(name));
        });
    }
    // The last line ends like every other: without its CR it would join the first waiting line.
    if (!routine.isEmpty() && !routine.endsWith(u'\r'))
        routine += u'\r';
    if (st.bracecheck && !routine.isEmpty()) {
        routine.replace(QLatin1String("\r"), QLatin1String("}\r{"));
        routine.prepend(u'{');
        if (routine.endsWith(u'{'))
            routine.chop(1);
    }
    // A macro file's lines are checked as read, as a board's are; a macro the editor builds
    // switches the trap around the lines it would refuse.
    m_app.rawdatain().prepend(routine, ReceiveBuffer::Local::Checked);
    atLeast(m_app.rawdatain().length(), 500);
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace tw
