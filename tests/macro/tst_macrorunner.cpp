#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/KeptFiles.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "objeditor/ObjectEditor.h"
#include "ui/PlayerWindow.h"
#include "plot/Plot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace tw;
using tw::test::TestApp;

namespace {

// Routines made of "!MVAR name" lines: the names taken, in order, show which lines ran.
struct Fixture : TestApp {
    Fixture()
    {
        setClockSeconds(36000);
        for (QString& v : app().macro().vars().MacVars)
            v = QStringLiteral("old");
    }
    // "<prog>" and "<drive>" stand for the program folder and the drive root.
    QString place(QString s) const
    {
        return s.replace(QStringLiteral("<prog>"), programDir()).replace(QStringLiteral("<drive>"), driveRoot());
    }
    void write(const QString& where, const QByteArray& content)
    {
        const QString path = place(where);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList ran()
    {
        const MacroVars& v = app().macro().vars();
        QStringList out;
        for (int i = 0; i < v.MacVarCount; ++i)
            out << v.MacVarNames[size_t(i)];
        return out;
    }
    QString var(int i) { return app().macro().vars().MacVars[size_t(i)]; }
    MacroEngine& engine() { return app().macro(); }
    // Waits until the file and its folder are settled (PathStamp::settledBefore): only then
    // does the program keep a file's bytes, so that a run after an edit shows whether the
    // stamp saw the edit rather than a read that happens anyway. Their times cannot be set
    // back instead: the time of the last change follows the real clock whatever is set.
    static void settle(const QString& path)
    {
        const auto settled = [](const QString& p) {
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            return PathStamp::of(p).settledBefore(qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec);
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(path) && settled(QFileInfo(path).path()), 10000);
    }
};

const QByteArray kSections = "'header\r\nINIT:\r\n!MVAR i\r\nENDMAC\r\nGO:\r\n!MVAR g1\r\n!MVAR g2\r\nENDMAC\r\n";

}  // namespace

class TstMacroRunner : public QObject {
    Q_OBJECT
private slots:
    // Splitting a call: the routine name, the first slot and the values as written.
    void parse_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("expected");  // slots 0..5 afterwards
        const QString o = QStringLiteral("old");
        QTest::newRow("empty value keeps its slot") << ".R,1,,3" << "R" << QStringList{"1", o, "3", o, o, o};
        QTest::newRow("start index") << ".R%5,a" << "R" << QStringList{o, o, o, o, o, "a"};
        QTest::newRow("start index with &") << ".R&2,x,y" << "R" << QStringList{o, o, "x", "y", o, o};
        QTest::newRow("name only") << ".R" << "R" << QStringList{o, o, o, o, o, o};
        QTest::newRow("name and comma") << ".R," << "R" << QStringList{o, o, o, o, o, o};
        QTest::newRow("two dots") << "..x,y" << "" << QStringList{"..x", "y", o, o, o, o};
        QTest::newRow("bare list") << "a,b" << "" << QStringList{"a", "b", o, o, o, o};
        QTest::newRow("values as written") << ". go , a ,b" << "go" << QStringList{" a ", "b", o, o, o, o};
        QTest::newRow("last value empty") << ".R,1," << "R" << QStringList{"1", "", o, o, o, o};
        QTest::newRow("lone value") << ".R,7" << "R" << QStringList{"7", o, o, o, o, o};
    }
    void parse()
    {
        QFETCH(QString, call);
        QFETCH(QString, routine);
        QFETCH(QStringList, expected);
        Fixture t;
        t.engine().MacCallText = call;
        t.engine().MacParse();
        QCOMPARE(t.engine().MacRoutineName, routine);
        QStringList got;
        for (int i = 0; i < 6; ++i)
            got << t.var(i);
        QCOMPARE(got, expected);
    }

    // A bad index ends the call; the values stored before stay.
    void parseErrors_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("value");
        QTest::newRow("start past 100") << ".R%101,a" << 100 << "old";
        QTest::newRow("negative start") << ".R%-1,a" << 0 << "old";
        QTest::newRow("values past 100") << ".R%100,a,b" << 100 << "a";
    }
    void parseErrors()
    {
        QFETCH(QString, call);
        QFETCH(int, slot);
        QFETCH(QString, value);
        Fixture t;
        t.engine().MacCallText = call;
        QVERIFY_THROWS_EXCEPTION(RunError, t.engine().MacParse());
        QCOMPARE(t.var(slot), value);
    }

    // "Use analog data for macro only": the values of a list also go into their channels.
    void analogForMacroOnly()
    {
        Fixture t;
        t->mainWindow().newplot();
        t.check(QStringLiteral("mnuUseA"));
        t.engine().MacCallText = QStringLiteral(".default,1.5,2,7");
        t.engine().MacParse();
        ChannelStats& s = t->plot().stats;
        const double values[] = {1.5, 2, 7};
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(s.ChanCount[size_t(c)], 1.0);
            QCOMPARE(*s.ChanMin[size_t(c)], values[c]);
            QCOMPARE(*s.ChanMax[size_t(c)], values[c]);
            QCOMPARE(*s.ChanAve[size_t(c)], values[c]);
        }
        QCOMPARE(t.var(0), u"1.5"_qs);
        QCOMPARE(t.var(2), u"7"_qs);
        QCOMPARE(s.ChanCount[3], 0.0);

        // A value that is not a number ends the call after it was stored; nothing is queued.
        t.write(QStringLiteral("<prog>Macro/m.twm"), "R:\r\n!MVAR r\r\nENDMAC\r\n");
        t.queue(QStringLiteral("!MACR m.r,2.5,x\r"));
        t.drain();
        QCOMPARE(t.var(0), u"2.5"_qs);
        QCOMPARE(t.var(1), u"X"_qs);
        QCOMPARE(t.ran(), QStringList{});
        QCOMPARE(s.ChanCount[0], 2.0);

        // More values than channels: the 101st channel ends the call.
        QString many = QStringLiteral(".R");
        for (int i = 0; i < 101; ++i)
            many += QStringLiteral(",1");
        t.engine().MacCallText = many;
        QVERIFY_THROWS_EXCEPTION(RunError, t.engine().MacParse());
        QCOMPARE(s.ChanCount[99], 1.0);
    }

    // Under "Use analog data for macro only" a list whose values are not all numbers ends the
    // call before its routine runs, whoever calls: the DEFAULT routine's call for a data line
    // ends as "!MACR" with the same values does, the values before the bad one stored.
    void numberCheckOnEveryCall_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("stored");  // slots 0 to 2 afterwards, "|" between
        QTest::newRow("numbers") << "1,2,3" << true << "1|2|3";
        QTest::newRow("an empty value") << "1,,3" << false << "1|old|old";
        QTest::newRow("a text") << "7,abc,9" << false << "7|ABC|old";
        QTest::newRow("an empty last value") << "4,5," << false << "4|5|";
        QTest::newRow("one value alone") << "6" << true << "6|old|old";
    }
    void numberCheckOnEveryCall()
    {
        QFETCH(QString, values);
        QFETCH(bool, runs);
        QFETCH(QString, stored);
        for (const bool dataLine : {true, false}) {
            Fixture t;
            t.write(QStringLiteral("<prog>Macro/def.twm"), "DEFAULT:\r\n!MVAR zdef\r\nENDMAC\r\n");
            t->state().StartUpMac = u"def"_qs;
            t.check(u"mnuUseA"_qs);
            if (dataLine) {
                t.check(u"mnuPlotData"_qs);
                t.check(u"mnuUseDefault"_qs);
                t.run(values + u'\r');
            } else {
                t.run(u"!MACR def.default,"_qs + values + u'\r');
            }
            const char* road = dataLine ? "data line" : "!MACR";
            QVERIFY2(t.ran() == (runs ? QStringList{u"zdef"_qs} : QStringList()), road);
            QCOMPARE(ucase(t.var(0) + u'|' + t.var(1) + u'|' + t.var(2)), ucase(stored));
            QVERIFY2(t.logLines().contains(u"Type mismatch"_qs) != runs, road);
        }
    }

    // "!MACR" lines through the interpreter: the file, the routine and the values.
    void macr_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QStringList>("values");  // slots 0 and 1
        QTest::addColumn<QString>("dialog");
        const QString o = QStringLiteral("old");
        QTest::newRow("file, routine, values") << "<prog>Macro/test.twm" << kSections << "!MACR test.twm.go,5,x"
                                               << QStringList{"g1", "g2"} << QStringList{"5", "X"} << "<prog>Macro\\TEST.TWM";
        QTest::newRow("plain run: INIT only") << "<prog>Macro/test.twm" << kSections << "!MACR test" << QStringList{"i"}
                                              << QStringList{o, o} << "<prog>Macro\\TEST.TWM";
        QTest::newRow("drive path with dotted folder")
            << "<drive>m.d/a.twm" << QByteArray("B:\r\n!MVAR b\r\nENDMAC\r\n") << "!MACR C:\\m.d\\a.b,1" << QStringList{"b"}
            << QStringList{"1", o} << "C:\\M.D\\A.TWM";
        QTest::newRow("dotted folder under Macro")
            << "<prog>Macro/sub.k2/x.twm" << QByteArray("GO:\r\n!MVAR x\r\n") << "!MACR sub.k2\\x.go" << QStringList{"x"}
            << QStringList{o, o} << "<prog>Macro\\SUB.K2\\X.TWM";
        QTest::newRow("two dots do not split") << "<prog>Macro/data..x.twm" << QByteArray("!MVAR d\r\n") << "!MACR data..x"
                                               << QStringList{"d"} << QStringList{o, o} << "<prog>Macro\\DATA..X.TWM";
        QTest::newRow("values lose the extensions") << "<prog>Macro/m.twm" << QByteArray("R:\r\n!MVAR r\r\n")
                                                    << "!MACR m.r,log.txt" << QStringList{"r"} << QStringList{"LOG", o}
                                                    << "<prog>Macro\\M.TWM";
        QTest::newRow("label found inside another") << "<prog>Macro/s.twm"
                                                    << QByteArray("RESET:\r\n!MVAR r\r\nENDMAC\r\nSET:\r\n!MVAR s\r\nENDMAC\r\n")
                                                    << "!MACR s.set" << QStringList{"r"} << QStringList{o, o}
                                                    << "<prog>Macro\\S.TWM";
        QTest::newRow("older file runs whole") << "<prog>Macro/f.txt" << QByteArray("!MVAR f1\r\n!MVAR f2\r\n") << "!MACR f"
                                               << QStringList{"f1", "f2"} << QStringList{o, o} << "<PROG>MACRO\\F.TXT";
        QTest::newRow("line feeds only") << "<prog>Macro/l.twm" << QByteArray("GO:\n!MVAR l1\n!MVAR l2\nENDMAC\n")
                                         << "!MACR l.go" << QStringList{"l1", "l2"} << QStringList{o, o}
                                         << "<prog>Macro\\L.TWM";
        QTest::newRow("a nested call runs first")
            << "<prog>Macro/n.twm" << QByteArray("A:\r\n!MVAR a1\r\n!MACR .B\r\n!MVAR a2\r\nENDMAC\r\nB:\r\n!MVAR b\r\nEndMac\r\n")
            << "!MACR n.a" << QStringList{"a1", "b", "a2"} << QStringList{o, o} << "<prog>Macro\\N.TWM";
        QTest::newRow("full path from the root") << "<drive>abs/r.twm" << QByteArray("GO:\r\n!MVAR a\r\n")
                                                 << "!MACR <drive>abs/r.go,1" << QStringList{"a"} << QStringList{"1", o}
                                                 << "<DRIVE>ABS/R.TWM";
    }
    void macr()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        QFETCH(QStringList, ran);
        QFETCH(QStringList, values);
        QFETCH(QString, dialog);
        Fixture t;
        t.write(where, content);
        t.queue(t.place(line) + u'\r');
        t.drain();
        QCOMPARE(t.ran(), ran);
        QCOMPARE((QStringList{t.var(0), t.var(1)}), values);
        const QString expected = dialog.contains(u"<PROG>"_qs)    ? dialog.replace(u"<PROG>"_qs, t.programDir().toUpper())
                                 : dialog.contains(u"<DRIVE>"_qs) ? dialog.replace(u"<DRIVE>"_qs, t.driveRoot().toUpper())
                                                                  : t.place(dialog);
        QCOMPARE(t->mainWindow().CommonDialog2.FileName, expected);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.MacRun")), where.endsWith(u".txt"_qs) ? 1 : 0);
    }

    // A macro named with letters beyond ASCII runs by its name in any case, whatever letters the
    // name holds: upper-casing keeps a letter without an upper-case letter of its own ("ß",
    // "ﬁ"), so the name still names its file. Its folder is the current macro's folder ("PATH",
    // "ME", and the "Macro" buttons of the object editor and the player).
    void namesBeyondAscii_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QString>("me");
        const QStringList init{u"i"_qs}, go{u"g1"_qs, u"g2"_qs};
        QTest::newRow("sharp s") << u"<prog>Macro/Größe.twm"_qs << kSections << u"!MACR Größe"_qs << init
                                 << u"GRÖßE.TWM"_qs;
        QTest::newRow("sharp s, routine") << u"<prog>Macro/Größe.twm"_qs << kSections << u"!MACR größe.go,1"_qs << go
                                          << u"GRÖßE.TWM"_qs;
        QTest::newRow("umlaut") << u"<prog>Macro/Grün.twm"_qs << kSections << u"!MACR Grün"_qs << init << u"GRÜN.TWM"_qs;
        QTest::newRow("capital sharp s") << u"<prog>Macro/stra\u1E9Ee.twm"_qs << kSections << u"!MACR STRA\u1E9EE.go"_qs
                                         << go << u"STRA\u1E9EE.TWM"_qs;
        QTest::newRow("ligature fi") << u"<prog>Macro/\uFB01lter.twm"_qs << kSections << u"!MACR \uFB01lter.go"_qs << go
                                     << u"\uFB01LTER.TWM"_qs;
        QTest::newRow("dotless i") << u"<prog>Macro/\u0131tem.twm"_qs << kSections << u"!MACR \u0131tem"_qs << init
                                   << u"ITEM.TWM"_qs;
        QTest::newRow("beyond the basic plane") << u"<prog>Macro/\U00010428.twm"_qs << kSections
                                                << u"!MACR \U00010428.go"_qs << go << u"\U00010400.TWM"_qs;
        QTest::newRow("ASCII") << u"<prog>Macro/demo.twm"_qs << kSections << u"!MACR Demo.go"_qs << go << u"DEMO.TWM"_qs;
        QTest::newRow("folder under Macro") << u"<prog>Macro/Maße/Größe.twm"_qs << kSections
                                            << u"!MACR maße\\größe.go"_qs << go << u"MAßE/GRÖßE.TWM"_qs;
        QTest::newRow("folder from the root") << u"<drive>Maße/Größe.twm"_qs << kSections
                                              << u"!MACR c:\\Maße\\Größe"_qs << init << u"C:/MAßE/GRÖßE.TWM"_qs;
        QTest::newRow("the default macro") << u"<prog>Macro/Größe.twm"_qs << kSections
                                           << u"!DEFS Größe\r!MACR .go"_qs << go << u"GRÖßE.TWM"_qs;
        // The file's text is single-byte: "GRÖSSE:", then "Größe:".
        QTest::newRow("routine named with sharp s")
            << u"<prog>Macro/demo.twm"_qs << QByteArray("GR\xd6SSE:\r\n!MVAR s\r\nENDMAC\r\nGr\xf6\xdf" "e:\r\n!MVAR g\r\n")
            << u"!MACR demo.größe"_qs << QStringList{u"g"_qs} << u"DEMO.TWM"_qs;
    }
    void namesBeyondAscii()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        QFETCH(QStringList, ran);
        QFETCH(QString, me);
        Fixture t;
        t.write(where, content);
        const QString file = QFileInfo(t.place(where)).canonicalFilePath();
        const QString folder = QFileInfo(file).path();
        t.check(QStringLiteral("mnuErrT"), false);  // the board's lines beyond ASCII pass
        t.run(line + u'\r');
        QCOMPARE(t.ran(), ran);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.MacRun")), 0);
        QCOMPARE(t.logLines(), QStringList{});
        const Paths& paths = t->paths();
        QCOMPARE(QFileInfo(paths.toNative(t->mainWindow().CommonDialog2.FileName)).canonicalFilePath(), file);
        auto value = [&](const QString& name) {
            QString n = name;
            return t.engine().macValues(n);
        };
        QCOMPARE(QFileInfo(paths.toNative(value(u"PATH"_qs))).canonicalFilePath(), folder);
        QCOMPARE(value(u"ME"_qs), me);
        ObjectEditor& editor = t->objectEditor();
        editor.Command1_Click();
        QCOMPARE(QFileInfo(editor.fileFolder()).canonicalFilePath(), folder);
        PlayerWindow& player = t->playerWindow().form();
        player.Command1_Click();
        QCOMPARE(QFileInfo(player.dirPath()).canonicalFilePath(), folder);
    }

    // A call without a file runs the routine from the last file; the default macro is the
    // fallback for a routine the file lacks.
    void lastFileAndDefaultFile()
    {
        Fixture t;
        // Variable names are expanded in every later line, so they must not occur in the calls.
        t.write(QStringLiteral("<prog>Macro/main.twm"), "A:\r\n!MVAR zqa\r\nENDMAC\r\n");
        t.write(QStringLiteral("<prog>Macro/demo.twm"),
                "INIT:\r\n!MVAR zqi\r\nENDMAC\r\nTICK:\r\n!MVAR zqt\r\nENDMAC\r\n");
        t.queue(QStringLiteral("!DEFS demo\r!MACR\r!MACR main.a\r!MACR .a\r!MACR .tick\r"));
        t.drain();
        QCOMPARE(t.ran(), (QStringList{"zqi", "zqa", "zqa", "zqt"}));
        QCOMPARE(t->state().CurrentMacroFile, u"MAIN.TWM"_qs);  // the fallback leaves the last file
        QCOMPARE(t.logLines(), QStringList{});
    }

    // A routine that neither file has is reported with the default macro's file named as the
    // name was given, with the ending of the file read last: ".twm" when it was read, ".txt"
    // when only its older form was looked for.
    void routineNotFound_data()
    {
        QTest::addColumn<QString>("defs");
        QTest::addColumn<QString>("named");
        QTest::newRow("found, name alone") << "demo" << "demo.twm";
        QTest::newRow("found, upper case with its ending") << "DEMO.TWM" << "DEMO.TWM";
        QTest::newRow("found, in other letters") << "Demo" << "Demo.twm";
        QTest::newRow("missing") << "nosuch.twm" << "nosuch.txt";
        QTest::newRow("missing, mixed case") << "NoSuch.TWM" << "NoSuch.txt";
        QTest::newRow("missing, name alone") << "NoSuch" << "NoSuch.txt";
        QTest::newRow("missing, older ending given") << "NoSuch.TXT" << "NoSuch.TXT";
        QTest::newRow("missing, older ending before the ending") << "no.txt.twm" << "no.txt";
        QTest::newRow("missing, in a folder below") << " sub/NoSuch.twm " << "sub/NoSuch.txt";
        QTest::newRow("missing, full path") << "<drive>NoSuch.TWM" << "<drive>NoSuch.txt";
    }
    void routineNotFound()
    {
        QFETCH(QString, defs);
        QFETCH(QString, named);
        Fixture t;
        t.write(QStringLiteral("<prog>Macro/demo.twm"), "INIT:\r\n!MVAR i\r\nENDMAC\r\n");
        t.queue(u"!DEFS "_qs + t.place(defs) + u"\r!MACR .TIMER\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), QStringList{u"Macro routine TIMERnot found in "_qs + t.place(named)});
        QCOMPARE(t.ran(), QStringList{});
        QCOMPARE(t->rawdatain().length(), 0);
    }

    // A routine is found by its name in another letter case exactly when the two names
    // upper-case alike: "ıtem" finds "ITEM:", "GRÖẞE" does not find "Größe:" nor the Kelvin sign
    // "kx:". The file's text is single-byte; the call's name may hold any letter.
    void routineNames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("ASCII") << "ITEM" << "item" << true;
        QTest::newRow("dotless i") << "ITEM" << u"\u0131tem"_qs << true;
        QTest::newRow("dotless i, INIT") << "INIT" << u"\u0131N\u0131T"_qs << true;
        QTest::newRow("capital sharp s") << u"Gr\u00f6\u00dfe"_qs << u"GR\u00d6\u1E9EE"_qs << false;
        QTest::newRow("sharp s and SS") << u"Gr\u00f6\u00dfe"_qs << u"GR\u00d6SSE"_qs << false;
        QTest::newRow("Kelvin sign") << "kx" << u"\u212Ax"_qs << false;
    }
    void routineNames()
    {
        QFETCH(QString, label);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        QCOMPARE(ucase(label) == ucase(asked), same);
        Fixture t;
        t.check(QStringLiteral("mnuErrT"), false);  // the call's letters beyond ASCII pass
        t.write(QStringLiteral("<prog>Macro/demo.twm"),
                "'header\r\n" + toBytes(label) + ":\r\n!MVAR zqr\r\nENDMAC\r\n");
        t.run(u"!MACR demo."_qs + asked + u'\r');
        QCOMPARE(t.ran(), same ? QStringList{u"zqr"_qs} : QStringList{});
        QCOMPARE(t.logLines().filter(u"Macro routine "_qs).size(), same ? 0 : 1);
    }

    // A routine that ends without a line end does not swallow the next waiting line.
    void lastLineWithoutLineEnd()
    {
        Fixture t;
        t.write(QStringLiteral("<prog>Macro/e.twm"), "GO:\r\n!MVAR last");
        t.queue(QStringLiteral("!MACR e.go\r!MVAR dev\r"));
        t.drain();
        QCOMPARE(t.ran(), (QStringList{"last", "dev"}));
    }

    void braceMode()
    {
        Fixture t;
        t.write(QStringLiteral("<prog>Macro/b.twm"), "GO:\r\nA\r\nB\r\nENDMAC\r\n");
        t->state().bracecheck = true;
        t->rawdatain().setText(QStringLiteral("{9}\r"));
        t->mainWindow().CommonDialog2.FileName = t->macro().macroFolder() + QStringLiteral("B.TWM");
        t.engine().MacCallText = QStringLiteral(".GO");
        t.engine().MacRun(0);
        QCOMPARE(t->rawdatain().text(), u"{A}\r{B}\r{9}\r"_qs);
    }

    // The queue size grows to hold the file read and the text queued.
    void queueSize()
    {
        Fixture t;
        const QByteArray file = "GO:\r\n!MVAR x\r\nENDMAC\r\n";
        t.write(QStringLiteral("<prog>Macro/q.twm"), file);
        QLineEdit* size = t->options().txtBuffer;
        size->setText(QStringLiteral("10"));
        t->mainWindow().CommonDialog2.FileName = t->macro().macroFolder() + QStringLiteral("Q.TWM");
        t.engine().MacCallText = QStringLiteral(".GO");
        t.engine().MacRun(0);
        QCOMPARE(size->text(), QString::number(file.size() - 3 + 200));  // three LFs dropped
        t->rawdatain().append(QString(400, u'x'));
        t.engine().MacRun(0);
        QCOMPARE(size->text(), QString::number(t->rawdatain().length() + 500));
    }

    // Flag -1 also opens the file in the macro editor (a stand-in until the editor exists).
    void openInTheEditor()
    {
        Fixture t;
        t.write(QStringLiteral("<prog>Macro/ed.twm"), "!MVAR e\r\n");
        QStringList opened;
        t.engine().openInEditor = [&](const QString& path, const QString& title) { opened << path << title; };
        const QString path = t->macro().macroFolder() + QStringLiteral("ED.TWM");
        t->mainWindow().CommonDialog2.FileName = path;
        t.engine().MacCallText.clear();
        t.engine().MacRun(0);
        QCOMPARE(opened, QStringList{});
        t.engine().MacRun(-1);
        QCOMPARE(opened, (QStringList{path, u"ED.TWM"_qs}));
        QCOMPARE(t->rawdatain().text(), u"!MVAR e\r!MVAR e\r"_qs);
    }

    // A routine's file edited between two runs is read afresh, however the edit leaves its
    // size and times. The file is named as the program writes the name, so that no folder
    // look-up stands in for the look at the file's own stamp.
    void editedFileIsReadAfresh_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("ran");  // by the last run
        QTest::newRow("longer") << "longer" << QStringList{"zbbb"};
        QTest::newRow("same size") << "same size" << QStringList{"zbb"};
        QTest::newRow("same size, time set back") << "time set back" << QStringList{"zbb"};
        QTest::newRow("replaced by another file") << "replaced" << QStringList{"zbb"};
        QTest::newRow("removed") << "removed" << QStringList{};
    }
    void editedFileIsReadAfresh()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, ran);
        Fixture t;
        const QString path = t.place(u"<prog>Macro/K.TWM"_qs);
        t.write(path, "GO:\r\n!CVAR\r\n!MVAR zaa\r\nENDMAC\r\n");
        Fixture::settle(path);
        struct stat written {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &written), 0);
        const KeptFiles& files = t->macro().macroFiles();
        t.run(u"!MACR k.go\r"_qs);
        // Kept: a second run opens nothing.
        const qint64 opens = files.opens();
        t.run(u"!MACR k.go\r"_qs);
        QCOMPARE(files.opens(), opens);
        QCOMPARE(t.ran(), QStringList{"zaa"});
        if (edit == u"longer")
            t.write(path, "GO:\r\n!CVAR\r\n!MVAR zbbb\r\nENDMAC\r\n");
        if (edit == u"same size" || edit == u"time set back")
            t.write(path, "GO:\r\n!CVAR\r\n!MVAR zbb\r\nENDMAC\r\n");
        if (edit == u"time set back") {
            // The time of the last modification exactly as it was.
            const timespec times[2] = {written.st_atim, written.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        if (edit == u"replaced") {
            t.write(path + u".new"_qs, "GO:\r\n!CVAR\r\n!MVAR zbb\r\nENDMAC\r\n");
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(path + u".new"_qs, path));
        }
        if (edit == u"removed")
            QVERIFY(QFile::remove(path));
        t.engine().vars().MacVarCount = 0;  // the names the last run gives
        t.run(u"!MACR k.go\r"_qs);
        QCOMPARE(t.ran(), ran);
        // A removed file: told once for the file and its older name, then the default macro and
        // its older name.
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.MacRun")), edit == u"removed" ? 1 : 0);
    }

    // A kept file or folder is trusted once a change after the read would show in its times:
    // times with parts of a second come from a file system that steps by a clock tick, so a
    // tenth of a second is enough (a folder just made by the program, or just restored, is not
    // looked through on every line for two seconds); whole seconds may step by two.
    void fileTimesSettle_data()
    {
        QTest::addColumn<qint64>("modifiedNs");
        QTest::addColumn<qint64>("changedNs");
        QTest::addColumn<qint64>("readNs");
        QTest::addColumn<bool>("settled");
        const qint64 s = 1000000000;
        const qint64 t = 1700000000 * s;
        QTest::newRow("fine times, 0.05 s before") << t + 123456789 << t + 123456789 << t + 173456789 << false;
        QTest::newRow("fine times, 0.2 s before") << t + 123456789 << t + 123456789 << t + 323456789 << true;
        QTest::newRow("fine change time after") << t + 123456789 << t + 923456789 << t + s << false;
        QTest::newRow("whole seconds, 1.5 s before") << t << t << t + 3 * s / 2 << false;
        QTest::newRow("whole seconds, 2.5 s before") << t << t << t + 5 * s / 2 << true;
        QTest::newRow("fine modified, whole changed") << t + 5000000 << t << t + s / 2 << true;
    }
    void fileTimesSettle()
    {
        QFETCH(qint64, modifiedNs);
        QFETCH(qint64, changedNs);
        QFETCH(qint64, readNs);
        PathStamp stamp;
        stamp.exists = true;
        stamp.modifiedNs = modifiedNs;
        stamp.changedNs = changedNs;
        QTEST(stamp.settledBefore(readNs), "settled");
        stamp.exists = false;
        QVERIFY(!stamp.settledBefore(readNs));
    }

    // A routine run line after line from a file that does not change costs no look through its
    // folder and no read: the file is opened once. An edit is still seen at the next run.
    void unchangedFileIsReadOnce()
    {
        Fixture t;
        const QString path = t.place(u"<prog>Macro/Kept.twm"_qs);
        t.write(path, "GO:\r\n!CVAR\r\n!MVAR zaa\r\nENDMAC\r\n");
        // File times step coarsely: a file is taken as unchanged only once it is older than the
        // step (until then every run reads it).
        Fixture::settle(path);
        const KeptFiles& files = t->macro().macroFiles();
        const qint64 opens = files.opens();
        const qint64 resolutions = files.resolutions();
        QString lines;
        for (int i = 0; i < 200; ++i)
            lines += u"!MACR kept.go\r"_qs;  // the name in another case: found by a folder look-up
        t.run(lines);
        QCOMPARE(t.ran(), QStringList{"zaa"});
        QCOMPARE(files.opens() - opens, 1);
        QCOMPARE(files.resolutions() - resolutions, 1);
        // An edit of the same size.
        t.write(path, "GO:\r\n!CVAR\r\n!MVAR zbb\r\nENDMAC\r\n");
        t.run(u"!MACR kept.go\r"_qs);
        QCOMPARE(t.ran(), QStringList{"zbb"});
        // Another file in the folder: the name is looked up again, and found as before.
        t.write(t.place(u"<prog>Macro/other.twm"_qs), "GO:\r\n!MVAR zcc\r\nENDMAC\r\n");
        t.run(u"!MACR kept.go\r"_qs);
        QCOMPARE(t.ran(), QStringList{"zbb"});
        QCOMPARE(files.resolutions() - resolutions, 2);
    }

    // A DEFAULT routine whose file is missing, run for every data line, looks for the file
    // once (its two names, the default macro's file and its older form, which the fallback to
    // the default macro reads again), not for every line: the miss stands for a second of the
    // program's clock, or until the clock is set back. A file put in place meanwhile runs at
    // the first line after that. The error log gets one entry for every line.
    void missingFileIsLookedForAgainAfterASecond_data()
    {
        QTest::addColumn<int>("laterMs");  // the clock's move after the file was put in place
        QTest::addColumn<bool>("found");
        QTest::newRow("clock still") << 0 << false;
        QTest::newRow("999 ms later") << 999 << false;
        QTest::newRow("a second later") << 1000 << true;
        QTest::newRow("clock set back") << -1 << true;
    }
    void missingFileIsLookedForAgainAfterASecond()
    {
        QFETCH(int, laterMs);
        QFETCH(bool, found);
        Fixture t;
        const QDateTime start = t->clock().now();
        t.check(u"mnuPlotData"_qs);
        t.check(u"mnuUseA"_qs);  // no plot needed: the line goes to the routine alone
        t.check(u"mnuUseDefault"_qs);
        t->state().StartUpMac = u"absent"_qs;
        const KeptFiles& files = t->macro().macroFiles();
        const qint64 looks = files.looks();
        QString lines;
        for (int i = 0; i < 200; ++i)
            lines += u"1,2\r"_qs;
        t.run(lines);
        QCOMPARE(files.looks() - looks, 2);
        // Each line's entry, as the trap of the failure writes it.
        const QByteArray entry = "10:00:00  frmmain.MacRun >>> File not found\r\n";
        QCOMPARE(TestApp::readFile(t->errors().errorLogPath()), entry.repeated(200));
        t.write(u"<prog>Macro/absent.twm"_qs, "DEFAULT:\r\n!MVAR zdef\r\nENDMAC\r\n");
        t.setClock(start.addMSecs(laterMs));
        t.run(u"3,4\r"_qs);
        QCOMPARE(t.ran(), found ? QStringList{"zdef"} : QStringList{});
        QCOMPARE(t.var(1), u"4"_qs);
        QCOMPARE(files.looks() - looks, found ? 3 : 2);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.MacRun")), found ? 200 : 201);
    }

    // One "!MACR" that finds no file tells it once in the error log, however many of the four
    // names (the file, its older form, the default macro and its older form) it looked for.
    void failedCallIsLoggedOnce_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("defaultMacro");  // its file's text, empty: no such file
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QString>("logged");  // the log list's last line, empty: none
        const QByteArray def = "GO:\r\n!MVAR d\r\nENDMAC\r\n";
        QTest::newRow("whole run") << "!MACR none" << "" << QStringList{} << "";
        QTest::newRow("routine, at the root") << "!MACR /nonexistent.go" << "" << QStringList{}
                                              << "Macro routine GOnot found in def.txt";
        QTest::newRow("routine, at the drive root") << "!MACR C:\\none.go" << "" << QStringList{}
                                                    << "Macro routine GOnot found in def.txt";
        QTest::newRow("routine found in the default macro") << "!MACR none.go" << QString::fromLatin1(def)
                                                            << QStringList{"d"} << "";
        QTest::newRow("routine in neither found file") << "!MACR plain.go" << "" << QStringList{}
                                                       << "Macro routine GOnot found in def.txt";
    }
    void failedCallIsLoggedOnce()
    {
        QFETCH(QString, line);
        QFETCH(QString, defaultMacro);
        QFETCH(QStringList, ran);
        QFETCH(QString, logged);
        Fixture t;
        t.write(u"<prog>Macro/plain.twm"_qs, "!MVAR p\r\n");
        t->state().StartUpMac = u"def"_qs;
        if (!defaultMacro.isEmpty())
            t.write(u"<prog>Macro/def.twm"_qs, defaultMacro.toLatin1());
        t.run(line + u'\r');
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmmain.MacRun")), QStringList{u"File not found"_qs});
        QCOMPARE(t.ran(), ran);
        QCOMPARE(t.logLines().value(t.logLines().size() - 1), logged);
    }

    // A missing file writes the error log and queues nothing; the error context keeps the file.
    void missingFile()
    {
        Fixture t;
        t->mainWindow().CommonDialog2.FileName = t->macro().macroFolder() + QStringLiteral("NONE.TWM");
        t.engine().MacCallText.clear();
        t.engine().MacRun(0);
        QCOMPARE(t->rawdatain().length(), 0);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.MacRun")), 1);  // once for the file and its older form
        QVERIFY(t->state().ErrContext.startsWith(u"Error opening the macro file: "_qs));
        QVERIFY(t->state().ErrContext.endsWith(u"NONE.TWM--Ensure correct syntax and spelling"_qs));
    }
};

QTEST_MAIN(TstMacroRunner)
#include "tst_macrorunner.moc"
