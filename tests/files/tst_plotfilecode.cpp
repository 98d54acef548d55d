// A plot file that is opened runs nothing of its own: the objects it brings back are in the
// state it saved (values, entries, texts, check marks) and their code runs when they next act,
// not because a line of the file set a value; no drawing it brings into the drawing list runs
// an object instruction or a macro, at the opening or at a later redraw; on every road that
// opens one and on the older layouts too.

#include "LinkFixture.h"
#include "OlderPlotFile.h"
#include "StartedApp.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/FolderGuard.h"
#include "core/LineState.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "drawing/DrawList.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/PlayerWindow.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"
#include "files/Player.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;
using tw::test::olderLayout;
using tw::test::withPointTexts;

namespace {

// The code every object of the files below keeps: a title any line may set, then a plot save
// that no line of a plot file may run. Either one shows that the code ran.
const QByteArray kCode = "!TITL ran(ER)!SAVP CANARY";

struct Fixture : tw::test::StartedApp {
    Fixture()
    {
        writeProgramFile(QStringLiteral("Macro/m.twm"), "GO:\r\n!TITL ran\r\nENDMAC\r\n");
        // The reset's own routine runs at every reset while this is ticked.
        check(QStringLiteral("mnuMacReset"));
        writeProgramFile(QStringLiteral("Macro/startup.twm"), "RESET:\r\n!ZRST\r\nENDMAC\r\n");
        app().state().CurrentMacroFile = QStringLiteral("STARTUP");
    }
    QString dataFile(const QString& name) { return programDir() + QStringLiteral("Data/") + name; }
    void writeFile(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Opens a file through the main window's call point, as the command line does.
    void open(const QString& path)
    {
        app().mainWindow().CommonDialog1.FileName = path;
        app().fileHelpCommands().OpenPlot();
        drain();
    }
    // Whether an object's code (or the reset's routine) ran: the title it sets, or the plot
    // file it saves.
    bool codeRan()
    {
        const QStringList canaries = QDir(programDir() + QStringLiteral("Data")).entryList({QStringLiteral("CANARY*")});
        return trim(app().state().PlotTitle) == QLatin1String("ran") || !canaries.isEmpty();
    }
    QStringList refused() { return logLines().filter(QStringLiteral(" -- Not allowed in a plot file")); }
    // The focus goes into every text box and leaves it again, as the user's moves through the
    // window would take it, typing nothing: a text box runs its code when it is left changed.
    // (A drop-down runs its code whenever it is left, changed or not: its own rule.)
    void passEveryTextBox()
    {
        ObjectTable& table = app().objects().table();
        for (int i = 1; i <= table.ObjCount; ++i) {
            if (auto* w = qobject_cast<QLineEdit*>(table.record(i).widget())) {
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                QApplication::sendEvent(w, &in);
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(w, &out);
            }
        }
        drain();
    }
    // The times the reset's routine ran (it reports its unknown keyword).
    int resetRoutineRuns() { return int(unknownKeywordsRun().count(QStringLiteral("ZRST"))); }
};

// A file of the current layout with the given header lines (CR LF between them).
QByteArray currentLayout(const QByteArray& lines)
{
    return "\"Ver 3.0\"\r\n\"" + lines + "\"\r\nSTARTDATA:\r\n0\r\n0\r\n\"   \",,0,,10\r\n";
}

// The same with `count` analog points of channel 0 stored (the count, then records 0 to count).
QByteArray currentLayoutWithPoints(const QByteArray& lines, int count)
{
    QByteArray file = "\"Ver 3.0\"\r\n\"" + lines + "\"\r\nSTARTDATA:\r\n0\r\n" + QByteArray::number(count) + "\r\n";
    for (int i = 0; i < count; ++i)
        file += "\"A0 \",,0." + QByteArray::number(i + 1) + ",\"" + QByteArray::number(10 * i) + "\",0\r\n";
    return file + "\"   \",,0,,10\r\n";
}

// Every trigger of an object's code, with its code set first, in the lines the current layout
// runs.
QByteArray withCode(const QByteArray& create, const QByteArray& name, const QByteArray& trigger)
{
    return create + "\r\n!POBJ " + name + ".C=" + kCode + (trigger.isEmpty() ? "" : "\r\n" + trigger);
}

}  // namespace

namespace {

// A marker that counts: the unknown keyword reports itself each time it runs.
const QByteArray kCountedCode = "!ZRAN(ER)!SAVP CANARY";

int countedRuns(TestApp& t) { return int(t.unknownKeywordsRun().count(u"ZRAN"_qs)); }

// The start-up's road of a file given on the command line when the program connects at its
// start: it opens the file, then waits for the board with events running, the window not yet
// shown.
const QString kConnecting = QStringLiteral("command line, connecting at the start");

// Opens the file `name` (Data/sent.plt) of the program's Data folder as the road says: "menu"
// (File > Open Plot), "player" (the player's "Open Plot"), "player's list" (a double click on
// it in the player's file list); on the "command line" roads the start opened it already.
void openOnRoad(TestApp& t, const QString& road, const QString& name = u"sent.plt"_qs)
{
    const QString path = t.programDir() + u"Data/"_qs + name;
    t->dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
    if (road == u"menu") {
        t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
    } else if (road == u"player") {
        t->playerWindow().form().cmdOpen_Click();
    } else if (road == u"player's list") {
        PlayerWindow& w = t->playerWindow().form();
        w.Command3_Click();
        QVERIFY(w.selectFile(name));
        w.File1_DblClick();
    }
    t.drain();
}

// What a program is given before it starts: the file as Data/sent.plt (or `name`), and on the
// "command line" roads its name there (and the automatic connect on the connecting one).
std::function<void(TestApp&)> preparedWith(const QByteArray& file, const QString& road,
                                           const QString& name = u"sent.plt"_qs)
{
    return [file, road, name](TestApp& s) {
        QDir().mkpath(s.programDir() + u"Data"_qs);
        QFile f(s.programDir() + u"Data/"_qs + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        if (road.startsWith(u"command line"))
            s.commandLine = s.programDir() + u"Data/"_qs + name;
        if (road == kConnecting)
            s.seedSettings().set(u"Settings"_qs, u"AutoConnect"_qs, u"True"_qs);
    };
}

// The start-up road to its end (the deferred tick run once, here). On the connecting road the
// board answers nothing: the start waits the connect's whole time for it before the window is
// shown.
void startOnRoad(TestApp& t, const QString& road, const tw::test::Gateway& board)
{
    if (road != kConnecting) {
        t.startAndTick();
        return;
    }
    t->start();
    tw::test::tcpOptions(t, board.port(), QString());
    t->link().tcp().waitSeconds = 1.5;
    t->mainWindow().Timer5->stop();
    t->mainWindow().Timer5_Timer();
}

PlotObjRec* objectNamed(TestApp& t, const QString& name)
{
    ObjectTable& table = t->objects().table();
    for (int i = 1; i <= table.ObjCount; ++i)
        if (table.record(i).name == name)
            return &table.record(i);
    return nullptr;
}

// The keyboard focus leaves an object's widget as a window manager or the program's own steps
// take it elsewhere.
void focusLeaves(QWidget* w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &out);
}

// The user ticks the default macro's switches: New Plot (its INIT), then a board's data
// line (its DEFAULT routine).
void newPlotAndADataLine(TestApp& t)
{
    t.check(u"mnuNewPStartup"_qs);
    t->mainWindow().menuItem(u"mnuNew"_qs)->trigger();
    t.drain();
    t.check(u"mnuUseDefault"_qs);
    t.check(u"mnuPlotData"_qs);
    t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
    t.run(u"5\r"_qs);
}

}  // namespace

class TstPlotFileCode : public QObject {
    Q_OBJECT
private slots:
    // One row a trigger: the code never runs at the opening or at a redraw forced afterwards;
    // what the file may not run is refused and reported.
    void openingRunsNoCode_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("refused");  // the lines reported as not allowed, in order
        QTest::newRow("check box set") << currentLayout(withCode("!POBJ oCheck.c1=10,50", "c1", "!POBJ c1.SET=1"))
                                       << QStringList();
        QTest::newRow("check box created checked, set to 0")
            << currentLayout(withCode("!POBJ oCheck.c1=10,50,20,5,On,1", "c1", "!POBJ c1.SET=0")) << QStringList();
        QTest::newRow("drop-down given an entry")
            << currentLayout(withCode("!POBJ oDrop.d1=10,50,20,30", "d1", "!POBJ d1.ADD=xx")) << QStringList();
        QTest::newRow("list given an entry")
            << currentLayout(withCode("!POBJ oList.l1=10,50,20,30", "l1", "!POBJ l1.ADD=xx")) << QStringList();
        QTest::newRow("text box given a text")
            << currentLayout(withCode("!POBJ oText.t1=10,50", "t1", "!POBJ t1.SET=hello")) << QStringList();
        QTest::newRow("text box named DA_1")
            << currentLayout(withCode("!POBJ oText.DA_1=10,50,20,5,hello", "DA_1", "")) << QStringList();
        QTest::newRow("slider set") << currentLayout(withCode("!POBJ oHSlider.s1=10,50,20,5,0,100,10", "s1",
                                                              "!POBJ s1.SET=70"))
                                    << QStringList();
        QTest::newRow("meter set beyond its alarm")
            << currentLayout(withCode("!POBJ oMeter.m1=10,90,20,20,0,100,,80", "m1", "!POBJ m1.SET=90"))
            << QStringList();
        QTest::newRow("reset code, then a reset")
            << currentLayout("!POBJ oReset.C=" + kCode + "\r\n!PNTS 600") << QStringList();
        // An object plot's point is a line the program composes from the channel and the value:
        // a "(CR)" the file put into either never becomes a line of its own.
        QTest::newRow("object plot's channel holding a line break")
            << currentLayout("!POBJ oPlot.P2=65,10,30,15,,,,,0(CR)!SAVP CANARY,1,1,lbl.C=,y\r\n!POBJ P2=5")
            << QStringList{u"!SAVP CANARY,5,0"_qs};
        QTest::newRow("object plot's value holding a line break")
            << currentLayout("!POBJ oPlot.P3=65,10,30,15\r\n!POBJ P3=7(CR)!SAVP CANARY,.C=")
            << QStringList{u"!SAVP CANARY,0"_qs};
        QTest::newRow("a value given twice, the code between")
            << currentLayout(withCode("!POBJ oCheck.c1=10,50", "c1", "!POBJ c1.SET=1\r\n!POBJ c1.SET=0")) << QStringList();
        // Drawing entries kept with "OBACK" are replayed at every redraw of the page.
        const QByteArray create = "@POBJ oCheck.c9=10,50,20,5,OBACK";
        const QByteArray code = "@POBJ c9.C=" + kCode + "(ER)'OBACK";
        const QByteArray set = "@POBJ c9.SET=1,OBACK";
        QTest::newRow("object lines kept as drawings")
            << currentLayout(create + "\r\n" + code + "\r\n" + set)
            << QStringList{QString::fromLatin1(create), QString::fromLatin1(code), QString::fromLatin1(set)};
        QTest::newRow("object clear kept as a drawing") << currentLayout("@POBJ clear") << QStringList{u"@POBJ clear"_qs};
        QTest::newRow("macro kept as a drawing") << currentLayout("@MACR m.go") << QStringList{u"@MACR m.go"_qs};
        QTest::newRow("pause kept as a drawing") << currentLayout("@PAUS 20") << QStringList{u"@PAUS 20"_qs};
        for (const QByteArray& version : {QByteArray("2.20"), QByteArray("0.96")}) {
            const QList<QByteArray> entries{"@RECT 1,2,3,4 ", create + " ", code + " ", set + " ", "@MACR m.go ",
                                            "@PAUS 20 "};
            QTest::newRow(("layout " + version + ": object lines, a macro and a pause in the drawing list").constData())
                << olderLayout(version, entries)
                << QStringList{QString::fromLatin1(create + " "), QString::fromLatin1(code + " "),
                               QString::fromLatin1(set + " "), u"@MACR m.go "_qs, u"@PAUS 20 "_qs};
            // A failed line's blank entry is kept; a line the frame does not draw is none.
            QTest::newRow(("layout " + version + ": a blank entry and a send line in the drawing list").constData())
                << olderLayout(version, {"@RECT 1,2,3,4 ", " ", "@SEND x "}) << QStringList{u"@SEND x "_qs};
        }
    }
    void openingRunsNoCode()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, refused);
        Fixture t;
        // What the opening itself runs: the reset of a fresh plot runs the reset's routine.
        const QString bare = t.dataFile(u"bare.plt"_qs);
        t.writeFile(bare, currentLayout(""));
        t.open(bare);
        const int before = t.resetRoutineRuns();
        t.open(bare);
        const int resets = t.resetRoutineRuns() - before;
        const QString path = t.dataFile(u"sent.plt"_qs);
        t.writeFile(path, file);
        t.open(path);
        QVERIFY2(!t.codeRan(), "at the opening");
        QCOMPARE(t.resetRoutineRuns() - before - resets, resets);
        t.passEveryTextBox();
        QVERIFY2(!t.codeRan(), "when the text boxes are passed through");
        QStringList expected;
        for (const QString& line : refused)
            expected << line + u" -- Not allowed in a plot file"_qs;
        QCOMPARE(t.refused(), expected);
        // The drawing list replays what it keeps at every redraw of the page.
        t->plot().redraw();
        t.drain();
        QVERIFY2(!t.codeRan(), "at a redraw");
        for (int i = 0; i < t->drawing().list.DrawListCount(); ++i) {
            const QString entry = ucase(t->drawing().list.entry(i));
            QVERIFY2(!entry.contains(u"POBJ"_qs) && !entry.startsWith(u"@MACR"_qs), qPrintable(entry));
        }
    }

    // A file with five such objects, opened on each road: none of their codes runs, each
    // object is as saved, and the check box's code runs when it is clicked.
    void objectsComeBackAsSaved_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("command line") << "command line";
        QTest::newRow("File > Open Plot") << "menu";
        QTest::newRow("the player's Open Plot") << "player";
    }
    void objectsComeBackAsSaved()
    {
        QFETCH(QString, road);
        QByteArray lines = withCode("!POBJ oCheck.c1=10,50,20,5,Go", "c1", "!POBJ c1.SET=1");
        lines += "\r\n" + withCode("!POBJ oCheck.c2=10,40,20,5,On,1", "c2", "!POBJ c2.SET=0");
        lines += "\r\n" + withCode("!POBJ oDrop.d1=10,30,20,30", "d1", "!POBJ d1.ADD=xx\r\n!POBJ d1.ADD=yy");
        lines += "\r\n" + withCode("!POBJ oText.t1=10,20", "t1", "!POBJ t1.SET=hello");
        lines += "\r\n" + withCode("!POBJ oText.DA_1=40,20,20,5,there", "DA_1", "");
        TestApp t(preparedWith(currentLayout(lines), road));
        QVERIFY(QFileInfo::exists(t.programDir() + u"Data/sent.plt"_qs));
        t.startAndTick();
        openOnRoad(t, road);
        t->plot().redraw();
        t.drain();

        ObjectTable& table = t->objects().table();
        auto find = [&](const QString& name) -> PlotObjRec* {
            for (int i = 1; i <= table.ObjCount; ++i)
                if (table.record(i).name == name)
                    return &table.record(i);
            return nullptr;
        };
        for (const char* name : {"c1", "c2", "d1", "t1", "DA_1"})
            QVERIFY2(find(QLatin1String(name)) && find(QLatin1String(name))->code == QString::fromLatin1(kCode), name);
        QCOMPARE(trim(t->state().PlotTitle), QString());
        QVERIFY(QDir(t.programDir() + u"Data"_qs).entryList({u"CANARY*"_qs}).isEmpty());

        auto* c1 = qobject_cast<QCheckBox*>(find(u"c1"_qs)->widget());
        auto* c2 = qobject_cast<QCheckBox*>(find(u"c2"_qs)->widget());
        QVERIFY(c1 && c2);
        QVERIFY(c1->isChecked());
        QVERIFY(!c2->isChecked());
        QCOMPARE(find(u"d1"_qs)->control->entries(), (QStringList{u"xx"_qs, u"yy"_qs}));
        QCOMPARE(find(u"t1"_qs)->control->text(), u"hello"_qs);
        QCOMPARE(find(u"DA_1"_qs)->control->text(), u"there"_qs);

        // Once the window has settled after the opening, the object acts: its code runs, the
        // save included (the user's click is no plot file's line). Passing the text boxes first
        // runs none of theirs.
        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 10000);
        for (const char* name : {"t1", "DA_1"}) {
            QWidget* w = find(QLatin1String(name))->widget();
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(w, &in);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(w, &out);
        }
        t.drain();
        QCOMPARE(trim(t->state().PlotTitle), QString());
        c1->click();
        t.drain();
        QCOMPARE(trim(t->state().PlotTitle), u"ran"_qs);
        QCOMPARE(QDir(t.programDir() + u"Data"_qs).entryList({u"CANARY*"_qs}).size(), 1);
    }

    // What the file's own lines set off at the maximum, with "Plot Data" on, the automatic save
    // and snapshot ticked and a board connected: the reset's code and routine, the save and the
    // snapshot. Nothing runs, nothing is written, the link stays up. A board's line afterwards
    // resets the plot the file left full as the rules say: its code runs once, and the link
    // stays up.
    void maximumReachedByTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("points");
        const QByteArray reset = "!POBJ oReset.C=" + kCountedCode;
        QTest::newRow("a maximum of 0 points") << currentLayout(reset + "\r\n!PNTS 0") << 0;
        QTest::newRow("a time maximum below 0") << currentLayout(reset + "\r\n!MAXT\r\n!TMAX -1") << 0;
        // The file's last line runs while the plot is restored too: the reset it makes then
        // would clear the points just read.
        QTest::newRow("more points than the maximum") << currentLayoutWithPoints(reset + "\r\n!PNTS 2", 4) << 4;
        QTest::newRow("the maximum's line, then others")
            << currentLayoutWithPoints(reset + "\r\n!PNTS 2\r\n!TITL kept", 4) << 4;
    }
    void maximumReachedByTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, points);
        TestApp t(preparedWith(file, u"menu"_qs));
        t.startAndTick();
        t.setClock(QDateTime(QDate(2026, 12, 11), QTime(2, 15, 37)));
        t.settleLayout();
        for (const char* item : {"mnuPlotData", "mnuAutoSave", "mnuAutoSnap", "mnuMacReset"})
            t.check(QLatin1String(item));
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        tw::test::Gateway board(tw::test::Gateway::Reply::Nothing);
        QVERIFY(tw::test::useGateway(t, board, true));
        QTRY_VERIFY(board.peer);

        openOnRoad(t, u"menu"_qs);
        t->plot().redraw();
        t.drain();
        QCOMPARE(countedRuns(t), 0);
        QVERIFY(QDir(t.programDir() + u"Data"_qs).entryList({u"CANARY*"_qs, u"ASave*"_qs}).isEmpty());
        QVERIFY(QDir(t.documentsDir()).entryList({u"ASave*"_qs}).isEmpty());
        QVERIFY(tw::test::connected(t));
        QCOMPARE(t->plot().data.DatPointer, points);

        // The board's line is the plot's next point: the plot is full, and resets. (A reset
        // code that resets again runs without end within one pass: the watch ends it so that
        // the count below tells.)
        QTimer endless;
        QObject::connect(&endless, &QTimer::timeout, [&t] {
            if (countedRuns(t) > 5)
                t->rawdatain().clear();
        });
        endless.start(20);
        board.peer->write("5\r");
        QTRY_VERIFY(countedRuns(t) > 0);
        t.drain();
        QCOMPARE(countedRuns(t), 1);
        QVERIFY(tw::test::connected(t));
    }

    // The opening is one span, from its first line until the window has settled after it: the
    // layout that redraws a meter beyond its alarm, and a focus that leaves a drop-down, run no
    // code in it, on every road, the start's included (the start that waits for the board shows
    // the window, lays it out and gives it the focus only then), and for the objects a file of
    // an older layout finds. The same within the half second of calm that ends the span. Once it
    // has settled, each object runs as its own rules say: a resize redraws the meter, whose
    // alarm runs; the drop-down runs its code when it is left.
    void theWindowSettlesFirst_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("before");  // the board's lines before the opening
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("object");
        const QByteArray meter = "!POBJ oMeter.m1=60,90,30,30,0,100,,80\r\n!POBJ m1.C=" + kCountedCode + "\r\n!POBJ m1.SET=90";
        // As the program saves a meter: its needle is not kept and comes back at the scale's
        // minimum, below an alarm minimum above it.
        const QByteArray needle = "!POBJ oMeter.m1=60,90,30,30,0,100,20,80\r\n!POBJ m1.C=" + kCountedCode;
        const QByteArray drop = "!POBJ oDrop.d1=60,50,20,30\r\n!POBJ d1.C=" + kCountedCode + "\r\n!POBJ d1.ADD=xx";
        for (const QString& r : {u"command line"_qs, kConnecting, u"menu"_qs, u"player"_qs}) {
            const QByteArray pper = "!PPER 50,100\r\n";
            QTest::newRow((r + u": meter set beyond its alarm"_qs).toLatin1().constData())
                << r << QString() << currentLayout(pper + meter) << u"m1"_qs;
            QTest::newRow((r + u": meter's needle below its alarm minimum"_qs).toLatin1().constData())
                << r << QString() << currentLayout(pper + needle) << u"m1"_qs;
            QTest::newRow((r + u": a lone drop-down"_qs).toLatin1().constData())
                << r << QString() << currentLayout(pper + drop) << u"d1"_qs;
        }
        // A file of an older layout makes no object: the ones made before its opening (here by
        // the board's lines) stay through it.
        const QString ownMeter = u"!POBJ oMeter.m1=60,90,30,30,0,100,,80\r!POBJ m1.C=!ZRAN\r!POBJ m1.SET=90\r"_qs;
        const QString ownDrop = u"!POBJ oDrop.d1=60,50,20,30\r!POBJ d1.C=!ZRAN\r!POBJ d1.ADD=xx\r"_qs;
        for (const QByteArray& version : {QByteArray("2.20"), QByteArray("0.96")}) {
            const QString v = QString::fromLatin1(version);
            QTest::newRow(qPrintable(u"menu, layout "_qs + v + u": a meter beyond its alarm made before"_qs))
                << u"menu"_qs << ownMeter << olderLayout(version, {}) << u"m1"_qs;
            QTest::newRow(qPrintable(u"menu, layout "_qs + v + u": a drop-down made before"_qs))
                << u"menu"_qs << ownDrop << olderLayout(version, {}) << u"d1"_qs;
        }
    }
    void theWindowSettlesFirst()
    {
        QFETCH(QString, road);
        QFETCH(QString, before);
        QFETCH(QByteArray, file);
        QFETCH(QString, object);
        tw::test::Gateway board(tw::test::Gateway::Reply::Nothing);
        TestApp t(preparedWith(file, road));
        startOnRoad(t, road, board);
        QVERIFY(t->mainWindow().isVisible());
        QCOMPARE(tw::test::connected(t), road == kConnecting);
        if (!before.isEmpty()) {
            t.run(before);
            t.settleLayout();
            t.drain();
        }
        // The objects made before are counted from here: what they ran before the opening is not
        // what these rows look at. The new plot the opening begins with is the opening's: its
        // layout redraws a meter made before, which runs nothing.
        const int ran = countedRuns(t);
        openOnRoad(t, road);
        QVERIFY(t->lineState().openingSettles);
        if (before.isEmpty())
            QCOMPARE(countedRuns(t), 0);
        QCOMPARE(countedRuns(t) - ran, 0);
        PlotObjRec* rec = objectNamed(t, object);
        QVERIFY(rec);
        // What makes the object act once the window is shown: the meter redrawn at a resize, the
        // drop-down left.
        auto act = [&] {
            if (object == u"m1") {
                t->mainWindow().resize(t->mainWindow().width() + 40, t->mainWindow().height());
                t.settleLayout();
            } else {
                focusLeaves(rec->widget());
            }
            t.drain();
        };
        // What the window does after the opening: laid out (the meter redrawn), the focus given
        // to the drop-down and taken from it.
        t.settleLayout();
        QElapsedTimer sinceFocus;
        sinceFocus.start();
        focusLeaves(rec->widget());
        t->plot().redraw();
        t.drain();
        QCOMPARE(countedRuns(t) - ran, 0);
        QVERIFY(QDir(t.programDir() + u"Data"_qs).entryList({u"CANARY*"_qs}).isEmpty());

        // The span ends no sooner than five ticks of calm after the focus left, some 0.4 s: the
        // object made to act 0.2 s after that, and done by 0.35 s, acts within the span. (A
        // machine too slow to be done by then checks nothing here.)
        QTest::qWait(int(std::max<qint64>(0, 200 - sinceFocus.elapsed())));
        act();
        if (sinceFocus.elapsed() < 350) {
            QCOMPARE(countedRuns(t) - ran, 0);
            QVERIFY(t->lineState().openingSettles);
        }

        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 10000);
        QCOMPARE(countedRuns(t) - ran, 0);
        act();
        QCOMPARE(countedRuns(t) - ran, 1);
    }

    // An opening after another is one span too, from its first step: the new plot it begins
    // with, whose layout redraws a meter the first file left beyond its alarm, runs no alarm.
    // That new plot ends the plot you had: its reset code runs as at New Plot.
    void theNextOpeningIsOneSpanFromItsStart_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"menu", "player"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void theNextOpeningIsOneSpanFromItsStart()
    {
        QFETCH(QString, road);
        const QByteArray meter = "!PPER 50,100\r\n!POBJ oMeter.m1=60,90,30,30,0,100,,80\r\n!POBJ m1.C=" + kCountedCode
                                 + "\r\n!POBJ m1.SET=90";
        TestApp t(preparedWith(currentLayout(meter), road));
        t.startAndTick();
        openOnRoad(t, road);
        t.settleLayout();
        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 10000);
        t.drain();
        QCOMPARE(countedRuns(t), 0);
        // The plot you had gets a reset code, which New Plot runs.
        auto resets = [&t] { return int(t.unknownKeywordsRun().count(u"ZRST"_qs)); };
        t.run(u"!POBJ oReset.C=!ZRST\r!NEWP\r"_qs);
        t.drain();
        const int atNewPlot = resets();
        QVERIFY(atNewPlot > 0);
        const int alarms = countedRuns(t);  // New Plot's layout is no opening: the alarm runs

        // The second file brings no objects: the meter stays where it was.
        QFile f(t.programDir() + u"Data/sent.plt"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(currentLayout("!TITL second"));
        f.close();
        openOnRoad(t, road);
        t.settleLayout();
        t->plot().redraw();
        t.drain();
        QCOMPARE(countedRuns(t), alarms);
        QVERIFY(resets() > atNewPlot);
        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 10000);
        t.drain();
        QCOMPARE(countedRuns(t), alarms);
        t->mainWindow().resize(t->mainWindow().width() + 40, t->mainWindow().height());
        t.settleLayout();
        t.drain();
        QCOMPARE(countedRuns(t), alarms + 1);
    }

    // A point's text that begins with "^" is replayed as its drawing line by every redraw and by
    // the player: from a plot file only a drawing that runs no code is kept. A refused text is
    // reported once at the opening and never replayed; the point's time and stamp stay. The
    // drawings it may keep still replay.
    void pointsReplayOnlyAsDrawings_data()
    {
        QTest::addColumn<QByteArray>("version");
        for (const char* v : {"3.0", "2.20", "0.96"})
            QTest::newRow(v) << QByteArray(v);
    }
    void pointsReplayOnlyAsDrawings()
    {
        QFETCH(QByteArray, version);
        const QStringList refusedTexts{
            u"^POBJ PT1.RUN "_qs,           u"^MACR m.go "_qs,        u"^POBJ oButton.PX=10,10 "_qs,
            u"^POBJ PX.C=!TITL ran "_qs,    u"^POBJ oTimer0=1 "_qs,   u"^o PT1.RUN "_qs,
            u"^SEND hello "_qs,             u"^PAUS 20 "_qs};
        const QStringList keptTexts{u"^RECT 1,2,3,4 "_qs, u"^POBJ P9.draw =ACHN 0,5,0 "_qs};
        Fixture t;
        // The button the points would run, made by the user, with a code of the user's.
        t.run(u"!POBJ oButton.PT1=60,90,20,10,Go\r!POBJ PT1.C=!TITL ran(ER)!SAVP CANARY\r"_qs);
        t.run(u"!MACR m.go\r"_qs);
        QCOMPARE(trim(t->state().PlotTitle), u"ran"_qs);  // the macro itself runs
        t.run(u"!TITL \r"_qs);
        QDir(t.programDir() + u"Data"_qs).removeRecursively();
        QDir().mkpath(t.programDir() + u"Data"_qs);

        const QStringList texts = refusedTexts + keptTexts;
        const QString path = t.dataFile(u"points.plt"_qs);
        t.writeFile(path, withPointTexts(version, texts));
        t.check(u"mnuPlotData"_qs);
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        t.open(path);
        // Every road that replays the points: the opening's redraw, a redraw, "!REFR", the
        // player.
        t->plot().redraw();
        t.run(u"!REFR\r"_qs);
        PlotDataBuffer& data = t->plot().data;
        t->player().PlayData(data.DatPointer, 0);
        t.drain();
        QVERIFY2(!t.codeRan(), "a point's text ran code");
        QCOMPARE(t->objects().PTimer[0].timer.isActive(), false);
        QCOMPARE(t->objects().table().ObjCount, 1);  // the user's button, no other
        QStringList expected;
        for (const QString& text : refusedTexts)
            expected << text + u" -- Not allowed in a plot file"_qs;
        QCOMPARE(t.refused(), expected);
        // The points stay, each with its time and stamp; a refused text is gone.
        QCOMPARE(data.DatPointer, int(texts.size()));
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(data.ptTime[size_t(i)].value().number(), double(i + 1));
            if (version != "0.96")
                QCOMPARE(data.ptStamp[size_t(i)].value(), u"s"_qs + QString::number(i));
            QCOMPARE(data.ptText[size_t(i)].value(), i < refusedTexts.size() ? QString() : texts[i]);
        }
        // A save and a new opening: nothing left to refuse.
        t.run(u"!SAVP again\r"_qs);
        const QStringList saved = QDir(t.programDir() + u"Data"_qs).entryList({u"again*"_qs});
        QCOMPARE(saved.size(), 1);
        t.open(t.dataFile(saved.first()));
        QCOMPARE(t.refused(), expected);
        // The user's button still acts as its own.
        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 10000);
        t.run(u"!POBJ PT1.RUN\r"_qs);
        QCOMPARE(trim(t->state().PlotTitle), u"ran"_qs);
    }

    // A refused point text is reported once for each text at an opening, however many points
    // hold it, and once again at the next opening of the file.
    void aRefusedTextIsToldOncePerOpening_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QStringList>("texts");  // the points' texts
        QTest::addColumn<QStringList>("told");   // the refused ones reported, in order
        const QString a = u"^MACR m.go "_qs;
        const QString b = u"^SEND hello "_qs;
        const QString kept = u"^RECT 1,2,3,4 "_qs;
        for (const char* v : {"3.0", "2.20", "0.96"}) {
            const QString layout = u"layout "_qs + QLatin1String(v);
            QTest::newRow(qPrintable(layout + u": one text on five points"_qs))
                << QByteArray(v) << QStringList{a, a, a, a, a} << QStringList{a};
            QTest::newRow(qPrintable(layout + u": two texts by turns, a drawing kept among them"_qs))
                << QByteArray(v) << QStringList{a, b, kept, a, b, a} << QStringList{a, b};
        }
    }
    void aRefusedTextIsToldOncePerOpening()
    {
        QFETCH(QByteArray, version);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, told);
        Fixture t;
        const QString path = t.dataFile(u"points.plt"_qs);
        t.writeFile(path, withPointTexts(version, texts));
        QStringList expected;
        for (const QString& text : told)
            expected << text + u" -- Not allowed in a plot file"_qs;
        t.open(path);
        QCOMPARE(t.refused(), expected);
        t.open(path);
        QCOMPARE(t.refused(), expected + expected);
    }

    // A pause a plot file keeps (a drawing "@PAUS", a point "^PAUS") would hold the program at
    // the opening and at every redraw while the player is loaded: it is refused at the opening,
    // on every road that opens a file with the player loaded, and the program goes on at once.
    void aPauseInAFileDoesNotHoldTheProgram_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("refused");
        const QByteArray current = "\"Ver 3.0\"\r\n\"@PAUS 20\"\r\nSTARTDATA:\r\n0\r\n1\r\n"
                                   "\"D  \",,1,\"^PAUS 20 \",10\r\n\"   \",,0,,10\r\n";
        for (const char* road : {"player's list", "player", "menu, the player loaded hidden"}) {
            const QString r = QLatin1String(road);
            QTest::addRow("%s: layout 3.0", road) << r << current << QStringList{u"@PAUS 20"_qs, u"^PAUS 20 "_qs};
            for (const char* version : {"2.20", "0.96"})
                QTest::addRow("%s: layout %s", road, version)
                    << r << olderLayout(version, {"@RECT 1,2,3,4 ", "@PAUS 20 "}) << QStringList{u"@PAUS 20 "_qs};
        }
    }
    void aPauseInAFileDoesNotHoldTheProgram()
    {
        QFETCH(QString, road);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, refused);
        TestApp t(preparedWith(file, road));
        t.startAndTick();
        // The pause is measured on the clock: here the real one.
        t->clock().setSource([] { return QDateTime::currentDateTime(); });
        QString opening = road;
        if (road.startsWith(u"menu")) {
            t.run(u"!SPLR\r"_qs);
            opening = u"menu"_qs;
        }
        QElapsedTimer held;
        held.start();
        openOnRoad(t, opening);
        QVERIFY(t->state().playerOpen);
        t->plot().redraw();
        t.drain();
        // A pause of 20 s held it that long at each of these steps; the rest takes a moment.
        QVERIFY2(held.elapsed() < 10000, qPrintable(QString::number(held.elapsed())));
        QStringList expected;
        for (const QString& line : refused)
            expected << line + u" -- Not allowed in a plot file"_qs;
        QCOMPARE(t.logLines().filter(u" -- Not allowed in a plot file"_qs), expected);
        const DrawList& list = t->drawing().list;
        for (int i = 0; i <= list.DrawListCount(); ++i)
            QVERIFY2(!ucase(list.entry(i)).contains(u"PAUS"_qs), qPrintable(list.entry(i)));
    }

    // The drawing list of an older layout keeps the entries the rule lets through, and its
    // count is theirs: a redraw replays entries 0 to the count, and a save writes them.
    void olderLayoutsCountTheDrawingsKept_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("2.20") << QByteArray("2.20");
        QTest::newRow("0.96") << QByteArray("0.96");
    }
    void olderLayoutsCountTheDrawingsKept()
    {
        QFETCH(QByteArray, version);
        Fixture t;
        const QString path = t.dataFile(u"older.plt"_qs);
        t.writeFile(path, olderLayout(version, {"@RECT 1,2,3,4 ", "@MACR m.go ", "@LINE 5,6,7,8 ", "@POBJ x.RUN "}));
        t.open(path);
        const DrawList& list = t->drawing().list;
        QCOMPARE(list.DrawListCount(), 2);
        QCOMPARE(list.entry(0), u"@RECT 1,2,3,4 "_qs);
        QCOMPARE(list.entry(1), u"@LINE 5,6,7,8 "_qs);
        QCOMPARE(trim(list.entry(2)), QString());
    }

    // The button bar a file brings back ("!BUTC", which the settings write) keeps its code: none
    // of it runs at the opening or at a redraw, and a click on the button runs it whole, as any
    // of the user's own clicks does.
    void theButtonBarsCodeRunsAtAClick()
    {
        Fixture t;
        const QString path = t.dataFile(u"bar.plt"_qs);
        t.writeFile(path, currentLayout("!BUTC 3,Go,!TITL ran(CR)!SAVP CANARY"));
        t.open(path);
        t->plot().redraw();
        t.drain();
        QVERIFY2(!t.codeRan(), "at the opening");
        QCOMPARE(t.refused(), QStringList());
        QCOMPARE(t->mainWindow().mnuMacButtonRun(3)->text(), u"Go"_qs);
        t->mainWindow().mnuMacButtonRun(3)->trigger();
        t.drain();
        QCOMPARE(trim(t->state().PlotTitle), u"ran"_qs);
        QCOMPARE(QDir(t.programDir() + u"Data"_qs).entryList({u"CANARY*"_qs}).size(), 1);
    }

    // A board's line that a pass nested in a plot file's line takes is the board's: its "DA_"
    // object runs its code, as for any of the board's lines.
    void aBoardsLineWithinAFileLineActs()
    {
        Fixture t;
        t.check(u"mnuPlotData"_qs);
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        // The file's "!TITL" sets the window's title: the board's line arrives and a pass takes
        // it right there, as a pass inside a line's own waits does.
        struct Nested : QObject {
            Fixture& t;
            int passes = 0;
            explicit Nested(Fixture& f) : t(f) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::WindowTitleChange && t->lineState().lineSource == LineState::Source::PlotFile
                    && passes == 0) {
                    ++passes;
                    t.queue(u"7\r"_qs);
                    t.runPass();
                }
                return false;
            }
        } nested(t);
        t->mainWindow().installEventFilter(&nested);
        const QString path = t.dataFile(u"title.plt"_qs);
        t.writeFile(path, currentLayout("!POBJ oText.DA_1=60,50,20,5\r\n!POBJ DA_1.C=" + kCountedCode + "\r\n!TITL streamed"));
        t.open(path);
        t->mainWindow().removeEventFilter(&nested);
        QCOMPARE(nested.passes, 1);
        QCOMPARE(countedRuns(t), 1);
    }

    // A window that does not settle after an opening holds the span while it does not, well past
    // the half second of calm: a click then runs nothing. It ends the span within seconds all
    // the same: the objects act again. Each row keeps it from settling its own way, through the
    // window's real events: resized and never laid out again (as one kept minimized is), a
    // modal box left up over it, the keyboard focus passed back and forth in it, the window and
    // another one of the program's activated by turns.
    void aWindowThatDoesNotSettleEndsTheSpan_data()
    {
        QTest::addColumn<QString>("unsettled");
        QTest::newRow("a layout still to come") << u"layout"_qs;
        QTest::newRow("a box left up") << u"box"_qs;
        QTest::newRow("the focus passed back and forth") << u"focus"_qs;
        QTest::newRow("windows activated by turns") << u"activation"_qs;
    }
    void aWindowThatDoesNotSettleEndsTheSpan()
    {
        QFETCH(QString, unsettled);
        const QByteArray file = currentLayout(withCode("!POBJ oCheck.c1=60,50,20,5,Go", "c1", ""));
        TestApp t(preparedWith(file, u"menu"_qs));
        t.startAndTick();
        t.settleLayout();
        MainWindow& main = t->mainWindow();
        QWidget& other = t->logWindow();
        if (unsettled == u"focus" || unsettled == u"activation") {
            other.show();
            main.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&main));
        }
        openOnRoad(t, u"menu"_qs);
        auto* c1 = qobject_cast<QCheckBox*>(objectNamed(t, u"c1"_qs)->widget());
        QVERIFY(c1);
        QMessageBox box(QMessageBox::Information, u"Box"_qs, u"Left up"_qs, QMessageBox::Ok, &main);
        // What keeps the window from settling happens every 50 ms, twice a tick of the span.
        QTimer turns;
        turns.setInterval(50);
        int moves = 0;
        if (unsettled == u"layout") {
            t.holdLayout();
            main.resize(main.width() + 40, main.height());
            t.holdLayout();
            QVERIFY(!main.laidOutShown());
        } else if (unsettled == u"box") {
            t.settleLayout();
            box.open();
            QCOMPARE(QApplication::activeModalWidget(), &box);
        } else if (unsettled == u"focus") {
            t.settleLayout();
            QObject::connect(&turns, &QTimer::timeout, [&] {
                QWidget* before = QApplication::focusWidget();
                (before == c1 ? static_cast<QWidget*>(main.PicBack) : c1)->setFocus(Qt::OtherFocusReason);
                moves += QApplication::focusWidget() != before;
            });
        } else {
            t.settleLayout();
            QObject::connect(&turns, &QTimer::timeout, [&, last = QApplication::activeWindow()]() mutable {
                QWidget* before = QApplication::activeWindow();
                moves += before != last;
                last = before;
                (before == &main ? &other : static_cast<QWidget*>(&main))->activateWindow();
            });
        }
        turns.start();
        QTest::qWait(1500);
        if (unsettled == u"focus" || unsettled == u"activation")
            QVERIFY2(moves >= 5, "the window's events did not come");
        c1->click();
        t.drain();
        QCOMPARE(trim(t->state().PlotTitle), QString());
        QVERIFY(t->lineState().openingSettles);

        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 15000);
        if (unsettled == u"layout")
            QVERIFY(!main.laidOutShown());
        else if (unsettled == u"box")
            QCOMPARE(QApplication::activeModalWidget(), &box);
        c1->click();
        t.drain();
        QCOMPARE(trim(t->state().PlotTitle), u"ran"_qs);
    }

    // The default macro a plot file names ("!DEFS", which the program writes as "(ME)") is
    // taken only when it is a macro file of the user's, the file its name stands for lying in
    // the program's macro folder; any other name is reported once and the user's default
    // stays. A file "h.twm.plt" naming itself carries routines after its points, and "h.twm"
    // lies beside it: New Plot, a board's line with "Use '.Default' routine" and a later
    // opening from the player's list run none of them. Every road of opening unticks "Run
    // default macro on New Plot", so the opening itself runs no default macro either.
    void aFileChoosesNoDefaultMacro_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("named");       // the name the file's "!DEFS" gives
        QTest::addColumn<QStringList>("macroRuns");  // what New Plot and a data line then run
        const QStringList users{u"ZMAC"_qs, u"ZMDF"_qs};   // the user's own default, kept
        const QStringList named{u"ZTWO"_qs, u"ZTDF"_qs};    // the user's macro the file names
        for (const char* road : {"command line", "menu", "player", "player's list"})
            QTest::newRow((QByteArray(road) + ": the file names itself").constData())
                << QString::fromLatin1(road) << QByteArray("(DPATH)h.twm.plt") << users;
        QTest::newRow("a macro beside the file") << u"menu"_qs << QByteArray("(DPATH)h.twm") << users;
        QTest::newRow("a way out of the macro folder") << u"player"_qs << QByteArray("..\\Data\\h.twm") << users;
        // The file that name stands for is "x.twm.plt.twm", which is not there: nothing runs.
        QTest::newRow("a name holding .twm in the macro folder") << u"menu"_qs << QByteArray("x.twm.plt")
                                                                 << QStringList();
        QTest::newRow("a user's macro") << u"player's list"_qs << QByteArray("mine2.twm") << named;
        QTest::newRow("a user's macro by its folder") << u"menu"_qs << QByteArray("(APATH)macro\\MINE2.TWM") << named;
        QTest::newRow("a user's older macro") << u"player"_qs << QByteArray("old.TXT") << QStringList{u"ZOLD"_qs, u"ZODF"_qs};
        QTest::newRow("the program's own line") << u"menu"_qs << QByteArray("(ME)") << named;
        // What "(ME)" gives when the macro dialog is left at the macro folder itself (the
        // program's own save of a run that named no macro): no name, which stands for no
        // default macro. It is taken unreported, and nothing runs.
        QTest::newRow("no name") << u"menu"_qs << QByteArray("") << QStringList();
    }
    void aFileChoosesNoDefaultMacro()
    {
        QFETCH(QString, road);
        QFETCH(QByteArray, named);
        QFETCH(QStringList, macroRuns);
        const QByteArray routines = "PLT:\r\n!ZRAN\r\nENDMAC\r\nPLT.DEFAULT:\r\n!ZRAN\r\nENDMAC\r\n";
        const QString name = u"h.twm.plt"_qs;
        TestApp t([&](TestApp& s) {
            preparedWith(currentLayout("!DEFS " + named) + routines, road, name)(s);
            s.writeProgramFile(u"Data/h.twm"_qs, "!ZRAN\r\nENDMAC\r\nDEFAULT:\r\n!ZRAN\r\nENDMAC\r\n" + routines);
            s.writeProgramFile(u"Data/bare.plt"_qs, currentLayout(""));
            s.writeProgramFile(u"Macro/x.twm.plt"_qs, routines);
            s.writeProgramFile(u"Macro/mine.twm"_qs, "!ZMAC\r\nENDMAC\r\nDEFAULT:\r\n!ZMDF\r\nENDMAC\r\n");
            s.writeProgramFile(u"Macro/mine2.twm"_qs, "!ZTWO\r\nENDMAC\r\nDEFAULT:\r\n!ZTDF\r\nENDMAC\r\n");
            s.writeProgramFile(u"Macro/old.txt"_qs, "!ZOLD\r\nENDMAC\r\nDEFAULT:\r\n!ZODF\r\nENDMAC\r\n");
        });
        // The user's own default macro, run at New Plot.
        t->state().StartUpMac = u"mine.twm"_qs;
        t.startAndTick();
        t.drain();
        // The macro last run, which "(ME)" names.
        t->mainWindow().CommonDialog2.FileName = t.programDir() + u"Macro/mine2.twm"_qs;
        if (road != u"command line") {
            t.check(u"mnuNewPStartup"_qs);
            t->mainWindow().UpdateMacro();
        }
        openOnRoad(t, road, name);
        QCOMPARE(t.unknownKeywordsRun(), QStringList());
        QVERIFY(!t->mainWindow().isChecked(u"mnuNewPStartup"_qs));
        QVERIFY(!t->mainWindow().status().panel(u"Macro"_qs)->text().contains(u'N'));
        const QStringList refused = t.logLines().filter(u" -- Not allowed in a plot file"_qs);
        const bool kept = macroRuns.startsWith(u"ZMAC"_qs);  // the file's name was not taken
        if (kept) {
            QCOMPARE(refused.size(), 1);
            QVERIFY2(refused.first().startsWith(u"!DEFS "_qs), qPrintable(refused.first()));
            QCOMPARE(t->state().StartUpMac, u"mine.twm"_qs);
        } else {
            QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'|')));
        }

        newPlotAndADataLine(t);
        QCOMPARE(t.unknownKeywordsRun(), macroRuns);
        // A later opening from the player's list runs nothing of the file's either. The file's
        // name was reported once, at its opening.
        t.check(u"mnuNewPStartup"_qs);
        openOnRoad(t, u"player's list"_qs, u"bare.plt"_qs);
        QCOMPARE(t.unknownKeywordsRun(), macroRuns);
        QCOMPARE(t.logLines().filter(u" -- Not allowed in a plot file"_qs), refused);
    }

    // The default macro a plot file names is judged as the file that will run: the name
    // without its own ending (a ".twm" inside it stays), in the program's Macro folder unless
    // it is a full path, with ".." and links resolved. It is taken when that file lies in the
    // Macro folder or a folder below it, and then New Plot's INIT, a data line's DEFAULT
    // routine, the ".RESET" routine of the macro last run and a routine that a called file
    // lacks all come from that very file; otherwise it is reported once and the user's
    // default stays. Macros wait in a "Macro" folder beside the program's folder, where a name
    // that lost a ".twm"/".txt" inside it would lead: "evil.twm", and "evil2.txt" only in the
    // older form. "<root>" is the folder holding the program's folder.
    void theDefaultMacroRunIsTheFileJudged_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("named");  // the name the file's "!DEFS" gives
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("ran");  // the tag of the file whose routines run, empty: none
        QTest::newRow("plain name") << u"menu"_qs << u"demo"_qs << true << u"DE"_qs;
        QTest::newRow("its own ending") << u"command line"_qs << u"demo.twm"_qs << true << u"DE"_qs;
        QTest::newRow("its own ending in another case") << u"player"_qs << u"Demo.TwM"_qs << true << u"DE"_qs;
        QTest::newRow("a folder below") << u"player's list"_qs << u"sub/s.twm"_qs << true << u"SU"_qs;
        QTest::newRow("a folder below, program's form") << u"menu"_qs << u"SUB\\S.TWM"_qs << true << u"SU"_qs;
        QTest::newRow(".twm inside the name") << u"menu"_qs << u"a.twm.b"_qs << true << u"AB"_qs;
        QTest::newRow(".twm in a folder's name") << u"menu"_qs << u"v.twm/x.twm"_qs << true << u"VX"_qs;
        QTest::newRow("the older form") << u"player"_qs << u"old.txt"_qs << true << u"OL"_qs;
        QTest::newRow(".txt in a folder's name, older form") << u"menu"_qs << u"w.txt/y.txt"_qs << true << u"WY"_qs;
        QTest::newRow("out and back in") << u"menu"_qs << u"../Macro/demo.twm"_qs << true << u"DE"_qs;
        QTest::newRow("a full path inside") << u"menu"_qs << u"(APATH)Macro\\demo.twm"_qs << true << u"DE"_qs;
        // Below the Macro folder through folders that are not there: nothing runs, and the
        // macro last run (this one, missing) leads nowhere else either.
        QTest::newRow("folders named .twm..") << u"menu"_qs << u".twm../.twm../Macro/evil2.txt"_qs << true << u""_qs;
        QTest::newRow(".twm folder cancelled by ..")
            << u"menu"_qs << u"..twm/../../Macro/evil.twm"_qs << false << u"MI"_qs;
        QTest::newRow(".twm folder, command line")
            << u"command line"_qs << u"..twm/../../Macro/evil.twm"_qs << false << u"MI"_qs;
        QTest::newRow(".txt folder cancelled by ..")
            << u"player"_qs << u"..txt/../../Macro/evil2.txt"_qs << false << u"MI"_qs;
        QTest::newRow("climbs out") << u"player's list"_qs << u"../../Macro/evil.twm"_qs << false << u"MI"_qs;
        QTest::newRow("climbs out, program's form")
            << u"menu"_qs << u"..\\..\\Macro\\evil2.txt"_qs << false << u"MI"_qs;
        QTest::newRow("a link out of the folder") << u"menu"_qs << u"link.twm"_qs << false << u"MI"_qs;
        QTest::newRow("an older form's link out of the folder") << u"menu"_qs << u"link2.txt"_qs << false << u"MI"_qs;
        QTest::newRow("a folder link out of the folder") << u"menu"_qs << u"out/evil.twm"_qs << false << u"MI"_qs;
        QTest::newRow("a full path outside") << u"menu"_qs << u"<root>Macro/evil.twm"_qs << false << u"MI"_qs;
        // A name whose last part names a folder, or nothing but an ending, stands for no macro
        // file ("Macro/SUB/.TWM"): no road could run it.
        QTest::newRow("a folder below, by its folder") << u"menu"_qs << u"sub/"_qs << false << u"MI"_qs;
        QTest::newRow("a folder below, by its folder, program's form")
            << u"player"_qs << u"SUB\\"_qs << false << u"MI"_qs;
        QTest::newRow("the macro folder itself") << u"command line"_qs << u"."_qs << false << u"MI"_qs;
        QTest::newRow("the folder above") << u"menu"_qs << u".."_qs << false << u"MI"_qs;
        QTest::newRow("out of a folder below") << u"player's list"_qs << u"sub/.."_qs << false << u"MI"_qs;
        QTest::newRow("a folder below's own") << u"menu"_qs << u"sub/."_qs << false << u"MI"_qs;
        QTest::newRow("only an ending") << u"menu"_qs << u".twm"_qs << false << u"MI"_qs;
        QTest::newRow("only an ending, in a folder below") << u"menu"_qs << u"sub/.TXT"_qs << false << u"MI"_qs;
        QTest::newRow("a full path to a folder below") << u"menu"_qs << u"(APATH)Macro/sub/"_qs << false << u"MI"_qs;
    }
    void theDefaultMacroRunIsTheFileJudged()
    {
        QFETCH(QString, road);
        QFETCH(QString, named);
        QFETCH(bool, taken);
        QFETCH(QString, ran);
        QString root;
        // A macro whose routines report their file's tag: INIT, DEFAULT, RESET and ONLY.
        auto macro = [](const char* tag) {
            const QByteArray z = QByteArray("!Z") + tag;
            return z + "I\r\nENDMAC\r\nDEFAULT:\r\n" + z + "D\r\nENDMAC\r\nRESET:\r\n" + z + "R\r\nENDMAC\r\nONLY:\r\n" + z
                   + "O\r\nENDMAC\r\n";
        };
        TestApp t([&](TestApp& s) {
            root = s.root() + u'/';
            named.replace(u"<root>"_qs, root);
            preparedWith(currentLayout("!DEFS " + named.toUtf8()), road)(s);
            s.writeProgramFile(u"Macro/mine.twm"_qs, macro("MI"));
            s.writeProgramFile(u"Macro/demo.twm"_qs, macro("DE"));
            s.writeProgramFile(u"Macro/sub/s.twm"_qs, macro("SU"));
            s.writeProgramFile(u"Macro/a.twm.b.twm"_qs, macro("AB"));
            s.writeProgramFile(u"Macro/v.twm/x.twm"_qs, macro("VX"));
            s.writeProgramFile(u"Macro/old.txt"_qs, macro("OL"));
            s.writeProgramFile(u"Macro/w.txt/y.txt"_qs, macro("WY"));
            s.writeProgramFile(u"Macro/plain.twm"_qs, "!ZPLI\r\nENDMAC\r\n");  // no routine ONLY
            // What cutting every ".twm" or ".txt" out of those names would reach instead.
            s.writeProgramFile(u"Macro/a.twm"_qs, "B:\r\n!ZBAD\r\nENDMAC\r\nB.DEFAULT:\r\n!ZBAD\r\nENDMAC\r\n");
            s.writeProgramFile(u"Macro/v/x.twm"_qs, macro("BA"));
            s.writeProgramFile(u"Macro/w/y.txt"_qs, macro("BA"));
            QDir().mkpath(root + u"Macro"_qs);
            for (const char* name : {"evil.twm", "evil2.txt"}) {
                QFile evil(root + u"Macro/"_qs + QLatin1String(name));
                QVERIFY(evil.open(QIODevice::WriteOnly));
                evil.write(macro("EV"));
            }
            QVERIFY(QFile::link(root + u"Macro/evil.twm"_qs, s.programDir() + u"Macro/link.twm"_qs));
            QVERIFY(QFile::link(root + u"Macro/evil2.txt"_qs, s.programDir() + u"Macro/link2.txt"_qs));
            QVERIFY(QFile::link(root + u"Macro"_qs, s.programDir() + u"Macro/out"_qs));
        });
        t->state().StartUpMac = u"mine.twm"_qs;
        t.startAndTick();
        t.drain();
        openOnRoad(t, road);
        const QString expanded = named.replace(u"(APATH)"_qs, t.programDir());
        const QStringList refused = t.logLines().filter(u" -- Not allowed in a plot file"_qs);
        if (taken) {
            QCOMPARE(refused, QStringList());
            QCOMPARE(t->state().StartUpMac, expanded);
        } else {
            QCOMPARE(refused, QStringList{u"!DEFS "_qs + expanded + u" -- Not allowed in a plot file"_qs});
            QCOMPARE(t->state().StartUpMac, u"mine.twm"_qs);
        }

        // New Plot runs the default macro's INIT, a board's line its DEFAULT routine, a reset
        // the ".RESET" routine of the macro last run, and a call of a routine that its file
        // lacks the default macro's.
        newPlotAndADataLine(t);
        t.check(u"mnuMacReset"_qs);
        t.run(u"!RSET\r"_qs);
        if (!ran.isEmpty()) {
            // The lookup table lies beside the file that ran, with its name.
            const Paths& paths = t->paths();
            const QFileInfo table(paths.toNative(t->macro().lookupTableFile()));
            const QFileInfo file(paths.toNative(t->mainWindow().CommonDialog2.FileName));
            QCOMPARE(canonicalPath(table.absolutePath()), canonicalPath(file.absolutePath()));
            QCOMPARE(table.completeBaseName().toUpper(), file.completeBaseName().toUpper());
        }
        t.run(u"!MACR plain.only\r"_qs);
        QStringList runs;
        if (!ran.isEmpty())
            for (const char* kind : {"I", "D", "R", "O"})
                runs << u"Z"_qs + ran + QLatin1String(kind);
        QCOMPARE(t.unknownKeywordsRun(), runs);
        QCOMPARE(t.logLines().filter(u" -- Not allowed in a plot file"_qs), refused);
    }

    // The program's own plot file names the macro last run, or the default macro just named
    // ("!DEFS (ME)"). After the built-in "Test Data" button ran its macro in a folder below the
    // Macro folder, or a line named a macro there as the default, the saved plot reopens
    // without a report and keeps that macro whole as the default, which New Plot (its INIT,
    // with "Run default macro on New Plot" ticked again after the opening) and a data line
    // (its DEFAULT routine) then run. "<prog>" is the program's folder.
    void theOwnSaveKeepsAMacroOfAFolderBelow_data()
    {
        QTest::addColumn<QString>("chosen");  // a board's line, or "button": the Test Data button
        QTest::addColumn<QString>("kept");    // the default macro after the reopening
        QTest::addColumn<QStringList>("ran");  // what New Plot and a data line then run
        const QStringList lower{u"ZLOW"_qs, u"ZLDF"_qs};
        QTest::newRow("the Test Data button ran its macro")
            << u"button"_qs << u"WIZARDS/RANDOMDATA.TWM"_qs << QStringList{u"ZRND"_qs, u"ZRDF"_qs};
        QTest::newRow("a folder below's macro named") << u"!DEFS sub/lower.twm"_qs << u"SUB/LOWER.TWM"_qs << lower;
        QTest::newRow("named in the program's form") << u"!DEFS SUB\\LOWER.TWM"_qs << u"SUB/LOWER.TWM"_qs << lower;
        QTest::newRow("named by its full path")
            << u"!DEFS <prog>Macro/sub/lower.twm"_qs << u"SUB/LOWER.TWM"_qs << lower;
        QTest::newRow("named by its full path, program's form")
            << u"!DEFS <prog>Macro\\SUB\\LOWER.TWM"_qs << u"SUB/LOWER.TWM"_qs << lower;
    }
    void theOwnSaveKeepsAMacroOfAFolderBelow()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, kept);
        QFETCH(QStringList, ran);
        TestApp t([](TestApp& s) {
            s.writeProgramFile(u"Macro/wizards/randomdata.twm"_qs,
                               "!ZRND\r\nENDMAC\r\nDEFAULT:\r\n!ZRDF\r\nENDMAC\r\n");
            s.writeProgramFile(u"Macro/sub/lower.twm"_qs, "!ZLOW\r\nENDMAC\r\nDEFAULT:\r\n!ZLDF\r\nENDMAC\r\n");
            s.writeProgramFile(u"Macro/mine.twm"_qs, "!ZMAC\r\nENDMAC\r\nDEFAULT:\r\n!ZMDF\r\nENDMAC\r\n");
        });
        t->state().StartUpMac = u"mine.twm"_qs;
        t.startAndTick();
        t.drain();
        if (chosen == u"button") {
            OptionsDialog& o = t->options();
            QVERIFY2(o.MacButtonCode[12].startsWith(u"!MACR wizards\\randomdata(CR)"_qs),
                     qPrintable(o.MacButtonCode[12]));
            QTest::mouseClick(o.cmdMacButton[12], Qt::LeftButton);
            t.drain();
            QCOMPARE(t.unknownKeywordsRun(), QStringList(5, u"ZRND"_qs));
        } else {
            t.run(chosen.replace(u"<prog>"_qs, t.programDir()) + u'\r');
            QCOMPARE(t.unknownKeywordsRun(), QStringList());
        }
        const QStringList before = t.unknownKeywordsRun();
        // The start found no start-up macro; no macro is missed from here on.
        const QStringList missed = t.errorLogEntries(u"frmmain.MacRun"_qs);

        const QString path = t.programDir() + u"Data/own.plt"_qs;
        t->plotFiles().SavePlot(path);
        QVERIFY(TestApp::readFile(path).contains("!DEFS (ME)"));
        t->mainWindow().CommonDialog1.FileName = path;
        t->fileHelpCommands().OpenPlot();
        t.drain();
        QCOMPARE(t.logLines().filter(u" -- Not allowed in a plot file"_qs), QStringList());
        QCOMPARE(t->state().StartUpMac, kept);

        newPlotAndADataLine(t);
        QCOMPARE(t.unknownKeywordsRun(), before + ran);
        QCOMPARE(t.errorLogEntries(u"frmmain.MacRun"_qs), missed);
        // Saved and opened again, it keeps the macro and reports nothing either.
        t->plotFiles().SavePlot(path);
        t->fileHelpCommands().OpenPlot();
        t.drain();
        QCOMPARE(t.logLines().filter(u" -- Not allowed in a plot file"_qs), QStringList());
        QCOMPARE(t->state().StartUpMac, kept);
    }
};

QTEST_MAIN(TstPlotFileCode)
#include "tst_plotfilecode.moc"
