#include "FileSizeLimit.h"
#include "NotAFile.h"
#include "TestApp.h"
#include "link/BinaryRecords.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "app/MainWindow.h"
#include "core/Palette.h"
#include "core/Progress.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "ui/LogWindow.h"
#include "ui/StatusPanels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;
using tw::test::FileSizeLimit;
using tw::test::TestApp;

namespace {

// One entry of the error log or the trace log, with the pending error "Overflow", as the log
// writes it at 10:00:00.
QByteArray logEntry(bool trace, const QByteArray& name)
{
    return trace ? "10:00:00 **" + name + "\r\nOverflow\r\n" : "10:00:00  " + name + " >>> Overflow\r\n";
}

void writeLogEntry(ErrorLog& e, bool trace, const QString& name)
{
    e.raise(QStringLiteral("Overflow"));
    if (trace)
        e.DebugTrace(name);
    else
        e.WriteErrorLog(name);
}

}  // namespace

class TstFoundation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FileSizeLimit::ignoreFileSizeSignal(); }

    // The one error type: the number and the text each failure is reported with, and what a
    // trap records for it.
    void errorTable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("overflow") << int(RunError::Overflow) << 6 << "Overflow";
        QTest::newRow("evaluator type") << int(RunError::WrongType) << 13 << "Wrong type";
        QTest::newRow("call") << int(RunError::InvalidCall) << 5 << "Invalid procedure call or argument";
        QTest::newRow("subscript") << int(RunError::SubscriptOutOfRange) << 9 << "Subscript out of range";
        QTest::newRow("property") << int(RunError::InvalidPropertyValue) << 380 << "Invalid property value";
        QTest::newRow("not supported") << int(RunError::NotSupported) << 438
                                       << "Object doesn't support this property or method";
        QTest::newRow("no such port") << int(RunError::InvalidPortNumber) << 8002 << "Invalid Port Number";
        QTest::newRow("port closed") << int(RunError::PortNotOpen) << 8018
                                     << "Operation valid only when the port is open";
        QTest::newRow("device gone") << int(RunError::DeviceUnavailable) << 68 << "Device unavailable";
    }
    void errorTable()
    {
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(QString, text);
        const RunError e(static_cast<RunError::Kind>(kind));
        QCOMPARE(e.number(), number);
        QCOMPARE(QString::fromUtf8(e.what()), text);
        TestApp t;
        QVERIFY(!trapped(t.app(), u"frmmain.test"_qs, [&] { throw e; }));
        QVERIFY(TestApp::readFile(t->errors().errorLogPath()).contains(("frmmain.test >>> " + text).toUtf8()));
        QVERIFY(!trapped(t.app(), u"frmmain.other"_qs, [] { throw 42; }));
        QVERIFY(TestApp::readFile(t->errors().errorLogPath()).contains("frmmain.other >>> Unknown error"));
    }

    void documentsFolderOfTheEdition()
    {
        TestApp t;
        t->start();
        QCOMPARE(t->state().EditionCode, QStringLiteral("MQ"));
        QCOMPARE(t->state().DocPath, t.documentsDir() + QStringLiteral("Meridel/"));
        QVERIFY(!t->state().DocPath.contains(QLatin1String("//")));
        QVERIFY(QDir(t->state().DocPath).exists());
        // A second start with the folder present logs nothing.
        SetupDocFolder(t->state(), t->paths());
        QVERIFY(!QFile::exists(t->errors().errorLogPath()));
    }

    // A fresh account has no documents folder yet: the load makes it with its parents, and the
    // data log and snapshots land in it.
    void freshAccountGetsItsDocumentsFolder_data()
    {
        QTest::addColumn<bool>("stamp");
        QTest::newRow("plain name") << false;
        QTest::newRow("date and time appended") << true;
    }
    void freshAccountGetsItsDocumentsFolder()
    {
        QFETCH(bool, stamp);
        TestApp t([](TestApp& t) { QVERIFY(QDir(t.documentsDir()).removeRecursively()); });
        t->start();
        t.setClock(QDateTime(QDate(2026, 12, 11), QTime(2, 15, 37)));
        OptionsDialog::setValue(t->options().chkAppendDT, stamp ? 1 : 0);
        const QString folder = t.documentsDir() + u"Meridel/"_qs;
        QCOMPARE(t->state().DocPath, folder);
        QVERIFY(QDir(folder).exists());
        t.check(u"mnuPlotData"_qs);
        t.queue(u"!SAVD ON\r"_qs);
        for (int i = 0; i < 10; ++i)
            t.queue(QString::number(i) + u",5\r"_qs);
        t.queue(u"!SNAP a\r"_qs);
        t.drain();
        QCOMPARE(TestApp::readFile(folder + u"SDat.txt"_qs).count('\n'), 10);
        QCOMPARE(QDir(folder).entryList({u"*.jpg"_qs}, QDir::Files),
                 QStringList{stamp ? u"a12-11_at_02-15-37.jpg"_qs : u"a.jpg"_qs});
        QVERIFY(!QFile::exists(t->errors().errorLogPath()));
    }

    // A documents folder that cannot be made is said once, with its name, in the log list and
    // the error log; the write that needs it then reports its own failure.
    void unmakeableDocumentsFolderIsSaidOnce()
    {
        TestApp t([](TestApp& t) {
            QVERIFY(QDir(t.documentsDir()).removeRecursively());
            QFile blocker(t.documentsDir().chopped(1));  // a file where the folder would go
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        });
        t->start();
        const QString text = u"Cannot create the documents folder "_qs + t.documentsDir() + u"Meridel/"_qs;
        QCOMPARE(t.logLines().count(text), 1);
        QCOMPARE(t.errorLogLines(u"frmmain.form_load"_qs), 1);
        QVERIFY(TestApp::readFile(t->errors().errorLogPath()).contains(text.toUtf8()));
        t.queue(u"!SNAP a\r"_qs);
        t.drain();
        QVERIFY(t.status().endsWith(u"Snapshot Error"_qs));
        QCOMPARE(t.logLines().count(text), 1);
    }

    void unknownEditionLeavesDocPathEmpty()
    {
        TestApp t;
        t->state().EditionCode = QStringLiteral("mq");  // exact comparison only
        SetupDocFolder(t->state(), t->paths());
        QVERIFY(t->state().DocPath.isEmpty());
    }

    void paletteIndex()
    {
        QCOMPARE(QBColorIndex(0x0000FF).value(), 12);
        QCOMPARE(QBColorIndex(0).value(), 0);
        QCOMPARE(QBColorIndex(0xFFFFFF).value(), 15);
        QVERIFY(!QBColorIndex(0x123456).has_value());
        for (int i = 0; i < 16; ++i)
            QCOMPARE(QBColorIndex(qbColor(i)).value(), i);
    }

    void startValues()
    {
        TestApp t;
        const ProgramState& s = t->state();
        QCOMPARE(s.ConnectErrorText, QStringLiteral("Port number not available. Please check your setting."));
        QCOMPARE(s.ExitErrorText, QStringLiteral("Please disconnect before exiting."));
        QCOMPARE(s.StartUpMacT, QStringLiteral("startup.twm"));
        QCOMPARE(t->link().records().lenBinary, 1.0);
        QCOMPARE(t->fields().ParseChar, QStringLiteral(","));
        QVERIFY(!s.bracecheck);
        QVERIFY(!s.TraceOn);
        QCOMPARE(s.lastClickX, 255.0);
        QCOMPARE(s.ValueMask, QStringLiteral("0.0"));
    }

    void settingsIgnoreCase()
    {
        TestApp t;
        SettingsStore& st = t->settings();
        st.set(QStringLiteral("Settings"), QStringLiteral("RTS_On"), QStringLiteral("1"));
        QCOMPARE(st.get(QStringLiteral("settings"), QStringLiteral("rts_on")), QStringLiteral("1"));
        st.set(QStringLiteral("SETTINGS"), QStringLiteral("rts_ON"), QStringLiteral("0"));
        QCOMPARE(st.keys(SettingsStore::titleApp(), QStringLiteral("Settings")).size(), 1);
        QCOMPARE(st.get(QStringLiteral("Settings"), QStringLiteral("RTS_On")), QStringLiteral("0"));
        QCOMPARE(st.get(QStringLiteral("Settings"), QStringLiteral("Missing"), QStringLiteral("dflt")),
                 QStringLiteral("dflt"));
        st.set(QStringLiteral("Settings"), QStringLiteral("startupparams"), QStringLiteral("1,2"));
        QCOMPARE(st.get(QStringLiteral("Settings"), QStringLiteral("StartupParams")), QStringLiteral("1,2"));
        // The two application names are separate stores.
        QVERIFY(!st.contains(st.fileApp(), QStringLiteral("Settings"), QStringLiteral("RTS_On")));
        // Values survive a new store over the same folder.
        st.sync();
        SettingsStore again(t.settingsDir());
        QCOMPARE(again.get(QStringLiteral("Settings"), QStringLiteral("startupparams")), QStringLiteral("1,2"));
        // Names beyond ASCII, found in upper case whatever letters they hold.
        st.set(u"Gr\u00f6\u00dfe"_qs, u"\u0131tem"_qs, u"2"_qs);
        QCOMPARE(st.get(u"GR\u00d6\u00dfE"_qs, u"ITEM"_qs), u"2"_qs);
        QCOMPARE(st.get(u"GR\u00d6SSE"_qs, u"ITEM"_qs, u"none"_qs), u"none"_qs);
    }

    void pathMapping()
    {
        TestApp t;
        t.writeProgramFile(QStringLiteral("Macro/demo.twm"), "x");
        const Paths& p = t->paths();
        QCOMPARE(p.toNative(t.programDir() + QStringLiteral("\\MACRO\\DEMO.TWM")),
                 t.programDir() + QStringLiteral("Macro/demo.twm"));
        QCOMPARE(p.toNative(QStringLiteral("DEMO.TWM"), t.programDir() + QStringLiteral("Macro")),
                 t.programDir() + QStringLiteral("Macro/demo.twm"));
        QCOMPARE(p.toNative(t.programDir() + QStringLiteral("\\macro\\")), t.programDir() + QStringLiteral("Macro/"));
        QCOMPARE(p.toNative(t.programDir() + QStringLiteral("\\Macro\\")), t.programDir() + QStringLiteral("Macro/"));
        QCOMPARE(p.toNative(QStringLiteral("c:\\log.txt")), t.driveRoot() + QStringLiteral("log.txt"));
        QCOMPARE(p.toNative(QStringLiteral("C:\\Data\\new.plt")), t.driveRoot() + QStringLiteral("Data/new.plt"));
        QCOMPARE(Paths::join(QStringLiteral("/a/"), QStringLiteral("/b")), QStringLiteral("/a/b"));
        // Names upper-cased letter for letter find their files whatever letters they hold.
        t.writeProgramFile(u"Macro/Gr\u00f6\u00dfe.twm"_qs, "x");
        t.writeProgramFile(u"Macro/\u0131tem.twm"_qs, "x");
        QCOMPARE(p.toNative(t.programDir() + u"\\MACRO\\GR\u00d6\u00dfE.TWM"_qs), t.programDir() + u"Macro/Gr\u00f6\u00dfe.twm"_qs);
        QCOMPARE(p.toNative(t.programDir() + u"\\MACRO\\ITEM.TWM"_qs), t.programDir() + u"Macro/\u0131tem.twm"_qs);
    }

    void errorLogLines()
    {
        TestApp t;
        ErrorLog& e = t->errors();
        e.WriteErrorLog(QStringLiteral("frmmain.DrawData"));
        e.raise(QStringLiteral("Overflow"));
        e.WriteErrorLog(QStringLiteral("frmmain.ProcessData"));
        QVERIFY(!e.hasPending());
        e.raise(QStringLiteral("Subscript out of range"));
        e.WriteErrorLog(QStringLiteral("frmmain.ProcessData"));
        const QList<QByteArray> lines = TestApp::readFile(t.driveRoot() + QStringLiteral("log.txt")).split('\n');
        QCOMPARE(lines.size(), 4);  // three lines, each ended by CR LF
        QVERIFY(lines[0].endsWith("  frmmain.DrawData >>> \r"));
        QVERIFY(lines[1].endsWith("  frmmain.ProcessData >>> Overflow\r"));
        QVERIFY(lines[2].endsWith("  frmmain.ProcessData >>> Subscript out of range\r"));
        QCOMPARE(lines[0].size(), qsizetype(8 + 2 + 16 + 5 + 1));
    }

    // Board input quoted in an error-log entry: its first 80 characters and the count of the
    // rest, line breaks left out, whatever the board sent.
    void quotedBoardInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("more");
        QTest::addColumn<QString>("quoted");
        const QString m80(80, u'M');
        QTest::newRow("short, whole") << "101,7" << qint64(0) << "101,7";
        QTest::newRow("80 characters, whole") << m80 << qint64(0) << m80;
        QTest::newRow("81 characters") << m80 + u'N' << qint64(0) << m80 + u"... (1 more character)"_qs;
        QTest::newRow("a long line without its CR") << QString(293902, u'M') << qint64(0)
                                                    << m80 + u"... (293822 more characters)"_qs;
        QTest::newRow("line breaks left out") << u"1,2\r\n3"_qs + m80 + u"\n\r"_qs << qint64(0)
                                              << u"1,23"_qs + QString(76, u'M') + u"... (4 more characters)"_qs;
        QTest::newRow("more not passed in") << "4,5" << qint64(7) << "4,5... (7 more characters)";
        QTest::newRow("more beyond 32 bits") << m80 + u'N' << (qint64(1) << 32) << m80 + u"... (4294967297 more characters)"_qs;
    }
    void quotedBoardInput()
    {
        QFETCH(QString, text);
        QFETCH(qint64, more);
        QFETCH(QString, quoted);
        QCOMPARE(quotedInput(text, more), quoted);
    }

    void traceLog()
    {
        TestApp t;
        t->start();
        ErrorLog& e = t->errors();
        const QString path = t->state().DocPath + QStringLiteral("log.txt");
        e.raise(QStringLiteral("File not found"));
        e.DebugTrace(QStringLiteral("** frmMain.Form_Load "));
        const QByteArray text = TestApp::readFile(path);
        QVERIFY(text.contains(" **** frmMain.Form_Load \r\nFile not found\r\n"));
        QVERIFY(e.hasPending());  // the trace keeps the pending error
    }

    // The log files stay open between entries: every entry is in the file once written, and an
    // entry after the file was removed, renamed or replaced goes to the file now at the path.
    // The trace log also follows the documents folder.
    void logFilesFollowTheirPaths_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::addColumn<QString>("change");
        for (const bool trace : {false, true}) {
            const char* log = trace ? "trace log, " : "error log, ";
            for (const char* change : {"left alone", "removed", "renamed", "replaced"})
                QTest::newRow((QByteArray(log) + change).constData()) << trace << QString::fromLatin1(change);
        }
        QTest::newRow("trace log, documents folder changed") << true << "folder changed";
        QTest::newRow("trace log, documents folder removed") << true << "folder removed";
    }
    void logFilesFollowTheirPaths()
    {
        QFETCH(bool, trace);
        QFETCH(QString, change);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        auto path = [&] { return trace ? e.traceLogPath() : e.errorLogPath(); };
        // Two entries at a time, each entry with its pending error.
        auto write = [&](const QString& name, const QString& error) {
            for (int i = 0; i < 2; ++i) {
                e.raise(error);
                if (trace)
                    e.DebugTrace(name);
                else
                    e.WriteErrorLog(name);
            }
        };
        auto entries = [&](const char* time, const char* name, const char* error) {
            const QByteArray one = trace ? QByteArray(time) + " **" + name + "\r\n" + error + "\r\n"
                                         : QByteArray(time) + "  " + name + " >>> " + error + "\r\n";
            return one + one;
        };
        const QString first = path();
        write(u"frmmain.first"_qs, u"Overflow"_qs);
        const QByteArray before = entries("10:00:00", "frmmain.first", "Overflow");
        QCOMPARE(TestApp::readFile(first), before);
        QByteArray kept;  // what the path holds before the next entries
        if (change == u"left alone")
            kept = before;
        if (change == u"removed")
            QVERIFY(QFile::remove(first));
        if (change == u"renamed")
            QVERIFY(QFile::rename(first, first + u".old"_qs));
        if (change == u"replaced") {
            kept = "another file\r\n";
            QFile other(first + u".new"_qs);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(kept);
            other.close();
            QVERIFY(QFile::remove(first));
            QVERIFY(QFile::rename(first + u".new"_qs, first));
        }
        if (change == u"folder changed") {
            t->state().DocPath = t.documentsDir();
            QVERIFY(path() != first);
        }
        if (change == u"folder removed")
            QVERIFY(QDir(t->state().DocPath).removeRecursively());
        t.setClockSeconds(36001);
        write(u"frmmain.second"_qs, u"File not found"_qs);
        QCOMPARE(TestApp::readFile(path()), kept + entries("10:00:01", "frmmain.second", "File not found"));
        if (change == u"renamed")
            QCOMPARE(TestApp::readFile(first + u".old"_qs), before);
        if (change == u"folder changed")
            QCOMPARE(TestApp::readFile(first), before);
    }

    // The two logs stay open between entries: many entries, over several seconds of the clock,
    // open the file no more (counted by the system's file events).
    void logFilesStayOpenBetweenEntries_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::newRow("error log") << false;
        QTest::newRow("trace log") << true;
    }
    void logFilesStayOpenBetweenEntries()
    {
        QFETCH(bool, trace);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        writeLogEntry(e, trace, u"frmmain.first"_qs);
        const QString path = trace ? e.traceLogPath() : e.errorLogPath();
        const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(events >= 0);
        // Writes are watched too: the system merges an event into the one before it when they are
        // alike and unread, and a write between two opens keeps them apart.
        QVERIFY(inotify_add_watch(events, QFile::encodeName(path).constData(), IN_OPEN | IN_MODIFY) >= 0);
        const int entries = 1000;
        for (int i = 0; i < entries; ++i) {
            t.setClockSeconds(36000 + i * 0.01);
            writeLogEntry(e, trace, u"frmmain.next"_qs);
        }
        int opens = 0;
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(events, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
        ::close(events);
        QCOMPARE(opens, 0);
        QCOMPARE(TestApp::readFile(path).count("frmmain.next"), entries);
    }

    // On a full disk (a lowered file size limit) an entry that does not fit leaves no part of
    // itself, and its loss is told in the log list and on the status bar; the next entry, with
    // room again, is whole on its own lines.
    void logEntriesAreWholeOnAFullDisk_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::newRow("error log") << false;
        QTest::newRow("trace log") << true;
    }
    void logEntriesAreWholeOnAFullDisk()
    {
        QFETCH(bool, trace);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        const QString path = trace ? e.traceLogPath() : e.errorLogPath();
        writeLogEntry(e, trace, u"frmmain.first"_qs);
        const QByteArray first = logEntry(trace, "frmmain.first");
        QCOMPARE(TestApp::readFile(path), first);
        const int reports = t.logLines().count(u"Device I/O error"_qs);
        {
            const FileSizeLimit full(rlim_t(first.size() + 10));
            QVERIFY(full.ok());
            writeLogEntry(e, trace, u"frmmain.lost"_qs);
        }
        QCOMPARE(TestApp::readFile(path), first);
        QCOMPARE(t.logLines().count(u"Device I/O error"_qs), reports + 1);
        QCOMPARE(t.status(), u"Device I/O error"_qs);
        writeLogEntry(e, trace, u"frmmain.after"_qs);
        QCOMPARE(TestApp::readFile(path), first + logEntry(trace, "frmmain.after"));
    }

    // Entries lost in a run that is still going when the log ends (the program closes) are
    // told then, once the error log takes the line.
    void lossesStillGoingAreToldAtTheEnd_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::newRow("error log") << false;
        QTest::newRow("trace log") << true;
    }
    void lossesStillGoingAreToldAtTheEnd()
    {
        QFETCH(bool, trace);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        const QString errorPath = t->errors().errorLogPath();
        {
            // A log of its own over the program's files, as the program's last guard makes one.
            ErrorLog e(t->paths(), t->state(), t->clock());
            writeLogEntry(e, trace, u"frmmain.first"_qs);
            t.setClockSeconds(36001);
            {
                const FileSizeLimit full{rlim_t(logEntry(trace, "frmmain.first").size() + 10)};
                QVERIFY(full.ok());
                writeLogEntry(e, trace, u"frmmain.lost"_qs);
                writeLogEntry(e, trace, u"frmmain.lost"_qs);
            }
            t.setClockSeconds(36003);
            QVERIFY(!TestApp::readFile(errorPath).contains("lost since"));
        }
        QVERIFY(TestApp::readFile(errorPath)
                    .endsWith("10:00:03  " + QByteArray(trace ? "DebugTrace" : "WriteErrorLog") + " >>> 2 entries of the "
                              + (trace ? "trace" : "error") + " log lost since 03/07/24 10:00:01\r\n"));
    }

    // Past their size the logs are moved to the one older file beside them ("log.old.txt") and
    // begun again: each file stays below the size, holds whole entries, and the two together
    // hold the latest entries in order.
    void logFilesMoveAsideAtTheirSize_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::newRow("error log") << false;
        QTest::newRow("trace log") << true;
    }
    void logFilesMoveAsideAtTheirSize()
    {
        QFETCH(bool, trace);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        const qint64 size = 1000;
        e.lowerSizeLimitForTest(size);
        const QString path = trace ? e.traceLogPath() : e.errorLogPath();
        QList<QByteArray> written;
        for (int i = 0; i < 100; ++i) {
            const QByteArray name = "frmmain.entry" + QByteArray::number(i);
            writeLogEntry(e, trace, QString::fromLatin1(name));
            written << logEntry(trace, name);
        }
        const QString older = QFileInfo(path).path() + u"/log.old.txt"_qs;
        const QByteArray now = TestApp::readFile(path);
        const QByteArray before = TestApp::readFile(older);
        QVERIFY(now.size() <= size);
        QVERIFY(before.size() <= size);
        // The older file was moved when the next entry would not fit: it holds all it could.
        QVERIFY(before.size() + written.first().size() > size);
        // The current file holds the last entries whole; the older one the entries just before.
        qsizetype k = written.size();
        QByteArray tail;
        while (tail.size() < now.size() && k > 0)
            tail.prepend(written[--k]);
        QCOMPARE(now, tail);
        tail.clear();
        while (tail.size() < before.size() && k > 0)
            tail.prepend(written[--k]);
        QCOMPARE(before, tail);
    }

    // Something other than a regular file the user may write under the older name (a folder, a
    // named pipe, a socket's name, a read-only file): the log is not turned over it and loses
    // nothing; it is written on past its size, the error log says so once, and what stands
    // under the older name stays as it was. Once it is gone the log turns again.
    void logNotTurnedOverWhatIsNoFileOfItsOwn_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::addColumn<QString>("older");
        for (const bool trace : {false, true})
            for (const char* older : {"folder", "named pipe", "socket", "read-only file", "link to a folder"})
                QTest::addRow("%s, %s", trace ? "trace log" : "error log", older) << trace << older;
    }
    void logNotTurnedOverWhatIsNoFileOfItsOwn()
    {
        QFETCH(bool, trace);
        QFETCH(QString, older);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        const qint64 size = 1000;
        e.lowerSizeLimitForTest(size);
        const QString path = trace ? e.traceLogPath() : e.errorLogPath();
        const QString olderPath = LogFile::olderPath(path);
        std::optional<tw::test::WatchedPipe> pipe;
        if (older == u"folder") {
            QVERIFY(QDir().mkpath(olderPath));
        } else if (older == u"link to a folder") {
            QVERIFY(QDir().mkpath(olderPath + u".dir"_qs));
            QVERIFY(QFile::link(olderPath + u".dir"_qs, olderPath));
        } else if (older == u"named pipe") {
            QVERIFY(pipe.emplace(olderPath).made());
        } else if (older == u"socket") {
            QVERIFY(tw::test::makeSocketName(olderPath));
        } else {
            QFile f(olderPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's\r\n");
            f.close();
            QVERIFY(QFile::setPermissions(olderPath, QFile::ReadOwner | QFile::ReadGroup));
        }
        const tw::test::NodeKind before = tw::test::nodeKind(olderPath, false);
        QByteArray written;
        const int entries = 100;
        for (int i = 0; i < entries; ++i) {
            const QByteArray name = "frmmain.entry" + QByteArray::number(i);
            writeLogEntry(e, trace, QString::fromLatin1(name));
            written += logEntry(trace, name);
        }
        // Every entry is in the file at the path, in order, well past the size (the error log
        // holds the notice among them).
        const QByteArray now = TestApp::readFile(path);
        QVERIFY(now.size() > 3 * size);
        QByteArray entriesThere;
        for (const QByteArray& l : now.split('\n'))
            if (!l.isEmpty() && !l.contains(" WriteErrorLog >>> "))
                entriesThere += l + '\n';
        QCOMPARE(entriesThere, written);
        const QString told = u"File "_qs + path + u" could not become "_qs + olderPath +
                             u" (it is not a regular file the program may replace): it is written on past 1000 bytes"_qs;
        QCOMPARE(t.errorLogEntries(trace ? u"DebugTrace"_qs : u"WriteErrorLog"_qs), QStringList{told});
        QVERIFY(!t->mainWindow().statusText().contains(u"error"_qs, Qt::CaseInsensitive));
        QCOMPARE(tw::test::nodeKind(olderPath, false), before);
        if (older == u"read-only file")
            QCOMPARE(TestApp::readFile(olderPath), QByteArray("the user's\r\n"));

        // What stood there gone, the next entry turns the log and a new one is begun.
        pipe.reset();
        if (older == u"folder")
            QVERIFY(QDir().rmdir(olderPath));
        else
            QVERIFY(QFile::remove(olderPath));
        writeLogEntry(e, trace, u"frmmain.last"_qs);
        QCOMPARE(TestApp::readFile(path), logEntry(trace, "frmmain.last"));
        QCOMPARE(tw::test::nodeKind(olderPath, false).type, mode_t(S_IFREG));
        // Barred again, the next turn that cannot be made is told again.
        QVERIFY(QFile::remove(olderPath));
        QVERIFY(QDir().mkpath(olderPath));
        for (int i = 0; i < 50; ++i)
            writeLogEntry(e, trace, u"frmmain.again"_qs);
        // (The error log's first notice went with the file turned away.)
        const QStringList toldNow = trace ? QStringList{told, told} : QStringList{told};
        QCOMPARE(t.errorLogEntries(trace ? u"DebugTrace"_qs : u"WriteErrorLog"_qs), toldNow);
    }

    // Two programs writing the same log (two writers of their own over the same files), by
    // turns of varied length: every entry either wrote since the oldest one kept is in log.txt
    // or log.old.txt, once each, and each file stays below the size. A writer turns the log
    // only while the file at the path is the one it has open, and never writes into a file the
    // other one has turned already, whether or not the clock has let it look at the path.
    void twoWritersLoseNothingAtTheTurn_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::addColumn<double>("step");  // seconds of the clock per entry
        for (const bool trace : {false, true}) {
            const char* log = trace ? "trace log, " : "error log, ";
            QTest::newRow((QByteArray(log) + "clock still").constData()) << trace << 0.0;
            QTest::newRow((QByteArray(log) + "clock going").constData()) << trace << 0.01;
        }
    }
    void twoWritersLoseNothingAtTheTurn()
    {
        QFETCH(bool, trace);
        QFETCH(double, step);
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& first = t->errors();
        ErrorLog second(t->paths(), t->state(), t->clock());
        const qint64 size = 1000;
        first.lowerSizeLimitForTest(size);
        second.lowerSizeLimitForTest(size);
        const QString path = trace ? first.traceLogPath() : first.errorLogPath();
        const int entries = 600;
        quint32 seed = 12345;
        int left = 0;
        bool byFirst = true;
        for (int i = 0; i < entries; ++i) {
            if (left == 0) {
                seed = seed * 1103515245u + 12345u;
                left = 1 + int((seed >> 16) % 9);
                byFirst = !byFirst;
            }
            --left;
            t.setClockSeconds(36000 + i * step);
            ErrorLog& e = byFirst ? first : second;
            const QString name = u"frmmain.e"_qs + QString::number(i);
            if (trace)
                e.DebugTrace(name);
            else
                e.WriteErrorLog(name);
        }
        QList<int> kept;
        for (const QString& file : {LogFile::olderPath(path), path}) {
            const QByteArray text = TestApp::readFile(file);
            QVERIFY(text.size() <= size);
            for (const QByteArray& line : text.split('\n')) {
                const qsizetype at = line.indexOf("frmmain.e");
                if (at >= 0)
                    kept << line.mid(at + 9, line.indexOf(trace ? '\r' : ' ', at) - at - 9).toInt();
            }
        }
        std::sort(kept.begin(), kept.end());
        QVERIFY(!kept.isEmpty() && kept.first() > 0);  // the log was turned more than once
        QList<int> expected;
        for (int i = kept.first(); i < entries; ++i)
            expected << i;
        QCOMPARE(kept, expected);
    }

    // Another program turning the log while this one writes: the entry waits for the turn
    // (the file's lock) and goes to the new file at the path, not into the one turned away,
    // though the clock has not let the writer look at the path yet.
    void anotherProgramsTurnIsWaitedFor()
    {
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        const QString path = e.errorLogPath();
        writeLogEntry(e, false, u"frmmain.before"_qs);
        const QByteArray native = QFile::encodeName(path);
        const QByteArray older = QFile::encodeName(LogFile::olderPath(path));
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t other = ::fork();
        QVERIFY(other >= 0);
        if (other == 0) {
            // The other program's turn, with system calls only: the lock taken, the file moved
            // aside a moment later and a new one begun, the lock let go.
            const int fd = ::open(native.constData(), O_WRONLY | O_APPEND);
            ::flock(fd, LOCK_EX);
            ::write(ready[1], "x", 1);
            const timespec moment{0, 50 * 1000 * 1000};
            ::nanosleep(&moment, nullptr);
            ::rename(native.constData(), older.constData());
            ::close(::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND, 0666));
            ::_exit(0);
        }
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        writeLogEntry(e, false, u"frmmain.after"_qs);
        int status = -1;
        QCOMPARE(::waitpid(other, &status, 0), other);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(TestApp::readFile(QFile::decodeName(older)), logEntry(false, "frmmain.before"));
        QCOMPARE(TestApp::readFile(path), logEntry(false, "frmmain.after"));
    }

    // A watch of the program's end judges it by the marks of the steps that move it on: a log's
    // entries written out, a file written whole (its sync to the disk), each its mark; a wait for
    // a lock another writer holds is no step, only the entry written after it.
    void writersMarkTheirSteps_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("an error-log entry") << "error log";
        QTest::newRow("an error-log entry after a wait for its lock") << "error log, locked";
        QTest::newRow("a file replaced whole") << "replaced";
        QTest::newRow("a sync the disk refuses") << "sync refused";
    }
    void writersMarkTheirSteps()
    {
        QFETCH(QString, step);
        static std::atomic<int> marks{0};
        static std::atomic<qint64> firstMarkNs{-1};
        static QElapsedTimer since;
        TestApp t;
        t->start();
        t.setClockSeconds(36000);
        ErrorLog& e = t->errors();
        writeLogEntry(e, false, u"frmmain.before"_qs);
        // Another writer of the error log holds its lock a while.
        int other = -1;
        const auto release = qScopeGuard([&other] {
            if (other >= 0)
                ::close(other);
        });
        if (step == u"error log, locked") {
            other = ::open(QFile::encodeName(e.errorLogPath()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            QVERIFY(other >= 0);
            QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        marks = 0;
        firstMarkNs = -1;
        since.start();
        setProgressHook([]() noexcept {
            if (marks++ == 0)
                firstMarkNs = since.nsecsElapsed();
            errno = EAGAIN;  // as a hook's own call may leave it
        });
        const auto unhook = qScopeGuard([] { setProgressHook(nullptr); });
        if (step.startsWith(u"error log")) {
            writeLogEntry(e, false, u"frmmain.after"_qs);
        } else if (step == u"replaced") {
            QVERIFY(ReplacingFile::replace(t.root() + u"/whole.txt"_qs, "whole\n"));
        } else {
            errno = 0;
            QVERIFY(!syncData(-1));
            QCOMPARE(errno, EBADF);  // still there for the caller
        }
        setProgressHook(nullptr);
        if (step == u"error log, locked") {
            // The wait, about a second, marked nothing; the entry written after it did, once.
            QCOMPARE(marks.load(), 1);
            QVERIFY2(firstMarkNs >= 900'000'000, QByteArray::number(firstMarkNs.load()).constData());
            QVERIFY(TestApp::readFile(e.errorLogPath()).endsWith(logEntry(false, "frmmain.after")));
        } else {
            QVERIFY(marks >= 1);
        }
    }

    void errLogReports()
    {
        TestApp t;
        int closed = 0;
        t->errors().addOpenFileCloser([&] { ++closed; });
        t->clock().setSource([] { return QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3)); });
        t->state().ErrContext = QStringLiteral("FTP Get failed");
        t->errors().ErrLog();
        QCOMPARE(closed, 1);
        QCOMPARE(t->logWindow().lastLog(), QStringLiteral(">09:05:03 FTP Get failed"));
        QCOMPARE(t->mainWindow().statusText(), QStringLiteral("09:05:03 FTP Get failed"));
        QCOMPARE(MainWindow::backColor(t->mainWindow().lblFTPG), ColorRef(0x0000FF));
        QVERIFY(MainWindow::backColor(t->mainWindow().lblTFPS) != ColorRef(0x0000FF));
        QVERIFY(MainWindow::backColor(t->mainWindow().lblFTPS2) != ColorRef(0x0000FF));
        QVERIFY(t->state().ErrContext.isEmpty());
        QVERIFY(t->state().errorReported);

        // No context: the pending error's description (or nothing) is reported.
        t->errors().ErrLog();
        QCOMPARE(t->logWindow().lastLog(), QString());
        QCOMPARE(t->mainWindow().statusText(), QString());
        t->errors().raise(QStringLiteral("Overflow"));
        t->errors().ErrLog();
        QCOMPARE(t->logWindow().lastLog(), QStringLiteral("Overflow"));

        t->errors().LogError(QStringLiteral("Application not open"));
        QCOMPARE(t->logWindow().lastLog(), QStringLiteral(">09:05:03 Application not open"));
    }

    void trappedProcedure()
    {
        TestApp t;
        bool after = false;
        const bool ok = trapped(t.app(), QStringLiteral("frmmain.form_load"), [] { throw std::runtime_error("Type mismatch"); });
        after = true;
        QVERIFY(!ok && after);
        QVERIFY(TestApp::readFile(t.driveRoot() + QStringLiteral("log.txt")).contains("frmmain.form_load >>> Type mismatch"));
    }

    void statusReport()
    {
        TestApp t;
        t->clock().setSource([] { return QDateTime(QDate(2026, 1, 2), QTime(14, 0, 1)); });
        t->mainWindow().statusReport(QStringLiteral("ABCD -- Invalid Command Code"));
        QCOMPARE(t->logWindow().lastLog(), QStringLiteral("ABCD -- Invalid Command Code"));
        QCOMPARE(t->mainWindow().statusText(), QStringLiteral("14:00:01:ABCD -- Invalid Command Code"));
        QCOMPARE(t->mainWindow().status().count(), 9);
        QCOMPARE(t->mainWindow().status().panel(2), t->mainWindow().status().panel(QStringLiteral("status")));
    }

    void menuItemsStartDisabled()
    {
        TestApp t;
        // An item whose command is not wired stays greyed out.
        QVERIFY(!t->mainWindow().menuItem(QStringLiteral("mnuNotWired"))->isEnabled());
        QAction* a = t->mainWindow().menuItem(QStringLiteral("mnuAutoConnect"));
        QCOMPARE(t->mainWindow().menuItem(QStringLiteral("MNUAUTOCONNECT")), a);
        int fired = 0;
        connect(a, &QAction::toggled, [&] { ++fired; });
        t->mainWindow().setChecked(QStringLiteral("mnuAutoConnect"), true);
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuAutoConnect")));
        QCOMPARE(fired, 0);  // a check mark set in code runs no handler
    }
};

QTEST_MAIN(TstFoundation)
#include "tst_foundation.moc"
