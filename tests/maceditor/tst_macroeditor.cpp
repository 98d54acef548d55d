// The macro editor window in a whole program: its pages and layout, the resize rules, the
// caption, the file commands with their dialogs and messages, the "Set" of the timer interval,
// the boxes that mirror main-menu switches, and the ways the rest of the program reaches it.

#include "app/FileHelpCommands.h"
#include "ShownText.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Twips.h"
#include "files/PlotFiles.h"
#include "maceditor/MacroEditor.h"
#include "macro/MacroEngine.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// Expected after a failed open and after a failed write. The comparison is exact, so the spelling
// here has to match the program's text letter for letter.
const QString kUnspecified = u"An unspecified error occured."_qs;
// Comes up after a new name has been picked in the Save dialog, not on a plain Save to a known
// macro file. The tests that meet it set yesNoAnswer to false, so the pages are written as they
// stand.
const QString kRebuild =
    u"The path of the file may have changed.\r\nWould you like to rebuild the object macro to update paths?"_qs;

// One running program per test. Since the constructor starts it, a test can use the editor and the
// main window as soon as its Fixture exists.
struct Fixture : TestApp {
    Fixture() { app().start(); }
    MacroEditor& e() { return app().macroEditor(); }
    MainWindow& w() { return app().mainWindow(); }
    // The save dialog's answers (empty: Cancel), and the start names it was shown with.
    QStringList saveStarts;
    // One callback serves both open and save dialogs, so installing it for saving also takes over
    // opening. The open branch therefore has to record the start name in fileDialogStarts and
    // return openFileAnswer itself. Calling this again changes the answer but does not clear
    // saveStarts, so counts run on through a test.
    void answerSave(const QString& chosen)
    {
        app().dialogs().setFileChooser([this, chosen](bool save, const QString& start) {
            if (!save) {
                fileDialogStarts << start;
                return openFileAnswer;
            }
            saveStarts << start;
            return chosen;
        });
    }
    QString macroPath(const QString& name) { return programDir() + u"Macro/"_qs + name; }
    // Opens a file by path without a dialog. OpenMac gets local variables, so anything it writes
    // into them is dropped; tests judge the result by the editor's state and by messageBoxes.
    void open(const QString& path)
    {
        QString p = path, title;
        e().OpenMac(-1, p, title);
    }
    // The frame in front: the last page frame in the window's stacking order.
    QGroupBox* front()
    {
        // Qt keeps sibling widgets in stacking order in children(), and raising one moves it to
        // the end, so the last group box found is the topmost. Only direct children of the window
        // are looked at, and the result is null if there is none.
        QGroupBox* last = nullptr;
        for (QObject* o : e().children())
            if (auto* g = qobject_cast<QGroupBox*>(o))
                last = g;
        return last;
    }
};

}  // namespace

// QTest runs each private slot as a test, except that a slot ending in "_data" supplies the rows
// for the slot of the same name. Every test builds its own Fixture, so none depends on what an
// earlier one left behind.
class TstMacroEditor : public QObject {
    Q_OBJECT
private slots:
    void loadsHiddenWithItsPages()
    {
        Fixture t;
        MacroEditor& e = t.e();
        QCOMPARE(e.objectName(), u"frmMacro"_qs);
        QVERIFY(!e.isVisible());
        QCOMPARE(e.lstSections->count(), 10);
        QCOMPARE(e.lstSections->item(2)->text(), u"Menu Buttons"_qs);
        QCOMPARE(e.lstSections->item(9)->text(), u"User Defined"_qs);
        // No row is chosen although page 0 is in front. Choosing row 0 first is therefore still a
        // change of row that the list reports.
        QCOMPARE(e.lstSections->currentRow(), -1);
        QCOMPARE(t.front(), e.frmMac[0]);
        QCOMPARE(e.frmMac[8]->title(), u"TIMER:"_qs);
        QVERIFY(e.untitledMac);
        // This one-second timer keeps the caption up to date. Other tests call Timer1_Timer()
        // directly so as not to wait for a tick.
        QVERIFY(e.Timer1->isActive());
        QCOMPARE(e.Timer1->interval(), 1000);
        QCOMPARE(e.txtTmrInterval->text(), u"10"_qs);
        // Start values of the boxes, as the settings text reads them.
        for (const char* on : {"chkComments", "chkClearVar", "chkCLRC"})
            QCOMPARE(t->plotFiles().macroBox(QLatin1String(on)), u"1"_qs);
        // macroBox gives a check box's state as the text "1" or "0", not as a bool.
        for (const char* off : {"chkNEWP", "chkUseA", "chkAPER", "chkButtons"})
            QCOMPARE(t->plotFiles().macroBox(QLatin1String(off)), u"0"_qs);
        // Widgets are looked up by object name, so renaming one breaks the lookup even if its
        // member stays. The page frames carry their index in the name, as in "frmMac(9)". The name
        // is passed as the message so that a failure tells which widget is absent.
        for (const char* name : {"Toolbar1", "lstSections", "txtHeader", "txtInit", "txtObjects", "txtButtons",
                                 "txtConstDraw", "txtVariables", "txtDef", "txtReset", "txtdblClick", "txtTimer",
                                 "txtUser", "cmdTestInit", "cmdInitGet", "cmdPOBJGet", "cmdTmrSet", "Label3",
                                 "lblLastErr", "txtImmediate", "frmMac(9)"})
            QVERIFY2(e.findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(e.chkUseA->text(), u"Use analog data for macro only"_qs);
        QCOMPARE(e.chkUseA->parentWidget(), e.frmMac[5]);
        for (const char* key : {"New", "Open", "Save", "Run", "Build"})
            QVERIFY2(e.Toolbar1->findChild<QAction*>(QLatin1String(key)), key);
        QCOMPARE(e.Toolbar1->findChild<QAction*>(u"Build"_qs)->toolTip(), u"Build all from current plot"_qs);
        QVERIFY(e.findChild<QAction*>(u"SaveAs"_qs));
    }

    void choosingAPageBringsItToTheFront()
    {
        Fixture t;
        // The order moves both up and down the list and returns to 0, the page in front at the
        // start, which has to be raised again after 9 covered it. The window need not be shown, as
        // stacking order exists without it.
        for (int i : {4, 9, 0, 7}) {
            t.e().lstSections->setCurrentRow(i);
            QCOMPARE(t.front(), t.e().frmMac[size_t(i)]);
        }
    }

    // What the user sees where the pages lie is the chosen page alone: nothing of the pages
    // under it shows through, captions included.
    void onlyTheChosenPageShows()
    {
        Fixture t;
        MacroEditor& e = t.e();
        e.show();
        // Clicks and grabs need a window that is really on screen, so wait until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QListWidget* list = e.lstSections;
        for (int page : {1, 3, 8, 0, 9}) {
            // The click goes to the centre of the item's rectangle in the viewport; an item
            // scrolled out of view would have no point there to hit.
            list->scrollToItem(list->item(page));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(page)).center());
            QCOMPARE(list->currentRow(), page);
            QGroupBox* frame = e.frmMac[size_t(page)];
            // The window's picture cut to the page's area must equal the page drawn alone, so a
            // caption or edge of another page showing through makes them differ. Both are
            // converted to RGB32 because images of different formats never compare equal.
            const QImage seen = e.grab(frame->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(seen, frame->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    void closingOnlyHides()
    {
        Fixture t;
        MacroEditor& e = t.e();
        e.show();
        MacroEditor::setBoxText(e.txtInit, u"!NEWP"_qs);
        e.cdlMacro.FileName = t.macroPath(u"a.twm"_qs);
        // close() returns false because the window refuses the close and hides instead. Its text
        // and file name thus live on for the next show.
        QVERIFY(!e.close());
        QVERIFY(!e.isVisible());
        e.show();
        QCOMPARE(MacroEditor::boxText(e.txtInit), u"!NEWP"_qs);
        QCOMPARE(e.cdlMacro.FileName, t.macroPath(u"a.twm"_qs));
        // The main window's unload hook for this form must end in the same way, with the window
        // hidden.
        t->mainWindow().hooks.unloadForm.value(u"frmMacro"_qs)();
        QVERIFY(!e.isVisible());
    }

    void resizeRules()
    {
        Fixture t;
        MacroEditor& e = t.e();
        e.show();
        // 3000 twips is below the least width, so the window is widened to 4400. The parts follow
        // from the outer width: frames take 300 less (4100), page boxes 600 less (3800), the
        // header box 2200 less (2200) and the immediate box 500 less (3900).
        e.resize(twipsToPixels(3000), e.height());
        // The rules work on the window's outer width.
        QCOMPARE(e.frameGeometry().width(), twipsToPixels(4400));
        QCOMPARE(e.frmMac[3]->width(), twipsToPixels(4100));
        QCOMPARE(e.txtUser->width(), twipsToPixels(3800));
        QCOMPARE(e.txtHeader->width(), twipsToPixels(2200));
        QCOMPARE(e.txtImmediate->width(), twipsToPixels(3900));
        const int height = e.txtInit->height();
        const int frame = e.frameGeometry().width() - e.width();
        // resize() sets the inner width, so the borders are taken off first to make the outer
        // width exactly 6000 twips. The 50 extra pixels of height show that the rules touch widths
        // only: txtInit keeps its height.
        e.resize(twipsToPixels(6000) - frame, e.height() + 50);
        QCOMPARE(e.frmMac[0]->width(), twipsToPixels(5700));
        QCOMPARE(e.txtButtons->width(), twipsToPixels(5400));
        QCOMPARE(e.lblLastErr->width(), twipsToPixels(5500));
        QCOMPARE(e.txtInit->height(), height);
        QCOMPARE(t.errorLogLines(u"frmmacro form_resize  "_qs), 0);
    }

    // A minimised window cannot be widened: that step is logged and the others run.
    void resizeWhileMinimised()
    {
        Fixture t;
        MacroEditor& e = t.e();
        e.show();
        e.showMinimized();
        QVERIFY(e.isMinimized());
        const int frame = e.frameGeometry().width() - e.width();
        // With no widening the parts follow the real 3000 twips: frames 3000 - 300 = 2700 and the
        // header box 3000 - 2200 = 800. The failed step leaves exactly one log line.
        e.resize(twipsToPixels(3000) - frame, e.height());
        QCOMPARE(t.errorLogLines(u"frmmacro form_resize  "_qs), 1);
        QCOMPARE(e.frmMac[1]->width(), twipsToPixels(2700));
        QCOMPARE(e.txtHeader->width(), twipsToPixels(800));
    }

    void captionDropsTheProgramFolder()
    {
        Fixture t;
        MacroEditor& e = t.e();
        e.cdlMacro.FileName = t.macroPath(u"demo.twm"_qs);
        e.Timer1_Timer();
        // The folder is removed but its closing slash stays, so the caption starts with "/Macro/".
        QCOMPARE(e.windowTitle(), u"/Macro/demo.twm"_qs);
        // Exact case only.
        e.cdlMacro.FileName = t.programDir().toUpper() + u"Macro/x.twm"_qs;
        e.Timer1_Timer();
        QCOMPARE(e.windowTitle(), e.cdlMacro.FileName);
        // A file's name is shown as written, "[*]" too.
        e.cdlMacro.FileName = t.macroPath(u"a[*]b.twm"_qs);
        e.Timer1_Timer();
        // Qt treats "[*]" in a window title as the place of the modified mark and does not show it
        // unless it is escaped. The check therefore goes through shownTitle rather than
        // windowTitle().
        QCOMPARE(tw::test::shownTitle(e), u"/Macro/a[*]b.twm"_qs);
    }

    // Written, then read back; the boxes show line breaks and hold CR LF as text.
    void saveAndOpen()
    {
        Fixture t;
        MacroEditor& e = t.e();
        const QString path = t.macroPath(u"m.twm"_qs);
        // Both settings are needed for a silent save: a macro file's name, and untitledMac off. If
        // either is missing, SaveMac asks for a name.
        e.cdlMacro.FileName = path;
        e.untitledMac = false;
        MacroEditor::setBoxText(e.txtHeader, u"h"_qs);
        e.txtInit->setPlainText(u"!NEWP"_qs);
        MacroEditor::setBoxText(e.txtButtons, u"!BUTC 1,x"_qs);
        e.SaveMac();
        // The header comes first, then each filled page between its label and ENDMAC. Empty pages
        // leave just line breaks, with no label.
        QCOMPARE(TestApp::readFile(path), QByteArray("h\r\nINIT:\r\n!NEWP\r\nENDMAC\r\n\r\n\r\n\r\n"));
        QVERIFY(t.messageBoxes.isEmpty());
        e.txtInit->clear();
        t.open(path);
        // Reading takes everything between "INIT:" and "ENDMAC", so the line breaks around the
        // text come along: "!NEWP" returns as "\r\n!NEWP\r\n". boxText gives CR LF, while
        // toPlainText gives the bare line feeds Qt uses.
        QCOMPARE(MacroEditor::boxText(e.txtInit), u"\r\n!NEWP\r\n"_qs);
        QCOMPARE(e.txtInit->toPlainText(), u"\n!NEWP\n"_qs);
        QCOMPARE(e.chkNEWP->isChecked(), true);
        // The Menu Buttons page is not part of the file.
        QCOMPARE(MacroEditor::boxText(e.txtButtons), u"!BUTC 1,x"_qs);
        e.SaveMac();
        t.open(path);
        e.SaveMac();
        // The first round trip may change the text because of those added line breaks. From here
        // on, opening and saving must leave the bytes alone; otherwise a macro would grow each
        // time it is saved.
        const QByteArray settled = TestApp::readFile(path);
        t.open(path);
        e.SaveMac();
        QCOMPARE(TestApp::readFile(path), settled);
    }

    // A file holding single-byte characters keeps them both ways.
    void singleByteText()
    {
        Fixture t;
        const QString path = t.macroPath(u"b.twm"_qs);
        // The literal is split after "\xb0" because a hex escape takes as many hex digits as
        // follow, and "C" is one of them. Byte B0 is the degree sign, U+00B0.
        t.writeProgramFile(u"Macro/b.twm"_qs, "INIT:\r\n!MSG 25\xb0" "C\r\nENDMAC\r\n");
        t.open(path);
        QCOMPARE(MacroEditor::boxText(t.e().txtInit), u"\r\n!MSG 25\u00b0C\r\n"_qs);
        t.e().SaveMac();
        QVERIFY(TestApp::readFile(path).contains("25\xb0" "C"));
    }

    void openedFileSetsTheBoxesAndMarks()
    {
        Fixture t;
        MacroEditor& e = t.e();
        // The boxes are set from the INIT text. "!NPSU OFF" still leaves its box checked, and the
        // two spaces in "!INTT  7" do not hinder reading the 7.
        t.writeProgramFile(u"Macro/a.twm"_qs, "INIT:\r\n!USEA ON\r\n!NPSU OFF\r\n!INTT  7\r\nENDMAC\r\n");
        t.writeProgramFile(u"Macro/b.twm"_qs, "INIT:\r\n!NEWP\r\nENDMAC\r\n");
        t.open(t.macroPath(u"a.twm"_qs));
        QVERIFY(e.chkUseA->isChecked());
        QVERIFY(t.w().isChecked(u"mnuUseA"_qs));
        QVERIFY(e.chkNPSU->isChecked());
        QVERIFY(t.w().isChecked(u"mnuNewPStartup"_qs));
        QCOMPARE(e.txtTmrInterval->text(), u"7"_qs);
        QVERIFY(!e.untitledMac);
        // The second file names none of these switches, so they must go back to their start
        // values, the interval to 10, and not keep what the first file set.
        t.open(t.macroPath(u"b.twm"_qs));
        QVERIFY(!e.chkUseA->isChecked());
        QVERIFY(!t.w().isChecked(u"mnuUseA"_qs));
        QVERIFY(!t.w().isChecked(u"mnuNewPStartup"_qs));
        QCOMPARE(e.txtTmrInterval->text(), u"10"_qs);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // A failed open changes nothing: no mixture of two macros can be saved over a file.
    void failedOpenCommitsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file
        // INIT is complete here and only TIMER lacks its ENDMAC. An editor that filled its pages
        // while reading would already have replaced INIT and checked chkUseA before it met the
        // error.
        QTest::newRow("label without ENDMAC") << QByteArray("INIT:\r\n!USEA\r\nENDMAC\r\nTIMER:\r\n!T\r\n");
        QTest::newRow("missing file") << QByteArray();
    }
    void failedOpenCommitsNothing()
    {
        QFETCH(QByteArray, content);
        Fixture t;
        MacroEditor& e = t.e();
        const QString good = t.macroPath(u"good.twm"_qs);
        t.writeProgramFile(u"Macro/good.twm"_qs, "hdr\r\nINIT:\r\n!NEWP\r\nENDMAC\r\n\r\nTIMER:\r\n!OLD\r\nENDMAC\r\n");
        t.open(good);
        if (!content.isEmpty())
            t.writeProgramFile(u"Macro/bad.twm"_qs, content);
        t.open(t.macroPath(u"bad.twm"_qs));
        QCOMPARE(t.messageBoxes, QStringList{kUnspecified});
        // The old name has to stay together with the old pages, so that the next Save writes
        // good.twm's own text back to good.twm.
        QCOMPARE(e.cdlMacro.FileName, good);
        QCOMPARE(MacroEditor::boxText(e.txtInit), u"\r\n!NEWP\r\n"_qs);
        QCOMPARE(MacroEditor::boxText(e.txtTimer), u"\r\n!OLD\r\n"_qs);
        QCOMPARE(MacroEditor::boxText(e.txtHeader), u"hdr\r\n"_qs);
        QVERIFY(!e.chkUseA->isChecked());
    }

    void openDialog()
    {
        Fixture t;
        MacroEditor& e = t.e();
        t.writeProgramFile(u"Macro/c.twm"_qs, "INIT:\r\n!PLOT\r\nENDMAC\r\n");
        // Cancel: silent, nothing changes.
        e.Toolbar1_ButtonClick(u"Open"_qs);
        QCOMPARE(t.fileDialogStarts.size(), 1);
        // The Open dialog suggests the name in lower case, while New and Save use "Untitled.twm".
        QVERIFY(t.fileDialogStarts[0].endsWith(u"Macro/untitled.twm"_qs));
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(e.untitledMac);
        t.openFileAnswer = t.macroPath(u"c.twm"_qs);
        e.Toolbar1_ButtonClick(u"Open"_qs);
        // "!PLOT" in the INIT text is what checks the Connect box.
        QVERIFY(e.chkConnect->isChecked());
        QCOMPARE(e.cdlMacro.FileName, t.macroPath(u"c.twm"_qs));
        QCOMPARE(e.cdlMacro.FileTitle, u"c.twm"_qs);
        // The next dialog starts at the file.
        e.Toolbar1_ButtonClick(u"Open"_qs);
        QCOMPARE(t.fileDialogStarts.last(), t.macroPath(u"c.twm"_qs));
    }

    void newMacro()
    {
        Fixture t;
        MacroEditor& e = t.e();
        // The new header is today's date as month-day-year, so the clock is fixed: 9 March 2026
        // gives "03-09-2026".
        t.setClock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        MacroEditor::setBoxText(e.txtInit, u"!A"_qs);
        MacroEditor::setBoxText(e.txtDef, u"!D"_qs);
        MacroEditor::setBoxText(e.txtButtons, u"!BUTC 1,x"_qs);
        MacroEditor::setBoxText(e.txtImmediate, u"!BEEP"_qs);
        e.chkPort->setChecked(true);
        e.txtTmrInterval->setText(u"5"_qs);
        e.untitledMac = false;
        t.yesNoAnswer = false;
        e.Toolbar1_ButtonClick(u"New"_qs);
        QCOMPARE(t.messageBoxes, QStringList{u"Start a new macro?"_qs});
        QCOMPARE(MacroEditor::boxText(e.txtInit), u"!A"_qs);
        t.yesNoAnswer = true;
        e.Toolbar1_ButtonClick(u"New"_qs);
        QVERIFY(e.txtInit->toPlainText().isEmpty());
        QVERIFY(e.txtDef->toPlainText().isEmpty());
        QCOMPARE(e.txtHeader->toPlainText(), u"03-09-2026"_qs);
        // New clears the pages that go into the file, but the Menu Buttons page, the immediate
        // box, the check boxes and the interval keep their values.
        QCOMPARE(MacroEditor::boxText(e.txtButtons), u"!BUTC 1,x"_qs);
        QCOMPARE(e.txtImmediate->toPlainText(), u"!BEEP"_qs);
        QVERIFY(e.chkPort->isChecked());
        QCOMPARE(e.txtTmrInterval->text(), u"5"_qs);
        QVERIFY(e.untitledMac);
        QCOMPARE(e.cdlMacro.FileName, t.macroPath(u"Untitled.twm"_qs));
        // The main window's New Plot clears the editor too.
        MacroEditor::setBoxText(e.txtTimer, u"!T"_qs);
        t.app().fileHelpCommands().mnuNew_Click();
        QVERIFY(e.txtTimer->toPlainText().isEmpty());
    }

    // A name that is no macro name: the untitled default, the Save dialog, the rebuild question;
    // No writes the pages as they are. A chosen name is then written without asking.
    void saveOfANewName()
    {
        Fixture t;
        MacroEditor& e = t.e();
        // untitledMac is off, so it is the name alone, without a macro file's ending, that forces
        // the dialog.
        e.cdlMacro.FileName = t.programDir() + u"notes.dat"_qs;
        e.untitledMac = false;
        MacroEditor::setBoxText(e.txtDef, u"!D"_qs);
        const QString target = t.macroPath(u"saved.twm"_qs);
        t.answerSave(target);
        t.yesNoAnswer = false;
        e.Toolbar1_ButtonClick(u"Save"_qs);
        QCOMPARE(t.saveStarts.size(), 1);
        QCOMPARE(t.saveStarts[0], t.macroPath(u"Untitled.twm"_qs));
        QCOMPARE(t.messageBoxes, QStringList{kRebuild});
        // The empty header leaves the first line break; then comes the default page under its
        // "DEFAULT:" label. With INIT empty, its label is not written.
        QCOMPARE(TestApp::readFile(target), QByteArray("\r\nDEFAULT:\r\n!D\r\nENDMAC\r\n\r\n\r\n\r\n"));
        QVERIFY(!e.untitledMac);
        QCOMPARE(e.cdlMacro.FileName, target);
        MacroEditor::setBoxText(e.txtDef, u"!E"_qs);
        e.Toolbar1_ButtonClick(u"Save"_qs);
        QCOMPARE(t.saveStarts.size(), 1);
        QVERIFY(TestApp::readFile(target).contains("!E"));
        // Save As always asks.
        const QString other = t.macroPath(u"other.txt"_qs);
        t.answerSave(other);
        e.Toolbar1_ButtonClick(u"SaveAs"_qs);
        QCOMPARE(t.saveStarts.size(), 2);
        // Save As starts at the current file, not at the untitled default, and the one further
        // message box is its own rebuild question.
        QCOMPARE(t.saveStarts.last(), target);
        QCOMPARE(t.messageBoxes.size(), 2);
        QVERIFY(TestApp::readFile(other).contains("!E"));
        QCOMPARE(e.cdlMacro.FileName, other);
    }

    // The file is Windows-1252 text: a character it lacks would reach it as "?". Save and Save As
    // refuse such a page with a box that says why, ask no name and write nothing; the text stays
    // in its page to be mended, and once it is, the file is written.
    void characterTheFileLacksIsRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("named");  // as the box names the text
        QTest::newRow("header, Save") << "txtHeader" << "Save" << u"\u0394"_qs << u"The \"Program Header:\" box"_qs;
        QTest::newRow("INIT, Save") << "txtInit" << "Save" << u"\u03a9"_qs << u"The \"Initialize\" page"_qs;
        QTest::newRow("DBLCLICK, Save As") << "txtdblClick" << "SaveAs" << u"\u0394"_qs
                                            << u"The \"DblClick Routine\" page"_qs;
        // This character lies above U+FFFF, so a QString holds it as two code units. The message
        // must quote the pair whole, and half of one would not match.
        QTest::newRow("user page, Save As, beyond the basic plane")
            << "txtUser" << "SaveAs" << u"\U0001F600"_qs << u"The \"User Defined\" page"_qs;
    }
    void characterTheFileLacksIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, character);
        QFETCH(QString, named);
        Fixture t;
        MacroEditor& e = t.e();
        const QByteArray old = "INIT:\r\n!OLD\r\nENDMAC\r\n";
        t.writeProgramFile(u"Macro/m.twm"_qs, old);
        const QString path = t.macroPath(u"m.twm"_qs);
        t.open(path);
        const QString other = t.macroPath(u"other.twm"_qs);
        t.answerSave(other);
        t.yesNoAnswer = false;
        auto* page = e.findChild<QPlainTextEdit*>(box);
        QVERIFY(page);
        const QString typed = u"!MSG 5 "_qs + character + u" Ohm"_qs;
        page->setPlainText(typed);
        e.Toolbar1_ButtonClick(key);
        // The refusal is the only box: the check comes before the name dialog and the rebuild
        // question, so saveStarts stays empty as well.
        QCOMPARE(t.messageBoxes, QStringList{named + u" cannot contain \""_qs + character
                                             + u"\": files cannot hold that character."_qs});
        QCOMPARE(TestApp::readFile(path), old);
        QVERIFY(!QFileInfo::exists(other));
        QVERIFY(t.saveStarts.isEmpty());
        QCOMPARE(page->toPlainText(), typed);
        QCOMPARE(e.cdlMacro.FileName, path);
        // The write itself refuses too, whoever asks for it.
        QVERIFY(!e.WriteMac());
        QCOMPARE(t.messageBoxes.size(), 2);
        QCOMPARE(TestApp::readFile(path), old);
        // Mended, it is written.
        page->setPlainText(u"!MSG 5 Ohm"_qs);
        // Cleared so that the last comparison sees only the boxes of the mended save: none for
        // Save to the known file, the rebuild question for Save As to the new one.
        t.messageBoxes.clear();
        e.Toolbar1_ButtonClick(key);
        const QString written = key == u"Save"_qs ? path : other;
        QVERIFY2(TestApp::readFile(written).contains("!MSG 5 Ohm"), TestApp::readFile(written).constData());
        QVERIFY(!TestApp::readFile(written).contains('?'));
        QCOMPARE(t.messageBoxes, key == u"Save"_qs ? QStringList() : QStringList{kRebuild});
    }

    void saveCancelledOrFailing()
    {
        Fixture t;
        MacroEditor& e = t.e();
        MacroEditor::setBoxText(e.txtInit, u"!A"_qs);
        t.answerSave(QString());
        // A new editor is untitled, so SaveMac asks for a name too. After Cancel neither command
        // goes on to the rebuild question.
        e.SaveMac();
        e.SaveAsMac();
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(e.untitledMac);
        QVERIFY(!QFileInfo::exists(t.macroPath(u"Untitled.twm"_qs)));
        // A folder that does not exist.
        t.answerSave(t.programDir() + u"none/x.twm"_qs);
        t.yesNoAnswer = false;
        e.SaveMac();
        // The rebuild question comes before the write fails, so only the last box is compared. The
        // macro stays untitled, and the next Save asks again.
        QCOMPARE(t.messageBoxes.last(), kUnspecified);
        QVERIFY(e.untitledMac);
    }

    void timerIntervalSet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("ms");
        // The typed seconds are held to 0 to 60 and then turned into milliseconds: 75 becomes 60
        // and 60000 ms, -3 becomes 0. Text that starts with a number in range is left as typed, so
        // "12 sec" counts as 12 and gives 12000 ms.
        QTest::newRow("above 60") << "75" << "60" << 60000;
        QTest::newRow("below 0") << "-3" << "0" << 0;
        QTest::newRow("fraction") << "2.5" << "2.5" << 2500;
        QTest::newRow("leading number") << "12 sec" << "12 sec" << 12000;
    }
    void timerIntervalSet()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, ms);
        Fixture t;
        MacroEditor& e = t.e();
        e.txtTmrInterval->setText(typed);
        e.cmdTmrSet->click();
        QCOMPARE(e.txtTmrInterval->text(), shown);
        QCOMPARE(t->macro().tmrMac->interval(), ms);
        // Set stores the interval only; a timer that has not been enabled must not start.
        QVERIFY(!t->macro().tmrMac->isActive());
    }

    // 0 stops the ticks of an enabled timer (a 0 ms timer would fire without pause); a later
    // interval lets it tick again.
    void zeroIntervalStopsTheTicks()
    {
        Fixture t;
        MacroEditor& e = t.e();
        t.w().menuItem(u"mnuMacTimed"_qs)->trigger();
        QTimer* timer = t->macro().tmrMac;
        QVERIFY(timer->isActive());
        e.txtTmrInterval->setText(u"0"_qs);
        e.cmdTmrSet->click();
        QVERIFY(!timer->isActive());
        e.txtTmrInterval->setText(u"3"_qs);
        e.cmdTmrSet->click();
        // Whether the timer is enabled is remembered apart from whether it is running, so a new
        // interval restarts it without the menu being used again.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 3000);
    }

    // A box's change sets only the menu item's check mark; the item's command does not run.
    void mirrors_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("item");
        QTest::newRow("chkUseA") << "chkUseA" << "mnuUseA";
        QTest::newRow("chkUseM") << "chkUseM" << "mnuUseMsgs";
        QTest::newRow("chkTmrEnable") << "chkTmrEnable" << "mnuMacTimed";
        QTest::newRow("chkNPSU") << "chkNPSU" << "mnuNewPStartup";
    }
    void mirrors()
    {
        QFETCH(QString, box);
        QFETCH(QString, item);
        Fixture t;
        auto* c = t.e().findChild<QCheckBox*>(box);
        QVERIFY(c);
        c->click();
        QVERIFY(t.w().isChecked(item));
        // This matters for the chkTmrEnable row: running the mnuMacTimed command would have
        // started the timer, so a stopped timer shows that only the check mark changed.
        QVERIFY(!t->macro().tmrMac->isActive());
        // Clearing the box by name, as the settings text does, must reach the menu just as a click
        // does.
        t->plotFiles().setMacroBox(box, u"0"_qs);
        QVERIFY(!t.w().isChecked(item));
    }

    void menuCommandsSetTheHiddenEditorsBoxes()
    {
        Fixture t;
        MacroEditor& e = t.e();
        // The other direction: here the menu item's command does run, and it sets the box while
        // the editor stays hidden.
        t.w().menuItem(u"mnuUseA"_qs)->trigger();
        QVERIFY(e.chkUseA->isChecked());
        QVERIFY(!e.isVisible());
        t.w().menuItem(u"mnuUseMsgs"_qs)->trigger();
        QVERIFY(e.chkUseM->isChecked());
        t->dialogs().setAnswerer([](const QString&, const QString&) { return u"2.5"_qs; });
        t.w().menuItem(u"mnuMacTimerInt"_qs)->trigger();
        QCOMPARE(e.txtTmrInterval->text(), u"2.5"_qs);
        // "!USEA" sets the box both ways.
        t.queue(u"!USEA OFF\r"_qs);
        t.drain();
        QVERIFY(!e.chkUseA->isChecked());
        t.queue(u"!USEA ON\r"_qs);
        t.drain();
        QVERIFY(e.chkUseA->isChecked());
    }

    // Run Macro opens the file in the editor without a dialog.
    void runMacroOpensTheEditor()
    {
        Fixture t;
        t.writeProgramFile(u"Macro/demo.twm"_qs, "INIT:\r\n!CLRC\r\nENDMAC\r\n\r\nTIMER:\r\n!T\r\nENDMAC\r\n");
        t.openFileAnswer = t.macroPath(u"demo.twm"_qs);
        t.w().menuItem(u"mnuMacLoad"_qs)->trigger();
        QCOMPARE(t.fileDialogStarts.size(), 1);  // the main window's own dialog only
        MacroEditor& e = t.e();
        QCOMPARE(MacroEditor::boxText(e.txtTimer), u"\r\n!T\r\n"_qs);
        e.Timer1_Timer();
        QCOMPARE(e.windowTitle(), u"/Macro/demo.twm"_qs);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    void windowCommands()
    {
        Fixture t;
        MacroEditor& e = t.e();
        Toolbar& tb = *t.w().tbToolBar;
        QVERIFY(tb.button(u"Macro"_qs)->isEnabled());
        tb.button(u"Macro"_qs)->trigger();
        QVERIFY(e.isVisible());
        tb.button(u"Macro"_qs)->trigger();
        QVERIFY(!e.isVisible());
        // A minimised editor is restored by the button, not hidden, although the button otherwise
        // switches between shown and hidden.
        e.showMinimized();
        tb.button(u"Macro"_qs)->trigger();
        QVERIFY(!e.isMinimized());
        QVERIFY(e.isVisible());
        e.hide();
        QAction* item = t.w().menuItem(u"mnuSaveCurrent"_qs);
        QVERIFY(item->isEnabled());
        item->trigger();
        QVERIFY(e.isVisible());
        // Unlike the toolbar button, this item only ever shows the editor; a second use must not
        // hide it.
        item->trigger();
        QVERIFY(e.isVisible());
    }

    void lastLogEntryAsPlainText()
    {
        Fixture t;
        LogWindow& log = t->logWindow();
        log.addLog(u"<b>device</b>"_qs);
        // The log window's timer routine hands its latest entry to the editor's label; calling it
        // here avoids waiting for a tick.
        log.Timer1_Timer();
        QCOMPARE(t.e().lblLastErr->text(), u"<b>device</b>"_qs);
        // A QLabel left to decide for itself would take such text as rich text and hide the tags,
        // so the format has to be fixed as plain.
        QCOMPARE(t.e().lblLastErr->textFormat(), Qt::PlainText);
    }

    void activationShowsTheObjectEditorsEntry()
    {
        Fixture t;
        QList<int> calls;
        t.e().hooks.Load_object = [&](int i) { calls << i; };
        t.e().show();
        t.e().activateWindow();
        // Activation arrives through the event loop, so the check polls until the hook has been
        // called. Only the first call is compared, as there may be more than one.
        QTRY_VERIFY(!calls.isEmpty());
        QCOMPARE(calls.first(), 0);
    }

    // The settings text reads and extends the editor's own boxes.
    void settingsTextReachesTheBoxes()
    {
        Fixture t;
        MacroEditor& e = t.e();
        PlotFiles& f = t->plotFiles();
        e.chkPaging->setChecked(true);
        // Names are matched without regard to case, so "CHKPAGING" finds chkPaging.
        QCOMPARE(f.macroBox(u"CHKPAGING"_qs), u"1"_qs);
        // CR LF goes in, the box shows two lines, and CR LF comes out again. A name that matches
        // no box gives an empty string rather than an error.
        f.setMacroBox(u"txtDef"_qs, u"!A\r\n!B"_qs);
        QCOMPARE(e.txtDef->toPlainText(), u"!A\n!B"_qs);
        QCOMPARE(f.macroBox(u"txtDef"_qs), u"!A\r\n!B"_qs);
        QCOMPARE(f.macroBox(u"noSuchBox"_qs), QString());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstMacroEditor)
#include "tst_macroeditor.moc"
