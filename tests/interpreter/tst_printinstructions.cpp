// The print and snapshot instructions: SNAP and its fallback names and file-access question,
// JPGQ, APRN, PRNT, PSIZ, MPRN, DPRN, and WAVS / PSND.

#include "StartedApp.h"
#include "app/MainWindow.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "ui/options/OptionsDialog.h"
#include "ui/StatusPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
// Runs one instruction at a time through the same queue and drain the device lines take, so the
// effects can be read as soon as run() returns.
struct Fixture : tw::test::PrintFixture {
    void run(const QString& line)
    {
        // The CR ends the line; the tests pass the instruction without it.
        queue(line + u'\r');
        drain();
    }
    MainWindow& mw() { return app().mainWindow(); }
    // Looks at the documents folder itself, not below it, and gives bare file names. An empty list
    // therefore means that no picture landed there.
    QStringList jpgs() { return QDir(app().state().DocPath).entryList({u"*.jpg"_qs}, QDir::Files); }
};
}  // namespace

class TstPrintInstructions : public QObject {
    Q_OBJECT
private slots:
    // The name comes from the instruction, else from the plot title, else it is "Untitled"; blanks
    // around either are cut, and a title of blanks counts as none. With the suffix on, date and
    // time follow the name directly: "x" becomes "x12-11_at_02-15-37.jpg".
    void snapNameFallsBack_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("suffix");
        QTest::addColumn<QString>("file");
        QTest::newRow("no name, no title") << QString() << u"!SNAP"_qs << true << u"Untitled12-11_at_02-15-37.jpg"_qs;
        QTest::newRow("blank title") << u"   "_qs << u"!SNAP "_qs << false << u"Untitled.jpg"_qs;
        QTest::newRow("title") << u" Run A "_qs << u"!SNAP"_qs << false << u"Run A.jpg"_qs;
        // The given name wins over the title "Run A", and its own blanks are trimmed.
        QTest::newRow("name with blanks") << u"Run A"_qs << u"!SNAP  x "_qs << true << u"x12-11_at_02-15-37.jpg"_qs;
    }
    void snapNameFallsBack()
    {
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(bool, suffix);
        QFETCH(QString, file);
        Fixture t;
        t.app().state().PlotTitle = title;
        // Set in both directions, so a row does not depend on how the check box starts.
        OptionsDialog::setValue(t.app().options().chkAppendDT, suffix ? 1 : 0);
        t.run(line);
        QCOMPARE(t.jpgs(), QStringList{file});
        QCOMPARE(t.status(), u"02:15:37:Snapshot Taken"_qs);
        QCOMPARE(t.app().snapshots().LastSnapName, file);
        // Taking the name must not trim the stored title: " Run A " gives the file "Run A.jpg" and
        // keeps its blanks.
        QCOMPARE(t.app().state().PlotTitle, title);
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // A name that leaves the documents folder asks first; "No" writes nothing.
    void snapAsksBeforeWritingElsewhere_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void snapAsksBeforeWritingElsewhere()
    {
        QFETCH(bool, answer);
        Fixture t;
        t.yesNoAnswer = answer;
        OptionsDialog::setValue(t.app().options().chkAppendDT, 0);
        // The target folder is made first, so a file missing after "No" is due to the answer and
        // not to a missing folder. The path c:\shots lies under driveRoot() here.
        QVERIFY(QDir().mkpath(t.driveRoot() + u"shots"_qs));
        t.run(u"!SNAP c:\\shots\\a"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY(t.messageBoxes[0].startsWith(u"A file outside the macro directory is being access for change."_qs));
        // One comparison serves both rows: the file must exist exactly when the answer was Yes.
        QVERIFY2(QFileInfo::exists(t.driveRoot() + u"shots/a.jpg"_qs) == answer, qPrintable(t.status()));
        // The path is kept in the drive form it was given in, with the extension added, and not as
        // the path on this system.
        if (answer)
            QCOMPARE(t.app().snapshots().LastSnapPath, u"c:\\shots\\a.jpg"_qs);
    }

    // A "*" in the name is met with one box and no picture in the documents folder.
    void snapRefusesARestrictedName()
    {
        Fixture t;
        t.run(u"!SNAP a*"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY(t.messageBoxes[0].startsWith(u"A restricted file type has attempted to be accessed."_qs));
        QVERIFY(t.jpgs().isEmpty());
    }

    // The instruction does not check that its text is a number: "abc" is stored like "55", and the
    // failure appears only when a snapshot uses it.
    void jpgqStoresTheTrimmedText()
    {
        Fixture t;
        t.run(u"!JPGQ  55 "_qs);
        QCOMPARE(t.app().options().txtJPEGQ->text(), u"55"_qs);
        t.run(u"!JPGQ abc"_qs);
        QCOMPARE(t.app().options().txtJPEGQ->text(), u"abc"_qs);
        // The snapshot then fails on it.
        t.run(u"!SNAP q"_qs);
        QCOMPARE(t.status(), u"02:15:37:Snapshot Error"_qs);
        QVERIFY(t.jpgs().isEmpty());
    }

    // No range is applied: -5 and 150 are stored as they are, and text that is no number counts as
    // 0. The caption shows the shortest form, so 75.0 reads "75%" and 62.5 reads "62.5%".
    void psizStoresAnyNumber_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("caption");
        QTest::newRow("62.5") << u"62.5"_qs << 62.5 << u"Plot Size (62.5%)"_qs;
        QTest::newRow("75") << u" 75"_qs << 75.0 << u"Plot Size (75%)"_qs;
        QTest::newRow("0") << u"0"_qs << 0.0 << u"Plot Size (0%)"_qs;
        QTest::newRow("negative") << u"-5"_qs << -5.0 << u"Plot Size (-5%)"_qs;
        QTest::newRow("above 100") << u"150"_qs << 150.0 << u"Plot Size (150%)"_qs;
        QTest::newRow("no number") << u"x"_qs << 0.0 << u"Plot Size (0%)"_qs;
    }
    void psizStoresAnyNumber()
    {
        QFETCH(QString, arg);
        QFETCH(double, stored);
        QFETCH(QString, caption);
        Fixture t;
        t.run(u"!PSIZ "_qs + arg);
        QCOMPARE(t.app().state().printSizePercent, stored);
        QCOMPARE(t.mw().menuItem(u"mnuSize"_qs)->text(), caption);
    }

    // WAVS and PSND are two keywords for one mark, so both rows name the same menu item.
    void switchesSetTheirMarks_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("item");
        const char* rows[][2] = {{"APRN", "mnuAutoPrint"}, {"MPRN", "mnuMultiPrint"}, {"WAVS", "mnuPlayWav"},
                                 {"PSND", "mnuPlayWav"}};
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
    }
    void switchesSetTheirMarks()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, item);
        Fixture t;
        // ON in either letter case and 1 set the mark. The last case shows that a number other
        // than 1 does not count as on: "2" clears it.
        const struct {
            const char* arg;
            bool on;
        } cases[] = {{"ON", true}, {"OFF", false}, {"1", true}, {"0", false}, {"on", true}, {"2", false}};
        for (const auto& c : cases) {
            // The mark is first put to the opposite of what is expected, so an instruction that
            // did nothing would fail in each case.
            t.check(item, !c.on);
            t.run(u"!"_qs + keyword + u' ' + QLatin1String(c.arg));
            QVERIFY2(t.mw().isChecked(item) == c.on, c.arg);
        }
    }

    void aprnRefreshesTheLoggingPanel()
    {
        Fixture t;
        t.run(u"!APRN ON"_qs);
        // "P" stands for the automatic print, "-P" for the maximum by points.
        QVERIFY(t.mw().status().text(u"logging"_qs).remove(u"-P"_qs).contains(u'P'));
        t.run(u"!APRN OFF"_qs);
        QVERIFY(!t.mw().status().text(u"logging"_qs).remove(u"-P"_qs).contains(u'P'));
    }

    // Two jobs in a row. The first prints at once and leaves its file; the second is held open by
    // MPRN, which locks the menu item until DPRN drops the job, and leaves no file.
    void prntPrintsAndDprnDropsTheOpenJob()
    {
        Fixture t;
        t.run(u"!PRNT"_qs);
        QVERIFY(t.opNames().contains(u"PaintPicture"_qs));
        QCOMPARE(t.opNames().last(), u"Orientation"_qs);
        QVERIFY(QFileInfo::exists(t.root() + u"/out.pdf"_qs));
        // The first job's file has to go, or the last check, that the dropped job left none, would
        // find it.
        QFile::remove(t.root() + u"/out.pdf"_qs);
        // Cleared so that the operations read further down belong to the second job.
        t.ops.clear();
        t.run(u"!MPRN ON"_qs);
        t.run(u"!PSIZ 40"_qs);
        t.run(u"!PRNT"_qs);
        QVERIFY(t.app().printing().documentOpen());
        // The multiple print mark cannot be changed from the menu while a document is open;
        // dropping the job enables it again.
        QVERIFY(!t.mw().menuItem(u"mnuMultiPrint"_qs)->isEnabled());
        t.run(u"!DPRN"_qs);
        QCOMPARE(t.opNames().last(), u"KillDoc"_qs);
        QVERIFY(!t.app().printing().documentOpen());
        QVERIFY(t.mw().menuItem(u"mnuMultiPrint"_qs)->isEnabled());
        QVERIFY(!QFileInfo::exists(t.root() + u"/out.pdf"_qs));
    }
};

QTEST_MAIN(TstPrintInstructions)
#include "tst_printinstructions.moc"
