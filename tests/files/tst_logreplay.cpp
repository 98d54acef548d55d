#include "LargestBlock.h"
#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "files/LogReplay.h"
#include "files/Logs.h"
#include "core/TextNum.h"
#include "core/ProgramState.h"
#include "core/RegularFile.h"
#include "drawing/Drawing.h"
#include "link/ReceiveBuffer.h"
#include "macro/MacroEngine.h"
#include "objects/Objects.h"
#include "ui/options/OptionsDialog.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {

// A plotting program whose log list shows every instruction, analog and digital line run.
struct ReplayFixture : PlotFixture {
    ReplayFixture()
    {
        SetupDocFolder(app().state(), app().paths());
        LogWindow& log = app().logWindow();
        log.ChkControl->setChecked(true);
        log.chkAnalog->setChecked(true);
        log.chkDigital->setChecked(true);
    }
    Logs& logs() { return app().logs(); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = app().state().DocPath + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The lines that ran, without the reports of keywords this build does not know.
    QStringList ran()
    {
        QStringList out;
        for (QString l : logLines()) {
            if (l.contains(QLatin1String("Invalid Command Code")))
                continue;
            l.remove(u'\r');
            out << l;
        }
        return out;
    }
    static QStringList setUp()
    {
        return {u"!CONN OFF"_qs, u"!RSET"_qs, u"!PLOT ON"_qs, u"!SAVD OFF"_qs, u"!FLSH ON"_qs};
    }
    // Replays the file by one of the four roads: the instructions replay the data log of the
    // options' name box, the menu items the file chosen.
    void replayBy(const QString& road, const QString& path)
    {
        if (road.startsWith(u'!')) {
            app().options().txtDatFileName->setText(QFileInfo(path).fileName());
            feed(road + u'\r');
        } else {
            openFileAnswer = path;
            app().mainWindow().menuItem(road)->trigger();
            drain();
        }
    }
    static bool timedRoad(const QString& road) { return road == u"!HLOG" || road == u"mnuLogPlot"; }
    // The texts of the stored points, in order.
    QStringList pointTexts()
    {
        QStringList out;
        for (int i = 0; i < data().DatPointer; ++i)
            out << data().ptText[size_t(i)];
        return out;
    }
    QStringList leftOut() { return logLines().filter(u" -- Not allowed in a data log"_qs); }
};

const QStringList kRoads{u"!PLOG"_qs, u"!HLOG"_qs, u"mnuPlotLogRaw"_qs, u"mnuLogPlot"_qs};

// A macro whose routine, a drawing, the title line or the code a message runs set the title
// "ran"; the plot files that a save would write are named "CANARY".
struct HostileFixture : ReplayFixture {
    HostileFixture()
    {
        writeProgramFile(u"Macro/m.twm"_qs, "GO:\r\n!TITL ran\r\nENDMAC\r\n");
        app().objects().oMessageCode = u"!TITL ran"_qs;
        // What the user's own state holds: a title and variables that the line expansion can
        // put into a record's line.
        app().state().PlotTitle = u"!SAVP CANARY"_qs;
        MacroVars& v = app().macro().vars();
        v.MacVarNames[0] = u"cmdx"_qs;
        v.MacVars[0] = u"!SAVP CANARY"_qs;
        v.MacVarNames[1] = u"cmdy"_qs;
        v.MacVars[1] = u"6\r!SAVP CANARY"_qs;
        v.MacVarNames[2] = u"cmdz"_qs;
        v.MacVars[2] = u"TCPMsg: z"_qs;
        v.MacVarCount = 3;
    }
    // Something ran: a save, a title, a drawing kept, a message taken or a box shown.
    bool ranSomething()
    {
        const QStringList saved = QDir(programDir() + u"Data"_qs).entryList({u"CANARY*"_qs});
        return !saved.isEmpty() || trim(app().state().PlotTitle).startsWith(u"ran")
               || app().drawing().list.DrawListCount() != 0 || !app().lineState().lastMessage.isEmpty()
               || !messageBoxes.isEmpty();
    }
};

}  // namespace

class TstLogReplay : public QObject {
    Q_OBJECT
private slots:
    void replays_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("timed: start line and history lines")
            << true << QByteArray("12/11/24 10:00:05.25,1.000, ,5,6\r\n12/11/24 10:00:05.75,1.500,11,7, 8 ,   ,x\r\n")
            << QStringList{"!HISS 12/11/24 10:00:05", "5,6", "7, 8 ,x", "%11"};
        QTest::newRow("timed: a clock set back")
            << true << QByteArray("12/11/24 10:00:05.25,2.000, ,1\r\n12/11/24 10:00:05.00,1.750, ,2\r\n")
            << QStringList{"!HISS 12/11/24 10:00:05", "1", "2"};
        QTest::newRow("timed: no values, the time alone")
            << true << QByteArray("12/11/24 10:00:05.25,1.000, ,,\r\n")
            << QStringList{"!HISS 12/11/24 10:00:05"};
        QTest::newRow("timed: unstamped log")
            << true << QByteArray("5.200, ,12,34\r\n6.200,01,13\r\n")
            << QStringList{"!HISS ", "12,34", "13", "%01"};
        QTest::newRow("raw: bits alone") << false << QByteArray("12/11/24 10:00:05.25,1.000,101,,,\r\n")
                                         << QStringList{"%101"};
        QTest::newRow("raw: blanks skipped, kept around text")
            << false << QByteArray("12/11/24 10:00:05.25,1.000, ,5,  , 7 \r\n") << QStringList{"5, 7 "};
        QTest::newRow("raw: unstamped log") << false << QByteArray("5.200,10,12,34\r\n")
                                            << QStringList{"12,34", "%10"};
        QByteArray wide("12/11/24 10:00:05.25,1.000, ");
        QStringList kept;
        for (int j = 3; j <= 60; ++j) {
            wide += ',' + QByteArray::number(j);
            if (j <= 50)
                kept << QString::number(j);
        }
        QTest::newRow("raw: fields beyond 50 never") << false << wide + "\r\n" << QStringList{kept.join(u',')};
    }
    void replays()
    {
        QFETCH(bool, timed);
        QFETCH(QByteArray, log);
        QFETCH(QStringList, lines);
        ReplayFixture t;
        t->state().bracecheck = false;
        const QString path = t.write(u"replay.txt"_qs, log);
        t.check(u"mnuSavDat"_qs);
        t.queue(u"pending\r"_qs);  // dropped by the replay
        if (timed)
            logPlotTimed(t.app(), path);
        else
            logPlotRaw(t.app(), path);
        QCOMPARE(t.ran(), ReplayFixture::setUp() + lines);
        QVERIFY(!t->mainWindow().isChecked(u"mnuSavDat"_qs));
        QVERIFY(t->rawdatain().indexOf(u'\r') < 0);
    }

    // A log's records are the board's lines again: the trap judges them as it judged the board's
    // (a log written while it was off, or by hand), not as lines the program composed.
    void recordsAreCheckedAsTheBoardsLines_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::newRow("raw") << false;
        QTest::newRow("timed") << true;
    }
    void recordsAreCheckedAsTheBoardsLines()
    {
        QFETCH(bool, timed);
        ReplayFixture t;
        t.check(u"mnuErrT"_qs);
        const QString path =
            t.write(u"deg.txt"_qs, "12/11/24 10:00:05.25,1.000, ,5,2\xb0\r\n12/11/24 10:00:06.25,2.000, ,6\r\n");
        if (timed)
            logPlotTimed(t.app(), path);
        else
            logPlotRaw(t.app(), path);
        const QStringList refused = t.logLines().filter(u"Bad Data in : "_qs);
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().contains(u"5,2\u00b0"_qs), qPrintable(refused.first()));
        QCOMPARE(t.data().ptText[t.data().DatPointer - 1], u"6"_qs);
    }

    // The set-up and history lines run: a fresh plot with plotting and flushing on, the points
    // at the times the log gives from its first stamp, the real-time axis based on that stamp.
    void timedReplayRunsItsLines()
    {
        ReplayFixture t;
        t.feed(u"1\r2\r3\r"_qs);
        t.check(u"mnuPlotData"_qs, false);
        t.setPlotButton(false);
        t.check(u"mnuCircBuffer"_qs, false);
        const QString path = t.write(u"t.txt"_qs, "12/11/24 10:00:05.25,1.000, ,5\r\n12/11/24 10:00:06.25,2.000, ,6\r\n"
                                                  "12/11/24 10:00:08.75,4.500, ,7\r\n");
        logPlotTimed(t.app(), path);
        QVERIFY(t.logLines().filter(u"Invalid Command Code"_qs).isEmpty());
        QVERIFY(t->mainWindow().isChecked(u"mnuPlotData"_qs));
        QCOMPARE(t->mainWindow().toolValue(u"Plot"_qs), 1);
        QVERIFY(t->mainWindow().isChecked(u"mnuCircBuffer"_qs));
        QCOMPARE(t.data().DatPointer, 3);
        const PlotDataBuffer& data = t.data();
        const QList<double> times{data.ptTime[0].number(), data.ptTime[1].number(), data.ptTime[2].number()};
        QCOMPARE(times, (QList<double>{0, 1, 3.5}));
        QCOMPARE(t.data().ptText[2], u"7"_qs);
        QCOMPARE(t.plot().time.realTimeBase, QDateTime(QDate(2024, 12, 11), QTime(10, 0, 5)));
        QVERIFY(!t.plot().time.historyMode);
    }

    // A record without values (a marker "!LOGD" wrote, with its time) moves the replay's time on:
    // the records after it land at their own times, not a step early.
    void timedReplayKeepsTheTimeOfARecordWithoutValues()
    {
        ReplayFixture t;
        const QString path = t.write(u"marked.txt"_qs, "12/11/24 10:00:05.25,1.000, ,5\r\n"
                                                       "12/11/24 10:00:06.25, 2.000\r\n"
                                                       "12/11/24 10:00:07.25,3.000, ,7\r\n"
                                                       "12/11/24 10:00:08.25,4.000, ,8\r\n");
        logPlotTimed(t.app(), path);
        QCOMPARE(t.pointTexts(), (QStringList{u"5"_qs, u"7"_qs, u"8"_qs}));
        const PlotDataBuffer& data = t.data();
        const QList<double> times{data.ptTime[0].number(), data.ptTime[1].number(), data.ptTime[2].number()};
        QCOMPARE(times, (QList<double>{0, 2, 3}));
        QCOMPARE(t.leftOut(), QStringList());
    }

    // Line times are read as numbers in every form a log holds them: the data log's three
    // decimals, the signed form with its leading blank, and the older form without the zero
    // before the point.
    void timedReplayReadsEveryTimeForm_data()
    {
        QTest::addColumn<QByteArray>("times");  // the time fields of three lines, "|" between
        QTest::newRow("three decimals") << QByteArray("0.510|1.510|4.010");
        QTest::newRow("signed form") << QByteArray(" 0.51| 1.51| 4.01");
        QTest::newRow("older form") << QByteArray(" .51| 1.51| 4.01");
        QTest::newRow("negative") << QByteArray("-.49|-0.49| 2.01");
    }
    void timedReplayReadsEveryTimeForm()
    {
        QFETCH(QByteArray, times);
        ReplayFixture t;
        QByteArray log;
        int value = 5;
        for (const QByteArray& time : times.split('|'))
            log += "12/11/24 10:00:05.25," + time + ", ," + QByteArray::number(value++) + "\r\n";
        logPlotTimed(t.app(), t.write(u"forms.txt"_qs, log));
        QCOMPARE(t.data().DatPointer, 3);
        QList<double> seen;
        for (size_t k = 0; k < 3; ++k)
            seen << std::round(t.data().ptTime[k].value().number() * 100) / 100;
        const QList<double> expected = times.startsWith('-') ? QList<double>{0, 0, 2.5} : QList<double>{0, 1, 3.5};
        QCOMPARE(seen, expected);
    }

    // A log someone sent: a record's field that would make another kind of line (an
    // instruction, a drawing, a macro, a comment, digital bits, a second line), directly or
    // through the line expansion, is left out on every road; the good records and values are
    // plotted, and the replay reports once.
    void hostileFieldsAreLeftOut_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("report");  // "": none
        struct Case {
            const char* name;
            QByteArray values;       // the second record's values
            QByteArray bits;         // the second record's bits
            QByteArray stamp;        // the first record's; empty: a plain one
            QStringList points;      // empty: 5, 6 and 7
            QString report;          // the first text left out
            bool timedOnly = false;  // only the timed replay reads the stamp
            int count = 1;           // the texts left out
        };
        const QList<Case> cases{
            {"instruction", "!SAVP CANARY,6", " ", {}, {}, "!SAVP CANARY"},
            {"instruction after blanks", "   !SAVP CANARY,6", " ", {}, {}, "!SAVP CANARY"},
            {"macro drawing", "^MACR m.go", " ", {}, {"5", "7"}, "^MACR m.go"},
            {"kept drawing", "@TITL ran,6", " ", {}, {}, "@TITL ran"},
            {"drawing", "~TITL ran,6", " ", {}, {}, "~TITL ran"},
            {"comment", "'c,6", " ", {}, {}, "'c"},
            {"digital bits as a value", "%1111,6", " ", {}, {}, "%1111"},
            {"line end token", "(CR)!SAVP CANARY,6", " ", {}, {}, "(CR)!SAVP CANARY"},
            {"line end within a value", "6(cr)!SAVP CANARY", " ", {}, {"5", "7"}, "6(cr)!SAVP CANARY"},
            {"join marker", "6,(;)", " ", {}, {}, "(;)"},
            {"value expanded into an instruction", "(TITLE),6", " ", {}, {}, "(TITLE)"},
            {"bracket arithmetic", "[1+1],6", " ", {}, {}, "[1+1]"},
            {"reference", "6,x%m0", " ", {}, {}, "x%m0"},
            {"CR inside the record", "6,x\r!SAVP CANARY", " ", {}, {}, "x!SAVP CANARY"},
            {"bits with a line end", "6", "1(CR)!SAVP CANARY", {}, {}, "1(CR)!SAVP CANARY"},
            {"bits making a reference", "6", "m0", {}, {}, "m0"},
            {"two left out", "!SAVP CANARY,6", "1(CR)!SAVP CANARY", {}, {}, "!SAVP CANARY", false, 2},
            {"stamp with a line end", "6", " ", "12/11/24 10:00:05(CR)!SAVP CANARY.25", {},
             "12/11/24 10:00:05(CR)!SAVP CANARY", true},
            // Names of the user's variables hold no token: what the expansion makes of the line
            // is judged as it runs: a line made an instruction goes whole (its 6 too), a second
            // line split off goes and the first stays.
            {"name expanded into an instruction", "cmdx,6", " ", {}, {"5", "7"}, "!SAVP CANARY,6"},
            {"name expanded into a second line", "cmdy,6", " ", {}, {}, "!SAVP CANARY,6"},
            // What reads as a message goes whole: it would open a box, be listed and run the
            // message code. Text after a number is a data line's field.
            {"message", "TCPMsg: x", " ", {}, {"5", "7"}, "TCPMsg: x"},
            {"text first", "hello,6", " ", {}, {"5", "7"}, "hello,6"},
            {"name expanded into a message", "cmdz", " ", {}, {"5", "7"}, "TCPMsg: z"},
            {"text after a number", "6,TCPMsg: x", " ", {}, {}, ""},
            // The echo mark would drop the record's whole line, its time and other values too.
            {"echo mark in a value", "6,x|Q|", " ", {}, {}, "x|Q|"},
            {"echo mark in the bits", "6", "1|Q|", {}, {}, "1|Q|"},
            {"echo mark in the stamp", "6", " ", "12/11/24 10:00:05|Q|.25", {}, "12/11/24 10:00:05|Q|", true},
        };
        for (const Case& c : cases) {
            const QByteArray stamp = c.stamp.isEmpty() ? QByteArray("12/11/24 10:00:05.25") : c.stamp;
            const QStringList points = c.points.isEmpty() ? QStringList{"5", "6", "7"} : c.points;
            const QByteArray log = stamp + ",1.000, ,5\r\n12/11/24 10:00:06.25,2.000," + c.bits + ',' + c.values
                                   + "\r\n12/11/24 10:00:07.25,3.000, ,7\r\n";
            QString report = c.report + u" -- Not allowed in a data log"_qs;
            if (c.count > 1)
                report += u" ("_qs + QString::number(c.count) + u" left out)"_qs;
            for (const QString& road : kRoads) {
                const bool told = !c.report.isEmpty() && (!c.timedOnly || ReplayFixture::timedRoad(road));
                QTest::addRow("%s, %s", c.name, qPrintable(road))
                    << road << log << points << (told ? report : QString());
            }
        }
    }
    void hostileFieldsAreLeftOut()
    {
        QFETCH(QString, road);
        QFETCH(QByteArray, log);
        QFETCH(QStringList, points);
        QFETCH(QString, report);
        HostileFixture t;
        t.replayBy(road, t.write(u"sent.txt"_qs, log));
        QVERIFY2(!t.ranSomething(), "nothing but the plot's lines ran");
        QCOMPARE(t.pointTexts(), points);
        QCOMPARE(t.leftOut(), report.isEmpty() ? QStringList() : QStringList{report});
        if (!report.isEmpty())
            QVERIFY(t.status().endsWith(report));
    }

    // Records that read as messages (a peer's closing text among them) open no box, one after
    // the other, and hold no replay: each is left out, and the one report counts them.
    void messageRecordsOpenNoBox_data()
    {
        QTest::addColumn<QString>("road");
        for (const QString& road : kRoads)
            QTest::newRow(qPrintable(road)) << road;
    }
    void messageRecordsOpenNoBox()
    {
        QFETCH(QString, road);
        HostileFixture t;
        QByteArray log;
        const char* const values[] = {"5", "TCPMsg: x", "6", "TCPMsg: x", "TCPMsg: y", "7"};
        int second = 5;
        for (const char* v : values)
            log += "12/11/24 10:00:0" + QByteArray::number(second++) + ".25,1.000, ," + v + "\r\n";
        t.replayBy(road, t.write(u"msgs.txt"_qs, log));
        QCOMPARE(t.messageBoxes, QStringList());
        QVERIFY(!t.ranSomething());
        QCOMPARE(t.pointTexts(), (QStringList{"5", "6", "7"}));
        QCOMPARE(t.leftOut(), QStringList{u"TCPMsg: x -- Not allowed in a data log (3 left out)"_qs});
    }

    // A log the program wrote (values as received: negative, decimal, exponent, blank; the bits
    // blank and "0101"; with and without time stamps) replays as ever on every road: the same
    // lines run, nothing is left out.
    void programWrittenLogReplaysUnchanged_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("stamped");
        for (const QString& road : kRoads)
            for (const bool stamped : {true, false})
                QTest::addRow("%s, %s", qPrintable(road), stamped ? "stamped" : "unstamped") << road << stamped;
    }
    void programWrittenLogReplaysUnchanged()
    {
        QFETCH(QString, road);
        QFETCH(bool, stamped);
        ReplayFixture t;
        t->state().bracecheck = false;
        t.setClock(QDateTime(QDate(2024, 12, 11), QTime(10, 0, 5)));
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, stamped ? 1 : 0);
        t.feed(u"!SAVD ON\r5,-2.5,1.5E3\r%0101\r12, ,-.5\r-7.25\r"_qs);
        t->logWindow().clearLog();
        t.replayBy(road, t.logs().dataLogPath());
        QStringList lines{u"5,-2.5,1.5E3"_qs, u"12,-.5"_qs, u"%0101"_qs, u"-7.25"_qs, u"%0101"_qs};
        if (ReplayFixture::timedRoad(road))
            lines.prepend(stamped ? u"!HISS 12/11/24 10:00:05"_qs : u"!HISS "_qs);
        QStringList expected = ReplayFixture::setUp() + lines;
        if (road.startsWith(u'!'))
            expected.prepend(road);
        QCOMPARE(t.ran(), expected);
        QCOMPARE(t.leftOut(), QStringList());
    }

    // What is left in the receive buffer of a record's text runs by the same rule once
    // expanded, reported at once when no replay is under way (also after one that failed).
    void recordTextOutsideAReplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("failedReplay");
        QTest::newRow("split off") << u"5(CR)!SAVP CANARY\r"_qs << u"!SAVP CANARY"_qs << false;
        QTest::newRow("expanded into an instruction") << u"(TITLE)\r"_qs << u"!SAVP CANARY"_qs << false;
        QTest::newRow("macro drawing") << u"^MACR m.go\r"_qs << u"^MACR m.go"_qs << false;
        QTest::newRow("kept drawing") << u"@TITL ran\r"_qs << u"@TITL ran"_qs << false;
        QTest::newRow("drawing") << u"~TITL ran\r"_qs << u"~TITL ran"_qs << false;
        QTest::newRow("comment") << u"'c\r"_qs << u"'c"_qs << false;
        QTest::newRow("after a failed replay") << u"!SAVP CANARY\r"_qs << u"!SAVP CANARY"_qs << true;
        QTest::newRow("message") << u"hello\r"_qs << u"hello"_qs << false;
        QTest::newRow("a peer's closing text") << u"TCPMsg: x\r"_qs << u"TCPMsg: x"_qs << false;
        QTest::newRow("expanded into a message") << u"cmdz\r"_qs << u"TCPMsg: z"_qs << false;
        QTest::newRow("echo mark") << u"5,x|Q|\r"_qs << u"5,x|Q|"_qs << false;
    }
    void recordTextOutsideAReplay()
    {
        QFETCH(QString, text);
        QFETCH(QString, report);
        QFETCH(bool, failedReplay);
        HostileFixture t;
        if (failedReplay) {
            // A first stamp without its hundredths ends the timed replay.
            t.replayBy(u"!HLOG"_qs, t.write(u"bad.txt"_qs, "12/11/24 10:00:05,1.000, ,5\r\n"));
            QVERIFY(t.leftOut().isEmpty());
        }
        t->rawdatain().append(text, ReceiveBuffer::Local::LogRecord);
        t.drain();
        QVERIFY(!t.ranSomething());
        QCOMPARE(t.leftOut(), QStringList{report + u" -- Not allowed in a data log"_qs});
    }

    // What a record's line may run, as the pass reads it: a data line (whatever text its later
    // fields hold), a digital line, and the history lines (one without values too, which leaves
    // nothing to run). None is left out.
    void recordLinesThePassRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("bits");  // the last digital line
        QTest::addColumn<bool>("history");
        QTest::newRow("data") << u"5\r"_qs << QStringList{"5"} << QString() << false;
        QTest::newRow("text in a later field") << u"5,TCPMsg: x\r"_qs << QStringList{"5"} << QString() << false;
        QTest::newRow("digital") << u"%0101\r"_qs << QStringList{"%0101"} << u"0101\r"_qs << false;
        // The history start is a new plot: its digital bits read 0.
        QTest::newRow("history") << u"!HISS 12/11/24 10:00:05\r!HISD 1,5\r!HISD 2\r!HISD 0.5,6\r"_qs
                                 << QStringList{"5", "6"} << u"0"_qs << true;
        // Outside history mode the history line is an instruction, one of the replay's own.
        QTest::newRow("history line, no history") << u"!HISD 1,5\r"_qs << QStringList() << QString() << false;
    }
    void recordLinesThePassRuns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, points);
        QFETCH(QString, bits);
        QFETCH(bool, history);
        HostileFixture t;
        t->rawdatain().append(text, ReceiveBuffer::Local::LogRecord);
        t.drain();
        QVERIFY(!t.ranSomething());
        QCOMPARE(t.leftOut(), QStringList());
        QCOMPARE(t.pointTexts(), points);
        QCOMPARE(t->lineState().lastDigitalLine, bits);
        QCOMPARE(t.plot().time.historyMode, history);
    }

    void historyModeAfterwards()
    {
        ReplayFixture t;
        const QString path = t.write(u"h.txt"_qs, "12/11/24 10:00:05.25,1.000, ,5\r\n");
        t.plot().time.historyMode = true;
        logPlotRaw(t.app(), path);
        QVERIFY(t.plot().time.historyMode);
        logPlotTimed(t.app(), path);
        QVERIFY(!t.plot().time.historyMode);
        t->logWindow().clearLog();
        // A failing replay (a first stamp without its hundredths) ends it at once, also off.
        t.plot().time.historyMode = true;
        const QString bad = t.write(u"bad.txt"_qs, "12/11/24 10:00:05,1.000, ,5\r\n");
        QVERIFY_THROWS_EXCEPTION(std::exception, logPlotTimed(t.app(), bad));
        QVERIFY(!t.plot().time.historyMode);
        QVERIFY(!t.ran().contains(u"!HISS 12/11/24 10:00"_qs));
    }

    // A data log written earlier by the program, replayed with its times, then live lines: they
    // continue the replay's time axis in seconds, so that the plot time and the clock time it
    // stands for agree with the clock, and the live point is drawn on the plot.
    void liveLinesAfterTimedReplay_data()
    {
        QTest::addColumn<QDateTime>("written");  // the log's first line; its second a second later
        QTest::addColumn<QDateTime>("replayed");
        QTest::addColumn<QDateTime>("live");
        QTest::addColumn<QString>("expected");  // the live line's "(PTIME) (PRDT)"
        const QDate day(2024, 3, 7);
        const auto at = [](QDate d, int h, int m, int s, int ms = 0) { return QDateTime(d, QTime(h, m, s, ms)); };
        QTest::newRow("a minute earlier") << at(day, 9, 59, 0, 250) << at(day, 10, 0, 0) << at(day, 10, 0, 5, 500)
                                          << "65.5 03/07/24 10:00:05";
        QTest::newRow("written before midnight") << at(day.addDays(-1), 23, 59, 30) << at(day, 0, 0, 10)
                                                 << at(day, 0, 0, 20) << "50 03/07/24 00:00:20";
        QTest::newRow("days earlier") << at(day.addDays(-3), 10, 0, 0) << at(day, 10, 0, 0) << at(day, 10, 0, 2)
                                      << "259202 03/07/24 10:00:02";
        QTest::newRow("midnight after the replay") << at(day, 23, 58, 0) << at(day, 23, 59, 0)
                                                   << at(day.addDays(1), 0, 0, 10) << "130 03/08/24 00:00:10";
    }
    void liveLinesAfterTimedReplay()
    {
        QFETCH(QDateTime, written);
        QFETCH(QDateTime, replayed);
        QFETCH(QDateTime, live);
        QFETCH(QString, expected);
        ReplayFixture t;
        const double plotTime = val(expected.section(u' ', 0, 0));
        Plot& p = t.plot();
        p.scale.TimeMax = plotTime + 10;  // the time axis from 0 reaches the live point
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t.setClock(written);
        t.feed(u"!RSET\r!SAVD ON\r125\r"_qs);
        t.setClock(written.addSecs(1));
        t.feed(u"125\r"_qs);
        t.setClock(replayed);
        t.feed(u"!HLOG\r"_qs);
        QCOMPARE(t.data().ptTime[1].value().number(), 1.0);  // the replay keeps the log's own times

        t.setClock(live);
        t.feed(u"125\rnow (PTIME) (PRDT)\r"_qs);
        QCOMPARE(t->lineState().lastMessage, u"now "_qs + expected);
        const double x = t.data().ptTime[size_t(t.data().DatPointer - 1)].value().number();
        QCOMPARE(x, plotTime);
        QVERIFY2(p.scale.TimeMin <= x && x <= p.scale.TimeMax, "the live point lies within the time axis");
        QVERIFY2(t.colourNear(x, 125, p.colors.AnalogColor), "the live point is drawn where its time is");
    }

    // A midnight that falls between the replay's last line and its end is counted once, by the
    // date, and not again by the next line.
    void midnightAtTheEndOfHistory()
    {
        ReplayFixture t;
        t.setClock(QDateTime(QDate(2024, 3, 6), QTime(23, 59, 50)));
        t.feed(u"!HISS 03/06/24 23:59:30\r"_qs);
        t.setClock(QDateTime(QDate(2024, 3, 7), QTime(0, 0, 10)));
        t.plot().time.endHistory(t->clock().reading());
        t.feed(u"now (PTIME) (PRDT)\r"_qs);
        QCOMPARE(t->lineState().lastMessage, u"now 40 03/07/24 00:00:10"_qs);
    }

    // The instructions close the data log first, so every line written is replayed; the
    // name lies in the documents folder.
    void instructionsReplayTheDataLog_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("PLOG") << "PLOG" << QStringList{"1", "2"};
        QTest::newRow("HLOG") << "HLOG" << QStringList{"!HISS 03/07/24 10:00:00", "1", "2"};
    }
    void instructionsReplayTheDataLog()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, lines);
        ReplayFixture t;
        QDir(t->state().DocPath).mkpath(u"logs"_qs);
        t->options().txtDatFileName->setText(u"logs/a.txt"_qs);
        t.check(u"mnuSavDat"_qs);
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t->logWindow().ChkControl->setChecked(false);
        t->logWindow().chkAnalog->setChecked(false);
        t.feed(u"1\r2\r"_qs);
        t->logWindow().ChkControl->setChecked(true);
        t->logWindow().chkAnalog->setChecked(true);
        t.feed(u"!"_qs + keyword + u'\r');
        QVERIFY(!t.logs().dataLogOpen);
        QCOMPARE(t.ran(), QStringList{u"!"_qs + keyword} + ReplayFixture::setUp() + lines);
        QCOMPARE(t.readFile(t->state().DocPath + u"logs/a.txt"_qs).count('\n'), 2);
    }

    // A log of 5,000 records replays every one, reserving what each record holds, never a
    // record's bound for each.
    void aLargeLogReplaysWhole()
    {
        ReplayFixture t;
        t->logWindow().chkAnalog->setChecked(false);
        t.feed(u"!PNTS 6000\r"_qs);
        QByteArray log;
        for (int k = 0; k < 5000; ++k)
            log += "12/11/24 10:00:05.25," + QByteArray::number(k) + ".000, ," + QByteArray::number(k) + "\r\n";
        const QString path = t.write(u"large.txt"_qs, log);
        const tw::test::LargestBlock block;
        logPlotRaw(t.app(), path);
        const qint64 largest = block.bytes();
        QCOMPARE(t.data().DatPointer, 5000);
        QCOMPARE(t.data().ptText[0], u"0"_qs);
        QCOMPARE(t.data().ptText[4999], u"4999"_qs);
        if (largest >= 0)
            QVERIFY2(largest < FileBound::kLogRecord, QByteArray::number(largest).constData());
    }

    void menuCommands()
    {
        ReplayFixture t;
        const QString path = t.write(u"chosen.txt"_qs, "12/11/24 10:00:05.25,1.000, ,5\r\n");
        t.feed(u"!SAVD ON\r1\r"_qs);
        QVERIFY(t.logs().dataLogOpen);
        t->logWindow().clearLog();
        // Cancelled: only the log is closed.
        t->mainWindow().menuItem(u"mnuPlotLogRaw"_qs)->trigger();
        QCOMPARE(t.fileDialogStarts, QStringList{t->state().DocPath + u"SDat.txt"_qs});
        QVERIFY(!t.logs().dataLogOpen);
        QVERIFY(t.ran().isEmpty());
        QVERIFY(t->mainWindow().isChecked(u"mnuSavDat"_qs));
        t.openFileAnswer = path;
        t->mainWindow().menuItem(u"mnuLogPlot"_qs)->trigger();
        const QStringList timedLines{u"!HISS 12/11/24 10:00:05"_qs, u"5"_qs};
        QCOMPARE(t.ran(), ReplayFixture::setUp() + timedLines);
        t->logWindow().clearLog();
        t->mainWindow().menuItem(u"mnuPlotLogRaw"_qs)->trigger();
        QCOMPARE(t.ran(), ReplayFixture::setUp() + QStringList{u"5"_qs});
        // A file that cannot be read ends silently.
        t->logWindow().clearLog();
        t.openFileAnswer = t.root() + u"/missing.txt"_qs;
        t->mainWindow().menuItem(u"mnuPlotLogRaw"_qs)->trigger();
        QCOMPARE(t.ran(), ReplayFixture::setUp());
        QCOMPARE(t.errorLogLines(u"frmmain.mnuPlotLogRaw_Click"_qs), 0);
    }
};

QTEST_MAIN(TstLogReplay)
#include "tst_logreplay.moc"
