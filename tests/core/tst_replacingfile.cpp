// The writer of files that replace another whole: what the new file is (its bytes, its
// permissions, the file a link names), and what any failure leaves: the old file byte for
// byte and nothing beside it. Write failures are real ones (a lowered file size limit).

#include "DiskSyncWatch.h"
#include "FileSizeLimit.h"
#include "NotAFile.h"
#include "core/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using namespace tw;
using tw::test::DiskSyncWatch;
using tw::test::FileSizeLimit;

namespace {

// Ends in CR LF, and put and read both open the file without text translation, so a line ending
// changed on the way would show as a difference.
const QByteArray kOld("the old file\r\n");

// A failed check returns from this helper alone, with the test marked as failed, while the calling
// test runs on. The file is closed on return, so the bytes are written out before the caller
// changes its permissions.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives a text of its own, so that it is not taken for an empty file
// and the failed comparison says why.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Follows links, so for a link it gives the permissions of the file named. The mask drops the file
// type and keeps the permission, set-id and sticky bits; -1 equals no mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Hidden and system entries are listed too, so that a leftover temporary file with a leading dot,
// a pipe or a socket counts. The order by name makes two lists comparable.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The mask can be read only by setting another, so the second call puts the old one back before a
// file is made.
int processMask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return int(mask);
}

}  // namespace

// QtTest runs initTestCase once, before the other slots. A slot whose name ends in _data fills the
// table, and the slot without that ending then runs once for each row.
class TstReplacingFile : public QObject {
    Q_OBJECT
private slots:
    // A write past the file size limit raises SIGXFSZ, which ends the process by default. It has
    // to be ignored before failureLeavesTheOldFile lowers the limit, so that the write fails
    // instead.
    void initTestCase() { FileSizeLimit::ignoreFileSizeSignal(); }

    void newBytesTakeTheName_data()
    {
        QTest::addColumn<QString>("old");  // "": no file; "link": a link to the file; else its mode
        QTest::newRow("new file") << "";
        QTest::newRow("replaced file keeps its permissions") << "0620";
        QTest::newRow("a link's file is replaced, the link stays") << "link";
    }
    void newBytesTakeTheName()
    {
        QFETCH(QString, old);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        const QString linked = dir.filePath(QStringLiteral("real.txt"));
        // What a newly created file gets: with a mask of 022 this is 0644.
        int mode = 0666 & ~processMask();
        if (old == QLatin1String("link")) {
            put(linked, kOld);
            QVERIFY(QFile::link(linked, path));
        } else if (!old.isEmpty()) {
            put(path, kOld);
            // The row's text is octal. 0620 differs from the 0644 or 0600 that common masks leave,
            // so a new file that did not take over the old permissions would be noticed.
            mode = old.toInt(nullptr, 8);
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        }
        const QStringList before = entries(dir.path());
        const QByteArray bytes = QByteArray(100000, 'n') + "\r\n";
        DiskSyncWatch disk;
        QVERIFY(ReplacingFile::replace(path, bytes));
        QCOMPARE(read(path), bytes);
        // The new bytes were on the disk before they took the name.
        const QString target = old == QLatin1String("link") ? QFileInfo(linked).canonicalFilePath() : path;
        // For a link the rename must go to the file it names. Its canonical path is used because
        // the temporary folder may itself be reached through a link.
        QVERIFY(disk.syncedBeforeRenameTo(QFile::encodeName(target)));
        if (old == QLatin1String("link")) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(read(linked), bytes);
        } else {
            QCOMPARE(modeOf(path), mode);
        }
        // A temporary file left behind would be one entry more.
        QCOMPARE(entries(dir.path()), old.isEmpty() ? QStringList{QStringLiteral("f.txt")} : before);
    }

    // Every failure answers false and leaves the old file and the folder as they were.
    void failureLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        // Whether open() succeeds: true where the failure comes later, at a write or at the
        // commit.
        QTest::addColumn<bool>("opens");
        QTest::newRow("write past the limit") << "limit" << true;
        QTest::newRow("write past the limit, answers not looked at") << "limit, unheeded" << true;
        QTest::newRow("a folder takes the name before the rename") << "folder later" << true;
        QTest::newRow("the disk refuses the sync") << "sync" << true;
        QTest::newRow("the name is a folder") << "folder" << false;
        QTest::newRow("missing folder") << "missing" << false;
        // What is no regular file keeps its place (a pipe, a socket, a device a link names).
        QTest::newRow("the name is a pipe") << "pipe" << false;
        QTest::newRow("the name is a socket") << "socket" << false;
        QTest::newRow("the name links to a device") << "device" << false;
        // Kept also where the system lets this process write it (as it lets an administrator).
        QTest::newRow("a read-only file") << "read-only" << false;
        QTest::newRow("a link to a read-only file") << "read-only link" << false;
    }
    void failureLeavesTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("f.txt"));
        if (how == QLatin1String("missing"))
            path = dir.filePath(QStringLiteral("gone/f.txt"));
        else if (how == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("f.txt/inside")));
        else if (how == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        else if (how == QLatin1String("socket"))
            QVERIFY(tw::test::makeSocketName(path));
        else if (how == QLatin1String("device")) {
            if (!tw::test::makeNullDevice(dir.filePath(QStringLiteral("null"))))
                QSKIP("device nodes are made only where the process may");
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("null")), path));
        } else if (how.startsWith(QLatin1String("read-only"))) {
            const QString file = how.endsWith(QLatin1String("link")) ? dir.filePath(QStringLiteral("real.txt")) : path;
            put(file, kOld);
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
            if (file != path)
                QVERIFY(QFile::link(file, path));
        } else
            put(path, kOld);
        // Taken after the set-up and before the writer exists, so that whatever the writer leaves
        // behind shows as a difference.
        const QStringList before = entries(dir.path());
        ReplacingFile file(path);
        QCOMPARE(file.open(), opens);
        if (opens) {
            QVERIFY(file.write(QByteArray(1000, 'a')));
            if (how.startsWith(QLatin1String("limit"))) {
                {
                    // 1000 bytes are written already and 1000 more make 2000, past the limit of
                    // 1500.
                    FileSizeLimit limit(1500);
                    QVERIFY(limit.ok());
                    const bool answer = file.write(QByteArray(1000, 'b'));
                    // The unheeded row ignores this answer, so there the final commit alone must
                    // report the failed write.
                    if (!how.endsWith(QLatin1String("unheeded")))
                        QVERIFY(!answer);
                }
                // Once a write failed, later bytes are refused too, room or not.
                const bool later = file.write(QByteArray("c"));
                if (!how.endsWith(QLatin1String("unheeded")))
                    QVERIFY(!later);
            } else if (how == QLatin1String("sync")) {
                QVERIFY(file.write(QByteArray(1000, 'b')));
                DiskSyncWatch disk;
                disk.failSyncs(EIO);
                QVERIFY(!file.commit());
                // Counted before the second commit below, so it shows that the failed one asked
                // for a single sync.
                QCOMPARE(disk.syncs(), 1);
            } else {
                QVERIFY(file.write(QByteArray(1000, 'b')));
                // A folder that is not empty now has the name, so renaming a file onto it fails.
                // The listing still reads "f.txt", as it did before.
                QVERIFY(QFile::remove(path));
                QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("f.txt/inside")));
            }
            QVERIFY(!file.commit());
        } else {
            QVERIFY(!file.write(QByteArray("x")));
            QVERIFY(!file.commit());
        }
        // The writer is still alive here, so its temporary file must be gone once the commit has
        // failed and cannot wait for the destructor.
        QCOMPARE(entries(dir.path()), before);
        if (how.startsWith(QLatin1String("limit")) || how == QLatin1String("sync") || how.startsWith(QLatin1String("read-only")))
            QCOMPARE(read(path), kOld);
        if (how.startsWith(QLatin1String("read-only")))
            QCOMPARE(modeOf(path), 0444);
        else if (how == QLatin1String("folder later") || how == QLatin1String("folder"))
            QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_MAIN(TstReplacingFile)
#include "tst_replacingfile.moc"
