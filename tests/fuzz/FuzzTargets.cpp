#include "FuzzTargets.h"

#include "TestApp.h"
#include "core/ErrorLog.h"
#include "interpreter/KeywordTable.h"
#include "files/Player.h"
#include "files/PlotFiles.h"
#include "core/LineState.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceivePump.h"
#include "files/Logs.h"
#include "plot/Redraw.h"
#include "ui/MessagesWindow.h"
#include "macro/Expansion.h"
#include "macro/MacMath.h"
#include "macro/MacroEngine.h"
#include "objects/Objects.h"
#include "objects/ObjectsText.h"
#include "macro/MacValues.h"
#include "macro/MathOps.h"
#include <QSet>
#include "plot/Plot.h"
#include "drawing/Drawing.h"
#include "ui/Dialogs.h"
#include "ui/RequestDialogs.h"

#include <QPushButton>
#include "ui/LogWindow.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPixmapCache>
#include <QPointer>
#include <QSignalBlocker>
#include <QVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QFileInfo>
#include <QTimer>
#include <QRadioButton>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>

namespace tw::fuzz {

namespace {

// A broken invariant is a find: say which and stop, as a sanitizer does.
void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The program instance the inputs run on: its own temporary folders, the clock at 10:00:00, every
// box answered without waiting, "No" to every question (the file-access guard among them), no
// document or editor opened.
struct Instance : test::TestApp {
    Instance()
    {
        yesNoAnswer = false;
        setClockSeconds(36000);
        Dialogs& d = app().dialogs();
        d.setOpener([](const QString&) {});
        d.setAnswerer([](const QString&, const QString&) { return QString(); });
        d.setFileChooser([this](bool save, const QString&) { return save ? QString() : openFileAnswer; });
        // A request dialog is answered at once with what it shows, so that an input request
        // never holds the pass.
        d.setRequestScript([](QDialog& dialog) { static_cast<RequestDialog&>(dialog).cmdSend->click(); });
        // Waits and the connect toggle are the device's to ask for but the harness's to leave
        // out: a wait is time, not robustness, and connecting reaches this machine's serial
        // ports and network. Each still counts as a known keyword.
        KeywordTable& chain = app().interpreter().keywordChain();
        for (const char* kw : {"DLAY", "WAIT", "CONN"})
            chain.add(QLatin1String(kw), [](Instruction&) {});
        // "!PLAY" plays on in a loop until the device stops it ("!SPLR"): here it moves to its
        // position and plays through once, as "!MPLR" then "!PPLR" do, so that an input ends.
        const KeywordHandler* move = chain.find(QStringLiteral("MPLR"));
        const KeywordHandler* playOn = chain.find(QStringLiteral("PPLR"));
        require(move && playOn, "the player's keywords are in the table");
        chain.add(QStringLiteral("PLAY"), [move = *move, playOn = *playOn](Instruction& ins) {
            move(ins);
            playOn(ins);
        });
        // The pauses the other steps take (the player's steps, a drawn point's "PAUS") end at
        // once, as they do when the program is asked to stop: a pause is time an input asks for,
        // not a fault, and the fuzzer counts any time as one.
        app().clock().stopAsked = [] { return true; };
        // Started as the program starts (the options read, the main window loaded): the restore
        // then finds the option lists filled, as a user's program has them, and puts a plot back
        // without a failing step.
        app().start();
    }
};

// The watch of a plot file's promise (below), set on the instance once.
void installFileRunWatch(Instance& t);

// A folder as it was taken: its files with their bytes, its folders. Putting it back removes
// what was made since and writes back what was changed or removed. It runs between every two
// inputs, so it reads no more than the change shows: a folder whose time of change is the same holds
// the same names, and a file whose size and time are the same holds the same bytes.
class KeptFolder {
public:
    void take(const QString& root)
    {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        m_dirs.insert(root, stampOf(root));
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().isDir())
                m_dirs.insert(path, stampOf(path));
            else
                m_files.insert(path, {Instance::readFile(path), stampOf(path)});
        }
    }
    void restore()
    {
        bool changed = false;
        for (auto dir = m_dirs.begin(); dir != m_dirs.end(); ++dir) {
            if (stampOf(dir.key()) == dir.value())
                continue;
            changed = true;
            QDir().mkpath(dir.key());
            QDirIterator it(dir.key(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString path = it.next();
                if (m_dirs.contains(path) || m_files.contains(path))
                    continue;
                if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
                    QDir(path).removeRecursively();
                else
                    QFile::remove(path);
            }
        }
        for (auto kept = m_files.begin(); kept != m_files.end(); ++kept) {
            const QString& file = kept.key();
            const Stamp now = stampOf(file);
            if (now == kept->stamp)
                continue;
            changed = true;
            if (now.size < 0 || Instance::readFile(file) != kept->bytes) {
                QDir().mkpath(QFileInfo(file).path());
                QFile f(file);
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(kept->bytes);
            }
            kept->stamp = stampOf(file);
        }
        // What was removed or written back changed the folders' times.
        if (changed)
            for (auto dir = m_dirs.begin(); dir != m_dirs.end(); ++dir)
                dir.value() = stampOf(dir.key());
    }

private:
    // A size and time of change, as the file system gives them; none for a missing path.
    struct Stamp {
        qint64 size = -1;
        qint64 changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path)
    {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    struct KeptFile {
        QByteArray bytes;
        Stamp stamp;
    };
    QHash<QString, Stamp> m_dirs;
    QHash<QString, KeptFile> m_files;
};

// The instance every input of the process runs on. Building a program instance costs far more
// than an input, so there is one, put back to the same state before every input (its first
// included): timers stopped, windows hidden, the receive side and the logs emptied, the
// defaults restored (`newplot`), the files the last input made removed, the clock at 10:00:00.
// An input's result then does not depend on the inputs before it.
class SharedInstance {
public:
    // The instance in its known state, for an input to run on. A reset made since the last input
    // (`settle`) is not made again.
    static Instance& fresh(bool coalesce = true)
    {
        if (!s_shared) {
            s_shared = new SharedInstance;  // kept for the whole process
            // Its folders go with the process (the fuzzer ends it with exit()).
            std::atexit([] { QDir(s_shared->m_instance.root()).removeRecursively(); });
        }
        if (!s_shared->m_settled || coalesce != s_shared->m_coalesce) {
            s_shared->m_coalesce = coalesce;
            s_shared->reset();
            if (s_afterReset)
                s_afterReset();
        }
        s_shared->m_settled = false;  // the input that follows may change anything
        return s_shared->m_instance;
    }
    // Puts the instance back to its known state now, after an input, rather than before the next.
    static void settle()
    {
        if (!s_shared || s_shared->m_settled)
            return;
        s_shared->reset();
        s_shared->m_settled = true;
    }
    static inline void (*s_afterReset)() = nullptr;
    // The instance, once an input has made it.
    static Instance* current() { return s_shared ? &s_shared->m_instance : nullptr; }

private:
    SharedInstance()
    {
        // The documents folder, so that the logs and snapshots the device asks for land in the
        // instance's folders, not in the working folder (the fuzzer's own files are there).
        SetupDocFolder(m_instance.app().state(), m_instance.app().paths());
        // The windows an input can show, shown once: the window system places a window when it
        // is first shown, and an input that shows one must find it as every other input does.
        // Each is painted too, so that the picture the window keeps of itself is made now: made
        // only when the event loop ran while an input had the window shown, it would be made
        // late or early with the machine's load, and the memory check would count it.
        MainWindow& main = m_instance.app().mainWindow();
        const std::initializer_list<QWidget*> windows{&main, &m_instance.app().logWindow(),
                                                      &m_instance.app().messages()};
        for (QWidget* w : windows) {
            w->show();
            w->repaint();
        }
        QCoreApplication::processEvents();
        for (QWidget* w : windows)
            w->hide();
        QCoreApplication::processEvents();
        // Its delayed first layout makes the plot's page: now, not whenever an input's lines
        // first let the timer run.
        main.tmrResize->stop();
        main.formResize();
        installFileRunWatch(m_instance);
        m_folder.take(m_instance.root());
        m_state = m_instance.app().state();
        m_vars = m_instance.app().macro().vars();
        const Plot& plot = m_instance.app().plot();
        m_scale = plot.scale;
        m_axis = plot.axis;
        m_colors = plot.colors;
        m_channels = plot.ChannelVisible;
        m_redrawMode = plot.redrawMode;
        m_lastAnalog = {plot.live.lastAnalogTime, plot.live.lastAnalogY};
        m_time = plot.time;
        saveWidgets();
    }

    // The settings the windows keep in their widgets (option boxes, menu check marks, toolbar
    // states) as a new instance has them. Restoring one runs its change handler as a user's
    // change would; a menu check mark runs none.
    struct Saved {
        QPointer<QObject> object;
        QVariant value;
        QString text;
    };
    void saveWidgets()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            m_geometries.push_back({top, top->geometry()});
            QList<QObject*> all{top};
            all += top->findChildren<QObject*>();
            for (QObject* o : all) {
                if (auto* e = qobject_cast<QLineEdit*>(o))
                    m_saved.push_back({o, {}, e->text()});
                else if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isCheckable())
                    m_saved.push_back({o, b->isChecked(), {}});
                else if (auto* c = qobject_cast<QComboBox*>(o))
                    m_saved.push_back({o, c->currentIndex(), c->currentText()});
                else if (auto* a = qobject_cast<QAction*>(o); a && a->isCheckable())
                    m_saved.push_back({o, a->isChecked(), {}});
                else if (auto* p = qobject_cast<QPlainTextEdit*>(o))
                    m_saved.push_back({o, {}, p->toPlainText()});
            }
        }
    }
    void restoreWidgets()
    {
        // A window an input showed, resized or laid out anew (bars hidden and shown) keeps its
        // size while hidden; the layout of the plot follows the main window's size.
        for (const auto& [window, geometry] : m_geometries)
            if (window && window->geometry() != geometry)
                window->setGeometry(geometry);
        for (const Saved& s : m_saved) {
            QObject* o = s.object;
            if (auto* e = qobject_cast<QLineEdit*>(o)) {
                if (e->text() != s.text)
                    e->setText(s.text);
            } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
                if (b->isChecked() != s.value.toBool())
                    b->setChecked(s.value.toBool());
            } else if (auto* c = qobject_cast<QComboBox*>(o)) {
                if (c->currentIndex() != s.value.toInt())
                    c->setCurrentIndex(s.value.toInt());
                if (c->isEditable() && c->currentText() != s.text)
                    c->setEditText(s.text);
            } else if (auto* a = qobject_cast<QAction*>(o)) {
                if (a->isChecked() != s.value.toBool()) {
                    const QSignalBlocker quiet(a);
                    a->setChecked(s.value.toBool());
                }
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) {
                if (p->toPlainText() != s.text)
                    p->setPlainText(s.text);
            }
        }
    }

    void reset()
    {
        Instance& t = m_instance;
        App& app = t.app();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            for (QTimer* timer : w->findChildren<QTimer*>())
                timer->stop();
            if (w->isVisible())
                w->hide();
        }
        for (QObject* owner : std::initializer_list<QObject*>{&app.pump(), &app.link(), &app.plot().redrawer()})
            for (QTimer* timer : owner->findChildren<QTimer*>())
                timer->stop();
        // The player an input loaded goes, as a new instance has none: its window, once
        // loaded, keeps its own state (its load's steps run only once).
        guardEntry(app, QStringLiteral("fuzz.reset"), [&app] { app.player().unload(); });
        // What the window system still has to say about windows the input showed or resized
        // (their places and sizes) arrives now, not during the restore; no timer runs.
        QCoreApplication::processEvents();
        app.deviceComm().Input();  // what the port still holds
        app.link().records().oldData.clear();
        app.rawdatain().clear();
        // Every log closed: the files the input made are removed below, and the program, whose
        // clock stands at 10:00:00, would look at the paths again only a second later.
        guardEntry(app, QStringLiteral("fuzz.reset"), [&app] { app.errors().closeLogFiles(); });
        t.setClockSeconds(36000);
        restoreWidgets();
        app.state() = m_state;
        // The macro variables as a new instance has them: the plot's reset keeps the bracket
        // slot, which an input may have filled (and which a long run would otherwise carry
        // from input to input, growing).
        app.macro().vars() = m_vars;
        Plot& plot = app.plot();
        plot.scale = m_scale;
        plot.axis = m_axis;
        plot.colors = m_colors;
        plot.ChannelVisible = m_channels;
        plot.redrawMode = m_redrawMode;
        // A pass the last input left waiting at an interleave point (its timer is stopped above)
        // ends here, and the replay starts as in a new instance.
        Redraw& redrawer = plot.redrawer();
        redrawer.replayResume = 0;
        redrawer.replayPaused = false;
        redrawer.cursor = ReplayCursor{};
        // The plot's reset starts the trace afresh but leaves where the last segment ended
        // (unused until a new one is drawn): put back too, so that every reset leaves one state.
        plot.live.lastAnalogTime = m_lastAnalog.first;
        plot.live.lastAnalogY = m_lastAnalog.second;
        // The time base too: a plot reset starts the clock side afresh, but in history mode the
        // line time runs on from the last "!HISD".
        plot.time = m_time;
        // The restore and the objects' CLEAR redraw the plot five times over (two options tabs
        // applied, the drawings cleared, two layouts); each redraw starts with a clear page, so
        // only the last one shows. Once the first reset has run them all, they are held as a
        // running pass would hold them, and one redraw at the end draws the page. What a held
        // redraw would have left on the page for the next one (a pen width the grid does not set
        // when its own width is no valid one) is put back from the first reset before it.
        const bool hold = m_coalesce && m_pens.has_value();
        plot.live.redrawDepth = hold ? 1 : 0;
        // The window's delayed layout (its timer is stopped above) runs here where the window's
        // size is not the one last laid out: an input that resized the window leaves the page
        // as every other input does, whether or not it ran long enough for the timer to fire.
        app.mainWindow().tmrResize_Timer();
        app.mainWindow().tmrResize->stop();
        app.newplot();
        // The bars the restore showed again lay the window out anew before the page is drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The objects an input made go, and the table starts as at the window's load.
        Objects& objects = app.objects();
        objects.PlotObj(QStringLiteral("CLEAR"));
        if (hold) {
            plot.live.redrawDepth = 0;
            m_pens->applyTo(*plot.drawSurface);
            plot.redraw();
        } else if (!m_pens) {
            m_pens = Pens::of(*plot.drawSurface);
        }
        objects.Form_Load();
        objects.table().ObjCurrent = 0;
        objects.table().ObjCurName = QVariant();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.rawdatain().clear();  // the defaults may queue lines of their own
        app.logWindow().clearLog();
        app.messages().cmdClearMsgs_Click();
        for (int panel = 1; panel <= 9; ++panel)
            app.mainWindow().setStatusPanelText(panel, QString());
        app.errors().clearPending();
        app.state().ErrContext.clear();
        m_folder.restore();
        t.messageBoxes.clear();
        t.openedDocuments.clear();
        t.openedUrls.clear();
        t.editorLaunches.clear();
        t.fileDialogStarts.clear();
        t.openFileAnswer.clear();
        t.yesNoAnswers.clear();
        // The toolkit keeps pictures of the controls and icons it painted (a scroll bar at each
        // length a shown list had), up to a limit, and drops the unused ones on a wall-clock
        // timer: kept, they would make the heap after an input depend on which sizes came before
        // and on the machine's speed (tens of KB either way over the memory check's rounds).
        QPixmapCache::clear();
    }

    static inline SharedInstance* s_shared = nullptr;
    Instance m_instance;
    KeptFolder m_folder;    // the instance's files as a new instance has them
    ProgramState m_state;   // the program-wide state a new instance has
    MacroVars m_vars;       // and its macro variables
    PlotScale m_scale;      // and the plot's settings
    AxisSettings m_axis;
    PlotColors m_colors;
    std::array<bool, 11> m_channels{};
    double m_redrawMode = 0;  // the redraw's refresh mode
    std::pair<double, double> m_lastAnalog;  // where the trace's last segment ended
    TimeBase m_time;          // the line's time and the plot's dates
    bool m_coalesce = true;   // the reset's redraws held and run once at its end
    bool m_settled = false;   // reset, and no input has run since
    // The drawing settings of the page after the first reset.
    struct Pens {
        int width, mode, fillStyle;
        ColorRef fore, fill;
        static Pens of(const PictureBox& page)
        {
            return {page.drawWidth(), page.drawMode(), page.fillStyle(), page.foreColor(), page.fillColor()};
        }
        void applyTo(PictureBox& page) const
        {
            page.setDrawWidth(width);
            page.setDrawMode(mode);
            page.setFillStyle(fillStyle);
            page.setForeColor(fore);
            page.setFillColor(fill);
        }
    };
    std::optional<Pens> m_pens;
    std::vector<Saved> m_saved;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_geometries;  // the windows' places and sizes
};

// One tick of the 5 ms pump, guarded as the timer's slot is.
void pumpTick(App& app)
{
    guardEntry(app, QStringLiteral("frmmain.Timer3_Timer"), [&app] { app.pump().Timer3_Timer(); });
}

void applyDeviceConfig(Instance& t, std::uint8_t menu, std::uint8_t logs, std::uint8_t mode, std::uint8_t sizes)
{
    App& app = t.app();
    static const char* const kMenu[8] = {"mnuErrT",     "mnuPlotData", "mnuSpecialParse", "mnuErrorStop",
                                         "mnuUseMsgs", "mnuSaveMsgs", "mnuUseDefault",   "mnuTimeStamp"};
    for (int i = 0; i < 8; ++i)
        t.check(QLatin1String(kMenu[i]), (menu >> i) & 1);

    LogWindow& log = app.logWindow();
    QCheckBox* const boxes[6] = {log.ChkControl, log.chkComments, log.chkRaw,
                                 log.chkDraw,    log.chkAnalog,   log.chkDigital};
    for (int i = 0; i < 6; ++i)
        boxes[i]->setChecked((logs >> i) & 1);
    if (logs & 0x40)
        log.optmicro->setChecked(true);
    if (logs & 0x80)
        log.show();

    const bool binary = mode & 1;
    t.check(QStringLiteral("mnuUseBinary"), binary);
    t.check(QStringLiteral("mnuUseChecksum"), mode & 2);
    app.link().records().lenBinary = 1 + ((mode >> 2) & 3);
    DeviceComm& comm = app.deviceComm();
    comm.setNullDiscard(!binary);
    comm.setInputMode(binary ? 1 : 0);
    app.plot().time.historyMode = mode & 0x10;
    app.state().bracecheck = mode & 0x20;
    static const double kMaxPoints[4] = {500, 10, 100, 2000};
    const double points = kMaxPoints[mode >> 6];
    if (points != app.plot().axis.MaxDataPoints) {
        app.plot().axis.MaxDataPoints = points;
        app.mainWindow().ResetPlot();
    }

    static const char* const kQueue[4] = {"4096", "50", "500", "100000"};
    app.linkOptions().setQueueSizeText(QLatin1String(kQueue[sizes & 3]));
    app.options().chkDTR->setChecked(sizes & 4);
}

void runRecords(const std::uint8_t* data, std::size_t size);
void runMath(const std::uint8_t* data, std::size_t size);
void runExpansion(const std::uint8_t* data, std::size_t size);
void runPlotFile(const std::uint8_t* data, std::size_t size);

}  // namespace

int readSizeOf(std::uint8_t configByte)
{
    static const int kReads[32] = {0,   1,   2,   3,    4,    5,    7,    8,    13,   16,   31,
                                   32,  63,  64,  100,  127,  128,  255,  256,  500,  512,  1000,
                                   1023, 1024, 2000, 2048, 3000, 4095, 4096, 5000, 8192, 16384};
    return kReads[configByte >> 3];
}

void runDevice(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return;
    Instance& t = SharedInstance::fresh();
    App& app = t.app();
    applyDeviceConfig(t, data[0], data[1], data[2], data[3]);
    const QByteArray bytes = bytesOf(data + 4, size - 4);
    const int readSize = readSizeOf(data[3]);

    // The port hands the bytes over in reads; a read raises the receive event while the pump
    // has armed it, else the bytes wait for the pump's next tick, which also runs the pass.
    DeviceComm& comm = app.deviceComm();
    qsizetype at = 0;
    int tick = 0;
    while (at < bytes.size()) {
        const qsizetype n = readSize > 0 ? std::min<qsizetype>(readSize, bytes.size() - at) : bytes.size() - at;
        comm.received(bytes.mid(at, n));
        at += n;
        if (comm.RThreshold() >= 1 && comm.InBufferCount() > 0)
            comm.raiseEvent(DeviceComm::comEvReceive);
        t.setClockSeconds(36000 + 0.005 * ++tick);
        pumpTick(app);
    }
    // The device falls silent: the pump ticks on until no complete line waits.
    for (int i = 0; i < 64 && (comm.InBufferCount() > 0 || app.rawdatain().indexOf(u'\r') >= 0); ++i) {
        t.setClockSeconds(36000 + 0.005 * ++tick);
        pumpTick(app);
    }
    require(app.logWindow().logCount() <= LogWindow::kMaxEntries, "the log list holds at most its maximum");
}

namespace {

// Binary records: byte 0 the data bytes per record (0-255, as the box may hold), byte 1 bit 0
// the checksum and bits 1-7 the read size; the rest is the device's bytes. Every line framed is
// numbers 0-255 joined by "," and ended by CR, one number per data byte.
void runRecords(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    BinaryRecords records;
    const double dataBytes = data[0];
    const bool checksum = data[1] & 1;
    const int readSize = 1 + (data[1] >> 1);
    const int perRecord = std::max(1, int(dataBytes));
    const QByteArray bytes = bytesOf(data + 2, size - 2);
    qsizetype failures = 0;
    qsizetype framedBytes = 0;
    for (qsizetype at = 0; at < bytes.size(); at += readSize) {
        const QString lines = records.frame(bytes.mid(at, readSize), dataBytes, checksum,
                                            [&](const QString& text, int k) {
                                                require(k >= 0 && k <= 255, "a checksum is one byte");
                                                require(text.count(u',') == perRecord, "a failed record shows its bytes");
                                                ++failures;
                                            });
        require(lines.isEmpty() || lines.endsWith(u'\r'), "framed lines end in CR");
        for (const QString& line : lines.split(u'\r', Qt::SkipEmptyParts)) {
            const QStringList numbers = line.split(u',');
            require(numbers.size() == perRecord, "one number per data byte");
            for (const QString& n : numbers) {
                bool ok = false;
                const int v = n.toInt(&ok);
                require(ok && v >= 0 && v <= 255, "every number is a byte");
            }
            framedBytes += perRecord + (checksum ? 1 : 0);
        }
    }
    // Every byte is framed, skipped after a failure, or waits for the rest of its record.
    const qsizetype waiting = records.oldData.size();
    require(waiting < perRecord + (checksum ? 1 : 0), "only a record cut short waits");
    require(framedBytes + failures + waiting == bytes.size(), "no byte is lost or counted twice");
    // The link closes: the record cut short is dropped whole, its first numbers shown in a short
    // entry.
    const DroppedBytes cut = records.takeUnfinishedRecord();
    require(records.oldData.isEmpty(), "nothing waits for the next connection");
    require(cut.bytes() == waiting, "the dropped record counts its bytes");
    require(cut.quoted().size() <= kQuotedChars + 30, "the dropped record's entry stays short");
}

// The text as the device's characters: one line, ended by its first CR when there is one.
QString textOf(const std::uint8_t* data, std::size_t size) { return fromBytes(bytesOf(data, size)); }

// "!MATH" lines and bracket arithmetic: a failure is the program's RunError, which the line
// expansion reports; nothing else may escape.
void runMath(const std::uint8_t* data, std::size_t size)
{
    Instance& t = SharedInstance::fresh();
    App& app = t.app();
    const QString text = textOf(data, size);
    for (const QString& form : {QStringLiteral("!MATH ") + text, text}) {
        try {
            macMath(app, form);
        } catch (const RunError&) {
        }
        try {
            macMathIn(app, form);
        } catch (const RunError&) {
        }
    }
}

// Line expansion of a line as the pass hands it over.
void runExpansion(const std::uint8_t* data, std::size_t size)
{
    Instance& t = SharedInstance::fresh();
    App& app = t.app();
    const QString text = textOf(data, size);
    for (int mode : {0, -1}) {
        try {
            replacedata(app, text, mode);
        } catch (const RunError&) {
        }
    }
}

// The files under a folder with their sizes and times of change.
QHash<QString, std::pair<qint64, qint64>> filesUnder(const QString& root)
{
    QHash<QString, std::pair<qint64, qint64>> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            files.insert(path, {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return files;
}

// A plot file's promise, watched while its lines run: they bring back what the program wrote
// into the file and do nothing else. No instruction runs but those the program writes into one,
// and while the opening runs no line runs but the file's own (an object's code, a timer's);
// no macro is called, no pause made, no box shown; afterwards no timer runs nor holds code the
// file gave it, no file but the error log was written, and the link is as it was. Any of these
// is a find.
class FileRunWatch {
public:
    // Set on the instance once: the watches at the call points that a file's line could reach.
    static void install(Instance& t)
    {
        App& app = t.app();
        KeywordTable& chain = app.interpreter().keywordChain();
        for (const QString& keyword : chain.keywords()) {
            KeywordHandler handler = *chain.find(keyword);
            chain.add(keyword, [&app, keyword, handler](Instruction& ins) {
                const LineState::Source source = app.lineState().lineSource;
                if (source == LineState::Source::PlotFile && keyword != QLatin1String("POBJ")
                    && !PlotFiles::keywordAllowed(keyword))
                    broken("a plot file's line ran an instruction no plot file holds", ins.line);
                if (s_opening && source != LineState::Source::PlotFile)
                    broken("a line that is not the file's ran during its opening", ins.line);
                handler(ins);
            });
        }
        Drawing& drawing = app.drawing();
        DrawingHooks& hooks = drawing.hooks;
        hooks.MACR = [&app, call = hooks.MACR](const QString& param) {
            if (app.lineState().lineSource == LineState::Source::PlotFile)
                broken("a plot file's line called a macro", param);
            if (call)
                call(param);
        };
        t.app().dialogs().setRecorder([&t, &app](const QString& text, const QString&) {
            t.messageBoxes << text;
            if (app.lineState().lineSource == LineState::Source::PlotFile)
                broken("a plot file's line showed a box", text);
        });
    }

    // The opening of a file by `open`, watched.
    static void open(Instance& t, const std::function<void()>& open)
    {
        App& app = t.app();
        Objects& objects = app.objects();
        std::array<QString, 2> tags;
        for (size_t n = 0; n < tags.size(); ++n)
            tags[n] = objects.PTimer[n].tag;
        const DeviceComm& link = app.deviceComm();
        const std::array<bool, 3> lines{link.PortOpen(), link.RTSEnable(), link.DTREnable()};
        const auto files = filesUnder(t.root());
        // A pause is handed to the watch instead of holding the thread: the player is loaded.
        app.state().playerOpen = true;
        app.drawing().hooks.playPause = [&app](int) {
            if (app.lineState().lineSource == LineState::Source::PlotFile)
                broken("a plot file's line paused", QString());
        };
        s_opening = true;
        open();
        s_opening = false;
        app.drawing().hooks.playPause = nullptr;
        app.state().playerOpen = false;
        for (size_t n = 0; n < tags.size(); ++n) {
            const TimerObject& timer = objects.PTimer[n];
            if (timer.timer.isActive())
                broken("a plot file started a timer", timer.tag);
            if (!timer.tag.isEmpty() && timer.tag != tags[n])
                broken("a plot file gave a timer code", timer.tag);
        }
        if (lines != std::array<bool, 3>{link.PortOpen(), link.RTSEnable(), link.DTREnable()})
            broken("a plot file touched the link", QString());
        const QString errorLog = QFileInfo(app.errors().errorLogPath()).absoluteFilePath();
        const auto after = filesUnder(t.root());
        for (auto it = after.begin(); it != after.end(); ++it)
            if (files.value(it.key()) != it.value() && QFileInfo(it.key()).absoluteFilePath() != errorLog)
                broken("a plot file wrote a file", it.key());
    }

private:
    [[noreturn]] static void broken(const char* what, const QString& detail)
    {
        std::fprintf(stderr, "fuzz invariant broken: %s: %s\n", what, qPrintable(detail));
        std::abort();
    }
    static inline bool s_opening = false;
};

void installFileRunWatch(Instance& t) { FileRunWatch::install(t); }

// The plot-file reader: the bytes as a file opened from the menu, whose command traps its own
// failures; afterwards a data line still plots. The opening keeps the plot file's promise.
void runPlotFile(const std::uint8_t* data, std::size_t size)
{
    Instance& t = SharedInstance::fresh();
    App& app = t.app();
    const QString path = t.programDir() + QStringLiteral("Data/fuzz.plt");
    {
        QFile f(path);
        require(f.open(QIODevice::WriteOnly), "the plot file can be written");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    t.openFileAnswer = path;
    FileRunWatch::open(t, [&app] { app.mainWindow().menuItem(QStringLiteral("mnuOpenPlot"))->trigger(); });
    t.check(QStringLiteral("mnuPlotData"));
    t.queue(QStringLiteral("1,2,3\r"));
    t.drain();
}

}  // namespace

QByteArray resultDigest()
{
    Instance* t = SharedInstance::current();
    if (!t)
        return {};
    App& app = t->app();
    QCryptographicHash h(QCryptographicHash::Sha1);
    auto add = [&h](const QString& text) {
        h.addData(text.toUtf8());
        h.addData(QByteArrayView("\n", 1));
    };
    for (const QString& line : t->logLines())
        add(line);
    add(t->status());
    add(app.rawdatain().text());
    const PlotDataBuffer& data = app.plot().data;
    add(QString::number(data.DatPointer));
    for (int i = 0; i < data.DatPointer && i < int(data.ptText.size()); ++i)
        add(data.ptText[size_t(i)]);
    for (int i = 0; i < app.messages().count(); ++i)
        add(app.messages().entry(i));
    add(app.state().PlotTitle);
    h.addData(Instance::readFile(app.errors().errorLogPath()));
    const QImage page = app.plot().PicData->image();
    h.addData(QByteArrayView(reinterpret_cast<const char*>(page.constBits()), page.sizeInBytes()));
    return h.result().toHex();
}

void setAfterReset(void (*hook)()) { SharedInstance::s_afterReset = hook; }

void settle() { SharedInstance::settle(); }

QByteArray resetDigest(bool coalesce)
{
    App& app = SharedInstance::fresh(coalesce).app();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(resultDigest());
    QString state;
    auto add = [&state](auto... values) { ((state += QString::number(values) + u' '), ...); };
    const Plot& plot = app.plot();
    add(plot.scale.AnalogMin, plot.scale.AnalogMax, plot.scale.TimeMin, plot.scale.TimeMax, plot.redrawMode);
    add(plot.axis.MaxDataPoints, plot.axis.AnalogMultiplier, plot.axis.TimeDivisor);
    add(plot.colors.GridColor, plot.colors.MinorGridColor, plot.colors.AnalogColor, plot.colors.AnalogLineWidth);
    const Redraw& redraw = const_cast<Plot&>(plot).redrawer();
    add(redraw.replayResume, int(redraw.replayPaused), redraw.cursor.prevX, redraw.cursor.prevY);
    add(int(plot.live.handoverPending), plot.live.handoverX, plot.live.handoverY, plot.live.redrawDepth);
    add(int(plot.live.analogRestart), plot.live.lastAnalogTime, plot.live.lastAnalogY);
    add(app.objects().table().ObjCount, app.drawing().list.DrawListCount(), app.state().PlotPctWidth,
        app.state().PlotPctHeight);
    state += plot.axis.XAxisLabel + u' ' + app.mainWindow().windowTitle();
    for (const QString& var : app.macro().vars().MacVars)
        state += u' ' + var;
    h.addData(state.toUtf8());
    for (const PictureBox* page : {plot.PicData2, app.mainWindow().PicBack}) {
        const QImage image = page->image();
        h.addData(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    return h.result().toHex();
}

const std::vector<TargetInfo>& targets()
{
    static const std::vector<TargetInfo> all = {
        {"device", &runDevice, "device bytes through the receive steps and the pass"},
        {"records", &runRecords, "binary record framing"},
        {"math", &runMath, "!MATH lines and bracket arithmetic"},
        {"expansion", &runExpansion, "line expansion"},
        {"plotfile", &runPlotFile, "the plot-file reader"},
    };
    return all;
}

const TargetInfo* findTarget(const QString& name)
{
    for (const TargetInfo& t : targets())
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

void initialise(int* argc, char*** argv)
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("LC_ALL").isEmpty())
        qputenv("LC_ALL", "C.UTF-8");
    // The tests' fonts: only those the project installs, whatever else the machine has.
    if (qgetenv("FONTCONFIG_FILE").isEmpty())
        qputenv("FONTCONFIG_FILE", TW_FONTS_CONF);
    // The instance's program folders on a memory file system: the files an input makes are cheap
    // to remove.
    if (qgetenv("TMPDIR").isEmpty() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // An editor the device may ask for is never started.
    qputenv("TRACEWELL_TEXT_EDITOR", "/nonexistent/editor");
    // The program's warnings are not finds, and writing them would slow every input down.
    if (qgetenv("TW_FUZZ_VERBOSE").isEmpty())
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", qPrintable(msg));
                std::abort();
            }
        });
    static int fallbackArgc = 1;
    static char name[] = "tracewell_fuzz";
    static char* fallbackArgv[] = {name, nullptr};
    new QApplication(argc ? *argc : fallbackArgc, argv ? *argv : fallbackArgv);
}

}  // namespace tw::fuzz

// --- Dictionaries --------------------------------------------------------------------------

namespace tw::fuzz {

namespace {

class Words {
public:
    void add(const QString& text) { add(toBytes(text)); }
    void add(const char* text) { add(QByteArray(text)); }
    void add(const QByteArray& bytes)
    {
        if (!bytes.isEmpty() && !m_seen.contains(bytes)) {
            m_seen.insert(bytes);
            m_list << bytes;
        }
    }
    const QList<QByteArray>& list() const { return m_list; }

private:
    QList<QByteArray> m_list;
    QSet<QByteArray> m_seen;
};

// What ends and parts the lines of every text input: line ends, the item and field separators,
// the quotes, the markers the expansion turns into line breaks and joins, the line kinds' first
// characters and the object shorthand.
void addSeparators(Words& w)
{
    for (const char* s : {"\r", "\r\n", "\n", "\t", " ", ",", ";", "\"", "'", "=", ".", ":", "(", ")", "[", "]", "{",
                          "}", "#", "&", "%", "(CR)", "(ER)", "(LF)", "(;)", "!", "@", "^", "~", "!o ", "@o ", "^o ",
                          "~o ", "%m", "%m100", "::", "|Q|", "'!RAW!"})
        w.add(s);
}

// The instructions the interpreter knows (or those of them a plot file may bring), each as its
// line begins.
void addKeywords(Words& w, App& app, bool plotFileOnly)
{
    QStringList keywords = app.interpreter().keywordChain().keywords();
    keywords.sort();
    for (const QString& k : std::as_const(keywords))
        if (!plotFileOnly || PlotFiles::keywordAllowed(k))
            w.add(u'!' + k + u' ');
}

// The drawings, as the lines of each of `kinds` ("^", "@", "~") begin.
void addDrawings(Words& w, QStringView kinds)
{
    for (const QString& k : Drawing::keywords())
        for (const QChar first : kinds)
            w.add(first + k + u' ');
}

// The object front's words: the line's forms, the kinds' creation heads, the sub-commands and
// their short forms as a name's part.
void addObjectWords(Words& w, App& app)
{
    for (const char* s : {"!POBJ ", "!POBJ", "@POBJ ", "!O ", "@O ", "Clear", "UPDATE", "LOCK", "UNLOCK"})
        w.add(s);
    for (const ObjectKind& kind : app.objects().kinds()) {
        w.add(kind.sample);
        w.add(QStringLiteral("!POBJ ") + kind.sample);
    }
    for (const QString& sub : Objects::subCommandNames())
        w.add(u'.' + sub + u'=');
    for (const QString& sub : Objects::shortSubCommands())
        w.add(u'.' + sub + u'=');
}

// The heads of the lines a writer wrote: an object line's up to its "=" (whole where it has
// none), in every form the reader runs it (the keyword with its blank, without it, the
// shorthand); another instruction's keyword and blank; a short line that is no instruction
// (a version, a marker, a record) whole, but for a number (a time, a count), which is the
// writer's data.
void addHeads(Words& w, const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
    for (QString line : lines.split(u'\r', Qt::SkipEmptyParts)) {
        line.remove(u'"');
        if (line.startsWith(u'!') || line.startsWith(u'@')) {
            const QString first = line.left(1);
            const bool shorthand = ucase(line.mid(1, 2)) == QLatin1String("O ");
            if (shorthand || ucase(line.mid(1, 4)) == QLatin1String("POBJ")) {
                QString rest = trim(line.mid(shorthand ? 3 : 5));
                if (const qsizetype eq = rest.indexOf(u'='); eq >= 0)
                    rest.truncate(eq + 1);
                w.add(first + QStringLiteral("POBJ ") + rest);
                w.add(first + QStringLiteral("POBJ") + rest);
                w.add(first + QStringLiteral("O ") + rest);
            } else {
                w.add(line.left(5) + u' ');
            }
        } else if (line.size() <= 40 && !line.startsWith(u'\'') && !toNumber(line)) {
            w.add(line);
        }
    }
}

// What the program writes into a plot file and a macro file: the settings text, the objects
// text (with the timers' sections, which a macro file holds), and a plot file saved whole.
QString writtenTexts(Instance& t)
{
    App& app = t.app();
    QString text;
    ProgramState& st = app.state();
    st.Saving = true;
    text += app.plotFiles().BuildData() + u'\r' + BuildObj(app.objects(), true) + u'\r';
    st.Saving = false;
    Objects& objects = app.objects();
    for (TimerObject& timer : objects.PTimer)
        timer.tag = QStringLiteral("x");
    text += BuildObj(objects, false) + u'\r';
    for (TimerObject& timer : objects.PTimer)
        timer.tag.clear();
    const QString path = t.programDir() + QStringLiteral("Data/dictionary.plt");
    app.plotFiles().SavePlot(path);
    text += fromBytes(Instance::readFile(path));
    QFile::remove(path);
    return text;
}

}  // namespace

QList<QByteArray> dictionary(const TargetInfo& target)
{
    Words w;
    const QLatin1String name(target.name);
    if (name == QLatin1String("records")) {
        // The two settings bytes: the data bytes of a record, 1 to 4 (0 and 255 at the edges),
        // the checksum bit and the read size.
        for (int bytes : {0, 1, 2, 3, 4, 255})
            for (int second : {0, 1, 2, 3, 0xfe, 0xff})
                w.add(QByteArray{char(bytes), char(second)});
        return w.list();
    }
    Instance& t = SharedInstance::fresh();
    App& app = t.app();
    addSeparators(w);
    if (name == QLatin1String("plotfile")) {
        addHeads(w, writtenTexts(t));
        // The layouts before the current one, as their first line names them.
        for (const char* v : {"0.9", "0.96", "1.00", "1.10", "1.20", "1.30", "1.50", "2.20", "3.0"})
            w.add(QStringLiteral("\"Ver %1\"\r\n").arg(QLatin1String(v)));
        w.add("MSG:");
        w.add("\r\nSTARTDATA:\r\n");
        addKeywords(w, app, true);
        addDrawings(w, u"@^");
        addObjectWords(w, app);
    } else {
        // The device's lines, which the expansion also reads: every instruction and drawing.
        if (name != QLatin1String("math")) {
            addKeywords(w, app, false);
            addDrawings(w, u"^@~");
            addObjectWords(w, app);
        }
        for (const QString& op : mathOperators())
            w.add(u' ' + op + u' ');
        for (const char* op : {" == ", " >= ", " <= ", " <> ", " > ", " < ", " ! ", " ~ ", " @ "})
            w.add(op);
        for (const QString& value : namedValueNames())
            w.add(u'(' + value + u')');
        for (const QString& stat : channelStatPrefixes())
            w.add(u'(' + stat + QStringLiteral("0)"));
        for (const char* s : {"(0#1)", "(a::b)", "%m1 = ", "!MATH ", "1e308", "-1e308", "NaN", "&H",
                              "05/31/24", "10:00:00", "\xff"})
            w.add(s);
        w.add(QByteArray(1, '\0'));
    }
    SharedInstance::settle();
    return w.list();
}

QList<QByteArray> lineHeads(const TargetInfo& target)
{
    if (QLatin1String(target.name) != QLatin1String("plotfile"))
        return {};
    Words w;
    addHeads(w, writtenTexts(SharedInstance::fresh()));
    SharedInstance::settle();
    QList<QByteArray> heads;
    for (const QByteArray& word : w.list())
        if (word.startsWith('!') || word.startsWith('@'))
            heads << word;
    return heads;
}

QByteArray dictionaryText(const QList<QByteArray>& entries)
{
    QByteArray out;
    for (const QByteArray& e : entries) {
        out += '"';
        for (const char c : e) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\')
                out += '\\' + QByteArray(1, c);
            else if (u < 0x20 || u >= 0x7f)
                out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                out += c;
        }
        out += "\"\n";
    }
    return out;
}

}  // namespace tw::fuzz
