// What a plot file's drawings may bring: a drawing runs only when its keyword only draws, at every
// depth a file holds one (its kept drawings, its points' texts, the drawings on its objects, a
// drawing on an object that holds another, the line its expansion splits off, the drawing
// instructions, the drawing lists and point texts of the older layouts). Any other is refused and
// reported once; the rest of the file comes back.

#include "OlderPlotFile.h"
#include "StartedApp.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "drawing/DrawList.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "plot/Plot.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tw;
using tw::test::currentLayoutWith;
using tw::test::olderLayout;
using tw::test::withPointTexts;

namespace {

const QString kRefused = QStringLiteral(" -- Not allowed in a plot file");

// The drawing keywords whose whole effect is on the drawing surface and its pens: shapes, text,
// pictures, a channel's point; the drawing width, the analog trace width, mode, style, font and
// the drawing window; the pages, the copies between them and the objects, the page drawn afresh
// and the kept drawings emptied.
const QStringList kOnlyDraw{
    u"RECT"_qs, u"FREC"_qs, u"LINE"_qs, u"CIRC"_qs, u"FCIR"_qs, u"DPIE"_qs, u"FPIE"_qs, u"DARC"_qs, u"DPNT"_qs,
    u"TEXT"_qs, u"IMGP"_qs, u"IMGO"_qs, u"IMGA"_qs, u"OBJP"_qs, u"ACHN"_qs, u"DWTH"_qs, u"AWTH"_qs, u"DMOD"_qs,
    u"DSTL"_qs, u"FONT"_qs, u"SETX"_qs, u"SETY"_qs, u"ENDX"_qs, u"ENDY"_qs, u"COOR"_qs, u"DPG0"_qs, u"DPG1"_qs,
    u"VPG0"_qs, u"VPG1"_qs, u"CPY0"_qs, u"CPY1"_qs, u"CPYP"_qs, u"CPG0"_qs, u"CPG1"_qs, u"FGRD"_qs, u"CLRC"_qs};

// The pause a refused line would make: with the player loaded, it holds the program this long.
constexpr int kPauseSeconds = 60;

// The argument text of a keyword's line: one whose effect shows where it ran (the pause, the
// macro and the title set the title "ran"), any other a row of numbers.
QString argsOf(const QString& keyword)
{
    if (keyword == u"PAUS")
        return QString::number(kPauseSeconds);
    if (keyword == u"MACR")
        return u"m.go"_qs;
    if (keyword == u"TITL")
        return u"ran"_qs;
    if (keyword == u"POBJ")
        return u"oBack.RUN"_qs;
    return u"1,2,3,4,5"_qs;
}

QStringList reported(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        out << l + kRefused;
    out.sort();
    return out;
}

struct Fixture : tw::test::StartedApp {
    Fixture()
    {
        writeProgramFile(u"Macro/m.twm"_qs, "GO:\r\n!TITL ran\r\nENDMAC\r\n");
        QDir().mkpath(programDir() + u"Data"_qs);
        // With the player loaded a pause holds the program.
        run(u"!SPLR\r"_qs);
        // The clock moves on 100 ms at every reading: a pause held reads it through its length.
        app().clock().setSource([this] { return m_now = m_now.addMSecs(100); });
    }
    ~Fixture() { setClock(m_now); }  // the test's clock again, before `m_now` goes
    QString dataFile(const QString& name) { return programDir() + u"Data/"_qs + name; }
    // Opens the file through the main window's call point, as the command line does, and gives
    // what it reported as not allowed, sorted.
    QStringList open(const QString& name, const QByteArray& content = {})
    {
        const QString path = dataFile(name);
        if (!content.isNull()) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                qFatal("cannot write %s", qPrintable(path));
            f.write(content);
        }
        const qsizetype before = logLines().size();
        m_openedAt = app().clock().now();
        app().mainWindow().CommonDialog1.FileName = path;
        app().fileHelpCommands().OpenPlot();
        app().plot().redraw();
        drain();
        QStringList refused = logLines().mid(before).filter(kRefused);
        refused.sort();
        return refused;
    }
    // The clock's time since the last opening began.
    qint64 msSinceOpening() { return m_openedAt.msecsTo(app().clock().now()); }
    QStringList listEntries()
    {
        const DrawList& list = app().drawing().list;
        QStringList out;
        for (int i = 0; i < list.DrawListCount(); ++i)
            out << list.entry(i);
        return out;
    }
    QStringList pointTexts()
    {
        const PlotDataBuffer& data = app().plot().data;
        QStringList out;
        for (int i = 0; i < data.DatPointer; ++i)
            out << data.ptText[size_t(i)];
        return out;
    }

    QDateTime m_now{QDate(2026, 12, 11), QTime(2, 15, 37)};
    QDateTime m_openedAt;
};

// Whether a kept drawing holds the keyword's drawing, as a line or on an object.
bool holdsDrawing(const QString& entry, const QString& keyword)
{
    const QString upper = ucase(entry);
    return upper.startsWith(u'@' + keyword) || upper.contains(u"DRAW="_qs + keyword);
}

}  // namespace

class TstPlotFileDrawings : public QObject {
    Q_OBJECT
private slots:
    // One row for every keyword of the drawing keyword table; each opening holds its drawing at
    // every depth. A new keyword of the table is refused until it is allowed here and in the
    // program.
    void aFileBringsOnlyDrawings_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("draws");
        for (const QString& k : Drawing::keywords())
            QTest::newRow(qPrintable(k)) << k << kOnlyDraw.contains(k);
    }
    void aFileBringsOnlyDrawings()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, draws);
        Fixture t;
        QVERIFY(t->state().playerOpen);
        const QString line = keyword + u' ' + argsOf(keyword);
        const QString onObject = u"POBJ oBack.DRAW="_qs + line;
        const bool instruction = Drawing::instructionDrawings().contains(keyword);
        // The kept drawing, on an object, on an object within an object's drawing, the drawing
        // instruction on an object, and the line the expansion splits off an allowed drawing.
        QStringList header{u'@' + line, u'@' + onObject, u"@POBJ oBack.DRAW="_qs + onObject, u'!' + onObject};
        header << u"@RECT 1,2,3,4(CR)@"_qs + line;
        if (instruction)
            header << u'!' + line;
        const QStringList texts{u'^' + line + u' ', u'^' + onObject + u' '};
        // The instruction forms are none a plot file keeps, whatever they draw; but the settings
        // the program writes into a plot file come back as written: "!AWTH" is one of them.
        QStringList refused{u'!' + onObject};
        if (instruction && keyword != u"AWTH")
            refused << u'!' + line;
        if (!draws)
            refused << header.mid(0, 3) << u'@' + line << texts;

        auto nothingRan = [&t](const char* where) {
            QVERIFY2(t.msSinceOpening() < kPauseSeconds * 1000, where);
            QVERIFY2(trim(t->state().PlotTitle) != u"ran", where);
        };
        QCOMPARE(t.open(u"drawings.plt"_qs, currentLayoutWith(header, texts)), reported(refused));
        nothingRan("the current layout");
        QCOMPARE(t.pointTexts(), draws ? texts : (QStringList{QString(), QString()}));
        for (const QString& entry : t.listEntries())
            QVERIFY2(draws || !holdsDrawing(entry, keyword), qPrintable(entry));

        // Saved and opened again: the program's own file, which holds what it kept (a failed
        // drawing on an object as an empty one), has nothing to refuse.
        t->plotFiles().SavePlot(t.dataFile(u"again.plt"_qs));
        QCOMPARE(t.open(u"again.plt"_qs), QStringList());
        nothingRan("the saved file");
        QCOMPARE(t.pointTexts(), draws ? texts : (QStringList{QString(), QString()}));

        for (const QByteArray& version : {QByteArray("2.20"), QByteArray("0.96")}) {
            const QString entry = u'@' + line + u' ';
            const QStringList older = t.open(u"older.plt"_qs, olderLayout(version, {"@RECT 1,2,3,4 ", entry.toLatin1()}));
            QCOMPARE(older, reported(draws ? QStringList() : QStringList{entry}));
            nothingRan(version.constData());
            for (const QString& e : t.listEntries())
                QVERIFY2(draws || !holdsDrawing(e, keyword), qPrintable(e));
            const QString text = u'^' + line + u' ';
            QCOMPARE(t.open(u"points.plt"_qs, withPointTexts(version, {text})),
                     reported(draws ? QStringList() : QStringList{text}));
            nothingRan(version.constData());
            QCOMPARE(t.pointTexts(), QStringList{draws ? text : QString()});
        }
    }

    // A plot file given on the command line keeps a pause as a drawing on the object area and
    // as a point's text. With the player loaded, the board's "!SPLR" and "!REFR" (a redraw that
    // replays both) are answered at once: neither pause was let in, each is reported once.
    void aPauseOnAnObjectHoldsNothing()
    {
        const QByteArray file = currentLayoutWith({u"@POBJ oBack.DRAW=PAUS 6"_qs}, {u"^POBJ oBack.DRAW=PAUS 4 "_qs});
        QDateTime now(QDate(2026, 12, 11), QTime(2, 15, 37));  // outlives the program that reads it
        tw::test::TestApp t([&file](tw::test::TestApp& s) {
            s.writeProgramFile(u"Data/sent.plt"_qs, file);
            s.commandLine = s.programDir() + u"Data/sent.plt"_qs;
        });
        t.startAndTick();
        t.drain();
        t->clock().setSource([&now] { return now = now.addMSecs(100); });
        const QDateTime start = t->clock().now();
        t.run(u"!SPLR\r!REFR\r"_qs);
        QVERIFY(t->state().playerOpen);
        t->plot().redraw();
        t.drain();
        const qint64 held = start.msecsTo(t->clock().now());
        QVERIFY2(held < 4000, qPrintable(QString::number(held)));
        QCOMPARE(t.logLines().filter(kRefused),
                 (QStringList{u"@POBJ oBack.DRAW=PAUS 6"_qs + kRefused, u"^POBJ oBack.DRAW=PAUS 4 "_qs + kRefused}));
    }
};

QTEST_MAIN(TstPlotFileDrawings)
#include "tst_plotfiledrawings.moc"
