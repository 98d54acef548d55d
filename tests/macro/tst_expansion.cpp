#include "LargestBlock.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/RegularFile.h"
#include "interpreter/Interpreter.h"
#include "ui/options/OptionsDialog.h"
#include "macro/Expansion.h"
#include "macro/MacroEngine.h"
#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

struct Fixture : TestApp {
    Fixture()
    {
        setClockSeconds(36000);
        SetupDocFolder(app().state(), app().paths());
    }
    MacroVars& vars() { return app().macro().vars(); }
    // Presets written "index=value".
    void preset(const QStringList& values)
    {
        for (const QString& p : values) {
            const qsizetype eq = p.indexOf(u'=');
            vars().MacVars[size_t(p.left(eq).toInt())] = p.mid(eq + 1);
        }
    }
    void names(const QStringList& list)
    {
        for (int i = 0; i < list.size(); ++i)
            vars().MacVarNames[size_t(i)] = list[i];
        vars().MacVarCount = int(list.size());
    }
    QString expand(const QString& line, int mode = 0) { return replacedata(app(), line, mode); }
    void writeDoc(const QString& name, const QByteArray& content)
    {
        QFile f(Paths::join(app().state().DocPath, name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The default macro "demo" and its lookup table beside it.
    void table(const QByteArray& content)
    {
        app().state().StartUpMac = QStringLiteral("demo");
        writeProgramFile(QStringLiteral("Macro/demo.twt"), content);
    }
    QStringList reports() const
    {
        QStringList out;
        for (const QString& l : logLines())
            if (l.startsWith(u'>'))
                out << l;
        return out;
    }
};

const QByteArray kColors = "colors:\r\nred\t1\r\n green \t 2 \r\nENDLIST\r\n"
                           "sizes:\r\nbig\t10\r\nENDLIST\r\n"
                           "COLORS:\r\nblue\t3\r\nENDLIST\r\n";

}  // namespace

class TstExpansion : public QObject {
    Q_OBJECT
private slots:
    // Stage by stage, with the macro variables preset ("index=value") and names given by MVAR.
    void stages_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        QTest::newRow("data line unchanged") << "1.5,2,-3\r" << none << none << "1.5,2,-3\r";
        QTest::newRow("message unchanged") << "Hello there\r" << QStringList{"0=x"} << none << "Hello there\r";
        QTest::newRow("unknown value loses brackets") << "(FOO)\r" << none << none << "FOO\r";
        QTest::newRow("last ( without ) ends it") << "(X) (\r" << none << none << "(X) (\r";
        QTest::newRow("every bracketed token") << "!SEND (A),(B) (A)\r" << none << none << "!SEND A,B A\r";
        QTest::newRow("nested from the inside") << "((FOO))\r" << none << none << "FOO\r";
        QTest::newRow("%m then a letter") << "%m5x\r" << QStringList{"5= 7 "} << none << "7x\r";
        QTest::newRow("%m100 is %m10 and 0") << "%m100\r" << QStringList{"10=a", "1=b", "100=c"} << none << "a0\r";
        QTest::newRow("%m05 is %m0 and 5") << "%m05\r" << QStringList{"0=a", "5=b"} << none << "a5\r";
        QTest::newRow("digital line unchanged") << "%0101\r" << QStringList{"0=x"} << none << "%0101\r";
        QTest::newRow("a lone % and a reference") << "50% of %m1\r" << QStringList{"1=x"} << none << "50% of x\r";
        QTest::newRow("%M never") << "%M5\r" << QStringList{"5=b"} << none << "%M5\r";
        QTest::newRow("value with a lower index substituted again")
            << "%m7\r" << QStringList{"7=<%m3>", "3=three"} << none << "<three>\r";
        QTest::newRow("value with a higher index kept")
            << "%m1\r" << QStringList{"1=%m5", "5=five"} << none << "%m5\r";
        QTest::newRow("value completing a lower reference")
            << "%m1%m23\r" << QStringList{"23=5", "15=Q", "1=z"} << none << "Q\r";
        QTest::newRow("name becomes a reference") << "x temp2\r" << QStringList{"0=1", "1=2"}
                                                  << QStringList{"temp", "temp2"} << "x 12\r";
        QTest::newRow("names not in MVAR lines") << "!MVAR temp=3\r" << QStringList{"0=1"} << QStringList{"temp"}
                                                 << "!MVAR temp=3\r";
        QTest::newRow("name inside a keyword") << "!MACR x\r" << QStringList{"0=Q"} << QStringList{"A"} << "!MQCR x\r";
        QTest::newRow("bracket arithmetic") << "!SEND [2 * 3]\r" << none << none << "!SEND 6\r";
        QTest::newRow("bracket assignment") << "!SEND [%m5 = 4 + 1]\r" << none << none << "!SEND 5 \r";
        QTest::newRow("skip list: IFTH") << "!IFTH (FOO),=,1,!BELL\r" << none << none << "!IFTH (FOO),=,1,!BELL\r";
        QTest::newRow("skip list: message with forp") << "a forp %m1\r" << QStringList{"1=x"} << none
                                                       << "a forp %m1\r";
        QTest::newRow("skip list: object code") << "!POBJ b1.C=!SEND (FOO)\r" << none << none
                                                << "!POBJ b1.C=!SEND (FOO)\r";
        QTest::newRow("skip list: update") << "!o m1.Update=(FOO)\r" << none << none << "!o m1.Update=(FOO)\r";
        QTest::newRow("object without code expanded") << "!POBJ b1=(FOO)\r" << none << none << "!POBJ b1=FOO\r";
        QTest::newRow("raw marker") << "!SEND %m1(CR)'!RAW!\r" << QStringList{"1=x"} << none
                                    << "!SEND %m1(CR)'!RAW!\r";
    }
    void stages()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, values);
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        Fixture t;
        t.preset(values);
        t.names(names);
        QCOMPARE(t.expand(line), expected);
    }

    // Mode -1 expands the lines of the skip list too.
    void everyLineWithMinusOne()
    {
        Fixture t;
        t.preset({"1=x"});
        QCOMPARE(t.expand(u"!POBJ b1.C=!SEND (FOO) %m1\r"_qs, -1), u"!POBJ b1.C=!SEND FOO x\r"_qs);
        QCOMPARE(t.expand(u"!IFTH %m1,=,x,!BELL\r"_qs, -1), u"!IFTH x,=,x,!BELL\r"_qs);
    }

    void pointerReference()
    {
        Fixture t;
        t.preset({"2=two"});
        t.vars().MacPointer = u"2"_qs;
        QCOMPARE(t.expand(u"%m&!\r"_qs), u"two!\r"_qs);
        // A pointer that is no number fails the expansion.
        t.vars().MacPointer = u"x"_qs;
        QVERIFY_THROWS_EXCEPTION(std::exception, t.expand(u"%m&\r"_qs));
    }

    // The line's own "!MATH" runs during the expansion; the line reaches the interpreter with
    // its references substituted.
    void mathLine()
    {
        Fixture t;
        QCOMPARE(t.expand(u"!MATH %m3 = 2 * 4\r"_qs), u"!MATH 8 = 2 * 4\r"_qs);
        QCOMPARE(t.vars().MacVars[3], u"8"_qs);
        // Through the interpreter: no report, slot written.
        t.queue(u"!MATH %m4 = %m3 + 1\r"_qs);
        t.runPass();
        QCOMPARE(t.vars().MacVars[4], u"9"_qs);
        QVERIFY(t.reports().isEmpty());
    }

    // A value holding CR splits the line: the interpreter runs the first part and queues the rest.
    void valueWithCrSplitsTheLine()
    {
        Fixture t;
        t.check(u"mnuErrT"_qs);
        t.preset({"1=!ZZZA\r!ZZZB"});
        t.queue(u"%m1\r"_qs);
        t.drain(5);
        QCOMPARE(t.logLines(), (QStringList{u"ZZZA -- Invalid Command Code"_qs, u"ZZZB -- Invalid Command Code"_qs}));
    }

    void dataLogFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line 0 field 1") << "(0#1)" << "2";
        QTest::newRow("line 1 field 2") << "(1#2)" << "6";
        QTest::newRow("line 1 field 0") << "(1#0)" << "4";
        QTest::newRow("field past the values is empty") << "<(0#5)>" << "<>";
        QTest::newRow("# first is a value name") << "(#1)" << "#1";
    }
    void dataLogFields()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        Fixture t;
        t.writeDoc(u"SDat.txt"_qs, "1,2,3\r\n4,5,6\r\n");
        int closed = 0;
        t->mainWindow().hooks.CloseDatFile = [&] { ++closed; };
        QCOMPARE(t.expand(line), expected);
        // The log is closed before it is read.
        QCOMPARE(closed, line.startsWith(u"(#"_qs) ? 0 : 1);
    }

    // A lone CR ends a line as CR LF does, also inside a record: line L is the L+1st line, not a
    // line the same read brought in after it.
    void dataLogLoneCr_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        const QByteArray first = "1,2\r3,4\r\n5,6\r\n";
        QTest::newRow("line 0, its record split") << first << "(0#1)" << "2";
        QTest::newRow("line 1, the record's rest") << first << "(1#0)" << "3";
        QTest::newRow("line 2, the next record") << first << "(2#1)" << "6";
        const QByteArray middle = "1,2\r\n3,4\r5,6\r7,8\r\n9,10\r\n";
        QTest::newRow("a record of three lines, its first") << middle << "(1#1)" << "4";
        QTest::newRow("a record of three lines, its second") << middle << "(2#0)" << "5";
        QTest::newRow("after the record") << middle << "(4#1)" << "10";
        QTest::newRow("lone CRs only") << QByteArray("a,b\rc,d\re,f") << "(1#1)" << "d";
    }
    void dataLogLoneCr()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        Fixture t;
        t.writeDoc(u"SDat.txt"_qs, file);
        QCOMPARE(t.expand(line), expected);
    }

    // Until a table lookup, a failing data-log lookup fails the whole expansion; the interpreter
    // reports it and goes on with the line as it was, then with the next line.
    void dataLogFailures_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("line past the end") << "(5#1)";
        QTest::newRow("line not a number") << "(x#1)";
        QTest::newRow("field past the split") << "(0#200)";
        QTest::newRow("field not a number") << "(0#x)";
    }
    void dataLogFailures()
    {
        QFETCH(QString, token);
        Fixture t;
        t.writeDoc(u"SDat.txt"_qs, "1,2,3\r\n4,5,6\r\n");
        QVERIFY_THROWS_EXCEPTION(std::exception, t.expand(token + u"\r"_qs));
        t.check(u"mnuErrT"_qs);
        t.queue(u"!ZZZA "_qs + token + u"\r!ZZZB\r"_qs);
        t.runPass();
        t.runPass();
        const QStringList log = t.logLines();
        QCOMPARE(log.size(), 3);
        QVERIFY(!log[0].isEmpty() && !log[0].contains(u"ZZZ"_qs));
        QCOMPARE(log.mid(1), (QStringList{u"ZZZA -- Invalid Command Code"_qs, u"ZZZB -- Invalid Command Code"_qs}));
    }

    void dataLogMissing()
    {
        Fixture t;
        QVERIFY_THROWS_EXCEPTION(std::exception, t.expand(u"(0#1)\r"_qs));
    }

    // A data log named with a full path is read there.
    void dataLogFullPath()
    {
        Fixture t;
        QDir().mkpath(t.driveRoot() + u"logs"_qs);
        QFile f(t.driveRoot() + u"logs/run.txt"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b\r\nc,d\r\n");
        f.close();
        t->options().txtDatFileName->setText(u"c:\\logs\\run.txt"_qs);
        QCOMPARE(t.expand(u"(1#1)"_qs), u"d"_qs);
    }

    void tableLookups_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first column in any case") << "(colors::RED)" << "1";
        QTest::newRow("second column gives the first") << "(COLORS::1)" << "red";
        QTest::newRow("columns trimmed") << "(colors::green)" << "2";
        QTest::newRow("second column against the key as written") << "(colors::2)" << "green";
        QTest::newRow("blank key looks nothing up") << "(colors::)" << "colors::";
        QTest::newRow("no match") << "(colors::pink)" << "colors::pink";
        QTest::newRow("a later list of the name") << "(colors::blue)" << "3";
        QTest::newRow("entry of another list") << "(colors::big)" << "colors::big";
        QTest::newRow("two lookups") << "(sizes::big) (colors::red)" << "10 1";
    }
    void tableLookups()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        Fixture t;
        t.table(kColors);
        QCOMPARE(t.expand(line), expected);
        QCOMPARE(t.errorLogLines(u"frmmain.replaceData"_qs), 0);
    }

    // The last list with a match decides; a lone LF ends a line; CR LF inside a column goes.
    void tableFileForms()
    {
        Fixture t;
        t.table("x:\nk\tone\nENDLIST\nx:\nk\ttwo\nendlist\n  X:\r\nk\tthree\r\n");
        QCOMPARE(t.expand(u"(x::k)"_qs), u"three"_qs);
        QCOMPARE(t.expand(u"(x::two)"_qs), u"k"_qs);
    }

    // From the first table lookup on, a failing step is written to the error log and the
    // expansion goes on; before it, a failure leaves the expansion.
    void failuresAfterTheFirstLookup()
    {
        Fixture t;
        t.table("colors:\r\nno tab here\r\nred\t1\r\nENDLIST\r\n");
        QCOMPARE(t.expand(u"(colors::red)"_qs), u"1"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.replaceData"_qs), 1);
        // The data-log token left of the lookup fails after it: logged, the token loses its brackets.
        QCOMPARE(t.expand(u"(5#1) (colors::red)"_qs), u"5#1 1"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.replaceData"_qs), 3);
    }

    void missingTable()
    {
        Fixture t;
        t->state().StartUpMac = u"nothere"_qs;
        QCOMPARE(t.expand(u"!SEND (colors::red)\r"_qs), u"!SEND colors::red\r"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.replaceData"_qs), 1);
    }

    // The table lies beside the default macro's file, named as that file is (the name as the
    // runner reads it: without its own ending, never a ".twm" inside it).
    void tableFilePlace_data()
    {
        QTest::addColumn<QString>("startUpMac");
        QTest::addColumn<QString>("file");
        QTest::newRow("bare name") << "demo" << "Macro\\DEMO.TWT";
        QTest::newRow("extension in upper case") << "DEMO.TWM" << "Macro\\DEMO.TWT";
        QTest::newRow("extension in lower case") << "demo.twm" << "Macro\\DEMO.TWT";
        QTest::newRow("older extension") << "demo.txt" << "Macro\\DEMO.TWT";
        QTest::newRow(".twm inside the name") << "a.twm.b" << "Macro\\A.TWM.B.TWT";
        QTest::newRow("sub-folder beside its macro") << "sub\\demo" << "Macro\\SUB\\DEMO.TWT";
        QTest::newRow("none") << "" << "Macro\\.TWT";
    }
    void tableFilePlace()
    {
        QFETCH(QString, startUpMac);
        QFETCH(QString, file);
        Fixture t;
        t->state().StartUpMac = startUpMac;
        QCOMPARE(t->macro().lookupTableFile(), t->paths().programDir() + file);
        t->state().StartUpMac = u"c:\\tables\\demo.TWM"_qs;
        QCOMPARE(t->macro().lookupTableFile(), u"C:\\TABLES\\DEMO.TWT"_qs);
    }

    void tableWithFullPath()
    {
        Fixture t;
        QDir().mkpath(t.driveRoot() + u"tables"_qs);
        QFile f(t.driveRoot() + u"tables/demo.TWT"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kColors);
        f.close();
        t->state().StartUpMac = u"c:\\tables\\demo.TWM"_qs;
        QCOMPARE(t.expand(u"(colors::red)"_qs), u"1"_qs);
        QCOMPARE(t->mainWindow().cmdLookup.FileName, u"C:\\TABLES\\DEMO.TWT"_qs);
    }

    // A table of 5,000 entries: the last entry answers, from either column, and each lookup
    // reserves what the table's lines hold, never a line's bound for each line.
    void lookupInALargeTable()
    {
        QByteArray big = "big:\r\n";
        for (int k = 0; k < 5000; ++k)
            big += "k" + QByteArray::number(k) + "\tv" + QByteArray::number(k) + "\r\n";
        big += "ENDLIST\r\n";
        Fixture t;
        t.table(big);
        const tw::test::LargestBlock block;
        QCOMPARE(t.expand(u"!SEND (big::k4999)\r"_qs), u"!SEND v4999\r"_qs);
        QCOMPARE(t.expand(u"!SEND (big::v2500)\r"_qs), u"!SEND k2500\r"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.replaceData"_qs), 0);
        if (block.bytes() >= 0)
            QVERIFY2(block.bytes() < FileBound::kMacroFile / 16, QByteArray::number(block.bytes()).constData());
    }

    // Values that lead back to each other: the loop is reported, the line goes on as it was
    // received, and the next line runs.
    void loopingValues_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("token");
        QTest::newRow("two entries naming each other") << QByteArray("l:\r\na\t(l::b)\r\nb\t(l::a)\r\n") << "(l::a)";
        QTest::newRow("an entry doubling itself") << QByteArray("l:\r\na\t(l::a)(l::a)\r\n") << "(l::a)";
        QTest::newRow("an entry holding itself") << QByteArray("l:\r\na\tx(l::a)\r\n") << "(l::a)";
    }
    void loopingValues()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, token);
        Fixture t;
        t.table(table);
        t.check(u"mnuErrT"_qs);
        t.queue(u"!ZZZA "_qs + token + u"\r!ZZZB\r"_qs);
        // Each of the lookups up to the limit reads the table again: none reserves a line's
        // bound for each line.
        const tw::test::LargestBlock block;
        t.runPass();
        t.runPass();
        QCOMPARE(t.logLines(), (QStringList{u">10:00:00 Expansion loop -- !ZZZA "_qs + token,
                                            u"ZZZA -- Invalid Command Code"_qs, u"ZZZB -- Invalid Command Code"_qs}));
        if (block.bytes() >= 0)
            QVERIFY2(block.bytes() < FileBound::kMacroFile / 16, QByteArray::number(block.bytes()).constData());
    }
};

QTEST_MAIN(TstExpansion)
#include "tst_expansion.moc"
