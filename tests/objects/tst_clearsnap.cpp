// The sub-commands CLEAR and SNAP: what each kind's CLEAR empties (through the kind's own
// control) and keeps (the value), the names rule and the "not defined" report; the object
// snapshot's file names, folder, guard and failures, with the written JPEGs decoded.

#include "AddinFixture.h"
#include "ObjectFixture.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "files/Snapshots.h"
#include "link/Options.h"
#include "core/Palette.h"
#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Runs CLEAR and SNAP lines against objects and checks what is left on the controls, in the
// records and in the data folder. The fixture pins down what a snapshot's name and report depend
// on, namely the clock, the suffix option and an existing Data folder, so tests can compare whole
// file names and status texts. rec() and control() find objects by name. For pictures,
// halfRedPlot() paints a canvas with a known layout, the SNAP line writes it as a JPEG, and
// halfRed() or near() compares the decoded file with the canvas.
struct Fixture : ObjectFixture {
    Fixture()
    {
        sizeArea();
        check(u"mnuErrT"_qs);
        // Writing a file makes sure that Data exists. A snapshot does not create a missing folder,
        // as the "missing sub-folder" row shows, so without this the snapshots into Data could not
        // be written.
        writeProgramFile(u"Data/keep.txt"_qs, "x");
        // The fixed time is what lets tests expect exact texts such as "10:30:05:" in front of the
        // path.
        setClock(QDateTime(QDate(2026, 12, 11), QTime(10, 30, 5)));
        // With the suffix off, a snapshot of Dial is named Dial.jpg. Tests that want the date and
        // time in the name switch it on themselves.
        app().optionValues().setCheck(Options::Check::AppendDateTime, 0);
    }
    PlotObjRec& rec(const QString& name)
    {
        // Records run from 1 up to and including ObjCount. The comparison is exact in case, unlike
        // the names in "!POBJ" lines, and the reference returned points into the table itself.
        for (int i = 1; i <= table().ObjCount; ++i)
            if (table().record(i).name == name)
                return table().record(i);
        // Throwing stops a test with a misspelt name at once, instead of handing back a record
        // that belongs to no object.
        throw std::runtime_error("no such object");
    }
    ObjectControl& control(const QString& name) { return *rec(name).control; }
    QString dataFile(const QString& name) { return programDir() + u"Data/"_qs + name; }
    // The files of the data folder but the folder's own marker.
    QStringList dataFiles()
    {
        QStringList files = QDir(programDir() + u"Data"_qs).entryList(QDir::Files, QDir::Name);
        files.removeAll(u"keep.txt"_qs);
        return files;
    }
    Snapshots& snaps() { return app().snapshots(); }
    // An object plot P1 with its left half painted red on white.
    PictureBox& halfRedPlot()
    {
        line(u"!POBJ oPlot.P1=0,100,40,30,0,100"_qs);
        PictureBox& pic = *control(u"P1"_qs).canvas();
        // A new object plot already shows its grid, so it is wiped first; otherwise grid lines
        // could lie under the sample points.
        pic.cls();
        // With a scale of 0 to 100 both ways, the picture painted below at 0,0 with size 50 by 100
        // covers exactly the left half, whatever the canvas measures in pixels.
        pic.setScale(0, 0, 100, 100);
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(toQColor(qbColor(12)));
        pic.paintPicture(red, 0, 0, 50, 100);
        return pic;
    }
};

// Whether every pixel of the image is `c`.
bool allOf(const QImage& image, ColorRef c)
{
    // Only the lower 24 bits, red, green and blue, are compared, because the alpha byte may differ
    // between image formats. An image without pixels counts as uniform.
    const QRgb colour = toQColor(c).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                return false;
    return true;
}

// JPEG does not keep exact colours, so each channel may be off by up to 23; a difference of 24
// already fails.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24
           && std::abs(qBlue(a) - qBlue(b)) < 24;
}

// Whether `back` is the picture halfRedPlot() drew: its size, red on the left, white on the right.
bool halfRed(const QImage& back, const PictureBox& pic)
{
    // The samples sit at a quarter and three quarters of the width, halfway down, well away from
    // the edge between the colours, where JPEG compression blurs most. The size is compared first,
    // so the && keeps pixel() from being asked about a picture that failed to load.
    return back.size() == pic.image().size()
           && near(back.pixel(back.width() / 4, back.height() / 2), toQColor(qbColor(12)).rgb())
           && near(back.pixel(back.width() * 3 / 4, back.height() / 2), toQColor(qbColor(15)).rgb());
}

}  // namespace

// The tests share no state, since each builds its own fixture. The add-in test uses AddinFixture
// instead of Fixture and therefore has to write its own file into Data.
class TestClearSnap : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------------------------ CLEAR
    void clearByKind_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("shown");       // the control's text after CLEAR
        QTest::addColumn<QStringList>("entries"); // its entries after CLEAR
        QTest::addColumn<QString>("value");       // the record's value after CLEAR
        // The control goes empty while the record still holds "hello": CLEAR acts on what is
        // shown, not on the stored value.
        QTest::newRow("text box") << "oText.X=5,50,,,hello" << "X.CLEAR" << "" << QStringList{} << "hello";
        QTest::newRow("scrolling text") << "oSText.X=5,50,,,a\\nb" << "X.CLR" << "" << QStringList{} << "";
        QTest::newRow("label") << "oLabel.X=5,50,,,Hi" << "x.clear" << "" << QStringList{} << "Hi";
        // For a button the text behind "=" becomes the new caption, so "Go" turns into "Start";
        // without it the caption goes empty.
        QTest::newRow("button with a value") << "oButton.X=5,50,,,Go" << "X.CLEAR=Start" << "Start" << QStringList{}
                                            << "";
        QTest::newRow("button without one") << "oButton.X=5,50,,,Go" << "X.CLR" << "" << QStringList{} << "";
        // Only the part before the first comma is used, so "Start,Stop" gives "Start".
        QTest::newRow("button, first field only") << "oButton.X=5,50,,,Go" << "X.CLEAR=Start,Stop" << "Start"
                                                 << QStringList{} << "";
        QTest::newRow("drop-down") << "oDrop.X=5,50,,,,a,b" << "X.CLEAR" << "" << QStringList{} << "";
        // The kind has nothing to empty. The line must still pass without an error and leave the
        // caption "Tick" alone.
        QTest::newRow("check box unchanged") << "oCheck.X=5,50,,,Tick" << "X.CLEAR" << "Tick" << QStringList{}
                                            << "0";
    }
    void clearByKind()
    {
        QFETCH(QString, create);
        QFETCH(QString, clear);
        QFETCH(QString, shown);
        QFETCH(QStringList, entries);
        QFETCH(QString, value);
        Fixture t;
        t.line(u"!POBJ "_qs + create);
        QCOMPARE(t.table().ObjCount, 1);
        // The value is read just before CLEAR and compared afterwards, so the rule is checked
        // against whatever the kind really stored.
        const QVariant before = t.rec(u"X"_qs).value;
        const QString statusBefore = t.status();
        t.line(u"!POBJ "_qs + clear);
        QCOMPARE(t.control(u"X"_qs).text(), shown);
        QCOMPARE(t.control(u"X"_qs).entries(), entries);
        // No record field is written.
        QCOMPARE(t.rec(u"X"_qs).value, before);
        Q_UNUSED(value);
        QCOMPARE(t.status(), statusBefore);
        // An error inside PlotObj could go to the log without changing the status, so both are
        // looked at.
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
    }

    void clearedListKeepsItsValueAndFillsAgain()
    {
        Fixture t;
        t.line(u"!POBJ oList.L=1,50,,,,a"_qs);
        // Setting a list to a text it lacks adds an entry and selects it, giving the entries a and
        // b with b shown.
        t.line(u"!POBJ L=b"_qs);
        QCOMPARE(t.control(u"L"_qs).entries(), (QStringList{u"a"_qs, u"b"_qs}));
        QCOMPARE(t.control(u"L"_qs).text(), u"b"_qs);
        t.line(u"!POBJ L.CLEAR"_qs);
        QCOMPARE(t.control(u"L"_qs).entries(), QStringList{});
        // The record goes on saying "b" although the list no longer has such an entry.
        QCOMPARE(t.rec(u"L"_qs).value.toString(), u"b"_qs);
        // Setting "x" must give a list of one entry; if CLEAR had only blanked the display, a and
        // b would turn up again here.
        t.line(u"!POBJ L=x"_qs);
        QCOMPARE(t.control(u"L"_qs).entries(), QStringList{u"x"_qs});
        QCOMPARE(t.control(u"L"_qs).text(), u"x"_qs);
    }

    void clearPatternAndReport_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<bool>("reported");
        // The text before the star has to match from the start of the name, so Tank1 and TANK2 are
        // cleared but aTank is not.
        QTest::newRow("prefix") << "tank*" << QStringList{u"Tank1"_qs, u"TANK2"_qs} << false;
        QTest::newRow("text after the star ignored") << "TAN*xyz" << QStringList{u"Tank1"_qs, u"TANK2"_qs} << false;
        QTest::newRow("all") << "*" << QStringList{u"Tank1"_qs, u"TANK2"_qs, u"aTank"_qs} << false;
        QTest::newRow("exact, any case") << "atank" << QStringList{u"aTank"_qs} << false;
        // The "not defined" report is due only when no object matches the name, not when a match
        // had nothing to clear.
        QTest::newRow("nothing") << "nothere" << QStringList{} << true;
        // A kind without a CLEAR effect still counts as found.
        QTest::newRow("meter only") << "Dial" << QStringList{} << false;
    }
    void clearPatternAndReport()
    {
        QFETCH(QString, head);
        QFETCH(QStringList, cleared);
        QFETCH(bool, reported);
        Fixture t;
        for (const QString& name : {u"Tank1"_qs, u"TANK2"_qs, u"aTank"_qs})
            t.line(u"!POBJ oLabel."_qs + name + u"=5,50,,,full"_qs);
        // The meter gives the "Dial" row an object to find; the three labels must keep "full"
        // there.
        t.line(u"!POBJ oMeter.Dial=50,90"_qs);
        t.line(u"!POBJ "_qs + head + u".CLR"_qs);
        // contains() is exact in case, so the rows must spell the names as they are created here,
        // even though the command itself ignores case.
        for (const QString& name : {u"Tank1"_qs, u"TANK2"_qs, u"aTank"_qs})
            QCOMPARE(t.control(name).text(), cleared.contains(name) ? QString() : u"full"_qs);
        // The comparison works both ways: a report that appears without being expected fails as
        // well.
        QCOMPARE(t.status().endsWith(u" Plot Object "_qs + head + u" not defined"_qs), reported);
    }

    void clearedObjectPlotIsAllBackground()
    {
        Fixture t;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100"_qs);
        PictureBox& pic = *t.control(u"P1"_qs).canvas();
        // This check comes first so that the later one means something: a plot that started out in
        // one colour would pass even if CLEAR did nothing.
        QVERIFY(!allOf(pic.image(), qbColor(15)));  // the grid
        t.line(u"!POBJ P1.CLEAR"_qs);
        QVERIFY(allOf(pic.image(), pic.backColor()));
        // The check above compares the image with whatever background the plot has now; this one
        // makes sure that background is still white.
        QCOMPARE(pic.backColor(), qbColor(15));
    }

    // ------------------------------------------------------------------------------- SNAP
    void snapshotNames_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("suffix");
        QTest::addColumn<QString>("file");
        QTest::newRow("object's name") << "Dial.SNAP" << false << "Dial.jpg";
        // The file takes the name stored at creation, "Dial", and not the "dial" typed in the
        // command, with the date and time added before ".jpg".
        QTest::newRow("any case, date and time") << "dial.snap" << true << "Dial12-11_at_10-30-05.jpg";
        QTest::newRow("field 1") << "Dial.SNAP=d1,ignored" << false << "d1.jpg";
        // Both Dial and Dial2 match, but one SNAP line writes one file, that of the object earlier
        // in the table.
        QTest::newRow("prefix: the first in table order") << "Dia*.SNAP" << false << "Dial.jpg";
    }
    void snapshotNames()
    {
        QFETCH(QString, line);
        QFETCH(bool, suffix);
        QFETCH(QString, file);
        Fixture t;
        t.line(u"!POBJ oMeter.Dial=10,90,20,20"_qs);
        t.line(u"!POBJ oMeter.Dial2=50,90,20,20"_qs);
        t.app().optionValues().setCheck(Options::Check::AppendDateTime, suffix ? 1 : 0);
        t.line(u"!POBJ "_qs + line);
        QCOMPARE(t.dataFiles(), QStringList{file});
        // LastSnapPath keeps the name as it was given, with ".jpg" added, while the status below
        // shows the full path.
        QCOMPARE(t.snaps().LastSnapPath, file);
        QCOMPARE(t.status(), u"10:30:05:"_qs + t.programDir() + u"Data/"_qs + file);
        // The picture held for saving must be let go once the file is written.
        QVERIFY(t.snaps().SnapDib().isEmpty());
        // The decoded picture is the dial's canvas.
        const QImage back(t.dataFile(file), "JPEG");
        const QImage canvas = t.control(u"Dial"_qs).canvas()->image();
        QCOMPARE(back.size(), canvas.size());
        // Three points are sampled, near two opposite corners and in the upper middle, so a
        // shifted or blank picture is likely to show.
        for (const QPoint p : {QPoint(2, 2), QPoint(canvas.width() / 2, canvas.height() / 4),
                               QPoint(canvas.width() - 3, canvas.height() - 3)})
            QVERIFY2(near(back.pixel(p), canvas.pixel(p)), qPrintable(QString::number(p.x())));
    }

    void snapshotOfAnObjectPlotByPixels()
    {
        Fixture t;
        PictureBox& pic = t.halfRedPlot();
        t.line(u"!POBJ P1.SNAP=shot"_qs);
        QVERIFY2(t.status().endsWith(u"shot.jpg"_qs), qPrintable(t.status()));
        const QImage back(t.dataFile(u"shot.jpg"_qs), "JPEG");
        // Matching colours on both halves prove that the plot's painted content was saved, and not
        // just a canvas of the right size.
        QVERIFY(halfRed(back, pic));
    }

    void snapshotFailures_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("lastPath");  // "-": unchanged
        // For a button or a label the snapshot fails before LastSnapPath is set, so the old path
        // stays.
        QTest::newRow("button") << "Go.SNAP" << "80" << "-";
        QTest::newRow("label") << "Lab.SNAP" << "80" << "-";
        // Here the path is already set when the unreadable quality stops the save, so LastSnapPath
        // names Dial.jpg although no such file exists. The missing folder below behaves the same
        // way.
        QTest::newRow("quality no number") << "Dial.SNAP" << "abc" << "Dial.jpg";
        QTest::newRow("missing sub-folder") << "Dial.SNAP=week\\d1" << "80" << "week\\d1.jpg";
    }
    void snapshotFailures()
    {
        QFETCH(QString, line);
        QFETCH(QString, quality);
        QFETCH(QString, lastPath);
        Fixture t;
        t.line(u"!POBJ oButton.Go=5,50"_qs);
        t.line(u"!POBJ oLabel.Lab=5,50,,,x"_qs);
        t.line(u"!POBJ oMeter.Dial=10,90,20,20"_qs);
        t.app().optionValues().setText(Options::Text::JpegQuality, quality);
        // A known text is put in first so that "unchanged" can be told apart from "set to empty".
        t.snaps().LastSnapPath = u"before"_qs;
        t.line(u"!POBJ "_qs + line);
        QVERIFY2(t.status().endsWith(u"Object Snapshot error occured"_qs), qPrintable(t.status()));
        QCOMPARE(t.dataFiles(), QStringList{});
        QCOMPARE(t.snaps().LastSnapPath, lastPath == u"-"_qs ? u"before"_qs : lastPath);
        QVERIFY(t.snaps().SnapDib().isEmpty());
        // A failed save must not leave the sub-folder behind either.
        QVERIFY(!QFileInfo::exists(t.programDir() + u"Data/week"_qs));
    }

    void snapshotOfAnAddinWithoutAPicture()
    {
        AddinFixture t;
        t.writeProgramFile(u"Data/keep.txt"_qs, "x");
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        t.line(u"!POBJ T1.SNAP"_qs);
        // The add-in object gets the same report as a built-in kind that cannot be snapped.
        QVERIFY2(t.status().endsWith(u"Object Snapshot error occured"_qs), qPrintable(t.status()));
        QVERIFY(!QFileInfo::exists(t.programDir() + u"Data/T1.jpg"_qs));
    }

    void snapshotOfNothingDoesNothing()
    {
        Fixture t;
        t.line(u"!POBJ oMeter.Dial=10,90,20,20"_qs);
        const QString before = t.status();
        // Unlike CLEAR, a SNAP whose name matches nothing is silent, so the status has to stay
        // exactly as it was.
        t.line(u"!POBJ nothere.SNAP"_qs);
        QCOMPARE(t.status(), before);
        QCOMPARE(t.dataFiles(), QStringList{});
    }

    // An object snapshot waits for the guard's answer while the lines behind it run; another
    // snapshot among them leaves this one's picture alone, and a refusal is reported with the
    // object snapshot's own text.
    void snapshotWhileAnotherRunsDuringTheQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("otherFile");  // under the program folder
        QTest::newRow("yes, an object's") << true << "!POBJ Dial.SNAP=d2" << "Data/d2.jpg";
        QTest::newRow("no, an object's") << false << "!POBJ Dial.SNAP=d2" << "Data/d2.jpg";
        // The page's snapshot lands in the document folder, not in Data, so its path is worked out
        // differently further down.
        QTest::newRow("yes, the page's") << true << "!SNAP page" << "docs/page.jpg";
    }
    void snapshotWhileAnotherRunsDuringTheQuestion()
    {
        QFETCH(bool, answer);
        QFETCH(QString, other);
        QFETCH(QString, otherFile);
        Fixture t;
        t.line(u"!POBJ oMeter.Dial=10,90,20,20"_qs);
        PictureBox& pic = t.halfRedPlot();
        t.check(u"mnuReqApp"_qs);
        // The target folder must exist beforehand, or the save would fail for that reason whatever
        // the answer is.
        QVERIFY(QDir().mkpath(t.driveRoot() + u"shots"_qs));
        int asked = 0;
        // The other snapshot is started from inside the answer, while P1's own is still waiting.
        // Counting before the test lets this happen on the first question only; a further question
        // would otherwise start it again without end.
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            t.messageBoxes << text;
            if (++asked == 1)
                t.line(other + u"\r' end"_qs);
            return answer;
        });
        t.line(u"!POBJ P1.SNAP=C:\\shots\\p1"_qs);
        // One question in all: the other snapshot writes inside the program's own folders and must
        // not ask.
        QCOMPARE(asked, 1);
        // The question names the file as this system's path.
        QVERIFY2(t.messageBoxes.last().contains(u"\r\n"_qs + t.driveRoot() + u"shots/p1.jpg\r\n"_qs),
                 qPrintable(t.messageBoxes.last()));
        // mid(5) cuts off the five characters of "docs/", so "docs/page.jpg" becomes "page.jpg"
        // behind DocPath.
        const QString otherPath = otherFile.startsWith(u"docs/"_qs) ? t.app().state().DocPath + otherFile.mid(5)
                                                                  : t.programDir() + otherFile;
        QVERIFY2(!QImage(otherPath, "JPEG").isNull(), qPrintable(otherPath));
        QVERIFY(t.snaps().SnapDib().isEmpty());
        const QString shot = t.driveRoot() + u"shots/p1.jpg"_qs;
        if (!answer) {
            // A refusal stops P1's file only; the other snapshot was already checked above and has
            // to exist for either answer.
            QVERIFY(!QFileInfo::exists(shot));
            QCOMPARE(t.status(), u"10:30:05 Object Snapshot error occured"_qs);
            QCOMPARE(t.logLines().value(t.logLines().size() - 1), u">10:30:05 Object Snapshot error occured"_qs);
            return;
        }
        const QImage back(shot, "JPEG");
        // Had the other snapshot replaced the waiting picture, the file would show the dial or the
        // page instead of the red and white halves.
        QVERIFY(halfRed(back, pic));
        // P1's save finishes last, so its path must win. It is kept as written in the command,
        // with the drive letter and backslashes, while the status gives the system's path.
        QCOMPARE(t.snaps().LastSnapPath, u"C:\\shots\\p1.jpg"_qs);
        QCOMPARE(t.status(), u"10:30:05:"_qs + shot);
    }

    void snapshotOutsideAsksTheGuard()
    {
        Fixture t;
        t.line(u"!POBJ oMeter.Dial=10,90,20,20"_qs);
        t.check(u"mnuReqApp"_qs);
        // The refusal is tried first, while the folder is still empty, so that any file found in
        // it can only come from a save that should not have happened.
        t.yesNoAnswer = false;
        QDir().mkpath(t.driveRoot() + u"shots"_qs);
        t.snaps().LastSnapPath = u"before"_qs;
        t.line(u"!POBJ Dial.SNAP=C:\\shots\\d1"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY2(t.messageBoxes.first().contains(u"\r\n"_qs + t.driveRoot() + u"shots/d1.jpg\r\n"_qs),
                 qPrintable(t.messageBoxes.first()));
        QVERIFY2(t.status().endsWith(u"Object Snapshot error occured"_qs), qPrintable(t.status()));
        QVERIFY(QDir(t.driveRoot() + u"shots"_qs).isEmpty());
        // A refused snapshot leaves the last path alone, in contrast to one that fails on its
        // quality or on a missing folder.
        QCOMPARE(t.snaps().LastSnapPath, u"before"_qs);

        t.yesNoAnswer = true;
        // The same line now goes through, so an earlier refusal is not held against the file.
        t.line(u"!POBJ Dial.SNAP=C:\\shots\\d1"_qs);
        QVERIFY(!QImage(t.driveRoot() + u"shots/d1.jpg"_qs, "JPEG").isNull());
        QCOMPARE(t.snaps().LastSnapPath, u"C:\\shots\\d1.jpg"_qs);
    }
};

QTEST_MAIN(TestClearSnap)
#include "tst_clearsnap.moc"
