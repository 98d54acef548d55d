/*
 * Runs the file instructions as text lines through a program instance and checks the files, menu
 * items, option boxes, panel text, message boxes and log lines that come out. Each test builds a
 * fixture of its own, sets the clock, files or answers it needs and only then feeds lines ending
 * in a carriage return. File contents are compared byte for byte, line ends included.
 */
#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "files/Logs.h"
#include "ui/options/OptionsDialog.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

#include <sys/stat.h>

using namespace tw;
using tw::test::PlotFixture;

namespace {

// Adds the document folder and a known stamp setting to the plotting fixture. dataLog() later
// takes its path from DocPath in the same state, and the stamp starts off so that a record is
// stamped only where a test turns it on.
struct FileFixture : PlotFixture {
    FileFixture()
    {
        SetupDocFolder(app().state(), app().paths());
        stamp(false);
    }
    void stamp(bool on) { app().mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), on ? 1 : 0); }
    QByteArray dataLog() { return readFile(app().state().DocPath + QStringLiteral("SDat.txt")); }
    bool checked(const char* item) { return app().mainWindow().isChecked(QLatin1String(item)); }
    QString panel() { return app().mainWindow().status().text(QStringLiteral("logging")); }
};

}  // namespace

// QtTest runs a slot once for each row of its partner named with _data. QFETCH finds a column by
// the name given to addColumn(), so names and types must agree between the two.
class TstFileInstructions : public QObject {
    Q_OBJECT
private slots:
    // Records of the device's own, written whether "Save Data to File" is on or not.
    void logRecords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("stamp");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("locale");  // the program's locale; empty: as it is
        // LOGD writes all that follows its keyword, the blank or comma included, while LOGR leaves
        // that one character out. The comma inside 1,2 stays in both.
        QTest::newRow("LOGD keeps its separator") << "!LOGD 1,2" << false << QByteArray(" 1,2\r\n") << "";
        QTest::newRow("LOGR drops it") << "!LOGR 1,2" << false << QByteArray("1,2\r\n") << "";
        QTest::newRow("LOGD other separator") << "!LOGD,1" << false << QByteArray(",1\r\n") << "";
        // The clock stands 4.996 s past 10:00:00 and the stamp ends in 04.99, so hundredths are
        // cut off; rounding would give 05.00. The comma after the stamp belongs to the record, and
        // LOGD's own blank follows it.
        QTest::newRow("LOGD stamped by the clock") << "!LOGD 7" << true << QByteArray("03/07/24 10:00:04.99, 7\r\n")
                                                   << "";
        QTest::newRow("LOGR stamped by the line") << "!LOGR 7" << true << QByteArray("03/07/24 10:00:04.99,7\r\n") << "";
        // The records keep their own date form whatever the system's short date is.
        for (const char* locale : {"C", "en_US", "de_DE"}) {
            QTest::addRow("LOGD stamped by the clock, %s", locale)
                << "!LOGD 7" << true << QByteArray("03/07/24 10:00:04.99, 7\r\n") << locale;
            QTest::addRow("LOGR stamped by the line, %s", locale)
                << "!LOGR 7" << true << QByteArray("03/07/24 10:00:04.99,7\r\n") << locale;
        }
    }
    void logRecords()
    {
        QFETCH(QString, line);
        QFETCH(bool, stamp);
        QFETCH(QByteArray, record);
        QFETCH(QString, locale);
        // A default-constructed QLocale takes the current default, so this is the setting to put
        // back. The guard also runs when a failed QCOMPARE returns early, which keeps one row's
        // locale out of the next.
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        FileFixture t;
        t.stamp(stamp);
        t.at(4.996);
        t.feed(line + u'\r');
        QCOMPARE(t.dataLog(), record);
        QVERIFY(t.app().logs().dataLogOpen);
    }

    // LOGR stamps the time the line was taken, not the time it is written.
    void logrStampIsTheLineTime()
    {
        FileFixture t;
        t.stamp(true);
        t.at(3.5);
        // Queuing only leaves the text waiting; the pass at 9.25 runs it. A stamp of 10:00:03.50
        // would mean that the time of queuing had been used.
        t.queue(u"!LOGR a\r"_qs);
        t.at(9.25);  // the clock moves on before the line runs: its own reading counts
        t.runPass();
        t.feed(u"\r"_qs);
        QCOMPARE(t.dataLog(), QByteArray("03/07/24 10:00:09.25,a\r\n"));
    }

    // NAMD while the log is open: lines go on into the old file; LOGD reopens under the new name.
    void namdTakesEffectOnReopen()
    {
        FileFixture t;
        t.check(u"mnuSavDat"_qs);
        // The blanks around the name are trimmed in the option box. The value 2 still goes into
        // SDat.txt, because a new name does not touch the file already open.
        t.feed(u"1\r!NAMD  new.txt \r2\r"_qs);
        QCOMPARE(t->options().txtDatFileName->text(), u"new.txt"_qs);
        QCOMPARE(t.dataLog(), QByteArray("0.000, ,1\r\n0.000, ,2\r\n"));
        t.feed(u"!LOGD x\r3\r"_qs);
        QCOMPARE(t.readFile(t->state().DocPath + u"new.txt"_qs), QByteArray(" x\r\n0.000, ,3\r\n"));
    }

    void guardedNames_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("refused");  // a name the guard refuses
        // The automatic snapshot and save add ".jpg" and ".plt": a program's type before them
        // is no program's file, a wildcard still is refused.
        QTest::newRow("NAMD") << "NAMD" << "txtDatFileName" << "restricted.exe";
        QTest::newRow("NAMM") << "NAMM" << "txtMsgFileName" << "restricted.exe";
        QTest::newRow("NAMS") << "NAMS" << "txtAutoSnap" << "wild*";
        QTest::newRow("NAMA") << "NAMA" << "txtAuotSaveTitle" << "wild?";
    }
    void guardedNames()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, box);
        QFETCH(QString, refused);
        FileFixture t;
        auto* edit = t->options().findChild<QLineEdit*>(box);
        QVERIFY(edit);
        const QString before = edit->text();
        // Three names run against a growing count of message boxes. The refused one brings it to
        // 1, the absolute path asks and is answered no for 2, and the plain name is taken,
        // trimmed, without another box.
        t.feed(u"!"_qs + keyword + u' ' + refused + u'\r');
        QCOMPARE(edit->text(), before);
        QCOMPARE(t.messageBoxes.size(), 1);
        t.yesNoAnswer = false;
        t.feed(u"!"_qs + keyword + u" /srv/x\r"_qs);
        QCOMPARE(edit->text(), before);
        QCOMPARE(t.messageBoxes.size(), 2);
        t.feed(u"!"_qs + keyword + u" fine \r"_qs);
        QCOMPARE(edit->text(), u"fine"_qs);
        QCOMPARE(t.messageBoxes.size(), 2);
    }

    void switches_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QString>("panel");
        // The panel shows letters for the switches that are on, a hyphen, then P or T for
        // automatic points or time. An empty panel column means that the text is not compared.
        QTest::newRow("SAVD ON") << "!SAVD ON" << QStringList{"mnuSavDat"} << QStringList{} << "D-P";
        // The first line turns the item on so that the second has something to undo; the word no
        // is neither ON nor 1 and switches it off.
        QTest::newRow("SAVD 1 then other") << "!SAVD 1\r!SAVD no" << QStringList{} << QStringList{"mnuSavDat"} << "-P";
        QTest::newRow("SAVM") << "!SAVM on" << QStringList{"mnuSaveMsgs"} << QStringList{} << "M-P";
        QTest::newRow("ASAV ASNP") << "!ASAV 1\r!ASNP ON" << QStringList{"mnuAutoSave", "mnuAutoSnap"} << QStringList{}
                                   << "FS-P";
        QTest::newRow("AUTT") << "!AUTT" << QStringList{"mnuAutoTime"} << QStringList{"mnuAutoPoints"} << "-T";
        QTest::newRow("AUTT then AUTP") << "!AUTT\r!AUTP" << QStringList{"mnuAutoPoints"} << QStringList{"mnuAutoTime"}
                                        << "-P";
        QTest::newRow("TSMP OFF") << "!TSMP OFF" << QStringList{} << QStringList{"mnuTimeStamp"} << "";
        QTest::newRow("FORM ON") << "!FORM ON" << QStringList{"mnuForm"} << QStringList{} << "";
    }
    void switches()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        QFETCH(QString, panel);
        FileFixture t;
        // mnuAutoPoints starts on so that AUTT has an item to clear, and so that the panel ends in
        // P where a row leaves the mode alone. updatelogging() then brings the panel into line
        // with the menu.
        t->mainWindow().setChecked(u"mnuAutoPoints"_qs, true);
        t->mainWindow().updatelogging();
        t.feed(lines + u'\r');
        for (const QString& item : on)
            QVERIFY2(t->mainWindow().isChecked(item), qPrintable(item));
        for (const QString& item : off)
            QVERIFY2(!t->mainWindow().isChecked(item), qPrintable(item));
        if (!panel.isEmpty())
            QCOMPARE(t.panel(), panel);
    }

    void timeStampAndOptionBoxes()
    {
        FileFixture t;
        Toolbar& bar = *t->mainWindow().tbToolBar;
        const QString panel = t.panel();
        t.feed(u"!TSMP ON\r"_qs);
        QVERIFY(t.checked("mnuTimeStamp"));
        QCOMPARE(bar.value(u"TimeStamp"_qs), 1);
        t.feed(u"!TSMP 0\r"_qs);
        QVERIFY(!t.checked("mnuTimeStamp"));
        QCOMPARE(bar.value(u"TimeStamp"_qs), 0);
        QCOMPARE(t.panel(), panel);  // TSMP leaves the panel alone

        OptionsDialog& opt = t->options();
        // Off and then on, so that at least one of the two lines has to change the box, whatever
        // state it starts in.
        t.feed(u"!APDT OFF\r"_qs);
        QCOMPARE(OptionsDialog::value(opt.chkAppendDT), 0);
        t.feed(u"!APDT 1\r"_qs);
        QCOMPARE(OptionsDialog::value(opt.chkAppendDT), 1);
        t.feed(u"!FORM 1\r"_qs);
        QCOMPARE(OptionsDialog::value(opt.chkForm), 1);
        QVERIFY(t.checked("mnuForm"));
        t.feed(u"!FORM OFF\r"_qs);
        QCOMPARE(OptionsDialog::value(opt.chkForm), 0);
        QVERIFY(!t.checked("mnuForm"));
    }

    void templates_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("output");  // under the program folder
        QTest::addColumn<QByteArray>("written");
        // A second parameter names the output, in lower case; without one, as in the next row, the
        // output takes the template's name. The two characters \n become CR LF in text, a CR LF
        // ends the output, and the byte E9 passes through unchanged.
        QTest::newRow("text output, lower-cased") << "report.txt,Out.TXT" << "Data/out.txt"
                                                  << QByteArray("a\r\nb \xe9\r\n");
        QTest::newRow("page: \\n becomes <BR>") << "page.htm" << "Data/page.htm" << QByteArray("page a<BR>b\r\n");
    }
    void templates()
    {
        QFETCH(QString, param);
        QFETCH(QString, output);
        QFETCH(QByteArray, written);
        FileFixture t;
        t.writeProgramFile(u"Macro/report.txt"_qs, "a\\nb \xe9");
        t.writeProgramFile(u"Macro/page.htm"_qs, "page a\\nb");
        // The output already exists, so the comparison also shows that old contents are replaced
        // and not added to.
        t.writeProgramFile(output, "old contents");
        t.feed(u"!TMPL "_qs + param + u'\r');
        QCOMPARE(t.readFile(t.programDir() + output), written);
        QVERIFY(t.logLines().isEmpty());
    }

    // A missing template is reported with its full path and nothing is written.
    void missingTemplate()
    {
        FileFixture t;
        // With an output of that name in place, its unchanged text shows that it is not emptied
        // before the template has been found.
        t.writeProgramFile(u"Data/gone.txt"_qs, "kept");
        t.feed(u"!TMPL gone.txt\r"_qs);
        QCOMPARE(t.readFile(t.programDir() + u"Data/gone.txt"_qs), QByteArray("kept"));
        QCOMPARE(t.logLines().size(), 1);
        QVERIFY2(t.logLines().first().endsWith(u" File not found: "_qs + t.programDir() + u"Macro/gone.txt"_qs),
                 qPrintable(t.logLines().first()));
    }

    // An output the program will not write (not a file, read-only, in no folder) is reported
    // with its own name, not the template's, which was found; nothing is written.
    void templateOutputRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("output");  // in the program's data folder
        QTest::newRow("a folder") << "folder" << "out";
        QTest::newRow("a pipe") << "pipe" << "out.txt";
        QTest::newRow("a link to a device") << "device" << "out.txt";
        QTest::newRow("read-only") << "read-only" << "out.txt";
        QTest::newRow("in no folder") << "" << "nosuch/out.txt";
    }
    void templateOutputRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, output);
        FileFixture t;
        t.writeProgramFile(u"Macro/r.txt"_qs, "x");
        // Data has to exist before the steps below, since neither mkfifo() nor QFile::link() makes
        // a parent folder.
        t.writeProgramFile(u"Data/keep.txt"_qs, "");
        const QString path = t.programDir() + u"Data/"_qs + output;
        // Opening a pipe for writing normally waits for a reader, and text written through the
        // link to /dev/null vanishes without an error, so neither case would show up as a failed
        // write. The row with an empty kind makes nothing here; its folder nosuch is absent.
        if (kind == u"folder"_qs)
            QVERIFY(QDir().mkpath(path));
        else if (kind == u"pipe"_qs)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"device"_qs)
            QVERIFY(QFile::link(u"/dev/null"_qs, path));
        else if (kind == u"read-only"_qs) {
            t.writeProgramFile(u"Data/"_qs + output, "kept");
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        }
        const QDir data(t.programDir() + u"Data"_qs);
        // Hidden and System are listed too, so that a leftover dot file or the pipe itself counts
        // in the comparison.
        const auto entries = [&data] {
            return data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        t.feed(u"!TMPL r.txt,"_qs + output + u'\r');
        QCOMPARE(t.logLines().size(), 1);
        QCOMPARE(t.logLines().first(), u">10:00:00 Permission denied: "_qs + path);
        if (kind == u"read-only"_qs)
            QCOMPARE(t.readFile(path), QByteArray("kept"));
        QCOMPARE(entries(), before);  // nothing made beside it
    }

    // An output outside the program and macro folders asks first.
    void templateOutputAsks()
    {
        FileFixture t;
        t.writeProgramFile(u"Macro/r.txt"_qs, "x");
        t.yesNoAnswer = false;
        // The drive path is looked for under driveRoot(). Answering no leaves no file and, unlike
        // a refused output, no log line.
        t.feed(u"!TMPL r.txt,c:\\out.txt\r"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY(!QFile::exists(t.driveRoot() + u"out.txt"_qs));
        QVERIFY(t.logLines().isEmpty());
    }
};

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstFileInstructions)
#include "tst_fileinstructions.moc"
