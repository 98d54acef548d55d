// The program's own plot file comes back whole: what it writes into one (its settings lines, the
// lines that make its objects again, its kept drawings, its points' texts, its messages, the
// default macro's line) opens with no report and no error-log line, and saved again gives the
// same bytes, in the same program and in one started afresh. The plots are made from the
// program's own lists: every drawing keyword the frame knows in its "!", "^" and "@" forms and on
// an object, every kind of object registered, so a keyword or a kind added later has its row.

#include "StartedApp.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "objects/Objects.h"
#include "plot/Plot.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QImage>
#include <QtTest>

using namespace tw;
using tw::test::StartedApp;

namespace {

const QString kRefused = QStringLiteral(" -- Not allowed in a plot file");

// A small picture, for the drawings of pictures (which read "unknown.jpg" of the media folder
// first).
QByteArray pictureBytes(const char* format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The argument text a drawing keyword draws something with: a picture's place and file for the
// picture keywords, a page's picture for the object-area copy, a text beyond ASCII for the text;
// any other keyword takes a row of numbers.
QString argsOf(const QString& keyword)
{
    if (keyword == u"IMGP" || keyword == u"IMGO" || keyword == u"IMGA")
        return u"10,20,30,40,pic.bmp"_qs;
    if (keyword == u"TEXT")
        return u"10,20,Mesure \u00e9 \u00b5V"_qs;
    if (keyword == u"FONT")
        return u"Arial"_qs;
    if (keyword == u"OBJP")
        return u"10,20,30,40,p1"_qs;
    return u"1,2,3,4,5"_qs;
}

// A maximum of points, an object plot, the entire form saved (so that the objects are),
// plotting on, a first point. The file names its maximum only when it is not the start value,
// and the reader gives one without it room for its points and 100 more: a plot's own maximum
// comes back.
const QString kPlotStart = u"!PNTS 1000\r!FORM ON\r!POBJ oPlot.p1=10,90,30,30\r!PLOT ON\r10,20\r"_qs;

// The lines of the board that hold a drawing keyword in every form: its instruction (for the
// drawing instructions), its data drawing and kept drawing, each of them on the object plot and
// on the object area, and the drawing instruction on an object.
QString drawingLines(const QString& keyword)
{
    const QString d = keyword + u' ' + argsOf(keyword);
    QString lines;
    if (Drawing::instructionDrawings().contains(keyword))
        lines += u'!' + d + u'\r';
    for (const QString& on : {QString(), u"POBJ p1.DRAW="_qs, u"POBJ oBack.DRAW="_qs})
        lines += u'^' + on + d + u"\r@"_qs + on + d + u'\r';
    lines += u"!POBJ p1.DRAW="_qs + d + u"\r11,21\r"_qs;
    return lines;
}

// Every setting that the settings text writes into a plot file, each away from its start value,
// the texts beyond ASCII (as Windows-1252 holds them).
const QString kSettings =
    u"!RTIM ON\r!LOGY ON\r!SPAN 1E-03,1E+06\r!TMAX 600\r!TMIN 60\r!XLBL Zeit \u00e9\r!TDIV 60\r"
    u"!YLBL \u00b5V\r!AMUL 2.5\r!PNTS 1000\r!MAXS\r!MAXT\r!SQRD OFF\r!AMSK 0.000\r!CMMR ON\r!SHFT ON\r"
    u"!TITL Mesure \u00e9 \u00b5\r!FLSH ON\r!FAMT 40\r!SAMT 30\r!PAMT 10\r!GRID 4,7\r!PMOD 1\r!RGAP ON\r"
    u"!TGAP ON\r!BIMG pic.bmp\r!DISP D3 G4 A1 S2 B14 R\r!LBLD 3,Temp\u00e9rature\r!SETD 4,12 \u00b0C\r"
    u"!AWTH 3\r"_qs;

// The lines that give an object of a kind (its sample head, "oButton.") each thing the objects
// text keeps of one: an entry, a value, a font, a tip, code, update code, hidden; and the object
// area's special codes. A kind that takes no entry or value says so in the log list only.
QString objectLines(const QString& sample, const QString& name)
{
    // The picture kinds name their pictures (one that is not there is reported at each opening).
    const bool pictures = sample.startsWith(u"oImg"_qs, Qt::CaseInsensitive);
    QString lines = u"!POBJ "_qs + sample + name + (pictures ? u"=10,60,,,pic.bmp,1,pic.bmp\r"_qs : u"=10,60\r"_qs);
    for (const QString& l : {u".ADD=premi\u00e8re, \u00b5"_qs, u".ADD=second"_qs, u"=7"_qs, u".F=Arial,12,1,0"_qs,
                             u".tip=Astuce \u00e9"_qs, u".C=!ZCLK(ER)!ZTWO"_qs, u".U=!ZUPD"_qs, u".V=0"_qs})
        lines += u"!POBJ "_qs + name + l + u'\r';
    return lines + u"!POBJ oBack.C=!ZBCK\r!POBJ oAnalog.C=!ZANA\r!POBJ oMessage.C=!ZMSG\r!POBJ oReset.C=!ZRST\r"_qs;
}

// The texts of a file's lines (its bytes as the program reads them).
QStringList linesOf(const QByteArray& file) { return fromBytes(file).split(u"\r\n"_qs); }

// The kept drawings a file holds that drew ("@" and more than a blank), and its points that
// hold a drawing (the channels' segments among them).
int keptDrawings(const QByteArray& file)
{
    int n = 0;
    for (const QString& l : linesOf(file))
        n += l.startsWith(u"\"@"_qs) && trim(l.mid(2).chopped(1)).size() > 0;
    return n;
}
int drawingPoints(const QByteArray& file)
{
    int n = 0;
    for (const QString& l : linesOf(file))
        n += l.startsWith(u'"') && l.contains(u",\"^"_qs);
    return n;
}

struct Fixture : StartedApp {
    Fixture()
    {
        writeProgramFile(u"media/pic.bmp"_qs, pictureBytes("BMP"));
        writeProgramFile(u"media/unknown.jpg"_qs, pictureBytes("JPG"));
        // The picture kinds take an object's value as their picture's name.
        writeProgramFile(u"media/7"_qs, pictureBytes("BMP"));
        writeProgramFile(u"Macro/sub/lower.twm"_qs, "!ZLOW\r\nENDMAC\r\n");
        QDir().mkpath(programDir() + u"Data"_qs);
        // The character check off, as a user whose names go beyond ASCII has it: the board's
        // lines then bring them.
        check(u"mnuErrT"_qs, false);
    }
    // The board's lines, each as it arrives.
    void board(const QString& lines)
    {
        for (const QString& l : lines.split(u'\r', Qt::SkipEmptyParts))
            run(l + u'\r');
    }
    QString dataFile(const QString& name) { return programDir() + u"Data/"_qs + name; }
    QByteArray save(const QString& name)
    {
        app().plotFiles().SavePlot(dataFile(name));
        return readFile(dataFile(name));
    }
    // Opens the file through the main window's call point, as the command line and File > Open
    // Plot do, and gives what the opening reported as not allowed.
    QStringList open(const QString& name)
    {
        const qsizetype before = logLines().size();
        app().mainWindow().CommonDialog1.FileName = dataFile(name);
        app().fileHelpCommands().OpenPlot();
        drain();
        app().plot().redraw();
        return logLines().mid(before).filter(kRefused);
    }
    // The error log's lines; but those of the window's layout placing an object of a kind without
    // a font size (an object plot, a picture), which every layout writes, opened or not.
    QStringList errorLog()
    {
        QStringList out;
        for (const QString& l : QString::fromLatin1(readFile(app().errors().errorLogPath())).split(u"\r\n"_qs))
            if (!l.isEmpty() && !l.contains(u"  frmmain.formresize >>> Invalid property value"_qs))
                out << l;
        return out;
    }
};

// The program saves its plot, opens the file and saves it again: nothing is reported, nothing
// logged as an error, and the two files are the same; so is the file a program started afresh
// writes after opening the first one.
void comesBackWhole(Fixture& t, const QByteArray& first)
{
    QCOMPARE(t.open(u"first.plt"_qs), QStringList());
    QVERIFY2(t.errorLog().isEmpty(), qPrintable(t.errorLog().join(u" | "_qs)));
    // Every opening unticks "Save/Print/snap entire form", as every new plot does: the user
    // ticks it again to save the objects.
    t.check(u"mnuForm"_qs, first.contains("\r\n\"!POBJ Clear"));
    const QByteArray second = t.save(u"second.plt"_qs);
    QCOMPARE(linesOf(second), linesOf(first));
    QCOMPARE(second, first);

    Fixture next;
    // The macro editor's choices of what a save writes are the user's, not the file's.
    for (const QString& box : {u"chkAPER"_qs, u"chkButtons"_qs})
        next->plotFiles().setMacroBox(box, t->plotFiles().macroBox(box));
    next.writeProgramFile(u"Data/first.plt"_qs, first);
    QCOMPARE(next.open(u"first.plt"_qs), QStringList());
    QVERIFY2(next.errorLog().isEmpty(), qPrintable(next.errorLog().join(u" | "_qs)));
    next.check(u"mnuForm"_qs, first.contains("\r\n\"!POBJ Clear"));
    const QByteArray again = next.save(u"again.plt"_qs);
    QCOMPARE(linesOf(again), linesOf(first));
    QCOMPARE(again, first);
}

}  // namespace

class TstPlotFileRoundTrip : public QObject {
    Q_OBJECT
    int m_segments = 0;  // the points of the channels' segments in a plot of kPlotStart
private slots:
    void initTestCase()
    {
        Fixture t;
        t.board(kPlotStart + u"11,21\r"_qs);
        m_segments = drawingPoints(t.save(u"plain.plt"_qs));
        QVERIFY(m_segments > 0);
    }

    // One row for every drawing keyword the frame knows, in each form the board may send it. A
    // drawing instruction's point is the program's own text: it always comes back. Any other
    // keyword comes back when a file may draw it; one it may not is told, each line of it once,
    // and the file the program then writes comes back whole.
    void everyDrawingComesBackOrIsTold_data()
    {
        QTest::addColumn<QString>("keyword");
        for (const QString& k : Drawing::keywords())
            QTest::newRow(qPrintable(k)) << k;
    }
    void everyDrawingComesBackOrIsTold()
    {
        QFETCH(QString, keyword);
        Fixture t;
        t.board(kPlotStart + drawingLines(keyword));
        const QByteArray first = t.save(u"first.plt"_qs);
        const QString d = keyword + u' ' + argsOf(keyword);
        const bool instruction = Drawing::instructionDrawings().contains(keyword);
        if (instruction || t->drawing().fileMayDraw(d)) {
            // Each form drew and was kept, so that the file holds what the row is about.
            // (The kept drawings emptied empties them, itself among them.)
            if (keyword != u"CLRC")
                QCOMPARE(keptDrawings(first), 3);
            QCOMPARE(drawingPoints(first) - m_segments, instruction ? 5 : 4);
            comesBackWhole(t, first);
            return;
        }
        // Refused: what is reported is what the file held, each line the next save lacks was
        // reported, and the file saved then comes back whole.
        const QStringList held = linesOf(first);
        QStringList told = t.open(u"first.plt"_qs);
        QVERIFY(!told.isEmpty());
        for (QString& r : told) {
            r.chop(kRefused.size());
            QVERIFY2(std::any_of(held.cbegin(), held.cend(), [&](const QString& h) { return h.contains(r); }),
                     qPrintable(r));
        }
        t.check(u"mnuForm"_qs);
        const QByteArray second = t.save(u"first.plt"_qs);
        const QStringList kept = linesOf(second);
        for (const QString& h : held)
            QVERIFY2(kept.contains(h) || std::any_of(told.cbegin(), told.cend(), [&](const QString& r) {
                         return h.contains(r);
                     }),
                     qPrintable(u"lost without a word: "_qs + h));
        QCOMPARE(t.open(u"first.plt"_qs), QStringList());
        t.check(u"mnuForm"_qs);
        QCOMPARE(t.save(u"third.plt"_qs), second);
    }

    // One row for every kind of object registered: the object with each line the objects text
    // writes for it (its creation, its entries, font, tip, visibility, update and event code),
    // on an area of its own colour and with its special codes and sizes.
    void everyKindComesBack_data()
    {
        QTest::addColumn<QString>("sample");
        Fixture t;
        QCOMPARE(int(t->objects().kinds().size()), 17);
        for (const ObjectKind& k : t->objects().kinds())
            QTest::newRow(qPrintable(k.keyword)) << k.sample;
    }
    void everyKindComesBack()
    {
        QFETCH(QString, sample);
        Fixture t;
        t->plotFiles().setMacroBox(u"chkAPER"_qs, u"1"_qs);
        t.board(u"!PNTS 1000\r!FORM ON\r!POBJ oBack=3\r!PPER 80,70\r"_qs + objectLines(sample, u"k1"_qs));
        const QByteArray first = t.save(u"first.plt"_qs);
        const QString text = fromBytes(first);
        for (const QString& kept : {u"!POBJ "_qs + sample + u"k1="_qs, u"!POBJ k1.tip="_qs, u"!POBJ k1.C="_qs,
                                    u"!POBJ k1.U="_qs, u"!POBJ k1.V=0"_qs, u"!APER "_qs, u"!PPER "_qs,
                                    u"!POBJ oBack=3"_qs, u"!POBJ oReset.C="_qs})
            QVERIFY2(text.contains(kept, Qt::CaseInsensitive), qPrintable(kept));
        comesBackWhole(t, first);
    }

    // Every setting the settings text writes into a plot file, each away from its start value so
    // that its line is written, with texts beyond ASCII; the messages; and then all the rows
    // above in one plot.
    void settingsAndEverythingComeBack_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("buttons");       // the macro buttons are written ("Save Buttons to Macro")
        QTest::addColumn<QStringList>("holds");  // what the first file holds, so that it is what the row is about
        QStringList settings;
        for (const QString& l : kSettings.split(u'\r', Qt::SkipEmptyParts))
            settings << u"\r\n"_qs + l.left(5);
        settings << u"\r\n!TITL Mesure \u00e9 \u00b5\r\n"_qs << u"\r\n!LBLD 3,Temp\u00e9rature\r\n"_qs
                 << u"\r\n!BUTC 0,"_qs;
        // Plotting on: the analog width's line is a drawing line, which runs only while plotting.
        QTest::newRow("settings") << u"!PLOT ON\r"_qs + kSettings << true << settings;
        QTest::newRow("messages") << u"!PNTS 1000\rNachricht \u00e9 \u00b5\r!PLOT ON\r10,20\rsecond message\r"_qs
                                  << false << QStringList{u", 0,Nachricht \u00e9 \u00b5\"\r\n\"MSG:"_qs, u", 0,second message\"\r\n"_qs};
        QString all = u"!PLOT ON\r"_qs + kSettings + kPlotStart;
        for (const QString& k : Drawing::instructionDrawings())
            all += drawingLines(k);
        for (const char* k : {"OBJP", "DSTL", "FONT", "COOR", "SETX", "SETY", "ENDX", "ENDY", "DPG1", "DPG0", "CPY1"})
            all += drawingLines(QLatin1String(k));
        Fixture t;
        int n = 0;
        for (const ObjectKind& k : t->objects().kinds())
            all += objectLines(k.sample, u"k"_qs + QString::number(++n));
        all += u"Nachricht \u00e9 \u00b5\r12,22\r"_qs;
        QTest::newRow("everything together")
            << all << true << (QStringList(settings) << u"\r\n!POBJ oPlot.p1="_qs << u"\r\n'   k17 -- "_qs << u"\"MSG:"_qs);
    }
    void settingsAndEverythingComeBack()
    {
        QFETCH(QString, lines);
        QFETCH(bool, buttons);
        QFETCH(QStringList, holds);
        Fixture t;
        t->plotFiles().setMacroBox(u"chkButtons"_qs, buttons ? u"1"_qs : u"0"_qs);
        t.board(lines);
        const QByteArray first = t.save(u"first.plt"_qs);
        for (const QString& h : holds)
            QVERIFY2(fromBytes(first).contains(h), qPrintable(h));
        comesBackWhole(t, first);
    }

    // The board's widths: a plot whose analog trace is drawn 3 wide, then 1 wide, saved with
    // "!SAVP", opens with no report and keeps both points' widths, and is saved again the same;
    // but the maximum of points, which the file does not name (it is the start value) and which
    // the reader makes the points and 100 more.
    void theBoardsWidthsComeBack()
    {
        Fixture t;
        t.run(u"!PLOT ON\r10,20\r!AWTH 3\r11,21\r!AWTH 1\r13,23\r!SAVP rt1\r"_qs);
        const QStringList saved = QDir(t.programDir() + u"Data"_qs).entryList({u"rt1*.plt"_qs});
        QCOMPARE(saved.size(), 1);
        const QByteArray first = Fixture::readFile(t.dataFile(saved.first()));
        QVERIFY(first.contains(",\"^AWTH 3 \","));
        QVERIFY(first.contains(",\"^AWTH 1 \","));
        QVERIFY(first.contains("\r\n!AWTH  1"));
        QVERIFY(!first.contains("!PNTS"));
        QCOMPARE(t.open(saved.first()), QStringList());
        QVERIFY2(t.errorLog().isEmpty(), qPrintable(t.errorLog().join(u" | "_qs)));
        const QByteArray second = t.save(u"second.plt"_qs);
        QStringList lines = linesOf(second);
        const qsizetype points = lines.indexOf(u"STARTDATA:"_qs) + 2;
        QVERIFY(lines.removeOne(u"!PNTS "_qs + QString::number(lines.at(points).toInt() + 100)));
        QCOMPARE(lines, linesOf(first));
    }

    // The default macro the user chose in a folder below the Macro folder is the one the saved
    // plot's "!DEFS (ME)" names again: reopened, the file reports nothing, is saved the same, and
    // New Plot runs that macro's INIT.
    void aDefaultMacroInASubFolderComesBack()
    {
        Fixture t;
        t.run(u"!PNTS 1000\r!DEFS sub/lower.twm\r"_qs);
        const QByteArray first = t.save(u"first.plt"_qs);
        QVERIFY(first.contains("\r\n!DEFS (ME)\r\n"));
        comesBackWhole(t, first);
        t.check(u"mnuNewPStartup"_qs);
        t->mainWindow().menuItem(u"mnuNew"_qs)->trigger();
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZLOW"_qs});
        QVERIFY2(t.errorLog().isEmpty(), qPrintable(t.errorLog().join(u" | "_qs)));
    }
};

QTEST_MAIN(TstPlotFileRoundTrip)
#include "tst_plotfileroundtrip.moc"
