// The button bar: running buttons, button files (save, load, the reader), the user's default
// bar in the settings store, and the button editor opened by a right click.

#include "BoxUser.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "ui/options/ButtonEditor.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace tw;
using tw::test::TestApp;

namespace {

// Five instructions joined by "(CR)", so that one press runs the same macro five times. Each
// doubled backslash is a single one in the text.
const QString kTestDataCode = QStringLiteral(
    "!MACR wizards\\randomdata(CR)!MACR wizards\\randomdata(CR)!MACR wizards\\randomdata(CR)"
    "!MACR wizards\\randomdata(CR)!MACR wizards\\randomdata(CR)");

// The bar a new user gets, written out here rather than taken from the program.
const QStringList kCaptions{"New Plot",     "Reset Plot",         "Connect", "Disconnect",        "Plot Data On",
                            "Plot Data Off", "Run Start-up Macro", "Empty",   "Empty",             "Load Control Menu",
                            "Load Config Menu", "Load Plot Menu",  "Test Data"};
// Entry i belongs to the caption at the same place in kCaptions, thirteen in each list.
// kTestDataCode has to stay defined above, as objects in one source file are initialised from top
// to bottom.
const QStringList kCodes{"!NEWP",    "!RSET",     "!CONN ON", "!CONN OFF", "!PLOT ON",
                         "!PLOT OFF", "!MACS",    "",         "",          "!BUTL buttons\\Control.btn",
                         "!BUTL buttons\\Config.btn", "!BUTL buttons\\plots.btn", kTestDataCode};

// Starts the program in its constructor, so a test finds the bar already filled. A button's texts
// live in three places, read by caption(), code() and menu(), and they can differ: some commands
// change the first two and leave the menu alone. buffer() is the input text still waiting to be
// run.
struct Fixture : TestApp {
    Fixture() { app().start(); }
    OptionsDialog& o() { return app().options(); }
    QString caption(int i) { return o().cmdMacButton[size_t(i)]->text(); }
    QString code(int i) { return o().MacButtonCode[size_t(i)]; }
    QString menu(int i) { return app().mainWindow().mnuMacButtonRun(i)->text(); }
    QString buffer() { return app().rawdatain().text(); }
    QStringList storedButtonKeys() { return app().settings().keys(SettingsStore::titleApp(), QStringLiteral("Buttons")); }

    // Every button gets caption "c" & i and code "!X" & i; the menu is left as it is.
    void scramble()
    {
        for (int i = 0; i <= 12; ++i) {
            o().cmdMacButton[size_t(i)]->setText(QStringLiteral("c%1").arg(i));
            o().MacButtonCode[size_t(i)] = QStringLiteral("!X%1").arg(i);
        }
    }
    void expectDefaultBar()
    {
        // A failing QCOMPARE returns from this helper only; the calling test is marked as failed
        // but runs on.
        for (int i = 0; i <= 12; ++i) {
            QCOMPARE(caption(i), kCaptions[i]);
            QCOMPARE(code(i), kCodes[i]);
        }
    }

    // The options dialog on screen with its "Buttons" tab, as a user sees it.
    void showButtonsTab()
    {
        o().show();
        // Index 7 has to be the "Buttons" tab: clickButton() sends real mouse events, which need
        // the bar to be visible.
        o().SSTab1->setCurrentIndex(7);
        // Mouse events sent before the window is exposed could be lost.
        QVERIFY(QTest::qWaitForWindowExposed(&o()));
    }

    // Releases `mouse` over bar button `index`; `act` runs while an editor is open (modal: the
    // release returns once it is closed). True when an editor opened. An editor still up at the
    // deadline is closed, and the test fails.
    bool clickButton(int index, Qt::MouseButton mouse, const std::function<void(ButtonEditor&)>& act = {})
    {
        bool opened = false;
        // Set up before the click, because the release does not return while the modal editor is
        // open; the work on the editor has to be waiting by then.
        tw::test::NextBox next([&](QWidget& box) {
            auto* e = qobject_cast<ButtonEditor*>(&box);
            // Some other box, such as a message, does not count as the editor: opened stays false.
            if (!e)
                return;
            opened = true;
            if (act)
                act(*e);
            // An act that only looks leaves the editor open. It is rejected here, as otherwise the
            // mouse release would not return; an editor already closed by OK or Cancel is left
            // alone.
            if (e->isVisible())
                e->reject();
        });
        QTest::mouseClick(o().cmdMacButton[size_t(index)], mouse);
        // QVERIFY returns without a value, which a function returning bool cannot do, so the
        // failure is reported directly.
        if (next.gaveUp())
            QTest::qFail(next.failure(u"the button editor"_qs).constData(), __FILE__, __LINE__);
        return opened;
    }

    // The closing slash belongs to the value: file names are appended to it, and the start folder
    // of the dialogs is compared with it as it stands.
    QString buttonsFolder() { return programDir() + QStringLiteral("Macro/buttons/"); }
};

// Creates the folders on the way, so a test can name a path that does not exist yet. The file is
// closed when f goes out of scope, so its bytes can be read as soon as this returns.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Each test builds its own Fixture, so a changed bar or a stored default does not reach the next
// one. The buttons are numbered 0 to 12 throughout.
class TstButtonBar : public QObject {
    Q_OBJECT
private slots:
    // --- Running --------------------------------------------------------------------------

    // The code goes in front of a device line already waiting; "(CR)" splits it when it runs.
    void runningACode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("ran");
        // AAAA, BBBB and CCCC are keywords the program does not know. Running one changes nothing
        // but is recorded, so the list shows what ran and in which order.
        QTest::newRow("one instruction") << "!AAAA" << QStringList{"AAAA", "CCCC"};
        QTest::newRow("two joined by (CR)") << "!AAAA(CR)!BBBB" << QStringList{"AAAA", "BBBB", "CCCC"};
        QTest::newRow("three, last empty") << "!AAAA(CR)!BBBB(CR)" << QStringList{"AAAA", "BBBB", "CCCC"};
        // Even an empty code puts its line end in front: the input becomes "\r!CCCC\r", and CCCC
        // still runs.
        QTest::newRow("empty code") << "" << QStringList{"CCCC"};
    }
    void runningACode()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, ran);
        Fixture t;
        t.o().MacButtonCode[3] = code;
        t.queue(QStringLiteral("!CCCC\r"));
        t.o().cmdMacButton[3]->click();
        // "(CR)" is still spelled out at this point: the second row leaves
        // "!AAAA(CR)!BBBB\r!CCCC\r" waiting, and the split comes with drain().
        QCOMPARE(t.buffer(), code + QStringLiteral("\r!CCCC\r"));
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), ran);
        QCOMPARE(t.logLines().size(), ran.size());  // the empty line reports nothing
    }

    // --- Default bar in the settings store --------------------------------------------------

    void defaultBarRoundTrip()
    {
        Fixture t;
        // Nothing is stored yet, so the bar checked next comes from the program's own defaults and
        // not from the store.
        QVERIFY(t.storedButtonKeys().isEmpty());
        t.expectDefaultBar();
        t.o().cmdDefSet->click();
        QCOMPARE(t.messageBoxes, QStringList{"Save these settings as default?"});
        QStringList keys = t.storedButtonKeys();
        keys.sort();
        QStringList expected;
        // Two keys per button, 26 in all, "Cap" with a capital and "code" without. Both lists are
        // sorted, so the order in which the store returns its keys does not matter.
        for (int i = 0; i <= 12; ++i)
            expected << QStringLiteral("Cap%1").arg(i) << QStringLiteral("code%1").arg(i);
        expected.sort();
        QCOMPARE(keys, expected);  // spelled exactly so
        const SettingsStore& st = t->settings();
        QCOMPARE(st.get(u"Buttons"_qs, u"code9"_qs), kCodes[9]);
        // The default "none" would come back if the key were missing; the empty text shows that
        // the empty code of button 7 was really stored.
        QCOMPARE(st.get(u"Buttons"_qs, u"code7"_qs, u"none"_qs), QString());

        // This changes the bar and the menu, whereas scramble() changes the bar alone. After the
        // load the bar has to be back to the defaults, while menu 3 still says "Other".
        t.run(QStringLiteral("!BUTC 3,Other,!ZZZZ\r"));
        QCOMPARE(t.menu(3), u"Other"_qs);
        t.scramble();
        t.o().cmdDefLoad->click();
        QCOMPARE(t.messageBoxes.last(), u"Load default settings?"_qs);
        t.expectDefaultBar();
        // The "&Defined" menu keeps its texts.
        QCOMPARE(t.menu(3), u"Other"_qs);
        QCOMPARE(t.menu(0), u"New Plot"_qs);
    }

    void loadDefaultTakesStoredValues()
    {
        Fixture t;
        // Only button 5 is stored. Its caption has a comma, which the store can hold because each
        // text is a value of its own there, unlike in a button file.
        t->settings().set(u"Buttons"_qs, u"Cap5"_qs, u"Pump, slow"_qs);
        t->settings().set(u"Buttons"_qs, u"code5"_qs, u"!SEND 1,2(CR)!SEND 3"_qs);
        t.scramble();
        t.o().cmdDefLoad->click();
        QCOMPARE(t.caption(5), u"Pump, slow"_qs);
        QCOMPARE(t.code(5), u"!SEND 1,2(CR)!SEND 3"_qs);
        // Buttons without stored values get the built-in defaults; the texts from scramble() must
        // not survive the load.
        QCOMPARE(t.caption(4), kCaptions[4]);
        QCOMPARE(t.code(12), kTestDataCode);
    }

    // A stored caption is data: its line break is kept out (the error log says so), so that a
    // button file saved from the bar runs no line of the caption's own when it is loaded.
    void storedCaptionIsData_data()
    {
        QTest::addColumn<QString>("brk");
        QTest::addColumn<QString>("kept");  // what the caption keeps of it
        QTest::newRow("CR") << "\r" << "";
        QTest::newRow("CR LF") << "\r\n" << "";
        QTest::newRow("LF") << "\n" << "";
        // Taking out the inner "(CR)" of "((CR)CR)" leaves "(" and "CR)", which join to a new
        // "(CR)". One pass is therefore not enough; the next row does the same with "(ER)".
        QTest::newRow("(CR) within (CR)") << "((CR)CR)" << "";
        QTest::newRow("(ER) within (ER)") << "(E(ER)R)" << "";
        // "(C(R))" holds no whole "(CR)", but taking out only part of the brackets could make one.
        // The brackets go and the letters stay, so the caption reads "PumpCR!ZZAA x".
        QTest::newRow("brackets within brackets") << "(C(R))" << "CR";
    }
    void storedCaptionIsData()
    {
        QFETCH(QString, brk);
        QFETCH(QString, kept);
        Fixture t;
        // If the break were kept, the saved line for button 5 would fall in two, and its second
        // part would start with "!ZZAA x" and run as an instruction on loading.
        t->settings().set(u"Buttons"_qs, u"Cap5"_qs, u"Pump"_qs + brk + u"!ZZAA x"_qs);
        t->settings().set(u"Buttons"_qs, u"code5"_qs, u"!ZZBB"_qs);
        t.o().cmdDefLoad->click();
        const QString caption = u"Pump"_qs + kept + u"!ZZAA x"_qs;
        QCOMPARE(t.caption(5), caption);
        QCOMPARE(t.errorLogLines(u"frmOptions.macbuttonload"_qs), 1);
        const QString path = t.root() + QStringLiteral("/bar.btn");
        t->dialogs().setFileChooser([&](bool, const QString&) { return path; });
        t.o().cmdSetButtons->click();
        // openBTN() takes the name from CommonDialog1.FileName, so it has to be set first.
        t.o().CommonDialog1.FileName = path;
        t.o().openBTN();
        t.drain();
        // Neither keyword ran: ZZAA stayed inside the caption, and ZZBB was only put on the
        // button, as loading a bar does not press its buttons.
        QVERIFY(t.unknownKeywordsRun().isEmpty());
        QCOMPARE(t.caption(5), caption);
    }

    void answeringNoChangesNothing()
    {
        Fixture t;
        // Both questions below are answered with No. The bar is scrambled first, so that a load
        // carried out in spite of the answer would show.
        t.yesNoAnswer = false;
        t.scramble();
        t.o().cmdDefSet->click();
        QVERIFY(t.storedButtonKeys().isEmpty());
        t.o().cmdDefLoad->click();
        QCOMPARE(t.messageBoxes, (QStringList{"Save these settings as default?", "Load default settings?"}));
        QCOMPARE(t.caption(0), u"c0"_qs);
        QCOMPARE(t.code(12), u"!X12"_qs);
    }

    // --- Button files -----------------------------------------------------------------------

    void saveWritesThirteenLines()
    {
        Fixture t;
        const QString path = t.root() + QStringLiteral("/bar.btn");
        QStringList starts;
        t->dialogs().setFileChooser([&](bool save, const QString& start) {
            starts << start;
            return save ? path : QString();
        });
        t.o().cmdSetButtons->click();
        // A single entry: the chooser was asked once, and it started in the program's own buttons
        // folder.
        QCOMPARE(starts, QStringList{t.buttonsFolder()});
        const QByteArray bytes = TestApp::readFile(path);
        QByteArray expected;
        // Two blanks follow "!BUTC" and each line ends in CR LF. The file is compared as raw
        // bytes, so a change in either shows.
        for (int i = 0; i <= 12; ++i)
            expected += "!BUTC  " + QByteArray::number(i) + ',' + kCaptions[i].toLatin1() + ',' + kCodes[i].toLatin1()
                        + "\r\n";
        QCOMPARE(bytes, expected);
        // The first line is also written out in full, so the format is pinned even if the loop
        // above were changed along with the program.
        QVERIFY(bytes.startsWith("!BUTC  0,New Plot,!NEWP\r\n"));
        QCOMPARE(bytes.count("\r\n"), qsizetype(13));
        QVERIFY(bytes.endsWith("\r\n!BUTC  12,Test Data," + kTestDataCode.toLatin1() + "\r\n"));
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // Save, change the bar, load: captions, codes (commas and "(CR)" kept) and menu come back.
    void saveThenLoadRestoresTheBar()
    {
        Fixture t;
        // The code itself has commas. In "!BUTC  4,Send two,!SEND 1,2(CR)!SEND 3" only the first
        // two commas separate; everything after the second is code.
        t.run(QStringLiteral("!BUTC 4,Send two,!SEND 1,2(CR)!SEND 3\r"));
        const QString path = t.root() + QStringLiteral("/bar.btn");
        t->dialogs().setFileChooser([&](bool save, const QString&) { return save ? path : QString(); });
        t.o().cmdSetButtons->click();

        // These two lines change the menu texts of buttons 0 and 12 as well, which scramble() does
        // not touch, so the load has to bring the menu back too.
        t.run(QStringLiteral("!BUTC 0,Zero,!ZERO\r"));
        t.run(QStringLiteral("!BUTC 12,Twelve,\r"));
        t.scramble();
        t.queue(QStringLiteral("!CCCC\r"));
        // The chooser used for saving is taken away, and the open dialog is answered by the file
        // answerer, which also records the folder it was started in.
        t->dialogs().setFileChooser({});
        t->dialogs().setFileAnswerer([&](const QString& start) {
            t.fileDialogStarts << start;
            return path;
        });
        t.o().cmdStandard->click();
        QCOMPARE(t.fileDialogStarts, QStringList{t.buttonsFolder()});
        QCOMPARE(t.o().CommonDialog1.FileName, path);
        // Loading only queues the file's lines; the bar changes when they are run here.
        t.drain();
        for (int i = 0; i <= 12; ++i) {
            const QString cap = i == 4 ? u"Send two"_qs : kCaptions[i];
            QCOMPARE(t.caption(i), cap);
            QCOMPARE(t.menu(i), cap);
            QCOMPARE(t.code(i), i == 4 ? u"!SEND 1,2(CR)!SEND 3"_qs : kCodes[i]);
        }
        QCOMPARE(t.unknownKeywordsRun(), QStringList{"CCCC"});  // the waiting line ran after the file
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // A bar saved with captions and codes beyond ASCII ("Größe °C") loads whole with the trap
    // on, by "Load" and by "!BUTL": the file's lines are the program's own, not the board's.
    // The board's "!BUTC" line of the same text is still refused.
    void captionBeyondAsciiRoundTrip_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Load") << u"Load"_qs;
        QTest::newRow("BUTL by the board") << u"BUTL"_qs;
    }
    void captionBeyondAsciiRoundTrip()
    {
        QFETCH(QString, road);
        Fixture t;
        const QString caption = u"Gr\u00f6\u00dfe \u00b0C"_qs;
        const QString code = u"!SEND \u00b0C"_qs;
        t.o().cmdMacButton[3]->setText(caption);
        t.o().MacButtonCode[3] = code;
        const QString path = t.buttonsFolder() + u"units.btn"_qs;
        // The folder is made beforehand, as saving into a missing one fails.
        QVERIFY(QDir().mkpath(t.buttonsFolder()));
        t->dialogs().setFileChooser([&](bool, const QString&) { return path; });
        t.o().cmdSetButtons->click();
        // toBytes() gives the single-byte form, so this also checks that the file is not written
        // in UTF-8.
        QVERIFY(TestApp::readFile(path).contains(toBytes(u"!BUTC  3,"_qs + caption + u',' + code)));
        t.scramble();
        // mnuErrT is the trap. If it were off, nothing would be refused and the test would prove
        // nothing about the file's lines.
        QVERIFY(t->mainWindow().isChecked(u"mnuErrT"_qs));
        if (road == u"Load") {
            t.o().cmdStandard->click();
            t.drain();
        } else {
            t.run(u"!BUTL buttons\\units\r"_qs);
        }
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs), QStringList());
        QCOMPARE(t.caption(3), caption);
        QCOMPARE(t.code(3), code);
        QCOMPARE(t.menu(3), caption);
        const QString boardLine = u"!BUTC 3,"_qs + caption + u",!XXXX\r"_qs;
        // Only the code at the end differs from the file's line, so the check after it can tell
        // whether the board's line got through: "!XXXX" must not appear.
        t.run(boardLine);
        QCOMPARE(t.code(3), code);
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs + boardLine).size(), 1);
    }

    // The file format has no room for a comma in a caption: the rest becomes part of the code.
    void commaInCaptionDoesNotSurviveAFile()
    {
        Fixture t;
        t.o().cmdMacButton[2]->setText(u"Left,Right"_qs);
        t.o().MacButtonCode[2] = u"!AAAA"_qs;
        const QString path = t.root() + QStringLiteral("/bar.btn");
        t->dialogs().setFileChooser([&](bool, const QString&) { return path; });
        t.o().cmdSetButtons->click();
        t.o().CommonDialog1.FileName = path;
        t.o().openBTN();
        t.drain();
        // The file holds "!BUTC  2,Left,Right,!AAAA". The caption ends at the second comma, so
        // "Left" is the caption and "Right,!AAAA" the code.
        QCOMPARE(t.caption(2), u"Left"_qs);
        QCOMPARE(t.code(2), u"Right,!AAAA"_qs);
    }

    void saveCancelledOrFailing_data()
    {
        QTest::addColumn<QString>("answer");  // relative to the test root; empty: Cancel
        QTest::newRow("cancelled") << "";
        // The folder "nowhere" is never made, so the file cannot be opened for writing.
        QTest::newRow("folder missing") << "/nowhere/bar.btn";
    }
    void saveCancelledOrFailing()
    {
        QFETCH(QString, answer);
        Fixture t;
        // A button file that was not chosen: it has to keep its bytes whether the save is
        // cancelled or fails.
        const QString old = t.root() + QStringLiteral("/old.btn");
        write(old, "!BUTC 1,Old,!OLD\r\n");
        const QString chosen = answer.isEmpty() ? QString() : t.root() + answer;
        t->dialogs().setFileChooser([&](bool, const QString&) { return chosen; });
        t.o().cmdSetButtons->click();
        QCOMPARE(TestApp::readFile(old), QByteArray("!BUTC 1,Old,!OLD\r\n"));
        if (!chosen.isEmpty())
            QVERIFY(!QFile::exists(chosen));
        QVERIFY(t.messageBoxes.isEmpty());  // silently
        // A failed write is still recorded in the error log.
        QCOMPARE(t.errorLogLines(u"frmOptions.cmdSetButtons_Click"_qs), chosen.isEmpty() ? 0 : 1);
    }

    void saveReplacesAnOldFileWhole()
    {
        Fixture t;
        const QString path = t.root() + QStringLiteral("/bar.btn");
        // 5000 bytes are far more than the thirteen lines take, so if the old file were only
        // overwritten from the start, a tail of x would remain.
        write(path, QByteArray(5000, 'x'));
        t->dialogs().setFileChooser([&](bool, const QString&) { return path; });
        t.o().cmdSetButtons->click();
        const QByteArray bytes = TestApp::readFile(path);
        QVERIFY(bytes.startsWith("!BUTC  0,"));
        // Looks for "xxx", which no caption or code of the default bar contains.
        QVERIFY(!bytes.contains('x' + QByteArray("xx")));
        QCOMPARE(bytes.count("\r\n"), qsizetype(13));
    }

    void loadCancelledDoesNothing()
    {
        Fixture t;
        t.queue(QStringLiteral("1,2\r"));
        // The empty answer is Cancel. The line "1,2" waits in the input so that a queued or lost
        // line would show.
        t.openFileAnswer.clear();
        t.o().cmdStandard->click();
        QCOMPARE(t.fileDialogStarts, QStringList{t.buttonsFolder()});
        QCOMPARE(t.buffer(), u"1,2\r"_qs);
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(t.logLines().isEmpty());
    }

    // Any instruction lines run in file order, before a device line already waiting, however
    // the file's last line ends.
    void fileLinesRunInOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("CR LF") << QByteArray("!AAAA\r\n!BBBB\r\n");
        QTest::newRow("CR") << QByteArray("!AAAA\r!BBBB\r");
        // The last line has to be given an end of its own before it goes in front of the waiting
        // text; otherwise "!BBBB!CCCC" would run as one line.
        QTest::newRow("no break at the end") << QByteArray("!AAAA\r\n!BBBB");
        QTest::newRow("LF at the end") << QByteArray("!AAAA\r\n!BBBB\n");
        // The blank lines at the end are no instructions and must not appear among the keywords
        // run.
        QTest::newRow("blank lines at the end") << QByteArray("!AAAA\r\n!BBBB\r\n\r\n");
        QTest::newRow("LF alone") << QByteArray("!AAAA\n!BBBB\n");
        QTest::newRow("LF alone, no break at the end") << QByteArray("!AAAA\n!BBBB");
    }
    void fileLinesRunInOrder()
    {
        QFETCH(QByteArray, file);
        Fixture t;
        t.writeProgramFile(u"Macro/buttons/Lines.btn"_qs, file);
        t.queue(QStringLiteral("!CCCC\r"));
        // The name differs from the one written in upper and lower case and uses backslashes; the
        // reader has to find the file all the same, on a system that tells case apart too.
        t.o().CommonDialog1.FileName = t.programDir() + QStringLiteral("macro\\buttons\\lines.btn");
        t.o().openBTN();
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"AAAA", "BBBB", "CCCC"}));
    }

    void emptyFileQueuesNothing()
    {
        Fixture t;
        t.writeProgramFile(u"Macro/buttons/empty.btn"_qs, QByteArray());
        t.queue(QStringLiteral("1,2\r"));
        t.o().CommonDialog1.FileName = t.programDir() + QStringLiteral("Macro/buttons/empty.btn");
        t.o().openBTN();
        // Not even a lone line end is put in front of the waiting line.
        QCOMPARE(t.buffer(), u"1,2\r"_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    // A missing file is reported through the error report, by the reader and by "Load" alike;
    // nothing is queued and no box is shown.
    void missingFile_data()
    {
        QTest::addColumn<bool>("throughLoad");
        QTest::addColumn<QString>("file");  // relative to the test root
        QTest::newRow("reader") << false << "/nothere.btn";
        QTest::newRow("Load command") << true << "/nothere.btn";
        // The path exists but is a folder, which counts as no button file and gets the same
        // report.
        QTest::newRow("a folder") << false << "/prog";
    }
    void missingFile()
    {
        QFETCH(bool, throughLoad);
        QFETCH(QString, file);
        Fixture t;
        // 7205 seconds after midnight, which the report shows as 02:00:05.
        t.setClockSeconds(2 * 3600 + 5);
        const QString name = t.root() + file;
        t.queue(QStringLiteral("1,2\r"));
        if (throughLoad) {
            t.openFileAnswer = name;
            t.o().cmdStandard->click();
        } else {
            t.o().CommonDialog1.FileName = name;
            t.o().openBTN();
        }
        QCOMPARE(t.logLines(), QStringList{u">02:00:05 Button file does not exist "_qs + name});
        QCOMPARE(t.status(), u"02:00:05 Button file does not exist "_qs + name);
        QCOMPARE(t.buffer(), u"1,2\r"_qs);
        // The report leaves no error context behind that a later error could be filed under.
        QVERIFY(t->state().ErrContext.isEmpty());
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // --- Editor -----------------------------------------------------------------------------

    void editorOpensOnRightReleaseOnly()
    {
        Fixture t;
        t.showButtonsTab();
        QVERIFY(!t.clickButton(2, Qt::LeftButton));
        QCOMPARE(t.buffer(), u"!CONN ON\r"_qs);  // a left click runs the button
        // Clears away the "!CONN ON" of the left click, so that the empty input checked at the end
        // speaks for the middle and right clicks.
        t->rawdatain().setText(QString());
        QVERIFY(!t.clickButton(2, Qt::MiddleButton));

        QString title, capText, codeText;
        QStringList labels;
        // The texts are copied out while the editor is open and compared after it has closed, as
        // the editor no longer exists by then.
        QVERIFY(t.clickButton(9, Qt::RightButton, [&](ButtonEditor& e) {
            title = e.windowTitle();
            capText = e.txtCaption->text();
            codeText = e.txtCode->text();
            for (QLabel* l : e.findChildren<QLabel*>())
                labels << l->text();
        }));
        QCOMPARE(t.o().MacButtonEditIndex, 9);
        QCOMPARE(title, u"Macro Button Configuration"_qs);
        QCOMPARE(capText, u"Load Control Menu"_qs);
        QCOMPARE(codeText, u"!BUTL buttons\\Control.btn"_qs);
        // Sorted, so that the order in which the labels were created does not matter.
        labels.sort();
        QCOMPARE(labels, (QStringList{"Caption:", "Macro:", "Use (CR) to separate instructions"}));
        QVERIFY(t.buffer().isEmpty());  // a right click runs nothing
        QVERIFY(!QApplication::activeModalWidget());
        // The editor is destroyed after use and not kept as a hidden child, so each opening starts
        // with a new one.
        QVERIFY(t.o().findChildren<ButtonEditor*>().isEmpty());
    }

    void editorOkApplies_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::newRow("new texts") << true << "Pump" << "!AAAA(CR)!BBBB";
        QTest::newRow("empty texts") << true << "" << "";
        // OK without typing writes the button's own texts back. The menu, set to another text by
        // the test, is brought in line with the caption all the same.
        QTest::newRow("nothing typed") << false << "Plot Data Off" << "!PLOT OFF";
    }
    void editorOkApplies()
    {
        QFETCH(bool, typed);
        QFETCH(QString, caption);
        QFETCH(QString, code);
        Fixture t;
        t.showButtonsTab();
        // A text that neither the bar nor any row uses, so the menu check below can only pass if
        // OK has written the menu.
        t->mainWindow().mnuMacButtonRun(5)->setText(u"Menu text"_qs);
        QVERIFY(t.clickButton(5, Qt::RightButton, [&](ButtonEditor& e) {
            if (typed) {
                e.txtCaption->setText(caption);
                e.txtCode->setText(code);
            }
            QTest::mouseClick(e.cmdOK, Qt::LeftButton);
            QVERIFY(!e.isVisible());
        }));
        QCOMPARE(t.caption(5), caption);
        QCOMPARE(t.code(5), code);
        QCOMPARE(t.menu(5), caption);
        // The neighbouring button shows that only the edited one was changed.
        QCOMPARE(t.caption(4), kCaptions[4]);
        QCOMPARE(t.menu(4), kCaptions[4]);
        QVERIFY(t.storedButtonKeys().isEmpty());  // nothing is stored
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // A code typed with "(CR)" runs both instructions, in front of the waiting line.
    void editedCodeRuns()
    {
        Fixture t;
        t.showButtonsTab();
        QVERIFY(t.clickButton(6, Qt::RightButton, [](ButtonEditor& e) {
            e.txtCode->setText(u"!AAAA(CR)!BBBB"_qs);
            e.cmdOK->click();
        }));
        // Queued before the click, so that the button's code has to overtake it.
        t.queue(QStringLiteral("!CCCC\r"));
        QVERIFY(!t.clickButton(6, Qt::LeftButton));
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"AAAA", "BBBB", "CCCC"}));
    }

    void editorCancelChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void editorCancelChangesNothing()
    {
        QFETCH(QString, how);
        Fixture t;
        t.showButtonsTab();
        // Both fields are changed before leaving, so that a text applied by any of the three ways
        // out would show in the checks below.
        QVERIFY(t.clickButton(1, Qt::RightButton, [&](ButtonEditor& e) {
            e.txtCaption->setText(u"Changed"_qs);
            e.txtCode->setText(u"!CHNG"_qs);
            if (how == u"cancel")
                QTest::mouseClick(e.cmdCancel, Qt::LeftButton);
            else if (how == u"close")
                e.close();
            else
                QTest::keyClick(&e, Qt::Key_Escape);
            QVERIFY(!e.isVisible());
        }));
        QCOMPARE(t.caption(1), u"Reset Plot"_qs);
        QCOMPARE(t.code(1), u"!RSET"_qs);
        QCOMPARE(t.menu(1), u"Reset Plot"_qs);
        // The next opening shows the button as it is, not what was typed before.
        QString shown;
        // Caption and code are joined into one text, so a single comparison covers both fields.
        QVERIFY(t.clickButton(1, Qt::RightButton, [&](ButtonEditor& e) { shown = e.txtCaption->text() + e.txtCode->text(); }));
        QCOMPARE(shown, u"Reset Plot!RSET"_qs);
    }

    // A caption with a comma could not come back from a button file: refused, the editor stays.
    void editorRefusesCommaInCaption()
    {
        Fixture t;
        t.showButtonsTab();
        // Starts as false, so it can only become true if the editor was still visible after the
        // refused OK.
        bool stayed = false;
        QVERIFY(t.clickButton(3, Qt::RightButton, [&](ButtonEditor& e) {
            e.txtCaption->setText(u"On,Off"_qs);
            e.txtCode->setText(u"!AAAA"_qs);
            e.cmdOK->click();
            stayed = e.isVisible();
            // Checked while the editor is open: the refusal holds back the code as well, although
            // only the caption was at fault.
            QCOMPARE(t.caption(3), u"Disconnect"_qs);
            QCOMPARE(t.code(3), u"!CONN OFF"_qs);
            e.txtCaption->setText(u"On Off"_qs);
            e.cmdOK->click();
        }));
        QVERIFY(stayed);
        // One message in all: the second OK, with the comma gone, is taken without a question.
        QCOMPARE(t.messageBoxes, QStringList{"A button caption cannot contain a comma."});
        QCOMPARE(t.caption(3), u"On Off"_qs);
        QCOMPARE(t.code(3), u"!AAAA"_qs);
        QCOMPARE(t.menu(3), u"On Off"_qs);
    }

    // A button file, and a plot's or macro's button lines, carry a caption between two commas
    // and the code after them, in single-byte codes: what they could not carry back is refused
    // with the reason, the editor staying open and the button unchanged; the rest is taken.
    void editorRefusesWhatItsFileCannotHold_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        // The full message expected, or the empty text where OK has to succeed; the test derives
        // all its other expectations from it.
        QTest::addColumn<QString>("refused");
        const QString why = u"\": files cannot hold that character."_qs;
        QTest::newRow("Greek letter in the caption") << u"\u0394 Flow"_qs << "!AAAA"
                                                     << u"A button caption cannot contain \"\u0394"_qs + why;
        QTest::newRow("Greek letter in the code") << "Flow" << u"!SETD 0,\u0394"_qs
                                                  << u"A button's macro cannot contain \"\u0394"_qs + why;
        // This character takes two UTF-16 units. The message has to show it whole, so looking at
        // single units would not do.
        QTest::newRow("emoji in the caption") << u"Go \U0001F600"_qs << "!AAAA"
                                              << u"A button caption cannot contain \"\U0001F600"_qs + why;
        // The euro sign is not in Latin-1 but has a single-byte code in the code page, so a plain
        // test against Latin-1 would refuse too much.
        QTest::newRow("letters of the code page") << u"Caf\u00e9 \u20ac"_qs << u"!SETD 0,\u00e9"_qs << "";
        // A comma is refused in a caption only: the code is the last part of its line, so its
        // commas separate nothing.
        QTest::newRow("commas in the code") << "Both" << "!AAAA 1,2(CR)!BBBB 3,4" << "";
    }
    void editorRefusesWhatItsFileCannotHold()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QFETCH(QString, refused);
        Fixture t;
        t.showButtonsTab();
        bool stayed = false;
        QVERIFY(t.clickButton(3, Qt::RightButton, [&](ButtonEditor& e) {
            e.txtCaption->setText(caption);
            e.txtCode->setText(code);
            e.cmdOK->click();
            stayed = e.isVisible();
        }));
        // After an accepted OK the editor has closed itself. After a refusal it is still visible,
        // and clickButton() then rejects it, which leaves the button as it was.
        QCOMPARE(stayed, !refused.isEmpty());
        QCOMPARE(t.messageBoxes, refused.isEmpty() ? QStringList() : QStringList{refused});
        QCOMPARE(t.caption(3), refused.isEmpty() ? caption : u"Disconnect"_qs);
        QCOMPARE(t.code(3), refused.isEmpty() ? code : u"!CONN OFF"_qs);
        QCOMPARE(t.menu(3), refused.isEmpty() ? caption : u"Disconnect"_qs);
    }
};

// Supplies main(); the moc file has to follow here because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TstButtonBar)
#include "tst_buttonbar.moc"
