// A plot file opened while a board streams: the board's lines that were waiting, the one still
// arriving and every later one are plotted and kept as lines after a new plot are, under the
// maximum the opened file and the options set; a plot file is always written with a count its
// own reader takes; and a data log the opening closes is told where the user looks.

#include "OlderPlotFile.h"
#include "StartedApp.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "files/PlotFiles.h"
#include "link/ReceivePump.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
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
    // Three whole lines of the board and the start of a fourth wait, the pump's tick is due (as
    // it is while a board streams: the events the defaults let through on the way would run it),
    // File > Open Plot opens `file` as s1.plt; the fourth line ends, `after` more come, and the
    // board saves s2.plt.
    void streamThroughOpening(const QByteArray& file, int after)
    {
        writeDataFile(u"s1.plt"_qs, file);
        queue(lines(1001, 3) + u"100"_qs);
        app().pump().Timer3->start();
        QTest::qSleep(20);
        openFromMenu(u"s1.plt"_qs);
        run(u"4\r"_qs + lines(2001, after) + u"!APDT OFF\r!SAVP s2\r"_qs);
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
    }
};

QTEST_MAIN(TstStreamOpen)
#include "tst_streamopen.moc"
