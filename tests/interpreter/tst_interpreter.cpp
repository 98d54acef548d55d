#include "LineFixture.h"
#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "PtyPair.h"
#include "link/ReceivePump.h"
#include "link/ReceiveBuffer.h"
#include "macro/MacroEngine.h"
#include "link/ReceiveQueue.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using namespace tw;
using tw::test::TestApp;

namespace {
using Fixture = tw::test::LineFixture;
}  // namespace

class TstInterpreter : public QObject {
    Q_OBJECT
private slots:
    void blankBufferEndsAtEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    ";
    }
    void blankBufferEndsAtEntry()
    {
        QFETCH(QString, text);
        Fixture t;
        t.buf().setText(text);
        t->deviceComm().setRThreshold(1);
        t->pump().Timer3->start();
        t.runPass();
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(t->deviceComm().RThreshold(), 0);
        QCOMPARE(t.buf().text(), text);
    }

    void partialLineWaits()
    {
        Fixture t;
        t.queue(u"10,2"_qs);
        t.runPass();
        QCOMPARE(t.buf().text(), u"10,2"_qs);
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(t->deviceComm().RThreshold(), 1);
        QVERIFY(t.logLines().isEmpty());
    }

    void noCarriageReturn_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("3000 waits") << 3000 << false;
        QTest::newRow("3001 dropped") << 3001 << true;
    }
    void noCarriageReturn()
    {
        QFETCH(int, size);
        QFETCH(bool, dropped);
        Fixture t;
        t.queue(QString(size, u'7'));
        t.runPass();
        QCOMPARE(t.buf().isEmpty(), dropped);
        if (dropped) {
            QCOMPARE(t.logLines(), QStringList{u"No ASCII 13 found in string"_qs});
            QCOMPARE(t.status(), u"10:00:00:No ASCII 13 found in string"_qs);
        } else {
            QVERIFY(t.logLines().isEmpty());
        }
    }

    // Lines as the pass hands them to their class, seen through the terminal mode, which logs
    // each line without its CR and LF instead of interpreting it.
    void lineForming_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("continued line") << "A(;)\rB\r" << QStringList{"A(ER)B"};
        QTest::newRow("only blanks trimmed") << "  ab  \r" << QStringList{"ab  "};
        QTest::newRow("CR LF lines") << "a1\r\nb2\r\n" << QStringList{"a1", "b2"};
        QTest::newRow("leading CR dropped") << "\rxy\r" << QStringList{"xy"};
    }
    void lineForming()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, lines);
        Fixture t;
        t.log().optmicro->setChecked(true);
        t.queue(input);
        t.drain();
        QCOMPARE(t.logLines(), lines);
    }

    // A device chunk, a button's code put in front, then the rest of the device line.
    void frontWriteKeepsPartialDeviceLine()
    {
        Fixture t;
        t.log().optmicro->setChecked(true);
        t.queue(u"10,2"_qs);
        t.runPass();
        addRaw(t.app(), u"!RSET"_qs);
        t.queue(u"0\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), (QStringList{u"!RSET"_qs, u"10,20"_qs}));
    }

    void shortFormsAndDroppedLines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("!o short form") << "!o x.ZZ=1\r" << QStringList{">10:00:00  Plot Object type x or function ZZ not defined"};
        QTest::newRow("!O short form") << "!O x.ZZ=1\r" << QStringList{">10:00:00  Plot Object type x or function ZZ not defined"};
        QTest::newRow("echo marker") << "!ZZZZ 1|Q|\r" << QStringList{};
        QTest::newRow("lone LF CR") << "\n\r" << QStringList{};
        QTest::newRow("bare mark") << "!\r" << QStringList{"\r -- Invalid Command Code"};
        QTest::newRow("two-letter keyword") << "!AB\r" << QStringList{"AB\r -- Invalid Command Code"};
    }
    void shortFormsAndDroppedLines()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, log);
        Fixture t;
        t.queue(input);
        t.drain();
        QCOMPARE(t.logLines(), log);
    }

    void unknownKeyword()
    {
        Fixture t;
        t.log().ChkControl->setChecked(true);
        t.queue(u"!ABCD 1\r"_qs);
        t.runPass();
        QCOMPARE(t.logLines(), (QStringList{u"!ABCD 1\r"_qs, u"ABCD -- Invalid Command Code"_qs}));
        QCOMPARE(t.status(), u"10:00:00:ABCD -- Invalid Command Code"_qs);
        // A keyword in lower case reports in upper case.
        t.log().clearLog();
        t.queue(u"!abce 100\r"_qs);
        t.runPass();
        QCOMPARE(t.logLines().last(), u"ABCE -- Invalid Command Code"_qs);
    }

    void controlLogging_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("logged");
        QTest::newRow("MATH not logged") << "!MATH %m1 = 1 + 1\r" << false;
        QTest::newRow("math lower case not logged") << "!math %m1 = 1 + 1\r" << false;
        QTest::newRow("known keyword logged") << "!QSIZ 5000\r" << true;
    }
    void controlLogging()
    {
        QFETCH(QString, input);
        QFETCH(bool, logged);
        Fixture t;
        t.log().ChkControl->setChecked(true);
        t.queue(input);
        t.runPass();
        // The evaluator adds its own trace lines for a "!MATH" line; the line itself is not logged.
        QCOMPARE(t.logLines().contains(input), logged);
        if (logged)
            QCOMPARE(t.logLines(), QStringList{input});
    }

    void parameterText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("param");
        QTest::newRow("blank separator") << "!amax 100\r" << " 100";
        QTest::newRow("comma separator") << "!AMAX,100\r" << ",100";
        QTest::newRow("no arguments") << "!AMAX\r" << "";
        QTest::newRow("blanks before the CR stay") << "!AMAX 1,2   \r" << " 1,2   ";
    }
    void parameterText()
    {
        QFETCH(QString, input);
        QFETCH(QString, param);
        Fixture t;
        QStringList& seen = t.record(u"AMAX"_qs);
        t.queue(input);
        t.runPass();
        QCOMPARE(seen, QStringList{param});
    }

    void characterCheck_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("trap");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("bad");
        const QString tab = u"!ZZZZ 1\t2\r"_qs;
        const QString high = u"!ZZZZ "_qs + charFromCode(200) + u"\r"_qs;
        QTest::newRow("tab trapped") << tab << true << false << true;
        QTest::newRow("code 200 trapped") << high << true << false << true;
        QTest::newRow("binary data passes") << tab << true << true << false;
        QTest::newRow("trap off passes") << high << false << false << false;
        QTest::newRow("code 127 passes") << u"!ZZZZ \x7f\r"_qs << true << false << false;
    }
    void characterCheck()
    {
        QFETCH(QString, input);
        QFETCH(bool, trap);
        QFETCH(bool, binary);
        QFETCH(bool, bad);
        Fixture t;
        t.check(u"mnuErrT"_qs, trap);
        t.check(u"mnuUseBinary"_qs, binary);
        t.queue(input);
        t.runPass();
        if (bad) {
            QCOMPARE(t.logLines(), QStringList{u"Bad Data in : "_qs + input + u" Ascii value < 10 or >127"_qs});
            QCOMPARE(t.status(), u"10:00:00:Bad Data"_qs);
        } else {
            QCOMPARE(t.logLines(), QStringList{u"ZZZZ -- Invalid Command Code"_qs});
        }
    }

    // The program's own lines (a "!MACR" line for a file the user chose, the lines of a plot or
    // button file) pass the character check; the board's never do, whatever they look like, and
    // the pass goes with the own text: a line that is not own text from its first character to
    // its CR is checked, and so is what the expansion adds to an own line. Steps: "S" own text
    // set, "A" own text at the end, "L" local text put in front as checked, "O" local text put in
    // front as the writers put it unless told otherwise (the program's own), "D" the board's bytes
    // through the link, "C" Clear Queue, "P" passes until no line is left, "M" the macro file
    // M.twm written with the text.
    void ownLinesAndTheCharacterCheck_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("m1");  // the value of %m1
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<int>("refused");
        const QString own = u"!ZONE \u00c4\r"_qs;
        auto steps = [](std::initializer_list<QString> l) { return QStringList(l); };
        QTest::newRow("own line passes") << steps({u"S"_qs + own, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs} << 0;
        QTest::newRow("the board's line of the same text")
            << steps({u"D"_qs + own, u"P"_qs}) << u""_qs << QStringList() << 1;
        QTest::newRow("the board's line right behind the own line")
            << steps({u"S"_qs + own, u"D"_qs + own, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs} << 1;
        QTest::newRow("after the own line ran")
            << steps({u"S"_qs + own, u"P"_qs, u"D"_qs + own, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs} << 1;
        QTest::newRow("after Clear Queue") << steps({u"S"_qs + own, u"C"_qs, u"D"_qs + own, u"P"_qs}) << u""_qs
                                           << QStringList() << 1;
        // Own text put at the end goes in front of the board's unfinished line, which it leaves
        // whole: each line keeps its own check.
        QTest::newRow("own text put at the end while the board's line is unfinished")
            << steps({u"D!ZTWO \u00c4"_qs, u"A"_qs + own, u"D\r"_qs, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs} << 1;
        QTest::newRow("the board's line continuing an own line")
            << steps({u"A!ZONE \u00c4(;)\r"_qs, u"Dx\r"_qs, u"P"_qs}) << u""_qs << QStringList() << 1;
        QTest::newRow("local text put in as checked") << steps({u"L"_qs + own, u"P"_qs}) << u""_qs << QStringList() << 1;
        QTest::newRow("local text is the program's own unless said")
            << steps({u"O"_qs + own, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs} << 0;
        QTest::newRow("a macro file's lines are checked")
            << steps({u"M"_qs + own, u"S!MACR M\r"_qs, u"P"_qs}) << u""_qs << QStringList() << 1;
        QTest::newRow("expansion adds ASCII")
            << steps({u"S!ZONE \u00c4 %m1\r"_qs, u"P"_qs}) << u"7"_qs << QStringList{u"ZONE"_qs} << 0;
        QTest::newRow("expansion adds a letter the line holds")
            << steps({u"S!ZONE \u00c4 %m1\r"_qs, u"P"_qs}) << u"\u00c4"_qs << QStringList() << 1;
        QTest::newRow("expansion adds another letter")
            << steps({u"S!ZONE \u00c4 %m1\r"_qs, u"P"_qs}) << u"\u00fc"_qs << QStringList() << 1;
        QTest::newRow("expansion moves the own letters")
            << steps({u"S!ZONE %m1 \u00c4\u00c4\r"_qs, u"P"_qs}) << u"x"_qs << QStringList{u"ZONE"_qs} << 0;
        // An empty code queued in front ("\r\n", a click's) is skipped as a lone CR, its LF left
        // at the front of the own line: the LF says nothing.
        QTest::newRow("own line behind a skipped line's LF")
            << steps({u"S"_qs + own, u"L\r\n"_qs, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs} << 0;
        // A line break the expansion makes ("(CR)") sends the rest back as a line of its own: it
        // stays the program's for the letters the queued line holds that the first part has not
        // used.
        QTest::newRow("own line split by its expansion")
            << steps({u"S!ZONE \u00c4(CR)!ZTWO \u00c4\r"_qs, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs, u"ZTWO"_qs} << 0;
        QTest::newRow("the split's rest with a letter the expansion added")
            << steps({u"S!ZONE \u00c4(CR)!ZTWO %m1\r"_qs, u"P"_qs}) << u"\u00c4"_qs << QStringList{u"ZONE"_qs} << 1;
        QTest::newRow("the split's rest behind a board's line")
            << steps({u"S!ZONE x(CR)!ZTWO \u00c4\r"_qs, u"D"_qs + own, u"P"_qs}) << u""_qs << QStringList{u"ZONE"_qs, u"ZTWO"_qs}
            << 1;
        // What the mark would be, were it a character: the board's line refused all the same.
        QString marked;
        for (QChar c : own)
            marked += QString(QChar(2)) + c;
        QTest::newRow("the board's bytes with the mark's value")
            << steps({u"D"_qs + marked, u"P"_qs}) << u""_qs << QStringList() << 1;
    }
    void ownLinesAndTheCharacterCheck()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, m1);
        QFETCH(QStringList, ran);
        QFETCH(int, refused);
        Fixture t;
        t->macro().vars().MacVars[1] = m1;
        for (const QString& step : std::as_const(steps)) {
            const QString arg = step.mid(1);
            switch (step.at(0).unicode()) {
            case 'S':
                t.buf().setText(arg, ReceiveBuffer::Local::Own);
                break;
            case 'A':
                t.buf().append(arg, ReceiveBuffer::Local::Own);
                break;
            case 'L':
                t.buf().prepend(arg, ReceiveBuffer::Local::Checked);
                break;
            case 'O':
                t.buf().prepend(arg);
                break;
            case 'D':
                t->link().deliver(toBytes(arg), Link::Transport::Serial);
                break;
            case 'C':
                t->mainWindow().menuItem(u"mnuClearQue"_qs)->trigger();
                break;
            case 'M':
                t.writeProgramFile(u"Macro/M.twm"_qs, toBytes(u"INIT:\r\n"_qs + arg + u"\nENDMAC\r\n"_qs));
                break;
            case 'P':
                t.drain();
                break;
            }
        }
        QCOMPARE(t.unknownKeywordsRun(), ran);
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs).size(), refused);
        QVERIFY(t.logLines().filter(u" Ascii value < 10 or >127"_qs).size() == refused);
    }

    void commentLines()
    {
        Fixture t;
        t.queue(u"'note\r"_qs);
        t.runPass();
        QVERIFY(t.logLines().isEmpty());
        t.log().chkComments->setChecked(true);
        t.queue(u"'note\r"_qs);
        t.runPass();
        QCOMPARE(t.logLines(), QStringList{u"'note\r"_qs});
    }

    void rawLogsWholeBuffer()
    {
        Fixture t;
        t.log().chkRaw->setChecked(true);
        t.queue(u"a1\r\nb2\r"_qs);
        t.runPass();
        // One line per pass turn; the second line ends the buffer and waits for the next pass.
        QCOMPARE(t.logLines().first(), u"a1\r\nb2\r"_qs);
    }

    void twoLinesSecondWaitsForNextPass()
    {
        Fixture t;
        t.queue(u"!ZZZA\r!ZZZB\r"_qs);
        t.runPass();
        QCOMPARE(t.logLines(), QStringList{u"ZZZA -- Invalid Command Code"_qs});
        QCOMPARE(t.buf().text(), u"!ZZZB\r"_qs);
        QVERIFY(t->pump().Timer3->isActive());
        t.runPass();
        QCOMPARE(t.logLines().size(), 2);
        QVERIFY(t.buf().isEmpty());
    }

    void logListTrimmedAtPassStart()
    {
        Fixture t;
        for (int i = 0; i < 1005; ++i)
            t.log().addLog(QString::number(i));
        t.queue(u"\r"_qs);
        t.runPass();
        QCOMPARE(t.log().logCount(), 1000);
        QCOMPARE(t.log().logEntry(0), u"5"_qs);
    }

    void midnightAddsDayOffset()
    {
        Fixture t;
        QList<double> times;
        t.interp().keywordChain().add(u"TIMX"_qs, [&](Instruction&) { times << t.app().plot().time.lineTime; });
        t.setClockSeconds(86390);
        t.queue(u"!TIMX\r"_qs);
        t.runPass();
        t.setClockSeconds(5);
        t.queue(u"!TIMX\r"_qs);
        t.runPass();
        QCOMPARE(times, (QList<double>{86390, 86405}));
        QCOMPARE(t.app().plot().time.dayOffset, 86400);
    }

    void lineTimeHundredths_data()
    {
        QTest::addColumn<int>("clockMs");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("expected");
        QTest::newRow("exact hundredths") << 290 << 0.0 << 0.29;
        QTest::newRow("truncated") << 36000999 << 35000.0 << 1000.99;
        QTest::newRow("since start") << 36000500 << 36000.25 << 0.25;
    }
    void lineTimeHundredths()
    {
        QFETCH(int, clockMs);
        QFETCH(double, start);
        QFETCH(double, expected);
        Fixture t;
        t.setClockSeconds(clockMs / 1000.0);
        t.app().plot().time.plotStartTimer = start;
        t.queue(u"!MATH\r"_qs);
        t.runPass();
        QCOMPARE(t.app().plot().time.lineTime, expected);
        QCOMPARE(t.app().plot().time.lineStamp,
                 shortDate(QDate(2024, 3, 7)) + u" "_qs + longTime(QTime::fromMSecsSinceStartOfDay(clockMs)));
    }

    void historyLines()
    {
        Fixture t;
        t.app().plot().time.historyMode = true;
        t.app().plot().time.lineTime = 10;
        t.queue(u"!HISD 0.5,1,2\r"_qs);
        t.runPass();
        QCOMPARE(t.app().plot().time.lineTime, 10.5);
        QVERIFY(t.app().plot().time.hisdLine);
        // A date and time with hundredths, from the history start.
        t.app().plot().time.plotStartTimer = dateValue(u"03/07/24 09:00:00"_qs).value();
        t.queue(u"!HISD 03/07/24 10:00:00.25,5\r"_qs);
        t.runPass();
        QVERIFY(qAbs(t.app().plot().time.lineTime - 3600.25) < 1e-6);
        // A time alone takes the date of the history time.
        t.queue(u"!HISD 09:30:00,5\r"_qs);
        t.runPass();
        QVERIFY(qAbs(t.app().plot().time.lineTime - 1800) < 1e-6);
        // Other lines keep the time of the line before; a bad time is reported, not fatal.
        t.queue(u"!MATH\r!HISD 1x/2,3\r!ZZZZ\r"_qs);
        t.drain();
        QVERIFY(qAbs(t.app().plot().time.lineTime - 1800) < 1e-6);
        QVERIFY(t.logLines().contains(u"Type mismatch"_qs));
        QCOMPARE(t.logLines().last(), u"ZZZZ -- Invalid Command Code"_qs);
    }

    // A history line with its time alone (a replayed record without values) moves the time on
    // as a line with values does; the line after it is plotted that much later. One with no
    // time text at all carries nothing.
    void historyTimeAlone_data()
    {
        QTest::addColumn<QString>("middle");  // between "!HISD 1,5" and "!HISD 1,7"
        QTest::addColumn<double>("later");    // the time of the point 7
        QTest::newRow("a step") << u"!HISD 1\r"_qs << 3.0;
        QTest::newRow("a step with blanks") << u"!HISD  0.5 \r"_qs << 2.5;
        QTest::newRow("a clock time") << u"!HISD 10:00:04\r"_qs << 5.0;
        QTest::newRow("no time") << u"!HISD\r"_qs << 2.0;
        QTest::newRow("blanks alone") << u"!HISD   \r"_qs << 2.0;
    }
    void historyTimeAlone()
    {
        QFETCH(QString, middle);
        QFETCH(double, later);
        tw::test::PlotFixture t;
        Plot& p = t.plot();
        p.time.historyMode = true;
        p.time.plotStartTimer = dateValue(u"03/07/24 10:00:00"_qs).value();
        p.time.lineTime = 0;
        t.feed(u"!HISD 1,5\r"_qs + middle + u"!HISD 1,7\r"_qs);
        QCOMPARE(t.data().DatPointer, 2);
        QCOMPARE(t.data().ptText[1], u"7"_qs);
        QVERIFY2(qAbs(t.data().ptTime[0].value().number() - 1) < 1e-6, "the first point at 1 s");
        const double at = t.data().ptTime[1].value().number();
        QVERIFY2(qAbs(at - later) < 1e-6, qPrintable(QString::number(at)));
        QVERIFY(t.logLines().isEmpty());
    }

    // A history time past the date range is the program's overflow, reported through the
    // line's own error path; the pass goes on with the next line.
    void historyTimeOutOfRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("huge offset, data") << u"!HISD 1e308,5\r"_qs;
        QTest::newRow("huge offset, then a time") << u"!HISD 1e308,\r^LINE 10:00:00,1,2,3,4\r!HISD 10:00:00,5\r"_qs;
        QTest::newRow("infinite offset") << u"!HISD 1e308,5\r!HISD 1e308,5\r"_qs;
        QTest::newRow("infinite offset, no data") << u"!HISD 1e308,\r!HISD 1e308,\r"_qs;
        QTest::newRow("infinite offset below") << u"!HISD -1e308,5\r!HISD -1e308,5\r"_qs;
        QTest::newRow("below the range") << u"!HISD -1e12,5\r"_qs;
    }
    void historyTimeOutOfRange()
    {
        QFETCH(QString, text);
        tw::test::PlotFixture t;
        t.app().plot().time.historyMode = true;
        t.app().plot().time.lineTime = 10;
        QStringList tail;
        t.interpreter().keywordChain().add(u"TAIL"_qs, [&](Instruction& i) { tail << i.param; });
        t.queue(text + u"!TAIL 1\r"_qs);
        t.drain();
        QVERIFY2(t.logLines().contains(u"Overflow"_qs), qPrintable(t.logLines().join(u'|')));
        QCOMPARE(tail, QStringList{u" 1"_qs});
        QVERIFY(t->rawdatain().isEmpty());
        // The time stays a number that a later line's stamp can read.
        QVERIFY2(std::isfinite(t.app().plot().time.lineTime), qPrintable(QString::number(t.app().plot().time.lineTime)));
    }

    void errorPolicyGoesOn()
    {
        Fixture t;
        t.interp().keywordChain().add(u"FAIL"_qs, [&](Instruction&) {
            t->state().ErrContext = u"Failing step "_qs;
            throw std::runtime_error("Overflow");
        });
        t.interp().keywordChain().add(u"BARE"_qs, [](Instruction&) { throw std::runtime_error("Overflow"); });
        t.queue(u"!FAIL\r!BARE\r!ZZZZ\r1\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), (QStringList{u">10:00:00 Failing step "_qs, u"Overflow"_qs,
                                            u"ZZZZ -- Invalid Command Code"_qs}));
        QVERIFY(t->state().ErrContext.isEmpty());
        QVERIFY(t.messageBoxes.isEmpty());
    }

    void errorPolicyStops()
    {
        Fixture t;
        t.check(u"mnuErrorStop"_qs);
        // A real port to close: one end of a pseudo-terminal pair.
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        t->deviceComm().setPortPath(pty.programEnd());
        t->deviceComm().setPortOpen(true);
        t.interp().keywordChain().add(u"FAIL"_qs, [](Instruction&) { throw std::runtime_error("Overflow"); });
        t.queue(u"!FAIL\r!ZZZZ\r1\r"_qs);
        t.runPass();
        QCOMPARE(t.messageBoxes, QStringList{u"An error occured.  Please review the logs"_qs});
        QVERIFY(t.buf().isEmpty());
        QVERIFY(!t->deviceComm().PortOpen());
        QVERIFY(t->pump().Timer3->isActive());
        QCOMPARE(t.status(), QString());
        QCOMPARE(t.logLines(), QStringList{u"Overflow"_qs});
    }

    // A pass processes window events every 2 ms; with a pace clock only once it too has moved
    // on 2 ms. A pass of many lines: the events posted before it run within it on the monotonic
    // clock alone, not while the pace clock stands, and again once it moves.
    void eventPassesFollowThePaceClock_data()
    {
        QTest::addColumn<int>("pace");  // -1: no pace clock; else its step (ns) at each reading
        QTest::addColumn<bool>("eventsRun");
        QTest::newRow("monotonic only") << -1 << true;
        QTest::newRow("pace clock stands") << 0 << false;
        QTest::newRow("pace clock moves") << 1'000'000 << true;
    }
    void eventPassesFollowThePaceClock()
    {
        QFETCH(int, pace);
        QFETCH(bool, eventsRun);
        qint64 paceNs = 0;  // outlives the instance that reads it
        Fixture t;
        t.check(QStringLiteral("mnuPlotData"));
        t.runPass();  // the first pass's events, before the count starts
        if (pace >= 0)
            t.interp().pumpPace = [&paceNs, pace] { return paceNs += pace; };
        QString lines;
        for (int i = 0; i < 20000; ++i)
            lines += QStringLiteral("%1,%2\r\n").arg(i % 100).arg(i % 7);
        int ran = 0;
        QObject counter;  // an event that has not run when the test ends goes with it
        QTimer::singleShot(0, &counter, [&ran] { ++ran; });
        // Lines until the monotonic clock has passed the interval more than once.
        QElapsedTimer wall;
        wall.start();
        do {
            t.buf().setText(lines);
            t.runPass();
        } while (wall.elapsed() < 20);
        QCOMPARE(ran > 0, eventsRun);
    }

    void endPassLeavesPumpOff()
    {
        Fixture t;
        t.interp().keywordChain().add(u"STOP"_qs, [](Instruction& i) { i.after = AfterHandler::EndPass; });
        t.queue(u"!STOP\r!ZZZZ\r1\r"_qs);
        // The watchdog's second is held: on a slow machine it comes round inside the pass, which
        // lets events run, and restarts the pump the pass has just stopped.
        t->pump().Timer4->stop();
        t->pump().Timer3->start();
        t.runPass();
        QVERIFY(!t->pump().Timer3->isActive());
        QCOMPARE(t.buf().text(), u"!ZZZZ\r1\r"_qs);
        QVERIFY(t.logLines().isEmpty());
        // The watchdog restarts the pump because text waits.
        t->state().spanSuppress = true;
        t->pump().Timer4_Timer();
        QVERIFY(t->pump().Timer3->isActive());
        QVERIFY(!t->state().spanSuppress);
    }

    // An immediate line's pass inside a handler eats lines from the same buffer; nothing runs
    // twice.
    void nestedPass()
    {
        Fixture t;
        t.interp().keywordChain().add(u"NEST"_qs, [&](Instruction&) { t.runPass(); });
        t.queue(u"!NEST\r!ZZZA\r!ZZZB\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), (QStringList{u"ZZZA -- Invalid Command Code"_qs, u"ZZZB -- Invalid Command Code"_qs}));
    }

    // Beyond twice the queue size the link is disconnected and the buffer emptied, told in a
    // box; the error log keeps how many lines and characters were thrown away, and the board's
    // unfinished line, which the disconnect drops, in an entry of its own.
    // The count told is of the board's input that was lost, whatever the program's own lines
    // waiting beside it: put in front (the empty line a plotted analog line queues, a macro's
    // lines) or at the end.
    void overflowDisconnects_data()
    {
        QTest::addColumn<QString>("queueSize");
        QTest::addColumn<QString>("text");  // the board's
        QTest::addColumn<bool>("plot");
        QTest::addColumn<QString>("front");  // local lines put in front
        QTest::addColumn<QString>("back");   // and at the end
        QTest::addColumn<QStringList>("discarded");  // entries of the pass
        QTest::addColumn<QStringList>("dropped");    // entries of the disconnect
        QTest::newRow("one line") << "10" << "!MATH\r12345678901234567890\r" << false << "" << ""
                                  << QStringList{u"The Queue had twice the specified data: 1 line (21 characters) discarded"_qs}
                                  << QStringList{};
        QTest::newRow("500 whole lines in one write")
            << "2000" << u"1000,2000\r"_qs.repeated(500) << false << "" << ""
            << QStringList{u"The Queue had twice the specified data: 499 lines (4990 characters) discarded"_qs}
            << QStringList{};
        QTest::newRow("500 whole lines in one write, plotted")
            << "2000" << u"1000,2000\r"_qs.repeated(500) << true << "" << ""
            << QStringList{u"The Queue had twice the specified data: 499 lines (4990 characters) discarded"_qs}
            << QStringList{};
        QTest::newRow("local lines in front and at the end")
            << "10" << u"1234567890\r"_qs.repeated(3) << false << "!MATH\r!ZZLB\r" << "!ZZLC\r"
            << QStringList{u"The Queue had twice the specified data: 3 lines (33 characters) discarded"_qs}
            << QStringList{};
        QTest::newRow("lines and an unfinished one")
            << "10" << "!MATH\r1234567890\r12345678901234" << false << "" << ""
            << QStringList{u"The Queue had twice the specified data: 1 line (11 characters) discarded"_qs}
            << QStringList{u"Incomplete line dropped: 12345678901234"_qs};
        QTest::newRow("a long line without its CR")
            << "10" << u"!MATH\r"_qs + QString(300000, u'M') << false << "" << "" << QStringList{}
            << QStringList{u"Incomplete line dropped: "_qs + QString(80, u'M') + u"... (299920 more characters)"_qs};
    }
    void overflowDisconnects()
    {
        QFETCH(QString, queueSize);
        QFETCH(QString, text);
        QFETCH(bool, plot);
        QFETCH(QString, front);
        QFETCH(QString, back);
        QFETCH(QStringList, discarded);
        QFETCH(QStringList, dropped);
        Fixture t;
        t->options().txtBuffer->setText(queueSize);
        t.check(u"mnuConnect"_qs);
        t.check(u"mnuPlotData"_qs, plot);
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, plot ? 1 : 0);
        t.queue(text);
        t.buf().prepend(front);
        t.buf().append(back);
        t.runPass();
        QVERIFY(t.buf().isEmpty());
        QVERIFY(!t->mainWindow().isChecked(u"mnuConnect"_qs));
        QCOMPARE(t.messageBoxes,
                 QStringList{u"The Queue had twice the specified data- Disconnected\r\nDecrease the rate the data is sent"_qs});
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), discarded);
        QCOMPARE(t.errorLogEntries(u"frmmain.mnuConnect_Click"_qs), dropped);
    }

    // The queue's limits measure the board's text alone: the program's own lines waiting beside
    // it (a button file, a configuration set, a macro's routine, lines put at the end) never
    // count, however long, and the board's text trips each limit exactly where it would alone.
    // Queue size 10: the link is closed beyond 20 of the board's characters while connected;
    // with flow control on, DTR drops beyond 10 (plotting on) or the board's text is thrown away
    // (plotting off).
    void ownLinesNeverCountAsTheBoards_data()
    {
        QTest::addColumn<QString>("front");  // local lines put in front
        QTest::addColumn<bool>("checked");   // put in as checked (a macro's routine) or own
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("back");  // local lines put at the end
        QTest::addColumn<bool>("flow");     // "DTR Enabled " ticked; connected when not
        QTest::addColumn<bool>("plot");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<bool>("limitHit");  // disconnected (DTR dropped, with flow control)
        const QString longLine = u"!ZZLB "_qs + QString(40, u'L') + u'\r';
        const QString twice = u"!ZZDA 6789012345678\r"_qs;   // 20 characters
        const QString over = u"!ZZDA 67890123456789\r"_qs;   // 21
        const QStringList all{"ZZLA", "ZZLB", "ZZDA"};
        QTest::newRow("own lines alone") << "!ZZLA\r" + longLine << false << "" << "" << false << false
                                         << QStringList{"ZZLA", "ZZLB"} << false;
        QTest::newRow("own lines in front, the board's at twice the size")
            << "!ZZLA\r" + longLine << false << twice << "" << false << false << all << false;
        QTest::newRow("a routine's lines in front, the board's at twice the size")
            << "!ZZLA\r" + longLine << true << twice << "" << false << true << all << false;
        QTest::newRow("own lines at the end, the board's at twice the size")
            << "!ZZLA\r" << false << twice << longLine << false << false
            << QStringList{"ZZLA", "ZZDA", "ZZLB"} << false;
        QTest::newRow("own lines in front, the board's one over")
            << "!ZZLA\r" + longLine << false << over << "" << false << false << QStringList{"ZZLA"} << true;
        QTest::newRow("flow control, plotting off, the board's within the size")
            << "!ZZLA\r" + longLine << false << u"!ZZDA 678\r"_qs << "" << true << false << all << false;
        QTest::newRow("flow control, plotting off, the board's one over")
            << "!ZZLA\r" + longLine << false << u"!ZZDA 6789\r"_qs << "" << true << false
            << QStringList{"ZZLA", "ZZLB"} << true;
        QTest::newRow("flow control, plotting on, the board's within the size")
            << "!ZZLA\r" + longLine << true << u"!ZZDA 678\r"_qs << longLine << true << true
            << QStringList{"ZZLA", "ZZLB", "ZZDA", "ZZLB"} << false;
        QTest::newRow("flow control, plotting on, the board's one over")
            << "!ZZLA\r" + longLine << true << u"!ZZDA 6789\r"_qs << "" << true << true << all << true;
    }
    void ownLinesNeverCountAsTheBoards()
    {
        QFETCH(QString, front);
        QFETCH(bool, checked);
        QFETCH(QString, device);
        QFETCH(QString, back);
        QFETCH(bool, flow);
        QFETCH(bool, plot);
        QFETCH(QStringList, ran);
        QFETCH(bool, limitHit);
        Fixture t;
        t->options().txtBuffer->setText(u"10"_qs);
        t->options().chkDTR->setChecked(flow);
        t->deviceComm().setDTREnable(true);
        t.check(u"mnuConnect"_qs, !flow);
        t.check(u"mnuPlotData"_qs, plot);
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, plot ? 1 : 0);
        t.queue(device);
        t.buf().prepend(front, checked ? ReceiveBuffer::Local::Checked : ReceiveBuffer::Local::Own);
        t.buf().append(back);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), ran);
        if (flow) {
            QCOMPARE(t->deviceComm().DTREnable(), !(limitHit && plot));
            QVERIFY(t.messageBoxes.isEmpty());
        } else {
            QCOMPARE(t->mainWindow().isChecked(u"mnuConnect"_qs), !limitHit);
            QCOMPARE(t.messageBoxes.size(), limitHit ? 1 : 0);
        }
    }

    void dtrRules()
    {
        Fixture t;
        t->options().txtBuffer->setText(u"10"_qs);
        t->options().chkDTR->setChecked(true);
        t->deviceComm().setDTREnable(true);
        // Plotting on: DTR drops, the lines still run.
        t.check(u"mnuPlotData"_qs);
        t.queue(u"!ZZZA\r!ZZZB\r!ZZZC\r"_qs);
        t.runPass();
        QVERIFY(!t->deviceComm().DTREnable());
        QCOMPARE(t.logLines().size(), 2);
        // Plotting off: a buffer over the queue size is emptied, and the log list and the error
        // log say how much went.
        t.check(u"mnuPlotData"_qs, false);
        t.log().clearLog();
        t.buf().clear();
        t.queue(u"!ZZZA\r!ZZZB\r!ZZZC\r"_qs);
        t.runPass();
        QVERIFY(t.buf().isEmpty());
        const QString told = u"The Queue had more than the specified data while Plot Data was off and DTR Enabled: "
                             "3 lines (18 characters) discarded"_qs;
        QCOMPARE(t.logLines(), QStringList{told});
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), QStringList{told});
    }

    // With flow control on and plotting off, a buffer beyond the queue size loses what the board
    // sent, and only that: local lines in front of it (the start-up macro, a button's code) and
    // after it still run, whatever the queue size.
    void flowControlThrowsAwayOnlyTheBoardsText_data()
    {
        QTest::addColumn<QString>("front");   // local lines put in front
        QTest::addColumn<QString>("device");  // what the link delivered
        QTest::addColumn<QString>("back");    // local lines put at the end
        QTest::addColumn<QStringList>("run");
        QTest::newRow("local lines alone") << "!ZZLA\r!ZZLB\r!ZZLC\r" << "" << "" << QStringList{"ZZLA", "ZZLB", "ZZLC"};
        QTest::newRow("the board's lines alone") << "" << "!ZZDA\r!ZZDB\r!ZZDC\r" << "" << QStringList{};
        QTest::newRow("local lines before the board's")
            << "!ZZLA\r!ZZLB\r" << "!ZZDA\r!ZZDB\r" << "" << QStringList{"ZZLA", "ZZLB"};
        QTest::newRow("local lines after the board's") << "" << "!ZZDA\r!ZZDB\r" << "!ZZLC\r" << QStringList{"ZZLC"};
        QTest::newRow("the board's lines within the size") << "" << "!ZZDA\r" << "" << QStringList{"ZZDA"};
        QTest::newRow("a lone LF from the board") << "!ZZLA\r!ZZLB\r" << "\n" << "" << QStringList{"ZZLA", "ZZLB"};
    }
    void flowControlThrowsAwayOnlyTheBoardsText()
    {
        QFETCH(QString, front);
        QFETCH(QString, device);
        QFETCH(QString, back);
        QFETCH(QStringList, run);
        Fixture t;
        t->options().txtBuffer->setText(u"10"_qs);
        t->options().chkDTR->setChecked(true);
        if (!device.isEmpty())
            QVERIFY(t->link().deliver(toBytes(device), Link::Transport::Serial));
        t.buf().prepend(front);
        t.buf().append(back);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), run);
        QVERIFY(t.buf().isEmpty());
    }

    void queueBar()
    {
        Fixture t;
        t.queue(u"!MATH\r12345678\r"_qs);
        t.runPass();
        // Buffer length after the line less the line's own length.
        QCOMPARE(t->mainWindow().PbarQue->value(), 3);
        t->options().txtBuffer->setText(u"4"_qs);
        t.queue(u"!MATH\r"_qs);
        t.buf().prepend(u"!MATH\r"_qs);
        t.runPass();
        QCOMPARE(t->mainWindow().PbarQue->value(), t->mainWindow().PbarQue->maximum());
    }

    // A failure that escapes the line's own traps (here the clock read by the line's intake)
    // costs that line only: one error-log line, and the next line runs, in a pass run directly
    // and in one run by the pump's timer, where it must not cross the event loop.
    void failureInIntakeCostsOneLine_data()
    {
        QTest::addColumn<bool>("byTimer");
        QTest::newRow("pass") << false;
        QTest::newRow("pump") << true;
    }
    void failureInIntakeCostsOneLine()
    {
        QFETCH(bool, byTimer);
        Fixture t;
        QStringList& seen = t.record(u"AMAX"_qs);
        int reads = 0;
        t->clock().setSource([&reads] {
            if (++reads == 1)
                throw RunError(RunError::Overflow);
            return QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0));
        });
        t.queue(u"!AMAX 1\r!AMAX 2\r"_qs);
        if (byTimer) {
            t->pump().Timer3->start();
            QTRY_COMPARE(seen, QStringList{u" 2"_qs});
        } else {
            t.drain();
            QCOMPARE(seen, QStringList{u" 2"_qs});
        }
        QCOMPARE(t.errorLogLines(u"frmmain.ProcessData"_qs), 1);
        QVERIFY(TestApp::readFile(t->errors().errorLogPath()).contains("frmmain.ProcessData >>> Overflow"));
        QVERIFY(t.buf().isEmpty());
        QVERIFY(!t->errors().hasPending());
    }

    void braceMode()
    {
        Fixture t;
        t->state().bracecheck = true;
        t.queue(u"!ZZZZ\r{!ZZ{Z}\r{!ZZZY}\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), (QStringList{u"Bad Data, not bracketed {} : !ZZZZ\r"_qs,
                                            u"Bad Data, abnormal {} found : {!ZZ{Z}\r"_qs}));
        QCOMPARE(t.status(), u"10:00:00:Bad Data, abnormal brace"_qs);
    }
};

QTEST_MAIN(TstInterpreter)
#include "tst_interpreter.moc"
