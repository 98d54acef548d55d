// Saves that replace a whole file: the plot file, a trimmed data or message log, a filled
// template, the macro editor's file, a button file and a snapshot. On a disk that refuses the
// new bytes the old file keeps every byte, the save's own failure is reported, and nothing is
// left beside the file. The refusal is real: the process's file size limit is lowered below
// the new file's size while the save runs, with SIGXFSZ ignored, so that a write past the
// limit fails with EFBIG as it would on a full disk, also for root.
// Every writer of a file of the user's, those that add to one too (Build all, the four logs)
// and the settings store, keeps a read-only file byte for byte and reports its own failure,
// also where the system would let the process write it (root). And each leaves what is no
// regular file at its name (a pipe, a link to one, a device, a link to a terminal or to
// /dev/full, a folder, a socket) as it is, at once: nothing waits on a pipe that nobody reads,
// no device and no pipe that is read is even opened, and the writer reports the failure it
// reports for a file it cannot open.

#include "FileSizeLimit.h"
#include "NotAFile.h"
#include "StartedApp.h"
#include "Watchdog.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "files/Logs.h"
#include "files/Printing.h"
#include "maceditor/MacroEditor.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw;
using tw::test::FileSizeLimit;
using tw::test::TestApp;

namespace {

// Below every new file the rows write, above the error log a failure adds to.
constexpr rlim_t kLimit = 2048;

enum class Save {
    Plot,
    DataTrim,
    MessageTrim,
    Template,
    MacroFile,
    ButtonFile,
    Snapshot,
    BuildAll,
    DataLog,
    MessageLog,
    ErrorLog,
    TraceLog,
    Settings,
    // The same writers by their other roads: the data log by "Save Data to File" and by a name
    // "!NAMD" gives, the message log by "Save Messages to File" and by "!NAMM" and "!SAVM",
    // Build all as Save As runs it to rebuild the paths.
    DataLogMenu,
    DataLogNamed,
    MessageLogMenu,
    MessageLogNamed,
    SaveAsRebuild,
    // A print to a file, which the print engine opens by its name.
    PrintToFile
};
// Where the save's failure shows: the log list's last line, a message box, or the error log.
enum class Where { LogList, Box, ErrorLog };

const QString kButtonProc = QStringLiteral("frmOptions.cmdSetButtons_Click");

struct Fixture : tw::test::StartedApp {
    Fixture() { SetupDocFolder(app().state(), app().paths()); }

    // Lines of 40 characters and CR LF, numbered from `from`.
    static QByteArray lines(int from, int count)
    {
        QByteArray out;
        for (int k = from; k < from + count; ++k)
            out += QByteArray::number(k).rightJustified(6, '0') + ".000, ,12.5,13.25,14.125,15.0625,0\r\n";
        return out;
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        QVERIFY(f.flush());
    }

    // Sets up one save; returns the file it replaces.
    QString prepare(Save save)
    {
        Plot& plot = app().plot();
        OptionsDialog& opt = app().options();
        OptionsDialog::setValue(opt.chkAppendDT, 0);
        switch (save) {
        case Save::Plot: {
            plot.axis.MaxDataPoints = 210;
            plot.data.reset(210);
            for (size_t k = 0; k < 200; ++k) {
                plot.data.ptFlag[k] = QStringLiteral("A0");
                plot.data.ptTime[k] = double(k) * 0.25;
                plot.data.ptText[k] = QString::number(1000 + k);
            }
            plot.data.DatPointer = 199;
            return programDir() + QStringLiteral("Data/good.plt");
        }
        case Save::DataTrim:
            return app().logs().dataLogPath();
        case Save::MessageTrim:
            return app().logs().messageLogPath();
        case Save::Template:
            write(programDir() + QStringLiteral("Macro/page.txt"), lines(0, 120));
            return programDir() + QStringLiteral("Data/page.txt");
        case Save::MacroFile: {
            MacroEditor& e = app().macroEditor();
            e.cdlMacro.FileName = programDir() + QStringLiteral("Macro/m.twm");
            e.untitledMac = false;
            e.txtInit->setPlainText(QString::fromLatin1(lines(0, 120)));
            return e.cdlMacro.FileName;
        }
        case Save::ButtonFile: {
            const QString path = root() + QStringLiteral("/bar.btn");
            for (size_t i = 0; i <= 12; ++i) {
                opt.cmdMacButton[i]->setText(QStringLiteral("Button %1").arg(i));
                opt.MacButtonCode[i] = QStringLiteral("!MSG ") + QString(200, QChar(u'a' + int(i)));
            }
            app().dialogs().setFileChooser([path](bool, const QString&) { return path; });
            return path;
        }
        case Save::Snapshot: {
            // A picture that does not compress away: every pixel its own shade.
            QImage noise(plot.PicData->width(), plot.PicData->height(), QImage::Format_RGB32);
            quint32 x = 12345;
            for (int r = 0; r < noise.height(); ++r)
                for (int c = 0; c < noise.width(); ++c) {
                    x = x * 1103515245u + 12345u;
                    noise.setPixel(c, r, x >> 8);
                }
            plot.PicData->setPicture(noise);
            plot.PicData->cls();
            return app().state().DocPath + QStringLiteral("shot.jpg");
        }
        case Save::BuildAll:
        case Save::SaveAsRebuild: {
            // An object to build, and the macro's file named in a folder: a blank line goes at
            // its end.
            MacroEditor& e = app().macroEditor();
            e.cdlMacro.FileName = programDir() + QStringLiteral("Macro/m.twm");
            e.untitledMac = false;
            run(QStringLiteral("!POBJ oButton.Go\r"));
            // Save As names the same file, and its question to rebuild is answered Yes.
            const QString path = e.cdlMacro.FileName;
            app().dialogs().setFileChooser([path](bool, const QString&) { return path; });
            yesNoAnswer = true;
            return path;
        }
        case Save::DataLogNamed:
            check(QStringLiteral("mnuPlotData"));
            app().mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
            return app().logs().resolve(QStringLiteral("d_fifo.txt"));
        case Save::MessageLogNamed:
            return app().logs().resolve(QStringLiteral("m_fifo.txt"));
        case Save::MessageLogMenu:
            return app().logs().messageLogPath();
        case Save::PrintToFile: {
            const QString path = root() + QStringLiteral("/out.pdf");
            app().printing().printer().setOutputFileName(path);
            return path;
        }
        case Save::DataLogMenu:
        case Save::DataLog:
            // Data lines are taken while the plot runs.
            check(QStringLiteral("mnuPlotData"));
            app().mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
            return app().logs().dataLogPath();
        case Save::MessageLog:
            check(QStringLiteral("mnuSaveMsgs"));
            return app().logs().messageLogPath();
        case Save::ErrorLog:
            return app().errors().errorLogPath();
        case Save::TraceLog:
            return app().errors().traceLogPath();
        case Save::Settings:
            return app().settings().folder() + QStringLiteral("/Tracewell.ini");
        }
        return {};
    }

    void act(Save save)
    {
        switch (save) {
        case Save::Plot:
            run(QStringLiteral("!SAVP good\r"));
            break;
        case Save::DataTrim:
            run(QStringLiteral("!LIMD 10\r"));
            break;
        case Save::MessageTrim:
            run(QStringLiteral("!LIMM 10\r"));
            break;
        case Save::Template:
            run(QStringLiteral("!TMPL page.txt\r"));
            break;
        case Save::MacroFile:
            app().macroEditor().SaveMac();
            break;
        case Save::ButtonFile:
            app().options().cmdSetButtons->click();
            break;
        case Save::Snapshot:
            run(QStringLiteral("!SNAP shot\r"));
            break;
        case Save::BuildAll:
            app().macroEditor().BuildMac();
            break;
        case Save::DataLog:
            run(QStringLiteral("!SAVD ON\r12,34\r' end\r"));
            break;
        case Save::MessageLog:
            run(QStringLiteral("a message\r' end\r"));
            break;
        case Save::ErrorLog:
            app().errors().writeFailureLine(QStringLiteral("frmmain.test"), QStringLiteral("an entry"));
            break;
        case Save::TraceLog:
            app().errors().DebugTrace(QStringLiteral("an entry"));
            break;
        case Save::Settings:
            app().settings().set(QStringLiteral("Settings"), QStringLiteral("Written"), QStringLiteral("1"));
            app().settings().sync();
            break;
        case Save::DataLogMenu:
            app().mainWindow().menuItem(QStringLiteral("mnuSavDat"))->trigger();
            run(QStringLiteral("12,34\r' end\r"));
            break;
        case Save::DataLogNamed:
            run(QStringLiteral("!NAMD d_fifo.txt\r!PLOT ON\r!SAVD ON\r1,2,3\r' end\r"));
            break;
        case Save::MessageLogMenu:
            app().mainWindow().menuItem(QStringLiteral("mnuSaveMsgs"))->trigger();
            run(QStringLiteral("a message\r' end\r"));
            break;
        case Save::MessageLogNamed:
            run(QStringLiteral("!NAMM m_fifo.txt\r!SAVM ON\ra message\r' end\r"));
            break;
        case Save::SaveAsRebuild:
            app().macroEditor().SaveAsMac();
            break;
        case Save::PrintToFile:
            app().mainWindow().menuItem(QStringLiteral("mnuFilePrint"))->trigger();
            break;
        }
    }

    // What the save reported where its failures show (empty: nothing); in the error log, under
    // the procedure `proc`.
    QString report(Where where, const QString& proc = kButtonProc) const
    {
        switch (where) {
        case Where::LogList:
            return logLines().value(logLines().size() - 1);
        case Where::Box:
            return messageBoxes.join(u'|');
        case Where::ErrorLog: {
            QStringList found;
            const QByteArray mark = "  " + proc.toUtf8() + " >>> ";
            for (const QByteArray& line : readFile(const_cast<Fixture*>(this)->app().errors().errorLogPath()).split('\n'))
                if (const qsizetype at = line.indexOf(mark); at >= 0)
                    found << QString::fromUtf8(line.mid(at + mark.size())).trimmed();
            return found.join(u'|');
        }
        }
        return {};
    }
};

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Makes `path` stand for something other than a regular file; what a link names lies in
// `elsewhere`. False where the system does not let the test make it (a device node).
bool makeNotAFile(const QString& kind, const QString& path, const QString& elsewhere)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QDir().mkpath(elsewhere);
    const QByteArray native = QFile::encodeName(path);
    if (kind == u"pipe")
        return ::mkfifo(native.constData(), 0644) == 0;
    if (kind == u"link to a pipe") {
        const QString pipe = elsewhere + QStringLiteral("/fifo");
        return ::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0 && QFile::link(pipe, path);
    }
    if (kind == u"device")
        return tw::test::makeNullDevice(path);
    if (kind == u"link to /dev/full")
        return QFile::link(QStringLiteral("/dev/full"), path);
    if (kind == u"folder")
        return QDir().mkpath(path);
    return tw::test::makeSocketName(path);
}

}  // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Where)

class TstReplacingSaves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FileSizeLimit::ignoreFileSizeSignal(); }

    void saveOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<bool>("full");  // the new bytes are refused past kLimit
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("failure");  // "<file>": the file's path
        QTest::addColumn<QString>("status");   // status panel 2 after the save (empty: not checked)
        const QString jpg = QStringLiteral("Failed to save to JPG 1");
        const QString unspecified = QStringLiteral("An unspecified error occured.");
        const QString denied = QStringLiteral("Permission denied");
        const QString tmpl = QStringLiteral(">02:15:37 Device I/O error: <file>");
        QTest::newRow("plot file, full") << Save::Plot << true << Where::LogList << u"Device I/O error"_qs << u"Device I/O error"_qs;
        QTest::newRow("plot file") << Save::Plot << false << Where::LogList << QString() << u"02:15:37:Plot Saved"_qs;
        QTest::newRow("data log trim, full") << Save::DataTrim << true << Where::LogList << denied << QString();
        QTest::newRow("data log trim") << Save::DataTrim << false << Where::LogList << QString() << QString();
        QTest::newRow("message log trim, full") << Save::MessageTrim << true << Where::LogList << denied << QString();
        QTest::newRow("message log trim") << Save::MessageTrim << false << Where::LogList << QString() << QString();
        QTest::newRow("template, full") << Save::Template << true << Where::LogList << tmpl << QString();
        QTest::newRow("template") << Save::Template << false << Where::LogList << QString() << QString();
        QTest::newRow("macro file, full") << Save::MacroFile << true << Where::Box << unspecified << QString();
        QTest::newRow("macro file") << Save::MacroFile << false << Where::Box << QString() << QString();
        QTest::newRow("button file, full") << Save::ButtonFile << true << Where::ErrorLog << u"Path/File access error"_qs << QString();
        QTest::newRow("button file") << Save::ButtonFile << false << Where::ErrorLog << QString() << QString();
        QTest::newRow("snapshot, full") << Save::Snapshot << true << Where::LogList << jpg << u"02:15:37:Snapshot Error"_qs;
        QTest::newRow("snapshot") << Save::Snapshot << false << Where::LogList << QString() << u"02:15:37:Snapshot Taken"_qs;
    }
    void saveOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(Save, save);
        QFETCH(bool, full);
        QFETCH(Where, where);
        QFETCH(QString, failure);
        QFETCH(QString, status);
        Fixture t;
        const QString target = t.prepare(save);
        failure.replace(u"<file>"_qs, target);
        // The old file: for the logs 1,060 lines (44 KB), of which a trim to 10 KB keeps the end.
        const QByteArray old = save == Save::DataTrim || save == Save::MessageTrim
                                   ? Fixture::lines(0, 1060)
                                   : QByteArray("the old file, which must stay\r\n");
        Fixture::write(target, old);
        const QString folder = QFileInfo(target).path();
        const QStringList before = entries(folder);
        t.messageBoxes.clear();
        {
            std::optional<FileSizeLimit> limit;
            if (full) {
                limit.emplace(kLimit);
                QVERIFY(limit->ok());
            }
            t.act(save);
        }
        const QByteArray now = TestApp::readFile(target);
        if (full) {
            QCOMPARE(now, old);
        } else {
            // Written whole, and larger than the limit the failing row sets.
            QVERIFY(now != old);
            QVERIFY2(now.size() > qsizetype(kLimit), qPrintable(QString::number(now.size())));
            if (save == Save::DataTrim || save == Save::MessageTrim)
                QVERIFY(old.endsWith(now) && now.endsWith("\r\n") && now.size() <= 10 * 1024);
        }
        QCOMPARE(t.report(where), failure);
        if (!status.isEmpty())
            QCOMPARE(t.status(), status);
        // Nothing is left beside the file.
        QCOMPARE(entries(folder), before);
    }

    // A read-only file (no write permission for anyone) stays byte for byte, with its mode, and
    // the writer reports the failure it reports for a file it cannot write.
    void readOnlyFileIsKept_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("proc");     // the error log's procedure, for Where::ErrorLog
        QTest::addColumn<QString>("failure");  // "<file>": the file's path
        const QString denied = QStringLiteral("Permission denied");
        const QString access = QStringLiteral("Path/File access error");
        QTest::newRow("plot file") << Save::Plot << Where::LogList << QString() << denied;
        QTest::newRow("data log trim") << Save::DataTrim << Where::LogList << QString() << denied;
        QTest::newRow("message log trim") << Save::MessageTrim << Where::LogList << QString() << denied;
        QTest::newRow("template") << Save::Template << Where::LogList << QString()
                                  << u">02:15:37 Permission denied: <file>"_qs;
        QTest::newRow("macro file") << Save::MacroFile << Where::Box << QString()
                                    << u"An unspecified error occured."_qs;
        QTest::newRow("button file") << Save::ButtonFile << Where::ErrorLog << kButtonProc << access;
        QTest::newRow("snapshot") << Save::Snapshot << Where::LogList << QString() << denied;
        QTest::newRow("Build all's blank line") << Save::BuildAll << Where::ErrorLog << u"frmmacro buildmac  "_qs
                                                << denied;
        QTest::newRow("data log") << Save::DataLog << Where::LogList << QString() << access;
        QTest::newRow("message log") << Save::MessageLog << Where::LogList << QString() << access;
        QTest::newRow("error log") << Save::ErrorLog << Where::LogList << QString() << access;
        QTest::newRow("trace log") << Save::TraceLog << Where::LogList << QString() << access;
        QTest::newRow("settings file") << Save::Settings << Where::ErrorLog << u"SettingsStore.sync"_qs
                                       << u"Settings file <file> could not be saved; the file is kept as it was"_qs;
    }
    void readOnlyFileIsKept()
    {
        QFETCH(Save, save);
        QFETCH(Where, where);
        QFETCH(QString, proc);
        QFETCH(QString, failure);
        Fixture t;
        const QString target = t.prepare(save);
        failure.replace(u"<file>"_qs, target);
        const QByteArray old = save == Save::DataTrim || save == Save::MessageTrim ? Fixture::lines(0, 1060)
                               : save == Save::Settings ? QByteArray("[Settings]\r\nkept=1\r\n")
                                                        : QByteArray("the old file, which must stay\r\n");
        Fixture::write(target, old);
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QString folder = QFileInfo(target).path();
        const QStringList before = entries(folder);
        t.messageBoxes.clear();
        t.act(save);
        QCOMPARE(TestApp::readFile(target), old);
        QCOMPARE(QFileInfo(target).permissions() & ~QFileDevice::Permissions(0x0F00),
                 QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QCOMPARE(t.report(where, proc), failure);
        QCOMPARE(entries(folder), before);
    }

    // What is no regular file at a writer's name is left as it is, at once, and the writer
    // reports the failure it reports for a file it cannot open or replace.
    void notAFileIsLeft_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("proc");     // the error log's procedure, for Where::ErrorLog
        QTest::addColumn<QString>("failure");  // "<template>", "<file>": the template's path, the file's
        const QString denied = QStringLiteral("Permission denied");
        const QString access = QStringLiteral("Path/File access error");
        const QString build = QStringLiteral("frmmacro buildmac  ");
        struct Row {
            const char* name;
            Save save;
            Where where;
            QString proc;
            QString failure;
        };
        const Row rows[] = {
            // The plot file's failure to make its file (a read-only file aside).
            {"plot file", Save::Plot, Where::LogList, {}, u"Path not found"_qs},
            {"data log trim", Save::DataTrim, Where::LogList, {}, u"File not found"_qs},
            {"message log trim", Save::MessageTrim, Where::LogList, {}, u"File not found"_qs},
            {"template", Save::Template, Where::LogList, {}, u">02:15:37 Permission denied: <file>"_qs},
            {"macro file", Save::MacroFile, Where::Box, {}, u"An unspecified error occured."_qs},
            {"button file", Save::ButtonFile, Where::ErrorLog, kButtonProc, access},
            {"snapshot", Save::Snapshot, Where::LogList, {}, denied},
            {"Build all's blank line", Save::BuildAll, Where::ErrorLog, build, denied},
            {"Save As's rebuild", Save::SaveAsRebuild, Where::ErrorLog, build, denied},
            {"data log, !SAVD", Save::DataLog, Where::LogList, {}, access},
            {"data log, Save Data to File", Save::DataLogMenu, Where::LogList, {}, access},
            {"data log, !NAMD", Save::DataLogNamed, Where::LogList, {}, access},
            {"message log", Save::MessageLog, Where::LogList, {}, access},
            {"message log, Save Messages to File", Save::MessageLogMenu, Where::LogList, {}, access},
            {"message log, !NAMM and !SAVM", Save::MessageLogNamed, Where::LogList, {}, access},
            {"error log", Save::ErrorLog, Where::LogList, {}, access},
            {"trace log", Save::TraceLog, Where::LogList, {}, access},
            {"print to a file", Save::PrintToFile, Where::Box, {}, u"An error occurred printing the plot"_qs},
            {"settings file", Save::Settings, Where::ErrorLog, u"SettingsStore.sync"_qs,
             u"Settings file <file> could not be saved: <target> is not a regular file, and is left as it is"_qs},
        };
        for (const Row& r : rows)
            for (const char* kind : {"pipe", "link to a pipe", "pipe that is read", "device", "link to a terminal",
                                     "link to /dev/full", "folder", "socket"})
                QTest::newRow((QByteArray(r.name) + ", " + kind).constData())
                    << r.save << QString::fromLatin1(kind) << r.where << r.proc << r.failure;
    }
    void notAFileIsLeft()
    {
        QFETCH(Save, save);
        QFETCH(QString, kind);
        QFETCH(Where, where);
        QFETCH(QString, proc);
        QFETCH(QString, failure);
        Fixture t;
        const QString target = t.prepare(save);
        QFile::remove(target);  // the settings file, the error log: there from the start
        tw::test::Terminal terminal;  // a board's serial port, say
        int reader = -1;              // the test's end of a pipe that is read
        const auto closeReader = qScopeGuard([&reader] {
            if (reader >= 0)
                ::close(reader);
        });
        if (kind == u"link to a terminal") {
            QVERIFY(terminal.made());
            QVERIFY(QFile::link(terminal.path(), target));
        } else if (kind == u"pipe that is read") {
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
            reader = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
        } else if (!makeNotAFile(kind, target, t.root() + u"/elsewhere"_qs)) {
            QVERIFY(kind == u"device");
            QSKIP("device nodes are made only where the process may");
        }
        // A device, or a pipe that would open at once, is never opened at all: the name is looked
        // at first. What was opened would be looked at again and refused, but the open itself may
        // do harm (opening a board's serial port resets many boards).
        std::optional<tw::test::OpenWatch> opens;
        if (kind == u"pipe that is read" || kind == u"device" || kind == u"link to a terminal")
            QVERIFY(opens.emplace(target).watching());
        failure.replace(u"<template>"_qs, t.programDir() + u"Macro/page.txt"_qs);
        failure.replace(u"<file>"_qs, target);
        failure.replace(u"<target>"_qs, QFileInfo(target).canonicalFilePath());
        const tw::test::NodeKind node = tw::test::nodeKind(target, false);
        const tw::test::NodeKind named = tw::test::nodeKind(target, true);
        const QString folder = QFileInfo(target).path();
        const QStringList before = entries(folder);
        t.messageBoxes.clear();
        {
            const tw::test::Watchdog watch(QByteArray("a writer at ") + QTest::currentDataTag(), 30);
            t.act(save);
        }
        if (opens) {
            QCOMPARE(opens->opens(), 0);
            QVERIFY(opens->seesAnOpen());
        }
        QCOMPARE(t.report(where, proc), failure);
        QCOMPARE(tw::test::nodeKind(target, false), node);
        QCOMPARE(tw::test::nodeKind(target, true), named);
        QCOMPARE(entries(folder), before);
        // The program goes on: the next line runs.
        t.run(u"!STAT next\r"_qs);
        QCOMPARE(t->mainWindow().txtUserStatus->text(), u" next"_qs);
    }
};

QTEST_MAIN(TstReplacingSaves)
#include "tst_replacingsaves.moc"
