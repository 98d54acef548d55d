#include "BoxUser.h"
#include "FileSizeLimit.h"
#include "LargestBlock.h"
#include "NotAFile.h"
#include "Watchdog.h"
#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "app/StopSignals.h"
#include "core/RegularFile.h"
#include "core/Dialogs.h"
#include "files/Logs.h"
#include "link/Link.h"
#include "link/ReceiveBuffer.h"
#include "ui/options/OptionsDialog.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <optional>

using namespace tw;
using tw::test::FileSizeLimit;
using tw::test::NextBox;
using tw::test::PlotFixture;

namespace {

// A plotting program with its documents folder, logging data lines without stamps.
struct LogFixture : PlotFixture {
    LogFixture()
    {
        SetupDocFolder(app().state(), app().paths());
        app().mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 0);
        check(QStringLiteral("mnuSavDat"));
    }
    QString doc(const QString& name) const { return m_docs() + name; }
    Logs& logs() { return app().logs(); }
    void menu(const QString& item) { app().mainWindow().menuItem(item)->trigger(); }
    void setDataName(const QString& name) { app().options().txtDatFileName->setText(name); }
    void setMsgName(const QString& name) { app().options().txtMsgFileName->setText(name); }
    // The file of the "data", "message", "error" or "trace" log, and the procedure that writes it.
    QString logPath(const QString& log)
    {
        return log == u"data"      ? doc(u"SDat.txt"_qs)
             : log == u"message" ? doc(u"SMsg.txt"_qs)
             : log == u"error"   ? app().errors().errorLogPath()
                                 : app().errors().traceLogPath();
    }
    // Entries `from` to `to` of that log, each known by its number 200000 + k; device lines go
    // in one pass, whose data records the data log writes at once (a pass leaves the buffer's
    // last line to the next: a comment closes them).
    void enterEntries(const QString& log, int from, int to)
    {
        QString lines;
        for (int k = from; k <= to; ++k) {
            const QString n = QString::number(200000 + k);
            if (log == u"data")
                lines += n + u"\r"_qs;
            else if (log == u"message")
                lines += u"msg"_qs + n + u"\r"_qs;
            else if (log == u"error")
                app().errors().WriteErrorLog(u"frmmain.e"_qs + n);
            else
                app().errors().DebugTrace(u"frmmain.t"_qs + n);
        }
        if (!lines.isEmpty())
            feed(lines + u"' end\r"_qs);
    }
    static QString writerOf(const QString& log)
    {
        return log == u"error" ? u"WriteErrorLog"_qs : log == u"trace" ? u"DebugTrace"_qs : u"frmmain.ProcessData"_qs;
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QString m_docs() const { return const_cast<LogFixture*>(this)->app().state().DocPath; }
};

}  // namespace

class TstLogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FileSizeLimit::ignoreFileSizeSignal(); }

    // Device text to the file: the record form, CR LF, 8-bit text; written through a buffer
    // that is in the file at the end of every pass while the log stays open.
    void dataLinesReachTheFileAtTheEndOfEachPass()
    {
        LogFixture t;
        t.queue(u"!TSMP OFF\r!SAVD ON\r"_qs);
        t.runPass();
        t.at(5.2);
        t.feed(u"12,34\r"_qs);
        QVERIFY(t.logs().dataLogOpen);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), QByteArray("5.200, ,12,34\r\n"));
        t.at(6);
        t.check(u"mnuErrT"_qs, false);  // 8-bit characters pass
        t.feed(u"%01\r7,caf\u00e9\r"_qs);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), QByteArray("5.200, ,12,34\r\n6.000,01,7,caf\xe9\r\n"));
        // Nothing is written while "Save Data to File" is off, and the log stays open.
        t.check(u"mnuSavDat"_qs, false);
        t.feed(u"8\r"_qs);
        QVERIFY(t.logs().dataLogOpen);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)).count('\n'), 2);
    }

    // The stamp's hundredths are those of the clock, cut, never rounded into the next second.
    void stampHundredthsAreTruncated_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("whole") << 4.0 << QByteArray("03/07/24 10:00:04.00,4.000, ,1\r\n");
        QTest::newRow("0.29") << 4.29 << QByteArray("03/07/24 10:00:04.29,4.290, ,1\r\n");
        QTest::newRow("0.996 stays in its second") << 4.996 << QByteArray("03/07/24 10:00:04.99,4.990, ,1\r\n");
    }
    void stampHundredthsAreTruncated()
    {
        QFETCH(double, at);
        QFETCH(QByteArray, record);
        LogFixture t;
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t.at(at);
        t.feed(u"1\r"_qs);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), record);
    }

    // The stamp's date and time are built once a second: each record still gets its own.
    void stampFollowsTheClockAcrossSecondsAndDays()
    {
        LogFixture t;
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        const QList<QDateTime> times = {
            QDateTime(QDate(2024, 3, 7), QTime(10, 0, 4, 200)), QDateTime(QDate(2024, 3, 7), QTime(10, 0, 4, 990)),
            QDateTime(QDate(2024, 3, 7), QTime(10, 0, 5, 10)), QDateTime(QDate(2024, 3, 8), QTime(10, 0, 5, 10))};
        for (const QDateTime& when : times) {
            t.setClock(when);
            t.feed(u"!LOGD x\r1\r"_qs);
        }
        QList<QByteArray> stamps;
        for (const QByteArray& line : t.readFile(t.doc(u"SDat.txt"_qs)).split('\n'))
            if (!line.isEmpty())
                stamps << line.left(20);
        QCOMPARE(stamps, (QList<QByteArray>{"03/07/24 10:00:04.20", "03/07/24 10:00:04.20", "03/07/24 10:00:04.99",
                                            "03/07/24 10:00:04.99", "03/07/24 10:00:05.01", "03/07/24 10:00:05.01",
                                            "03/08/24 10:00:05.01", "03/08/24 10:00:05.01"}));
    }

    void historyStampsCutTheirHundredths()
    {
        LogFixture t;
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t.plot().time.realTimeBase = QDateTime(QDate(2024, 12, 11), QTime(10, 0, 0));
        t.plot().time.historyMode = true;
        t.plot().time.lineTime = 0;
        t.feed(u"!HISD 1.996,5\r"_qs);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), QByteArray("12/11/24 10:00:01.99,1.996, ,5\r\n"));
    }

    void namesAndPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");  // relative to the test's root
        QTest::addColumn<int>("questions");  // the data log's open asks about a place of its own
        QTest::newRow("documents folder") << "mine.txt" << "docs/Meridel/mine.txt" << 0;
        QTest::newRow("sub-folder of the documents") << "logs\\a.txt" << "docs/Meridel/logs/a.txt" << 0;
        QTest::newRow("drive name") << "c:\\d.txt" << "home/d.txt" << 1;
        QTest::newRow("rooted name") << "<root>/abs.txt" << "abs.txt" << 1;
        // Blanks around a name in its box are no part of it.
        QTest::newRow("blanks around a name") << "  mine.txt " << "docs/Meridel/mine.txt" << 0;
        QTest::newRow("blanks around a rooted name") << " <root>/abs.txt  " << "abs.txt" << 1;
    }
    void namesAndPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(int, questions);
        LogFixture t;
        QDir(t.root()).mkpath(u"docs/Meridel/logs"_qs);
        t.setDataName(name.replace(u"<root>"_qs, t.root()));
        t.setMsgName(name);
        t.feed(u"1\r"_qs);
        t.logs().CloseDatFile();
        const QString path = t.root() + u'/' + file;
        QVERIFY(t.readFile(path).startsWith("0.000, ,1\r\n"));
        t.check(u"mnuSaveMsgs"_qs);
        t.feed(u"hello\r"_qs);
        QVERIFY(t.readFile(path).endsWith("\r\nhello\r\n"));
        // The question names the file written.
        QCOMPARE(t.messageBoxes,
                 QStringList(questions, u"A file outside the macro directory is being access for change.\r\n"_qs
                                            + path + u"\r\nAllow access?"_qs));
    }

    // Any error report closes the log as CloseDatFile does: what was buffered is in the file
    // and the next data line opens it again.
    void errorReportClosesAndNextLineReopens()
    {
        LogFixture t;
        t.feed(u"1\r"_qs);
        t.queue(u"2\r"_qs);
        t.queue(u"!NOPE\r"_qs);  // unknown keyword: a status report, no error
        t.runPass();
        QVERIFY(t.logs().dataLogOpen);
        t->errors().LogError(u"Something failed"_qs);
        QVERIFY(!t.logs().dataLogOpen);
        QCOMPARE(t.logs().dataLogFileNum, 0);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), QByteArray("0.000, ,1\r\n0.000, ,2\r\n"));
        t.feed(u"3\r"_qs);
        QVERIFY(t.logs().dataLogOpen);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)).count('\n'), 3);
    }

    // A name that cannot be opened reaches the interpreter's error path and the error log, for
    // every line; the log stays closed, and the open is tried again once a second has passed,
    // not for each line.
    void unopenableNameIsReportedAndRetried()
    {
        LogFixture t;
        t.setDataName(u"missing\\folder\\d.txt"_qs);
        t.feed(u"1\r"_qs);
        QVERIFY(!t.logs().dataLogOpen);
        QCOMPARE(t.logLines().last(), u"Path/File access error"_qs);
        QDir(t.doc(QString())).mkpath(u"missing/folder"_qs);
        t.at(0.9);
        t.feed(u"2\r"_qs);
        QVERIFY(!QFile::exists(t.doc(u"missing/folder/d.txt"_qs)));
        QCOMPARE(t.logLines(), QStringList(2, u"Path/File access error"_qs));
        QCOMPARE(t.errorLogLines(u"frmmain.ProcessData"_qs), 2);
        t.at(1);
        t.feed(u"3\r"_qs);
        QCOMPARE(t.readFile(t.doc(u"missing/folder/d.txt"_qs)), QByteArray("1.000, ,3\r\n"));
        QCOMPARE(t.logLines().size(), 2);
        // The two records are counted, and told once the log has written again for a second.
        t.at(2);
        t.feed(u"4\r"_qs);
        QVERIFY(t.readFile(t->errors().errorLogPath())
                    .contains("  frmmain.ProcessData >>> 2 entries of the data log lost since 03/07/24 10:00:00\r\n"));
    }

    // A full disk (a lowered file size limit) in the middle of the data log's records: the file
    // ends at the last record written whole, the failure is in the log list and the error log,
    // and the next lines are logged once there is room again. The records wait in memory until
    // the pass ends, or until a pass has taken many of them.
    void fullDiskLeavesWholeRecords_data()
    {
        QTest::addColumn<int>("records");  // in one pass
        QTest::addColumn<int>("room");     // bytes left on the disk
        QTest::newRow("written at the end of the pass") << 5 << 40;
        QTest::newRow("written as the pass takes them") << 3000 << 40;
        QTest::newRow("no room at all") << 5 << 0;
    }
    void fullDiskLeavesWholeRecords()
    {
        QFETCH(int, records);
        QFETCH(int, room);
        LogFixture t;
        auto record = [](int k) { return "0.000, ," + QByteArray::number(100000 + k) + "\r\n"; };  // 16 bytes
        // The limit holds for every file: the log is long enough for the error log to stay below it.
        const QString path = t.doc(u"SDat.txt"_qs);
        const QByteArray earlier = QByteArray("earlier record\r\n").repeated(256);
        t.write(path, earlier);
        t.feed(u"100000\r"_qs);
        QByteArray expected = t.readFile(path);
        QCOMPARE(expected, earlier + record(0));
        QString lines;
        for (int k = 1; k <= records; ++k)
            lines += QString::number(100000 + k) + u'\r';
        {
            const FileSizeLimit full(rlim_t(expected.size() + room));
            QVERIFY(full.ok());
            t.feed(lines);
        }
        for (int k = 1; k <= room / 16; ++k)
            expected += record(k);
        QCOMPARE(t.readFile(path), expected);
        const QStringList reports = t.logLines();
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports, QStringList(reports.size(), u"Device I/O error"_qs));
        QCOMPARE(t.errorLogLines(u"frmmain.ProcessData"_qs), reports.size());
        t.feed(u"100999\r"_qs);
        QCOMPARE(t.readFile(path), expected + record(999));
        QCOMPARE(t.logLines().size(), reports.size());
    }

    // The message log on a full disk: a message that does not fit leaves no part of itself and
    // is reported; a shorter one still fits; once there is room, each message is a line of its
    // own again.
    void fullDiskLeavesWholeMessages()
    {
        LogFixture t;
        t.check(u"mnuSaveMsgs"_qs);
        t.feed(u"first\r"_qs);
        const QString path = t.doc(u"SMsg.txt"_qs);
        QCOMPARE(t.readFile(path), QByteArray("first\r\n"));
        const QString big1 = QString(5000, u'x') + u"1"_qs;
        const QString big2 = QString(5000, u'y') + u"2"_qs;
        const QString big3 = QString(5000, u'z') + u"3"_qs;
        {
            const FileSizeLimit full(4096);
            QVERIFY(full.ok());
            t.feed(big1 + u"\rshort one\r"_qs + big2 + u"\r"_qs);
        }
        QCOMPARE(t.readFile(path), QByteArray("first\r\nshort one\r\n"));
        QCOMPARE(t.logLines(), QStringList(2, u"Device I/O error"_qs));
        QCOMPARE(t.errorLogLines(u"frmmain.ProcessData"_qs), 2);
        t.feed(big3 + u"\rafter\r"_qs);
        QCOMPARE(t.readFile(path), "first\r\nshort one\r\n" + big3.toLatin1() + "\r\nafter\r\n");
        QCOMPARE(t.logLines().size(), 2);
    }

    // Entries a log loses on a full disk are counted: once the log writes again (an entry whole
    // a second or more after the last loss), one error-log line under the writing procedure
    // tells how many and since when, and the error log's own losses are told once it takes
    // entries again. The error log lies in the
    // home folder, the other logs in the documents folder; a full folder is its files padded
    // to the file size limit but for a little room (the limit holds for every file).
    void lostEntriesAreCounted_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("homeFull");  // else only the documents folder
        for (const char* log : {"data", "message", "error", "trace"})
            for (const bool home : {true, false})
                QTest::newRow((QByteArray(log) + (home ? " log, home full" : " log, documents full")).constData())
                    << QString::fromLatin1(log) << home;
    }
    void lostEntriesAreCounted()
    {
        QFETCH(QString, log);
        QFETCH(bool, homeFull);
        LogFixture t;
        t.check(u"mnuSaveMsgs"_qs);
        ErrorLog& e = t->errors();
        const QString errorPath = e.errorLogPath();
        const QString path = t.logPath(log);
        const QString proc = LogFixture::writerOf(log);
        // Each entry k is known in its file by its own text.
        auto text = [&](int k) {
            const QString n = QString::number(200000 + k);
            return log == u"data" ? u", ,"_qs + n + u"\r"_qs
                 : log == u"message" ? u"msg"_qs + n + u"\r"_qs
                 : log == u"error" ? u"  frmmain.e"_qs + n + u" >>> "_qs
                                   : u"**frmmain.t"_qs + n + u"\r"_qs;
        };
        auto enter = [&](int from, int to) { t.enterEntries(log, from, to); };
        auto lostOf = [&](const QString& file, int from, int to) {
            const QString kept = QString::fromLatin1(t.readFile(file));
            int lost = 0;
            for (int k = from; k <= to; ++k)
                lost += !kept.contains(text(k));
            return lost;
        };
        auto countLines = [&](const QString& name) {
            QStringList lines;
            for (const QByteArray& line : t.readFile(errorPath).split('\n'))
                if (line.contains(" of the " + name.toLatin1() + " lost since "))
                    lines << QString::fromLatin1(line.trimmed());
            return lines;
        };
        t.at(1);
        enter(0, 0);
        QCOMPARE(lostOf(path, 0, 0), 0);
        const qint64 limit = 64 * 1024;
        auto fill = [&](const QString& file) {
            const qint64 size = QFileInfo(file).size();
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(limit - 40 - size - 2, '-') + "\r\n");
        };
        if (homeFull || log != u"error")
            fill(path);
        if (homeFull && path != errorPath)
            fill(errorPath);
        const int entries = 10;
        {
            const FileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.ok());
            t.at(2);
            for (int k = 1; k <= entries / 2; ++k)
                enter(k, k);
            t.at(3);
            enter(entries / 2 + 1, entries);
            // Told once the log writes again, not for each loss.
            QCOMPARE(countLines(log + u" log"_qs), QStringList());
        }
        const int lost = lostOf(path, 1, entries);
        QCOMPARE(lost > 0, log != u"error" || homeFull);
        QVERIFY(lost < entries);  // the room left took some
        // Each write of the data or message log that lost entries is a line of the error log,
        // lost with it on a full home (the documents folder alone full: in the error log).
        const int lossLines = log == u"data" ? lostOf(path, 1, entries / 2) + 1 : log == u"message" ? lost : 0;
        QCOMPARE(t.readFile(errorPath).count(">>> Device I/O error"), homeFull ? 0 : lossLines);
        // An entry that fits within the second after the last loss does not end the run yet.
        t.at(3.5);
        enter(entries + 1, entries + 1);
        QCOMPARE(countLines(log + u" log"_qs), QStringList());
        QCOMPARE(countLines(u"error log"_qs), QStringList());
        t.at(5);
        enter(entries + 2, entries + 2);
        QCOMPARE(lostOf(path, 1, entries + 2), lost);
        const QString since = u"03/07/24 10:00:02"_qs;
        auto told = [&](const QString& procName, int count, const QString& name) {
            return QStringList{u"10:00:05  "_qs + procName + u" >>> "_qs + QString::number(count)
                               + (count == 1 ? u" entry"_qs : u" entries"_qs) + u" of the "_qs + name
                               + u" lost since "_qs + since};
        };
        if (log != u"error")
            QCOMPARE(countLines(log + u" log"_qs), told(proc, lost, log + u" log"_qs));
        // The error log's own losses: the lines of the data and message logs' losses, or its
        // own entries.
        const int errorLost = log == u"error" ? lost : (homeFull ? lossLines : 0);
        QCOMPARE(countLines(u"error log"_qs),
                 errorLost > 0 ? told(u"WriteErrorLog"_qs, errorLost, u"error log"_qs) : QStringList());
    }

    // A run of losses that ends while the home folder is still full is told with the next
    // entry the error log takes, with the error log's own losses when it had them (the data
    // log's losses are lines of the error log; the trace log's are not).
    void lossesAreToldWhenTheErrorLogTakesEntriesAgain_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::newRow("data log") << false;
        QTest::newRow("trace log") << true;
    }
    void lossesAreToldWhenTheErrorLogTakesEntriesAgain()
    {
        QFETCH(bool, trace);
        LogFixture t;
        ErrorLog& e = t->errors();
        const QString errorPath = e.errorLogPath();
        const QString path = trace ? e.traceLogPath() : t.doc(u"SDat.txt"_qs);
        auto enter = [&](int k) {
            if (trace)
                e.DebugTrace(u"frmmain.t"_qs + QString::number(100000 + k));
            else
                t.feed(QString::number(100000 + k) + u"\r"_qs);
        };
        const qint64 limit = 64 * 1024;
        for (const QString& file : {path, errorPath})
            t.write(file, QByteArray(limit - 40 - 2, '-') + "\r\n");
        auto told = [&] {
            QStringList lines;
            for (const QByteArray& line : t.readFile(errorPath).split('\n'))
                if (line.contains(" lost since "))
                    lines << QString::fromLatin1(line.trimmed());
            return lines;
        };
        int lost = 0;
        {
            const FileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.ok());
            t.at(2);
            for (int k = 1; k <= 5; ++k)
                enter(k);
            const QByteArray kept = t.readFile(path);
            for (int k = 1; k <= 5; ++k)
                lost += !kept.contains(QByteArray::number(100000 + k));
            QVERIFY(lost > 0 && lost < 5);
            // The log then writes again, to a file with room.
            QVERIFY(QFile::remove(path));
            t.at(4);
            enter(6);
            QVERIFY(t.readFile(path).contains("100006"));
            QCOMPARE(told(), QStringList());
        }
        t.at(6);
        e.WriteErrorLog(u"frmmain.after"_qs);
        const QString count = QString::number(lost) + u" entries of the "_qs;
        const QString since = u" log lost since 03/07/24 10:00:02"_qs;
        QStringList expected{u"10:00:06  DebugTrace >>> "_qs + count + u"trace"_qs + since};
        if (!trace)
            expected = QStringList{u"10:00:06  frmmain.ProcessData >>> "_qs + count + u"data"_qs + since,
                                   u"10:00:06  WriteErrorLog >>> "_qs + count + u"error"_qs + since};
        QCOMPARE(told(), expected);
    }

    // A board that goes quiet after space comes back (a last burst written whole within the
    // second after the last loss, then nothing): the losses are told about a second after the
    // last one all the same, the error log's own with them, and are in the file at once (a
    // kill loses nothing). When the error log cannot take the line yet, it waits and goes in
    // once there is room, with no other entry written.
    void lossesAreToldWhenTheLogsGoQuiet_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("waits");  // the home folder still full at the timer's first look
        for (const char* log : {"data", "message", "error", "trace"})
            QTest::newRow((QByteArray(log) + " log").constData()) << QString::fromLatin1(log) << false;
        for (const char* log : {"data", "trace"})
            QTest::newRow((QByteArray(log) + " log, the error log full at first").constData())
                << QString::fromLatin1(log) << true;
    }
    void lossesAreToldWhenTheLogsGoQuiet()
    {
        QFETCH(QString, log);
        QFETCH(bool, waits);
        LogFixture t;
        t.check(u"mnuSaveMsgs"_qs);
        ErrorLog& e = t->errors();
        const QString errorPath = e.errorLogPath();
        const QString path = t.logPath(log);
        const QString proc = LogFixture::writerOf(log);
        auto enter = [&](int from, int to) { t.enterEntries(log, from, to); };
        auto told = [&] {
            QStringList lines;
            for (const QByteArray& line : t.readFile(errorPath).split('\n'))
                if (line.contains(" lost since "))
                    lines << QString::fromLatin1(line.trimmed());
            return lines;
        };
        t.at(1);
        enter(0, 0);
        // The home folder full: the log's file and the error log padded to the limit but for a
        // little room.
        const qint64 limit = 64 * 1024;
        for (const QString& file : QSet<QString>{path, errorPath}) {
            const qint64 size = QFileInfo(file).size();
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(limit - 40 - size - 2, '-') + "\r\n");
        }
        const QByteArray before = t.readFile(path);
        const int entries = 5;
        {
            const FileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.ok());
            t.at(2);
            for (int k = 1; k <= entries; ++k)
                enter(k, k);
            if (waits) {
                // The runs end at the timer's look, but the error log takes no line yet.
                const QSignalSpy looked(&e.lossTimer(), &QTimer::timeout);
                t.at(4);
                QTRY_VERIFY_WITH_TIMEOUT(!looked.isEmpty(), 10000);
                QCOMPARE(told(), QStringList());
            }
        }
        const QByteArray kept = t.readFile(path);
        int lost = 0;
        for (int k = 1; k <= entries; ++k)
            lost += !kept.contains(QByteArray::number(200000 + k));
        QVERIFY(lost > 0 && lost < entries);
        // Each data record or message lost is a line of the error log lost with it.
        const int errorLost = log == u"trace"_qs ? 0 : lost;
        if (!waits) {
            // The last burst, written whole within the second after the last loss.
            t.at(2.5);
            enter(entries + 1, entries + 20);
            const QByteArray burst = t.readFile(path);
            for (int k = entries + 1; k <= entries + 20; ++k)
                QVERIFY(burst.contains(QByteArray::number(200000 + k)));
        }
        QCOMPARE(told(), QStringList());
        // Then nothing more comes.
        const QString at = waits ? u"10:00:06  "_qs : u"10:00:04  "_qs;
        t.at(waits ? 6 : 4);
        auto line = [&](const QString& procName, int count, const QString& name) {
            return at + procName + u" >>> "_qs + QString::number(count) + (count == 1 ? u" entry"_qs : u" entries"_qs)
                   + u" of the "_qs + name + u" log lost since 03/07/24 10:00:02"_qs;
        };
        QStringList expected;
        if (log != u"error"_qs && log != u"trace"_qs)
            expected << line(proc, lost, log);
        if (errorLost > 0)
            expected << line(u"WriteErrorLog"_qs, errorLost, u"error"_qs);
        if (log == u"trace"_qs)
            expected << line(proc, lost, log);
        QTRY_COMPARE_WITH_TIMEOUT(told(), expected, 10000);
        QVERIFY(t.readFile(path).startsWith(before));
    }

    // A log removed or renamed while it is written, or its documents folder removed: once a
    // second has passed, the next lines go to a new file at the log's path (the folder made
    // again); a renamed log keeps what it had.
    void logsFollowTheirPath_data()
    {
        QTest::addColumn<bool>("data");
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("later");  // the clock's time of the lines after the change
        for (const bool data : {true, false}) {
            for (const char* change : {"removed", "renamed", "folder removed"})
                QTest::newRow((QByteArray(data ? "data log " : "message log ") + change).constData())
                    << data << QString::fromLatin1(change) << 1.5;
            // A removed file is seen at once: no line goes into a file that is gone.
            for (const char* change : {"removed", "folder removed"})
                QTest::newRow((QByteArray(data ? "data log " : "message log ") + change + ", clock still").constData())
                    << data << QString::fromLatin1(change) << 0.0;
        }
    }
    void logsFollowTheirPath()
    {
        QFETCH(bool, data);
        QFETCH(QString, change);
        QFETCH(double, later);
        LogFixture t;
        t.check(u"mnuSaveMsgs"_qs);
        t.feed(u"1\rm1\r"_qs);
        const QString path = t.doc(data ? u"SDat.txt"_qs : u"SMsg.txt"_qs);
        const QByteArray before = data ? "0.000, ,1\r\n" : "m1\r\n";
        QCOMPARE(t.readFile(path), before);
        if (change == u"removed")
            QVERIFY(QFile::remove(path));
        if (change == u"renamed")
            QVERIFY(QFile::rename(path, path + u".old"_qs));
        if (change == u"folder removed")
            QVERIFY(QDir(t.doc(QString())).removeRecursively());
        t.at(later);
        t.feed(u"2\rm2\r3\rm3\r"_qs);
        const QByteArray time = QByteArray::number(later, 'f', 3);
        QCOMPARE(t.readFile(path), data ? time + ", ,2\r\n" + time + ", ,3\r\n" : QByteArray("m2\r\nm3\r\n"));
        if (change == u"renamed")
            QCOMPARE(t.readFile(path + u".old"_qs), before);
        QVERIFY(t.logLines().isEmpty());
    }

    // A log made read-only while it is open is let go at the next look at its path, a second
    // on: the lines after go to the error path, and the file keeps what it had.
    void logMadeReadOnlyIsLetGo_data()
    {
        QTest::addColumn<bool>("data");
        QTest::newRow("data log") << true;
        QTest::newRow("message log") << false;
    }
    void logMadeReadOnlyIsLetGo()
    {
        QFETCH(bool, data);
        LogFixture t;
        t.check(u"mnuSaveMsgs"_qs);
        t.feed(u"1\rm1\r"_qs);
        const QString path = t.doc(data ? u"SDat.txt"_qs : u"SMsg.txt"_qs);
        const QByteArray before = data ? "0.000, ,1\r\n" : "m1\r\n";
        QCOMPARE(t.readFile(path), before);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        t.at(1.5);
        t.feed(u"2\rm2\r"_qs);
        QCOMPARE(t.readFile(path), before);
        QCOMPARE(t.logLines().value(0), u"Path/File access error"_qs);
    }

    // A refusal is told once and the lines after it are skipped silently until the log closes;
    // the next line then asks the guard again.
    void refusedLogIsToldOnceAndSkippedUntilItCloses()
    {
        LogFixture t;
        t.setDataName(u"data.exe"_qs);
        t.feed(u"1\r2\r!LOGR 3\r4\r"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY(t.messageBoxes.first().startsWith(u"A restricted file type"_qs));
        QVERIFY(t.logs().dataLogOpen);
        QCOMPARE(t.logs().dataLogFileNum, 0);
        QCOMPARE(t.logLines(), QStringList{u"Bad file name or number"_qs});
        t.logs().CloseDatFile();
        t.feed(u"5\r"_qs);
        QCOMPARE(t.messageBoxes.size(), 2);
        QVERIFY(t.messageBoxes.last().startsWith(u"A restricted file type"_qs));
        QVERIFY(!QFile::exists(t.doc(u"data.exe"_qs)));
        QCOMPARE(t.logLines(), QStringList(2, u"Bad file name or number"_qs));
        t.setDataName(u"ok.txt"_qs);
        t.logs().CloseDatFile();
        t.feed(u"6\r"_qs);
        QCOMPARE(t.readFile(t.doc(u"ok.txt"_qs)), QByteArray("0.000, ,6\r\n"));
    }

    // The guard's question for the data log is up while the board goes on sending: the lines
    // run in nested passes (run straight away, or by the pump while events run), and each
    // record is written once, in order, after the one question, or dropped after No and that
    // told once, or counted as lost with the first when the file cannot be opened.
    void linesWhileTheGuardAsksAreLoggedOnce_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byThePump");
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("yes") << true << false << true;
        QTest::newRow("no") << false << false << true;
        QTest::newRow("yes, the pump's passes") << true << true << true;
        QTest::newRow("yes, no such folder") << true << false << false;
    }
    void linesWhileTheGuardAsksAreLoggedOnce()
    {
        QFETCH(bool, answer);
        QFETCH(bool, byThePump);
        QFETCH(bool, folderThere);
        LogFixture t;
        t.check(u"mnuReqApp"_qs);
        if (folderThere)
            QVERIFY(QDir().mkpath(t.driveRoot() + u"rig"_qs));
        const QString path = t.driveRoot() + u"rig/dl2.txt"_qs;
        t.feed(u"!NAMD C:\\rig\\dl2.txt\r"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);  // the name itself, allowed
        QStringList asked;
        bool taken = true;
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked << text;
            if (asked.size() == 1) {
                t.queue(u"53,54\r55,56\r' end\r"_qs);
                if (byThePump) {
                    taken = t.pumpTakesLines();
                } else {
                    t.drain();
                }
            }
            return answer;
        });
        t.feed(u"!SAVD ON\r51,52\r"_qs);
        QVERIFY2(taken, "the lines sent while the question was up were not taken within 30 s");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), u"A file outside the macro directory is being access for change.\r\n"_qs + path
                                    + u"\r\nAllow access?"_qs);
        if (!folderThere) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(t.logLines(), QStringList{u"Path/File access error"_qs});
            // Told once the log writes again, a second later.
            QVERIFY(QDir().mkpath(t.driveRoot() + u"rig"_qs));
            t.at(2);
            t.feed(u"57,58\r"_qs);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(t.readFile(path), QByteArray("2.000, ,57,58\r\n"));
            QVERIFY(t.readFile(t->errors().errorLogPath())
                        .contains("  frmmain.ProcessData >>> 3 entries of the data log lost since "));
            return;
        }
        QCOMPARE(t.data().DatPointer, 6);  // two channels a line
        if (answer) {
            QCOMPARE(t.readFile(path), QByteArray("0.000, ,51,52\r\n0.000, ,53,54\r\n0.000, ,55,56\r\n"));
            QVERIFY(t.logLines().isEmpty());
            QVERIFY(t.errorLogEntries(u"frmmain.ProcessData"_qs).isEmpty());
            return;
        }
        QVERIFY(!QFile::exists(path));
        QCOMPARE(t.logLines(), QStringList{u"Bad file name or number"_qs});
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), QStringList{u"Bad file name or number"_qs});
        // The log stays refused until it closes: no question, nothing more told.
        t.feed(u"57,58\r"_qs);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(t.logLines().size(), 1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(t.data().DatPointer, 8);
    }

    // The data log named anew while the guard's question about it is up: after the Yes, the
    // records that waited for the answer go neither into the file asked about, which the log no
    // longer names, nor into the one it names now; they are lost, told once, and counted. The
    // log opens under its new name at the next record.
    void aLogNamedAnewWhileItIsAskedAboutTakesNothing()
    {
        LogFixture t;
        t.check(u"mnuReqApp"_qs);
        QVERIFY(QDir().mkpath(t.driveRoot() + u"rig"_qs));
        const QString path = t.driveRoot() + u"rig/dl4.txt"_qs;
        const QString other = t.doc(u"other.txt"_qs);
        t.setDataName(path);
        int asked = 0;
        t->dialogs().setYesNoAnswerer([&](const QString&, const QString&) {
            if (++asked == 1) {
                t.queue(u"52\r!NAMD other.txt\r53\r' end\r"_qs);
                t.drain();
            }
            return true;
        });
        t.feed(u"51\r"_qs);
        QCOMPARE(asked, 1);
        QCOMPARE(t.data().DatPointer, 3);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(other));
        const QString failure = u"Bad file name or number"_qs;
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), QStringList{failure});
        QCOMPARE(t.logLines(), QStringList{failure});
        t.at(2);
        t.feed(u"55\r"_qs);
        QCOMPARE(asked, 1);
        QCOMPARE(t.readFile(other), QByteArray("2.000, ,55\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(
            t.readFile(t->errors().errorLogPath())
                .contains("  frmmain.ProcessData >>> 3 entries of the data log lost since 03/07/24 10:00:00"),
            10000);
    }

    // Another question of the guard is up (a name given for the message log) when the data log
    // is to be opened under a name the guard asks about: it does not ask over that box. The
    // records wait, nothing of theirs told as refused; once that box is answered the data log is
    // asked about, with no record to come, and all of them are written in order after a Yes, or
    // dropped after a No, told once.
    void recordsWaitWhileAnotherQuestionIsUp_data()
    {
        QTest::addColumn<bool>("answer");  // about the data log
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void recordsWaitWhileAnotherQuestionIsUp()
    {
        QFETCH(bool, answer);
        LogFixture t;
        t.check(u"mnuReqApp"_qs);
        QVERIFY(QDir().mkpath(t.driveRoot() + u"rig"_qs));
        const QString path = t.driveRoot() + u"rig/dl3.txt"_qs;
        t.feed(u"!NAMD C:\\rig\\dl3.txt\r"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);  // the name itself, allowed
        QStringList asked;
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked << text;
            if (asked.size() == 1) {
                t.queue(u"51,52\r53,54\r' end\r"_qs);
                t.drain();
                return true;
            }
            return answer;
        });
        t.feed(u"!NAMM C:\\rig\\m.txt\r"_qs);
        QCoreApplication::processEvents();  // the question that waited for the box, if not yet asked
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.first().contains(t.driveRoot() + u"rig/m.txt"_qs));
        QCOMPARE(asked.last(), u"A file outside the macro directory is being access for change.\r\n"_qs + path
                                   + u"\r\nAllow access?"_qs);
        t.feed(u"55,56\r"_qs);
        QCOMPARE(asked.size(), 2);
        if (answer) {
            QCOMPARE(t.readFile(path), QByteArray("0.000, ,51,52\r\n0.000, ,53,54\r\n0.000, ,55,56\r\n"));
            QVERIFY(t.logLines().isEmpty());
        } else {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(t.logLines(), QStringList{u"Bad file name or number"_qs});
        }
    }

    // The board streams while the guard's box about a message log name is up ("!NAMM
    // ../m8.txt"), the data log named by a full path that the guard asks about: its records wait
    // for that box. The boxes are the program's own, answered by the user at the screen. Once
    // the box is answered the data log is asked about, with no further line needed, and a Yes
    // writes the records there in order, before any later record (a reopening by "!LOGD" and an
    // error report's closing of the files keep them waiting). Else they are lost and told as
    // lost records are (the failure in the log list and the error log, and the error log's
    // count): after a No, or when the log is named anew or the program ends before the
    // question. They never go into another file, and none is kept for a later opening.
    void recordsTakenUnderAnotherBoxReachTheirLogOrAreTold_data()
    {
        QTest::addColumn<QString>("meanwhile");  // lines after the 40, under the box; "end": the program's end
        QTest::addColumn<bool>("logAnswer");     // to the data log's question
        QTest::addColumn<bool>("asked");         // the data log's question comes
        QTest::addColumn<QByteArray>("after");   // what the log holds after the 40 records; null: they are lost
        QTest::addColumn<QByteArray>("other");   // what other.txt holds then
        QTest::newRow("yes to both") << "" << true << true << QByteArray("") << QByteArray();
        QTest::newRow("no to the log") << "" << false << true << QByteArray() << QByteArray();
        QTest::newRow("logging switched off") << "!SAVD OFF" << true << true << QByteArray("") << QByteArray();
        QTest::newRow("a logged text") << "!LOGD note" << true << true << QByteArray(" note\r\n") << QByteArray();
        QTest::newRow("an error reported") << "!PNTS -1" << true << true << QByteArray("") << QByteArray();
        QTest::newRow("the log named anew") << "!NAMD other.txt" << true << false << QByteArray() << QByteArray();
        QTest::newRow("the log named anew, a line after")
            << "!NAMD other.txt\r141" << true << false << QByteArray() << QByteArray("0.000, ,141\r\n");
        QTest::newRow("the program's end") << "end" << true << false << QByteArray() << QByteArray();
    }
    void recordsTakenUnderAnotherBoxReachTheirLogOrAreTold()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, logAnswer);
        QFETCH(bool, asked);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, other);
        LogFixture t;
        t.check(u"mnuReqApp"_qs);
        QVERIFY(QDir().mkpath(t.driveRoot() + u"rig"_qs));
        const QString path = t.driveRoot() + u"rig/dl.txt"_qs;
        const QString otherPath = t.doc(u"other.txt"_qs);
        t.setDataName(path);
        t->dialogs().setYesNoAnswerer({});  // the program's own boxes
        const bool end = meanwhile == u"end"_qs;
        std::optional<StopSignals> stops;
        if (end)
            stops.emplace(t.app());
        const int lines = 40;
        QByteArray records;
        for (int k = 1; k <= lines; ++k)
            records += "0.000, ," + QByteArray::number(100 + k) + "\r\n";
        auto deliver = [&](const QByteArray& bytes) { t->link().deliver(bytes, Link::Transport::Tcp); };

        QStringList boxes;
        auto answer = [&boxes](QWidget& w, bool yes) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            QVERIFY(box);
            boxes << box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        std::unique_ptr<NextBox> logBox;
        bool taken = false;
        NextBox nammBox([&](QWidget& w) {
            for (int k = 1; k <= lines; ++k)
                deliver(QByteArray::number(100 + k) + "\r");
            taken = t.pumpTakesLines();
            if (end) {
                // The program is ended from outside (a logout): its close takes the box down.
                QCOMPARE(::raise(SIGTERM), 0);
                QTest::qWaitFor([&] { return t->state().programEnding; });
                return;
            }
            if (!meanwhile.isEmpty()) {
                deliver(meanwhile.toLatin1() + "\r");
                taken = taken && t.pumpTakesLines();
            }
            logBox = std::make_unique<NextBox>([&](QWidget& w2) { answer(w2, logAnswer); });
            answer(w, true);
        });
        t.feed(u"!NAMM ../m8.txt\r"_qs);
        QCoreApplication::processEvents();  // the question that waited for the box, if not yet asked
        QVERIFY2(!nammBox.gaveUp(), nammBox.failure(u"The box about m8.txt"_qs));
        QVERIFY(nammBox.answered());
        QVERIFY2(taken, "the board's lines were not taken within 30 s");
        QVERIFY(!logBox || !logBox->gaveUp());
        QCOMPARE(t.data().DatPointer, lines + int(other.size() > 0));
        QCOMPARE(boxes.size(), end ? 0 : asked ? 2 : 1);
        if (!end)
            QVERIFY2(boxes.first().contains(u"m8.txt"_qs), qPrintable(boxes.first()));
        if (asked)
            QCOMPARE(boxes.last(), u"A file outside the macro directory is being access for change.\r\n"_qs + path
                                       + u"\r\nAllow access?"_qs);
        const QString failure = u"Bad file name or number"_qs;
        if (!after.isNull()) {
            QCOMPARE(t.readFile(path), records + after);
            QVERIFY(!t.logLines().contains(failure));
            QVERIFY(!t.errorLogEntries(u"frmmain.ProcessData"_qs).contains(failure));
            return;
        }
        QVERIFY(!QFile::exists(path));
        QCOMPARE(t.readFile(otherPath), other);
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), QStringList{failure});
        if (!end) {
            // The log list is told once, by the pass the loss was found in or the next one.
            t.feed(u"' next\r"_qs);
            QCOMPARE(t.logLines(), QStringList{failure});
        }
        // Counted as other lost records are, once their run has ended.
        t.at(2);
        QTRY_VERIFY_WITH_TIMEOUT(
            t.readFile(t->errors().errorLogPath())
                .contains("  frmmain.ProcessData >>> 40 entries of the data log lost since 03/07/24 10:00:00"),
            10000);
        if (end)
            return;
        // Nothing of theirs is kept for a later opening: after a close ("!LIMD 0" closes the
        // log and trims nothing) the next record alone is written, to the file the log names
        // now (asked about again after the No, and allowed).
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            boxes << text;
            return true;
        });
        t.feed(u"!LIMD 0\r142\r"_qs);
        const bool renamed = meanwhile.startsWith(u"!NAMD"_qs);
        QCOMPARE(t.readFile(renamed ? otherPath : path), (renamed ? other : QByteArray()) + "2.000, ,142\r\n");
        QCOMPARE(boxes.size(), renamed ? 1 : 3);
    }

    // A No to the data log lasts until the log closes (a data-log look-up, "!DELD", "!LIMD") or
    // is given another name: the next record opens it again through the guard, which asks
    // again while "Security Request" is checked and lets it open at once when it is not. The
    // records meanwhile are dropped, told once.
    void refusalLastsUntilTheLogCloses_data()
    {
        QTest::addColumn<QString>("closer");  // <dir>: the log's folder
        QTest::addColumn<QString>("file");    // the file in <dir> the records then go to
        QTest::addColumn<int>("questions");   // the guard's questions about it meanwhile
        QTest::newRow("data-log look-up") << "!SEND c=(0#1)" << "dl.txt" << 1;
        QTest::newRow("look-up, security off") << "!SEND c=(0#1)\r!SECR OFF" << "dl.txt" << 0;
        QTest::newRow("deleted") << "!DELD" << "dl.txt" << 2;
        QTest::newRow("trimmed") << "!LIMD 0" << "dl.txt" << 1;
        QTest::newRow("another name") << "!NAMD <dir>/dl2.txt" << "dl2.txt" << 2;
    }
    void refusalLastsUntilTheLogCloses()
    {
        QFETCH(QString, closer);
        QFETCH(QString, file);
        QFETCH(int, questions);
        LogFixture t;
        t.check(u"mnuReqApp"_qs);
        const QString dir = t.driveRoot() + u"rig"_qs;
        QVERIFY(QDir().mkpath(dir));
        const QString asks = u"A file outside the macro directory is being access for change.\r\n"_qs;
        // The name is allowed, its opening refused.
        t.yesNoAnswers = {true, false};
        t.feed(u"!NAMD "_qs + dir + u"/dl.txt\r!SAVD ON\r11,11\r22,22\r33,33\r"_qs);
        const QString refused = asks + dir + u"/dl.txt\r\nAllow access?"_qs;
        QCOMPARE(t.messageBoxes, QStringList(2, refused));
        QVERIFY(!QFile::exists(dir + u"/dl.txt"_qs));
        QCOMPARE(t.logLines(), QStringList{u"Bad file name or number"_qs});

        t.messageBoxes.clear();
        t.feed(QString(closer).replace(u"<dir>"_qs, dir) + u"\r44,44\r55,55\r"_qs);
        QStringList asked;
        for (const QString& box : std::as_const(t.messageBoxes))
            if (box.startsWith(asks))
                asked << box;
        const QString path = dir + u'/' + file;
        QCOMPARE(asked, QStringList(questions, asks + path + u"\r\nAllow access?"_qs));
        QCOMPARE(t.readFile(path), QByteArray("0.000, ,44,44\r\n0.000, ,55,55\r\n"));
        QCOMPARE(t.logLines().count(u"Bad file name or number"_qs), 1);
    }

    // The guard's answers stand for the file the data-log box names: the same name with blanks
    // around it is that file, neither asked about again nor let through after a No.
    void answersStandForTheFileNamed()
    {
        LogFixture t;
        t.check(u"mnuReqApp"_qs);
        const QString dir = t.driveRoot() + u"rig"_qs;
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + u"/dl.txt"_qs;
        const QString asks = u"A file outside the macro directory is being access for change.\r\n"_qs;

        // Allowed: after the log closed, the name with blanks opens it unasked.
        t.yesNoAnswers = {true};
        t.setDataName(path);
        t.feed(u"!SAVD ON\r11,11\r!SEND c=(0#1)\r"_qs);
        t.setDataName(u"  "_qs + path + u" "_qs);
        t.feed(u"22,22\r"_qs);
        QCOMPARE(t.messageBoxes, QStringList{asks + path + u"\r\nAllow access?"_qs});
        QCOMPARE(t.readFile(path), QByteArray("0.000, ,11,11\r\n0.000, ,22,22\r\n"));

        // Refused: the name with blanks is still the refused file until the log closes.
        t.feed(u"!SEND c=(0#1)\r"_qs);
        t.messageBoxes.clear();
        t.yesNoAnswers = {false};
        t.yesNoAnswer = true;
        t.setDataName(path + u"x"_qs);
        t.feed(u"33,33\r"_qs);
        t.setDataName(path + u"x "_qs);
        t.feed(u"44,44\r"_qs);
        QCOMPARE(t.messageBoxes, QStringList{asks + path + u"x\r\nAllow access?"_qs});
        QVERIFY(!QFile::exists(path + u"x"_qs));
        QCOMPARE(t.logLines().count(u"Bad file name or number"_qs), 1);
    }

    void trimming_data()
    {
        QTest::addColumn<double>("kb");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QByteArray lines;
        for (int i = 0; i < 200; ++i)
            lines += QByteArray("line ") + QByteArray::number(1000 + i) + "\r\n";  // 11 bytes each
        // 2200 bytes; the cut falls on the CR of line 1106: whole lines from 1107 on stay.
        QTest::newRow("whole lines at the end") << 1.0 << lines << lines.mid(lines.indexOf("line 1107"));
        QTest::newRow("within the limit: untouched") << 3.0 << lines << lines;
        QTest::newRow("untouched without a last line end") << 1.0 << QByteArray("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("0 changes nothing") << 0.0 << lines << lines;
        QTest::newRow("65 changes nothing") << 65.0 << lines << lines;
        QTest::newRow("no CR after the cut: all kept, one line end")
            << 1.0 << QByteArray("a\r\n") + QByteArray(2000, 'b') << QByteArray("a\r\n") + QByteArray(2000, 'b') + "\r\n";
        // A log of many KB, its last line alone longer than the limit: every byte of it is read
        // and kept, not only its first piece.
        QTest::newRow("no CR after the cut in a log of many KB: all kept")
            << 1.0 << lines + QByteArray(70000, 'b') << lines + QByteArray(70000, 'b') + "\r\n";
        QTest::newRow("extra line ends at the end become one")
            << 1.0 << QByteArray(2000, 'c') + "\rdd\r\n\r\n" << QByteArray("dd\r\n");
        QTest::newRow("nothing left: the file is empty") << 1.0 << QByteArray(2000, 'e') + "\r\n" << QByteArray();
    }
    void trimming()
    {
        QFETCH(double, kb);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        LogFixture t;
        t.write(t.doc(u"SDat.txt"_qs), before);
        t.write(t.doc(u"SMsg.txt"_qs), before);
        // What the log holds is read, never the bound of a log kept whole.
        const tw::test::LargestBlock block;
        t.feed(u"!LIMM "_qs + QString::number(kb) + u"\r!LIMD "_qs + QString::number(kb) + u"\r"_qs);
        if (block.bytes() >= 0)
            QVERIFY2(block.bytes() < FileBound::kLogKeptWhole / 16, QByteArray::number(block.bytes()).constData());
        QCOMPARE(t.readFile(t.doc(u"SMsg.txt"_qs)), after);
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), after);
        QVERIFY(t.logLines().isEmpty());
    }

    // LIMD closes the data log whatever its argument: the lines so far are in the file, which
    // stays as written when nothing is trimmed, and the next line reopens it.
    void limdClosesTheDataLog()
    {
        for (const char* kb : {"0", "65", "64"}) {
            LogFixture t;
            t.feed(u"1\r2\r"_qs);
            QVERIFY(t.logs().dataLogOpen);
            t.feed(u"!LIMD "_qs + QLatin1String(kb) + u"\r"_qs);
            QVERIFY(!t.logs().dataLogOpen);
            QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), QByteArray("0.000, ,1\r\n0.000, ,2\r\n"));
            t.feed(u"3\r"_qs);
            QVERIFY(t.logs().dataLogOpen);
        }
    }

    // A missing log reaches the instruction's error report.
    void trimmingAMissingLogIsReported()
    {
        LogFixture t;
        t.feed(u"!LIMM 4\r"_qs);
        QCOMPARE(t.logLines(), QStringList{u"File not found"_qs});
    }

    void deleting()
    {
        LogFixture t;
        t.feed(u"1\r"_qs);
        t.check(u"mnuSaveMsgs"_qs);
        t.feed(u"hello\r"_qs);
        QVERIFY(QFile::exists(t.doc(u"SDat.txt"_qs)));
        QVERIFY(QFile::exists(t.doc(u"SMsg.txt"_qs)));
        // The relative names are the program's own files: no question even with the switch.
        t.feed(u"!DELD\r!DELM\r"_qs);
        QVERIFY(!QFile::exists(t.doc(u"SDat.txt"_qs)));
        QVERIFY(!QFile::exists(t.doc(u"SMsg.txt"_qs)));
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(!t.logs().dataLogOpen);
        // The next line starts a new file with only itself.
        t.at(2);
        t.feed(u"2\r"_qs);
        t.logs().CloseDatFile();
        QCOMPARE(t.readFile(t.doc(u"SDat.txt"_qs)), QByteArray("2.000, ,2\r\n"));
        // A missing file is written to the error log and the program goes on.
        t.feed(u"!DELM\r"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.DelMsgFile"_qs), 1);
        QVERIFY(t.logLines().isEmpty());
    }

    void deleteMenuCommandsAsk()
    {
        LogFixture t;
        t.feed(u"1\r"_qs);
        t.yesNoAnswer = false;
        t.menu(u"mnuDelDat"_qs);
        QCOMPARE(t.messageBoxes, QStringList{u"Are you sure you wish to delete the date file?"_qs});
        QVERIFY(QFile::exists(t.doc(u"SDat.txt"_qs)));
        QVERIFY(t.logs().dataLogOpen);
        t.yesNoAnswer = true;
        t.menu(u"mnuDelDat"_qs);
        QVERIFY(!QFile::exists(t.doc(u"SDat.txt"_qs)));
        QVERIFY(!t.logs().dataLogOpen);
        t.write(t.doc(u"SMsg.txt"_qs), "m\r\n");
        t.messageBoxes.clear();
        t.menu(u"mnuDelMsgs"_qs);
        QCOMPARE(t.messageBoxes, QStringList{u"Are you sure you wish to delete the message file?"_qs});
        QVERIFY(!QFile::exists(t.doc(u"SMsg.txt"_qs)));
    }

    // "!DELD" and "!DELM" delete only a regular file the user may write (a link to one: the
    // link goes, the file it names stays). Anything else under the log's name stays as it is,
    // the error log says why, naming the file, and the program goes on. Named by a full path
    // outside the program's folders, a file that is not deleted is not asked about either.
    void deletingOnlyARegularFileTheUserMayWrite_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fullPath");
        QTest::addColumn<QString>("told");  // the error-log entry, "@" for the path; empty: deleted
        const QString notAFile = u"Path/File access error -- @ is not a regular file: it is not deleted"_qs;
        const QString readOnly = u"Permission denied -- @ may not be written: it is not deleted"_qs;
        for (const char* line : {"!DELD", "!DELM"}) {
            for (const bool full : {false, true}) {
                const QByteArray at = QByteArray(line) + (full ? ", full path: " : ": ");
                QTest::newRow(at + "a regular file") << line << "file" << full << QString();
                QTest::newRow(at + "a link to a regular file") << line << "link" << full << QString();
                QTest::newRow(at + "a named pipe") << line << "pipe" << full << notAFile;
                QTest::newRow(at + "a read-only file") << line << "read-only" << full << readOnly;
                QTest::newRow(at + "a folder") << line << "folder" << full << notAFile;
                QTest::newRow(at + "a link to a named pipe") << line << "pipe link" << full << notAFile;
            }
        }
    }
    void deletingOnlyARegularFileTheUserMayWrite()
    {
        QFETCH(QString, line);
        QFETCH(QString, kind);
        QFETCH(bool, fullPath);
        QFETCH(QString, told);
        const tw::test::Watchdog dog(QTest::currentDataTag());
        LogFixture t;
        const bool data = line == u"!DELD";
        const QString folder = fullPath ? t.driveRoot() + u"elsewhere/"_qs : t.doc(QString());
        QDir().mkpath(folder);
        const QString path = folder + u"the log.txt"_qs;
        const QString target = folder + u"target"_qs;
        std::optional<tw::test::WatchedPipe> pipe;
        if (kind == u"file" || kind == u"read-only") {
            LogFixture::write(path, "kept\r\n");
            if (kind == u"read-only")
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        } else if (kind == u"link" || kind == u"pipe link") {
            if (kind == u"link")
                LogFixture::write(target, "kept\r\n");
            else
                QVERIFY(pipe.emplace(target).made());
            QVERIFY(QFile::link(target, path));
        } else if (kind == u"pipe") {
            QVERIFY(pipe.emplace(path).made());
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        const tw::test::NodeKind before = tw::test::nodeKind(path, false);
        const QString name = fullPath ? path : u"the log.txt"_qs;
        data ? t.setDataName(name) : t.setMsgName(name);
        t.yesNoAnswer = true;
        t.feed(line + u"\r' after\r"_qs);
        const QStringList entries = t.errorLogEntries(data ? u"frmmain.DelDatFile"_qs : u"frmmain.DelMsgFile"_qs);
        if (told.isEmpty()) {
            QCOMPARE(tw::test::nodeKind(path, false), tw::test::NodeKind{});
            QVERIFY(entries.isEmpty());
            // A full path outside the program's folders is asked about, as before.
            QCOMPARE(t.messageBoxes.size(), fullPath ? 1 : 0);
        } else {
            QCOMPARE(tw::test::nodeKind(path, false), before);
            QCOMPARE(entries, QStringList{QString(told).replace(u'@', path)});
            QVERIFY(t.messageBoxes.isEmpty());  // nothing asked about a file that stays
        }
        // The file a link names, and a read-only file, keep what they held.
        if (kind == u"link" || kind == u"read-only")
            QCOMPARE(t.readFile(kind == u"link" ? target : path), QByteArray("kept\r\n"));
        QVERIFY(t.logLines().isEmpty());  // told in the error log only, as a missing file is
        // The program goes on with the next line.
        t.check(u"mnuErrT"_qs);
        t.feed(u"!ZZZA\r"_qs);
        QCOMPARE(t.logLines(), QStringList{u"ZZZA -- Invalid Command Code"_qs});
    }

    // The guard's question lets lines run: what stands under the name when it is answered is
    // what is judged. A file swapped for a folder meanwhile stays, told.
    void deletingJudgesTheNameAfterTheQuestion()
    {
        LogFixture t;
        const QString folder = t.driveRoot() + u"elsewhere/"_qs;
        const QString path = folder + u"run.txt"_qs;
        LogFixture::write(path, "kept\r\n");
        t.setDataName(path);
        int asked = 0;
        t->dialogs().setYesNoAnswerer([&](const QString&, const QString&) {
            ++asked;
            QFile::remove(path);
            QDir().mkpath(path);
            return true;
        });
        t.feed(u"!DELD\r"_qs);
        QCOMPARE(asked, 1);
        QCOMPARE(tw::test::nodeKind(path, false).type, mode_t(S_IFDIR));
        QCOMPARE(t.errorLogEntries(u"frmmain.DelDatFile"_qs),
                 QStringList{u"Path/File access error -- "_qs + path + u" is not a regular file: it is not deleted"_qs});
    }

    // The same file named by a full path in the name box is not the program's own: it asks.
    void fullPathNameAsksBeforeDeleting()
    {
        LogFixture t;
        t.write(t.doc(u"SMsg.txt"_qs), "m\r\n");
        t.setMsgName(t.doc(u"SMsg.txt"_qs));
        t.yesNoAnswer = false;
        t.feed(u"!DELM\r"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY(t.messageBoxes.first().startsWith(u"A file outside the macro directory"_qs));
        QVERIFY(QFile::exists(t.doc(u"SMsg.txt"_qs)));
    }

    // Closing the main window closes the data log, with every line in the file.
    void closingTheWindowClosesTheLog()
    {
        LogFixture t;
        t.feed(u"1\r"_qs);
        t->mainWindow().hooks.CloseDatFile();
        QVERIFY(!t.logs().dataLogOpen);
    }
};

QTEST_MAIN(TstLogs)
#include "tst_logs.moc"
