// A plot file opened while a board streams: the board's lines that were waiting, the one still
// arriving and every later one are plotted and kept as lines after a new plot are, under the
// maximum the opened file and the options set; a plot file is always written with a count its
// own reader takes; and a data log the opening closes is told where the user looks.

#include "OlderPlotFile.h"
#include "StartedApp.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/LineState.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "files/PlotFiles.h"
#include "link/Link.h"
#include "link/ReceivePump.h"
#include "plot/Plot.h"
#include "plot/Redraw.h"
#include "ui/Dialogs.h"
#include "ui/PlayerWindow.h"
#include "ui/Toolbar.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace tw;

namespace {

struct Fixture : tw::test::StartedApp {
    Fixture()
    {
        QDir().mkpath(programDir() + u"Data"_qs);
        check(u"mnuPlotData"_qs);
        app().mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
    }
    QString dataFile(const QString& name) { return programDir() + u"Data/"_qs + name; }
    void writeDataFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dataFile(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    PlotDataBuffer& data() { return app().plot().data; }
    // File > Open Plot of a file in Data/.
    void openFromMenu(const QString& name)
    {
        const QString path = dataFile(name);
        app().dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
        app().mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
    }
    // Lines from the board: one value each.
    static QString lines(int first, int count)
    {
        QString text;
        for (int k = first; k < first + count; ++k)
            text += QString::number(k) + u'\r';
        return text;
    }
    // The texts of the points a plot file holds, read back by the program itself.
    QStringList pointsOf(const QString& name)
    {
        app().mainWindow().CommonDialog1.FileName = dataFile(name);
        app().fileHelpCommands().OpenPlot();
        QStringList texts;
        for (int i = 0; i < data().DatPointer; ++i)
            texts << data().ptText[size_t(i)].value();
        return texts;
    }
    // `waiting` whole lines of the board (1001 on) and the start of the next wait, the pump's
    // tick is due (as it is while a board streams: the events the defaults let through on the
    // way would run it), File > Open Plot opens `file` as s1.plt; the line waiting in part ends,
    // `after` more come (2001 on), and the board saves s2.plt.
    void streamThroughOpening(const QByteArray& file, int after, int waiting = 3)
    {
        writeDataFile(u"s1.plt"_qs, file);
        const QString arriving = QString::number(1001 + waiting);
        queue(lines(1001, waiting) + arriving.chopped(1));
        app().pump().Timer3->start();
        QTest::qSleep(20);
        openFromMenu(u"s1.plt"_qs);
        run(arriving.right(1) + u'\r' + lines(2001, after) + u"!APDT OFF\r!SAVP s2\r"_qs);
    }
    // The board's data line of 9 channels that begins with k.
    static QString boardLine(int k) { return QString::number(k) + u",551,70,586,105,621,140,656,175\r"_qs; }
    // What a data line of channels 0 to 8 stores: "A" & channel & "=" & its value, in order.
    static QStringList channelsOf(const QString& line)
    {
        QStringList out;
        const QStringList fields = QString(line).remove(u'\r').split(u',');
        for (qsizetype k = 0; k < fields.size(); ++k)
            out << u"A"_qs + QString::number(k) + u'=' + fields.at(k);
        return out;
    }
    // The stored points from `first` on, as channelsOf writes them.
    QStringList storedChannels(int first)
    {
        QStringList out;
        const PlotDataBuffer& d = data();
        for (int i = first; i < d.DatPointer; ++i) {
            const QString flag = QString(d.ptFlag[size_t(i)]).trimmed();
            std::optional<double> v = d.textNumber(size_t(i));
            const QString text = d.ptText[size_t(i)];
            if (const std::optional<PlotDataBuffer::SegmentPoint> s = d.segmentAt(size_t(i)))
                v = s->value;
            else if (text.startsWith(u"^LINE"_qs))  // as a plot file keeps a segment: its value 4th
                v = toNumber(text.section(u',', 3, 3));
            out << flag + u'=' + (v ? numText(*v) : text);
        }
        return out;
    }
    // The times of the stored points from `first` on.
    QList<double> storedTimes(int first)
    {
        QList<double> out;
        for (int i = first; i < data().DatPointer; ++i)
            out << data().ptTime[size_t(i)].value().number();
        return out;
    }
    // The board's bytes, through the link.
    void deliver(const QString& text) { app().link().deliver(toBytes(text), Link::Transport::Tcp); }
    // A redraw that gives the interpreter its time (refresh modes 2 and 3) goes on to its end,
    // the clock moving on for its waits; the pump's ticks stay out of it.
    void redrawRunsToItsEnd()
    {
        const ReceivePump::TickHold noTicks(app().pump());
        Plot& p = app().plot();
        for (int i = 0; i < 500 && (p.redrawer().waiting() || p.live.redrawDepth > 0); ++i) {
            m_seconds += 0.25;
            setClockSeconds(m_seconds);
            QTest::qWait(6);
        }
        QVERIFY(!p.redrawer().waiting());
        QCOMPARE(p.live.redrawDepth, 0);
    }
    double m_seconds = 8200;
    // The start-up's deferred tick, run now with the line it queues: from its timer, in the
    // middle of a long test, it would put the start-up's macro line in place of the board's
    // waiting text.
    void startUpTicked()
    {
        app().mainWindow().Timer5->stop();
        app().mainWindow().Timer5_Timer();
        drain();
        QCOMPARE(app().rawdatain().text(), QString());
    }
    static QStringList numbers(int first, int count)
    {
        QStringList out;
        for (int k = first; k < first + count; ++k)
            out << QString::number(k);
        return out;
    }
};

// A plot file of the current layout with the given settings lines and `count` points 1 to count.
QByteArray plotFile(const QByteArray& lines, int count)
{
    QByteArray file = "\"Ver 3.0\"\r\n\"" + lines + "\"\r\nSTARTDATA:\r\n0\r\n" + QByteArray::number(count) + "\r\n";
    for (int i = 0; i < count; ++i)
        file += "\"A0 \",,0." + QByteArray::number(i + 1) + ",\"" + QByteArray::number(i + 1) + "\",0\r\n";
    return file + "\"   \",,0,,10\r\n";
}

}  // namespace

class TstStreamOpen : public QObject {
    Q_OBJECT
private slots:
    // The board's lines before, during and after an opening: three whole lines and the start of
    // a fourth wait when File > Open Plot is chosen, the rest comes after it. The next save holds
    // the file's points, then every one of the board's, in order, under the file's maximum; the
    // save reopens whole.
    void laterLinesAreKept_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("after");  // lines after the opening
        QTest::addColumn<QStringList>("saved");
        const QStringList waiting{u"1001"_qs, u"1002"_qs, u"1003"_qs, u"1004"_qs};
        // 30 points: the store is first made for 130, the file's maximum is 300.
        QTest::newRow("a maximum beyond the points read and a hundred")
            << QByteArray("!PNTS 300") << 150 << Fixture::numbers(1, 30) + waiting + Fixture::numbers(2001, 150);
        QTest::newRow("the default maximum: the points read and a hundred")
            << QByteArray("!TITL streamed") << 60 << Fixture::numbers(1, 30) + waiting + Fixture::numbers(2001, 60);
        // The maximum met after the opening clears the plot, which goes on at 0.
        QTest::newRow("a maximum met after the opening")
            << QByteArray("!PNTS 50") << 40 << Fixture::numbers(2017, 24);
    }
    void laterLinesAreKept()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, after);
        QFETCH(QStringList, saved);
        Fixture t;
        t.streamThroughOpening(plotFile(settings, 30), after);
        QCOMPARE(t.logLines().filter(u"Subscript out of range"_qs), QStringList());
        QCOMPARE(t.pointsOf(u"s2.plt"_qs), saved);
        QCOMPARE(t.errorLogEntries(u"frmmain.OpenPlot"_qs), QStringList());
    }

    // More of the board's lines wait than the spare entries the opening first gives the store
    // (the file's points and a hundred): each is kept behind the file's points under the
    // maximum the file gives, and at that maximum the plot clears and goes on at 0.
    void moreLinesWaitThanTheSpareEntries_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("saved");
        // 30 points in the file, 150 whole lines and one arriving (1001 to 1151), then 20.
        QTest::newRow("a maximum beyond them all")
            << QByteArray("!PNTS 300")
            << Fixture::numbers(1, 30) + Fixture::numbers(1001, 151) + Fixture::numbers(2001, 20);
        // 130 points: the plot clears after line 1100, and goes on with line 1101.
        QTest::newRow("the default maximum: the points read and a hundred")
            << QByteArray("!TITL streamed") << Fixture::numbers(1101, 51) + Fixture::numbers(2001, 20);
        // 120 points: the plot clears after line 1090.
        QTest::newRow("a maximum met among the waiting lines")
            << QByteArray("!PNTS 120") << Fixture::numbers(1091, 61) + Fixture::numbers(2001, 20);
    }
    void moreLinesWaitThanTheSpareEntries()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, saved);
        Fixture t;
        t.streamThroughOpening(plotFile(settings, 30), 20, 150);
        QCOMPARE(t.logLines().filter(u"Subscript out of range"_qs), QStringList());
        QCOMPARE(t.pointsOf(u"s2.plt"_qs), saved);
        QCOMPARE(t.errorLogEntries(u"frmmain.OpenPlot"_qs), QStringList());
    }

    // A redraw that interleaves with the interpreter (refresh modes 2 and 3) is waiting at its
    // interleave point when the opening begins: its time for the interpreter comes while the
    // defaults are restored, and the board's lines wait all the same, to be kept after the
    // file's points.
    void aRedrawWaitingAtItsInterleave_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("interleaved") << 2;
        QTest::newRow("interleaved and repeated") << 3;
    }
    void aRedrawWaitingAtItsInterleave()
    {
        QFETCH(int, mode);
        Fixture t;
        t.writeDataFile(u"s1.plt"_qs, plotFile("!TITL streamed", 30));
        t.run(u"!NEWP\r!MODE "_qs + QString::number(mode) + u'\r');
        for (int k = 1; k <= 20; ++k) {
            t.setClockSeconds(8137 + k);
            t.run(QString::number(k) + u'\r');
        }
        t->plot().redraw();
        QVERIFY(t->plot().redrawer().waiting());
        t.queue(Fixture::lines(1001, 3));
        t.openFromMenu(u"s1.plt"_qs);
        t.run(Fixture::lines(2001, 5) + u"!APDT OFF\r!SAVP s2\r"_qs);
        QCOMPARE(t.pointsOf(u"s2.plt"_qs), Fixture::numbers(1, 30) + Fixture::numbers(1001, 3) + Fixture::numbers(2001, 5));
    }

    // The rules at the maximum wait for the first line after the opening: a file whose maximum
    // lies below its points, flushing at it, is restored whole, and its plot's time is the one
    // its opening's new plot began (here the clock moves on 10 s while the file's lines run).
    void theMaximumWaitsForTheLineAfter()
    {
        Fixture t;
        t.run(u"!NEWP\r"_qs);
        const double start = t->plot().time.plotStartTimer;
        t.writeDataFile(u"f.plt"_qs, plotFile("!FLSH ON\r\n!TITL later\r\n!PNTS 20", 30));
        struct Later : QObject {
            Fixture& t;
            explicit Later(Fixture& f) : t(f) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::WindowTitleChange && t->lineState().lineSource == LineState::Source::PlotFile)
                    t.setClock(QDateTime(QDate(2026, 12, 11), QTime(2, 15, 47)));
                return false;
            }
        } later(t);
        t->mainWindow().installEventFilter(&later);
        t.openFromMenu(u"f.plt"_qs);
        t->mainWindow().removeEventFilter(&later);
        QVERIFY(t->mainWindow().isChecked(u"mnuCircBuffer"_qs));
        QCOMPARE(t.data().DatPointer, 30);
        QStringList restored;
        for (int i = 0; i < 30; ++i)
            restored << t.data().ptText[size_t(i)].value();
        QCOMPARE(restored, Fixture::numbers(1, 30));
        QCOMPARE(t->plot().time.plotStartTimer, start);
    }

    // An opening asked for while another restores its plot (a click that the opening's events
    // let through, here File > Open Plot at the first file's title) is not started: the first
    // plot comes back whole, the board's lines are kept behind it, and the log list says which
    // file was not opened.
    void oneOpeningAtATime()
    {
        Fixture t;
        t.writeDataFile(u"other.plt"_qs, plotFile("!TITL other", 5));
        struct Nested : QObject {
            Fixture& t;
            bool asked = false;
            explicit Nested(Fixture& f) : t(f) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::WindowTitleChange && t->lineState().lineSource == LineState::Source::PlotFile
                    && !asked) {
                    asked = true;
                    t.openFromMenu(u"other.plt"_qs);
                }
                return false;
            }
        } nested(t);
        t->mainWindow().installEventFilter(&nested);
        t.streamThroughOpening(plotFile("!TITL first\r\n!PNTS 300", 30), 10);
        t->mainWindow().removeEventFilter(&nested);
        QVERIFY(nested.asked);
        QVERIFY(t->state().redrawEnabled);
        QCOMPARE(t.pointsOf(u"s2.plt"_qs),
                 Fixture::numbers(1, 30) + Fixture::numbers(1001, 4) + Fixture::numbers(2001, 10));
        QVERIFY(t.logLines().contains(u"Not opened while another plot file opens: "_qs + t.dataFile(u"other.plt"_qs)));
    }

    // A board's line that arrives in two pieces around an opening, split at every position:
    // the first while the file's lines run or as the opening ends, the rest once the redraw
    // that follows the opening has run (in refresh mode 3 it queues the next refresh as it
    // ends). Whatever the mode, the line is plotted whole, after the lines that waited and
    // before the next one.
    void aLineArrivingInPiecesStaysWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("duringTheFile");
        for (int mode = 0; mode <= 3; ++mode)
            for (const bool during : {true, false})
                QTest::newRow(qPrintable(u"mode "_qs + QString::number(mode)
                                         + (during ? u", first piece while the file's lines run"_qs
                                                   : u", first piece as the opening ends"_qs)))
                    << mode << during;
    }
    void aLineArrivingInPiecesStaysWhole()
    {
        QFETCH(int, mode);
        QFETCH(bool, duringTheFile);
        Fixture t;
        t.startUpTicked();
        t.setClockSeconds(t.m_seconds);
        t.writeDataFile(u"s1.plt"_qs, plotFile("!TITL pieces\r\n!PNTS 5000", 12));
        t.run(u"!MODE "_qs + QString::number(mode) + u'\r');
        const QString split = Fixture::boardLine(9489);
        QString piece;  // the first piece, delivered from inside the opening
        struct WhileTheFileRuns : QObject {
            Fixture& t;
            QString& piece;
            WhileTheFileRuns(Fixture& f, QString& p) : t(f), piece(p) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::WindowTitleChange && t->lineState().lineSource == LineState::Source::PlotFile)
                    t.deliver(std::exchange(piece, QString()));
                return false;
            }
        } whileTheFileRuns(t, piece);
        PlotFiles& files = t->plotFiles();
        const std::function<void()> openingEnded = files.hooks.openingEnded;
        if (duringTheFile) {
            t->mainWindow().installEventFilter(&whileTheFileRuns);
        } else {
            files.hooks.openingEnded = [&] {
                t.deliver(std::exchange(piece, QString()));
                openingEnded();
            };
        }
        for (qsizetype at = 1; at < split.size(); ++at) {
            t.deliver(Fixture::boardLine(1001) + Fixture::boardLine(1002));
            piece = split.left(at);
            t.openFromMenu(u"s1.plt"_qs);
            QVERIFY(piece.isEmpty());
            t.redrawRunsToItsEnd();
            t.deliver(split.mid(at) + Fixture::boardLine(2001));
            t.drain();
            const QStringList kept = Fixture::channelsOf(Fixture::boardLine(1001)) + Fixture::channelsOf(Fixture::boardLine(1002))
                                     + Fixture::channelsOf(split) + Fixture::channelsOf(Fixture::boardLine(2001));
            if (t.storedChannels(12) != kept)
                QFAIL(qPrintable(u"cut after "_qs + QString::number(at) + u" characters: "_qs
                                 + t.storedChannels(12).join(u' ')));
        }
        t->mainWindow().removeEventFilter(&whileTheFileRuns);
        files.hooks.openingEnded = openingEnded;
    }

    // A plot file whose points fill its maximum ("!PNTS" equal to or below them) is opened, by
    // File > Open Plot or from the player's list; the plot clears, or flushes its oldest
    // points, at the maximum. The board's first line after it (7 s later) is kept whole: its 9
    // channels are stored together after what the rules left, at its time (0 in the plot that a
    // clear begins), and a save gives them back through the program's own reader.
    void theLineThatMeetsTheMaximumIsWhole_data()
    {
        QTest::addColumn<QByteArray>("file");  // 60 points, 1 to 60
        QTest::addColumn<bool>("flush");
        QTest::addColumn<bool>("player");
        QTest::addColumn<bool>("flushKeeps");  // the flush leaves the store below its maximum
        const struct {
            const char* name;
            QByteArray file;
            bool flushKeeps;
        } files[] = {{"maximum the points", plotFile("!PNTS 60", 60), true},
                     {"maximum below the points", plotFile("!PNTS 57", 60), true},
                     // The flush leaves 46 points: the plot is cleared as well.
                     {"maximum far below the points", plotFile("!PNTS 40", 60), false},
                     {"older layout", tw::test::olderLayoutAtItsMaximum(60), true}};
        for (const auto& f : files)
            for (const bool flush : {false, true})
                for (const bool player : {false, true})
                    QTest::newRow(qPrintable(QLatin1String(f.name) + (flush ? u", flushed"_qs : u", cleared"_qs)
                                             + (player ? u", the player's list"_qs : u", File > Open Plot"_qs)))
                        << f.file << flush << player << f.flushKeeps;
    }
    void theLineThatMeetsTheMaximumIsWhole()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, flush);
        QFETCH(bool, player);
        QFETCH(bool, flushKeeps);
        Fixture t;
        t.startUpTicked();
        t.writeDataFile(u"full.plt"_qs, file);
        if (player) {
            PlayerWindow& w = t->playerWindow().form();
            w.Command3_Click();
            QVERIFY(w.selectFile(u"full.plt"_qs));
            w.File1_DblClick();
        } else {
            t.openFromMenu(u"full.plt"_qs);
        }
        QCOMPARE(t.data().DatPointer, 60);
        if (flush)
            t->mainWindow().menuItem(u"mnuCircBuffer"_qs)->trigger();
        QCOMPARE(t->mainWindow().isChecked(u"mnuCircBuffer"_qs), flush);
        t.setClock(QDateTime(QDate(2026, 12, 11), QTime(2, 15, 44)));
        const QString line = Fixture::boardLine(9489);
        t.deliver(line);
        t.drain();
        const QStringList whole = Fixture::channelsOf(line);
        const QStringList stored = t.storedChannels(0);
        QCOMPARE(stored.mid(stored.size() - 9), whole);
        const bool kept = flush && flushKeeps;
        QCOMPARE(t.storedTimes(t.data().DatPointer - 9), QList<double>(9, kept ? 7.0 : 0.0));
        if (kept) {
            // The oldest quarter goes (to point 15); the rest stays in front of the line.
            QStringList newest;
            for (int k = 16; k <= 60; ++k)
                newest << u"A0="_qs + QString::number(k);
            QCOMPARE(stored.mid(0, newest.size()), newest);
        } else {
            QCOMPARE(stored, whole);
        }
        t.deliver(u"!APDT OFF\r!SAVP s2\r"_qs);
        t.drain();
        t.pointsOf(u"s2.plt"_qs);
        QCOMPARE(t.storedChannels(0), stored);
    }

    // A file of an older layout: its points, then the board's lines in order.
    void olderLayoutKeepsLaterLines()
    {
        Fixture t;
        t.streamThroughOpening(tw::test::olderLayout("2.20", {}), 10);
        QCOMPARE(t.pointsOf(u"s2.plt"_qs),
                 QStringList({u"11"_qs, u"12"_qs, u"1001"_qs, u"1002"_qs, u"1003"_qs, u"1004"_qs})
                     + Fixture::numbers(2001, 10));
    }

    // A line of the file that draws (the analog width it sets, an object plot's value) acts at
    // the opening but adds no point: the file's points come back as saved, and a save and
    // reopen holds them still.
    void theFilesOwnLinesAddNoPoint_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<double>("width");  // the analog line width after the opening
        QTest::newRow("analog width") << QByteArray("!AWTH 3") << 3.0;
        QTest::newRow("object plot's value") << QByteArray("!POBJ oPlot.P2=65,10,30,15\r\n!POBJ P2=5") << 2.0;
    }
    void theFilesOwnLinesAddNoPoint()
    {
        QFETCH(QByteArray, settings);
        QFETCH(double, width);
        Fixture t;
        t.writeDataFile(u"s1.plt"_qs, plotFile(settings, 3));
        QCOMPARE(t.pointsOf(u"s1.plt"_qs), Fixture::numbers(1, 3));
        QCOMPARE(t->plot().colors.AnalogLineWidth, width);
        t.run(u"!APDT OFF\r!SAVP s2\r"_qs);
        QCOMPARE(t.pointsOf(u"s2.plt"_qs), Fixture::numbers(1, 3));
    }

    // Whatever the store and its pointer came to, a record is written for each one the count
    // says: the reader takes records 0 to the count, and every point comes back.
    void theCountIsWhatTheReaderTakes()
    {
        Fixture t;
        t.run(Fixture::lines(1, 5));
        PlotDataBuffer& d = t.data();
        QCOMPARE(d.DatPointer, 5);
        d.resize(4);  // the five points fill the store: the pointer lies past its last entry
        d.DatPointer = 5;
        t->plotFiles().SavePlot(t.dataFile(u"c.plt"_qs));
        QCOMPARE(t.pointsOf(u"c.plt"_qs), Fixture::numbers(1, 5));
        QCOMPARE(t.errorLogEntries(u"frmmain.OpenPlot"_qs), QStringList());
    }

    // Opening a plot restores the defaults, which untick "Save Data to File" and close the data
    // log: the status line and the error log say so, with the log's file. A file of an older
    // layout restores them as well.
    void aDataLogClosedIsTold_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lines");  // run before the opening
        QTest::addColumn<QString>("log");    // the log told, empty: none
        const QByteArray current = plotFile("!TITL p", 2);
        QTest::newRow("logging to the default log") << current << u"!SAVD ON\r5\r"_qs << u"SDat.txt"_qs;
        QTest::newRow("logging to a log of its own") << current << u"!NAMD run7.txt\r!SAVD ON\r5\r"_qs << u"run7.txt"_qs;
        QTest::newRow("logging, no record yet") << current << u"!SAVD ON\r"_qs << u"SDat.txt"_qs;
        // A name given since, under which nothing was logged: the file closed is the one open.
        QTest::newRow("logging, renamed since") << current << u"!SAVD ON\r5\r!NAMD trial.txt\r"_qs << u"SDat.txt"_qs;
        QTest::newRow("not logging") << current << u"5\r"_qs << QString();
        for (const char* version : {"2.20", "0.96"})
            QTest::newRow(qPrintable(u"layout "_qs + QLatin1String(version) + u": logging to a log of its own"_qs))
                << tw::test::olderLayout(version, {}) << u"!NAMD run7.txt\r!SAVD ON\r5\r"_qs << u"run7.txt"_qs;
    }
    void aDataLogClosedIsTold()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lines);
        QFETCH(QString, log);
        Fixture t;
        t.writeDataFile(u"p.plt"_qs, file);
        t.run(lines);
        t.openFromMenu(u"p.plt"_qs);
        QVERIFY(!t->mainWindow().isChecked(u"mnuSavDat"_qs));
        const QStringList entries = t.errorLogEntries(u"frmmain.OpenPlot"_qs);
        if (log.isEmpty()) {
            QCOMPARE(entries, QStringList());
            return;
        }
        const QString told = u"Data log closed by opening a plot: "_qs + QDir::cleanPath(t.documentsDir() + u"Meridel/"_qs + log)
                             + u" (Logging > Save Data to File logs again)"_qs;
        QCOMPARE(entries, QStringList{told});
        QVERIFY(t.logLines().contains(told));
        // The status line says it once the window has settled after the opening's redraw.
        QTRY_VERIFY_WITH_TIMEOUT(t.status().endsWith(told), 10000);
        // And it stays there, once the opening has settled, while the board streams past the
        // maximum and the plot clears itself.
        QTRY_VERIFY_WITH_TIMEOUT(!t->lineState().openingSettles, 10000);
        QVERIFY2(t.status().endsWith(told), qPrintable(t.status()));
        const int before = t.data().DatPointer;
        const int streamed = int(t->plot().axis.MaxDataPoints) + 10;
        t.run(Fixture::lines(1, streamed));
        QVERIFY(t.data().DatPointer < before + streamed);
        QVERIFY2(t.status().endsWith(told), qPrintable(t.status()));
    }
};

QTEST_MAIN(TstStreamOpen)
#include "tst_streamopen.moc"
