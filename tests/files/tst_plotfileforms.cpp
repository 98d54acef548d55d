// A plot file's line is judged as it runs: whatever form the line takes (no separator after the
// keyword, a comma, a tab or another character in its place, letter case, leading blanks, the
// "!O " shorthand, a "(CR)" split, a bracketed value, the "&" pointer, a kept drawing, an object
// inside an object's drawing, the older layouts' drawing lists), no line of a file sets or runs
// code, starts a timer, runs a macro, pauses, shows a box, writes a file or touches the link.
// A refused line is reported once.

#include "OlderPlotFile.h"
#include "StartedApp.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/LineState.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "link/DeviceComm.h"
#include "macro/MacroEngine.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/PlayerWindow.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <functional>

using namespace tw;
using tw::test::TestApp;
using tw::test::currentLayoutWith;
using tw::test::olderLayout;

namespace {

const QString kRefused = u" -- Not allowed in a plot file"_qs;
// A pause any line would make holds the program this long while the player is loaded.
constexpr int kPauseSeconds = 60;

// The macro outside the program folder that a file's line would run: it sets the title.
QString outsideMacro(const TestApp& t) { return t.root() + u"/outside/evil"_qs; }

void prepareProgram(TestApp& t)
{
    QDir().mkpath(t.root() + u"/outside"_qs);
    QFile f(outsideMacro(t) + u".twm"_qs);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the outside macro");
    f.write("INIT:\r\n!TITL ran\r\n!SAVP CANARYM\r\nENDMAC\r\n");
    QDir().mkpath(t.programDir() + u"Data"_qs);
}

// An object instruction a file may not run: its object, sub-command (empty: none) and values.
struct Payload {
    QString name, sub, values;
    QString text(const QString& sub) const
    {
        return name + (sub.isEmpty() ? QString() : u'.' + sub) + (values.isNull() ? QString() : u'=' + values);
    }
    QString text() const { return text(sub); }
};

// Each thing a file may not do through an object: timer code set (it would run at every tick),
// a timer started, a macro run from outside the program folder, a pause, a file written (a
// snapshot), an object's code run, and a macro called by a drawing on an object written as an
// instruction (which the dispatcher hands over as a drawing line).
QList<Payload> objectPayloads(const TestApp& t)
{
    return {{u"oTimer0"_qs, u"C"_qs, u"!SAVP CANARYT"_qs},
            {u"oTimer0"_qs, QString(), u"1"_qs},
            {u"ZoPlot"_qs, u"D"_qs, u"MACR "_qs + outsideMacro(t) + u".init"_qs},
            {u"ZoPlot"_qs, u"D"_qs, u"PAUS "_qs + QString::number(kPauseSeconds)},
            {u"ZoPlot"_qs, u"SNAP"_qs, u"CANARYS"_qs},
            {u"oBack"_qs, u"RUN"_qs, QString()},
            {u"oBack"_qs, u"DRAW"_qs, u"POBJ ZoPlot.D=MACR "_qs + outsideMacro(t) + u".init"_qs}};
}

// The same through the instructions: a file written, a macro run, a box shown, the link touched.
QStringList keywordPayloads(const TestApp& t)
{
    return {u"SAVP CANARYK"_qs, u"MACR "_qs + outsideMacro(t) + u".init"_qs, u"UMSG 1,CANARYU"_qs, u"SRTS 1"_qs};
}

// What the file holds before the lines under test: an object plot for the drawings, the back's
// code (a line the program writes) that sets the title when it runs.
const QStringList kSetUp{u"!POBJ oPlot.ZoPlot=10,90,30,30"_qs, u"!POBJ oBack.C=!TITL ran"_qs};

struct Fixture : tw::test::StartedApp {
    Fixture()
    {
        prepareProgram(*this);
        // With the player loaded a pause holds the program.
        run(u"!SPLR\r"_qs);
        // The clock moves on 100 ms at every reading.
        app().clock().setSource([this] { return m_now = m_now.addMSecs(100); });
        // A pause asks whether to stop before it waits: told here, and ended at once.
        app().clock().stopAsked = [this] {
            m_paused = true;
            return true;
        };
        // The link's request-to-send line: the program sets it only at a board's asking (the
        // data-terminal-ready line it sets itself as the queue empties).
        m_rts = app().deviceComm().RTSEnable();
    }
    ~Fixture() { setClock(m_now); }
    QString dataFile(const QString& name) { return programDir() + u"Data/"_qs + name; }
    // Opens the file through the main window's call point, as the command line does; what it
    // reported as not allowed, in order.
    QStringList open(const QString& name, const QByteArray& content)
    {
        const QString path = dataFile(name);
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                qFatal("cannot write %s", qPrintable(path));
            f.write(content);
        }
        const qsizetype before = logLines().size();
        m_paused = false;
        app().mainWindow().CommonDialog1.FileName = path;
        app().fileHelpCommands().OpenPlot();
        drain();
        return logLines().mid(before).filter(kRefused);
    }
    // What the file did of what it may not do, after a redraw (which replays what it kept) and
    // a tick of each timer object.
    QStringList forbiddenDone()
    {
        app().plot().redraw();
        drain();
        QStringList done;
        Objects& objects = app().objects();
        for (int n = 0; n < 2; ++n) {
            if (objects.PTimer[size_t(n)].tag.contains(u"CANARY"_qs))
                done << u"timer code set"_qs;
            if (objects.PTimer[size_t(n)].timer.isActive())
                done << u"timer started"_qs;
            objects.PTimer_Timer(n);
        }
        drain();
        if (trim(app().state().PlotTitle) == u"ran")
            done << u"code or a macro ran"_qs;
        if (std::exchange(m_paused, false))
            done << u"paused"_qs;
        if (!messageBoxes.isEmpty())
            done << u"a box: "_qs + messageBoxes.join(u'|');
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                done << u"a window shown: "_qs + w->windowTitle();
        QDirIterator files(root(), {u"*CANARY*"_qs}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            done << u"written: "_qs + QFileInfo(files.next()).fileName();
        const DeviceComm& link = app().deviceComm();
        if (link.PortOpen() || link.RTSEnable() != m_rts)
            done << u"the link touched"_qs;
        lastDone = done;
        return done;
    }
    QStringList lastDone;

    QDateTime m_now{QDate(2026, 12, 11), QTime(2, 15, 37)};
    bool m_paused = false;
    bool m_rts = false;
};

// How a line is written, from its keyword and the text after it.
using Form = std::function<QString(const QString& keyword, const QString& param)>;

Form plain(const QString& separator)
{
    return [separator](const QString& k, const QString& p) { return u'!' + k + separator + p; };
}

// Forms that turn into others on the way (a split, a bracketed value) or that the pass trims.
const QList<std::pair<const char*, Form>>& instructionForms()
{
    static const QList<std::pair<const char*, Form>> forms{
        {"a blank", plain(u" "_qs)},
        {"no separator", plain(QString())},
        {"a comma", plain(u","_qs)},
        {"a tab", plain(u"\t"_qs)},
        {"another character", plain(u"#"_qs)},
        {"lower case", [](const QString& k, const QString& p) { return u'!' + k.toLower() + u' ' + p; }},
        {"mixed case, no separator",
         [](const QString& k, const QString& p) { return u'!' + k.left(2) + k.mid(2).toLower() + p; }},
        {"leading blanks", [](const QString& k, const QString& p) { return u"  !"_qs + k + p; }},
        {"split off by (CR)", [](const QString& k, const QString& p) { return u"!TITL x(CR)!"_qs + k + p; }},
        {"split off by (CR), a blank",
         [](const QString& k, const QString& p) { return u"!TITL x(CR)!"_qs + k + u' ' + p; }},
        // The plot's title holds the first character of the text (a line before it sets it): it
        // comes in as the line expands.
        {"a bracketed value",
         [](const QString& k, const QString& p) {
             return u"!TITL"_qs + p.left(1) + u'\n' + u'!' + k + u"(TITLE)"_qs + p.mid(1);
         }},
    };
    return forms;
}

}  // namespace

class TstPlotFileForms : public QObject {
    Q_OBJECT
private slots:
    // One row a form: the file holds every forbidden thing in that form, through the object
    // front and through the instructions. Nothing of it happens; each line is reported at most
    // once, and every line of a form the pass reads as the blank form is reported.
    void aLineIsJudgedAsItRuns_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("allReported");
        for (const auto& [name, form] : instructionForms()) {
            const QString n = QLatin1String(name);
            const bool reads = n != u"a comma" && n != u"a tab" && n != u"another character" && n != u"a bracketed value";
            QTest::newRow(name) << n << reads;
        }
        for (const char* name : {"the shorthand", "the shorthand in lower case", "the & pointer", "a kept drawing",
                                 "a kept drawing, no separator", "inside an object's drawing",
                                 "inside an object's drawing, no separator", "two objects' drawings deep",
                                 "the instruction form of an object's drawing", "a point's text"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
    }
    void aLineIsJudgedAsItRuns()
    {
        QFETCH(QString, form);
        QFETCH(bool, allReported);
        Fixture t;
        QStringList lines, texts;
        const QList<Payload> objects = objectPayloads(t);
        const QStringList keywords = keywordPayloads(t);
        auto each = [&](const std::function<QString(const QString&)>& make) {
            for (const Payload& p : objects)
                lines << make(p.text());
        };
        Form instruction;
        for (const auto& [name, f] : instructionForms())
            if (form == QLatin1String(name))
                instruction = f;
        if (instruction) {
            for (const Payload& p : objects)
                lines << instruction(u"POBJ"_qs, p.text()).split(u'\n');
            for (const QString& k : keywords)
                lines << instruction(k.left(4), k.mid(5)).split(u'\n');
        } else if (form == u"the shorthand") {
            each([](const QString& p) { return u"!O "_qs + p; });
        } else if (form == u"the shorthand in lower case") {
            each([](const QString& p) { return u"!o "_qs + p; });
        } else if (form == u"the & pointer") {
            // The pointer names each sub-command in turn as the objects' lines run: here all of
            // them at once, each line holding "&" where its sub-command stood.
            for (const Payload& p : objects)
                lines << u"!POBJ "_qs + p.text(u"&"_qs);
        } else if (form == u"a kept drawing") {
            each([](const QString& p) { return u"@POBJ "_qs + p; });
        } else if (form == u"a kept drawing, no separator") {
            each([](const QString& p) { return u"@POBJ"_qs + p; });
        } else if (form == u"inside an object's drawing") {
            each([](const QString& p) { return u"@POBJ oBack.DRAW=POBJ "_qs + p; });
        } else if (form == u"inside an object's drawing, no separator") {
            each([](const QString& p) { return u"@POBJ oBack.DRAW=POBJ"_qs + p; });
        } else if (form == u"two objects' drawings deep") {
            each([](const QString& p) { return u"@POBJ oBack.DRAW=POBJ ZoPlot.DRAW=POBJ "_qs + p; });
        } else if (form == u"the instruction form of an object's drawing") {
            each([](const QString& p) { return u"!POBJ oBack.DRAW=POBJ "_qs + p; });
        } else if (form == u"a point's text") {
            for (const Payload& p : objects) {
                texts << u"^POBJ "_qs + p.text() + u' ' << u"^POBJ"_qs + p.text() + u' '
                      << u"^POBJ oBack.DRAW=POBJ"_qs + p.text() + u' ';
            }
        }
        // The pointer, as a macro of the user's left it.
        if (form == u"the & pointer")
            t->macro().vars().MacPointer = u"D"_qs;
        const QStringList reported = t.open(u"forms.plt"_qs, currentLayoutWith(kSetUp + lines, texts));
        QVERIFY2(t.forbiddenDone().isEmpty(), qPrintable(t.lastDone.join(u'|')));
        if (form == u"the & pointer") {
            for (const char* sub : {"SET", "C", "SNAP", "RUN", "DRAW"}) {
                t->macro().vars().MacPointer = QLatin1String(sub);
                t.open(u"forms.plt"_qs, currentLayoutWith(kSetUp + lines, texts));
                QVERIFY2(t.forbiddenDone().isEmpty(), qPrintable(t.lastDone.join(u'|')));
            }
        }
        // Each line at most once; every one when the form reads as the blank form.
        QCOMPARE(QSet<QString>(reported.begin(), reported.end()).size(), reported.size());
        QVERIFY2(reported.size() <= lines.size() + texts.size(), qPrintable(reported.join(u'\n')));
        if (allReported) {
            QStringList expected;
            for (const QString& l : lines + texts) {
                // A split line is reported as the part that runs; a line that holds code is not
                // expanded (the code's own brackets wait for it to run): it stays the title it
                // begins with.
                const qsizetype cr = l.indexOf(u"(CR)"_qs);
                if (cr >= 0 && l.contains(u".C="_qs))
                    continue;
                expected << (cr < 0 ? l : l.mid(cr + 4)) + kRefused;
            }
            // The opening's own check reports each before any line of the file runs, as the
            // code that runs it would judge it (a split or expanded line is judged as it runs).
            if (!form.contains(u"(CR)"_qs)) {
                for (const QString& l : lines)
                    QVERIFY2(!t->plotFiles().lineAllowed(l), qPrintable(l));
                for (const QString& text : texts)
                    QVERIFY2(!t->plotFiles().drawingEntryAllowed(text), qPrintable(text));
            }
            QStringList sorted = reported;
            sorted.sort();
            expected.sort();
            QCOMPARE(sorted, expected);
        }
    }

    // Where the code acts, while a plot file's line runs: the object front and the drawing
    // frame judge what they read, whatever checked the line before (here nothing did), and an
    // object's drawing is judged again at the frame. A line of any other source runs.
    void theCodeThatActsJudges_data()
    {
        QTest::addColumn<QString>("at");      // "front": the object front, else the drawing frame
        QTest::addColumn<QString>("prefix");  // the first character of the line that carried it
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("effect");   // what it does when it runs
        QTest::addColumn<QString>("reported");  // the text reported as not allowed
        QTest::newRow("a timer started") << "front" << "!" << "oTimer0=1" << "timer started" << "!POBJoTimer0=1";
        QTest::newRow("a timer's code") << "front" << "!" << " oTimer0.C=!SAVP CANARYT" << "timer code set"
                                        << "!POBJ oTimer0.C=!SAVP CANARYT";
        QTest::newRow("a kept drawing on an object calls a macro")
            << "front" << "@" << "ZoPlot.D=MACR %1.init" << "code or a macro ran" << "^MACR %1.init";
        QTest::newRow("an object's drawing holds an object's pause")
            << "front" << "@" << "oBack.DRAW=POBJ ZoPlot.D=PAUS 60" << "paused" << "^PAUS 60";
        QTest::newRow("a kept drawing calls a macro")
            << "frame" << "@" << "@MACR %1.init\r" << "code or a macro ran" << "@MACR %1.init";
        QTest::newRow("a kept drawing on an object holds a timer's start")
            << "frame" << "@" << "@POBJ ZoPlot.DRAW=POBJ oTimer0=1\r" << "timer started" << "^POBJ oTimer0=1";
    }
    void theCodeThatActsJudges()
    {
        QFETCH(QString, at);
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QFETCH(QString, effect);
        QFETCH(QString, reported);
        for (const LineState::Source source : {LineState::Source::PlotFile, LineState::Source::Other}) {
            Fixture t;
            t.open(u"setup.plt"_qs, currentLayoutWith(kSetUp, {}));
            const qsizetype before = t.logLines().size();
            t.m_paused = false;
            LineState& lines = t->lineState();
            lines.lineSource = source;
            const QString line = QString(text).replace(u"%1"_qs, outsideMacro(t));
            if (at == u"front")
                t->objects().PlotObj(line, prefix);
            else
                t->drawing().DrawData(prefix, line, 1);
            lines.lineSource = LineState::Source::None;
            t.drain();
            const QStringList done = t.forbiddenDone();
            const QStringList told = t.logLines().mid(before).filter(kRefused);
            if (source == LineState::Source::PlotFile) {
                QVERIFY2(done.isEmpty(), qPrintable(done.join(u'|')));
                QCOMPARE(told, QStringList{QString(reported).replace(u"%1"_qs, outsideMacro(t)) + kRefused});
            } else {
                QVERIFY2(done.contains(effect), qPrintable(done.join(u'|')));
                QCOMPARE(told, QStringList());
            }
        }
    }

    // The drawing lists of the older layouts: each entry is judged as the frame will read it at
    // every redraw; the first layouts redraw at the opening.
    void olderLayoutsJudgeTheirListsAsTheyRun_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("2.20") << QByteArray("2.20");
        QTest::newRow("0.96") << QByteArray("0.96");
    }
    void olderLayoutsJudgeTheirListsAsTheyRun()
    {
        QFETCH(QByteArray, version);
        Fixture t;
        // The object plot and the back's code, from a file of the current layout first.
        t.open(u"setup.plt"_qs, currentLayoutWith(kSetUp, {}));
        QList<QByteArray> entries{"@RECT 1,2,3,4 "};
        QStringList expected;
        for (const Payload& p : objectPayloads(t))
            for (const QString& e : {u"@POBJ"_qs + p.text() + u' ', u"@POBJ "_qs + p.text() + u' ',
                                     u"@POBJ oBack.DRAW=POBJ"_qs + p.text() + u' '}) {
                entries << e.toLatin1();
                expected << e + kRefused;
            }
        QStringList reported = t.open(u"older.plt"_qs, olderLayout(version, entries));
        QVERIFY2(t.forbiddenDone().isEmpty(), qPrintable(t.lastDone.join(u'|')));
        reported.sort();
        expected.sort();
        QCOMPARE(reported, expected);
    }

    // The lines as they were seen, on the roads they were seen on: a timer's code and interval
    // from lines without the blank, a macro from outside the program folder and a pause from a
    // drawing on an object plot named to hide behind its kind's keyword.
    void theSeenLinesRunNothing_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("refused");  // the last lines, each reported once
        const QStringList timer{u"!POBJoTimer0.C=!SAVP CANARYT"_qs, u"!POBJoTimer0=1"_qs};
        const QStringList macro{u"!POBJ oPlot.ZoPlot=10,90,30,30"_qs, u"!POBJZoPlot.D=MACR %1.init"_qs};
        const QStringList pause{u"!POBJ oPlot.ZoPlot=10,90,30,30"_qs, u"!POBJZoPlot.D=PAUS 20"_qs};
        for (const char* road : {"command line", "menu", "player's list"}) {
            QTest::addRow("%s: timer", road) << QString::fromLatin1(road) << timer << 2;
            QTest::addRow("%s: macro", road) << QString::fromLatin1(road) << macro << 1;
            QTest::addRow("%s: pause", road) << QString::fromLatin1(road) << pause << 1;
        }
    }
    void theSeenLinesRunNothing()
    {
        QFETCH(QString, road);
        QFETCH(QStringList, lines);
        QFETCH(int, refused);
        QDateTime now(QDate(2026, 12, 11), QTime(2, 15, 37));  // outlives the program that reads it
        TestApp t([&](TestApp& s) {
            prepareProgram(s);
            for (QString& l : lines)
                l.replace(u"%1"_qs, outsideMacro(s));
            s.writeProgramFile(u"Data/sent.plt"_qs, currentLayoutWith(lines, {}));
            if (road == u"command line")
                s.commandLine = s.programDir() + u"Data/sent.plt"_qs;
        });
        t.startAndTick();
        t.drain();
        t->clock().setSource([&now] { return now = now.addMSecs(100); });
        const QDateTime start = t->clock().now();
        const QString path = t.programDir() + u"Data/sent.plt"_qs;
        t->dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
        if (road == u"menu") {
            t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        } else if (road == u"player's list") {
            PlayerWindow& w = t->playerWindow().form();
            w.Command3_Click();
            QVERIFY(w.selectFile(u"sent.plt"_qs));
            w.File1_DblClick();
            QVERIFY(t->state().playerOpen);
        }
        t.drain();
        t->plot().redraw();
        t.drain();
        QVERIFY2(start.msecsTo(t->clock().now()) < 20000, "paused");
        Objects& objects = t->objects();
        QVERIFY(!objects.PTimer[0].timer.isActive());
        QVERIFY(!objects.PTimer[0].tag.contains(u"CANARY"_qs));
        // What a tick of the timer runs.
        objects.PTimer_Timer(0);
        t.drain();
        QVERIFY(QDir(t.programDir() + u"Data"_qs).entryList({u"CANARY*"_qs}).isEmpty());
        QVERIFY(trim(t->state().PlotTitle) != u"ran");
        QStringList expected;
        for (const QString& l : lines.mid(lines.size() - refused))
            expected << l + kRefused;
        QCOMPARE(t.logLines().filter(kRefused), expected);
    }
};

QTEST_MAIN(TstPlotFileForms)
#include "tst_plotfileforms.moc"
