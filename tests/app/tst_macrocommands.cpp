// The Macros and Logging menus: choosing and running macro files, the start-up macro, the
// routine switches and their mirrors, the macro timer, and the files handed to the text editor.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "files/Logs.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "macro/MacroEngine.h"
#include "ui/Dialogs.h"
#include "ui/PlayerWindow.h"
#include "platform/Sound.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// Each test makes a Fixture of its own, so switches, settings, files and recorded boxes do not
// carry over from one row to the next. The usual path is to set the answers the dialogs will give
// (openFileAnswer, yesNoAnswer), trigger a menu item, and then compare what the program changed
// with what was recorded: messageBoxes, fileDialogStarts, editorLaunches. The answers must be set
// before the click, because the commands ask while the click is still running.
struct Fixture : TestApp {
    Fixture() { app().start(); }
    MainWindow& w() { return app().mainWindow(); }
    void click(const char* item) { w().menuItem(QLatin1String(item))->trigger(); }
    QString buffer() { return app().rawdatain().text(); }
    QString panel(const char* key) { return w().status().panel(QLatin1String(key))->text(); }
    // Data lines are taken (and logged while "Save Data to File" is checked) while plotting.
    void plotting() { check(u"mnuPlotData"_qs); }
    // A log file in the documents folder, and its lines.
    QString doc(const QString& name) { return app().paths().toNative(app().state().DocPath + name); }
    // Counts line ends, not lines: "1,2\r\n5,6\r\n" gives 2, and a last line without its "\r\n"
    // would not be counted.
    int lines(const QString& name) { return int(readFile(doc(name)).count("\r\n")); }
    // The macro engine's own timer, so a test can read its interval and state and also connect to
    // its ticks.
    QTimer* timer() { return app().macro().tmrMac; }
};

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in "_data" adds, so
// a new case is usually just a new row. The row's label is what a failure reports.
class TstMacroCommands : public QObject {
    Q_OBJECT
private slots:
    // The item's name is also the row's label, so a failure says at once which item is greyed.
    void itemsAreEnabled_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        for (const char* i : {"mnuMacLoad", "mnuDefStartupmac", "mnuUseStartup", "mnuEditMacro", "mnuLUF",
                              "mnuNewPStartup", "mnuUseDefault", "mnuUseA", "mnuUseMsgs", "mnuMacTimed",
                              "mnuMacTimerInt", "mnuMacReset", "mnuMacClick", "mnuOpenDat",
                              "mnuOpenMsg", "mnuAutoSave", "mnuAutoSnap", "mnuAutoPrint", "mnuAutoTime",
                              "mnuSaveCurrent", "mnuTimeStamp", "mnuSavDat", "mnuDelDat", "mnuSaveMsgs",
                              "mnuDelMsgs"})
            QTest::newRow(i) << QString::fromLatin1(i) << true;
    }
    void itemsAreEnabled()
    {
        QFETCH(QString, item);
        QFETCH(bool, enabled);
        Fixture t;
        // Read straight after the start, with nothing loaded, plotted or logged by the test.
        QCOMPARE(t.w().menuItem(item)->isEnabled(), enabled);
    }

    // A file in the program's macro folder is kept as its bare upper-case name, any other by its
    // upper-case full path, which still finds the file; Yes replaces the waiting lines by the call.
    void startUpMacroChoice_data()
    {
        QTest::addColumn<bool>("inMacroFolder");
        QTest::addColumn<bool>("yes");
        QTest::newRow("macro folder, yes") << true << true;
        QTest::newRow("macro folder, no") << true << false;
        QTest::newRow("elsewhere, yes") << false << true;
        QTest::newRow("elsewhere, no") << false << false;
    }
    // Checks the name in every place that keeps it first, then the waiting lines, which are the
    // only part that depends on the answer.
    void startUpMacroChoice()
    {
        QFETCH(bool, inMacroFolder);
        QFETCH(bool, yes);
        Fixture t;
        // The mixed case matters: only a name with lower-case letters can show that the program
        // turns it into upper case.
        const QString rel = inMacroFolder ? u"Macro/Demo.twm"_qs : u"lab/Demo.twm"_qs;
        // An instruction the program does not know. It has no effect but is recorded when run,
        // which makes it a marker that this very file was found and executed.
        t.writeProgramFile(rel, "!ZZDM\r\n");
        const QString path = t.programDir() + rel;
        // What the program should keep: "Macro/Demo.twm" becomes just "DEMO.TWM", while
        // "lab/Demo.twm" becomes the whole path in upper case, ending in "/LAB/DEMO.TWM".
        const QString name = inMacroFolder ? u"DEMO.TWM"_qs : path.toUpper();
        t.openFileAnswer = path;
        t.yesNoAnswer = yes;
        // A line that is already waiting, so that Yes (it is replaced) and No (it stays) leave
        // different buffers.
        t.queue(u"!ZZWT\r"_qs);
        t.click("mnuDefStartupmac");

        // The name has to agree in four places: the program state, the menu caption, the stored
        // setting and the box in the options dialog.
        QCOMPARE(t.app().state().StartUpMacT, name);
        QCOMPARE(t.w().menuItem(u"mnuDefStartupmac"_qs)->text(), u"Select Start-Up macro ("_qs + name + u')');
        QCOMPARE(t.app().settings().get(u"Settings"_qs, u"startupmac2"_qs), name);
        QCOMPARE(t.app().options().txtSUMacro->text(), name);
        QVERIFY(t.messageBoxes.contains(u"Start a new plot using this Macro?"_qs));
        if (!yes) {
            QCOMPARE(t.buffer(), u"!ZZWT\r"_qs);
            return;
        }
        // Dropping four characters removes ".TWM", so "DEMO.TWM" is called as "!MACR DEMO".
        // Comparing the whole buffer also proves that the waiting "!ZZWT" is gone.
        QCOMPARE(t.buffer(), u"!MACR "_qs + name.chopped(4) + u'\r');
        t.drain();
        // Only the file's own marker ran. If the call had not found the file, or "!ZZWT" had
        // survived, this list would differ.
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZDM"_qs});
    }

    void startUpMacroCancelled()
    {
        Fixture t;
        // An empty file name stands for a cancelled dialog. The command must then stop before its
        // question, so no box may appear and the old name must stay.
        t.openFileAnswer.clear();
        const QString before = t.app().state().StartUpMacT;
        t.click("mnuDefStartupmac");
        QCOMPARE(t.app().state().StartUpMacT, before);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    void runMacroFirstOffersUntitled()
    {
        Fixture t;
        t.writeProgramFile(u"Macro/demo.twm"_qs, "!ZZM1\r\n!ZZM2\r\n");
        t.openFileAnswer = t.programDir() + u"Macro/demo.twm"_qs;
        // A call text left from an earlier macro. Loading a file by hand must clear it, and it has
        // to be non-empty beforehand for the later check to mean anything.
        t.app().macro().MacCallText = u".other"_qs;
        t.queue(u"!ZZWT\r"_qs);
        t.click("mnuMacLoad");
        // value(0) gives an empty string when no dialog was opened, so the comparison fails
        // cleanly where an index into an empty list would abort the run.
        QCOMPARE(t.fileDialogStarts.value(0), t.programDir() + u"Macro/untitled.twm"_qs);
        QVERIFY(t.app().macro().MacCallText.isEmpty());
        // The file's lines go ahead of what was waiting, with "\r\n" turned into the single "\r"
        // that ends a line in the buffer. Testing the start and the end leaves open whether
        // something stands between them.
        QVERIFY2(t.buffer().startsWith(u"!ZZM1\r!ZZM2\r"_qs), qPrintable(t.buffer()));
        QVERIFY(t.buffer().endsWith(u"!ZZWT\r"_qs));
        // Chosen once, the dialog starts at the chosen file next time.
        t.openFileAnswer.clear();
        // The second dialog is cancelled because only the place where it opens is of interest.
        t.click("mnuMacLoad");
        QCOMPARE(t.fileDialogStarts.value(1), t.programDir() + u"Macro/demo.twm"_qs);
    }

    // The editor gets exactly the chosen name, blanks and ";" included; a missing file is offered
    // for creation first.
    void editMacro_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("launched");
        QTest::newRow("existing, blanks") << u"my macro.twm"_qs << true << false << true;
        QTest::newRow("missing, create") << u"new; rm x.twm"_qs << false << true << true;
        QTest::newRow("missing, declined") << u"new.twm"_qs << false << false << false;
    }
    // The editor launcher records the names it is given here, so the test sees the request without
    // a program being started.
    void editMacro()
    {
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QFETCH(bool, yes);
        QFETCH(bool, launched);
        Fixture t;
        if (exists)
            t.writeProgramFile(u"Macro/"_qs + file, "");
        t.openFileAnswer = t.programDir() + u"Macro/"_qs + file;
        t.yesNoAnswer = yes;
        t.click("mnuEditMacro");
        // An existing file is opened without a word; a missing one brings exactly one box, the
        // question whether to create it.
        QCOMPARE(t.messageBoxes.size(), exists ? 0 : 1);
        QCOMPARE(t.editorLaunches, launched ? QStringList{t.openFileAnswer} : QStringList{});
        // For a missing file this demands that it is still missing afterwards, even after Yes: the
        // command hands over the name and does not create the file itself.
        QVERIFY(!QFile::exists(t.openFileAnswer) || exists);
    }

    void lookupFile_data()
    {
        QTest::addColumn<QString>("defaultMacro");
        QTest::addColumn<QString>("expected");  // "~" stands for the program folder
        QTest::newRow("bare name") << u"PUMP.TWM"_qs << u"~Macro/PUMP.TWT"_qs;
        // A path of its own is turned to upper case as a whole, folder included: "/lab/PUMP.TWM"
        // gives "/LAB/PUMP.TWT". A bare name gets the program's macro folder in front, and that
        // folder keeps its case.
        QTest::newRow("full path") << u"/lab/PUMP.TWM"_qs << u"/LAB/PUMP.TWT"_qs;
        QTest::newRow("lower-case extension") << u"pump.twm"_qs << u"~Macro/PUMP.TWT"_qs;
    }
    void lookupFile()
    {
        QFETCH(QString, defaultMacro);
        QFETCH(QString, expected);
        Fixture t;
        // The lookup file follows StartUpMac, a different member from the StartUpMacT that
        // choosing a start-up macro sets. No ".TWT" file is written first, since the launch is
        // expected whether or not it exists.
        t.app().state().StartUpMac = defaultMacro;
        t.click("mnuLUF");
        expected.replace(u"~"_qs, t.programDir());
        QCOMPARE(t.editorLaunches, QStringList{expected});
    }

    // Each switch: the mark, its mirror box in the options dialog, and the "Macro" panel.
    void switches_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("mirror");  // options box, empty: none
        QTest::addColumn<QString>("letter");  // the panel's letter, empty: the panel is not refreshed
        QTest::newRow("new plot") << u"mnuNewPStartup"_qs << u""_qs << u"N"_qs;
        QTest::newRow("default") << u"mnuUseDefault"_qs << u"chkUseDefault"_qs << u"D"_qs;
        QTest::newRow("analog") << u"mnuUseA"_qs << u""_qs << u"A"_qs;
        QTest::newRow("messages") << u"mnuUseMsgs"_qs << u""_qs << u""_qs;
        QTest::newRow("timer") << u"mnuMacTimed"_qs << u""_qs << u"T"_qs;
        QTest::newRow("plot max") << u"mnuUsePlotMax"_qs << u"chkPlotMax"_qs << u"P"_qs;
        QTest::newRow("reset") << u"mnuMacReset"_qs << u""_qs << u"R"_qs;
        QTest::newRow("double click") << u"mnuMacClick"_qs << u"chkMacClick"_qs << u"C"_qs;
    }
    void switches()
    {
        QFETCH(QString, item);
        QFETCH(QString, mirror);
        QFETCH(QString, letter);
        Fixture t;
        // All the switches start off, whatever the program's defaults are. The first trigger then
        // turns the item on, and no other switch puts a letter in the panel.
        for (const char* other : {"mnuNewPStartup", "mnuUseDefault", "mnuUseA", "mnuUseMsgs", "mnuMacTimed",
                                  "mnuUsePlotMax", "mnuMacReset", "mnuMacClick"})
            t.check(QLatin1String(other), false);
        t.w().UpdateMacro();
        QLabel* macroPanel = t.w().status().panel(u"Macro"_qs);
        QCheckBox* box = mirror.isEmpty() ? nullptr : t.app().options().findChild<QCheckBox*>(mirror);
        // Guards against a misspelt or renamed box. Without it findChild would return null, the
        // mirror check below would be skipped, and the row would pass having tested nothing.
        QVERIFY(mirror.isEmpty() || box);
        // On comes first because the loop above left the switch off; each trigger flips it once.
        for (bool on : {true, false}) {
            // "x" is none of the panel letters, so finding it still there shows that the command
            // did not write the panel. The "messages" row relies on this.
            macroPanel->setText(u"x"_qs);
            t.w().menuItem(item)->trigger();
            QCOMPARE(t.w().isChecked(item), on);
            if (box)
                QCOMPARE(OptionsDialog::value(box), on ? 1 : 0);
            if (letter.isEmpty())
                QCOMPARE(macroPanel->text(), u"x"_qs);
            else
                QCOMPARE(macroPanel->text().contains(letter), on);
            // This switch also acts at once: the macro timer must start and stop together with the
            // mark.
            if (item == u"mnuMacTimed"_qs)
                QCOMPARE(t.timer()->isActive(), on);
        }
    }

    void runStartUpOnLoad()
    {
        Fixture t;
        // Begins switched on, so the first click turns it off and the second on again, which is
        // why the loop runs false, then true.
        t.check(u"mnuUseStartup"_qs, true);
        QCheckBox* box = t.app().options().chkUseStartup;
        for (bool on : {false, true}) {
            t.click("mnuUseStartup");
            QCOMPARE(t.w().isChecked(u"mnuUseStartup"_qs), on);
            // The setting is stored as the words "True" and "False", not as 1 and 0 like the value
            // of the options box.
            QCOMPARE(t.app().settings().get(u"Settings"_qs, u"startup"_qs), on ? u"True"_qs : u"False"_qs);
            QCOMPARE(OptionsDialog::value(box), on ? 1 : 0);
            QCOMPARE(t.panel("Macro").contains(u'S'), on);
        }
    }

    void timerInterval_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("active");
        // The caption before any interval is accepted. Its blanks differ from those of a changed
        // caption, "(10 sec)" against "(30sec )", so the text also tells whether the caption was
        // rewritten.
        const QString unchanged = u"Set Timer Interval (10 sec)"_qs;
        QTest::newRow("2.5") << u"2.5"_qs << 2500 << u"Set Timer Interval (2.5sec )"_qs << true;
        QTest::newRow("30") << u"30"_qs << 30000 << u"Set Timer Interval (30sec )"_qs << true;
        // 0.0004 seconds is 0.4 ms, which rounds to an interval of 0 and stops the timer just as
        // "0" does, while the caption keeps the number as it was typed.
        QTest::newRow("0.0004 rounds to 0") << u"0.0004"_qs << 0 << u"Set Timer Interval (0.0004sec )"_qs << false;
        QTest::newRow("0 stops") << u"0"_qs << 0 << u"Set Timer Interval (0sec )"_qs << false;
        QTest::newRow("45") << u"45"_qs << 10000 << unchanged << true;
        QTest::newRow("negative") << u"-1"_qs << 10000 << unchanged << true;
        QTest::newRow("not a number") << u"x"_qs << 10000 << unchanged << true;
        // An empty answer stands for Cancel. Like the other refused answers it must leave
        // interval, caption and running timer untouched.
        QTest::newRow("cancel") << u""_qs << 10000 << unchanged << true;
    }
    void timerInterval()
    {
        QFETCH(QString, answer);
        QFETCH(int, interval);
        QFETCH(QString, caption);
        QFETCH(bool, active);
        Fixture t;
        // The timer has to be running before the question, or the last column could not show which
        // answers stop it and which leave it alone.
        t.click("mnuMacTimed");
        QVERIFY(t.timer()->isActive());
        QString asked, offered;
        t.app().dialogs().setAnswerer([&](const QString& prompt, const QString& def) {
            asked = prompt;
            offered = def;
            return answer;
        });
        t.click("mnuMacTimerInt");
        QCOMPARE(asked, u"Please enter the timer interval (1-60) in seconds:"_qs);
        // The offered default is the present interval in seconds: 10000 ms is shown as "10".
        QCOMPARE(offered, u"10"_qs);
        QCOMPARE(t.timer()->interval(), interval);
        QCOMPARE(t.w().menuItem(u"mnuMacTimerInt"_qs)->text(), caption);
        QCOMPARE(t.timer()->isActive(), active);
    }

    void timerRoutineQueuedEachTick()
    {
        Fixture t;
        // One second, the shortest interval the prompt names, keeps the wait for two ticks short.
        t.app().dialogs().setAnswerer([](const QString&, const QString&) { return u"1"_qs; });
        t.click("mnuMacTimerInt");
        t.click("mnuMacTimed");
        QCOMPARE(t.timer()->interval(), 1000);
        // Connected after the program's own handler: sees the buffer as each tick leaves it.
        QStringList seen;
        QObject::connect(t.timer(), &QTimer::timeout, t.timer(), [&] {
            seen << t.buffer();
            // Empties the buffer after each tick. Otherwise the call from the first tick could
            // still be there at the second, and the test would pass without a new one being
            // queued.
            t.app().rawdatain().setText(QString());
        });
        // Removes whatever the start and the two clicks may have left, so the first text seen
        // comes from the tick.
        t.app().rawdatain().setText(QString());
        // Two ticks take about 2 seconds at this interval; 5 seconds leave room for a slow
        // machine. The macro also runs the event loop, without which the timer would not fire.
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 2, 5000);
        QVERIFY2(seen.value(0).startsWith(u"!MACR .TIMER\r"_qs), qPrintable(seen.value(0)));
        QVERIFY2(seen.value(1).startsWith(u"!MACR .TIMER\r"_qs), qPrintable(seen.value(1)));
    }

    void openLogs_data()
    {
        QTest::addColumn<bool>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");  // "~" stands for the documents folder
        QTest::newRow("data, bare") << true << u"SDat.txt"_qs << u"~SDat.txt"_qs;
        QTest::newRow("data, full") << true << u"/srv/x.txt"_qs << u"/srv/x.txt"_qs;
        QTest::newRow("messages, bare") << false << u"SMsg.txt"_qs << u"~SMsg.txt"_qs;
        QTest::newRow("messages, full") << false << u"/srv/m y.txt"_qs << u"/srv/m y.txt"_qs;
    }
    void openLogs()
    {
        QFETCH(bool, data);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Fixture t;
        OptionsDialog& o = t.app().options();
        (data ? o.txtDatFileName : o.txtMsgFileName)->setText(name);
        // Opens the data log, so that there is something for "Open Data File" to close.
        t.app().logs().writeDataRecord(u"1,2"_qs);
        QVERIFY(t.app().logs().dataLogOpen);
        t.click(data ? "mnuOpenDat" : "mnuOpenMsg");
        expected.replace(u"~"_qs, t.app().paths().toNative(t.app().state().DocPath));
        QCOMPARE(t.editorLaunches, QStringList{expected});
        // Opening the data file closes the data log first; opening the message file leaves it
        // alone.
        QCOMPARE(t.app().logs().dataLogOpen, !data);
    }

    // Every command that starts the text editor, with the real launcher: when the editor named
    // by TRACEWELL_TEXT_EDITOR cannot be started the user is told, the file named (the player
    // with its own text); when it starts, it gets the file and nothing is told.
    void noEditor_data()
    {
        // A menu item's name, an instruction beginning with "!", or the word "player"; the test
        // body chooses how to act by that form.
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("file");  // "~" the program folder, "@" the documents folder
        const QString data = u"@data log.txt"_qs;
        const QString macro = u"~Macro/pump.twm"_qs;
        const QString table = u"~Macro/PUMP.TWT"_qs;
        const QString notes = u"~Data/notes.txt"_qs;
        QTest::newRow("Open Data File") << u"mnuOpenDat"_qs << false << data;
        QTest::newRow("Open Message File") << u"mnuOpenMsg"_qs << false << u"@messages.txt"_qs;
        QTest::newRow("Edit Macro") << u"mnuEditMacro"_qs << false << macro;
        QTest::newRow("Edit Lookup File") << u"mnuLUF"_qs << false << table;
        QTest::newRow("instruction") << u"!ESPT"_qs << false << table;
        QTest::newRow("player") << u"player"_qs << false << notes;
        QTest::newRow("Open Data File, editor starts") << u"mnuOpenDat"_qs << true << data;
        QTest::newRow("player, editor starts") << u"player"_qs << true << notes;
    }
    void noEditor()
    {
        QFETCH(QString, road);
        QFETCH(bool, starts);
        QFETCH(QString, file);
        Fixture t;
        file.replace(u"~"_qs, t.programDir()).replace(u"@"_qs, t.app().paths().toNative(t.app().state().DocPath));
        // The editor that starts is a script that writes down the file it was given, beside itself.
        const QString editor = t.root() + (starts ? u"/editor"_qs : u"/no such editor"_qs);
        const QString record = editor + u".out"_qs;
        if (starts) {
            QFile script(editor);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script writes to "$0.tmp" and then renames it to "$0.out", the path in record.
            // The file therefore appears only when complete, and the test cannot read it half
            // written.
            script.write("#!/bin/sh\nprintf %s \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
            script.close();
            // A newly written file is not executable, and without this bit the system would refuse
            // to start the script.
            QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        }
        const QByteArray before = qgetenv("TRACEWELL_TEXT_EDITOR");
        // qgetenv gives an empty value both for an unset variable and for an empty one, so whether
        // it was set has to be kept separately.
        const bool wasSet = qEnvironmentVariableIsSet("TRACEWELL_TEXT_EDITOR");
        // The environment belongs to the whole process and would reach later rows. A guard is
        // needed because a failing QVERIFY or QCOMPARE returns from the function at once.
        const auto restore = qScopeGuard([&] {
            if (wasSet)
                qputenv("TRACEWELL_TEXT_EDITOR", before);
            else
                qunsetenv("TRACEWELL_TEXT_EDITOR");
        });
        qputenv("TRACEWELL_TEXT_EDITOR", QFile::encodeName(editor));
        // Takes out the recording launcher, so that the program really tries to start the editor.
        t.app().dialogs().setTextEditorLauncher({});

        OptionsDialog& o = t.app().options();
        // The blank in the name shows that the file reaches the editor as one argument: the script
        // writes down only "$1".
        o.txtDatFileName->setText(u"data log.txt"_qs);
        o.txtMsgFileName->setText(u"messages.txt"_qs);
        t.writeProgramFile(u"Macro/pump.twm"_qs, "");
        t.writeProgramFile(u"Data/notes.txt"_qs, "");
        t.openFileAnswer = t.programDir() + u"Macro/pump.twm"_qs;
        t.app().state().StartUpMac = u"PUMP.TWM"_qs;
        if (road == u"player") {
            t.click("mnuDatPlayer");
            PlayerWindow& w = t.app().playerWindow().form();
            // The list needs its final layout before the position of a row in it can be used.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.Command3->click();  // "Data"
            const QList<QListWidgetItem*> item = w.File1->findItems(u"notes.txt"_qs, Qt::MatchExactly);
            // Must come before constFirst(), which may not be called on an empty list.
            QCOMPARE(item.size(), 1);
            const QPoint at = w.File1->visualItemRect(item.constFirst()).center();
            // Item views take mouse events on their viewport, and visualItemRect gives its
            // coordinates there too. The single click picks the row, as a user's would, before the
            // double click opens it.
            QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w.File1->viewport(), Qt::LeftButton, {}, at);
        } else if (road.startsWith(u'!')) {
            t.run(road + u'\r');
        } else {
            t.click(qPrintable(road));
        }

        if (starts) {
            QVERIFY(t.messageBoxes.isEmpty());
            // The editor is a separate process, so its record turns up some time after the command
            // has returned.
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(record), "the started editor writing down its file", 20000);
            QCOMPARE(QString::fromLocal8Bit(TestApp::readFile(record)), file);
        } else if (road == u"player") {
            QCOMPARE(t.messageBoxes, QStringList{u"An unspecified error occurred loading the file"_qs});
        } else {
            QCOMPARE(t.messageBoxes.size(), 1);
            // The box must name both the file and the variable, so the user learns what was not
            // opened and which setting to correct.
            QVERIFY2(t.messageBoxes.constFirst().contains(file), qPrintable(t.messageBoxes.constFirst()));
            QVERIFY2(t.messageBoxes.constFirst().contains(u"TRACEWELL_TEXT_EDITOR"_qs), qPrintable(t.messageBoxes.constFirst()));
        }
    }

    void loggingSwitches()
    {
        Fixture t;
        t.click("mnuAutoTime");
        QVERIFY(t.w().isChecked(u"mnuAutoTime"_qs));
        QVERIFY(!t.w().isChecked(u"mnuAutoPoints"_qs));
        QVERIFY(t.panel("logging").endsWith(u"-T"_qs));
        // Time and points exclude each other: switching one on takes the mark off the other, and
        // the ending of the panel changes from "-T" to "-P".
        t.click("mnuAutoPoints");
        QVERIFY(!t.w().isChecked(u"mnuAutoTime"_qs));
        QVERIFY(t.w().isChecked(u"mnuAutoPoints"_qs));
        QVERIFY(t.panel("logging").endsWith(u"-P"_qs));

        const struct {
            const char* item;
            QChar letter;
        } rows[] = {{"mnuSavDat", u'D'},   {"mnuSaveMsgs", u'M'},  {"mnuAutoSave", u'F'},
                    {"mnuAutoSnap", u'S'}, {"mnuAutoPrint", u'P'}};
        for (const auto& r : rows) {
            for (bool on : {true, false}) {
                t.click(r.item);
                QCOMPARE(t.w().isChecked(QLatin1String(r.item)), on);
                // chopped(2) cuts off the "-P" ending left by the points switch. The print switch
                // uses the letter P as well, so with the ending kept P would be found even when
                // printing is off.
                QCOMPARE(t.panel("logging").chopped(2).contains(r.letter), on);
            }
        }
    }

    // The logging switches work from the menu as "!SAVD ON" and "!SAVM ON" work, and open or
    // close nothing: the next line logged opens its file, and a log switched off takes no more
    // lines (the data log stays open all the same).
    void logSwitchesFromTheMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QChar>("letter");
        QTest::newRow("data") << u"mnuSavDat"_qs << u"!SAVD ON"_qs << u"1,2"_qs << u"SDat.txt"_qs << QChar(u'D');
        QTest::newRow("messages") << u"mnuSaveMsgs"_qs << u"!SAVM ON"_qs << u"hello"_qs << u"SMsg.txt"_qs
                                  << QChar(u'M');
    }
    void logSwitchesFromTheMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, instruction);
        QFETCH(QString, line);
        QFETCH(QString, file);
        QFETCH(QChar, letter);
        Fixture t;
        t.plotting();
        Logs& logs = t.app().logs();
        const bool data = file == u"SDat.txt"_qs;
        t.run(u"!TSMP OFF\r"_qs);
        t.w().menuItem(item)->trigger();
        QVERIFY(t.w().isChecked(item));
        QVERIFY(t.panel("logging").contains(letter));
        // Switching on must not create the file; only a logged line does that.
        QVERIFY(!QFile::exists(t.doc(file)));
        QVERIFY(!logs.dataLogOpen);
        t.w().menuItem(item)->trigger();
        QVERIFY(!t.w().isChecked(item));

        t.run(instruction + u'\r');
        t.run(line + u'\r');
        QCOMPARE(t.lines(file), 1);
        t.w().menuItem(item)->trigger();  // logging stops from the menu
        QVERIFY(!t.w().isChecked(item));
        QVERIFY(!t.panel("logging").contains(letter));
        // True for the data log, which stays open after being switched off; false for messages,
        // because no data line was logged in that row.
        QCOMPARE(logs.dataLogOpen, data);
        t.run(line + u'\r');
        // Still one line: an open log takes nothing while its switch is off.
        QCOMPARE(t.lines(file), 1);
        t.w().menuItem(item)->trigger();
        t.run(line + u'\r');
        // Two lines, not one: switching on again carries on the same file and does not begin it
        // anew.
        QCOMPARE(t.lines(file), 2);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // "Time Stamp data and messages" flips the toolbar's "TimeStamp", which the log writers
    // read, and its mark follows the button whichever of the two was pressed last.
    void timeStamp_data()
    {
        // Stamping is on at the start and each press flips it, so an even number of presses ends
        // stamped and an odd number unstamped, whichever control was used.
        QTest::addColumn<QStringList>("presses");  // "menu" or "tool", in order
        QTest::addColumn<bool>("stamped");
        QTest::newRow("none") << QStringList{} << true;
        QTest::newRow("menu") << QStringList{u"menu"_qs} << false;
        QTest::newRow("menu twice") << QStringList{u"menu"_qs, u"menu"_qs} << true;
        QTest::newRow("tool, then menu") << QStringList{u"tool"_qs, u"menu"_qs} << true;
        QTest::newRow("menu, then tool") << QStringList{u"menu"_qs, u"tool"_qs} << true;
        QTest::newRow("tool twice, then menu") << QStringList{u"tool"_qs, u"tool"_qs, u"menu"_qs} << false;
    }
    void timeStamp()
    {
        QFETCH(QStringList, presses);
        QFETCH(bool, stamped);
        Fixture t;
        t.plotting();
        Toolbar& bar = *t.w().tbToolBar;
        for (const QString& p : presses) {
            (p == u"menu"_qs ? t.w().menuItem(u"mnuTimeStamp"_qs) : bar.button(u"TimeStamp"_qs))->trigger();
            // Compared after every press, not just at the end, so a mark that lags one press
            // behind cannot be hidden by a later one.
            QCOMPARE(t.w().isChecked(u"mnuTimeStamp"_qs), bar.value(u"TimeStamp"_qs) == 1);
        }
        QCOMPARE(bar.value(u"TimeStamp"_qs), stamped ? 1 : 0);
        t.run(u"!SAVD ON\r1,2\r"_qs);
        // Closed before reading, so the result does not depend on when written lines reach the
        // disk.
        t.app().logs().CloseDatFile();
        const QString logged = QString::fromLatin1(t.readFile(t.doc(u"SDat.txt"_qs)));
        // The stamp's form is "nn/nn/nn nn:nn:nn.nn," at the very start of the file, ahead of the
        // record itself.
        static const QRegularExpression stamp(u"^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d,"_qs);
        QVERIFY2(stamp.match(logged).hasMatch() == stamped, qPrintable(logged));
    }

    // The delete commands ask first, and No leaves the log as it was. "Delete Data File" closes
    // the data log and lets what waits run once before the file goes: a line logged then goes
    // with the file, and the next line begins a new file of its own.
    void deleteLogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("yes");
        for (const bool yes : {false, true}) {
            QTest::newRow(yes ? "data, yes" : "data, no")
                << u"mnuDelDat"_qs << u"Are you sure you wish to delete the date file?"_qs << yes;
            QTest::newRow(yes ? "messages, yes" : "messages, no")
                << u"mnuDelMsgs"_qs << u"Are you sure you wish to delete the message file?"_qs << yes;
        }
    }
    void deleteLogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        Fixture t;
        t.plotting();
        Logs& logs = t.app().logs();
        const bool data = item == u"mnuDelDat"_qs;
        const QString file = data ? u"SDat.txt"_qs : u"SMsg.txt"_qs;
        const QString line = data ? u"1,2\r"_qs : u"hello\r"_qs;
        t.run(u"!TSMP OFF\r!SAVD ON\r!SAVM ON\r"_qs + line);
        const QByteArray before = t.readFile(t.doc(file));
        QCOMPARE(t.lines(file), 1);
        // An event that waits behind the question: a line from the device.
        bool ran = false;
        // Both flags start at the opposite of what the Yes case expects, so an event that never
        // ran cannot pass for one that saw the right state.
        bool openThen = true;
        bool fileThen = false;
        // The timer's context object. When the function returns with the event still pending, as
        // in the No and message rows, its destruction cancels the call, which would otherwise use
        // locals that no longer exist.
        QObject waiting;
        QTimer::singleShot(0, &waiting, [&] {
            ran = true;
            openThen = logs.dataLogOpen;
            fileThen = QFile::exists(t.doc(file));
            t.run(line);
        });
        t.yesNoAnswer = yes;
        t.w().menuItem(item)->trigger();
        QCOMPARE(t.messageBoxes, QStringList{question});
        // Only a confirmed "Delete Data File" lets waiting events run before it returns; the other
        // three rows must finish without touching them.
        QCOMPARE(ran, data && yes);
        if (!yes) {
            QCOMPARE(t.readFile(t.doc(file)), before);
            // After No the data log is still open in the data rows; in the message rows it was
            // never opened, as only "hello" was sent.
            QCOMPARE(logs.dataLogOpen, data);
            return;
        }
        QVERIFY(!QFile::exists(t.doc(file)));
        if (!data)
            return;
        // Together with the next check this fixes the order: the log is closed, waiting events
        // run, and only then is the file removed.
        QVERIFY(!openThen);
        QVERIFY(fileThen);
        t.run(u"5,6\r"_qs);
        logs.CloseDatFile();
        // One line means that neither the first record nor the one logged by the waiting event
        // came back.
        QCOMPARE(t.lines(file), 1);
        // The comma before "5,6" shows that a record has something ahead of its values even with
        // time stamps switched off.
        QVERIFY(t.readFile(t.doc(file)).endsWith(",5,6\r\n"));
    }

    // The message switch touches no file: with a message log that cannot be written, switching
    // it neither beeps nor shows "A file error occurred" (the box its own failure would show);
    // the message that cannot be logged is reported on the pass's own road.
    void saveMessagesOpensNoFile()
    {
        Fixture t;
        const QString blocker = t.doc(u"blocker"_qs);
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A path that goes through a plain file as if it were a folder cannot be opened by any
        // user, whereas a read-only file might still be writable for an administrator.
        t.app().options().txtMsgFileName->setText(blocker + u"/SMsg.txt"_qs);
        // The count so far is the base for comparison, since the start itself may already have
        // beeped.
        const int beeps = t.app().sound().beeps();
        t.click("mnuSaveMsgs");
        QVERIFY(t.w().isChecked(u"mnuSaveMsgs"_qs));
        QCOMPARE(t.app().sound().beeps(), beeps);
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(t.logLines().isEmpty());
        t.run(u"hello\r"_qs);
        // The failed message leaves exactly one line in the program's log. The checks that follow
        // show that this failure, too, gave neither a beep nor a box.
        QCOMPARE(t.logLines().size(), 1);
        t.click("mnuSaveMsgs");
        QVERIFY(!t.w().isChecked(u"mnuSaveMsgs"_qs));
        QCOMPARE(t.app().sound().beeps(), beeps);
        QVERIFY(t.messageBoxes.isEmpty());
    }
    // The Logging menu's shortcuts work while the menus are hidden, as every start leaves them.
    void shortcutsWithoutMenus_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("item");      // the switch the keys flip; empty: they ask
        QTest::addColumn<QString>("question");  // the question they ask
        QTest::newRow("Ctrl+F5") << QKeySequence(u"Ctrl+F5"_qs) << u"mnuSavDat"_qs << u""_qs;
        QTest::newRow("Ctrl+Shift+F5") << QKeySequence(u"Ctrl+Shift+F5"_qs) << u""_qs
                                       << u"Are you sure you wish to delete the date file?"_qs;
        QTest::newRow("Ctrl+F6") << QKeySequence(u"Ctrl+F6"_qs) << u"mnuSaveMsgs"_qs << u""_qs;
        QTest::newRow("Ctrl+Shift+F6") << QKeySequence(u"Ctrl+Shift+F6"_qs) << u""_qs
                                       << u"Are you sure you wish to delete the message file?"_qs;
        QTest::newRow("Ctrl+F7") << QKeySequence(u"Ctrl+F7"_qs) << u"mnuAutoSave"_qs << u""_qs;
        QTest::newRow("Ctrl+F12") << QKeySequence(u"Ctrl+F12"_qs) << u"mnuAutoTime"_qs << u""_qs;
    }
    void shortcutsWithoutMenus()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, item);
        QFETCH(QString, question);
        Fixture t;
        // The precondition of the whole test: with the menus showing, the keys would prove nothing
        // about hidden ones.
        QVERIFY(!t.w().isChecked(u"mnuShowMenu"_qs));
        t.w().show();
        t.w().activateWindow();
        // Shortcuts are delivered only to the active window, so keys sent earlier would be lost.
        QVERIFY(QTest::qWaitForWindowActive(&t.w()));
        QVERIFY(!t.w().menuBar()->isVisible());
        // The delete shortcuts need only to ask their question; answering No keeps them from going
        // any further.
        t.yesNoAnswer = false;
        QTest::keySequence(&t.w(), keys);
        // One press is enough, because these switches are off after a start.
        if (!item.isEmpty())
            QVERIFY(t.w().isChecked(item));
        QCOMPARE(t.messageBoxes, question.isEmpty() ? QStringList{} : QStringList{question});
    }
};

// Supplies main() with a QApplication, which the windows need. The moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file, not in a header.
QTEST_MAIN(TstMacroCommands)
#include "tst_macrocommands.moc"
