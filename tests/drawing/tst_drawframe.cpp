/*
 * Tests what Drawing::DrawData does around a keyword's handler, and the keywords that set the
 * drawing window. DrawData finds the handler by keyword, runs it and returns the normalised text,
 * or an empty string when the line is too short, unknown, stopped or failing. Log, status and
 * ErrContext then show how the call ended. Each test builds its own Fixture, because the window,
 * the argument slots, the line width and the error context carry over from one line to the next.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"

#include <QtTest>
#include <cmath>
#include <stdexcept>

using namespace tw;
using tw::test::TestApp;

namespace {

struct Fixture : TestApp {
    // 36000 seconds are 10:00:00, the time in front of the reports in the expected status texts. A
    // time mark in a coordinate becomes lineTime, hence the 12.5 in the expected windows.
    Fixture()
    {
        setClockSeconds(36000);
        app().plot().PicData->resize(600, 400);
        app().plot().time.lineTime = 12.5;
    }
    Drawing& d() { return app().drawing(); }
    QString draw(const QString& line) { return d().DrawData(line.left(1), line, 0, 0); }
    // Handlers that do nothing, standing in for keyword families not built here.
    void addInert(std::initializer_list<const char*> keywords)
    {
        // These handlers leave the DrawCall untouched, so whether a result still has its arguments
        // is the frame's decision alone: FONT keeps them and FGRD drops them with the same empty
        // handler.
        for (const char* k : keywords)
            d().addKeyword(QLatin1String(k), [](DrawCall&) {});
    }
};

}  // namespace

class TstDrawFrame : public QObject {
    Q_OBJECT
private slots:
    void unknownKeyword_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("unknown keyword") << "^ABCD 1\r" << "ABCD";
        QTest::newRow("lower case") << "~abcd 1,2\r" << "ABCD";
        // The keyword is whatever stands in the four places after the prefix. Only three
        // characters are left here, so the carriage return becomes part of the keyword and of the
        // report.
        QTest::newRow("four characters take the terminator") << "@AB\r" << "AB\r";
        QTest::newRow("an instruction keyword is no drawing keyword") << "~QUEU 1,2,3,4\r" << "QUEU";
        QTest::newRow("letters beyond ASCII") << "^\u00e4bcd 1\r" << "\u00c4BCD";
    }
    void unknownKeyword()
    {
        QFETCH(QString, line);
        QFETCH(QString, keyword);
        Fixture t;
        QCOMPARE(t.draw(line), QString());
        const QString report = keyword + u" -- Invalid Drawing Code"_qs;
        QCOMPARE(t.logLines(), QStringList{report});
        QCOMPARE(t.status(), u"10:00:00:"_qs + report);
    }

    void shortLineDoesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "";
        QTest::newRow("prefix only") << "@";
        QTest::newRow("three characters") << "@A\r";
    }
    void shortLineDoesNothing()
    {
        QFETCH(QString, line);
        Fixture t;
        // A longer line has its circle aspect worked out anew from the surface, even for an
        // unknown keyword, so a value still at 7 shows that the call returned before that step.
        t.d().circleAspect = 7;
        QCOMPARE(t.d().DrawData(u"@"_qs, line, 0, 0), QString());
        QVERIFY(t.logLines().isEmpty());
        QCOMPARE(t.d().circleAspect, 7.0);
    }

    void normalisedText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        // The keyword is raised to upper case, the character after it becomes a space, and the
        // last character of the line is dropped.
        QTest::newRow("any case, any separator") << "~sEtX;10a\r" << "~SETX 10a";
        QTest::newRow("stored text drawn again") << "@SETX 10a " << "@SETX 10a";
        // The last character goes whatever it is, so here the 5 is taken for the terminator. A
        // stored line therefore needs its trailing space: without it, a replay would lose the end
        // of its arguments.
        QTest::newRow("no terminator loses a character") << "^SETX 5" << "^SETX ";
        QTest::newRow("keeps none: stored text") << "@CLRC " << "@CLRC";
        QTest::newRow("keeps none: arguments dropped") << "@CLRC 5\r" << "@CLRC";
        QTest::newRow("keeps none: without arguments") << "~FGRD" << "~FGRD";
        QTest::newRow("keeps none: with arguments") << "~FGRD 1,2\r" << "~FGRD";
        QTest::newRow("area mode kept") << "@PMOD 1\r" << "@PMOD 1";
        QTest::newRow("min/max switch kept") << "~CMMR on\r" << "~CMMR on";
        QTest::newRow("copy target kept") << "^cpy0 Plot1\r" << "^CPY0 Plot1";
        QTest::newRow("copy target kept, page 1") << "^CPY1 Plot2\r" << "^CPY1 Plot2";
        QTest::newRow("arguments as received") << "~font Courier New\r" << "~FONT Courier New";
    }
    void normalisedText()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        Fixture t;
        t.addInert({"FGRD", "PMOD", "CMMR", "CPY0", "CPY1", "FONT"});
        t->state().ErrContext = u"left over"_qs;
        QCOMPARE(t.draw(line), result);
        QVERIFY(t.logLines().isEmpty());
        QCOMPARE(t->state().ErrContext, QString());  // a completed keyword empties the context
    }

    // Argument texts a handler keeps stay as they were while later lines run, also lines run
    // from within a handler; a replay does the same work and gives no text.
    void keptArgumentsStay()
    {
        Fixture t;
        QStringList kept;
        t.d().addKeyword(u"FONT"_qs, [&kept](DrawCall& c) { kept << c.args; });
        // This handler calls DrawData again while its own call is still running. Reading c.args
        // before and after shows that the inner line leaves the outer call's arguments alone.
        t.d().addKeyword(u"TITL"_qs, [&t, &kept](DrawCall& c) {
            kept << c.args;
            t.draw(u"~FONT inner one\r"_qs);
            kept << c.args;
        });
        QCOMPARE(t.draw(u"~FONT first\r"_qs), u"~FONT first"_qs);
        QCOMPARE(t.draw(u"~TITL outer\r"_qs), u"~TITL outer"_qs);
        // Text::Unwanted only suppresses the returned text; the handler still runs, as its
        // arguments in the final list show.
        QCOMPARE(t.d().DrawData(u"~"_qs, u"~FONT longer than the others\r"_qs, 0, 0, Drawing::Text::Unwanted), QString());
        QCOMPARE(t.draw(u"~FONT x\r"_qs), u"~FONT x"_qs);
        QCOMPARE(kept, (QStringList{u"first"_qs, u"outer"_qs, u"inner one"_qs, u"outer"_qs,
                                    u"longer than the others"_qs, u"x"_qs}));
    }

    // A failing handler reports the context it set (or the one it found) and returns nothing.
    void failingHandler_data()
    {
        QTest::addColumn<bool>("setsText");
        QTest::addColumn<QString>("report");
        QTest::newRow("own error text") << true << "Error in Box--1,2,3,4,1";
        QTest::newRow("context found at the start") << false << "earlier text";
    }
    void failingHandler()
    {
        QFETCH(bool, setsText);
        QFETCH(QString, report);
        Fixture t;
        t->state().ErrContext = u"earlier text"_qs;
        // The report is ErrContext, not the exception's own message. With setsText the handler
        // replaces the earlier text by its own; without it, the text found at the start is
        // reported.
        t.d().addKeyword(u"RECT"_qs, [&t, setsText](DrawCall& c) {
            if (setsText)
                t->state().ErrContext = u"Error in Box--"_qs + c.args;
            throw std::runtime_error("Invalid procedure call");
        });
        QCOMPARE(t.draw(u"@RECT 1,2,3,4,1\r"_qs), QString());
        QCOMPARE(t.logLines(), QStringList{report});
        QCOMPARE(t.status(), u"10:00:00:"_qs + report);
        QCOMPARE(t->state().ErrContext, report);  // kept
    }

    void stoppedHandlerKeepsTheContext()
    {
        Fixture t;
        // Setting stopped ends the call without text, yet not as a failure: nothing is logged, and
        // the context stays, whereas a completed keyword empties it.
        t.d().addKeyword(u"PWAV"_qs, [](DrawCall& c) { c.stopped = true; });
        t->state().ErrContext = u"kept"_qs;
        QCOMPARE(t.draw(u"~PWAV ding.wav\r"_qs), QString());
        QCOMPARE(t->state().ErrContext, u"kept"_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    void lineWidthZeroDrawsInTwo()
    {
        Fixture t;
        Drawing& d = t.d();
        d.drawLineWidth = 0;
        // 7 differs from both expected widths, so the surface can reach 2 only if DrawData passes
        // the width on to it.
        t->plot().PicData->setDrawWidth(7);
        t.draw(u"~SETX 1\r"_qs);
        QCOMPARE(d.drawLineWidth, 2);
        QCOMPARE(t->plot().PicData->drawWidth(), 2);
        d.drawLineWidth = 5;
        t.draw(u"~A"_qs);  // also for a line too short to carry out
        QCOMPARE(t->plot().PicData->drawWidth(), 5);
    }

    void circleAspectFollowsTheSurface()
    {
        Fixture t;
        Plot& p = t->plot();
        p.PicData2->resize(800, 400);
        // The aspect comes from the surface being drawn on, not from PicData, which keeps its 600
        // by 400.
        p.drawSurface = p.PicData2;
        t.draw(u"~ABCD\r"_qs);  // also for a keyword that draws nothing
        QVERIFY(std::fabs(t.d().circleAspect - 0.8) < 1e-12);
    }

    void surfaceWithoutSizeFails()
    {
        Fixture t;
        t->plot().PicData->resize(0, 0);
        t->state().ErrContext = u"context"_qs;
        QCOMPARE(t.draw(u"~SETX 1\r"_qs), QString());
        QCOMPARE(t.logLines(), QStringList{u"context"_qs});
        // The line asks for 1, so a window still at 0 shows that the failure came before SETX was
        // stored.
        QCOMPARE(t.d().window.SETX, DrawValue(0.0));
    }

    // ---- Drawing window

    void windowDefaults()
    {
        Fixture t;
        DrawWindow& w = t.d().window;
        w.SETX = DrawValue::text(u"5a"_qs);
        w.ENDY = DrawValue::text(u"7"_qs);
        t.d().setDrawWindowDefaults();
        QCOMPARE(w.SETX.token(), u"0"_qs);
        QCOMPARE(w.SETY.token(), u"0"_qs);
        QCOMPARE(w.ENDX.token(), u"20"_qs);
        QCOMPARE(w.ENDY.token(), u"20"_qs);
    }

    void cornerKeywords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("corners");  // SETX|SETY|ENDX|ENDY tokens
        QTest::newRow("SETX area") << "@SETX 10a\r" << "@SETX 10a" << "10a|0|20|20";
        QTest::newRow("SETY") << "~sety 5\r" << "~SETY 5" << "0|5|20|20";
        QTest::newRow("ENDX percent kept as written") << "^ENDX 90p\r" << "^ENDX 90p" << "0|0|90p|20";
        QTest::newRow("ENDY") << "~ENDY 200\r" << "~ENDY 200" << "0|0|20|200";
        QTest::newRow("SETX time mark") << "~SETX T3\r" << "~SETX  12.5," << " 12.5,|0|20|20";
        QTest::newRow("SETX clock time") << "~SETX 10:01:00\r" << "~SETX 60," << "60,|0|20|20";
        // COOR cuts its list after each comma, and the comma stays with its field. The last corner
        // takes the rest of the line, so it has no comma here and would swallow a fifth field.
        QTest::newRow("COOR") << "@COOR 10a,10a,90a,90a\r" << "@COOR 10a,10a,90a,90a" << "10a,|10a,|90a,|90a";
        QTest::newRow("COOR with marks") << "~COOR T1,0,L1,20\r" << "~COOR  12.5,0, 12.5,20"
                                         << " 12.5,|0,| 12.5,|20";
        QTest::newRow("COOR fifth field stays with the fourth") << "~COOR 1,2,3,4,5\r" << "~COOR 1,2,3,4,5"
                                                               << "1,|2,|3,|4,5";
        // The first field takes 10 and its comma. The rest has no comma, so the two middle corners
        // come out empty and ENDY gets 20.
        QTest::newRow("COOR short list") << "~COOR 10,20\r" << "~COOR 10,20" << "10,|||20";
    }
    void cornerKeywords()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        QFETCH(QString, corners);
        Fixture t;
        // Clock times count in seconds from this base: 10:01:00 becomes 60.
        t->plot().time.realTimeBase = QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0));
        QCOMPARE(t.draw(line), result);
        const DrawWindow& w = t.d().window;
        QCOMPARE(QStringList({w.SETX.token(), w.SETY.token(), w.ENDX.token(), w.ENDY.token()}).join(u'|'), corners);
        QVERIFY(t.logLines().isEmpty());
    }

    void setxMarkStoresTheLineTime()
    {
        Fixture t;
        t.draw(u"~SETX T3\r"_qs);
        QCOMPARE(t->plot().live.TimeMarks[3], 12.5);
    }

    // A "p" coordinate of 50 lies halfway between the converted window edges.
    void coorWindowInAreaUnits()
    {
        Fixture t;
        Drawing& d = t.d();
        t.draw(u"@COOR 10a,10a,90a,90a\r"_qs);
        Plot& p = t->plot();
        const double x1 = p.scale.TimeMin + 0.1 * (p.scale.TimeMax - p.scale.TimeMin);
        const double x2 = p.scale.TimeMin + 0.9 * (p.scale.TimeMax - p.scale.TimeMin);
        QVERIFY(std::fabs(d.AconvertX(u"50p,"_qs) - (x1 + x2) / 2) < 1e-9);
        // The analog range runs from 0 to 250, so the edges are 25 and 225 and 50p is 125.
        const double y1 = 0.1 * 250;
        const double y2 = 0.9 * 250;
        QVERIFY(std::fabs(d.AconvertY(u"50p,"_qs) - (y1 + y2) / 2) < 1e-9);
        // The window follows a change of the scales.
        p.scale.TimeMax = 220;
        // The corners stay stored as area texts and are converted at each use: 10a and 90a of 220
        // are 22 and 198, with 110 halfway.
        QVERIFY(std::fabs(d.AconvertX(u"50p,"_qs) - 110) < 1e-9);
    }

    // Empty fields take what the previous shape instruction left in the argument slots.
    void coorEmptyFieldsTakeTheSlots()
    {
        Fixture t;
        Drawing& d = t.d();
        d.drawArgValues[1] = 3.0;
        d.drawArgValues[2] = 4.0;
        QCOMPARE(t.draw(u"^COOR ,,50,50\r"_qs), u"^COOR ,,50,50"_qs);
        QCOMPARE(d.window.SETX, DrawValue(3.0));
        QCOMPARE(d.window.SETY, DrawValue(4.0));
        QCOMPARE(d.window.ENDX, DrawValue::text(u"50,"_qs));
        QCOMPARE(d.window.ENDY, DrawValue::text(u"50"_qs));
        // A filled field is also written to its slot, counted from 1, so COOR in turn leaves
        // values for the empty fields of a later line.
        QCOMPARE(d.drawArgValues[3], DrawValue::text(u"50,"_qs));
    }

    // The report shows the whole argument text, not just the field that failed.
    void coorClockErrorReportsLineText()
    {
        Fixture t;
        QCOMPARE(t.draw(u"~COOR 1:xx:zz,0,1,1\r"_qs), QString());
        const QString report = u"Error in Line instruction--1:xx:zz,0,1,1"_qs;
        QCOMPARE(t.logLines(), QStringList{report});
        QCOMPARE(t.status(), u"10:00:00:"_qs + report);
        QCOMPARE(t.d().window.SETX, DrawValue(0.0));  // nothing set
    }
};

QTEST_MAIN(TstDrawFrame)
#include "tst_drawframe.moc"
