// The File and Help menus: New Plot's two questions, the snapshot and print options, the start-
// up and error switches, Exit, and the help document, web pages, release notes and About window
// handed to the desktop's opener (recorded here; its failure scripted).

#include "app/FileHelpCommands.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/WebAddresses.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "ObjectFixture.h"
#include "ui/AboutWindow.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// Starting the program in the constructor means each test, and each data row, gets its own running
// program with its main window. Anything a test scripts afterwards (answers, opener, files) is
// therefore set after the start and before the click that uses it.
struct Fixture : TestApp {
    explicit Fixture(const std::function<void(TestApp&)>& prepare = {}) : TestApp(prepare) { app().start(); }
    MainWindow& w() { return app().mainWindow(); }
    // Goes through the menu action, so the test covers the item's wiring as well as its command.
    // Hiding an action does not block trigger(), which is how the hidden items below can still be
    // run.
    void click(const QString& item) { w().menuItem(item)->trigger(); }
    QString buffer() { return app().rawdatain().text(); }
};

}  // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name without it and runs the
// latter once per row. The names and types in QFETCH must match the columns added there. No state
// passes from one test to the next, since each builds its own Fixture.
class TstFileHelp : public QObject {
    Q_OBJECT
private slots:
    void itemsAreEnabled_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("visible");
        // The item's name doubles as the row's tag, so a failure names the menu item concerned.
        for (const char* i : {"mnuNew", "mnuSnapshot", "mnuFilePageSetup", "mnuSize", "mnuMultiPrint", "mnuPrintNow",
                              "mnuKillPrint", "mnuForm", "mnuAutoConnect", "mnuFileExit", "mnuHelpContents",
                              "mnuOnLine", "mnuOnLineSamples", "mnuNotes", "mnuUpdate", "mnuHelpAbout"})
            QTest::newRow(i) << QString::fromLatin1(i) << true;
        // These two items must exist but stay hidden, so both checks expect false for them.
        QTest::newRow("mnuErrorStop") << u"mnuErrorStop"_qs << false;
        QTest::newRow("mnu_assoc") << u"mnu_assoc"_qs << false;
    }
    void itemsAreEnabled()
    {
        QFETCH(QString, item);
        QFETCH(bool, visible);
        Fixture t;
        // A hidden item counts as disabled; its command is wired all the same (below).
        QCOMPARE(t.w().menuItem(item)->isEnabled(), visible);
        QCOMPARE(t.w().menuItem(item)->isVisible(), visible);
    }

    // The first question restores the defaults; the second, asked only while there are plot
    // objects, replaces the whole buffer with the object clear, and whatever its answer clears
    // "Run default macro on New Plot".
    void newPlot_data()
    {
        // "answers" are the replies to the questions in order, "questions" how many must be asked,
        // and "defaults" whether the first reply restored the defaults. "buffer" is the entire
        // text expected afterwards, so a clear command appended to the waiting line would fail as
        // surely as a missing one.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("objects");
        QTest::addColumn<bool>("markBefore");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<bool>("markAfter");
        const QString waiting = u"!ZZWT\r"_qs;
        const QString clear = u"!POBJ clear(CR)!PPER 100,100\r"_qs;
        // Traced: with two objects and the mark set, "no" keeps the title, then "yes" replaces the
        // waiting line with the clear text, and the mark goes off. The next row answers "no"
        // twice: the waiting line stays, yet the mark still goes off, because asking the second
        // question is enough.
        QTest::newRow("no, then yes") << QList<bool>{false, true} << 2 << true << 2 << false << clear << false;
        QTest::newRow("no, then no") << QList<bool>{false, false} << 2 << true << 2 << false << waiting << false;
        QTest::newRow("yes, then no") << QList<bool>{true, false} << 2 << false << 2 << true << waiting << false;
        QTest::newRow("yes, then yes") << QList<bool>{true, true} << 1 << false << 2 << true << clear << false;
        // Without objects the second question is not asked, so after "no" nothing changes and the
        // mark stays set. The rows whose first answer is "yes" all start unmarked, so the clearing
        // of the mark is shown by the two rows above that begin with "no".
        QTest::newRow("no objects, no") << QList<bool>{false} << 0 << true << 1 << false << waiting << true;
        QTest::newRow("no objects, yes") << QList<bool>{true} << 0 << false << 1 << true << waiting << false;
    }
    void newPlot()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, objects);
        QFETCH(bool, markBefore);
        QFETCH(int, questions);
        QFETCH(bool, defaults);
        QFETCH(QString, buffer);
        QFETCH(bool, markAfter);
        Fixture t;
        int newMacs = 0;
        // Counts the calls of the hook: it must run once when the defaults are restored and not at
        // all otherwise.
        t.w().hooks.NewMac = [&] { ++newMacs; };
        // The records are blank because only their presence matters: one object brings up the
        // second question just as two do.
        for (int i = 0; i < objects; ++i)
            tw::test::addRecord(t.app(), QString(), QString());
        t.check(u"mnuNewPStartup"_qs, markBefore);
        // A title that is not empty serves as the probe for the defaults: restoring them empties
        // it, and a "no" leaves "Kept" in place.
        t.app().state().PlotTitle = u"Kept"_qs;
        // The waiting line stays put: the defaults let events run, and the pump would take it.
        t.app().pump().Timer3->stop();
        t.app().pump().Timer4->stop();
        t.app().rawdatain().setText(u"!ZZWT\r"_qs);
        // Messages left from the start and the set-up are dropped, so that the size checked below
        // counts New Plot's own questions alone.
        t.messageBoxes.clear();
        t.yesNoAnswers = answers;

        t.click(u"mnuNew"_qs);

        // The yes/no questions are recorded in messageBoxes like plain messages, in the order
        // asked.
        QCOMPARE(t.messageBoxes.size(), questions);
        QCOMPARE(t.messageBoxes.value(0), u"Delete current drawing & configurations?"_qs);
        if (questions > 1)
            QCOMPARE(t.messageBoxes.value(1), u"Delete control objects?"_qs);
        QCOMPARE(t.app().state().PlotTitle.isEmpty(), defaults);
        QCOMPARE(newMacs, defaults ? 1 : 0);
        QCOMPARE(t.buffer(), buffer);
        QCOMPARE(t.w().isChecked(u"mnuNewPStartup"_qs), markAfter);
    }

    void autoConnectIsStored()
    {
        // The setting is read back after each click, so the command itself must store it, as the
        // text "True" or "False", and not leave that to the program's exit.
        Fixture t;
        t.click(u"mnuAutoConnect"_qs);
        QVERIFY(t.w().isChecked(u"mnuAutoConnect"_qs));
        QCOMPARE(t.app().settings().get(u"Settings"_qs, u"AutoConnect"_qs), u"True"_qs);
        t.click(u"mnuAutoConnect"_qs);
        QVERIFY(!t.w().isChecked(u"mnuAutoConnect"_qs));
        QCOMPARE(t.app().settings().get(u"Settings"_qs, u"AutoConnect"_qs), u"False"_qs);
    }

    void errorStopTogglesAndStaysHidden()
    {
        Fixture t;
        QVERIFY(!t.w().isChecked(u"mnuErrorStop"_qs));
        t.click(u"mnuErrorStop"_qs);
        QVERIFY(t.w().isChecked(u"mnuErrorStop"_qs));
        t.click(u"mnuErrorStop"_qs);
        QVERIFY(!t.w().isChecked(u"mnuErrorStop"_qs));
        QVERIFY(!t.w().menuItem(u"mnuErrorStop"_qs)->isVisible());
        // Update Associations does nothing.
        const QString before = t.buffer();
        // The buffer is compared with its text just before the click, so whatever the start left
        // in it does not matter.
        t.click(u"mnu_assoc"_qs);
        QCOMPARE(t.buffer(), before);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // Exit closes the main window: refused with the exit text while connected, else unloaded
    // (the placement is saved).
    void exitClosesTheWindow_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("disconnected") << false;
        QTest::newRow("connected") << true;
    }
    void exitClosesTheWindow()
    {
        QFETCH(bool, connected);
        Fixture t;
        t.w().show();
        // The mark on mnuConnect is all this test sets up to count as connected.
        t.check(u"mnuConnect"_qs, connected);
        t.click(u"mnuFileExit"_qs);
        QCOMPARE(t.messageBoxes.contains(t.app().state().ExitErrorText), connected);
        QCOMPARE(t.w().isVisible(), connected);
        // "MainState" serves as the sign that the window was really unloaded. The check relies on
        // nothing having stored it earlier: in the connected row it must still be absent after the
        // refused exit.
        QCOMPARE(t.app().settings().contains(SettingsStore::titleApp(), u"Settings"_qs, u"MainState"_qs), !connected);
        t.check(u"mnuConnect"_qs, false);
    }

    // The help document is the program folder's "Tracewell.chm", found whatever its case.
    void helpContents_data()
    {
        // "openerWorks" scripts the desktop's reply, while "opened" is the outcome expected. They
        // differ in the "missing" row, where a working opener is no help because there is no file
        // to hand over.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("openerWorks");
        QTest::addColumn<bool>("opened");
        QTest::newRow("exact") << u"Tracewell.chm"_qs << true << true;
        QTest::newRow("other case") << u"TRACEWELL.Chm"_qs << true << true;
        QTest::newRow("missing") << QString() << true << false;
        QTest::newRow("nothing opens it") << u"Tracewell.chm"_qs << false << false;
    }
    void helpContents()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, openerWorks);
        QFETCH(bool, opened);
        Fixture t;
        // The file is written after the program has started, so the command has to look in the
        // folder when it is clicked.
        if (!fileName.isEmpty())
            t.writeProgramFile(fileName, "help");
        t.openerWorks = openerWorks;
        QCOMPARE(t.w().menuItem(u"mnuHelpContents"_qs)->shortcut(), QKeySequence(Qt::Key_F1));
        t.click(u"mnuHelpContents"_qs);
        // With a file present, the expected path carries the file's own spelling, for example
        // "TRACEWELL.Chm", not the standard one. Without a file, the message names the standard
        // spelling.
        const QString path = t.programDir() + (fileName.isEmpty() ? u"Tracewell.chm"_qs : fileName);
        // A file that exists is handed to the opener even in the row where the opener fails, so
        // the address is recorded there too. A missing file must not reach the opener at all.
        if (!fileName.isEmpty())
            QCOMPARE(t.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
        else
            QVERIFY(t.openedUrls.isEmpty());
        // One text covers both failures, the missing file and the opener that refuses it.
        const QStringList report{u"The help file "_qs + path + u" could not be opened."_qs};
        QCOMPARE(t.messageBoxes, opened ? QStringList() : report);
    }

    void releaseNotes_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("missing") << false;
    }
    void releaseNotes()
    {
        QFETCH(bool, present);
        Fixture t;
        const QString path = t.programDir() + u"twp_dist_notes.htm"_qs;
        if (present)
            t.writeProgramFile(u"twp_dist_notes.htm"_qs, "<html></html>");
        // A missing file is reported without calling the opener. The text begins "The file",
        // unlike the help document's "The help file".
        t.click(u"mnuNotes"_qs);
        QCOMPARE(t.openedUrls, present ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
        QCOMPARE(t.messageBoxes,
                 present ? QStringList() : QStringList{u"The file "_qs + path + u" could not be opened."_qs});
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openerWorks");
        // Each page gets two rows, one per opener result; the suffix keeps the tags apart, as in
        // "Updates" and "Updates, failing".
        for (bool works : {true, false}) {
            const char* tag = works ? "" : ", failing";
            QTest::addRow("On-Line Help%s", tag) << u"mnuOnLine"_qs << onlineHelpAddress() << works;
            QTest::addRow("On-Line Samples%s", tag) << u"mnuOnLineSamples"_qs << onlineSamplesAddress() << works;
            QTest::addRow("Updates%s", tag) << u"mnuUpdate"_qs << updatesAddress() << works;
        }
    }
    void webPages()
    {
        QFETCH(QString, item);
        QFETCH(QString, address);
        QFETCH(bool, openerWorks);
        Fixture t;
        t.openerWorks = openerWorks;
        t.click(item);
        // The opener is called exactly once whatever it answers: a failure is reported with the
        // address and not tried again.
        QCOMPARE(t.openedUrls, QList<QUrl>{QUrl(address)});
        QVERIFY(address.startsWith(u"https://"_qs));
        QCOMPARE(t.messageBoxes, openerWorks ? QStringList()
                                             : QStringList{u"The address "_qs + address + u" could not be opened."_qs});
    }

    // The three web pages are different pages.
    void webPagesDiffer()
    {
        // A set drops duplicates, so its size equals the list's only if no two entries match. The
        // product page is in the list too, so four addresses must differ, not just the three
        // behind the menu items.
        const QStringList all{onlineHelpAddress(), onlineSamplesAddress(), updatesAddress(), productPageAddress()};
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }

    void aboutIsModelessAndBroughtForward()
    {
        Fixture t;
        // The window is made by the first command, so until then the accessor gives null.
        QVERIFY(!t.app().fileHelpCommands().frmAbout());
        t.click(u"mnuHelpAbout"_qs);
        AboutWindow* about = t.app().fileHelpCommands().frmAbout();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), u"About Tracewell"_qs);
        // A second command shows the same window as it stands: its version line is not rebuilt.
        about->lblVersion->setText(u"marked"_qs);
        t.click(u"mnuHelpAbout"_qs);
        QCOMPARE(t.app().fileHelpCommands().frmAbout(), about);
        QCOMPARE(about->lblVersion->text(), u"marked"_qs);
        // OK closes and destroys it; the command then makes a new one.
        QTest::mouseClick(about->cmdOK, Qt::LeftButton);
        // The check is repeated while events run, as the window need not be gone when the click
        // returns. The pointer "about" must not be used from here on.
        QTRY_VERIFY(!t.app().fileHelpCommands().frmAbout());
        t.click(u"mnuHelpAbout"_qs);
        QVERIFY(t.app().fileHelpCommands().frmAbout());
        // The real version text in place of "marked" proves that this is a newly built window.
        QCOMPARE(t.app().fileHelpCommands().frmAbout()->lblVersion->text(), u"Version 3 Release:0.1d"_qs);
    }

    // Take Snapshot writes under the snapshot name, trimmed; blanks only give "Untilted".
    void snapshotName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks") << u"   "_qs << u"Untilted"_qs;
        QTest::newRow("empty") << QString() << u"Untilted"_qs;
        QTest::newRow("trimmed") << u"  Run7 "_qs << u"Run7"_qs;
    }
    void snapshotName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Fixture t;
        // The name comes from the field in the options window, which is set here without opening
        // that window.
        t.app().options().txtAutoSnap->setText(name);
        t.click(u"mnuSnapshot"_qs);
        const QString file = t.app().snapshots().LastSnapName;
        // Only the start and the end of the name are compared, which leaves room for whatever the
        // program puts between them. "  Run7 " must thus give a file beginning "Run7" and ending
        // ".jpg". The spelling "Untilted" is part of what is checked.
        QVERIFY2(file.startsWith(expected) && file.endsWith(u".jpg"_qs), qPrintable(file));
        QVERIFY(QFileInfo::exists(t.app().snapshots().LastSnapPath));
    }

    // Plot Size takes the answer's leading number, without a range check.
    void plotSize_data()
    {
        // Traced: "75 %" is read up to the blank, giving 75 and the caption "Plot Size (75%)".
        // "big" has no leading number and gives 0. A cancelled question returns an empty string
        // and ends the same way, so cancelling sets the size to 0 and does not keep the previous
        // one.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("caption");
        QTest::newRow("50") << u"50"_qs << 50.0 << u"Plot Size (50%)"_qs;
        QTest::newRow("75 %") << u"75 %"_qs << 75.0 << u"Plot Size (75%)"_qs;
        QTest::newRow("fraction") << u"12.5"_qs << 12.5 << u"Plot Size (12.5%)"_qs;
        QTest::newRow("letters") << u"big"_qs << 0.0 << u"Plot Size (0%)"_qs;
        QTest::newRow("cancelled") << QString() << 0.0 << u"Plot Size (0%)"_qs;
    }
    void plotSize()
    {
        QFETCH(QString, answer);
        QFETCH(double, size);
        QFETCH(QString, caption);
        Fixture t;
        QStringList prompts;
        // Answers the input question in place of the user and keeps the prompt, so that the
        // comparison below also proves it was asked exactly once.
        t.app().dialogs().setAnswerer([&](const QString& prompt, const QString&) {
            prompts << prompt;
            return answer;
        });
        t.click(u"mnuSize"_qs);
        QCOMPARE(prompts, QStringList{u"Enter size of the printed plot in %"_qs});
        QCOMPARE(t.app().state().printSizePercent, size);
        QCOMPARE(t.w().menuItem(u"mnuSize"_qs)->text(), caption);
    }

    void multiplePlotsToggles()
    {
        Fixture t;
        t.click(u"mnuMultiPrint"_qs);
        QVERIFY(t.w().isChecked(u"mnuMultiPrint"_qs));
        t.click(u"mnuMultiPrint"_qs);
        QVERIFY(!t.w().isChecked(u"mnuMultiPrint"_qs));
    }

    // Print now and Delete print job put the shared page's position back and free both items.
    void printJobEnds_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Print now") << u"mnuPrintNow"_qs;
        QTest::newRow("Delete print job") << u"mnuKillPrint"_qs;
    }
    void printJobEnds()
    {
        QFETCH(QString, item);
        Fixture t;
        Printing& p = t.app().printing();
        // Sets up a shared page already in use: a position away from the origin and both items
        // disabled. Without these starting values the checks below would pass even if the command
        // did nothing.
        p.PrintOffsetX = 4000;
        p.PrintOffsetY = 3000;
        t.w().menuItem(u"mnuMultiPrint"_qs)->setEnabled(false);
        t.w().menuItem(u"mnuSize"_qs)->setEnabled(false);
        t.click(item);
        // The offsets are 16-bit fields, and QCOMPARE wants both sides of the same type, hence the
        // cast of the zero.
        QCOMPARE(p.PrintOffsetX, qint16(0));
        QCOMPARE(p.PrintOffsetY, qint16(0));
        QVERIFY(t.w().menuItem(u"mnuMultiPrint"_qs)->isEnabled());
        QVERIFY(t.w().menuItem(u"mnuSize"_qs)->isEnabled());
    }

    // Checking the whole-window item shows the desktop message and ticks the options box;
    // unchecking shows nothing.
    void entireForm()
    {
        Fixture t;
        QCheckBox* box = t.app().options().chkForm;
        t.click(u"mnuForm"_qs);
        QVERIFY(t.w().isChecked(u"mnuForm"_qs));
        // The menu mark and the options box must agree after each click: 1 with the mark on, 0
        // with it off.
        QCOMPARE(OptionsDialog::value(box), 1);
        QCOMPARE(t.messageBoxes, QStringList{u"To use the entire form, it must\r\nremain visible on the desktop."_qs});
        t.messageBoxes.clear();
        t.click(u"mnuForm"_qs);
        QVERIFY(!t.w().isChecked(u"mnuForm"_qs));
        QCOMPARE(OptionsDialog::value(box), 0);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    void pageSetupUsesTheProgramsPrinter()
    {
        Fixture t;
        QList<QPrinter*> shown;
        // Stands in for the page set-up dialog: it notes which printer it was given and returns
        // false, as for a dialog that was not accepted. That must not lead to a message.
        t.app().dialogs().setPrintSetup([&](QPrinter& p) {
            shown << &p;
            return false;
        });
        t.click(u"mnuFilePageSetup"_qs);
        // Addresses are compared, so a copy of the printer with equal settings would fail: the
        // dialog has to work on the very object that the printing code holds.
        QCOMPARE(shown, QList<QPrinter*>{&t.app().printing().printer()});
        QVERIFY(t.messageBoxes.isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstFileHelp)
#include "tst_filehelp.moc"
