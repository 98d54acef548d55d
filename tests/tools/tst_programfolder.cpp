// The build lays out the program folder (Macro, Data, Media, Controls) from the shipped files at
// every build. The folder is the user's too: a start-up macro, a macro, a plot file or a picture
// changed or made there must survive the next build. Checked here with the build's own script,
// run twice on a temporary program folder with the user's changes in between.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Tree = QMap<QString, QByteArray>;  // path under the folder, with "/" -> bytes

const QStringList kFolders = {QStringLiteral("Macro"), QStringLiteral("Data"), QStringLiteral("Media"),
                              QStringLiteral("Controls")};

// Runs the layout script from `source` into `dest`; empty when it went well, else what it said.
QString layOut(const QString& source, const QString& dest)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(TW_CMAKE_COMMAND), {u"-DSOURCE="_qs + source, u"-DDEST="_qs + dest, u"-P"_qs,
                                                   QStringLiteral(TW_PROGRAM_FOLDER_SCRIPT)});
    if (!cmake.waitForFinished(60000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0)
        return u"cmake failed: "_qs + QString::fromUtf8(cmake.readAll()) + cmake.errorString();
    return {};
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every plain file under `root` (hidden ones too; links are not followed).
Tree filesIn(const QString& root, const QStringList& folders)
{
    Tree out;
    for (const QString& folder : folders) {
        QDirIterator it(root + u'/' + folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!QFileInfo(path).isSymLink())
                out.insert(path.mid(root.size() + 1), bytesOf(path));
        }
    }
    return out;
}

// Each path where the two trees differ, with what each holds: a failure names the file.
QStringList differences(const Tree& actual, const Tree& expected)
{
    auto describe = [](const Tree& t, const QString& path) {
        if (!t.contains(path))
            return u"no file"_qs;
        const QByteArray bytes = t.value(path);
        return bytes.size() > 40 ? QString::number(bytes.size()) + u" bytes"_qs
                                 : u'"' + QString::fromLatin1(bytes.toPercentEncoding(" !")) + u'"';
    };
    QStringList out;
    QStringList paths = actual.keys() + expected.keys();
    paths.removeDuplicates();
    paths.sort();
    for (const QString& path : paths)
        if (actual.contains(path) != expected.contains(path) || actual.value(path) != expected.value(path))
            out << path + u": "_qs + describe(actual, path) + u", expected "_qs + describe(expected, path);
    return out;
}

Tree shipped() { return filesIn(QStringLiteral(TW_RESOURCES_DIR), kFolders); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TstProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void firstLayOutIsTheShippedFiles()
    {
        const Tree ship = shipped();
        // Guards the comparison below against an empty or misplaced shipped tree.
        QVERIFY(ship.contains(u"Macro/startup.twm"_qs));
        QVERIFY(ship.contains(u"Media/unknown.jpg"_qs));
        QTemporaryDir tmp;
        const QString prog = tmp.path() + u"/prog"_qs;  // not there yet: made as needed
        QCOMPARE(layOut(QStringLiteral(TW_RESOURCES_DIR), prog), QString());
        const QStringList diff = differences(filesIn(prog, kFolders), ship);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(u"; ")));
        // The toolbar pictures are built into the program, not laid out.
        QVERIFY(!QFileInfo::exists(prog + u"/toolbar"_qs));
    }

    // What the user does in the program folder between two builds; after the second, a changed
    // or added file keeps the user's bytes, a removed shipped file or folder is back, and every
    // other file is the shipped one.
    void userFilesSurviveTheNextLayOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray macro("INIT:\r\n!DBUG mine\r\nENDMAC\r\n");
        QTest::newRow("start-up macro changed") << "change" << "Macro/startup.twm" << macro;
        QTest::newRow("start-up macro emptied") << "change" << "Macro/startup.twm" << QByteArray("");
        QTest::newRow("picture changed") << "change" << "Media/unknown.jpg" << QByteArray("not the shipped picture");
        QTest::newRow("marker file changed") << "change" << "Data/.keep" << QByteArray("x");
        QTest::newRow("macro added") << "change" << "Macro/mine.twm" << macro;
        QTest::newRow("button macro added") << "change" << "Macro/buttons/b1.twm" << macro;
        QTest::newRow("plot file added in a new folder") << "change" << "Data/runs/a.plt" << QByteArray("1,2\r\n");
        QTest::newRow("control file added") << "change" << "Controls/panel.ctl" << QByteArray("panel");
        QTest::newRow("start-up macro removed") << "remove" << "Macro/startup.twm" << QByteArray();
        QTest::newRow("picture removed") << "remove" << "Media/unknown.jpg" << QByteArray();
        QTest::newRow("shipped subfolder removed") << "remove" << "Macro/buttons" << QByteArray();
        QTest::newRow("whole Macro folder removed") << "remove" << "Macro" << QByteArray();
        // A link the user put in place of a shipped file stays, even one that leads nowhere.
        QTest::newRow("start-up macro a link to nowhere") << "link" << "Macro/startup.twm" << QByteArray();
    }

    void userFilesSurviveTheNextLayOut()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QTemporaryDir tmp;
        const QString prog = tmp.path() + u"/prog"_qs;
        QCOMPARE(layOut(QStringLiteral(TW_RESOURCES_DIR), prog), QString());

        Tree expected = shipped();
        const QString target = prog + u'/' + path;
        const QString nowhere = tmp.path() + u"/nowhere.twm"_qs;
        if (action == u"change") {
            QVERIFY(writeFile(target, bytes));
            expected.insert(path, bytes);
        } else if (action == u"remove") {
            if (QFileInfo(target).isDir())
                QVERIFY(QDir(target).removeRecursively());
            else
                QVERIFY(QFile::remove(target));
            QVERIFY(!QFileInfo::exists(target));
        } else {
            QVERIFY(QFile::remove(target));
            QVERIFY(QFile::link(nowhere, target));
            expected.remove(path);
        }

        QCOMPARE(layOut(QStringLiteral(TW_RESOURCES_DIR), prog), QString());
        const QStringList diff = differences(filesIn(prog, kFolders), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(u"; ")));
        if (action == u"link") {
            QVERIFY(QFileInfo(target).isSymLink());
            QCOMPARE(QFileInfo(target).symLinkTarget(), nowhere);
            QVERIFY(!QFileInfo::exists(nowhere));  // nothing written through the link
        }
    }

    // A file newly shipped (a new macro, a new folder, a name with a blank) arrives at the next
    // build in a program folder already laid out, beside the user's changed files.
    void newlyShippedFilesArrive()
    {
        QTemporaryDir tmp;
        const QString source = tmp.path() + u"/resources"_qs;
        const QString prog = tmp.path() + u"/prog"_qs;
        QVERIFY(writeFile(source + u"/Macro/startup.twm"_qs, "INIT:\r\nENDMAC\r\n"));
        QVERIFY(writeFile(source + u"/toolbar/open.svg"_qs, "<svg/>"));
        QCOMPARE(layOut(source, prog), QString());
        QVERIFY(writeFile(prog + u"/Macro/startup.twm"_qs, "mine"));

        QVERIFY(writeFile(source + u"/Macro/buttons/new button.twm"_qs, "button"));
        QVERIFY(writeFile(source + u"/Controls/set/one.ctl"_qs, "one"));
        QVERIFY(writeFile(source + u"/Media/on.gif"_qs, "GIF89a"));
        QCOMPARE(layOut(source, prog), QString());
        const Tree expected{{u"Macro/startup.twm"_qs, "mine"},
                            {u"Macro/buttons/new button.twm"_qs, "button"},
                            {u"Controls/set/one.ctl"_qs, "one"},
                            {u"Media/on.gif"_qs, "GIF89a"}};
        const QStringList diff = differences(filesIn(prog, kFolders), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(u"; ")));
        // Every folder is there, even one with nothing shipped in it.
        for (const QString& folder : kFolders)
            QVERIFY2(QFileInfo(prog + u'/' + folder).isDir(), qPrintable(folder));
        QVERIFY(!QFileInfo::exists(prog + u"/toolbar"_qs));
    }
};

QTEST_GUILESS_MAIN(TstProgramFolder)
#include "tst_programfolder.moc"
