// The one rule for the files the program reads: a regular file, or a link to one, within the
// bound of its kind; anything else is refused at once, without the reader waiting on it.

#include "NotAFile.h"
#include "Watchdog.h"
#include "core/RegularFile.h"
#include "core/RegularFileSeam.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tw;
using tw::test::WatchedPipe;

Q_DECLARE_METATYPE(tw::FileFault)

namespace {

constexpr qint64 kBound = 100;

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class TestRegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Makes `name` stand for `kind`; the pipe, where made, is watched by `pipe`.
    void make(const QString& kind, const QString& name, std::optional<WatchedPipe>& pipe)
    {
        const QString p = path(name);
        if (kind == u"file")
            put(p, QByteArray(kBound, 'x'));
        else if (kind == u"empty file")
            put(p, QByteArray());
        else if (kind == u"link to a file") {
            put(p + u".target"_qs, "abc");
            QVERIFY(QFile::link(p + u".target"_qs, p));
        } else if (kind == u"pipe")
            QVERIFY(pipe.emplace(p).made());
        else if (kind == u"link to a pipe") {
            QVERIFY(pipe.emplace(p + u".target"_qs).made());
            QVERIFY(QFile::link(p + u".target"_qs, p));
        } else if (kind == u"link to /dev/zero")
            QVERIFY(QFile::link(u"/dev/zero"_qs, p));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(p));
        else if (kind == u"socket")
            QVERIFY(tw::test::makeSocketName(p));
        else if (kind == u"larger than the bound") {
            // Sparse: no disk is used.
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kBound + 1));
        } else if (kind == u"broken link")
            QVERIFY(QFile::link(p + u".none"_qs, p));
        else
            QVERIFY(kind == u"nothing");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileFault>("fault");
        QTest::addColumn<int>("bytes");  // read when there is no fault
        QTest::newRow("file at the bound") << "file" << FileFault::None << int(kBound);
        QTest::newRow("empty file") << "empty file" << FileFault::None << 0;
        QTest::newRow("link to a file") << "link to a file" << FileFault::None << 3;
        QTest::newRow("pipe") << "pipe" << FileFault::NotAFile << 0;
        QTest::newRow("link to a pipe") << "link to a pipe" << FileFault::NotAFile << 0;
        QTest::newRow("link to /dev/zero") << "link to /dev/zero" << FileFault::NotAFile << 0;
        QTest::newRow("folder") << "folder" << FileFault::NotAFile << 0;
        QTest::newRow("socket") << "socket" << FileFault::NotAFile << 0;
        QTest::newRow("larger than the bound") << "larger than the bound" << FileFault::TooLarge << 0;
        QTest::newRow("nothing") << "nothing" << FileFault::Missing << 0;
        QTest::newRow("broken link") << "broken link" << FileFault::Missing << 0;
    }
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(FileFault, fault);
        QFETCH(int, bytes);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').replace(u'/', u'_');
        std::optional<WatchedPipe> pipe;
        make(kind, name, pipe);
        const tw::test::Watchdog watch(QByteArray("reading a ") + kind.toUtf8(), 30);
        const FileBytes read = readRegularFile(path(name), kBound);
        QCOMPARE(read.fault, fault);
        QCOMPARE(read.bytes.size(), bytes);
        QCOMPARE(isRegularFile(path(name)), fault == FileFault::None || fault == FileFault::TooLarge);
        QCOMPARE(lookAtFile(path(name), kBound), fault);
        QFile f;
        QCOMPARE(openRegularFile(path(name), f) == FileFault::None, fault == FileFault::None || fault == FileFault::TooLarge);
        if (pipe)
            QCOMPARE(pipe->readers(), 0);
    }

    // A regular file when the name is looked at, something else by the time it is opened (put
    // there by another process in between): what was opened is looked at again, and refused at
    // once without a read waiting on it.
    void swappedBeforeTheOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileFault>("fault");
        QTest::newRow("pipe") << "pipe" << FileFault::NotAFile;
        QTest::newRow("link to a pipe") << "link to a pipe" << FileFault::NotAFile;
        QTest::newRow("link to /dev/zero") << "link to /dev/zero" << FileFault::NotAFile;
        QTest::newRow("folder") << "folder" << FileFault::NotAFile;
        // A socket's name cannot be opened at all.
        QTest::newRow("socket") << "socket" << FileFault::Unreadable;
        QTest::newRow("nothing") << "nothing" << FileFault::Missing;
        QTest::newRow("another file") << "file" << FileFault::None;
    }
    void swappedBeforeTheOpen()
    {
        QFETCH(QString, kind);
        QFETCH(FileFault, fault);
        const QString name = u"swapped_"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').replace(u'/', u'_');
        put(path(name), "looked at");
        std::optional<WatchedPipe> pipe;
        int swaps = 0;
        setBetweenLookAndOpen([&](const QString& nativePath) {
            QCOMPARE(nativePath, path(name));
            QVERIFY(QFile::remove(nativePath));
            make(kind, name, pipe);
            ++swaps;
        });
        const auto unset = qScopeGuard([] { setBetweenLookAndOpen(nullptr); });
        const tw::test::Watchdog watch(QByteArray("opening a ") + kind.toUtf8() + " put in a file's place", 30);
        const FileBytes read = readRegularFile(path(name), kBound);
        QCOMPARE(swaps, 1);
        QCOMPARE(read.fault, fault);
        QCOMPARE(read.bytes.size(), fault == FileFault::None ? int(kBound) : 0);
        if (pipe)
            QCOMPARE(pipe->readers(), 0);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");  // ended by a null entry: that line too long
        const QByteArray atBound(kBound, 'a');
        QTest::newRow("CR LF and LF") << QByteArray("one\r\ntwo\nthree") << QList<QByteArray>{"one", "two", "three"};
        QTest::newRow("a line at the bound, CR LF") << atBound + "\r\nb\r\n" << QList<QByteArray>{atBound, "b"};
        QTest::newRow("a line at the bound, last") << atBound << QList<QByteArray>{atBound};
        QTest::newRow("a line past the bound") << QByteArray("ok\n") + atBound + "a\nnext\n"
                                               << QList<QByteArray>{"ok", QByteArray()};
        QTest::newRow("a last line past the bound") << atBound + "a" << QList<QByteArray>{QByteArray()};
    }
    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        const QString p = path(u"lines"_qs);
        put(p, text);
        QFile f;
        QCOMPARE(openRegularFile(p, f), FileFault::None);
        QList<QByteArray> read;
        while (!f.atEnd()) {
            const std::optional<QByteArray> line = readBoundedLine(f, kBound);
            read << line.value_or(QByteArray());
            if (!line)
                break;
        }
        QCOMPARE(read, lines);
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
