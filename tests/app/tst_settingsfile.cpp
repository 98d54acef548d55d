// The settings file is never lost to the program: a file Qt cannot read as it stands is copied
// aside before the program first writes it, and a save that cannot be written whole leaves the
// old file byte for byte. Both are said in the error log. The failures are real: a file-size
// limit makes every write past it fail with EFBIG, as a full disk fails it, for root as for anyone.

#include "FileSizeLimit.h"
#include "TestApp.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tw;
using tw::test::FileSizeLimit;
using tw::test::TestApp;

namespace {

const QString kUser = QStringLiteral("User");

QString settingsFile(const TestApp& t) { return t.settingsDir() + QStringLiteral("/Tracewell.ini"); }
QString damagedCopy(const TestApp& t) { return settingsFile(t) + QStringLiteral(".damaged"); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    QVERIFY(f.flush());
}

// File > Exit, as the user ends the program: the unload saves the settings.
void exitProgram(TestApp& t) { t->mainWindow().menuItem(QStringLiteral("mnuFileExit"))->trigger(); }

// A file the store itself wrote, with values and names that look like the damage looked for
// (line breaks, quotes, "=", ";", "[").
QByteArray storeWritten()
{
    QTemporaryDir dir;
    {
        SettingsStore s(dir.path());
        s.set(QStringLiteral("Settings"), QStringLiteral("IP"), QStringLiteral("192.168.1.50"));
        s.set(kUser, QStringLiteral("Note"), QStringLiteral("first line\nPortnum=3\r\n[User]\r\"quoted\\"));
        s.set(kUser, QStringLiteral(";odd=key["), QStringLiteral("; a=b"));
        s.set(QStringLiteral("[Odd]"), QStringLiteral("Key"), QStringLiteral("\"open"));
    }
    return TestApp::readFile(dir.path() + QStringLiteral("/Tracewell.ini"));
}

}  // namespace

class TstSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FileSizeLimit::ignoreFileSizeSignal(); }

    // A file Qt reads otherwise than it stands (a value that ran on over the lines after it, a
    // line it cannot read) is kept aside before the program writes it, byte for byte, and named
    // in the error log once; a whole file, whatever it holds, is not. The file saved at the exit
    // is whole again: a store that opens it finds nothing to keep aside.
    void damagedFileKeptAside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("quote left open") << QByteArray("[Settings]\nMainState=0\nIP=\"192.168.1.50\nPortnum=3\n"
                                                       "SER_TCP=TCP\nQueue=50\n\n[User]\nName=lab\n")
                                         << true;
        QTest::newRow("line-end backslash") << QByteArray("[Settings]\nPortnum=3\\\nSER_TCP=TCP\nQueue=50\n") << true;
        QTest::newRow("line Qt cannot read") << QByteArray("[Settings]\nPortnum=3\nno key here\nQueue=50\n") << true;
        QTest::newRow("quote left open, CR line ends")
            << QByteArray("[Settings]\rIP=\"192.168.1.50\rPortnum=3\rQueue=50\r") << true;
        QTest::newRow("CR LF, comments, quotes")
            << QByteArray("[Settings]\r\n; the lab's board, baud=9600\r\nPortnum=3\r\n"
                          "IP=\"192.168.1.50\"\r\n\r\n[User]\r\nName=lab\r\n")
            << false;
        QTest::newRow("written by the store") << storeWritten() << false;
        // Comments begun with "#" (Qt passes over them, and reads one holding a "=" as a key) and
        // a byte-order mark, before a section's line or a comment.
        QTest::newRow("# comments") << QByteArray("# the lab's board\r\n[Settings]\r\n  # \"spare\" port\r\nPortnum=3\r\n"
                                                  "#\r\n# baud=9600\r\nQueue=50\r\n")
                                    << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Settings]\nPortnum=3\nQueue=50\n") << false;
        QTest::newRow("byte-order mark, comments")
            << QByteArray("\xEF\xBB\xBF; written by hand\n# for the lab\n[Settings]\nPortnum=3\n") << false;
        // A "#" line is no comment to Qt: a quote left open or a line-end backslash in it takes
        // the lines after it (here the section's line, so that Portnum leaves its section).
        QTest::newRow("# line, quote left open") << QByteArray("# the \"spare port\n[Settings]\nPortnum=3\n") << true;
        QTest::newRow("# line, line-end backslash") << QByteArray("# the spare port \\\n[Settings]\nPortnum=3\n") << true;
        QTest::newRow("# comment, line Qt cannot read")
            << QByteArray("# the lab's board\n[Settings]\nPortnum=3\nno key here\n") << true;
        QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\nPortnum=3\n") << true;
    }
    void damagedFileKeptAside()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, damaged);
        QVERIFY(!text.isEmpty());
        TestApp t([&](TestApp& a) { writeFile(settingsFile(a), text); });
        t.startAndTick();
        exitProgram(t);
        QCOMPARE(QFileInfo::exists(damagedCopy(t)), damaged);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.read")), damaged ? 1 : 0);
        if (damaged)
            QCOMPARE(TestApp::readFile(damagedCopy(t)), text);
        QVERIFY(TestApp::readFile(settingsFile(t)).contains("MainState="));

        int reports = 0;
        SettingsStore again(t.settingsDir());
        again.hooks.report = [&](const QString&, const QString&) { ++reports; };
        QVERIFY(!again.keys(SettingsStore::titleApp(), QStringLiteral("Settings")).isEmpty());
        QCOMPARE(reports, 0);
    }

    // A file found damaged again at a later start is copied aside under the next free numbered
    // name: the copy made before, which may hold values the user wants back, is never replaced.
    void laterDamagedFileKeepsTheEarlierCopies()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QStringList copies{"Tracewell.ini.damaged", "Tracewell.ini.damaged.2", "Tracewell.ini.damaged.3"};
        QList<QByteArray> texts;
        for (int start = 0; start < copies.size(); ++start) {
            const QByteArray text = "[Settings]\nIP=\"10.0.0." + QByteArray::number(start + 1) + "\nPortnum=3\n";
            texts << text;
            writeFile(path, text);
            QStringList reports;
            {
                SettingsStore store(dir.path());
                store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
                store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
            }
            const QString copy = dir.path() + u'/' + copies[start];
            QCOMPARE(reports, QStringList{QStringLiteral("SettingsStore.read Settings file ") + path +
                                          QStringLiteral(" could not be read as written; a copy is kept as ") + copy});
            QVERIFY(TestApp::readFile(path).contains("Name=lab\n"));
            QCOMPARE(QDir(dir.path()).entryList({"*.damaged*"}, QDir::Files, QDir::Name), copies.mid(0, start + 1));
            for (int i = 0; i <= start; ++i)
                QCOMPARE(TestApp::readFile(dir.path() + u'/' + copies[i]), texts[i]);
        }
    }

    // A save that cannot be written whole, at the exit or the one Qt starts by itself after a
    // change, leaves the file as it was (or none, where there was none; the file a link names,
    // where the settings file is a link) and says so once in the error log. Once there is room
    // again, the next save holds what the failed one could not.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("fileBefore");
        QTest::addColumn<bool>("atExit");
        QTest::addColumn<bool>("link");
        QTest::newRow("exit") << true << true << false;
        QTest::newRow("after a change") << true << false << false;
        QTest::newRow("exit, no file before") << false << true << false;
        QTest::newRow("exit, the file a link names") << true << true << true;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, fileBefore);
        QFETCH(bool, atExit);
        QFETCH(bool, link);
        QString named;  // the file the settings file's link names
        TestApp t([&](TestApp& a) {
            named = link ? a.root() + QStringLiteral("/named.ini") : settingsFile(a);
            if (fileBefore)
                writeFile(named, "[Settings]\nPortnum=3\nIP=192.168.1.50\n\n[User]\nName=lab\n");
            if (link)
                QVERIFY(QFile::link(named, settingsFile(a)));
        });
        t.startAndTick();
        QCoreApplication::processEvents();
        const QByteArray before = TestApp::readFile(named);
        QCOMPARE(before.isEmpty(), !fileBefore);
        const qint64 logSize = QFileInfo(t->errors().errorLogPath()).size();
        // A value the new file cannot hold within the limit; the error log can take its line.
        const QString notes(8000, u'n');
        {
            const FileSizeLimit limit(rlim_t(std::max<qint64>(before.size(), logSize) + 2000));
            QVERIFY(limit.ok());
            t->settings().set(kUser, QStringLiteral("Notes"), notes);
            if (atExit)
                exitProgram(t);
            else
                QCoreApplication::processEvents();
        }
        QCOMPARE(QFileInfo::exists(named), fileBefore);
        QCOMPARE(TestApp::readFile(named), before);
        QCOMPARE(QFileInfo(settingsFile(t)).isSymLink(), link);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.sync")), 1);
        const QStringList files = fileBefore ? QStringList{"Tracewell.ini"} : QStringList();
        QCOMPARE(QDir(t.settingsDir()).entryList(QDir::Files), files);
        QVERIFY(!QFileInfo::exists(named + QStringLiteral(".saving")));

        t->settings().sync();
        const QByteArray after = TestApp::readFile(settingsFile(t));
        QVERIFY(after.contains("Notes=" + notes.toLatin1() + '\n'));
        QCOMPARE(after.contains("Portnum=3\n"), fileBefore);
        QCOMPARE(after.contains("MainState="), atExit);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.sync")), 1);
    }

    // A save Qt cannot make at all (its lock file cannot be written) leaves the file as it was
    // and is reported, also where the old file holds the same keys as the new one would; the
    // next save that can be made holds the change.
    void saveNotMadeIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray before = "[Settings]\nPortnum=3\n";
        writeFile(path, before);
        QStringList reports;
        SettingsStore store(dir.path());
        store.hooks.report = [&](const QString& proc, const QString&) { reports << proc; };
        store.set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("4"));
        {
            const FileSizeLimit limit(10);
            QVERIFY(limit.ok());
            store.sync();
        }
        QCOMPARE(TestApp::readFile(path), before);
        QCOMPARE(reports, QStringList{"SettingsStore.sync"});
        store.sync();
        QCOMPARE(TestApp::readFile(path), QByteArray("[Settings]\nPortnum=4\n"));
        QCOMPARE(reports.size(), 1);
    }

    // A damaged file whose copy cannot be written either is left as it stands, for the user to
    // mend: the store reads it and never writes it, to the end of its life, and says why.
    void damagedFileWithoutRoomForItsCopyIsNotWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray text = "[Settings]\nIP=\"192.168.1.50\nPortnum=3\n; " + QByteArray(4000, 'c') + "\n";
        writeFile(path, text);
        QStringList reports;
        {
            SettingsStore store(dir.path());
            store.hooks.report = [&](const QString& proc, const QString& text) { reports << proc + u' ' + text; };
            {
                const FileSizeLimit limit(2000);
                QVERIFY(limit.ok());
                const QString ip = store.get(QStringLiteral("Settings"), QStringLiteral("IP"));
                QCOMPARE(ip.left(13), QStringLiteral("192.168.1.50\n"));
            }
            store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
            store.sync();
            QCoreApplication::processEvents();
        }
        QCOMPARE(TestApp::readFile(path), text);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tracewell.ini"});
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(QStringLiteral("SettingsStore.read ")) &&
                     reports[0].contains(QStringLiteral("no copy could be kept")),
                 qPrintable(reports[0]));
    }
};

QTEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
