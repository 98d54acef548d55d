// The macro editor building sections from the current plot (Build all and each page's "Update
// from current"), its "Test Code" buttons and Run key, and its immediate line driven by keys.

#include "LineFixture.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "link/LinkOptions.h"
#include "link/Options.h"
#include "link/ReceiveBuffer.h"
#include "maceditor/MacroEditor.h"
#include "macro/MacroEngine.h"
#include "objects/Objects.h"
#include "ui/LogWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>

using namespace tw;

namespace {

struct Fixture : tw::test::LineFixture {
    Fixture()
    {
        // A saved macro in the program's Macro folder, as the pages usually hold one.
        e().cdlMacro.FileName = macroPath(u"demo.twm"_qs);
        e().untitledMac = false;
    }
    MacroEditor& e() { return app().macroEditor(); }
    QString macroPath(const QString& name) { return programDir() + u"Macro/"_qs + name; }
    // The program folder in the Windows form a device or an object's code would name it.
    QString winProgram() { return QString(programDir()).replace(u'/', u'\\'); }
    // A table's text with "<prog>" the program folder and "<win>" its Windows form.
    QString expand(QString s) { return s.replace(u"<prog>"_qs, programDir()).replace(u"<win>"_qs, winProgram()); }
    QString text(const QPlainTextEdit* box) { return MacroEditor::boxText(box); }
    void set(QPlainTextEdit* box, const QString& text) { MacroEditor::setBoxText(box, text); }
    DrawList& drawings() { return app().drawing().list; }
    QString pending() { return buf().view().toString(); }
    void typeLine(ImmediateLine* line, const QString& text)
    {
        line->clear();
        QTest::keyClicks(line, text);
    }
};

}  // namespace

class TstMacroBuild : public QObject {
    Q_OBJECT
private slots:
    // --- Building ---------------------------------------------------------------------------------

    void menuButtons()
    {
        Fixture t;
        MacroEditor& e = t.e();
        t.app().optionValues().setButton(12, u"Ding"_qs, t.winProgram() + u"MEDIA\\\\ding.wav"_qs);
        t.app().optionValues().setButton(3, u"Go"_qs, u"!MACR "_qs + t.winProgram() + u"Macro\\x.go"_qs);
        e.cmdbuttonUpdate->click();
        const QStringList lines = t.text(e.txtButtons).split(u"\r\n"_qs);
        QCOMPARE(lines.size(), 14);  // 13 lines, each ending in CR LF
        QVERIFY(lines.last().isEmpty());
        QVERIFY2(lines.first().startsWith(u"!BUTC  0,"_qs), qPrintable(lines.first()));
        QCOMPARE(lines.at(3), u"!BUTC  3,Go,!MACR (PATH)x.go"_qs);
        QCOMPARE(lines.at(12), u"!BUTC  12,Ding,ding.wav"_qs);
        // Build all writes the same page.
        t.set(e.txtButtons, u"old"_qs);
        e.BuildMac();
        QCOMPARE(t.text(e.txtButtons), lines.join(u"\r\n"_qs));
    }

    // The path rewrite of a generated section, seen through the DCONST page.
    void pathRewrite_data()
    {
        QTest::addColumn<QString>("file");  // the macro's file name ("<prog>" the program folder)
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("built");
        QTest::newRow("media file named bare") << "<prog>Macro/demo.twm" << "@BKIM <win>media\\p.jpg" << "@BKIM p.jpg";
        QTest::newRow("media in any case") << "<prog>Macro/demo.twm" << "@BKIM <win>Media\\p.jpg" << "@BKIM p.jpg";
        QTest::newRow("doubled separators first") << "<prog>Macro/demo.twm" << "@BKIM <win>media\\\\p.jpg"
                                                  << "@BKIM p.jpg";
        QTest::newRow("macro folder, either separator")
            << "<prog>Macro/demo.twm" << "@MACR <win>MACRO\\x.go" << "@MACR (PATH)x.go";
        QTest::newRow("other folder kept") << "<prog>Macro/demo.twm" << "@MACR <win>y\\x.go" << "@MACR <win>y\\x.go";
        QTest::newRow("media below the macro folder") << "<prog>media/m.twm" << "@BKIM <win>media\\p.jpg"
                                                      << "@BKIM p.jpg";
        QTest::newRow("a file without a folder replaces nothing") << "m.twm" << "@MACR m.go" << "@MACR m.go";
    }
    void pathRewrite()
    {
        QFETCH(QString, file);
        QFETCH(QString, entry);
        QFETCH(QString, built);
        Fixture t;
        MacroEditor& e = t.e();
        e.cdlMacro.FileName = t.expand(file);
        t.drawings().store(t.expand(entry));
        e.cmdDCONSTUpdate->click();
        QCOMPARE(t.text(e.txtConstDraw), u"!CLRC\r\n"_qs + t.expand(built) + u"\r\n"_qs);
    }

    void constantDrawings()
    {
        Fixture t;
        MacroEditor& e = t.e();
        // No drawings: the page gives "!CLRC" or nothing; Build all keeps the box.
        t.set(e.txtConstDraw, u"mine"_qs);
        e.BuildMac();
        QCOMPARE(t.text(e.txtConstDraw), u"mine"_qs);
        e.cmdDCONSTUpdate->click();
        QCOMPARE(t.text(e.txtConstDraw), u"!CLRC"_qs);
        e.chkCLRC->setChecked(false);
        e.cmdDCONSTUpdate->click();
        QCOMPARE(t.text(e.txtConstDraw), QString());
        // Two drawings: entries 0 through the count (the slot after the last is empty), each
        // as its line, without the blank the list keeps in place of the line's CR.
        t.drawings().store(u"@LINE 1,2"_qs);
        t.drawings().store(u"@RECT 3,4"_qs);
        e.cmdDCONSTUpdate->click();
        QCOMPARE(t.text(e.txtConstDraw), u"\r\n@LINE 1,2\r\n@RECT 3,4\r\n"_qs);
        // Build all starts with "!CLRC" whatever the box says.
        e.BuildMac();
        QCOMPARE(t.text(e.txtConstDraw), u"!CLRC\r\n@LINE 1,2\r\n@RECT 3,4\r\n"_qs);
    }

    // Constant drawings built from the plot and run come back as they were: build, run and
    // build again give the same page, and the list the same entries, a text drawing the same
    // text (the blanks a board's line gave it kept, none added).
    void buildRunBuildKeepsTheDrawings_data()
    {
        QTest::addColumn<QString>("line");  // the board's "@" line
        QTest::addColumn<bool>("buildAll");
        const char* lines[] = {"@TEXT 10,10,1,0,plain", "@TEXT 10,10,1,0,a blank the board sent ",
                               "@TEXT 10,10,1,0,Gr\u00f6\u00dfe \u00b0C", "@LINE 10a,20a,90a,20a,4", "@DWTH 3", "@FGRD"};
        for (const char* line : lines)
            for (const bool buildAll : {false, true})
                QTest::addRow("%s, %s", line, buildAll ? "Build all" : "Update from current")
                    << QString::fromUtf8(line) << buildAll;
    }
    void buildRunBuildKeepsTheDrawings()
    {
        QFETCH(QString, line);
        QFETCH(bool, buildAll);
        Fixture t;
        MacroEditor& e = t.e();
        t.run(u"!ERRT OFF\r"_qs + line + u"\r!ERRT ON\r"_qs);
        QCOMPARE(t.drawings().DrawListCount(), 1);
        const QString entry = t.drawings().entry(0);
        QVERIFY2(entry.startsWith(line.left(5)), qPrintable(entry));
        const auto build = [&] {
            if (buildAll)
                e.BuildMac();
            else
                e.cmdDCONSTUpdate->click();
            return t.text(e.txtConstDraw);
        };
        const QString built = build();
        e.cmdCDrawRun->click();
        t.drain();
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs), QStringList());
        QCOMPARE(t.drawings().DrawListCount(), 1);
        QCOMPARE(t.drawings().entry(0), entry);
        QCOMPARE(build(), built);
    }

    void variables()
    {
        Fixture t;
        MacroEditor& e = t.e();
        t.run(u"!MVAR temp=3\r!MVAR rate\r"_qs);
        QCOMPARE(t.app().macro().vars().MacVarCount, 2);
        e.cmdUpdateVar->click();
        QCOMPARE(t.text(e.txtVariables), u"!CVAR\r\n!MVAR temp\r\n!MVAR rate\r\n"_qs);
        e.chkClearVar->setChecked(false);
        e.cmdUpdateVar->click();
        QCOMPARE(t.text(e.txtVariables), u"!MVAR temp\r\n!MVAR rate\r\n"_qs);
        // Build all leaves the page, the header and the user page alone.
        t.set(e.txtVariables, u"v"_qs);
        t.set(e.txtHeader, u"h"_qs);
        t.set(e.txtUser, u"u"_qs);
        e.BuildMac();
        QCOMPARE(t.text(e.txtVariables), u"v"_qs);
        QCOMPARE(t.text(e.txtHeader), u"h"_qs);
        QCOMPARE(t.text(e.txtUser), u"u"_qs);
    }

    // The objects text itself comes from the object writer through PlotFileHooks::BuildObj;
    // what the page does around it is checked here.
    void objectsWithNothingToBuild()
    {
        Fixture t;
        MacroEditor& e = t.e();
        Objects& o = t.app().objects();
        // Timer 0 starts with code of its own: clearing all objects empties it.
        QVERIFY(!o.PTimer[0].tag.isEmpty());
        t.run(u"!POBJ CLEAR\r"_qs);
        QCOMPARE(o.PTimer[0].tag, QString());
        t.set(e.txtObjects, u"mine"_qs);
        e.BuildMac();
        QCOMPARE(t.text(e.txtObjects), u"mine"_qs);
        e.cmdPOBJGet->click();
        QCOMPARE(t.text(e.txtObjects), QString());
        // Only timer 1 holding code: Build all rebuilds the box.
        o.PTimer[1].tag = u"!BELL"_qs;
        t.set(e.txtObjects, u"mine"_qs);
        e.BuildMac();
        QVERIFY(t.text(e.txtObjects) != u"mine"_qs);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("default") << "mnuUseDefault" << "txtDef" << "'Enter default code";
        QTest::newRow("reset") << "mnuMacReset" << "txtReset" << "'Enter reset code";
        QTest::newRow("timer") << "mnuMacTimed" << "txtTimer" << "'Enter timer code";
        QTest::newRow("double click") << "mnuMacClick" << "txtdblClick" << "'Enter dblClick code";
    }
    void placeholders()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, box);
        QFETCH(QString, placeholder);
        Fixture t;
        MacroEditor& e = t.e();
        e.setBox(box, u"   "_qs);
        e.BuildMac();
        QCOMPARE(e.box(box), u"   "_qs);  // unchecked: left alone
        t.check(menuItem);
        e.BuildMac();
        QCOMPARE(e.box(box), placeholder);
        // Only blanks count as empty.
        for (const QString& kept : {u"!BELL"_qs, u" \r\n "_qs}) {
            e.setBox(box, kept);
            e.BuildMac();
            QCOMPARE(e.box(box), kept);
        }
    }

    // INIT comes last: it sees the sections and placeholders built before it.
    void initIsBuiltLast()
    {
        Fixture t;
        MacroEditor& e = t.e();
        t.check(u"mnuMacReset"_qs);
        t.run(u"!POBJ CLEAR\r"_qs);
        t.set(e.txtObjects, u"!POBJ x"_qs);  // kept: there is nothing to build objects from
        t.set(e.txtInit, u"old"_qs);
        e.BuildMac();
        const QString init = t.text(e.txtInit);
        QVERIFY2(init.contains(u"!USER ON"_qs), qPrintable(init));
        QVERIFY2(init.contains(u"!MACR .OBJECTS"_qs), qPrintable(init));
        QVERIFY2(!init.contains(u"!INTT"_qs), qPrintable(init));
        // The page button gives the macro form of the same text.
        t.app().state().Saving = true;
        t.set(e.txtInit, QString());
        e.cmdInitGet->click();
        QVERIFY(!t.app().state().Saving);
        QCOMPARE(t.text(e.txtInit), init);
    }

    // The macro timer's interval reaches the settings text.
    void timerIntervalInInit()
    {
        Fixture t;
        MacroEditor& e = t.e();
        e.txtTmrInterval->setText(u"5"_qs);
        e.cmdTmrSet->click();
        e.cmdInitGet->click();
        QVERIFY2(t.text(e.txtInit).contains(u"!INTT  5"_qs), qPrintable(t.text(e.txtInit)));
    }

    // Save As answered Yes to the rebuild question builds with the new file's folder.
    void saveAsRebuildsForTheNewFolder()
    {
        Fixture t;
        MacroEditor& e = t.e();
        const QString target = t.programDir() + u"Other/x.twm"_qs;
        QVERIFY(QDir().mkpath(t.programDir() + u"Other"_qs));
        t.app().dialogs().setFileChooser([&](bool, const QString&) { return target; });
        t.drawings().store(u"@MACR "_qs + t.winProgram() + u"Other\\a.go"_qs);
        e.Toolbar1_ButtonClick(u"SaveAs"_qs);
        QCOMPARE(t.text(e.txtConstDraw), u"!CLRC\r\n@MACR (PATH)a.go\r\n"_qs);
        QVERIFY(tw::test::TestApp::readFile(target).contains("@MACR (PATH)a.go"));
    }

    // The trap switched around the lines it would refuse: whole logical lines ("(;)" joins), runs
    // switched once, back on only when the trap was on.
    void trapSwitched_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("trapOn");
        QTest::addColumn<bool>("nameLines");  // the macro's file name holds letters beyond ASCII
        QTest::addColumn<QString>("built");
        const QString off = u"!ERRT OFF\r\n"_qs;
        const QString on = u"!ERRT ON"_qs;
        QTest::newRow("plain text as it was, line ends too") << "!TITL a\r\n@LINE 1\n!B\r" << true << true
                                                             << "!TITL a\r\n@LINE 1\n!B\r";
        QTest::newRow("one line") << u"!A\r\n!TITL Gr\u00f6\u00dfe\r\n!B"_qs << true << false
                                  << u"!A\r\n"_qs + off + u"!TITL Gr\u00f6\u00dfe\r\n"_qs + on + u"\r\n!B"_qs;
        QTest::newRow("trap off: not switched back") << u"!A\r\n!TITL Gr\u00f6\u00dfe\r\n!B"_qs << false << false
                                                     << u"!A\r\n"_qs + off + u"!TITL Gr\u00f6\u00dfe\r\n!B"_qs;
        QTest::newRow("a run switched once, the last line end kept")
            << u"!TITL \u00b0\r\n!YLBL gr\u00fcn\r\n"_qs << true << false
            << off + u"!TITL \u00b0\r\n!YLBL gr\u00fcn\r\n"_qs + on + u"\r\n"_qs;
        QTest::newRow("two runs") << u"!A \u00fc\r\n!B\r\n!C \u00b0"_qs << true << false
                                  << off + u"!A \u00fc\r\n"_qs + on + u"\r\n!B\r\n"_qs + off + u"!C \u00b0\r\n"_qs + on;
        QTest::newRow("two runs, trap off") << u"!A \u00fc\r\n!B\r\n!C \u00b0"_qs << false << false
                                            << off + u"!A \u00fc\r\n!B\r\n"_qs + off + u"!C \u00b0"_qs;
        QTest::newRow("a tab") << "!SEND a\tb" << true << false << off + u"!SEND a\tb\r\n"_qs + on;
        QTest::newRow("joined line, the letter in its first part")
            << u"!POBJ B.C=!SEND gr\u00fcn(;)\r\n!BELL\r\n!X"_qs << true << false
            << off + u"!POBJ B.C=!SEND gr\u00fcn(;)\r\n!BELL\r\n"_qs + on + u"\r\n!X"_qs;
        QTest::newRow("joined line, the letter in its last part")
            << u"!A\r\n!POBJ B.C=!BELL(;)\r\n!BELL(;)\r\n!SEND gr\u00fcn\r\n"_qs << true << false
            << u"!A\r\n"_qs + off + u"!POBJ B.C=!BELL(;)\r\n!BELL(;)\r\n!SEND gr\u00fcn\r\n"_qs + on + u"\r\n"_qs;
        QTest::newRow("a plain joined line after a run stays out")
            << u"!TITL \u00fc\r\n!POBJ B.C=!A(;)\r\n!B"_qs << true << false
            << off + u"!TITL \u00fc\r\n"_qs + on + u"\r\n!POBJ B.C=!A(;)\r\n!B"_qs;
        QTest::newRow("line ends of every kind") << u"!A\r!TITL \u00fc\n!B"_qs << true << false
                                                 << u"!A\r\n"_qs + off + u"!TITL \u00fc\r\n"_qs + on + u"\r\n!B"_qs;
        QTest::newRow("(PATH) in a folder named beyond ASCII") << "!A\r\n@MACR (PATH)a.go \r\n" << true << true
                                                               << u"!A\r\n"_qs + off + u"@MACR (PATH)a.go \r\n"_qs + on
                                                                      + u"\r\n"_qs;
        QTest::newRow("(PATH) in a plain folder") << "!A\r\n@MACR (PATH)a.go \r\n" << true << false
                                                  << "!A\r\n@MACR (PATH)a.go \r\n";
        QTest::newRow("(path) in any case") << "@MACR (path)a.go" << true << true << off + u"@MACR (path)a.go\r\n"_qs + on;
        QTest::newRow("(ME) of a macro named beyond ASCII") << "'Set as default macro\r\n!DEFS (ME)\r\n!X" << true
                                                            << true
                                                            << u"'Set as default macro\r\n"_qs + off
                                                                   + u"!DEFS (ME)\r\n"_qs + on + u"\r\n!X"_qs;
        QTest::newRow("(ME) of a plain name") << "!DEFS (ME)" << true << false << "!DEFS (ME)";
        QTest::newRow("a letter a file holds as ?") << u"!TITL \u0394t"_qs << true << false << u"!TITL \u0394t"_qs;
    }
    void trapSwitched()
    {
        QFETCH(QString, text);
        QFETCH(bool, trapOn);
        QFETCH(bool, nameLines);
        QFETCH(QString, built);
        QCOMPARE(MacroEditor::trapSwitched(text, trapOn, nameLines), built);
    }

    // Every page's "Update from current" and Build all switch the trap around a line beyond
    // ASCII: back on when the trap is on as the page is built, not when it is off.
    void pagesSwitchTheTrap_data()
    {
        QTest::addColumn<QString>("button");   // the page's "Update from current"
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("buildAll");    // Build all builds the page too
        QTest::addColumn<QString>("setUp");    // lines run with the trap off
        QTest::addColumn<QString>("line");     // the logical line as built
        QTest::newRow("INIT: the title") << "cmdInitGet" << "txtInit" << true << u"!TITL Gr\u00f6\u00dfe \u00b0C"_qs
                                         << u"!TITL Gr\u00f6\u00dfe \u00b0C"_qs;
        QTest::newRow("INIT: the Y label") << "cmdInitGet" << "txtInit" << true << u"!YLBL gr\u00fcn"_qs
                                           << u"!YLBL gr\u00fcn"_qs;
        QTest::newRow("OBJECTS: joined code") << "cmdPOBJGet" << "txtObjects" << true
                                              << u"!POBJ oButton.B1=10,80,15,5,Go,10\r!POBJ B1.C=!BELL(ER)!SEND gr\u00fcn"_qs
                                              << u"!POBJ B1.C=!BELL(;)\r\n!SEND gr\u00fcn"_qs;
        QTest::newRow("OBJECTS: a caption") << "cmdPOBJGet" << "txtObjects" << true
                                            << u"!POBJ oLabel.L1=5,50,20,8,Gr\u00f6\u00dfe,12,14,9,1"_qs
                                            << u"!POBJ oLabel.L1=5.,50.,20.,8.,Gr\u00f6\u00dfe,12,14,9,1"_qs;
        QTest::newRow("Menu Buttons") << "cmdbuttonUpdate" << "txtButtons" << true << u"!BUTC 2,gr\u00fcn,!BELL"_qs
                                      << u"!BUTC  2,gr\u00fcn,!BELL"_qs;
        QTest::newRow("DCONST") << "cmdDCONSTUpdate" << "txtConstDraw" << true
                                << u"@TEXT 10,10,1,0,Gr\u00f6\u00dfe"_qs << u"@TEXT 10,10,1,0,Gr\u00f6\u00dfe"_qs;
        QTest::newRow("VARIABLES") << "cmdUpdateVar" << "txtVariables" << false << u"!MVAR gr\u00fcn=1"_qs
                                   << u"!MVAR gr\u00fcn"_qs;
    }
    void pagesSwitchTheTrap()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(bool, buildAll);
        QFETCH(QString, setUp);
        QFETCH(QString, line);
        Fixture t;
        MacroEditor& e = t.e();
        t.run(u"!ERRT OFF\r"_qs + setUp + u"\r"_qs);
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs), QStringList());
        auto* b = e.findChild<QPushButton*>(button);
        QVERIFY(b);
        const QString wrapped = u"!ERRT OFF\r\n"_qs + line + u"\r\n!ERRT ON"_qs;
        for (const bool trapOn : {true, false}) {
            t.check(u"mnuErrT"_qs, trapOn);
            QList<std::function<void()>> builds{[&] { b->click(); }};
            if (buildAll)
                builds << [&] { e.BuildMac(); };
            for (const auto& build : builds) {
                e.setBox(box, QString());
                build();
                const QString built = e.box(box);
                if (trapOn) {
                    QVERIFY2(built.contains(wrapped), qPrintable(built));
                } else {
                    QVERIFY2(built.contains(u"!ERRT OFF\r\n"_qs + line), qPrintable(built));
                    QVERIFY2(!built.contains(u"!ERRT ON"_qs), qPrintable(built));
                }
            }
        }
    }

    // Building objects with a macro file named in a folder makes sure the file exists: one line
    // holding a blank goes at its end (an untitled macro's default file is made so).
    void objectsMakeTheMacroFileExist_data()
    {
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QByteArray>("before");  // the file's bytes; empty: no file
        QTest::addColumn<bool>("pageButton");
        QTest::addColumn<bool>("objects");
        QTest::addColumn<QByteArray>("after");  // empty: still no file
        QTest::newRow("untitled, Build all") << true << QByteArray() << false << true << QByteArray(" \r\n");
        QTest::newRow("untitled, page button") << true << QByteArray() << true << true << QByteArray(" \r\n");
        QTest::newRow("saved file, Build all")
            << false << QByteArray("!BELL\r\n") << false << true << QByteArray("!BELL\r\n \r\n");
        QTest::newRow("nothing to build") << true << QByteArray() << false << false << QByteArray();
    }
    void objectsMakeTheMacroFileExist()
    {
        QFETCH(bool, untitled);
        QFETCH(QByteArray, before);
        QFETCH(bool, pageButton);
        QFETCH(bool, objects);
        QFETCH(QByteArray, after);
        Fixture t;
        MacroEditor& e = t.e();
        if (untitled)
            e.Toolbar1_ButtonClick(u"New"_qs);
        const QString file = t.macroPath(untitled ? u"Untitled.twm"_qs : u"demo.twm"_qs);
        QCOMPARE(e.cdlMacro.FileName, file);
        if (!before.isEmpty())
            t.writeProgramFile(u"Macro/demo.twm"_qs, before);
        t.run(u"!POBJ CLEAR\r"_qs);
        if (objects)
            t.run(u"!POBJ oButton.Go\r"_qs);
        if (pageButton)
            e.cmdPOBJGet->click();
        else
            e.BuildMac();
        QCOMPARE(QFile::exists(file), !after.isEmpty());
        if (!after.isEmpty())
            QCOMPARE(tw::test::TestApp::readFile(file), after);
        QCOMPARE(t.errorLogLines(u"frmmacro buildmac  "_qs) + t.errorLogLines(u"frmMacro cmdPOBJGet_click  "_qs), 0);
        QCOMPARE(t.text(e.txtObjects).contains(u"oButton.Go"_qs), objects);
    }

    // A failing step of Build all or of the OBJECTS page is logged and the rest still runs.
    // The failure is injected through the object writer's hook.
    void failingStepsAreLoggedAndTheBuildGoesOn()
    {
        Fixture t;
        MacroEditor& e = t.e();
        t.app().plotFiles().hooks.BuildObj = [](bool) -> QString { throw std::runtime_error("no objects"); };
        t.set(e.txtObjects, u"mine"_qs);
        e.BuildMac();
        QCOMPARE(t.errorLogLines(u"frmmacro buildmac  "_qs), 1);
        QCOMPARE(t.text(e.txtObjects), u"mine"_qs);
        QVERIFY(t.text(e.txtButtons).startsWith(u"!BUTC  0,"_qs));
        QVERIFY(t.text(e.txtInit).contains(u"!MACR .OBJECTS"_qs));
        e.cmdPOBJGet->click();
        QCOMPARE(t.errorLogLines(u"frmMacro cmdPOBJGet_click  "_qs), 1);
        QCOMPARE(t.text(e.txtObjects), QString());
    }

    // --- Testing ----------------------------------------------------------------------------------

    void testButtonsQueueTheirPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("INIT") << "cmdTestInit" << "txtInit";
        QTest::newRow("OBJECTS") << "cmdObjRun" << "txtObjects";
        QTest::newRow("Menu Buttons") << "cmdTestButton" << "txtButtons";
        QTest::newRow("DCONST") << "cmdCDrawRun" << "txtConstDraw";
        QTest::newRow("VARIABLES") << "cmdVarRun" << "txtVariables";
        QTest::newRow("RESET") << "cmdResetRun" << "txtReset";
        QTest::newRow("TIMER") << "cmdTmrTest" << "txtTimer";
        QTest::newRow("DBLCLICK") << "cmdTestClick" << "txtdblClick";
    }
    void testButtonsQueueTheirPage()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        Fixture t;
        MacroEditor& e = t.e();
        e.chkCLRC->setChecked(false);
        e.chkClearVar->setChecked(false);
        auto* b = e.findChild<QPushButton*>(button);
        QVERIFY(b);
        t.buf().append(u"1,2\r"_qs);  // device data pending
        // An empty page queues a lone CR in front.
        e.setBox(box, QString());
        b->click();
        QCOMPARE(t.pending(), u"\r1,2\r"_qs);
        e.setBox(box, u"!AAAA 1\r\n!BBBB 2"_qs);
        b->click();
        QCOMPARE(t.pending(), u"!AAAA 1\r\n!BBBB 2\r\r1,2\r"_qs);
        // The page's lines run first; the device data follow.
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{u"AAAA"_qs, u"BBBB"_qs}));
        QCOMPARE(t.app().macro().vars().MacVarCount, 0);
    }

    void clearKeywordPutFirstOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("DCONST") << "cmdCDrawRun" << "txtConstDraw" << "chkCLRC" << "!CLRC";
        QTest::newRow("VARIABLES") << "cmdVarRun" << "txtVariables" << "chkClearVar" << "!CVAR";
    }
    void clearKeywordPutFirstOnce()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, check);
        QFETCH(QString, keyword);
        Fixture t;
        MacroEditor& e = t.e();
        auto* b = e.findChild<QPushButton*>(button);
        e.setBox(box, u"!MVAR a"_qs);
        b->click();
        b->click();
        QCOMPARE(e.box(box), keyword + u"\r\n!MVAR a"_qs);
        QCOMPARE(t.pending(), (keyword + u"\r\n!MVAR a\r"_qs).repeated(2));
        // The keyword in another case does not count.
        e.setBox(box, keyword.toLower());
        b->click();
        QCOMPARE(e.box(box), keyword + u"\r\n"_qs + keyword.toLower());
        // Unticked: the box stays as it is.
        e.setBox(check, u"0"_qs);
        e.setBox(box, u"!MVAR b"_qs);
        b->click();
        QCOMPARE(e.box(box), u"!MVAR b"_qs);
    }

    void objectsTestRaisesTheQueueSize()
    {
        Fixture t;
        MacroEditor& e = t.e();
        LinkOptions& link = t.app().linkOptions();
        link.setQueueSizeText(u"20 lines"_qs);
        t.buf().append(u"1,2\r"_qs);
        t.set(e.txtObjects, u"!POBJ Button.b1=10,10,20,5,Go"_qs);
        e.cmdObjRun->click();
        const qsizetype length = t.buf().length();
        QCOMPARE(length, qsizetype(34));
        QCOMPARE(t.app().options().txtBuffer->text(), QString::number(length + 100));
        QCOMPARE(link.queueSize(), double(length + 100));
        // A queue size above the length stays as it was.
        link.setQueueSizeText(u"4096"_qs);
        e.cmdObjRun->click();
        QCOMPARE(t.app().options().txtBuffer->text(), u"4096"_qs);
    }

    void runKey_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("queued");
        QTest::newRow("Macro folder: bare name") << "<prog>Macro/demo.twm" << "!MACR demo.twm\r";
        QTest::newRow("Windows separators") << "<win>Macro\\demo.twm" << "!MACR demo.twm\r";
        QTest::newRow("case as written") << "<prog>macro/demo.twm" << "!MACR <prog>macro/demo.twm\r";
        QTest::newRow("elsewhere: full name") << "<prog>Other/demo.twm" << "!MACR <prog>Other/demo.twm\r";
    }
    void runKey()
    {
        QFETCH(QString, file);
        QFETCH(QString, queued);
        Fixture t;
        MacroEditor& e = t.e();
        e.cdlMacro.FileName = t.expand(file);
        t.buf().append(u"1,2\r!AAAA\r"_qs);
        e.Toolbar1->findChild<QAction*>(u"Run"_qs)->trigger();
        QCOMPARE(t.pending(), t.expand(queued));  // pending lines are dropped
    }

    // --- The immediate line -----------------------------------------------------------------------

    void historyWalksWithWrapAround()
    {
        Fixture t;
        ImmediateLine* line = t.e().txtImmediate;
        t.buf().append(u"pending\r"_qs);  // the lines wait instead of running
        for (const QString& s : {u"a"_qs, u"b"_qs, u"c"_qs}) {
            t.typeLine(line, s);
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(line->toPlainText(), QString());
        }
        QCOMPARE(t.pending(), u"c\rb\ra\rpending\r"_qs);
        QStringList shown;
        for (Qt::Key k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
            QTest::keyClick(line, k);
            shown << line->toPlainText();
        }
        QCOMPARE(shown, (QStringList{u"c"_qs, u"b"_qs, u"b"_qs, u"c"_qs, QString()}));
        QCOMPARE(line->immHistIndex, 10);
        // Each window keeps its own history.
        QCOMPARE(t.log().txtImmediate->immHistory[0], QString());
        QVERIFY(line != t.log().txtImmediate);
    }

    void enterRunsAtOnceOnlyWhenAlone()
    {
        Fixture t;
        ImmediateLine* line = t.e().txtImmediate;
        t.typeLine(line, u"!MVAR now"_qs);
        QTest::keyClick(line, Qt::Key_Enter);
        QCOMPARE(t.app().macro().vars().MacVarNames[0], u"now"_qs);
        QCOMPARE(t.pending(), QString());
        // Other lines pending: the typed line goes first and waits for the pass.
        t.buf().append(u"1,2\r"_qs);
        t.typeLine(line, u"!MVAR later"_qs);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(t.pending(), u"!MVAR later\r1,2\r"_qs);
        QCOMPARE(t.app().macro().vars().MacVarCount, 1);
        // Brace mode: the line is queued in braces and never run at once.
        t.buf().clear();
        t.app().state().bracecheck = true;
        t.typeLine(line, u"!MVAR braced"_qs);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(t.pending(), u"{!MVAR braced}\r"_qs);
        QCOMPARE(t.app().macro().vars().MacVarCount, 1);
        // An empty line stores an empty entry and queues a lone CR.
        t.app().state().bracecheck = false;
        t.buf().clear();
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(line->immHistory[0], QString());
        QCOMPARE(line->immHistory[1], u"!MVAR braced"_qs);
    }

    void breaksBecomeMarkers()
    {
        Fixture t;
        ImmediateLine* line = t.e().txtImmediate;
        t.buf().append(u"pending\r"_qs);
        line->insertPlainText(u"x\ny"_qs);  // a paste
        QCOMPARE(line->toPlainText(), u"x(CR)y"_qs);
        // Shift+Enter puts a break in and sends nothing; the caret goes to the end.
        QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(line->toPlainText(), u"x(CR)y(CR)"_qs);
        QCOMPARE(line->textCursor().position(), 10);
        QCOMPARE(t.pending(), u"pending\r"_qs);
        // Esc edits nothing and logs nothing.
        QTest::keyClick(line, Qt::Key_Escape);
        QCOMPARE(line->toPlainText(), u"x(CR)y(CR)"_qs);
        QCOMPARE(t.errorLogLines(u"frmMacro txtImmediate_keyDown  "_qs), 0);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(t.pending(), u"x(CR)y(CR)\rpending\r"_qs);
    }
};

QTEST_MAIN(TstMacroBuild)
#include "tst_macrobuild.moc"
