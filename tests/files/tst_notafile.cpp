// Names that stand for no regular file (a named pipe, a link to /dev/zero, a folder, a socket)
// and regular files past the bound of their kind, on every road by which the program reads a
// file: each is refused at once with the reader's own failure, a pipe is never opened to wait
// on, and a file past its bound is told in the error log with its name and the bound. Each road
// runs under a watchdog: a reader that waits or reads without end fails the test program.

#include "NotAFile.h"
#include "StartedApp.h"
#include "Watchdog.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "core/RegularFile.h"
#include "core/SettingsStore.h"
#include "drawing/Drawing.h"
#include "files/LogReplay.h"
#include "files/PlotFiles.h"
#include "maceditor/MacroEditor.h"
#include "macro/Expansion.h"
#include "objeditor/ObjectEditor.h"
#include "plot/Plot.h"
#include "platform/Sound.h"
#include "ui/Dialogs.h"
#include "ui/PlayerWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace tw;
using tw::test::StartedApp;
using tw::test::TestApp;
using tw::test::Watchdog;
using tw::test::WatchedPipe;

namespace {

const QString kOversized = QStringLiteral("larger than its kind's bound");

// What a name is made to stand for in a row; the pipe is watched while the object lives.
struct Made {
    std::optional<WatchedPipe> pipe;

    void make(const QString& kind, const QString& path, qint64 bound)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (kind == u"pipe") {
            QVERIFY(pipe.emplace(path).made());
        } else if (kind == u"link to /dev/zero") {
            QVERIFY(QFile::link(u"/dev/zero"_qs, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"socket") {
            QVERIFY(tw::test::makeSocketName(path));
        } else {
            QCOMPARE(kind, kOversized);
            // Sparse: one byte past the bound costs no disk.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(bound + 1));
        }
    }
    // No reader opened the pipe (an open to read waits for a writer: the watch let it go).
    void notWaitedOn() const
    {
        if (pipe)
            QCOMPARE(pipe->readers(), 0);
    }
};

void kindRows()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : {u"pipe"_qs, u"link to /dev/zero"_qs, u"folder"_qs, u"socket"_qs, kOversized})
        QTest::newRow(kind.toUtf8().constData()) << kind;
}

// The bound's error-log line where the row's file is past its bound.
QStringList boundLine(const QString& kind, const QString& path, qint64 bound, bool line = false)
{
    return kind == kOversized ? QStringList{tooLargeText(path, bound, line)} : QStringList();
}

QByteArray step(const char* road) { return QByteArray(road) + ", " + QTest::currentDataTag(); }

const QString kUnspecified = QStringLiteral("An unspecified error occured.");

}  // namespace

class TestNotAFile : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------------ plot files

    void plotFileOnTheCommandLine_data() { kindRows(); }
    void plotFileOnTheCommandLine()
    {
        QFETCH(QString, kind);
        Made made;
        QString path;
        TestApp t([&](TestApp& a) {
            path = a.programDir() + u"Data/x.plt"_qs;
            made.make(kind, path, FileBound::kPlotFile);
            a.commandLine = path;
        });
        {
            const Watchdog watch(step("start with a plot file"));
            t.startAndTick();
        }
        QCOMPARE(t.errorLogEntries(u"frmmain.form_run"_qs), QStringList{u"File not found"_qs});
        QCOMPARE(t.errorLogEntries(u"frmmain.OpenPlot"_qs), boundLine(kind, path, FileBound::kPlotFile));
        QCOMPARE(t->plot().data.DatPointer, 0);
        made.notWaitedOn();
    }

    // File > Open Plot, and the player's "Open Plot".
    void plotFileChosen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("kind");
        for (const QString& road : {u"File > Open Plot"_qs, u"the player's Open Plot"_qs})
            for (const QString& kind : {u"pipe"_qs, u"link to /dev/zero"_qs, u"folder"_qs, u"socket"_qs, kOversized})
                QTest::newRow((road + u", "_qs + kind).toUtf8().constData()) << road << kind;
    }
    void plotFileChosen()
    {
        QFETCH(QString, road);
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"Data/x.plt"_qs;
        made.make(kind, path, FileBound::kPlotFile);
        t->dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
        {
            const Watchdog watch(step("open a chosen plot file"));
            if (road == u"File > Open Plot")
                t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
            else
                t->playerWindow().form().cmdOpen_Click();
        }
        QCOMPARE(t.messageBoxes, QStringList{kUnspecified});
        QCOMPARE(t.errorLogEntries(u"frmmain.OpenPlot"_qs), boundLine(kind, path, FileBound::kPlotFile));
        made.notWaitedOn();
    }

    // The player lists only regular files (and links to them); a file of the list past the
    // bound of its kind is refused at its double click, a picture at its click.
    void playerList()
    {
        StartedApp t;
        const QString data = t.programDir() + u"Data/"_qs;
        QVERIFY(QDir().mkpath(data));
        QFile plain(data + u"a.plt"_qs);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QFile::link(data + u"a.plt"_qs, data + u"link.plt"_qs));
        Made pipe, zero, folder, socket, big, bigPicture;
        pipe.make(u"pipe"_qs, data + u"pipe.plt"_qs, 0);
        zero.make(u"link to /dev/zero"_qs, data + u"zero.plt"_qs, 0);
        folder.make(u"folder"_qs, data + u"folder.plt"_qs, 0);
        socket.make(u"socket"_qs, data + u"socket.plt"_qs, 0);
        big.make(kOversized, data + u"big.plt"_qs, FileBound::kPlotFile);
        bigPicture.make(kOversized, data + u"big.bmp"_qs, FileBound::kPicture);
        PlayerWindow& w = t->playerWindow().form();
        {
            const Watchdog watch("the player's list");
            w.Command3_Click();
        }
        QStringList listed;
        for (int i = 0; i < w.File1->count(); ++i)
            listed << w.File1->item(i)->text();
        QCOMPARE(listed, (QStringList{u"a.plt"_qs, u"big.bmp"_qs, u"big.plt"_qs, u"link.plt"_qs}));

        QVERIFY(w.selectFile(u"big.plt"_qs));
        {
            const Watchdog watch("the player's double click");
            w.File1_DblClick();
        }
        QCOMPARE(t.messageBoxes, QStringList{u"An unspecified error occurred loading the file"_qs});
        QCOMPARE(t.errorLogEntries(u"frmmain.OpenPlot"_qs), QStringList{tooLargeText(data + u"big.plt"_qs, FileBound::kPlotFile)});
        QVERIFY(w.selectFile(u"big.bmp"_qs));
        {
            const Watchdog watch("the player's picture click");
            w.File1_Click();
        }
        QCOMPARE(t.messageBoxes.last(), u"An error occurred loading the file"_qs);
        QCOMPARE(t.errorLogEntries(u"frmmain.LoadPicture"_qs),
                 QStringList{tooLargeText(data + u"big.bmp"_qs, FileBound::kPicture)});
        pipe.notWaitedOn();
    }

    // ------------------------------------------------------------------ macros

    void macroFile_data() { kindRows(); }
    void macroFile()
    {
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"Macro/x.twm"_qs;
        made.make(kind, path, FileBound::kMacroFile);
        {
            const Watchdog watch(step("run a macro"));
            t.run(u"!MACR x\r"_qs);
        }
        QVERIFY(t.errorLogEntries(u"frmmain.MacRun"_qs).contains(u"File not found"_qs));
        QCOMPARE(t.errorLogEntries(u"frmmain.MacRun"_qs).filter(u"bytes"_qs), boundLine(kind, path, FileBound::kMacroFile));
        made.notWaitedOn();
    }

    void macroEditorOpen_data() { kindRows(); }
    void macroEditorOpen()
    {
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        QString path = t.programDir() + u"Macro/x.twm"_qs;
        made.make(kind, path, FileBound::kMacroFile);
        MacroEditor& e = t->macroEditor();
        const QString before = e.cdlMacro.FileName;
        {
            const Watchdog watch(step("the macro editor's open"));
            QString title;
            e.OpenMac(-1, path, title);
        }
        QCOMPARE(t.messageBoxes, QStringList{kUnspecified});
        QCOMPARE(e.cdlMacro.FileName, before);
        QCOMPARE(t.errorLogEntries(u"frmMacro.OpenMac"_qs), boundLine(kind, path, FileBound::kMacroFile));
        made.notWaitedOn();
    }

    // The lookup table beside the default macro: a "(list::key)" look-up and a list's ADD from
    // a table.
    void lookupTable_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("kind");
        for (const QString& road : {u"look-up"_qs, u"list ADD"_qs})
            for (const QString& kind : {u"pipe"_qs, u"link to /dev/zero"_qs, u"folder"_qs, u"socket"_qs, kOversized})
                QTest::newRow((road + u", "_qs + kind).toUtf8().constData()) << road << kind;
    }
    void lookupTable()
    {
        QFETCH(QString, road);
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"Macro/demo.TWT"_qs;
        made.make(kind, path, FileBound::kMacroFile);
        t->state().StartUpMac = u"demo.TWM"_qs;
        const QString proc = road == u"look-up" ? u"frmmain.replaceData"_qs : u"frmmain.PlotObj"_qs;
        {
            const Watchdog watch(step("a lookup table"));
            if (road == u"look-up") {
                replacedata(t.app(), u"(colors::red)"_qs, 0);
            } else {
                t.run(u"!POBJ oList.L=1,50,,,,old\r"_qs);
                QCOMPARE(t->objects().table().ObjCount, 1);
                const QString data = u" "_qs + t->objects().table().record(1).name + u".ADD=colors:TABLE"_qs;
                t->objects().PlotObj(data, u"!"_qs);
                QVERIFY2(t.status().endsWith(u"Object Error: "_qs + data), qPrintable(t.status()));
            }
        }
        const QStringList entries = t.errorLogEntries(proc);
        if (road == u"look-up")
            QVERIFY2(entries.contains(u"File not found"_qs), qPrintable(entries.join(u'|')));
        QCOMPARE(entries.filter(u"bytes"_qs), boundLine(kind, path, FileBound::kMacroFile));
        made.notWaitedOn();
    }

    // ------------------------------------------------------------------ other readers

    void logReplay_data() { kindRows(); }
    void logReplay()
    {
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.documentsDir() + u"log.txt"_qs;
        // One record past the bound: a log of any size is read, but no record is that long.
        made.make(kind, path, FileBound::kLogRecord);
        {
            const Watchdog watch(step("a log replay"));
            QVERIFY_THROWS_EXCEPTION(RunError, logPlotRaw(t.app(), path));
        }
        QCOMPARE(t.errorLogEntries(u"frmmain.LogPlot"_qs), boundLine(kind, path, FileBound::kLogRecord, true));
        made.notWaitedOn();
    }

    void buttonFile_data() { kindRows(); }
    void buttonFile()
    {
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"Macro/x.btn"_qs;
        made.make(kind, path, FileBound::kButtonFile);
        OptionsDialog& o = t->options();
        const QString caption = o.cmdMacButton[1]->text();
        {
            const Watchdog watch(step("a button file"));
            t.run(u"!BUTL x\r"_qs);
        }
        QCOMPARE(o.cmdMacButton[1]->text(), caption);
        QVERIFY2(t.logLines().join(u'|').contains(u"Button file does not exist"_qs), qPrintable(t.logLines().join(u'|')));
        QCOMPARE(t.errorLogEntries(u"frmOptions.openBTN"_qs), boundLine(kind, path, FileBound::kButtonFile));
        made.notWaitedOn();
    }

    void referenceList_data() { kindRows(); }
    void referenceList()
    {
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"macvalues.txt"_qs;
        made.make(kind, path, FileBound::kReferenceList);
        ObjectEditor& editor = t->objectEditor();
        {
            const Watchdog watch(step("a reference list"));
            editor.optList_Click(0);
        }
        QCOMPARE(editor.lstValue->count(), 0);
        // (One click may read the list more than once: the line is told each time.)
        QStringList told = t.errorLogEntries(u"frmObjSet.optList_Click"_qs);
        told.removeDuplicates();
        QCOMPARE(told, boundLine(kind, path, FileBound::kReferenceList));
        made.notWaitedOn();
    }

    // Every picture goes through the one picture reader: drawings, image objects, the back
    // picture, the object editor's previews and the player's.
    void picture_data() { kindRows(); }
    void picture()
    {
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"Media/x.bmp"_qs;
        made.make(kind, path, FileBound::kPicture);
        {
            const Watchdog watch(step("a picture"));
            QVERIFY(t->drawing().pictures.load(path).isNull());
            t.run(u"@IMGP x.bmp\r"_qs);
        }
        QCOMPARE(t.errorLogEntries(u"frmmain.LoadPicture"_qs),
                 kind == kOversized ? QStringList(2, tooLargeText(path, FileBound::kPicture)) : QStringList());
        made.notWaitedOn();
    }

    void sound_data()
    {
        kindRows();
        QTest::newRow("regular file") << u"regular file"_qs;
    }
    void sound()
    {
        QFETCH(QString, kind);
        // The sound player would wait on a pipe in a thread of its own, holding the program's
        // end: the watch spans the whole program's life.
        const Watchdog watch(step("a sound"));
        StartedApp t;
        Made made;
        const QString path = t.programDir() + u"Media/x.wav"_qs;
        if (kind == u"regular file") {
            QVERIFY(QDir().mkpath(t.programDir() + u"Media"_qs));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            made.make(kind, path, FileBound::kSound);
        }
        t->sound().play(path, true);
        QCOMPARE(t->sound().handedOver(), kind == u"regular file" ? path : QString());
        made.notWaitedOn();
    }

    // The instructions that read a file: a template filled from the macro folder, a field of
    // the data log, the data log trimmed, a document handed to the desktop.
    void instructions_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("kind");
        for (const QString& road : {u"!TMPL"_qs, u"(L#F)"_qs, u"!LIMD"_qs, u"!APPA"_qs})
            for (const QString& kind : {u"pipe"_qs, u"link to /dev/zero"_qs, u"folder"_qs, u"socket"_qs, kOversized})
                if (road != u"!APPA" || kind != kOversized)  // a document is handed over, not read
                    QTest::newRow((road + u", "_qs + kind).toUtf8().constData()) << road << kind;
    }
    void instructions()
    {
        QFETCH(QString, road);
        QFETCH(QString, kind);
        StartedApp t;
        Made made;
        const QString docs = QDir::cleanPath(t->paths().toNative(t->state().DocPath));
        const QString path = road == u"!TMPL" ? t.programDir() + u"Macro/x.twm"_qs
                             : road == u"!APPA" ? docs + u"/x.txt"_qs
                                                : docs + u"/SDat.txt"_qs;
        // The data log is read line by line: its bound is a record's; a trim reads only the part
        // it keeps, unless the last line is longer than that part.
        const qint64 bound = road == u"!TMPL" ? FileBound::kMacroFile
                             : road == u"(L#F)" ? FileBound::kLogRecord
                                                : FileBound::kLogKeptWhole;
        made.make(kind, path, bound);
        {
            const Watchdog watch(step("an instruction's file"));
            if (road == u"!TMPL")
                t.run(u"!TMPL x.twm,out.txt\r"_qs);
            else if (road == u"(L#F)")
                QVERIFY_THROWS_EXCEPTION(RunError, replacedata(t.app(), u"(0#0)"_qs, 0));
            else if (road == u"!LIMD")
                t.run(u"!LIMD 1\r"_qs);
            else
                t.run(u"!APPA x.txt\r"_qs);
        }
        const QString proc = road == u"(L#F)" ? u"frmmain.replaceData"_qs : u"frmmain.ProcessData"_qs;
        if (road == u"!APPA") {
            QVERIFY2(t.logLines().join(u'|').contains(u"Could not find file for !APPA"_qs), qPrintable(t.logLines().join(u'|')));
        } else if (road != u"(L#F)") {
            QVERIFY2(t.logLines().join(u'|').contains(u"File not found"_qs), qPrintable(t.logLines().join(u'|')));
        }
        QCOMPARE(t.errorLogEntries(proc).filter(u"bytes"_qs), boundLine(kind, path, bound, road == u"(L#F)"));
        if (road == u"!TMPL")
            QVERIFY(!QFile::exists(t.programDir() + u"data/out.txt"_qs));
        made.notWaitedOn();
    }

    // A settings file past its bound is read as one that is no file is: its values are held in
    // memory and it is left as it is.
    void settingsFileTooLarge()
    {
        QString path;
        Made made;
        TestApp t([&](TestApp& a) {
            path = a.settingsDir() + u"/Tracewell.ini"_qs;
            made.make(kOversized, path, FileBound::kSettings);
        });
        {
            const Watchdog watch("a settings file past its bound");
            t.startAndTick();
            t.run(u"!SREG Name,lab\r"_qs);
            QCOMPARE(t->settings().get(u"User"_qs, u"Name"_qs), u"lab"_qs);
            t->settings().sync();
        }
        QCOMPARE(QFileInfo(path).size(), FileBound::kSettings + 1);
        QCOMPARE(t.errorLogEntries(u"SettingsStore.read"_qs), QStringList{tooLargeText(path, FileBound::kSettings)});
    }
};

QTEST_MAIN(TestNotAFile)
#include "tst_notafile.moc"
