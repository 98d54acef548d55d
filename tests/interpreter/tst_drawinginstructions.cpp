/*
 * Queues lines of instruction text into a test application, drains the queue and checks what each
 * line leaves behind: the stored point (text, flag, time, stamp), the drawing window's settings,
 * the log and the calls made. Lines starting with "^" draw and are stored as points, while several
 * "!" instructions are first rewritten into "^" lines and then take the same road. Check boxes,
 * buffer limits, recorders and hooks have to be in place before the drain, because the lines run
 * there.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "interpreter/instructions/Families.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "core/TextNum.h"

#include <QCheckBox>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// One keyword call as a recorder saw it. The flag is copied during the call, so a test can tell
// that the label was already on the point when the keyword ran, not only afterwards.
struct Call {
    QString prefix;
    QString line;
    int index;
    QString flag;  // the point's flag as the keyword saw it
};

struct Fixture : TestApp {
    // 36000 seconds is 10:00:00, the time that the expected stamps, status texts and reports
    // contain. `plotData` sets the "Plot Data" menu check, which decides whether "^" lines take
    // effect.
    explicit Fixture(bool plotData = true)
    {
        setClockSeconds(36000);
        app().plot().PicData->resize(600, 400);
        check(u"mnuPlotData"_qs, plotData);
    }
    Drawing& d() { return app().drawing(); }
    PlotDataBuffer& data() { return app().plot().data; }
    // Shape keywords standing in for their families: each records its calls and keeps its
    // argument text; the "!" chain is registered again so that their rewrites join it.
    QList<Call> calls;
    void addRecorders(std::initializer_list<const char*> keywords)
    {
        // The lambda holds `this`, so the recorders write into this fixture's `calls` and must not
        // run after it is gone.
        for (const char* k : keywords)
            d().addKeyword(QLatin1String(k), [this](DrawCall& c) {
                calls << Call{c.prefix, c.line, c.index, data().ptFlag.at(size_t(c.index))};
                // The stored point text is built from the kept arguments; the `stored` column of
                // `rewrite_data` relies on this.
                c.kept = c.args;
            });
        // Has to follow the loop: the keywords must exist before the chain is registered, or their
        // "!" forms would not be rewritten.
        registerDrawingInstructions(app(), app().interpreter().keywordChain());
    }
};

}  // namespace

class TstDrawingInstructions : public QObject {
    Q_OBJECT
private slots:
    // "^" lines leave no trace while "Plot Data" is unchecked; "@" and "~" lines still draw,
    // and "@" lines are still stored.
    void plotDataUnchecked()
    {
        Fixture t(false);
        t.addRecorders({"RECT"});
        t->logWindow().chkDraw->setChecked(true);
        // One line for each road: "^" directly, "!" that would continue as "^", "@" and "~". With
        // "Plot Data" unchecked, SETX keeps its "0" and the RECT recorder is not called.
        t.queue(u"^SETX 5\r!RECT 1,2,3,4,1\r@SETY 6\r~ENDX 7\r"_qs);
        t.drain();
        Drawing& d = t.d();
        QCOMPARE(d.window.SETX.token(), u"0"_qs);
        QVERIFY(t.calls.isEmpty());
        QCOMPARE(d.window.SETY.token(), u"6"_qs);
        QCOMPARE(d.window.ENDX.token(), u"7"_qs);
        QCOMPARE(d.list.DrawListCount(), 1);
        // The stored text ends in a blank where the received line had its carriage return; the log
        // keeps the line as received.
        QCOMPARE(d.list.entry(0), u"@SETY 6 "_qs);
        QCOMPARE(t.data().DatPointer, 0);
        QCOMPARE(t.data().ptText.at(0), QString());
        QCOMPARE(t.logLines(), (QStringList{u"@SETY 6\r"_qs, u"~ENDX 7\r"_qs}));
    }

    void caretLineIsStoredWithThePoint()
    {
        Fixture t;
        t->logWindow().chkDraw->setChecked(true);
        t.queue(u"^SETX 5\r"_qs);
        t.drain();
        const PlotDataBuffer& b = t.data();
        QCOMPARE(b.DatPointer, 1);
        QCOMPARE(b.ptText.at(0), u"^SETX 5 "_qs);
        QCOMPARE(b.ptFlag.at(0), u"R"_qs);
        // The point takes the time of the line being run, and the stamp comes from the test clock
        // with hundredths added.
        QCOMPARE(b.ptTime.at(0), t->plot().time.lineTime);
        QCOMPARE(b.ptStamp.at(0), shortDate(QDate(2024, 3, 7)) + u" 10:00:00.00"_qs);
        QCOMPARE(t.d().window.SETX.token(), u"5"_qs);
        QCOMPARE(t.logLines(), QStringList{u"^SETX 5\r"_qs});
    }

    // An ACHN line is labelled "A" plus its first argument, so "12,5,1" gives "A12", in either
    // letter case and also behind an object's DRAW=. Other received "^" lines get "R".
    void channelLabel_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("flag");
        QTest::newRow("received line") << "^SETX 1\r" << "R";
        QTest::newRow("channel 12") << "^ACHN 12,5,1\r" << "A12";
        QTest::newRow("channel 3, lower case") << "^achn 3,5,3\r" << "A3";
        QTest::newRow("object drawing of a channel") << "^POBJ plot1.DRAW=ACHN 7,5,1\r" << "A7";
    }
    void channelLabel()
    {
        QFETCH(QString, line);
        QFETCH(QString, flag);
        Fixture t;
        t.queue(line);
        t.drain();
        QCOMPARE(t.data().ptFlag.at(0), flag);
        QCOMPARE(t.data().DatPointer, 1);
    }

    // An unknown keyword is reported by the frame; the point still takes its (empty) text.
    void unknownDrawingKeywordStoresBlank()
    {
        Fixture t;
        t.queue(u"^ABCD 1\r"_qs);
        t.drain();
        QCOMPARE(t.data().ptText.at(0), u" "_qs);
        QCOMPARE(t.logLines(), QStringList{u"ABCD -- Invalid Drawing Code"_qs});
        // The status text carries the time in front; the log entry for the same report does not.
        QCOMPARE(t.status(), u"10:00:00:ABCD -- Invalid Drawing Code"_qs);
    }

    void lastPointIsOverwrittenAtTheMaximum()
    {
        Fixture t;
        // "Shift Left at Max" while not connected: nothing frees the full buffer.
        t->mainWindow().tbToolBar->setValue(u"Shift"_qs, 1);
        // With a maximum of 2, SETX 1 and SETX 2 fill entries 0 and 1 and move the pointer to 2.
        // SETX 3 goes into entry 2 without moving it, and SETX 4 then replaces SETX 3 there.
        t->plot().axis.MaxDataPoints = 2;
        t.data().reset(2);
        t.queue(u"^SETX 1\r^SETX 2\r^SETX 3\r^SETX 4\r"_qs);
        t.drain();
        QCOMPARE(t.data().DatPointer, 2);
        QCOMPARE(t.data().ptText.at(1), u"^SETX 2 "_qs);
        QCOMPARE(t.data().ptText.at(2), u"^SETX 4 "_qs);
    }

    // A maximum raised without a new buffer leaves the pointer past the stored points: the line
    // fails with a report and the next line still runs.
    void pointerPastTheBufferIsReported()
    {
        Fixture t;
        t.data().reset(1);
        // After `reset(1)` index 2 has no entry, so storing the "^" line fails. The "@" line
        // behind it uses no point and still sets SETY.
        t.data().DatPointer = 2;
        t.queue(u"^SETX 1\r@SETY 2\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), QStringList{u"Subscript out of range"_qs});
        QCOMPARE(t.d().window.SETY.token(), u"2"_qs);
    }

    // The rewrite changes only the leading "!" to "^": `drawn` keeps the letter case and separator
    // of the input. The stored text is normalised instead, so "!rect;10,..." becomes "^RECT
    // 10,...". LINE is labelled "AL", the other two "A".
    void rewrite_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("stored");
        QTest::newRow("RECT, any case and separator") << "!rect;10,10,20,20,1\r" << "^rect;10,10,20,20,1\r" << "A"
                                                      << "^RECT 10,10,20,20,1 ";
        QTest::newRow("LINE") << "!LINE 1,2,3,4,5\r" << "^LINE 1,2,3,4,5\r" << "AL" << "^LINE 1,2,3,4,5 ";
        QTest::newRow("DPNT") << "!DPNT 1,2,3\r" << "^DPNT 1,2,3\r" << "A" << "^DPNT 1,2,3 ";
    }
    void rewrite()
    {
        QFETCH(QString, line);
        QFETCH(QString, drawn);
        QFETCH(QString, flag);
        QFETCH(QString, stored);
        Fixture t;
        t.addRecorders({"RECT", "LINE", "DPNT"});
        // The extra "^SETX 1" shows that the label does not leak: its point must be flagged "R"
        // again.
        t.queue(line + u"^SETX 1\r"_qs);
        t.drain();
        QCOMPARE(t.calls.size(), 1);
        QCOMPARE(t.calls[0].prefix, u"^"_qs);
        QCOMPARE(t.calls[0].line, drawn);
        QCOMPARE(t.calls[0].index, 0);
        QCOMPARE(t.calls[0].flag, flag);
        QCOMPARE(t.data().ptFlag.at(0), flag);
        QCOMPARE(t.data().ptText.at(0), stored);
        QCOMPARE(t.data().ptFlag.at(1), u"R"_qs);  // the label lives for one line
    }

    // The picture instructions join the chain with their drawing keywords: each continues as a
    // "^" line whose point carries the label "A".
    void pictureInstructionsJoinTheChain_data()
    {
        QTest::addColumn<QString>("keyword");
        for (const char* k : {"IMGO", "IMGA", "IMGP"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void pictureInstructionsJoinTheChain()
    {
        QFETCH(QString, keyword);
        Fixture t;
        // The recorders also register the chain again, so the rewrite of each picture keyword is
        // tested without loading a picture.
        t.addRecorders({"IMGO", "IMGA", "IMGP"});
        t.queue(u"!"_qs + keyword + u" 1,2,3,4,1\r"_qs);
        t.drain();
        QVERIFY(t.logLines().isEmpty());
        QCOMPARE(t.calls.size(), 1);
        QCOMPARE(t.calls[0].line, u"^"_qs + keyword + u" 1,2,3,4,1\r"_qs);
        QCOMPARE(t.data().DatPointer, 1);
        QCOMPARE(t.data().ptFlag.at(0), u"A"_qs);
    }

    void rewrittenLineLoggedTwice()
    {
        Fixture t;
        t.addRecorders({"RECT"});
        // The two boxes log different stages: `ChkControl` the "!" line as received, `chkDraw` the
        // "^" line it turns into, in that order.
        t->logWindow().ChkControl->setChecked(true);
        t->logWindow().chkDraw->setChecked(true);
        t.queue(u"!RECT 1,2,3,4,1\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), (QStringList{u"!RECT 1,2,3,4,1\r"_qs, u"^RECT 1,2,3,4,1\r"_qs}));
    }

    // A DRAW= on an object makes the line a drawing, unless it also carries code as ".c=" or
    // ".CODE="; then it stays an object instruction, like a plain value.
    void pobjRouting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("drawing");
        QTest::addColumn<QString>("param");
        QTest::newRow("drawing on an object") << "!POBJ plot1.DRAW=RECT 1,2,3,4\r" << true << "";
        QTest::newRow("drawing, lower case") << "!pobj plot1.draw=RECT 1,2,3,4\r" << true << "";
        QTest::newRow("drawing with code") << "!POBJ b1.DRAW=x .c=!BELL\r" << false << " b1.DRAW=x .c=!BELL";
        QTest::newRow("drawing with code, any case") << "!POBJ b1.draw=x .CODE=y\r" << false
                                                     << " b1.draw=x .CODE=y";
        QTest::newRow("object value") << "!POBJ slider1=5\r" << false << " slider1=5";
        QTest::newRow("short form") << "!o slider1=5\r" << false << " slider1=5";
    }
    void pobjRouting()
    {
        QFETCH(QString, line);
        QFETCH(bool, drawing);
        QFETCH(QString, param);
        Fixture t;
        QStringList objectCalls;
        // Both hooks share this recorder, so the prefix tells the roads apart: "^" came through
        // the drawing keyword, "!" straight from the instruction.
        const auto objectCall = [&](const QString& data, const QString& prefix) { objectCalls << prefix + u'|' + data; };
        t.d().hooks.PlotObj = objectCall;
        t.app().interpreter().instructionHooks.PlotObj = objectCall;
        t.queue(line);
        t.drain();
        // `mid(6)` cuts "!POBJ " and `chopped(1)` the carriage return, leaving "plot1.DRAW=RECT
        // 1,2,3,4". On the other road the text keeps its leading separator blank, as the `param`
        // column shows.
        if (drawing) {
            // Stored with the plot data as an "AL" line, whose drawing keyword hands the
            // argument text to the object interpreter.
            QCOMPARE(objectCalls, QStringList{u"^|"_qs + line.mid(6).chopped(1)});
            QCOMPARE(t.data().DatPointer, 1);
            QCOMPARE(t.data().ptFlag.at(0), u"AL"_qs);
            QVERIFY(t.logLines().isEmpty());
        } else {
            QCOMPARE(objectCalls, QStringList{u"!|"_qs + param});
            QCOMPARE(t.data().DatPointer, 0);
            QVERIFY(t.logLines().isEmpty());
        }
    }

    // No hook is set here, so the object instruction itself runs. It splits "slider1.ZZ" at the
    // dot and names both parts in its report.
    void pobjGoesToTheObjectInstruction()
    {
        Fixture t;
        t.queue(u"!POBJ slider1.ZZ=5\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), QStringList{u">10:00:00  Plot Object type slider1 or function ZZ not defined"_qs});
    }

    void backgroundImageTextIsKept()
    {
        Fixture t;
        // The recorder is there to prove a negative: were BIMG rewritten into a "^" line like
        // RECT, `calls` would not stay empty.
        t.addRecorders({"BIMG"});
        t.queue(u"!BIMG 0,0,100,100,back.jpg\r"_qs);
        t.drain();
        QCOMPARE(t.d().bimgText, u" 0,0,100,100,back.jpg"_qs);
        QVERIFY(t.calls.isEmpty());  // nothing drawn
        QVERIFY(t.logLines().isEmpty());
    }
};

// The moc include below is needed because the `Q_OBJECT` class is defined in this source file and
// not in a header.
QTEST_MAIN(TstDrawingInstructions)
#include "tst_drawinginstructions.moc"
