// The one rule for the files the program reads: a regular file, or a link to one, within the
// bound of its kind; anything else is refused at once, without the reader waiting on it. And
// for the files it adds to: a regular file, a link to one, or a new one; anything else is
// refused at once, without the writer waiting on it.

#include "LargestBlock.h"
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw;
using tw::test::WatchedPipe;

Q_DECLARE_METATYPE(tw::FileFault)

namespace {

constexpr qint64 kBound = 100;
const QByteArray kRefused = "<refused>";

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

    void appendKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileFault>("fault");
        QTest::newRow("file") << "file" << FileFault::None;
        QTest::newRow("empty file") << "empty file" << FileFault::None;
        QTest::newRow("link to a file") << "link to a file" << FileFault::None;
        QTest::newRow("nothing: a new file") << "nothing" << FileFault::None;
        QTest::newRow("pipe") << "pipe" << FileFault::NotAFile;
        QTest::newRow("pipe that is read") << "pipe that is read" << FileFault::NotAFile;
        QTest::newRow("link to a pipe") << "link to a pipe" << FileFault::NotAFile;
        QTest::newRow("device") << "device" << FileFault::NotAFile;
        QTest::newRow("terminal") << "terminal" << FileFault::NotAFile;
        QTest::newRow("link to a terminal") << "link to a terminal" << FileFault::NotAFile;
        QTest::newRow("link to /dev/full") << "link to /dev/full" << FileFault::NotAFile;
        QTest::newRow("folder") << "folder" << FileFault::NotAFile;
        QTest::newRow("socket") << "socket" << FileFault::NotAFile;
        QTest::newRow("missing folder") << "missing folder" << FileFault::Missing;
    }
    void appendKinds()
    {
        QFETCH(QString, kind);
        QFETCH(FileFault, fault);
        const QString name = u"append_"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').replace(u'/', u'_').replace(u':', u'_');
        QString p = path(name);
        std::optional<WatchedPipe> pipe;
        tw::test::Terminal terminal;
        int reader = -1;
        if (kind == u"pipe that is read") {
            // The test reads it (a writer's open would not wait here).
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0644), 0);
            reader = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
        } else if (kind == u"device") {
            if (!tw::test::makeNullDevice(p))
                QSKIP("device nodes are made only where the process may");
        } else if (kind == u"terminal") {
            QVERIFY(terminal.made());
            p = terminal.path();
        } else if (kind == u"link to a terminal") {
            QVERIFY(terminal.made());
            QVERIFY(QFile::link(terminal.path(), p));
        } else if (kind == u"link to /dev/full") {
            QVERIFY(QFile::link(u"/dev/full"_qs, p));
        } else if (kind == u"missing folder") {
            p = path(u"none/"_qs + name);
        } else {
            make(kind, name, pipe);
        }
        const QByteArray before = kind.endsWith(u"file") ? readBytes(p) : QByteArray();
        const tw::test::NodeKind node = tw::test::nodeKind(p, false);
        // A device or a pipe that would open at once is never opened at all: it is looked at
        // first (what was opened is looked at again too, but the open itself may have done harm).
        std::optional<tw::test::OpenWatch> opens;
        if (kind == u"pipe that is read" || kind == u"device" || kind.contains(u"terminal"))
            QVERIFY(opens.emplace(p).watching());
        QCOMPARE(isRegularFileOrNone(p), fault != FileFault::NotAFile);
        {
            const tw::test::Watchdog watch(QByteArray("adding to a ") + kind.toUtf8(), 30);
            int fd = -1;
            QCOMPARE(openFileToAppend(p, fd), fault);
            QCOMPARE(fd >= 0, fault == FileFault::None);
            if (fd >= 0) {
                QCOMPARE(::write(fd, "yz", 2), ssize_t(2));
                QCOMPARE(::close(fd), 0);
            }
            QFile f;
            QCOMPARE(openFileToAppend(p, f), fault);
            if (f.isOpen())
                QCOMPARE(f.write("!", 1), qint64(1));
        }
        if (opens) {
            QCOMPARE(opens->opens(), 0);
            QVERIFY(opens->seesAnOpen());
        }
        if (fault == FileFault::None) {
            QCOMPARE(readBytes(p), before + "yz!");
        } else {
            QCOMPARE(tw::test::nodeKind(p, false), node);
        }
        if (reader >= 0) {
            char byte = 0;
            QCOMPARE(::read(reader, &byte, 1), ssize_t(0));  // nothing was written to it
            ::close(reader);
        }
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
        // The pipe came after the look, so the open takes it for a moment; it must not be kept.
        if (pipe)
            QVERIFY(!pipe->keptOpen());
    }

    // Line shapes at the edges of the bound and of the pieces a line is read in. A refused line
    // leaves the reader at most the bound and a CR LF further on, where the next read goes on.
    void lines_data()
    {
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");  // kRefused: a line past the bound
        const QByteArray atBound(kBound, 'a');
        auto row = [](const char* tag, qint64 bound, const QByteArray& text, const QByteArrayList& lines) {
            QTest::newRow(tag) << bound << text << lines;
        };
        row("CR LF and LF", kBound, "one\r\ntwo\nthree", {"one", "two", "three"});
        row("empty lines", kBound, "\n\r\n\nx\n", {"", "", "", "x"});
        row("a CR alone inside a line", kBound, "a\rb\r\nc", {"a\rb", "c"});
        row("a CR alone ends the last line", kBound, "a\rb\r", {"a\rb"});
        row("a line at the bound, LF", kBound, atBound + "\nb", {atBound, "b"});
        row("a line at the bound, CR LF", kBound, atBound + "\r\nb\r\n", {atBound, "b"});
        row("a line at the bound, last", kBound, atBound, {atBound});
        row("a line at the bound, CR last", kBound, atBound + "\r", {atBound});
        row("a line past the bound", kBound, "ok\n" + atBound + "a\nnext\n", {"ok", kRefused, "next"});
        row("a line past the bound, CR LF", kBound, atBound + "a\r\nnext", {kRefused, "", "next"});
        row("a last line past the bound", kBound, atBound + "a", {kRefused});
        row("a last line past the bound, CR last", kBound, atBound + "a\r", {kRefused});
        row("a line far past the bound", kBound, QByteArray(250, 'x') + "\nnext\n",
            {kRefused, kRefused, QByteArray(46, 'x'), "next"});
        const qint64 wide = 10000;
        for (const int n : {4094, 4095, 4096, 8191, 10000}) {
            const QByteArray line(n, 'w');
            QTest::addRow("%d bytes, CR LF, of %lld", n, wide) << wide << line + "\r\n" + line << QByteArrayList{line, line};
        }
        row("10001 bytes of 10000", wide, QByteArray(10001, 'w') + "\nnext", {kRefused, "next"});
        row("10001 bytes of 10000, CR LF", wide, QByteArray(10001, 'w') + "\r\nnext", {kRefused, "", "next"});
    }
    void lines()
    {
        QFETCH(qint64, bound);
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        const QString p = path(u"lines"_qs);
        put(p, text);
        QFile f;
        QCOMPARE(openRegularFile(p, f), FileFault::None);
        QByteArrayList read;
        while (!f.atEnd()) {
            const std::optional<QByteArray> line = readBoundedLine(f, bound);
            read << line.value_or(kRefused);
        }
        QCOMPARE(read, lines);
    }

    // A read reserves what the file holds, not its bound: a line what the line holds, a file
    // read whole its size.
    void readsReserveWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("whole");  // else line by line
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<qint64>("most");  // the largest block it may ask for
        QByteArray table;
        for (int k = 0; k < 5000; ++k)
            table += "k" + QByteArray::number(k) + "\tvalue " + QByteArray::number(k) + "\r\n";
        const QByteArray longLine = QByteArray(3 << 20, 'x') + "\r\nlast\r\n";
        QTest::newRow("5,000 lines") << table << false << FileBound::kMacroFile << qint64(64 * 1024);
        QTest::newRow("a 3 MB line") << longLine << false << FileBound::kMacroFile << qint64(2 * longLine.size());
        QTest::newRow("a small file whole") << QByteArray("12,34\r\n") << true << FileBound::kPlotFile
                                            << qint64(64 * 1024);
    }
    void readsReserveWhatTheFileHolds()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, whole);
        QFETCH(qint64, bound);
        QFETCH(qint64, most);
        const QString p = path(u"reserved"_qs);
        put(p, text);
        QByteArray read;
        read.reserve(text.size());  // the lines' own blocks alone are watched
        qint64 largest = 0;
        if (whole) {
            const tw::test::LargestBlock block;
            read = readRegularFile(p, bound).bytes;
            largest = block.bytes();
        } else {
            QFile f;
            QCOMPARE(openRegularFile(p, f), FileFault::None);
            const tw::test::LargestBlock block;
            while (!f.atEnd()) {
                const std::optional<QByteArray> line = readBoundedLine(f, bound);
                QVERIFY(line);
                read += *line + "\r\n";
            }
            largest = block.bytes();
        }
        QCOMPARE(read, text);
        if (largest < 0)
            QSKIP("the C library does not tell the blocks asked for");
        QVERIFY2(largest <= most, QByteArray::number(largest).constData());
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
