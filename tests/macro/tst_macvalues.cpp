/*
 * Checks the text that a macro lookup returns for a name: constants, paths, serial lines, clock,
 * channel statistics, digital bits, split fields, settings and click read-outs. A typical test
 * builds its own PlotFixture, puts state straight into the App or feeds it device lines, then asks
 * macValues through the helpers below and compares text. The lookup runs in stages whose order
 * shows in the results: some stages return at once, others pass through trimming and decimal-comma
 * handling, and failures reach the caller in early stages but go to the error log from the
 * split-field stage on.
 */
#include "PlotFixture.h"
#include "PtyPair.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Version.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "ui/options/OptionsDialog.h"
#include "macro/Expansion.h"
#include "macro/MacMath.h"
#include "macro/MacroEngine.h"

#include <QLineEdit>
#include <QSet>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::PlotFixture;
using tw::test::PtyPair;

namespace {

// The value of a name, and the name as the lookup handed it back.
struct Looked {
    QString value;
    QString name;
};
// macValues takes the name by reference and may rewrite it, so the lookup runs on a copy.
// Returning the copy lets a test see the trimming or the "&" replacement, for example "AINVAL&"
// coming back as "AINVAL4".
Looked look(App& app, const QString& name)
{
    QString n = name;
    const QString v = app.macro().macValues(n);
    return {v, n};
}
QString value(App& app, const QString& name) { return look(app, name).value; }

// The failure kind of a lookup that must fail.
int failureOf(App& app, const QString& name)
{
    // Only RunError is caught here. Another exception type would escape and end the test instead
    // of being mistaken for a failure kind.
    try {
        value(app, name);
    } catch (const RunError& e) {
        return int(e.kind());
    }
    // Reached when the lookup threw nothing. The -1 then shows up in the caller's QCOMPARE beside
    // the kind that was expected.
    return -1;
}

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which supplies its rows. The column names and types there must match the QFETCH lines,
// since they are resolved at run time.
class TstMacValues : public QObject {
    Q_OBJECT
private slots:
    // Names that name no value come back as themselves, trimmed and normalised as the frame says.
    void unmatchedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("plain text") << "hello" << "hello" << "hello";
        // Value and name part ways here: the name is trimmed for all text, but the value keeps its
        // blanks unless it turns out to be a number, as the next row shows.
        QTest::newRow("text keeps its blanks") << "  foo  " << "  foo  " << "foo";
        QTest::newRow("number is trimmed") << "  12  " << "12" << "12";
        // One comma between digits is read as a decimal point in the value, while the name keeps
        // the comma. The list rows further down guard the limit of this rule: "0,0,20,20" and "
        // 1," must not be changed into numbers.
        QTest::newRow("decimal comma") << "2,5" << "2.5" << "2,5";
        QTest::newRow("negative decimal comma") << " -2,75 " << "-2.75" << "-2,75";
        QTest::newRow("list keeps its commas") << "0,0,20,20" << "0,0,20,20" << "0,0,20,20";
        QTest::newRow("port list keeps its commas") << " 1, 3," << " 1, 3," << "1, 3,";
        QTest::newRow("one port keeps its comma") << " 1," << " 1," << "1,";
        QTest::newRow("families are case-sensitive") << "dataval3" << "dataval3" << "dataval3";
        // Named values are matched before the name is trimmed, so the blank makes " RED" miss the
        // colour 12 and come back as plain text.
        QTest::newRow("leading blank is no named value") << " RED" << " RED" << "RED";
        // A split field takes at most two digits after "PARSE". Three digits make it ordinary
        // text, so nothing is looked up and no "?" results.
        QTest::newRow("too long for a split field") << "PARSE123" << "PARSE123" << "PARSE123";
        // The breaks are deleted from the value alone; the returned name still holds both of them.
        QTest::newRow("line breaks deleted") << "a\rb\nc" << "abc" << "a\rb\nc";
        // Logic works on single bits: a trailing ' negates, * is AND, + is OR and ^ is XOR. The
        // result replaces the value only, so the name still shows the expression.
        QTest::newRow("NOT 0") << "0'" << "1" << "0'";
        QTest::newRow("NOT 1") << "1'" << "0" << "1'";
        QTest::newRow("AND") << "1*0" << "0" << "1*0";
        QTest::newRow("AND both") << "1*1" << "1" << "1*1";
        QTest::newRow("OR") << "1+0" << "1" << "1+0";
        QTest::newRow("OR none") << "0+0" << "0" << "0+0";
        QTest::newRow("XOR") << "1^1" << "0" << "1^1";
        QTest::newRow("XOR one") << "0^1" << "1" << "0^1";
        QTest::newRow("logic name trimmed") << " 0' " << "1" << "0'";
        // An operand other than 0 or 1 switches the logic off, and the text comes back unevaluated
        // instead of as a product or a bit.
        QTest::newRow("no logic for two bits of 2") << "2*1" << "2*1" << "2*1";
    }
    void unmatchedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, nameAfter);
        PlotFixture t;
        const Looked r = look(t.app(), name);
        QCOMPARE(r.value, value);
        QCOMPARE(r.name, nameAfter);
        // The context holds the name exactly as the caller passed it, blanks included, so it has
        // to be set before the lookup trims the name. It is set for successful lookups too.
        QCOMPARE(t->state().ErrContext, QStringLiteral("Error returning macro value ") + name);
    }

    // Constants and colours: named values ignore case.
    void constants_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // PI is text with 15 significant digits, so the comparison is exact and a change in number
        // formatting would fail here.
        QTest::newRow("PI") << "PI" << "3.14159265358979";
        QTest::newRow("CR") << "CR" << "\r";
        QTest::newRow("lower-case cr") << "cr" << "\r";
        QTest::newRow("RED") << "RED" << "12";
        QTest::newRow("red") << "red" << "12";
        QTest::newRow("PURPLE") << "PURPLE" << "5";
        // The spelling of this name is part of what macros can use. It gives the same number as
        // PURPLE.
        QTest::newRow("D_VOLIET") << "D_VOLIET" << "5";
        QTest::newRow("BLACK") << "BLACK" << "0";
        QTest::newRow("OLIVE") << "OLIVE" << "6";
        QTest::newRow("D_GREY") << "D_GREY" << "8";
        QTest::newRow("MAGENTA") << "Magenta" << "13";
        QTest::newRow("WHITE") << "WHITE" << "15";
    }
    void constants()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        PlotFixture t;
        // The leading :: is needed because the fetched column "value" hides the helper function of
        // the same name.
        QCOMPARE(::value(t.app(), name), value);
    }

    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("text");
        // Minor and revision are joined without a separator or padding: 3, 0, 12 gives "3." + "0"
        // + "12". The text is therefore not a decimal number to compare by size, since revision 5
        // gives "3.05" and the later revision 12 gives "3.012".
        QTest::newRow("3.0.12") << 3 << 0 << 12 << "3.012";
        QTest::newRow("3.0.5") << 3 << 0 << 5 << "3.05";
        QTest::newRow("4.2.0") << 4 << 2 << 0 << "4.20";
    }
    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, text);
        QCOMPARE(versionValue(major, minor, revision), text);
    }

    void programValues()
    {
        PlotFixture t;
        App& a = t.app();
        QCOMPARE(value(a, u"VER"_qs), versionValue(kVersionMajor, kVersionMinor, kVersionRevision));
        // "EN" is the answer while no language is stored. Once the setting exists, the next lookup
        // reads it, so nothing is held over from the first call.
        QCOMPARE(value(a, u"LANG"_qs), u"EN"_qs);
        a.settings().set(u"Settings"_qs, u"Lang"_qs, u"DE"_qs);
        QCOMPARE(value(a, u"lang"_qs), u"DE"_qs);
        a.macro().vars().MacPointer = u"7"_qs;
        QCOMPARE(value(a, u"PNTR"_qs), u"7"_qs);
        a.state().PlotTitle = u"Tank test"_qs;
        QCOMPARE(value(a, u"TITLE"_qs), u"Tank test"_qs);
        a.mainWindow().txtUserStatus->setText(u"Filling"_qs);
        QCOMPARE(value(a, u"STATUS"_qs), u"Filling"_qs);
        a.lineState().lastMessage = u"pump on"_qs;
        QCOMPARE(value(a, u"MESSAGE"_qs), u"pump on"_qs);
        // The queue is emptied first so that only the text below is counted: 3 letters, 5 digits
        // and 2 carriage returns make 10. Line ends count like other characters.
        a.rawdatain().clear();
        t.queue(u"abc\r12345\r"_qs);
        QCOMPARE(value(a, u"QUEUE"_qs), u"10"_qs);
    }

    // Paths: the folders the program uses; any mix of separators opens through the path module.
    void pathValues()
    {
        PlotFixture t;
        App& a = t.app();
        const QString prog = t.programDir();  // ends with "/"
        SetupDocFolder(a.state(), a.paths());
        // Without this check the next comparison would also pass if both texts were empty.
        QVERIFY(!a.state().DocPath.isEmpty());
        QCOMPARE(value(a, u"docpath"_qs), a.state().DocPath);
        // The two names differ by the final separator: "APPPATH" leaves it off and "APATH" keeps
        // it, which matters to a macro that appends a file name.
        QCOMPARE(value(a, u"APPPATH"_qs), prog.chopped(1));
        QCOMPARE(value(a, u"APATH"_qs), prog);
        // Both sides go through toNative because the lookup may mix separators; the test fixes
        // which folder is meant, not how it is spelled.
        QCOMPARE(a.paths().toNative(value(a, u"DPATH"_qs)), a.paths().toNative(prog + u"Data/"_qs));
        QCOMPARE(a.paths().toNative(value(a, u"MPATH"_qs)), a.paths().toNative(prog + u"Media/"_qs));

        // The current macro file: its folder in its own case, and its name without the macro
        // folder when it lies there.
        a.mainWindow().CommonDialog2.FileName = prog + u"Macro\\Tank.twm"_qs;
        QCOMPARE(value(a, u"PATH"_qs), prog + u"Macro\\"_qs);
        // Inside the macro folder the name is reduced to the file and upper-cased, whereas "PATH"
        // above keeps its case. For a file elsewhere, as below, "ME" gives the whole path,
        // upper-cased and with forward slashes.
        QCOMPARE(value(a, u"ME"_qs), u"TANK.TWM"_qs);
        a.mainWindow().CommonDialog2.FileName = u"c:\\Work\\Runs\\Tank.twm"_qs;
        QCOMPARE(value(a, u"PATH"_qs), u"c:\\Work\\Runs\\"_qs);
        QCOMPARE(value(a, u"ME"_qs), u"C:/WORK/RUNS/TANK.TWM"_qs);
        // Every occurrence of the last part goes, compared without regard to case.
        a.mainWindow().CommonDialog2.FileName = u"c:\\tank\\Tank"_qs;
        // The last part is "Tank". Taking it out wherever it occurs in c:\tank\Tank also removes
        // the folder "tank", which leaves "c:" and two backslashes.
        QCOMPARE(value(a, u"PATH"_qs), u"c:\\\\"_qs);

        // The default macro file's folder, upper-cased.
        a.state().StartUpMac = u"startup.twm"_qs;
        // A start-up macro without a folder of its own is taken to lie in the program's macro
        // folder. With a folder, as below, that folder is returned instead.
        QCOMPARE(value(a, u"FPATH"_qs), (prog + u"macro/"_qs).toUpper());
        a.state().StartUpMac = u"c:\\macs\\Boot.twm"_qs;
        QCOMPARE(value(a, u"FPATH"_qs), u"C:\\MACS\\"_qs);
    }

    // The device link: input lines read only on an open port; output lines as set.
    void serialLines()
    {
        PlotFixture t;
        App& a = t.app();
        DeviceComm& comm = a.deviceComm();
        // RTS and DTR are outputs that the program sets itself, so they can be read back while the
        // port is closed, unlike the three input lines below.
        comm.setRTSEnable(true);
        comm.setDTREnable(false);
        QCOMPARE(value(a, u"RTS"_qs), u"1"_qs);
        QCOMPARE(value(a, u"DTR"_qs), u"0"_qs);
        comm.setDTREnable(true);
        QCOMPARE(value(a, u"dtr"_qs), u"1"_qs);
        // A closed port cannot be asked: the failure reaches the caller.
        for (const char* name : {"CD", "DSR", "CTS"}) {
            // The flag stays false both when nothing is thrown and when the kind is another one,
            // so either case fails the check, which prints the name of the line.
            bool failed = false;
            try {
                value(a, QLatin1String(name));
            } catch (const RunError& e) {
                failed = e.kind() == RunError::PortNotOpen;
            }
            QVERIFY2(failed, name);
            QCOMPARE(a.state().ErrContext, QStringLiteral("Error returning macro value ") + QLatin1String(name));
        }
    }

    void serialLinesOnOpenPortAndPortList()
    {
        // The test needs a real open port, which socat provides as a pair of pseudo-terminals.
        // Without the tool the test is skipped rather than failed.
        if (!PtyPair::socatAvailable())
            QSKIP("socat is not installed");
        PtyPair pty;
        QVERIFY(pty.ok());
        PlotFixture t;
        App& a = t.app();
        DeviceComm& comm = a.deviceComm();
        // The path is set before the port is opened, so that the opening acts on the
        // pseudo-terminal.
        comm.setPortPath(pty.programEnd());
        comm.setPortOpen(true);
        // A pseudo-terminal has no modem lines: they read off (0, not -1).
        QCOMPARE(value(a, u"CD"_qs), u"0"_qs);
        QCOMPARE(value(a, u"DSR"_qs), u"0"_qs);
        QCOMPARE(value(a, u"CTS"_qs), u"0"_qs);

        // The system's ports, numbered as the link numbers them; the live port stays open.
        QString expected;
        // The list stops at 99 ports and puts a comma after each number, the last included, so
        // three ports read "1,2,3,". With no ports the expected text is empty.
        for (int n = 1; n <= std::min<qsizetype>(DeviceComm::systemPorts().size(), 99); ++n)
            expected += str(n) + u',';
        QCOMPARE(value(a, u"PORTS"_qs), expected);
        // Listing the ports must not disturb the one in use. Three things are checked: it is still
        // open, it still has its path, and text sent through it still arrives at the other end.
        QVERIFY(comm.PortOpen());
        QCOMPARE(comm.portPath(), pty.programEnd());
        comm.setOutput("still here\r");
        QCOMPARE(pty.readAll(), QByteArray("still here\r"));
    }

    // The clock values read the program's clock, and return at once (unnormalised).
    void clockValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("RTIME") << "RTIME" << "14:07:09";
        // The month comes first and the year has two digits. The fixed date of 5 March 2024 has a
        // one-digit day and month, so missing zero padding or swapped parts would show.
        QTest::newRow("DATE") << "DATE" << "03/05/24";
        QTest::newRow("YY") << "YY" << "24";
        QTest::newRow("MO") << "MO" << "03";
        QTest::newRow("DD") << "DD" << "05";
        QTest::newRow("HH") << "HH" << "14";
        // "MM" is the minutes; the month is "MO". The clock is set to month 3 and minute 7 so that
        // the two cannot be confused.
        QTest::newRow("MM minutes") << "MM" << "07";
        QTest::newRow("SS") << "SS" << "09";
    }
    void clockValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        PlotFixture t;
        // With the fixture's clock set, the results don't depend on when the test runs.
        t.setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(::value(t.app(), name), value);
    }

    // Whole numbers 0 to 99, and no repeats from reseeding: a run of draws is not all one number.
    void randomNumbers()
    {
        PlotFixture t;
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString v = value(t.app(), u"RND"_qs);
            const std::optional<double> n = toNumber(v);
            QVERIFY(n);
            QVERIFY(*n >= 0 && *n <= 99 && *n == std::floor(*n));
            seen.insert(v);
        }
        // A deliberately loose bound: 200 even draws from 100 numbers give about 87 different ones
        // on average, so chance will practically never bring it down to 10, while a generator that
        // restarts with the same seed would.
        QVERIFY(seen.size() > 10);
    }

    // Values whose owners are built elsewhere read through call points, with their start values
    // until the owners set them.
    void ownersCallPoints()
    {
        PlotFixture t;
        App& a = t.app();
        MacValueHooks& h = a.macro().values().hooks;
        QCOMPARE(value(a, u"GRAB"_qs), QString());
        QCOMPARE(value(a, u"OBJ"_qs), QString());
        QCOMPARE(value(a, u"SNAP"_qs), QString());
        // A user field without a hook reads "0", while the three texts above read as empty.
        QCOMPARE(value(a, u"DATAVAL4"_qs), u"0"_qs);

        h.grabText = [] { return u"12 34 "_qs; };
        h.objCurName = [] { return u"Tank1"_qs; };
        h.lastSnapPath = [] { return u"c:\\snaps\\a.jpg"_qs; };
        // The blanks around the name and the quotes are both taken off by the lookup, so
        // "SNAPNAME" gives Run 1. "GRAB" in contrast keeps the trailing blank of its text.
        h.lastSnapName = [] { return u"  \"Run 1\" "_qs; };
        QList<int> asked;
        // The hook notes the field number it was asked for, so the test can check the number
        // passed on as well as the text that came back.
        h.userField = [&asked](int n) {
            asked << n;
            return u"field "_qs + QString::number(n);
        };
        QCOMPARE(value(a, u"GRAB"_qs), u"12 34 "_qs);
        QCOMPARE(value(a, u"OBJ"_qs), u"Tank1"_qs);
        QCOMPARE(value(a, u"SNAP"_qs), u"c:\\snaps\\a.jpg"_qs);
        QCOMPARE(value(a, u"SNAPNAME"_qs), u"Run 1"_qs);
        // Only the last character picks the field: "DATAVAL12" asks for 2, not 12. A last
        // character that is no digit gives field 0, as with the "L" of "DATAVAL" and the "x" of
        // "myDATAVALx", which also shows that the word may stand inside a longer name.
        QCOMPARE(value(a, u"DATAVAL12"_qs), u"field 2"_qs);
        QCOMPARE(value(a, u"DATAVAL"_qs), u"field 0"_qs);
        QCOMPARE(value(a, u"myDATAVALx"_qs), u"field 0"_qs);
        // One entry per lookup, in order: the hook is called exactly once for each name.
        QCOMPARE(asked, (QList<int>{2, 0, 0}));
    }

    // "NAMD" closes the data log before it names it; "DATALOG" leaves it open.
    void logNames()
    {
        PlotFixture t;
        App& a = t.app();
        int closes = 0;
        // Counting the calls separates "NAMD" from "DATALOG", which return the same text and
        // differ only in this side effect.
        a.mainWindow().hooks.CloseDatFile = [&closes] { ++closes; };
        a.options().txtDatFileName->setText(u"  run.txt  "_qs);
        a.options().txtMsgFileName->setText(u" msgs.txt"_qs);
        QCOMPARE(value(a, u"DATALOG"_qs), u"run.txt"_qs);
        QCOMPARE(closes, 0);
        QCOMPARE(value(a, u"NAMD"_qs), u"run.txt"_qs);
        QCOMPARE(closes, 1);
        // The message log name keeps its leading blank, while the data log name is trimmed. The
        // count of closes stays at 1 because these names leave the data log alone.
        QCOMPARE(value(a, u"NAMM"_qs), u" msgs.txt"_qs);
        QCOMPARE(value(a, u"MSGLOG"_qs), u" msgs.txt"_qs);
        QCOMPARE(closes, 1);
    }

    // "&" stands for the pointer; the name comes back as the lookup used it.
    void pointerInName()
    {
        PlotFixture t;
        App& a = t.app();
        a.plot().stats.ChanValue[4] = 17.5;
        a.macro().vars().MacPointer = u"4"_qs;
        const Looked r = look(a, u"AINVAL&"_qs);
        QCOMPARE(r.value, u"17.5"_qs);
        QCOMPARE(r.name, u"AINVAL4"_qs);
        // A pointer that is no number makes the lookup fail before a channel is read, and the
        // failure goes to the caller.
        a.macro().vars().MacPointer = u"x"_qs;
        QCOMPARE(failureOf(a, u"AINVAL&"_qs), int(RunError::TypeMismatch));
        // Without "&" the pointer is not read.
        QCOMPARE(value(a, u"AINVAL4"_qs), u"17.5"_qs);
    }

    void channelStatistics_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("last value") << "AINVAL7" << "3.25" << "AINVAL7";
        // A name that ends after its prefix counts as channel 0, hence the -1 stored there by the
        // test below.
        QTest::newRow("prefix alone is channel 0") << "AINVAL" << "-1" << "AINVAL";
        QTest::newRow("maximum") << "AINMAX7" << "9" << "AINMAX7";
        QTest::newRow("minimum") << "AINMIN7" << "-2" << "AINMIN7";
        QTest::newRow("time of maximum") << "AINTIMEMAX7" << "03/05/24 10:00:09" << "AINTIMEMAX7";
        QTest::newRow("time of minimum") << "AINTIMEMIN7" << "03/05/24 10:00:02" << "AINTIMEMIN7";
        QTest::newRow("average") << "AINAVE7" << "2.5" << "AINAVE7";
        QTest::newRow("count") << "AINCOUNT7" << "4" << "AINCOUNT7";
        QTest::newRow("sum") << "AINACCUM7" << "10" << "AINACCUM7";
        QTest::newRow("trimmed") << "AINVAL7  " << "3.25" << "AINVAL7";
        // 99 is the highest channel. It has no value in this fixture and so reads "?", whereas 100
        // is already a subscript failure in the next test.
        QTest::newRow("channel 99") << "AINVAL99" << "?" << "AINVAL99";
        // The text as received wins over the number: channel 5 holds 12 and "0012", and the zeros
        // survive. Channel 7 has no such text and is formatted from 3.25.
        QTest::newRow("kept as received") << "AINVAL5" << "0012" << "AINVAL5";
        QTest::newRow("case-sensitive") << "ainval7" << "ainval7" << "ainval7";
    }
    void channelStatistics()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, nameAfter);
        PlotFixture t;
        ChannelStats& s = t.plot().stats;
        s.ChanValue[0] = -1;
        s.ChanValue[7] = 3.25;
        s.ChanMax[7] = 9;
        s.ChanMin[7] = -2;
        s.ChanTimeMax[7] = u"03/05/24 10:00:09"_qs;
        s.ChanTimeMin[7] = u"03/05/24 10:00:02"_qs;
        s.ChanAve[7] = 2.5;
        s.ChanCount[7] = 4;
        s.ChanAccum[7] = 10;
        s.ChanValue[5] = 12;
        s.ChanValueText[5] = u"0012"_qs;
        const Looked r = look(t.app(), name);
        QCOMPARE(r.value, value);
        QCOMPARE(r.name, nameAfter);
    }

    void channelOutOfRange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("100") << "AINVAL100";
        QTest::newRow("150") << "AINVAL150";
        // The sign is read as part of the channel number, so this asks for channel -1 rather than
        // falling back to text.
        QTest::newRow("negative") << "AINMAX-1";
        QTest::newRow("time of minimum 200") << "AINTIMEMIN200";
    }
    void channelOutOfRange()
    {
        QFETCH(QString, name);
        PlotFixture t;
        QCOMPARE(failureOf(t.app(), name), int(RunError::SubscriptOutOfRange));
        QCOMPARE(t->state().ErrContext, QStringLiteral("Error returning macro value ") + name);
        // A bad channel number is thrown to the caller and leaves no entry in the error log,
        // unlike a missing split field.
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 0);
    }

    // The statistics the data lines keep are the ones read.
    void statisticsFromDataLines()
    {
        // The two lines give channel 0 the values 10 and 30, and channel 1 the values 20 and 5. So
        // channel 0 has the average (10 + 30) / 2 = 20, and channel 1 the sum 20 + 5 = 25 with a
        // count of 2.
        PlotFixture t;
        t.at(1);
        t.feed(u"10,20\r"_qs);
        t.at(2);
        t.feed(u"30,5\r"_qs);
        App& a = t.app();
        QCOMPARE(value(a, u"AINVAL"_qs), u"30"_qs);
        QCOMPARE(value(a, u"AINMAX0"_qs), u"30"_qs);
        QCOMPARE(value(a, u"AINMIN1"_qs), u"5"_qs);
        QCOMPARE(value(a, u"AINAVE0"_qs), u"20"_qs);
        QCOMPARE(value(a, u"AINCOUNT1"_qs), u"2"_qs);
        QCOMPARE(value(a, u"AINACCUM1"_qs), u"25"_qs);
    }

    // The bits of the last digital line, counted from the right.
    void digitalBits()
    {
        PlotFixture t;
        App& a = t.app();
        // Before the first digital line.
        QCOMPARE(value(a, u"DIGITAL"_qs), QString());
        QCOMPARE(value(a, u"BIT0"_qs), u"0"_qs);

        t.feed(u"%0101\r"_qs);
        // For "0101" the bits run 1, 0, 1, 0 from the right. The last two entries ask for bits 4
        // and 5, beyond the start of the line, which read "0" instead of failing.
        const QStringList bits = {u"1"_qs, u"0"_qs, u"1"_qs, u"0"_qs, u"0"_qs, u"0"_qs};
        for (int n = 0; n < bits.size(); ++n)
            QCOMPARE(value(a, u"BIT"_qs + QString::number(n)), bits.at(n));
        QCOMPARE(value(a, u"DIGITAL"_qs), u"0101"_qs);
        QCOMPARE(value(a, u"din"_qs), u"0101"_qs);
        // "BIT" alone is bit 0; the name is trimmed and returns at once.
        QCOMPARE(value(a, u"BIT"_qs), u"1"_qs);
        const Looked r = look(a, u"BIT1  "_qs);
        QCOMPARE(r.value, u"0"_qs);
        QCOMPARE(r.name, u"BIT1"_qs);
        // Any bit character is read as it stands.
        t.feed(u"%A5\r"_qs);
        // The characters are not checked for being 0 or 1, so "A5" gives "5" as bit 0 and "A" as
        // bit 1.
        QCOMPARE(value(a, u"BIT0"_qs), u"5"_qs);
        QCOMPARE(value(a, u"BIT1"_qs), u"A"_qs);

        // Lines the plot does not take (the "Plot" button up) are still the last digital line.
        t.setPlotButton(false);
        t.feed(u"%11\r"_qs);
        QCOMPARE(value(a, u"DIGITAL"_qs), u"11"_qs);
    }

    // The plot reset and New Plot end the latest digital bits with the plot: they read 0 until
    // the new plot's first digital line, not the bits of the plot before.
    void digitalBitsEndWithThePlot_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        // Both commands go through the same checks, so a change to one that leaves the old bits
        // standing shows in its own rows.
        for (const char* road : {"!RSET", "!NEWP"}) {
            QTest::addRow("%s, DIGITAL", road) << QString::fromLatin1(road) << u"DIGITAL"_qs << u"0110"_qs;
            QTest::addRow("%s, DIN", road) << QString::fromLatin1(road) << u"DIN"_qs << u"0110"_qs;
            QTest::addRow("%s, BIT1", road) << QString::fromLatin1(road) << u"BIT1"_qs << u"1"_qs;
        }
    }
    void digitalBitsEndWithThePlot()
    {
        QFETCH(QString, road);
        QFETCH(QString, name);
        QFETCH(QString, before);
        PlotFixture t;
        App& a = t.app();
        t.feed(u"%0110\r"_qs);
        QCOMPARE(value(a, name), before);
        t.feed(road + u'\r');
        // After a reset "DIGITAL" reads "0", whereas in a fresh program, before the first digital
        // line, it reads as empty.
        QCOMPARE(value(a, name), u"0"_qs);
        // The new plot's first digital line is read again.
        t.setPlotButton(true);
        t.feed(u"%0010\r"_qs);
        QCOMPARE(value(a, name), name == u"BIT1" ? u"1"_qs : u"0010"_qs);
    }

    // Split fields: errors from this stage on go to the error log and the lookup goes on.
    void splitFields()
    {
        PlotFixture t;
        App& a = t.app();
        QCOMPARE(value(a, u"PARSE"_qs), u"?"_qs);  // no split yet
        // A missing field gives "?" and one log entry, and nothing is thrown. This lookup supplies
        // the first entry and "PARSE7" below, with just three fields present, the second.
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 1);
        a.lineState().SplitFields = QStringList{u"a"_qs, u" 2,5 "_qs, u"c"_qs};
        QCOMPARE(value(a, u"PARSE"_qs), u"a"_qs);
        // The field " 2,5 " is trimmed and its comma becomes a point, because split fields pass
        // through the same final handling as plain numbers.
        QCOMPARE(value(a, u"PARSE1"_qs), u"2.5"_qs);
        QCOMPARE(value(a, u"PARSE2"_qs), u"c"_qs);
        QCOMPARE(value(a, u"PARSE7"_qs), u"?"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 2);
        // Three digits name no field, so the text comes back as it is and the count of log entries
        // stays at 2.
        QCOMPARE(value(a, u"PARSE123"_qs), u"PARSE123"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 2);
    }

    // A failing object stage: reported to the caller before the split-fields stage has run,
    // logged and passed over after it.
    void objectStageFailures()
    {
        PlotFixture t;
        App& a = t.app();
        MacValueHooks& h = a.macro().values().hooks;
        // The hook answers by writing to v, and leaving v alone means the name is not an object's.
        // Its name argument is upper-cased here so that the test works in whatever case it is
        // passed.
        h.objectValue = [](const QString& name, QString& v) {
            if (name.toUpper().contains(u"BAD"_qs))
                throw RunError(RunError::InvalidArgument);
            if (name.toUpper() == u"ITEMS.I"_qs)
                v = u"3"_qs;
        };
        QCOMPARE(value(a, u"items.i"_qs), u"3"_qs);
        QCOMPARE(failureOf(a, u"BAD"_qs), int(RunError::InvalidArgument));
        QCOMPARE(a.state().ErrContext, u"Error returning macro value BAD"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 0);
        a.lineState().SplitFields = QStringList{u"x"_qs};
        // This hook throws for every name. The lookup of "PARSE" must still give the field "x",
        // because by then the split-field stage has produced a value and the failure is only
        // logged.
        h.objectValue = [](const QString&, QString&) { throw RunError(RunError::InvalidArgument); };
        QCOMPARE(value(a, u"PARSE"_qs), u"x"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 1);
        // The object-area stage runs for "OBACK." names only.
        int areaCalls = 0;
        // The throwing hook has to go first, since for a name that is no split field its failure
        // would reach the caller.
        h.objectValue = nullptr;
        h.objectAreaValue = [&areaCalls](const QString& upper, QString& v) {
            ++areaCalls;
            if (upper.contains(u"OBACK.X"_qs))
                v = u"12."_qs;
        };
        QCOMPARE(value(a, u"oback.x"_qs), u"12."_qs);
        // Without the point the name doesn't reach the object-area stage, so the count below stays
        // at 1. The lower-case "oback.x" above did reach it, and its hook received the name in
        // upper case.
        QCOMPARE(value(a, u"OBACKX"_qs), u"OBACKX"_qs);
        QCOMPARE(areaCalls, 1);
    }

    // Per-user values: section "User", key field 1, default field 2.
    void userSettings()
    {
        PlotFixture t;
        App& a = t.app();
        QCOMPARE(value(a, u"GREG;k;d"_qs), u"d"_qs);
        QCOMPARE(value(a, u"GREG;k"_qs), QString());
        a.settings().set(u"User"_qs, u"k"_qs, u"stored"_qs);
        // The key is trimmed before it is looked up, so " k " finds the entry stored under "k",
        // and a stored value takes precedence over the default "d".
        QCOMPARE(value(a, u"greg; k ;d"_qs), u"stored"_qs);
        QCOMPARE(a.fields().ParsedFields.at(1), u"k"_qs);  // stored back trimmed
        // "GREG;" after other text: the other text and "GREG" are field 0.
        QCOMPARE(value(a, u"xGREG;k;d"_qs), u"stored"_qs);
        QCOMPARE(a.fields().ParsedFields.at(0), u"xGREG"_qs);
        a.settings().set(u"User"_qs, u"n"_qs, u" 4,5 "_qs);
        // Stored text gets the same handling as other values: " 4,5 " loses its blanks and its
        // comma becomes a point.
        QCOMPARE(value(a, u"GREG;n"_qs), u"4.5"_qs);
    }

    // A stored value is data: expanded into a line, a line break in it never starts a line of
    // its own; it is kept out, and the error log says so.
    void storedValuesInLines_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("brk");
        const std::pair<const char*, const char*> breaks[] = {{"CR", "\r"}, {"CR LF", "\r\n"}, {"LF", "\n"}};
        for (const auto& [name, brk] : breaks) {
            QTest::addRow("Lang, %s", name) << "Settings" << "Lang" << "(LANG)" << QString::fromLatin1(brk);
            QTest::addRow("user key, %s", name) << "User" << "k" << "(GREG;k)" << QString::fromLatin1(brk);
        }
    }
    void storedValuesInLines()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, token);
        QFETCH(QString, brk);
        PlotFixture t;
        // The stored text holds a break followed by what would be a command of its own, "!ZZAA 1",
        // if the break survived the expansion.
        t.app().settings().set(section, key, u"EN"_qs + brk + u"!ZZAA 1"_qs);
        QStringList seen;
        // The handler collects the parameter of each "!ZZBB" line, so both the number of lines run
        // and their text can be checked.
        t.app().interpreter().keywordChain().add(u"ZZBB"_qs, [&seen](Instruction& i) { seen << i.param; });
        t.queue(u"!ZZBB "_qs + token + u"\r"_qs);
        t.drain();
        // One line ran, and the break is gone while the text around it has closed up: "EN" and
        // "!ZZAA 1" became part of the same parameter.
        QCOMPARE(seen, QStringList{u" EN!ZZAA 1"_qs});
        // "!ZZAA" has no handler, so it would be listed here if it had run as a line.
        QVERIFY(t.unknownKeywordsRun().isEmpty());
        // One entry per lookup, not per character: the CR LF rows also expect 1.
        QCOMPARE(t.errorLogLines(u"frmmain.MacValues"_qs), 1);
    }

    // The scales keep their sign position (they return at once); the multiplier is trimmed.
    void scales()
    {
        PlotFixture t;
        App& a = t.app();
        a.plot().scale.AnalogMax = 100;
        a.plot().scale.AnalogMin = -5;
        a.plot().scale.TimeMin = 0;
        a.plot().scale.TimeMax = 120.5;
        // A number that is not negative has a blank where the minus would stand, so 100 reads "
        // 100" and -5 reads "-5". "AMUL" below loses that blank because it goes on to the
        // trimming.
        QCOMPARE(value(a, u"AMAX"_qs), u" 100"_qs);
        QCOMPARE(value(a, u"amin"_qs), u"-5"_qs);
        QCOMPARE(value(a, u"TMIN"_qs), u" 0"_qs);
        QCOMPARE(value(a, u"TMAX"_qs), u" 120.5"_qs);
        QCOMPARE(value(a, u"AMUL"_qs), u"1"_qs);
        a.plot().axis.AnalogMultiplier = 0.25;
        QCOMPARE(value(a, u"AMUL"_qs), u"0.25"_qs);
    }

    void drawingWindow_data()
    {
        QTest::addColumn<QString>("setx");
        QTest::addColumn<QString>("sety");
        QTest::addColumn<QString>("endx");
        QTest::addColumn<QString>("endy");
        QTest::addColumn<QString>("value");
        QTest::newRow("all four") << "1" << "2" << "30" << "40" << "1,2,30,40";
        // An empty corner is left out together with its comma, so the result has three parts and
        // the later ones move forward.
        QTest::newRow("SETY empty") << "1" << "" << "30" << "40" << "1,30,40";
        QTest::newRow("tokens trimmed") << " 10a " << "5p" << " 3" << "4" << "10a,5p,3,4";
        // A corner may already end in a comma, as " 5," does. The result still has one comma
        // between the corners, not two.
        QTest::newRow("time mark tokens") << " 5," << "2" << "9" << "8" << "5,2,9,8";
    }
    void drawingWindow()
    {
        QFETCH(QString, setx);
        QFETCH(QString, sety);
        QFETCH(QString, endx);
        QFETCH(QString, endy);
        QFETCH(QString, value);
        PlotFixture t;
        DrawWindow& w = t->drawing().window;
        w.SETX = DrawValue::text(setx);
        w.SETY = DrawValue::text(sety);
        w.ENDX = DrawValue::text(endx);
        w.ENDY = DrawValue::text(endy);
        QCOMPARE(::value(t.app(), u"COOR"_qs), value);
    }

    void drawingWindowDefaults()
    {
        PlotFixture t;
        t->drawing().setDrawWindowDefaults();
        QCOMPARE(value(t.app(), u"COOR"_qs), u"0,0,20,20"_qs);
    }

    // Plot time, its clock time, the stored points.
    void plotTimeValues()
    {
        PlotFixture t;
        App& a = t.app();
        // Plot time counts seconds from this base: 90 seconds after 10:00:00 is 10:01:30.
        a.plot().time.realTimeBase = QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0));
        a.plot().time.lineTime = 90;
        QCOMPARE(value(a, u"PTIME"_qs), u"90"_qs);
        QCOMPARE(value(a, u"PRTIME"_qs), u"10:01:30"_qs);
        QCOMPARE(value(a, u"PRDT"_qs), u"03/07/24 10:01:30"_qs);
        QCOMPARE(value(a, u"PRDATE"_qs), u"03/07/24"_qs);
        // 14 hours after 10:00 is midnight, so the date moves on to 03/08. The quarter second is
        // missing from the clock text but kept by "PTIME" as 50400.25.
        a.plot().time.lineTime = 14 * 3600 + 0.25;  // past midnight
        QCOMPARE(value(a, u"PRDT"_qs), u"03/08/24 00:00:00"_qs);
        QCOMPARE(value(a, u"PTIME"_qs), u"50400.25"_qs);

        QCOMPARE(value(a, u"DPOINT"_qs), u"0"_qs);
        // Two analog lines and one digital line make 3, so digital points are counted with the
        // analog ones.
        t.feed(u"1\r2\r%1\r"_qs);
        QCOMPARE(value(a, u"DPOINT"_qs), u"3"_qs);
    }

    // The click read-outs. The fixture's page: time 0..10 across, analog 0..250 (mirrored).
    void clickReadouts_data()
    {
        QTest::addColumn<double>("clickX");
        QTest::addColumn<double>("clickY");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("XR") << 2.5 << 0.0 << "XR" << "2.5";
        QTest::newRow("XA at TimeMin") << 0.0 << 0.0 << "XA" << "0";
        QTest::newRow("XA at TimeMax") << 10.0 << 0.0 << "XA" << "100";
        // "XA" is the click as a share of the time scale from 0 to 100: 2.5 of 10 is 25.
        QTest::newRow("XA a quarter") << 2.5 << 0.0 << "XA" << "25";
        QTest::newRow("YA at the top") << 0.0 << 0.0 << "YA" << "100";
        QTest::newRow("YA at the bottom") << 0.0 << 250.0 << "YA" << "0";
        QTest::newRow("YR at the top") << 0.0 << 0.0 << "YR" << "250";
        // The click's height is mirrored: 250 - 200 = 50. The smallest clickY is therefore the
        // largest analog value.
        QTest::newRow("YR mirrored") << 0.0 << 200.0 << "YR" << "50";
        // The drawing window 0,0 to 20,20 in plot units.
        QTest::newRow("XF") << 2.5 << 0.0 << "XF" << "25";
        QTest::newRow("YF") << 0.0 << 250.0 << "YF" << "0";
        // "XP" is worked out from the real value, not from the area units: time 5 in a window 20
        // wide is 25. For "YP" below, the click at 240 is analog 10, and 10 of 20 is 50.
        QTest::newRow("XP") << 5.0 << 0.0 << "XP" << "25";
        QTest::newRow("YP") << 0.0 << 240.0 << "YP" << "50";
        // The click lies far outside the time scale of 0 to 10 and is still returned unchanged, so
        // the read-out does not limit it to the page.
        QTest::newRow("after CLXY") << 255.0 << 255.0 << "XR" << "255";
    }
    void clickReadouts()
    {
        QFETCH(double, clickX);
        QFETCH(double, clickY);
        QFETCH(QString, name);
        QFETCH(QString, value);
        PlotFixture t;
        t->drawing().setDrawWindowDefaults();
        t->state().lastClickX = clickX;
        t->state().lastClickY = clickY;
        QCOMPARE(::value(t.app(), name), value);
    }

    // "XF" and "YF": the click's area units less the window's start corner taken as a number,
    // however the window was set (its corners keep the "," of a "COOR" field or of a converted
    // time). The fixture's page: a click at 2.5, 50 is XA 25, YA 80.
    void windowReadouts_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("setx");
        QTest::addColumn<double>("sety");
        QTest::newRow("default window") << "" << 0.0 << 0.0;
        QTest::newRow("COOR") << "^COOR 0,0,20,20\r" << 0.0 << 0.0;
        QTest::newRow("COOR whole numbers") << "^COOR 10,5,90,95\r" << 10.0 << 5.0;
        // A negative corner adds to the result: "XF" is 25 + 10 = 35 and "YF" is 80 + 40 = 120, so
        // these values can go past 100.
        QTest::newRow("COOR negative") << "^COOR -10,-40,20,20\r" << -10.0 << -40.0;
        QTest::newRow("COOR decimals") << "@COOR 2.5,-0.75,20,20\r" << 2.5 << -0.75;
        QTest::newRow("SETX and SETY") << "^SETX 10\r^SETY 5\r" << 10.0 << 5.0;
        QTest::newRow("SETX and SETY after COOR") << "^COOR 1,2,20,20\r^SETX -3.5\r^SETY .25\r" << -3.5 << 0.25;
        // Both marks stand for the plot time, which the test sets to 3 before feeding the lines,
        // so both corners are expected to be 3.
        QTest::newRow("SETX a time mark") << "^SETX T1\r^SETY L1\r" << 3.0 << 3.0;
    }
    void windowReadouts()
    {
        QFETCH(QString, lines);
        QFETCH(double, setx);
        QFETCH(double, sety);
        PlotFixture t;
        App& a = t.app();
        t->drawing().setDrawWindowDefaults();
        t.at(3);
        t.feed(lines);
        a.state().lastClickX = 2.5;
        a.state().lastClickY = 50;
        // The window must not affect "XA" and "YA". Checking them first also confirms the 25 and
        // 80 from which the expected "XF" and "YF" are worked out.
        QCOMPARE(value(a, u"XA"_qs), u"25"_qs);
        QCOMPARE(value(a, u"YA"_qs), u"80"_qs);
        // A failure shows as its number, so that every row reports.
        const auto shown = [&a](const QString& name) {
            try {
                return value(a, name);
            } catch (const RunError& e) {
                return u"failure "_qs + QString::number(int(e.kind()));
            }
        };
        QCOMPARE(shown(u"XF"_qs), numText(25 - setx));
        QCOMPARE(shown(u"YF"_qs), numText(80 - sety));
        // The same values must come out when the names stand in parentheses in a line of text. For
        // the corner 10,5 the line becomes "v XF=15 YF=75".
        QCOMPARE(replacedata(a, u"v XF=(XF) YF=(YF)"_qs, 0), u"v XF="_qs + numText(25 - setx) + u" YF="_qs + numText(80 - sety));
    }

    // Area mode 1 reads the page's scale; a logarithmic scale is undone for "YR" only.
    void clickReadoutsOtherScales()
    {
        PlotFixture t;
        App& a = t.app();
        a.plot().PlotAreaMode = 1;
        a.plot().drawSurface->setScale(-1, 10, 12, 300);  // left, top, width, height
        a.state().lastClickX = 5;
        a.state().lastClickY = 70;
        // In this mode the area units run from 0 to 255: (5 + 1) * 255 / 12 = 127.5 across, and
        // 255 - 60 * 255 / 300 = 204 upwards.
        QCOMPARE(value(a, u"XA"_qs), numText((5.0 + 1) * 255 / 12));
        QCOMPARE(value(a, u"YA"_qs), numText(255 - (70.0 - 10) * 255 / 300));

        a.plot().PlotAreaMode = 0;
        a.plot().scale.AnalogMin = 1;
        a.plot().scale.AnalogMax = 100;
        a.mainWindow().setChecked(u"mnuLogY"_qs, true);
        QVERIFY(a.plot().isLogY());
        a.state().lastClickY = 1;  // log 100 + log 1 - 1 = 1
        // The mirrored position is 1 on a scale from log 1 = 0 to log 100 = 2. "YR" undoes the
        // logarithm and gives 10, while "YA" stays with the position and gives half the height,
        // 50.
        QCOMPARE(value(a, u"YR"_qs), u"10"_qs);
        QCOMPARE(value(a, u"YA"_qs), u"50"_qs);
    }

    void clickReadoutFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("zeroTimeSpan");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("setx");
        QTest::newRow("XA zero time span") << "XA" << true << int(RunError::DivisionByZero) << "10a";
        // The window corner "10a" would be a type mismatch, yet division by zero is expected: the
        // area units are worked out before the corner is converted.
        QTest::newRow("XF zero time span") << "XF" << true << int(RunError::DivisionByZero) << "10a";
        QTest::newRow("XF SETX with a unit") << "XF" << false << int(RunError::TypeMismatch) << "10a";
        // One trailing comma is dropped from a corner before it is read as a number. That leaves
        // "10a" here, nothing at all for ",", and "10," for the two commas, and none of these is a
        // number.
        QTest::newRow("XF SETX with a unit, a COOR field") << "XF" << false << int(RunError::TypeMismatch) << "10a,";
        QTest::newRow("XF SETX only a comma") << "XF" << false << int(RunError::TypeMismatch) << ",";
        QTest::newRow("XF SETX two commas") << "XF" << false << int(RunError::TypeMismatch) << "10,,";
        QTest::newRow("YF SETY empty") << "YF" << false << int(RunError::TypeMismatch) << "10a";
        // "XP" does not reject the unit as "XF" does: "10a" in both corners gives a width of 0,
        // and dividing by it is the failure expected.
        QTest::newRow("XP zero-width window") << "XP" << false << int(RunError::DivisionByZero) << "10a";
    }
    void clickReadoutFailures()
    {
        QFETCH(QString, name);
        QFETCH(bool, zeroTimeSpan);
        QFETCH(int, failure);
        QFETCH(QString, setx);
        PlotFixture t;
        App& a = t.app();
        if (zeroTimeSpan) {
            // Equal ends make the time span 0, which is the divisor for "XA" and so for "XF".
            a.plot().scale.TimeMin = 5;
            a.plot().scale.TimeMax = 5;
        }
        a.state().lastClickX = 7;
        DrawWindow& w = a.drawing().window;
        w.SETX = DrawValue::text(setx);
        // SETY is empty in every row but matters only for "YF", which has to turn it into a
        // number.
        w.SETY = DrawValue::text(QString());
        w.ENDX = DrawValue::text(setx);
        QCOMPARE(failureOf(a, name), failure);
        QCOMPARE(a.state().ErrContext, QStringLiteral("Error returning macro value ") + name);
    }

    // The "!MATH" operand reads macro values through the same lookup.
    void mathOperands()
    {
        PlotFixture t;
        App& a = t.app();
        a.plot().stats.ChanValue[3] = 42;
        a.macro().vars().MacPointer = u"3"_qs;
        macMath(a, u"!MATH %m1=PI\r"_qs);
        QCOMPARE(a.macro().vars().MacVars[1], u"3.14159265358979"_qs);
        // The pointer is replaced inside the operand as well: "AINVAL&" becomes "AINVAL3", and its
        // 42 is stored in variable 2, the one named by "%m2".
        macMath(a, u"!MATH %m2=AINVAL&\r"_qs);
        QCOMPARE(a.macro().vars().MacVars[2], u"42"_qs);
    }
};

// Supplies main, which creates the Qt application object and runs the slots above. The generated
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TstMacValues)
#include "tst_macvalues.moc"
