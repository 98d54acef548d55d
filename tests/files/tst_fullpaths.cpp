// File names that begin with "/" are this system's full paths for every command that takes a
// file name, as names with a drive are: each command writes or reads exactly the file named,
// and the file-access guard is asked about that same file.

#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "ui/Toolbar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {

// A program plotting live, with its documents folder, the date and time left out of file names
// and a folder <abs> outside the program's folders, named by its full path.
struct Fixture : PlotFixture {
    Fixture()
    {
        SetupDocFolder(app().state(), app().paths());
        app().mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 0);
        QDir().mkpath(abs());
        writeProgramFile(QStringLiteral("Macro/tpl.twm"), "from the macro folder");
        write(QStringLiteral("in.twm"), "from the full path");
        write(QStringLiteral("old.txt"), "old log\r\n");
        write(QStringLiteral("bar.btn"), "!LOGR from the button file\r\n");
        // Another file on this system, whose name differs in case only.
        write(QStringLiteral("BAR.btn"), "!LOGR from the other button file\r\n");
        writeProgramFile(QStringLiteral("Macro/inprog.btn"), "!LOGR from the program folder\r\n");
        QDir().mkpath(drive());
        write(QStringLiteral("m.twm"), "GO:\r\n!LOGR from the macro\r\nENDMAC\r\n");
    }
    QString abs() const { return root() + QStringLiteral("/srv/rig"); }
    // A folder under the drive root ("C:\logs").
    QString drive() const { return driveRoot() + QStringLiteral("logs"); }
    // <abs>, <ABS> (the same in capitals), <root>, <drive>, <docs>, <prog> and <PROG> (the
    // program folder in capitals) stand for the folders.
    QString place(QString text)
    {
        text.replace(QStringLiteral("<ABS>"), root() + QStringLiteral("/SRV/RIG"));
        text.replace(QStringLiteral("<root>"), root());
        text.replace(QStringLiteral("<abs>"), abs());
        text.replace(QStringLiteral("<drive>"), drive());
        text.replace(QStringLiteral("<docs>"), app().state().DocPath);
        text.replace(QStringLiteral("<prog>"), programDir());
        return text.replace(QStringLiteral("<PROG>"), programDir().toUpper());
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(abs() + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every file under <abs> and <drive> with its bytes.
    QMap<QString, QByteArray> outside() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& folder : {abs(), drive()})
            for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                const QString path = it.next();
                files.insert(path, readFile(path));
            }
        return files;
    }
    // The lines, one after the other; then, with `fill`, data lines until the plot is full.
    void runLines(const QString& lines, bool fill)
    {
        feed(QStringLiteral("!APDT OFF\r") + place(lines) + u'\r');
        if (fill) {
            plot().axis.MaxDataPoints = 3;
            data().reset(3);
            for (int i = 1; i <= 4; ++i) {
                at(i / 10.0);
                feed(QString::number(i) + u'\r');
            }
        }
    }
};

}  // namespace

class TstFullPaths : public QObject {
    Q_OBJECT
private slots:
    void commandsTakeTheFileNamed_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("fill");        // data lines until the plot is full
        QTest::addColumn<QString>("file");     // the file looked at afterwards
        QTest::addColumn<QByteArray>("holds"); // its bytes; "" a picture or plot, "-" gone
        QTest::addColumn<QStringList>("asked"); // the files the guard's questions name, in order
        const QString dl = QStringLiteral("<abs>/dl.txt");
        QTest::newRow("snapshot") << "!SNAP <abs>/snapabs" << false << "<abs>/snapabs.jpg" << QByteArray()
                                  << QStringList{"<abs>/snapabs.jpg"};
        QTest::newRow("snapshot's name in the macro values")
            << "!SNAP <abs>/shot\r!NAMD <abs>/dl.txt\r!LOGD (SNAP)" << false << dl
            << QByteArray(" <abs>/shot.jpg\r\n") << QStringList{"<abs>/shot.jpg", dl};
        QTest::newRow("plot file") << "!SAVP <abs>/plotabs" << false << "<abs>/plotabs.plt" << QByteArray()
                                   << QStringList{"<abs>/plotabs.plt"};
        QTest::newRow("data log and its look-up") << "!NAMD <abs>/dl.txt\r!LOGR 7,8\r!LOGD (0#1)" << false << dl
                                                  << QByteArray("7,8\r\n 8\r\n") << QStringList{dl};
        QTest::newRow("data log deleted") << "!NAMD <abs>/old.txt\r!DELD" << false << "<abs>/old.txt"
                                          << QByteArray("-") << QStringList{"<abs>/old.txt"};
        QTest::newRow("message log") << "!NAMM <abs>/msg.txt\r!SAVM ON\rhello" << false << "<abs>/msg.txt"
                                     << QByteArray("hello\r\n") << QStringList{"<abs>/msg.txt"};
        QTest::newRow("template from the macro folder") << "!TMPL tpl.twm,<abs>/out.txt" << false << "<abs>/out.txt"
                                                        << QByteArray("from the macro folder\r\n")
                                                        << QStringList{"<abs>/out.txt"};
        QTest::newRow("template from a full path") << "!TMPL <abs>/in.twm,<abs>/out.txt" << false << "<abs>/out.txt"
                                                   << QByteArray("from the full path\r\n")
                                                   << QStringList{"<abs>/out.txt"};
        QTest::newRow("object snapshot") << "!POBJ oMeter.Dial=10,90,20,20\r!POBJ Dial.SNAP=<abs>/obj" << false
                                         << "<abs>/obj.jpg" << QByteArray() << QStringList{"<abs>/obj.jpg"};
        QTest::newRow("automatic save at the maximum") << "!NAMA <abs>/auto\r!ASAV ON" << true << "<abs>/auto.plt"
                                                       << QByteArray() << QStringList{"<abs>/auto.plt"};
        QTest::newRow("automatic snapshot at the maximum") << "!NAMS <abs>/asnap\r!ASNP ON" << true
                                                           << "<abs>/asnap.jpg" << QByteArray()
                                                           << QStringList{"<abs>/asnap.jpg"};
        QTest::newRow("button file") << "!NAMD <abs>/dl.txt\r!BUTL <abs>/bar" << false << dl
                                     << QByteArray("from the button file\r\n") << QStringList{dl, "<abs>/bar.btn"};
        QTest::newRow("macro file") << "!NAMD <abs>/dl.txt\r!MACR <abs>/m.go" << false << dl
                                    << QByteArray("from the macro\r\n") << QStringList{dl};

        // Each question names this system's full path of the very file then used: a name in
        // Windows form, with blanks before it, in other letters than the file on disk, or
        // without a folder (no question: it stays in its command's folder).
        const QString old = QStringLiteral("<abs>/old.txt");
        QTest::newRow("data log in Windows form after blanks")
            << "!NAMD   C:\\logs\\M1.txt\r!LOGR 1,2" << false << "<drive>/M1.txt" << QByteArray("1,2\r\n")
            << QStringList{"<drive>/M1.txt"};
        QTest::newRow("data log with Windows separators after a blank")
            << "!NAMD  <root>\\srv\\rig\\M2.txt\r!LOGR 3" << false << "<abs>/M2.txt" << QByteArray("3\r\n")
            << QStringList{"<abs>/M2.txt"};
        QTest::newRow("data log in other letters") << "!NAMD <ABS>/OLD.TXT\r!LOGR 4" << false << old
                                                   << QByteArray("old log\r\n4\r\n") << QStringList{old};
        QTest::newRow("data log climbing from the documents folder")
            << "!NAMD ..\\..\\srv\\rig\\up.txt\r!LOGR 5" << false << "<abs>/up.txt" << QByteArray("5\r\n")
            << QStringList{"<docs>../../srv/rig/up.txt"};
        QTest::newRow("data log without a folder") << "!NAMD  own.txt\r!LOGR 6" << false << "<docs>own.txt"
                                                   << QByteArray("6\r\n") << QStringList();
        QTest::newRow("message log after a blank, other letters")
            << "!NAMM  <ABS>/Old.Txt\r!SAVM ON\rhello" << false << old << QByteArray("old log\r\nhello\r\n")
            << QStringList{old};
        QTest::newRow("data log deleted, other letters") << "!NAMD <ABS>/OLD.txt\r!DELD" << false << old
                                                         << QByteArray("-") << QStringList{old};
        QTest::newRow("data log trimmed, other letters") << "!NAMD <ABS>/OLD.txt\r!LIMD 1" << false << old
                                                         << QByteArray("old log\r\n") << QStringList{old};
        QTest::newRow("message log trimmed, other letters") << "!NAMM <ABS>/OLD.txt\r!LIMM 1" << false << old
                                                            << QByteArray("old log\r\n") << QStringList{old};
        QTest::newRow("restricted type after a blank")
            << "!NAMD  <ABS>/tool.EXE\r!LOGR 7" << false << "<abs>/tool.EXE" << QByteArray("-")
            << QStringList{"<abs>/tool.EXE"};
        QTest::newRow("snapshot in other letters") << "!SNAP <ABS>/Shot" << false << "<abs>/Shot.jpg"
                                                   << QByteArray() << QStringList{"<abs>/Shot.jpg"};
        QTest::newRow("snapshot without a folder") << "!SNAP  own" << false << "<docs>own.jpg" << QByteArray()
                                                   << QStringList();
        QTest::newRow("plot file in Windows form") << "!SAVP C:\\LOGS\\Run" << false << "<drive>/Run.plt"
                                                   << QByteArray() << QStringList{"<drive>/Run.plt"};
        QTest::newRow("template output after a blank, other letters")
            << "!TMPL tpl.twm,  <ABS>/OLD.TXT" << false << old << QByteArray("from the macro folder\r\n")
            << QStringList{old};
        QTest::newRow("object snapshot in other letters")
            << "!POBJ oMeter.Dial=10,90,20,20\r!POBJ Dial.SNAP=<ABS>/Obj" << false << "<abs>/Obj.jpg" << QByteArray()
            << QStringList{"<abs>/Obj.jpg"};
        QTest::newRow("button file in capitals, after a blank")
            << "!NAMD <abs>/dl.txt\r!BUTL  <ABS>/bar.BTN" << false << dl << QByteArray("from the button file\r\n")
            << QStringList{dl, "<abs>/bar.btn"};
        QTest::newRow("button file of the program folder in capitals")
            << "!NAMD <abs>/dl.txt\r!BUTL <PROG>MACRO/INPROG" << false << dl
            << QByteArray("from the program folder\r\n") << QStringList{dl};
    }
    void commandsTakeTheFileNamed()
    {
        QFETCH(QString, lines);
        QFETCH(bool, fill);
        QFETCH(QString, file);
        QFETCH(QByteArray, holds);
        QFETCH(QStringList, asked);

        // Yes to every question: the named file is written (read, deleted) and nothing else.
        {
            Fixture t;
            t.yesNoAnswer = true;
            t.runLines(lines, fill);
            // The files named, each once, in the order first asked about.
            QStringList named;
            for (const QString& box : t.messageBoxes) {
                const QString name = box.section(QStringLiteral("\r\n"), 1, 1);
                if (!named.contains(name))
                    named << name;
            }
            QStringList expected;
            for (const QString& name : asked)
                expected << t.place(name);
            QCOMPARE(named, expected);
            const QString path = QDir::cleanPath(t.place(file));
            if (holds == "-") {
                QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
            } else if (holds.isEmpty()) {
                QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path + u" not written"_qs));
                if (path.endsWith(u".jpg"_qs))
                    QVERIFY2(!QImage(path, "JPEG").isNull(), qPrintable(path));
            } else {
                QCOMPARE(t.readFile(path), t.place(QString::fromLatin1(holds)).toLatin1());
            }
            // Nothing went to the folders the name would have meant before.
            QVERIFY2(!QFileInfo::exists(t.programDir() + u"Data/srv"_qs), "written below the data folder");
            QVERIFY2(!QFileInfo::exists(t->state().DocPath + u"srv"_qs), "written below the documents folder");
        }
        // No to every question: nothing under <abs> changes.
        {
            Fixture t;
            t.yesNoAnswer = false;
            const auto before = t.outside();
            t.runLines(lines, fill);
            QCOMPARE(t.messageBoxes.isEmpty(), asked.isEmpty());
            QCOMPARE(t.outside(), before);
        }
    }

    // A name is judged as the file its writer then makes of it: the automatic save's name
    // function adds the program's data folder and ".plt", the snapshot's adds the folder of
    // the page shown and ".jpg"; "!NAMA" and "!NAMS" ask about those files, without the date
    // and time that only the save itself stamps. A separator after a name is no part of the
    // file, nor are the blanks then left around its last part of its type.
    void guardJudgesTheFileThenWritten_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("fill");    // data lines until the plot is full
        QTest::addColumn<QString>("box");  // the box shown, in full; empty: none
        // The file then written: a plot file, a picture, or a log holding the record "1". "-"
        // before it: none is; "+": it is there (empty) before.
        QTest::addColumn<QString>("file");
        const QString asks = QStringLiteral("A file outside the macro directory is being access for change.\r\n");
        const QString allow = QStringLiteral("\r\nAllow access?");
        const QString denied = QStringLiteral("A restricted file type has attempted to be accessed.\r\n");
        const QString noAccess = QStringLiteral("\r\nAccess denied");
        QTest::newRow("!NAMA, a restricted type before the ending")
            << "!NAMA a2.exe\r!ASAV ON" << true << "" << "<prog>Data/a2.exe.plt";
        QTest::newRow("!NAMA climbing into the program folder")
            << "!NAMA ../Data/a1\r!ASAV ON" << true << "" << "<prog>Data/a1.plt";
        QTest::newRow("!NAMA climbing out of the program folder")
            << "!NAMA ../../srv/rig/a3\r!ASAV ON" << true << asks + "<prog>Data/../../srv/rig/a3.plt" + allow
            << "<abs>/a3.plt";
        QTest::newRow("!NAMA, the save stamped with its date and time")
            << "!APDT ON\r!NAMA ../../srv/rig/a4\r!ASAV ON" << true
            << asks + "<prog>Data/../../srv/rig/a4.plt" + allow << "<abs>/a403-07_at_10-00-00.plt";
        QTest::newRow("!NAMS, a restricted type before the ending")
            << "!NAMS s2.exe\r!ASNP ON" << true << "" << "<docs>s2.exe.jpg";
        QTest::newRow("!NAMS, page 0 in the documents folder")
            << "!NAMS ../../srv/rig/s1\r!ASNP ON" << true << asks + "<docs>../../srv/rig/s1.jpg" + allow
            << "<abs>/s1.jpg";
        QTest::newRow("!NAMS, page 1 in the program's data folder")
            << "~VPG1\r!NAMS ../Data/s3\r!ASNP ON" << true << "" << "<prog>Data/s3.jpg";
        QTest::newRow("!NAMS, the snapshot stamped with its date and time")
            << "!APDT ON\r!NAMS ../../srv/rig/s4\r!ASNP ON" << true << asks + "<docs>../../srv/rig/s4.jpg" + allow
            << "<abs>/s403-07_at_10-00-00.jpg";
        QTest::newRow("!NAMD, a separator after a restricted type")
            << "!NAMD x.exe /\r!LOGR 1" << false << denied + "<docs>x.exe " + noAccess << "-<docs>x.exe ";
        QTest::newRow("!TMPL output, a separator after a restricted type")
            << "!TMPL tpl.twm,o3.exe /" << false << denied + "<prog>Data/o3.exe " + noAccess << "-<prog>Data/o3.exe ";
        QTest::newRow("!NAMD, a separator after a log that is there")
            << "!NAMD ../../srv/rig/d1.txt /\r!LOGR 1" << false << asks + "<docs>../../srv/rig/d1.txt " + allow
            << "+<abs>/d1.txt ";
        QTest::newRow("object snapshot, a blank before a full path")
            << "!POBJ oMeter.Dial=10,90,20,20\r!POBJ Dial.SNAP= <abs>/o1" << false << asks + "<abs>/o1.jpg" + allow
            << "<abs>/o1.jpg";
    }
    void guardJudgesTheFileThenWritten()
    {
        QFETCH(QString, lines);
        QFETCH(bool, fill);
        QFETCH(QString, box);
        QFETCH(QString, file);
        Fixture t;
        t.yesNoAnswer = true;
        const QString path = QDir::cleanPath(t.place(file.mid(file.startsWith(u'-') || file.startsWith(u'+'))));
        if (file.startsWith(u'+'))
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        t.runLines(lines, fill);
        QCOMPARE(t.messageBoxes, box.isEmpty() ? QStringList() : QStringList{t.place(box)});
        if (file.startsWith(u'-')) {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
            return;
        }
        const QByteArray bytes = t.readFile(path);
        if (path.endsWith(u".plt"_qs))
            QVERIFY2(bytes.startsWith("\"Ver 3.0\"\r\n"), qPrintable(path + u" is no plot file"_qs));
        else if (path.endsWith(u".jpg"_qs))
            QVERIFY2(!QImage::fromData(bytes, "JPEG").isNull(), qPrintable(path + u" is no picture"_qs));
        else
            QCOMPARE(bytes, QByteArray("1\r\n"));
    }
};

QTEST_MAIN(TstFullPaths)
#include "tst_fullpaths.moc"
