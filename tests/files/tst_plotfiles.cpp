// Plot files: the layout the writer produces, the names it saves under, what a reopened file
// restores, which header lines a file may run, the older layouts and the menu commands.

#include "app/FileHelpCommands.h"
#include "LinkFixture.h"
#include "Pixels.h"
#include "StartedApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/FileGuard.h"
#include "files/PlotFiles.h"
#include "interpreter/Interpreter.h"
#include "link/LinkOptions.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/PlayerWindow.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

struct Fixture : tw::test::StartedApp {
    Fixture() : StartedApp(QDateTime(QDate(2024, 5, 31), QTime(14, 2, 9)))
    {
        PlotFiles& f = files();
        f.hooks.messages = [this] { return messages; };
        f.hooks.clearMessages = [this] { messages.clear(); };
        f.hooks.addMessage = [this](const QString& m) { messages << m; };
    }
    PlotFiles& files() { return app().plotFiles(); }
    Plot& plot() { return app().plot(); }
    PlotDataBuffer& data() { return plot().data; }
    // n stored points; point k holds the text "1k", channel k % 3.
    void fill(int n)
    {
        plot().axis.MaxDataPoints = n + 10;
        data().reset(n + 10);
        for (int k = 0; k < n; ++k) {
            const size_t i = size_t(k);
            data().ptFlag[i] = u"A"_qs + numText(k % 3);
            data().ptStamp[i] = u"05/31/24 14:02:09.25"_qs;
            data().ptTime[i] = k * 0.25;
            data().ptText[i] = u"1"_qs + numText(k);
            data().ptTag[i] = k % 3;
        }
        data().DatPointer = n;
    }
    QString dataFile(const QString& name) { return programDir() + u"Data/"_qs + name; }
    // Opens a file through the main window's call point, as the command line does.
    void open(const QString& path)
    {
        app().mainWindow().CommonDialog1.FileName = path;
        app().fileHelpCommands().OpenPlot();
    }
    void writeFile(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList messages;
};

// The records of a file as lines (CR LF separated).
QList<QByteArray> records(const QByteArray& file) { return file.split('\n'); }

}  // namespace

class TstPlotFiles : public QObject {
    Q_OBJECT
private slots:
    void writesTheLayoutByteForByte()
    {
        Fixture t;
        t.fill(2);
        t.data().ptText[1] = u"say \"hi\""_qs;
        t.plot().time.plotStartStamp = QDateTime(QDate(2024, 5, 31), QTime(12, 0, 0));
        t->drawing().list.store(u"@RECT 1,2,3,4"_qs);
        t.messages = {u"first"_qs, u"second, with comma"_qs};
        const QString settings = [&] {
            t->state().Saving = true;
            const QString s = t.files().BuildData();
            t->state().Saving = false;
            return s;
        }();
        t.files().SavePlot(t.dataFile(u"out.plt"_qs));
        QVERIFY(!t->state().Saving);
        const QByteArray expected = "\"Ver 3.0\"\r\n\"" + toBytes(settings) + "\"\r\n"
                                    "\"@RECT 1,2,3,4 \"\r\n"
                                    "\r\n"
                                    "\"MSG:first\"\r\n"
                                    "\"MSG:second, with comma\"\r\n"
                                    "STARTDATA:\r\n"
                                    "45443.5\r\n"
                                    "2\r\n"
                                    "\"A0 \",\"05/31/24 14:02:09.25\",0,\"10\",0\r\n"
                                    "\"A1 \",\"05/31/24 14:02:09.25\",0.25,\"say \"hi\"\",1\r\n"
                                    "\"   \",,,,\r\n";
        QCOMPARE(TestApp::readFile(t.dataFile(u"out.plt"_qs)), expected);
        QVERIFY(t.status().endsWith(u":Plot Saved"_qs));
    }

    // Every item of a point comes back as it was stored: a text stays text (also one that looks
    // like a number), nothing stays nothing, a number keeps its form; the reopened plot saves
    // to the same bytes.
    void pointKindsSurviveSaveOpenSave()
    {
        struct Row {
            const char* kind;
            QString flag, stamp;
            QVariant time;  // invalid: nothing
            QString text;
            QVariant tag;
            QByteArray record;
        };
        const QString s = u"05/31/24 14:02:09.25"_qs;
        const QList<Row> rows{
            {"analog, channel 0", u"A0"_qs, s, 1.25, u"12.5"_qs, 0, "\"A0 \",\"05/31/24 14:02:09.25\",1.25,\"12.5\",0"},
            {"analog, channel 3", u"A3"_qs, s, 0.51, u"7 "_qs, 3, "\"A3 \",\"05/31/24 14:02:09.25\",0.51,\"7 \",3"},
            {"small and negative numbers", u"A1"_qs, s, -0.25, u"1"_qs, 1.5e-05,
             "\"A1 \",\"05/31/24 14:02:09.25\",-0.25,\"1\",1.5E-05"},
            {"digital, no tag", u"D"_qs, s, 2.5, u"%0101"_qs, QVariant(), "\"D  \",\"05/31/24 14:02:09.25\",2.5,\"%0101\","},
            {"drawing line, text tag", u"^"_qs, s, 3.0, u"^LINE 1,2,3,4"_qs, u"x"_qs,
             "\"^  \",\"05/31/24 14:02:09.25\",3,\"^LINE 1,2,3,4\",\"x\""},
            {"text tag that reads as a number", u"^"_qs, s, 3.5, u"^RECT 1,2"_qs, u"7"_qs,
             "\"^  \",\"05/31/24 14:02:09.25\",3.5,\"^RECT 1,2\",\"7\""},
            {"text time", u"^"_qs, s, u"t1"_qs, u"^DPNT 1,1"_qs, 2, "\"^  \",\"05/31/24 14:02:09.25\",\"t1\",\"^DPNT 1,1\",2"},
            {"emptied slot", QString(), QString(), QVariant(), QString(), 10, "\"   \",,,,10"},
            {"free slot", QString(), QString(), QVariant(), QString(), QVariant(), "\"   \",,,,"},
        };
        auto item = [](const QVariant& v) {
            PointItem p;
            if (v.typeId() == QMetaType::QString)
                p = v.toString();
            else if (v.isValid())
                p = v.toDouble();
            return p;
        };
        Fixture t;
        t.fill(0);
        t.data().reset(rows.size() + 10);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const size_t k = size_t(i);
            const Row& r = rows.at(i);
            t.data().ptFlag[k] = r.flag;
            t.data().ptStamp[k] = r.stamp;
            t.data().ptTime[k] = item(r.time);
            t.data().ptText[k] = r.text;
            t.data().ptTag[k] = item(r.tag);
        }
        t.data().DatPointer = int(rows.size() - 1);  // the last row is the free slot
        const PlotDataBuffer saved = t.data();
        t.files().SavePlot(t.dataFile(u"kinds.plt"_qs));
        const QByteArray first = TestApp::readFile(t.dataFile(u"kinds.plt"_qs));
        const QList<QByteArray> recs = records(first);
        const qsizetype at = recs.indexOf("STARTDATA:\r") + 3;
        QVERIFY(at > 2);
        for (qsizetype i = 0; i < rows.size(); ++i)
            QVERIFY2(recs.value(at + i) == rows.at(i).record + '\r', rows.at(i).kind);

        t.open(t.dataFile(u"kinds.plt"_qs));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const size_t k = size_t(i);
            const char* kind = rows.at(i).kind;
            QVERIFY2(t.data().ptFlag[k] == saved.ptFlag[k].leftJustified(3, u' ', true), kind);
            QVERIFY2(t.data().ptStamp[k] == saved.ptStamp[k], kind);
            QVERIFY2(t.data().ptTime[k] == saved.ptTime[k], kind);
            QVERIFY2(t.data().ptText[k] == saved.ptText[k], kind);
            QVERIFY2(t.data().ptTag[k] == saved.ptTag[k], kind);
        }
        t.files().SavePlot(t.dataFile(u"again.plt"_qs));
        QCOMPARE(TestApp::readFile(t.dataFile(u"again.plt"_qs)), first);
    }

    void objectsRecordNeedsTheFormSwitchAndTheBuilder_data()
    {
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("builder");
        QTest::addColumn<bool>("written");
        QTest::newRow("both") << true << true << true;
        QTest::newRow("form switch off") << false << true << false;
        QTest::newRow("no builder yet") << true << false << false;
    }
    void objectsRecordNeedsTheFormSwitchAndTheBuilder()
    {
        QFETCH(bool, form);
        QFETCH(bool, builder);
        QFETCH(bool, written);
        Fixture t;
        t.check(u"mnuForm"_qs, form);
        QList<bool> savingSeen;
        if (builder)
            t.files().hooks.BuildObj = [&](bool saving) {
                savingSeen << saving << t->state().Saving;
                return u"!POBJ Button.btn1=1,2,3,4"_qs;
            };
        t.files().SavePlot(t.dataFile(u"obj.plt"_qs));
        const QList<QByteArray> recs = records(TestApp::readFile(t.dataFile(u"obj.plt"_qs)));
        const qsizetype at = recs.indexOf("\"!POBJ Button.btn1=1,2,3,4\"\r");
        QCOMPARE(at >= 0, written);
        if (written) {
            QCOMPARE(recs.at(at - 1), QByteArray("\"\r"));  // right after the settings record
            QCOMPARE(savingSeen, (QList<bool>{true, true}));
        }
        QVERIFY(!t->state().Saving);
    }

    void zeroPointsRoundTrip()
    {
        Fixture t;
        t.files().SavePlot(t.dataFile(u"empty.plt"_qs));
        const QList<QByteArray> recs = records(TestApp::readFile(t.dataFile(u"empty.plt"_qs)));
        const qsizetype marker = recs.indexOf("STARTDATA:\r");
        QVERIFY(marker > 0);
        QCOMPARE(recs.at(marker + 2), QByteArray("0\r"));
        QCOMPARE(recs.size() - marker - 3, 2);  // one point record, then the end after its CR LF
        t.fill(5);
        t.open(t.dataFile(u"empty.plt"_qs));
        QCOMPARE(t.data().DatPointer, 0);
        QCOMPARE(t.plot().axis.MaxDataPoints, 100.0);
        QCOMPARE(t->options().txtMaxDataPoints->text(), u"100"_qs);
        QVERIFY(t->state().redrawEnabled);
    }

    void reopensPointsMessagesAndSettings()
    {
        Fixture t;
        t.fill(450);
        t.data().ptText[7] = u"a \"quoted\" text, with comma"_qs;
        t->state().PlotTitle = u"Run 7"_qs;
        t.plot().time.plotStartStamp = QDateTime(QDate(2024, 5, 30), QTime(8, 30, 15));
        t.messages = {u"hello"_qs};
        t.files().SavePlot(t.dataFile(u"run.plt"_qs));
        const PlotDataBuffer saved = t.data();
        t.messages = {u"stale"_qs};
        t->rawdatain().setText(u"'waiting\r"_qs);
        t.open(t.dataFile(u"run.plt"_qs));
        // The store is made with room for the points and 100 more; the file's own "!PNTS" runs
        // last and gives back the maximum the plot was saved with, without a reset, and the store
        // takes that size, the points kept.
        QCOMPARE(t.data().highestIndex(), 460);
        QCOMPARE(t.plot().axis.MaxDataPoints, 460.0);
        QCOMPARE(t->options().txtMaxDataPoints->text(), u" 460"_qs);
        QCOMPARE(t.data().DatPointer, 450);
        QCOMPARE(t->mainWindow().PbarPoints->maximum(), 450);
        for (int i = 0; i <= 450; ++i) {
            const size_t k = size_t(i);
            QCOMPARE(t.data().ptFlag[k], saved.ptFlag[k].leftJustified(3, u' ', true));
            QCOMPARE(t.data().ptStamp[k], saved.ptStamp[k]);
            QCOMPARE(t.data().ptTime[k], saved.ptTime[k]);
            QCOMPARE(t.data().ptText[k], saved.ptText[k]);
            QCOMPARE(t.data().ptTag[k], saved.ptTag[k]);
        }
        QCOMPARE(t.plot().time.plotStartStamp, QDateTime(QDate(2024, 5, 30), QTime(8, 30, 15)));
        QCOMPARE(t.messages, QStringList{u"hello"_qs});
        QVERIFY(t->state().redrawEnabled);
        // Every line of the file ran (what waited before ran first).
        QVERIFY(t->rawdatain().text().remove(u'\r').isEmpty());
        // No header line of the file was refused.
        QVERIFY(t.logLines().filter(u"Not allowed"_qs).isEmpty());
    }

    // Opening a plot file raises the queue size where the lines it queues need more room than
    // it gives, with 500 characters to spare, and never lowers it below what it was before the
    // open (the new plot it starts gives back the stored size): a size lowered to the file's few
    // lines would stay and trip the queue rule at a board's usual rate for the rest of the run.
    void openKeepsRoomInTheQueue_data()
    {
        QTest::addColumn<QString>("size");      // the queue size set in the run before the open
        QTest::addColumn<QString>("stored");    // the size stored in the settings ("": none)
        QTest::addColumn<int>("comments");      // characters of comment lines added to the file's header
        QTest::addColumn<QString>("expected");  // "": raised to what the header lines need
        QTest::newRow("the default, a small plot") << "3000" << "" << 0 << "3000";
        QTest::newRow("a larger size set in the run") << "100000" << "" << 0 << "100000";
        QTest::newRow("the default, a header that fits") << "3000" << "" << 2000 << "3000";
        QTest::newRow("a larger size stored") << "3000" << "100000" << 0 << "100000";
        QTest::newRow("a small size stored") << "60" << "60" << 0 << "";
        QTest::newRow("the default, a header it cannot hold") << "3000" << "" << 4000 << "";
    }
    void openKeepsRoomInTheQueue()
    {
        QFETCH(QString, size);
        QFETCH(QString, stored);
        QFETCH(int, comments);
        QFETCH(QString, expected);
        Fixture t;
        t.fill(5);
        const QString path = t.dataFile(u"small.plt"_qs);
        t.files().SavePlot(path);
        QByteArray file = TestApp::readFile(path);
        QByteArray lines;
        while (lines.size() < comments)
            lines += "\"'a note on the run\"\r\n";
        file.insert(file.indexOf('\n') + 1, lines);
        t.writeFile(path, file);
        if (!stored.isEmpty())
            t->settings().set(u"Settings"_qs, u"Queue"_qs, stored);
        t->linkOptions().setQueueSizeText(size);
        t.open(path);
        QCOMPARE(t.data().DatPointer, 5);
        const QString after = t->options().txtBuffer->text();
        if (!expected.isEmpty()) {
            QCOMPARE(after, expected);
            return;
        }
        // The file's header lines as they are queued (without quotes, each ended by a CR), and
        // 500 more: at least the comments', at most the whole file's.
        const qsizetype queued = QByteArray(lines).replace("\"", "").replace("\r\n", "\r").size();
        const double n = val(after);
        QVERIFY2(n >= queued + 500 && n <= file.size() + 500, qPrintable(after));
    }

    void savpNames_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("stamp");
        QTest::addColumn<QString>("expected");  // relative to the program folder
        QTest::newRow("no name, no title") << u" "_qs << u""_qs << false << u"Data/Untitled_.plt"_qs;
        QTest::newRow("no name, title") << u""_qs << u" Run 1 "_qs << false << u"Data/Run 1_.plt"_qs;
        QTest::newRow("stamp after name") << u" test"_qs << u""_qs << true << u"Data/test05-31-24_at_14-02-09.plt"_qs;
        QTest::newRow("title and stamp") << u""_qs << u"T"_qs << true << u"Data/T_05-31-24_at_14-02-09.plt"_qs;
        QTest::newRow("extension doubled") << u" run.plt"_qs << u""_qs << false << u"Data/run.plt.plt"_qs;
    }
    void savpNames()
    {
        QFETCH(QString, param);
        QFETCH(QString, title);
        QFETCH(bool, stamp);
        QFETCH(QString, expected);
        Fixture t;
        t->state().PlotTitle = title;
        OptionsDialog::setValue(t->options().chkAppendDT, stamp ? 1 : 0);
        t.queue(u"!SAVP"_qs + param + u"\r"_qs);
        t.runPass();
        QVERIFY2(QFile::exists(t.programDir() + expected), qPrintable(expected));
        QVERIFY(TestApp::readFile(t.programDir() + expected).startsWith("\"Ver 3.0\"\r\n"));
    }

    void savpWithDriveAndGuard()
    {
        Fixture t;
        QDir().mkpath(t.driveRoot() + u"plots"_qs);
        OptionsDialog::setValue(t->options().chkAppendDT, 0);
        t.queue(u"!SAVP C:\\plots\\run.plt\r"_qs);
        t.runPass();
        QVERIFY(QFile::exists(t.driveRoot() + u"plots/run.plt.plt"_qs));
        // A name the file-access guard refuses is not written.
        QStringList asked;
        t.files().hooks.CheckKill = [&](const GivenFile& f) {
            asked << f.path;
            return false;
        };
        t.queue(u"!SAVP C:\\plots\\other\r"_qs);
        t.runPass();
        // It is asked about the file of this system that would be written.
        QCOMPARE(asked, QStringList{t.driveRoot() + u"plots/other.plt"_qs});
        QVERIFY(!QFile::exists(t.driveRoot() + u"plots/other.plt"_qs));
    }

    void missingDataFolderIsCreated()
    {
        Fixture t;
        QDir(t.programDir() + u"Data"_qs).removeRecursively();
        OptionsDialog::setValue(t->options().chkAppendDT, 0);
        t.queue(u"!SAVP\r"_qs);
        t.runPass();
        QVERIFY(QFile::exists(t.dataFile(u"Untitled_.plt"_qs)));
    }

    // A file without write permission stays, also for a user whom the system would let write
    // it (as the tests may run); so does a target in a missing folder.
    void menuSaveFailureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("target");  // in the folder "Data"
        QTest::addColumn<int>("permissions");  // of the file "locked.plt" there
        QTest::newRow("read-only file") << u"locked.plt"_qs
                                        << int(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QTest::newRow("writable by the group only") << u"locked.plt"_qs << int(QFile::ReadOwner | QFile::WriteGroup);
        QTest::newRow("missing folder") << u"missing/locked.plt"_qs << int(QFile::ReadOwner | QFile::WriteOwner);
    }
    void menuSaveFailureKeepsTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(int, permissions);
        Fixture t;
        const QString path = t.dataFile(target);
        t.writeFile(t.dataFile(u"locked.plt"_qs), "old contents");
        QVERIFY(QFile::setPermissions(t.dataFile(u"locked.plt"_qs), QFile::Permissions(permissions)));
        t->dialogs().setFileChooser([&](bool save, const QString&) { return save ? path : QString(); });
        t->mainWindow().menuItem(u"mnuFileSavePlot"_qs)->trigger();
        QCOMPARE(t.messageBoxes, QStringList{u"An unspecified error occured."_qs});
        QCOMPARE(TestApp::readFile(t.dataFile(u"locked.plt"_qs)), QByteArray("old contents"));
        QVERIFY(!QFile::exists(t.dataFile(u"missing/locked.plt"_qs)));
        QCOMPARE(QDir(t.dataFile(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{u"locked.plt"_qs});
        // The instruction keeps a read-only file too.
        if (target == u"locked.plt"_qs) {
            OptionsDialog::setValue(t->options().chkAppendDT, 0);
            t.queue(u"!SAVP locked\r"_qs);
            t.runPass();
            QCOMPARE(TestApp::readFile(path), QByteArray("old contents"));
            QVERIFY2(t.status().contains(u"Permission denied"_qs), qPrintable(t.status()));
        }
        QCOMPARE(t.errorLogLines(u"frmmain.mnuFileSavePlot_Click"_qs), 0);
        // Saved through the menu: the general dialog starts from the saved name next time.
        const QString good = t.dataFile(u"good.plt"_qs);
        t->dialogs().setFileChooser([&](bool, const QString&) { return good; });
        t->mainWindow().menuItem(u"mnuFileSavePlot"_qs)->trigger();
        QVERIFY(QFile::exists(good));
        QCOMPARE(t->mainWindow().CommonDialog1.FileName, good);
        // Cancelled: nothing is said.
        t->dialogs().setFileChooser([](bool, const QString&) { return QString(); });
        t->mainWindow().menuItem(u"mnuFileSavePlot"_qs)->trigger();
        QCOMPARE(t.messageBoxes.size(), 1);
    }

    void autoSaveAtMaximumWritesTheFile()
    {
        Fixture t;
        t.check(u"mnuPlotData"_qs);
        t.check(u"mnuAutoSave"_qs);
        OptionsDialog::setValue(t->options().chkAppendDT, 0);
        t.fill(5);
        t.plot().axis.MaxDataPoints = 5;
        double time = 1;
        t.plot().CheckMax(time);
        QVERIFY(QFile::exists(t.dataFile(u"ASave.plt"_qs)));
    }

    void refusedFilesLeaveThePlot_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer version") << QByteArray("\"Ver 3.1\"\r\n\"!TITL x\"\r\nSTARTDATA:\r\n0\r\n0\r\n")
                                       << u"This plot was saved using a higher version than you are using.\r\n"
                                          "Please use a newer version of this program."_qs;
        QTest::newRow("no data marker") << QByteArray("\"Ver 3.0\"\r\n\"!TITL x\"\r\n\r\n")
                                        << u"An unspecified error occured."_qs;
        QTest::newRow("older layout ends early") << QByteArray("\"Ver 1.00\"\r\n200,5,0,1,\"Seconds\"\r\n")
                                                 << u"An unspecified error occured."_qs;
        QByteArray many = "\"Ver 1.00\"\r\n10,0,0,1,\"Seconds\"\r\n0,100,0,60,\"t\"\r\n"
                          "\"\",\"\",\"\",\"\",\"\"\r\n\"A0\",\"\",0,\"5\"\r\n551\r\n";
        for (int i = 0; i <= 551; ++i)
            many += "\"@RECT 1,1,2,2\"\r\n";
        QTest::newRow("drawing count above 550") << many << u"An unspecified error occured."_qs;
        QTest::newRow("empty file") << QByteArray() << u"An unspecified error occured."_qs;
    }
    void refusedFilesLeaveThePlot()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Fixture t;
        t.fill(12);
        t->state().PlotTitle = u"kept"_qs;
        const QString path = t.dataFile(u"bad.plt"_qs);
        t.writeFile(path, content);
        t->dialogs().setFileChooser([&](bool, const QString&) { return path; });
        t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        QCOMPARE(t.messageBoxes, QStringList{message});
        QCOMPARE(t.data().DatPointer, 12);
        QCOMPARE(t.data().ptText[3], u"13"_qs);
        QCOMPARE(t->state().PlotTitle, u"kept"_qs);
        QVERIFY(t->state().redrawEnabled);
    }

    void headerLinesAllowed_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("empty") << u""_qs << true;
        QTest::newRow("comment") << u"'Set as default macro"_qs << true;
        QTest::newRow("settings keyword") << u"!SPAN  0, 100"_qs << true;
        QTest::newRow("lower-case keyword") << u"!titl x"_qs << true;
        QTest::newRow("object area size") << u"!PPER 50,50"_qs << true;
        QTest::newRow("drawing entry") << u"@RECT 1,2,3,4 "_qs << true;
        QTest::newRow("drawing entry in lower case") << u"@rect 1,2,3,4 "_qs << true;
        QTest::newRow("drawing entry of a failed line") << u" "_qs << true;
        QTest::newRow("macro from drawing") << u"@MACR evil"_qs << false;
        // An "@" line is kept only as a drawing.
        QTest::newRow("send kept as a drawing") << u"@SEND x"_qs << false;
        QTest::newRow("send kept as a drawing, lower case") << u"@send x"_qs << false;
        QTest::newRow("unknown drawing keyword") << u"@ZZZZ 1"_qs << false;
        QTest::newRow("drawing keyword cut short") << u"@REC"_qs << false;
        QTest::newRow("no drawing keyword") << u"@"_qs << false;
        QTest::newRow("macro instruction") << u"!MACR evil"_qs << false;
        QTest::newRow("program start") << u"!APPE calc.exe"_qs << false;
        QTest::newRow("send to device") << u"!SEND x"_qs << false;
        // Object lines pass the objects' own check: the forms the objects text writes.
        QTest::newRow("object clear") << u"!POBJ clear"_qs << true;
        QTest::newRow("object short form") << u"!o btn.Value=1"_qs << true;
        QTest::newRow("object run") << u"!o btn.Run"_qs << false;
        // An "@" object line other than a kept drawing would stay in the drawing list and run
        // again at each redraw.
        QTest::newRow("object line as a drawing") << u"@POBJ clear"_qs << false;
        QTest::newRow("object value as a drawing") << u"@POBJ btn.SET=1,OBACK"_qs << false;
        QTest::newRow("object creation as a drawing") << u"@POBJ oCheck.c9=10,50"_qs << false;
        QTest::newRow("object drawing lock") << u"@POBJ lock"_qs << false;
        // A drawing kept on an object, as the drawing list keeps it, only where its own drawing
        // only draws (no code, no sound, no setting); the instruction form is none the program
        // writes.
        QTest::newRow("kept object drawing") << u"@POBJ P1.DRAW=LINE 10,20,10,80,12  "_qs << true;
        QTest::newRow("kept object drawing, short form") << u"@POBJ p1.d=frec 1,2,3,4,9"_qs << true;
        QTest::newRow("kept area drawing") << u"@POBJ oBack.DRAW=TEXT 1,2,3,4,x"_qs << true;
        QTest::newRow("object drawing runs a macro") << u"@POBJ P1.DRAW=MACR x"_qs << false;
        QTest::newRow("object drawing runs a macro, short form") << u"@POBJ P1.D=  macr x"_qs << false;
        QTest::newRow("object drawing runs an object line") << u"@POBJ P1.DRAW=POBJ B1.Run"_qs << false;
        QTest::newRow("object drawing of a picture") << u"@POBJ P1.DRAW=IMGP 1,2,3,4,x.bmp"_qs << true;
        QTest::newRow("object drawing of a picture, or") << u"@POBJ P1.DRAW=IMGO 1,2,3,4,x.bmp"_qs << true;
        QTest::newRow("object drawing of a picture, and") << u"@POBJ P1.DRAW=IMGA 1,2,3,4,x.bmp"_qs << true;
        QTest::newRow("area background image") << u"@POBJ oBack.DRAW=BIMG x.bmp"_qs << false;
        QTest::newRow("object drawing plays a sound") << u"@POBJ P1.DRAW=PWAV x.wav"_qs << false;
        QTest::newRow("object drawing plays a sound at once") << u"@POBJ P1.DRAW=IWAV x.wav"_qs << false;
        QTest::newRow("object drawing instruction") << u"!POBJ P1.DRAW=LINE 1,2,3,4,12"_qs << false;
        QTest::newRow("object drawing instruction holding a pause") << u"!POBJ P1.DRAW=PAUS 4"_qs << false;
        QTest::newRow("failed object drawing kept") << u"@POBJ oBack.DRAW=  "_qs << true;
        QTest::newRow("data line") << u"1,2,3"_qs << false;
        QTest::newRow("drawn-only line") << u"~RECT 1,2,3,4"_qs << false;
        QTest::newRow("lower-case message tag") << u"msg:hello"_qs << false;
    }
    void headerLinesAllowed()
    {
        QFETCH(QString, line);
        QFETCH(bool, allowed);
        Fixture t;
        const QString path = t.dataFile(u"h.plt"_qs);
        t.writeFile(path, "\"Ver 3.0\"\r\n\"" + toBytes(line) + "\"\r\nSTARTDATA:\r\n0\r\n0\r\n\"   \",,0,,10\r\n");
        t.open(path);
        const QStringList refused = t.logLines().filter(u" -- Not allowed in a plot file"_qs);
        QCOMPARE(refused.size(), allowed ? 0 : 1);
        if (!allowed) {
            QCOMPARE(refused.first(), line + u" -- Not allowed in a plot file"_qs);
            QVERIFY(t.status().endsWith(line + u" -- Not allowed in a plot file"_qs));
        }
    }

    // An object drawing that would run a macro, written into a plot file by hand, is refused
    // and the macro does not run; the drawing beside it does.
    void objectDrawingRunningAMacroStaysRefused()
    {
        Fixture t;
        t.writeProgramFile(u"Macro/m.twm"_qs, "GO:\r\n!TITL ran\r\nENDMAC\r\n");
        const QString path = t.dataFile(u"m.plt"_qs);
        t.writeFile(path, "\"Ver 3.0\"\r\n\"!POBJ oPlot.P1=0,100,50,50\r\n@POBJ P1.DRAW=MACR m.go\"\r\n"
                          "\"@POBJ P1.DRAW=LINE 10,20,10,80,12  \"\r\nSTARTDATA:\r\n0\r\n0\r\n\"   \",,0,,10\r\n");
        t.open(path);
        t.drain();
        QCOMPARE(t->state().PlotTitle, QString());
        QCOMPARE(t.logLines().filter(u"Not allowed"_qs),
                 QStringList{u"@POBJ P1.DRAW=MACR m.go -- Not allowed in a plot file"_qs});
        const DrawList& list = t->drawing().list;
        QCOMPARE(list.DrawListCount(), 1);
        QVERIFY2(list.entry(0).startsWith(u"@POBJ P1.DRAW=LINE "_qs), qPrintable(list.entry(0)));
    }

    // A plot file's line is let in as written and held to the same rule once expanded: a
    // "(CR)" that splits it runs nothing a plot file may not run, nor does a value where its
    // keyword stands; what it may run still runs.
    void linesHeldToTheRuleAsExpanded_data()
    {
        QTest::addColumn<QByteArray>("lines");    // the header item's lines, CR LF between them
        QTest::addColumn<QString>("title");       // the plot title afterwards
        QTest::addColumn<QStringList>("refused"); // the reports, in order
        const QString macro = u"!MACR m.go -- Not allowed in a plot file"_qs;
        QTest::newRow("a (CR) splits an instruction") << QByteArray("!TITL x(CR)!MACR m.go") << "x" << QStringList{macro};
        QTest::newRow("a (CR) splits a drawing line") << QByteArray("@LINE 1,2,3,4,12(CR)!MACR m.go") << ""
                                                      << QStringList{macro};
        QTest::newRow("a (CR) in any case, two parts")
            << QByteArray("!TITL x(cr)!SEND a(Cr)!TITL y") << "y" << QStringList{u"!SEND a -- Not allowed in a plot file"_qs};
        // No drawing as written: refused before the value is put in.
        QTest::newRow("a value in the drawing keyword's place")
            << QByteArray("!TITLMACR m.go\r\n@(TITLE)") << "MACR m.go" << QStringList{u"@(TITLE) -- Not allowed in a plot file"_qs};
        QTest::newRow("what it may run, expanded") << QByteArray("!TITL x(CR)!YLBL (TITLE)y") << "x" << QStringList();
    }
    void linesHeldToTheRuleAsExpanded()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, title);
        QFETCH(QStringList, refused);
        Fixture t;
        t.writeProgramFile(u"Macro/m.twm"_qs, "GO:\r\n!TITL ran\r\n!SEND ran\r\nENDMAC\r\n");
        const QString path = t.dataFile(u"m.plt"_qs);
        t.writeFile(path, "\"Ver 3.0\"\r\n\"" + lines + "\"\r\nSTARTDATA:\r\n0\r\n0\r\n");
        t.open(path);
        t.drain();
        QCOMPARE(trim(t->state().PlotTitle), title);
        QCOMPARE(t.logLines().filter(u"Not allowed"_qs), refused);
        if (lines.contains("YLBL"))
            QCOMPARE(trim(t->state().Aunits), u"y"_qs);
    }

    // A drawing kept in the list comes back from a plot file as it was kept: reopened, the list
    // holds the same entries, and the next save writes the same drawings.
    void drawingsComeBackAsKept_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("text") << u"@TEXT 10,10,1,0,hi"_qs;
        QTest::newRow("text ending in a blank the board sent") << u"@TEXT 10,10,1,0,hi "_qs;
        QTest::newRow("line") << u"@LINE 1,2,3,4,12"_qs;
        QTest::newRow("draw width") << u"@DWTH 3"_qs;
        QTest::newRow("whole grid") << u"@FGRD"_qs;
        QTest::newRow("drawing on an object plot") << u"@POBJ P1.DRAW=LINE 10,20,10,80,12"_qs;
    }
    void drawingsComeBackAsKept()
    {
        QFETCH(QString, line);
        Fixture t;
        t.run(u"!FORM ON\r!APDT OFF\r!POBJ oPlot.P1=0,100,50,50\r"_qs + line + u"\r"_qs);
        const DrawList& list = t->drawing().list;
        auto entries = [&list] {
            QStringList out;
            for (int i = 0; i < list.DrawListCount(); ++i)
                out << list.entry(i);
            return out;
        };
        const QStringList kept = entries();
        QCOMPARE(kept.size(), 1);
        const QString first = t.dataFile(u"first.plt"_qs), second = t.dataFile(u"second.plt"_qs);
        t.files().SavePlot(first);
        for (const QString& path : {first, second}) {
            t.open(path);
            t.drain();
            QCOMPARE(entries(), kept);
            if (path == first)
                t.files().SavePlot(second);
        }
        auto drawingRecords = [](const QString& path) {
            QList<QByteArray> out;
            for (const QByteArray& r : records(TestApp::readFile(path)))
                if (r.startsWith("\"@"))
                    out << r;
            return out;
        };
        QCOMPARE(drawingRecords(second), drawingRecords(first));
    }

    // A board's "@" line that draws nothing leaves a blank entry in the list, which a save
    // writes: the next opening takes it without a report, and the drawings beside it come back.
    void failedDrawingsReopenUnreported()
    {
        Fixture t;
        t.run(u"!APDT OFF\r@ZZZZ 1\r@LINE 1,2,3,4,12\r@SEND x\r"_qs);
        QCOMPARE(t.logLines(), (QStringList{u"ZZZZ -- Invalid Drawing Code"_qs, u"SEND -- Invalid Drawing Code"_qs}));
        const DrawList& list = t->drawing().list;
        QCOMPARE(list.DrawListCount(), 3);
        const QString drawing = list.entry(1);
        QVERIFY2(drawing.startsWith(u"@LINE "_qs), qPrintable(drawing));
        const QString path = t.dataFile(u"failed.plt"_qs);
        t.files().SavePlot(path);
        QVERIFY(records(TestApp::readFile(path)).contains("\" \"\r"));

        const qsizetype logged = t.logLines().size();
        t.open(path);
        t.drain();
        QCOMPARE(t.logLines().mid(logged), QStringList());
        QVERIFY2(!t.status().contains(u"Not allowed"_qs), qPrintable(t.status()));
        QCOMPARE(list.DrawListCount(), 1);
        QCOMPARE(list.entry(0), drawing);
    }

    void objectLinesPassTheObjectsCheck()
    {
        Fixture t;
        QStringList checked;
        t.files().hooks.objectLineAllowed = [&](const QString& l) {
            checked << l;
            return l.contains(u"ok"_qs);
        };
        QVERIFY(t.files().lineAllowed(u"!POBJ ok"_qs));
        QVERIFY(!t.files().lineAllowed(u"@POBJ bad"_qs));
        QVERIFY(t.files().lineAllowed(u"!O ok"_qs));
        QCOMPARE(checked, (QStringList{u"!POBJ ok"_qs, u"@POBJ bad"_qs, u"!O ok"_qs}));
    }

    void messageLinesAreCaseSensitive()
    {
        Fixture t;
        const QString path = t.dataFile(u"m.plt"_qs);
        t.writeFile(path, "\"Ver 3.0\"\r\n\"MSG:hello\"\r\n\"msg:other\"\r\nSTARTDATA:\r\n0\r\n0\r\n");
        t.messages = {u"old"_qs};
        t.open(path);
        QCOMPARE(t.messages, QStringList{u"hello"_qs});
        QCOMPARE(t.logLines().filter(u"Not allowed"_qs), QStringList{u"msg:other -- Not allowed in a plot file"_qs});
    }

    void dataSectionFailuresAreLoggedAndSkipped()
    {
        Fixture t;
        const QString path = t.dataFile(u"short.plt"_qs);
        // Ten points announced, two present.
        t.writeFile(path, "\"Ver 3.0\"\r\n\r\nSTARTDATA:\r\n45000\r\n10\r\n\"A0 \",\"s\",1,\"7\",0\r\n"
                          "\"A0 \",\"s\",2,\"8\",0\r\n");
        t.open(path);
        QCOMPARE(t.data().DatPointer, 10);
        QCOMPARE(t.data().ptText[1], u"8"_qs);
        QCOMPARE(t.data().ptText[2], QString());
        QCOMPARE(t.errorLogLines(u"frmmain.OpenPlot"_qs), 1);
        QVERIFY(t->state().redrawEnabled);
    }

    // A file announcing a billion points: the store cannot be made that large, the failure is
    // logged, the points that fit the store as it stands are read and the program goes on.
    void hugeCountFails()
    {
        Fixture t;
        const QString path = t.dataFile(u"huge.plt"_qs);
        t.writeFile(path, "\"Ver 3.0\"\r\n\r\nSTARTDATA:\r\n45000\r\n1e9\r\n\"A0 \",\"s\",1,\"7\",0\r\n");
        t.open(path);
        QVERIFY(t.data().highestIndex() < 1e9);
        QCOMPARE(t.data().ptText[0], u"7"_qs);
        QVERIFY(t.errorLogLines(u"frmmain.OpenPlot"_qs) >= 1);
        QVERIFY(t->state().redrawEnabled);
    }

    void versionTexts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("maxPoints");
        QTest::addColumn<int>("points");
        const QByteArray scales = "-5,250,0,60,\"05/31/24 14:00:00\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n";
        const QByteArray look = "0,255,16711680,16777215,0,8454016\r\n3,1,2\r\n8,12\r\n";
        const QByteArray area = "1,45000.5\r\n#TRUE#,False\r\n0,1,1,True,-1\r\n";
        const QByteArray pts4 = "\"A0\",\"s0\",0.5,\"11\"\r\n\"A1\",\"s1\",1,\"12\"\r\n\"   \",\"\",0,\"\"\r\n";
        const QByteArray tail = "1\r\n\"@RECT 1,2,3,4 \"\r\n\"\"\r\nfirst message\r\n\"quoted\" message\r\n";
        QTest::newRow("1.00") << QByteArray("\"Ver 1.00\"\r\n200,2,0,60,\"Minutes\"\r\n") + scales + pts4 + tail
                              << 201.0 << 2;
        QTest::newRow("1.10") << QByteArray("\"Ver 1.10\"\r\n200,2,0,60,\"Minutes\"\r\n") + scales + look + pts4 + tail
                              << 201.0 << 2;
        QTest::newRow("1.20") << QByteArray("\"Ver 1.20\"\r\n200,2,0,60,\"Minutes\"\r\n") + scales + look + area + pts4
                                     + tail
                              << 200.0 << 2;
        QTest::newRow("2.20") << QByteArray("\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n"
                                            "200,2,0,60,\"Minutes\"\r\n")
                                         + scales + look + area + pts4 + tail
                              << 200.0 << 2;
        QTest::newRow("lower-case 3.0 is 2.20 without top gap")
            << QByteArray("\"ver 3.0\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\n200,2,0,60,\"Minutes\"\r\n") + scales + look
                   + area + pts4 + tail
            << 200.0 << 2;
    }
    void versionTexts()
    {
        QFETCH(QByteArray, file);
        QFETCH(double, maxPoints);
        QFETCH(int, points);
        Fixture t;
        const QString path = t.dataFile(u"old.plt"_qs);
        t.writeFile(path, file);
        t.open(path);
        QCOMPARE(t.plot().axis.MaxDataPoints, maxPoints);
        QCOMPARE(t->options().txtMaxDataPoints->text(), numText(maxPoints));
        QCOMPARE(t.data().DatPointer, points);
        QCOMPARE(t.data().ptText[1], u"12"_qs);
        QCOMPARE(t.data().ptFlag[1], u"A1 "_qs);
        QCOMPARE(t.data().ptTime[0], 0.5);
        QCOMPARE(t.plot().scale.AnalogMin, -5.0);
        QCOMPARE(t.plot().scale.AnalogMax, 250.0);
        QCOMPARE(t.plot().scale.TimeMax, 60.0);
        QCOMPARE(t.plot().axis.TimeDivisor, 60.0);
        QCOMPARE(t.plot().axis.XAxisLabel, u"Minutes"_qs);
        QCOMPARE(t->mainWindow().sbStatusBar->panel(3)->text(), u"05/31/24 14:00:00"_qs);
        QCOMPARE(t->drawing().list.DrawListCount(), 1);
        QCOMPARE(t->drawing().list.entry(0), u"@RECT 1,2,3,4 "_qs);
        QCOMPARE(t.messages, (QStringList{u"first message"_qs, u"\"quoted\" message"_qs}));
        QVERIFY(t->state().redrawEnabled);
    }

    // The older layouts hold no tag: opened and saved again, no point carries one (the fresh
    // plot's first entry is no point of the file), and the file saved reopens to the same points.
    void olderLayoutsSavedAgain_data()
    {
        versionTexts_data();
        const QByteArray scales = "-5,250,0,60,\"05/31/24 14:00:00\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n";
        QTest::newRow("0.96") << QByteArray("\"Ver 0.96\"\r\n200,2,0,60,\"Minutes\"\r\n") + scales
                                     + "0.5,\"11\"\r\n1,\"12\"\r\n0,\"\"\r\n1\r\n\"@RECT 1,2,3,4 \"\r\n\"\"\r\n"
                              << 201.0 << 2;
    }
    void olderLayoutsSavedAgain()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, points);
        Fixture t;
        const QString old = t.dataFile(u"old.plt"_qs);
        t.writeFile(old, file);
        t.open(old);
        QCOMPARE(t.data().DatPointer, points);
        const PlotDataBuffer opened = t.data();
        for (int i = 0; i <= points; ++i)
            QVERIFY2(opened.ptTag[size_t(i)].isEmpty(), qPrintable(QString::number(i)));
        const QString again = t.dataFile(u"again.plt"_qs);
        t.files().SavePlot(again);
        // Each point record ends with its tag item, empty.
        const QList<QByteArray> lines = records(TestApp::readFile(again));
        const qsizetype first = lines.indexOf("STARTDATA:\r") + 3;
        for (int i = 0; i <= points; ++i)
            QVERIFY2(lines.value(first + i).endsWith(",\r"), lines.value(first + i).constData());
        t.open(again);
        QCOMPARE(t.data().DatPointer, points);
        for (int i = 0; i <= points; ++i) {
            const size_t k = size_t(i);
            QCOMPARE(t.data().ptFlag[k], opened.ptFlag[k]);
            QCOMPARE(t.data().ptStamp[k], opened.ptStamp[k]);
            QCOMPARE(t.data().ptTime[k], opened.ptTime[k]);
            QCOMPARE(t.data().ptText[k], opened.ptText[k]);
            QCOMPARE(t.data().ptTag[k], opened.ptTag[k]);
        }
    }

    void newerLayoutsApplyLookAndSwitches()
    {
        Fixture t;
        QStringList values;
        t.files().hooks.showValueBoxes = [&](const QStringList& v) { values = v; };
        const QString path = t.dataFile(u"v220.plt"_qs);
        t.writeFile(path, "\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n200,0,0,1,\"Seconds\"\r\n"
                          "0,100,0,60,\"x\"\r\n\"a\",\"b\",\"c\",\"d\",\"e\"\r\n"
                          "0,255,16711680,16777215,0,8454016\r\n3,1,2\r\n8,12\r\n"
                          "1,45000.5\r\n#TRUE#,False\r\n0,1,0,True,-1\r\n\"   \",\"\",0,\"\"\r\n0\r\n\"\"\r\n");
        t.open(path);
        Plot& p = t.plot();
        QCOMPARE(values, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}));
        QCOMPARE(t->state().Aunits, u"Volts"_qs);
        QCOMPARE(t->state().rightGraphicsGap, 3.0);
        QVERIFY(p.topGap);
        QCOMPARE(*p.live.observedMin, -1.0);
        QCOMPARE(*p.live.observedMax, 300.0);
        QCOMPARE(p.colors.AnalogColor, ColorRef(255));
        QCOMPARE(p.colors.AnalogLineWidth, 3.0);
        QCOMPARE(p.axis.AnalogGridLines, 8.0);
        QCOMPARE(p.axis.TimeGridLines, 12.0);
        QCOMPARE(MainWindow::backColor(t->options().PicColorAnalog), ColorRef(255));
        QCOMPARE(t->options().cboAWidth->currentIndex(), 2);
        QCOMPARE(t->options().txtALines->text(), u"8"_qs);
        MainWindow& mw = t->mainWindow();
        QVERIFY(mw.isChecked(u"mnuRealTime"_qs));
        QCOMPARE(OptionsDialog::value(t->options().chkRealTime), 1);
        QVERIFY(!mw.isChecked(u"mnuLogY"_qs));
        // Display: analog, digital, drawing, scales, grid.
        QVERIFY(!mw.isChecked(u"mnuAnalog"_qs));
        QVERIFY(mw.isChecked(u"mnuDigital"_qs));
        QVERIFY(!mw.isChecked(u"mnuDrawing"_qs));
        QVERIFY(mw.isChecked(u"mnuValues"_qs));
        QVERIFY(mw.isChecked(u"mnuGrid"_qs));
        QVERIFY(!mw.isChecked(u"mnuArea1"_qs));
        QVERIFY(mw.isChecked(u"mnuArea2"_qs));
        QCOMPARE(p.time.plotStartStamp, serialToDateTime(45000.5));
    }

    // An older layout's widths and grid-line counts are taken as the program's own roads take
    // them: the analog width as "AWTH" does, the digital and grid widths as their lists offer
    // them, the counts as far as the grid draws them. Another value leaves the default, told
    // once (a file with grid lines 32767 pixels wide held every redraw for seconds).
    void olderLookRecordTakenWithinTheProgramsBounds_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("look");  // widths analog, digital, grid; grid lines analog, time
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QStringList>("listed");  // what the three width lists show
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<QStringList>("told");
        const QString dflt = u": the default is used"_qs;
        QTest::newRow("widths and grid lines 32767")
            << QByteArray("1.10") << QByteArray("32767,32767,32767\r\n32767,32767")
            << QList<double>{32767, 2, 1} << QStringList{u"2"_qs, u"2"_qs, u"1"_qs} << QList<double>{32767, 32767}
            << QStringList{u"Digital line width 32767 -- Invalid Line Width"_qs + dflt,
                           u"Grid line width 32767 -- Invalid Line Width"_qs + dflt};
        QTest::newRow("widths below the lists, grid lines beyond the grid")
            << QByteArray("2.20") << QByteArray("0,0,-1\r\n32768,40000") << QList<double>{2, 2, 1}
            << QStringList{u"2"_qs, u"2"_qs, u"1"_qs} << QList<double>{10, 10}
            << QStringList{u"Analog line width 0 -- Invalid Line Width"_qs + dflt,
                           u"Digital line width 0 -- Invalid Line Width"_qs + dflt,
                           u"Grid line width -1 -- Invalid Line Width"_qs + dflt,
                           u"Analog grid lines 32768 -- Too many grid lines"_qs + dflt,
                           u"Time grid lines 40000 -- Too many grid lines"_qs + dflt};
        QTest::newRow("a width no list offers") << QByteArray("1.20") << QByteArray("11,11,11\r\n8,12")
                                                << QList<double>{11, 2, 1} << QStringList{u"2"_qs, u"2"_qs, u"1"_qs}
                                                << QList<double>{8, 12}
                                                << QStringList{u"Digital line width 11 -- Invalid Line Width"_qs + dflt,
                                                               u"Grid line width 11 -- Invalid Line Width"_qs + dflt};
        QTest::newRow("the lists' ends, the grid's most") << QByteArray("1.20") << QByteArray("1,10,10\r\n32767,1")
                                                          << QList<double>{1, 10, 10}
                                                          << QStringList{u"1"_qs, u"10"_qs, u"10"_qs}
                                                          << QList<double>{32767, 1} << QStringList();
        QTest::newRow("usual values") << QByteArray("1.10") << QByteArray("3,1,2\r\n8,12") << QList<double>{3, 1, 2}
                                      << QStringList{u"3"_qs, u"1"_qs, u"2"_qs} << QList<double>{8, 12}
                                      << QStringList();
    }
    void olderLookRecordTakenWithinTheProgramsBounds()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, look);
        QFETCH(QList<double>, widths);
        QFETCH(QStringList, listed);
        QFETCH(QList<double>, lines);
        QFETCH(QStringList, told);
        Fixture t;
        QByteArray file = "\"Ver " + version + "\"\r\n";
        if (version == "2.20")
            file += "-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n";
        file += "200,1,0,60,\"Minutes\"\r\n-5,250,0,60,\"x\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n"
                "0,255,16711680,16777215,0,8454016\r\n" + look + "\r\n";
        if (version != "1.10")
            file += "1,45000.5\r\n#TRUE#,False\r\n0,1,1,True,-1\r\n";
        file += "\"A0\",\"s0\",0.5,\"11\"\r\n\"   \",\"\",0,\"\"\r\n0\r\n\"\"\r\n";
        const QString path = t.dataFile(u"look.plt"_qs);
        t.writeFile(path, file);
        t.open(path);
        t->plot().redraw();
        const PlotColors& c = t.plot().colors;
        QCOMPARE((QList<double>{c.AnalogLineWidth, c.DigitalLineWidth, c.GridLineWidth}), widths);
        OptionsDialog& o = t->options();
        QCOMPARE((QStringList{o.cboAWidth->currentText().trimmed(), o.cboDWidth->currentText().trimmed(),
                              o.cboGridWidth->currentText().trimmed()}),
                 listed);
        QCOMPARE((QList<double>{t.plot().axis.AnalogGridLines, t.plot().axis.TimeGridLines}), lines);
        QCOMPARE((QStringList{o.txtALines->text(), o.txtTLines->text()}),
                 (QStringList{numText(lines[0]), numText(lines[1])}));
        QCOMPARE(t.logLines().filter(u" -- "_qs), told);
        QCOMPARE(t.data().DatPointer, 1);
    }

    void earliestLayoutShowsNoPoints()
    {
        Fixture t;
        const QString path = t.dataFile(u"v09.plt"_qs);
        t.writeFile(path, "\"Ver 0.9\"\r\n50,0,0,0,1,\"Sec\"\r\n0,10,0,30,\"x\"\r\n\"\",\"\",\"\",\"\",\"\"\r\n"
                          "\"A0\",\"s\",1,\"5\"\r\n-1,0,0,0\r\nnote\r\n");
        t.open(path);
        QCOMPARE(t.plot().axis.MaxDataPoints, 51.0);
        QCOMPARE(t.data().DatPointer, 0);
        QCOMPARE(t.plot().scale.AnalogMax, 10.0);
        QCOMPARE(t.plot().axis.XAxisLabel, u"Sec"_qs);
        QCOMPARE(t.messages, QStringList{u"note"_qs});
    }

    void openMenuByExtension()
    {
        Fixture t;
        QString chosen;
        t->dialogs().setFileChooser([&](bool save, const QString&) { return save ? QString() : chosen; });
        QStringList opened, ran;
        t->dialogs().setOpener([&](const QString& p) { opened << p; });
        t.files().hooks.runMacroFile = [&] { ran << t->mainWindow().CommonDialog2.FileName; };
        MainWindow& mw = t->mainWindow();
        t.check(u"mnuNewPStartup"_qs);
        chosen = t.programDir() + u"Macro/run.TWM"_qs;
        mw.menuItem(u"mnuOpenPlot"_qs)->trigger();
        QCOMPARE(ran, QStringList{chosen});
        QVERIFY(!mw.isChecked(u"mnuNewPStartup"_qs));
        chosen = t.programDir() + u"Data/log.txt"_qs;
        mw.menuItem(u"mnuOpenPlot"_qs)->trigger();
        QCOMPARE(opened, QStringList{chosen});
        // A plot file reopens what was saved.
        t.fill(3);
        t.files().SavePlot(t.dataFile(u"p.plt"_qs));
        t.fill(9);
        chosen = t.dataFile(u"p.PLT"_qs);
        QFile::rename(t.dataFile(u"p.plt"_qs), chosen);
        mw.menuItem(u"mnuOpenPlot"_qs)->trigger();
        QCOMPARE(t.data().DatPointer, 3);
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(mw.menuItem(u"mnuFileSavePlot"_qs)->isEnabled());
        QVERIFY(mw.menuItem(u"mnuOpenPlot"_qs)->isEnabled());
        // The toolbar's buttons run the same commands.
        t.fill(4);
        mw.tbToolBar->tbToolBar_ButtonClick(mw.tbToolBar->button(u"Open Plot"_qs));
        QCOMPARE(t.data().DatPointer, 3);
        const QString saved = t.dataFile(u"bar.plt"_qs);
        t->dialogs().setFileChooser([&](bool save, const QString&) { return save ? saved : QString(); });
        mw.tbToolBar->tbToolBar_ButtonClick(mw.tbToolBar->button(u"Save Plot"_qs));
        QVERIFY(QFile::exists(saved));
    }

    // The plot dialogs start in the program's Data folder, where the program puts plot files,
    // whatever folder the process runs in; a dialog that kept a name starts from it (Save Plot
    // from its own last choice, the open dialogs from the last plot saved or opened).
    void plotDialogsStart_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");  // {data}: the Data folder, {else}: the other folder
        const struct {
            const char* before;
            const char* save;
            const char* open;  // Open Plot and the player's Open
        } rows[] = {
            {"nothing", "{data}", "{data}Untitled.plt"},
            {"SAVP", "{data}", "{data}run.plt"},
            {"automatic save", "{data}", "{data}ASave.plt"},
            {"saved elsewhere", "{else}saved.plt", "{else}saved.plt"},
            {"opened elsewhere", "{data}", "{else}opened.plt"},
        };
        for (const auto& r : rows) {
            const QString before = QLatin1String(r.before);
            QTest::addRow("Save Plot after %s", r.before) << u"save"_qs << before << QString::fromLatin1(r.save);
            QTest::addRow("Open Plot after %s", r.before) << u"open"_qs << before << QString::fromLatin1(r.open);
            QTest::addRow("player's Open after %s", r.before) << u"player"_qs << before << QString::fromLatin1(r.open);
        }
    }
    void plotDialogsStart()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        Fixture t;
        const QString elsewhere = t.root() + u"/elsewhere/"_qs;
        QVERIFY(QDir().mkpath(elsewhere));
        // The process runs in yet another folder, which no dialog may start in.
        const QString cwdBefore = QDir::currentPath();
        const QString cwd = t.root() + u"/cwd"_qs;
        QVERIFY(QDir().mkpath(cwd));
        QVERIFY(QDir::setCurrent(cwd));
        struct RestoreCwd {
            QString path;
            ~RestoreCwd() { QDir::setCurrent(path); }
        } restore{cwdBefore};
        OptionsDialog::setValue(t->options().chkAppendDT, 0);
        MainWindow& mw = t->mainWindow();
        QString answer;
        t->dialogs().setFileChooser([&](bool, const QString&) { return answer; });
        if (before == u"SAVP"_qs) {
            t.run(u"!SAVP run\r"_qs);
        } else if (before == u"automatic save"_qs) {
            t.check(u"mnuPlotData"_qs);
            t.check(u"mnuAutoSave"_qs);
            t.fill(5);
            t.plot().axis.MaxDataPoints = 5;
            double time = 1;
            t.plot().CheckMax(time);
            QVERIFY(QFile::exists(t.dataFile(u"ASave.plt"_qs)));
        } else if (before == u"saved elsewhere"_qs) {
            answer = elsewhere + u"saved.plt"_qs;
            mw.menuItem(u"mnuFileSavePlot"_qs)->trigger();
            QVERIFY(QFile::exists(answer));
        } else if (before == u"opened elsewhere"_qs) {
            answer = elsewhere + u"opened.plt"_qs;
            t.files().SavePlot(answer);
            mw.menuItem(u"mnuOpenPlot"_qs)->trigger();
        }
        QVERIFY2(t.messageBoxes.isEmpty(), qPrintable(t.messageBoxes.join(u" | "_qs)));

        QStringList starts;
        QList<bool> saves;
        t->dialogs().setFileChooser([&](bool save, const QString& start) {
            starts << start;
            saves << save;
            return QString();  // cancelled
        });
        if (dialog == u"save"_qs)
            mw.menuItem(u"mnuFileSavePlot"_qs)->trigger();
        else if (dialog == u"open"_qs)
            mw.menuItem(u"mnuOpenPlot"_qs)->trigger();
        else
            t->playerWindow().form().cmdOpen_Click();
        expected.replace(u"{data}"_qs, t.dataFile({})).replace(u"{else}"_qs, elsewhere);
        QCOMPARE(starts, QStringList{expected});
        QCOMPARE(saves, QList<bool>{dialog == u"save"_qs});
    }

    // Open Plot of a macro file runs it without loading it into the macro editor: what its
    // INIT section sends reaches the device.
    void openMenuRunsAMacroFile()
    {
        tw::test::Gateway gw(tw::test::Gateway::Reply::Nothing);
        Fixture t;
        QVERIFY(tw::test::useGateway(t, gw, true));
        t.writeProgramFile(u"Macro/hello.twm"_qs, "'greeting\r\nINIT:\r\n!SEND hello\r\nENDMAC\r\n");
        const QString chosen = t.programDir() + u"Macro/hello.twm"_qs;
        t->dialogs().setFileChooser([&](bool save, const QString&) { return save ? QString() : chosen; });
        QStringList edited;
        t->macro().openInEditor = [&](const QString& path, const QString&) { edited << path; };
        t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        t.drain();
        QTRY_VERIFY(gw.received.startsWith("hello"));  // with the echo marker the box asks for
        QVERIFY(edited.isEmpty());
        QVERIFY(t.messageBoxes.isEmpty());
        t->link().mnuConnect_Click();
    }

    // A plot file the program wrote keeps its objects' texts and names as they were, letters
    // beyond ASCII included (a label "Größe °C", an image button whose picture is
    // "Media/sub dir/grün.bmp"): opened again (File > Open Plot, the command line, the player),
    // with the trap on, every object comes back. The board's line of the same text is still
    // refused.
    void objectsBeyondAsciiReopen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Open Plot") << u"menu"_qs;
        QTest::newRow("command line") << u"command line"_qs;
        QTest::newRow("player") << u"player"_qs;
    }
    void objectsBeyondAsciiReopen()
    {
        QFETCH(QString, road);
        const QString label = u"Gr\u00f6\u00dfe \u00b0C"_qs;
        const QString picture = u"sub dir\\gr\u00fcn.bmp"_qs;
        const QString labelLine = u"!POBJ oLabel.L1=5,50,20,8,"_qs + label + u"\r"_qs;
        auto withPicture = [](TestApp& a) {
            QVERIFY(QDir().mkpath(a.programDir() + u"Media/sub dir"_qs));
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::green);
            QVERIFY(image.save(a.programDir() + u"Media/sub dir/gr\u00fcn.bmp"_qs, "BMP"));
        };
        QByteArray saved;
        {
            TestApp maker(withPicture);
            maker->start();
            // The board's lines reach the objects while the trap is off.
            maker.run(u"!ERRT OFF\r"_qs + labelLine + u"!POBJ oImgBut.B1=30,50,10,15,"_qs + picture +
                      u",0,,0\r!ERRT ON\r!FORM ON\r!SAVP x\r"_qs);
            QCOMPARE(maker.logLines().filter(u"Bad Data"_qs), QStringList());
            // The name carries the date and time of the save.
            const QStringList plots = QDir(maker.programDir() + u"Data"_qs).entryList({u"x*.plt"_qs}, QDir::Files);
            QCOMPARE(plots.size(), 1);
            saved = TestApp::readFile(maker.programDir() + u"Data/"_qs + plots.first());
        }
        QVERIFY(saved.contains(toBytes(label)));
        QVERIFY(saved.contains(toBytes(picture)));
        const QString path = u"Data/x.plt"_qs;
        TestApp t([&](TestApp& a) {
            withPicture(a);
            a.writeProgramFile(path, saved);
            if (road == u"command line")
                a.commandLine = a.programDir() + path;
        });
        t.openFileAnswer = t.programDir() + path;
        if (road == u"command line") {
            t.startAndTick();
        } else {
            t->start();
            if (road == u"menu")
                t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
            else
                t->playerWindow().form().cmdOpen_Click();
        }
        t.drain();
        QVERIFY(t->mainWindow().isChecked(u"mnuErrT"_qs));
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs), QStringList());
        const ObjectTable& table = t->objects().table();
        QStringList found;
        for (int i = 1; i <= table.ObjCount; ++i) {
            const PlotObjRec& rec = table.record(i);
            if (rec.name == u"L1"_qs)
                found << rec.name + u'=' + rec.value.toString();
            if (rec.name == u"B1"_qs)
                found << rec.name + u'=' + rec.imageFile;
        }
        QCOMPARE(found, (QStringList{u"L1="_qs + label, u"B1="_qs + picture}));
        // The board's line of the same text is the board's bad data.
        t.queue(labelLine);
        t.drain();
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs + labelLine).size(), 1);
    }

    // Drawings kept on an object plot and on the object area ("@POBJ P1.DRAW=…", as the
    // drawing list keeps them) come back whole from a plot file the program wrote: the drawing
    // list holds the same entries and the object plot's canvas shows them again, text beyond
    // ASCII included, with nothing refused.
    void objectDrawingsReopen()
    {
        const QString text = u"Gr\u00f6\u00dfe \u00b0C"_qs;
        QByteArray saved;
        QStringList kept;
        {
            TestApp maker;
            maker->start();
            // The board's lines reach the drawing while the trap is off.
            maker.run(u"!ERRT OFF\r!POBJ oPlot.P1=0,100,50,50,0,100,0,60\r"
                      "@POBJ P1.DRAW=LINE 10,20,10,80,12\r"
                      "@POBJ P1.DRAW=FREC 20,20,30,40,9\r"
                      "@POBJ P1.D=TEXT 45,60,3,10,"_qs
                      + text + u"\r@POBJ oBack.DRAW=LINE 60,10,95,10,13\r!ERRT ON\r!FORM ON\r!SAVP x\r"_qs);
            const DrawList& list = maker->drawing().list;
            for (int i = 0; i <= list.DrawListCount(); ++i)
                kept << list.entry(i);
            const QStringList plots = QDir(maker.programDir() + u"Data"_qs).entryList({u"x*.plt"_qs}, QDir::Files);
            QCOMPARE(plots.size(), 1);
            saved = TestApp::readFile(maker.programDir() + u"Data/"_qs + plots.first());
        }
        QCOMPARE(kept.size(), 5);
        QVERIFY2(kept.at(0).startsWith(u"@POBJ P1.DRAW=LINE "_qs), qPrintable(kept.at(0)));
        QVERIFY2(kept.at(2).startsWith(u"@POBJ P1.DRAW=TEXT "_qs) && kept.at(2).contains(text), qPrintable(kept.at(2)));
        QVERIFY(saved.contains("\r\n\"" + toBytes(kept.at(0)) + "\"\r\n"));

        TestApp t([&](TestApp& a) { a.writeProgramFile(u"Data/x.plt"_qs, saved); });
        t.openFileAnswer = t.programDir() + u"Data/x.plt"_qs;
        t->start();
        t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        t.drain();
        QCOMPARE(t.logLines().filter(u"Not allowed"_qs), QStringList());
        QVERIFY2(!t.status().contains(u"Not allowed"_qs), qPrintable(t.status()));
        const DrawList& list = t->drawing().list;
        QStringList back;
        for (int i = 0; i <= list.DrawListCount(); ++i)
            back << list.entry(i);
        QCOMPARE(back, kept);

        // The menu's own redraw drew the plot's grid and with it the kept drawings.
        const ObjectTable& table = t->objects().table();
        QCOMPARE(table.ObjCount, 1);
        PictureBox& pic = *table.record(1).control->canvas();
        // Read in the plot's own scales: time 0 to 60 with the grid's margins (1.2 twelfths of
        // the span left, one right), values 0 to 100 drawn at (max + min) - v (the grid leaves
        // the picture's time scale on the page's).
        pic.setScaleLeft(-1.2 * 60 / 12);
        pic.setScaleWidth(60 + 2 * 60 / 12);
        const auto at = [&](double x, double y) {
            return pic.pixel(int(std::lround(pic.toPixelX(x))), int(std::lround(pic.toPixelY(100 - y))));
        };
        QCOMPARE(at(10, 50), qint64(qbColor(12)));
        QCOMPARE(at(25, 30), qint64(qbColor(9)));
        QCOMPARE(at(40, 30) == qint64(qbColor(9)), false);
        const QRect textArea(QPoint(int(pic.toPixelX(40)), int(pic.toPixelY(100 - 75))),
                             QPoint(int(pic.toPixelX(60)), int(pic.toPixelY(100 - 45))));
        // The text's strokes in its colour (their edges are blended with what lies under them).
        int strokes = 0;
        for (int y = textArea.top(); y <= textArea.bottom(); ++y)
            for (int x = textArea.left(); x <= textArea.right(); ++x) {
                const qint64 c = pic.pixel(x, y);
                strokes += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) > 192 && ((c >> 16) & 0xFF) < 96;
            }
        QVERIFY2(strokes > 20, qPrintable(QString::number(strokes)));
        PictureBox& area = *t->objectHost().PicBack();
        QCOMPARE(area.pixel(int(std::lround(area.toPixelX(80))), int(std::lround(area.toPixelY(100 - 10)))),
                 qint64(qbColor(13)));
    }

    void commandLineOpensAPlotFile()
    {
        QString path;
        TestApp t([&](TestApp& a) {
            path = a.programDir() + u"Data/cmd.plt"_qs;
            a.writeProgramFile(u"Data/cmd.plt"_qs, "\"Ver 3.0\"\r\n\"!TITL from file\"\r\nSTARTDATA:\r\n45000\r\n1\r\n"
                                                   "\"A0 \",\"s\",1,\"42\",0\r\n\"   \",,0,,10\r\n");
            a.commandLine = path;
        });
        t.startAndTick();
        QCOMPARE(t->plot().data.DatPointer, 1);
        QCOMPARE(t->plot().data.ptText[0], u"42"_qs);
        QCOMPARE(t->mainWindow().CommonDialog1.FileName, path);
    }
};

QTEST_MAIN(TstPlotFiles)
#include "tst_plotfiles.moc"
