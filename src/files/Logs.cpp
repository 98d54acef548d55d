#include "files/Logs.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/LogList.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/LogReplay.h"
#include "link/Options.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <utility>

namespace tw {

namespace {

constexpr char kCRLF[] = "\r\n";
// The data log's records wait in memory up to this many bytes within a pass.
constexpr qsizetype kBufferBytes = 16 * 1024;
// The log writes are steps of the pass, whose error path reports their failures.
const QString kWriterName = QStringLiteral("frmmain.ProcessData");

// The log opened to read, or the failure the caller's error path reports.
void openLog(const QString& path, QFile& f)
{
    switch (openRegularFile(path, f)) {
    case FileFault::None:
        return;
    case FileFault::Unreadable:
        throw RunError(RunError::PermissionDenied);
    default:
        throw RunError(RunError::FileNotFound);
    }
}

}  // namespace

Logs::Logs(EngineContext& app)
    : m_app(app), m_dataFile(app.paths(), app.clock()), m_messageFile(app.paths(), app.clock())
{
    // The program's own wiring of the logs into the parts that close them.
    app.shell().hooks.CloseDatFile = [this] { CloseDatFile(); };
    // An error report closes the data log's file: the next line reopens it.
    // The error log outlives the logs: the closer checks that they are still there.
    app.errors().addOpenFileCloser([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        closeFile();
        closeMessageLog();
    });
    // "Security Request": a click inverts the mark.
    Shell& w = app.shell();
    w.wireCommand(QStringLiteral("mnuReqApp"), [&w] {
        w.setChecked(QStringLiteral("mnuReqApp"), !w.isChecked(QStringLiteral("mnuReqApp")));
    });
    // The replays of the data log.
    w.wireCommand(QStringLiteral("mnuPlotLogRaw"), [&app] { mnuPlotLogRaw_Click(app); });
    w.wireCommand(QStringLiteral("mnuLogPlot"), [&app] { mnuLogPlot_Click(app); });
}

Logs::~Logs()
{
    CloseDatFile();
    m_app.shell().hooks.CloseDatFile = nullptr;
}

GivenFile Logs::logFile(const QString& name) const { return GivenFile(m_app.paths(), m_app.state().DocPath, name); }

QString Logs::resolve(const QString& name) const { return logFile(name).path; }

QString Logs::dataLogPath() const { return resolve(m_app.optionValues().text(Options::Text::DataFileName)); }
QString Logs::messageLogPath() const { return resolve(m_app.optionValues().text(Options::Text::MessageFileName)); }

void Logs::placeLog(LogFile& log, const QString& name)
{
    // The same file as logFile() names (the log maps it to this system's path as it opens);
    // the documents folder is made again when it went.
    const QString docs = m_app.state().DocPath;
    log.setPath(Paths::fileIn(docs, name), Paths::isFullPath(tw::trim(name)) ? QString() : docs);
}

void Logs::failed(RunError::Kind failure)
{
    m_app.errors().writeFailureLine(kWriterName, QString::fromLatin1(RunError::describe(failure)));
}

void Logs::OpenDatFile()
{
    const QString name = m_app.optionValues().text(Options::Text::DataFileName);
    // A Yes stands for the file for the rest of the run (an open that fails is tried again
    // with each line, unasked); a No only until the log closes, when it is asked again. Both
    // are kept for the file the name stands for, whatever blanks its box holds around it.
    const GivenFile file = logFile(name);
    if (file.path != m_allowedPath) {
        const GuardAnswer answer = judgeAccess(m_app, file);
        // Another box of the guard is up: the log stays closed, asked about once that box is
        // answered (guardBoxDown).
        if (answer == GuardAnswer::Unasked)
            return;
        if (answer == GuardAnswer::Refused) {
            // The records that wait for this log are lost (openForWaiting counts them): said
            // once, here, and the lines after it are skipped until the log closes or takes
            // another name.
            const QString refused = QString::fromLatin1(RunError::describe(RunError::BadFileName));
            m_app.errors().writeFailureLine(kWriterName, refused);
            m_app.logList().addLog(refused);
            m_refusedName = name;
            m_refusedPath = file.path;
            dataLogFileNum = 0;
            dataLogOpen = true;
            return;
        }
        m_allowedPath = file.path;
        // Named anew while the guard asked: the file asked about is no longer the log's, and
        // the log stays closed until a record opens it under the name it has now.
        if (dataLogPath() != file.path)
            return;
    }
    placeLog(m_dataFile, name);
    // A failed open is tried again after a second; each line meanwhile reports it.
    if (!m_dataFile.open()) {
        failed(RunError::PathFileAccessError);
        throw RunError(RunError::PathFileAccessError);
    }
    m_openPath = file.path;
    dataLogFileNum = 1;
    dataLogOpen = true;
}

void Logs::flush()
{
    const LogFile::Result r = m_dataFile.flush();
    m_app.errors().countLosses(ErrorLog::LossLog::Data, kWriterName, r);
    if (r.lost > 0)
        owe(r.failure);
}

void Logs::checkWritten()
{
    if (!m_owed)
        return;
    const RunError::Kind failure = *m_owed;
    m_owed.reset();
    throw RunError(failure);
}

void Logs::owe(RunError::Kind failure)
{
    failed(failure);
    m_owed = failure;
}

void Logs::closeFile()
{
    flush();  // a failure here is reported by the next check
    if (!m_dataFile.close())
        owe(RunError::DeviceIOError);
    dataLogFileNum = 0;
    dataLogOpen = false;
}

void Logs::CloseDatFile()
{
    closeFile();
    // Records taken for the log before its question was answered are not kept past its close:
    // the close is an end (a deletion, a trim, a look-up, a new plot, the program's end).
    loseWaiting();
}

void Logs::loseWaiting()
{
    const qsizetype lost = std::exchange(m_waitingRecords, {}).size();
    if (lost == 0)
        return;
    // As records the file did not take: counted in the error log, and the failure told there
    // and in the log list (by the next check).
    m_app.errors().countLosses(ErrorLog::LossLog::Data, kWriterName, {lost, RunError::BadFileName});
    owe(RunError::BadFileName);
}

void Logs::writeDataRecord(const QString& record)
{
    if (!dataLogOpen) {
        if (m_opening) {
            // The guard's question for this log is up and the lines behind keep running: the
            // record waits for the answer, after those that came before it.
            m_waitingRecords.append(record);
            return;
        }
        // Records that waited while another box of the guard was up come before it, when they
        // were taken for the same file; a log named anew since has lost them.
        const QString path = dataLogPath();
        if (!m_waitingRecords.isEmpty() && m_waitingFor != path)
            loseWaiting();
        if (m_waitingRecords.isEmpty())
            m_waitingFor = path;
        // The record is copied: the lines taken while the guard asks build theirs in the same text.
        m_waitingRecords.append(record);
        openForWaiting();
        return;
    }
    if (dataLogFileNum == 0) {
        // Refused by the guard: skipped until the log closes, or until it is given another
        // name, which is a new file for the guard to be asked about.
        // The box's text is compared first, which spares the path look-up for every record.
        const QString& name = m_app.optionValues().text(Options::Text::DataFileName);
        if (name == m_refusedName || dataLogPath() == m_refusedPath)
            return;
        CloseDatFile();
        writeDataRecord(record);
        return;
    }
    addRecord(record);
    writeWhenFull();
}

void Logs::openForWaiting()
{
    m_opening = true;
    struct Opened {
        Logs& logs;
        ~Opened() { logs.m_opening = false; }
    } opened{*this};
    try {
        OpenDatFile();
    } catch (...) {
        // The records the open was for are lost.
        const qsizetype lost = std::exchange(m_waitingRecords, {}).size();
        m_app.errors().countLosses(ErrorLog::LossLog::Data, kWriterName, {lost, RunError::PathFileAccessError});
        throw;
    }
    if (!dataLogOpen) {
        // The guard could not ask yet: the records wait until its box is answered. Or the log
        // was named anew while the guard asked: the records taken for the file asked about are
        // lost.
        if (dataLogPath() != m_waitingFor)
            loseWaiting();
        return;
    }
    if (dataLogFileNum == 0) {
        // Refused: the refusal is told, the records are counted.
        const qsizetype lost = std::exchange(m_waitingRecords, {}).size();
        m_app.errors().countLosses(ErrorLog::LossLog::Data, kWriterName, {lost, RunError::BadFileName});
        return;
    }
    for (const QString& r : std::exchange(m_waitingRecords, {}))
        addRecord(r);
    writeWhenFull();
}

void Logs::guardBoxDown()
{
    if (m_waitingRecords.isEmpty() || m_opening || m_askPosted)
        return;
    // Not at once: the box's caller has yet to do what was asked (a deletion, a trim, a new
    // name), and the records belong to the log as that leaves it.
    m_askPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = std::weak_ptr<int>(m_alive)] {
            if (alive.expired())
                return;
            m_askPosted = false;
            guardEntry(m_app, kWriterName, [this] { askForWaiting(); });
        },
        Qt::QueuedConnection);
}

void Logs::askForWaiting()
{
    if (m_waitingRecords.isEmpty() || m_opening || dataLogOpen || m_app.state().programEnding)
        return;
    if (dataLogPath() != m_waitingFor) {
        loseWaiting();  // named anew before it was asked about
        return;
    }
    try {
        openForWaiting();
    } catch (const RunError& e) {
        m_owed = e.kind();  // its error-log line is written: the log list is told by the next check
    }
    flush();
}

void Logs::addRecord(const QString& record)
{
    toBytes(record, m_recordBytes);
    m_recordBytes += kCRLF;
    m_dataFile.add(m_recordBytes);
}

void Logs::writeWhenFull()
{
    if (m_dataFile.waitingBytes() >= kBufferBytes) {
        flush();
        checkWritten();
    }
}

void Logs::writeMessageLog(const QString& line)
{
    placeLog(m_messageFile, m_app.optionValues().text(Options::Text::MessageFileName));
    m_messageFile.add(toBytes(line) + kCRLF);
    const LogFile::Result r = m_messageFile.flush();
    m_app.errors().countLosses(ErrorLog::LossLog::Message, kWriterName, r);
    if (r.lost == 0)
        return;
    failed(r.failure);
    throw RunError(r.failure);
}

void Logs::closeMessageLog()
{
    if (!m_messageFile.close())
        owe(RunError::DeviceIOError);
}

namespace {

// Only a regular file the user may write is deleted: a folder, a pipe, a device or a socket
// under the log's name is none of the program's, and a read-only file is kept as the user made
// it. Told with the file's name; a missing file is told as before.
void throwUnlessDeletable(const QString& path, bool missingToo)
{
    switch (lookAtFileToReplace(path)) {
    case FileFault::None:
        return;
    case FileFault::NotAFile:
        throw RunError(RunError::PathFileAccessError,
                       QLatin1String(RunError::describe(RunError::PathFileAccessError)) + QStringLiteral(" -- ") +
                           path + QStringLiteral(" is not a regular file: it is not deleted"));
    case FileFault::Unreadable:
        throw RunError(RunError::PermissionDenied, QLatin1String(RunError::describe(RunError::PermissionDenied)) +
                                                       QStringLiteral(" -- ") + path +
                                                       QStringLiteral(" may not be written: it is not deleted"));
    default:
        if (missingToo)
            throw RunError(RunError::FileNotFound);
    }
}

}  // namespace

void Logs::deleteLog(const QString& boxText, const char* procName)
{
    const GivenFile file = logFile(boxText);
    const QString proc = QLatin1String(procName);
    // Refused before the guard's question: nothing is asked about a file that is not deleted.
    if (!trapped(m_app, proc, [&] { throwUnlessDeletable(file.path, false); }))
        return;
    if (!CheckKill(m_app, file))
        return;
    trapped(m_app, proc, [&] {
        // The question let lines run: the name is looked at again.
        const QString& path = file.path;
        throwUnlessDeletable(path, true);
        if (!QFile::remove(path))
            throw RunError(RunError::PermissionDenied);
    });
}

void Logs::DelDatFile() { DelDatFile(m_app.optionValues().text(Options::Text::DataFileName)); }
void Logs::DelDatFile(const QString& boxText) { deleteLog(boxText, "frmmain.DelDatFile"); }
void Logs::DelMsgFile() { DelMsgFile(m_app.optionValues().text(Options::Text::MessageFileName)); }
void Logs::DelMsgFile(const QString& boxText)
{
    closeMessageLog();  // the next message opens the file at the path, if any
    deleteLog(boxText, "frmmain.DelMsgFile");
}

void Logs::trim(const QString& name, double kb)
{
    if (!(kb > 0 && kb < 65))
        return;
    const GivenFile file = logFile(name);
    if (!CheckKill(m_app, file))
        return;
    const QString& path = file.path;
    QFile f;
    openLog(path, f);
    const qint64 size = f.size();
    const qsizetype limit = qsizetype(kb * 1024);
    if (size <= limit)
        return;  // within the limit: the file stays as it is
    // The first CR at or after the cut point ends the last line that goes; whole lines stay.
    // Only the bytes from the cut point on are read: a log of any size is trimmed.
    const qint64 cut = size - limit;  // 1-based position of the cut
    QByteArray kept;
    if (!f.seek(cut - 1))
        throw RunError(RunError::PermissionDenied);
    const QByteArray tail = f.read(limit + 1);
    if (f.error() != QFileDevice::NoError)
        throw RunError(RunError::PermissionDenied);
    if (const qsizetype cr = tail.indexOf('\r'); cr >= 0) {
        kept = tail.mid(cr + 1);
    } else {
        // A last line longer than the limit: the log is kept whole.
        if (!f.seek(0))
            throw RunError(RunError::PermissionDenied);
        if (size > FileBound::kLogKeptWhole) {
            tellTooLarge(m_app, QStringLiteral("frmmain.ProcessData"), path, FileBound::kLogKeptWhole);
            throw RunError(RunError::FileNotFound);
        }
        // What the log holds, not the bound: a read of the bound would make room for it first.
        kept = readRest(f, FileBound::kLogKeptWhole);
        if (f.error() != QFileDevice::NoError)
            throw RunError(RunError::PermissionDenied);
    }
    f.close();
    if (kept.startsWith('\n'))
        kept.remove(0, 1);
    while (kept.endsWith('\r') || kept.endsWith('\n'))
        kept.chop(1);
    if (!kept.isEmpty())
        kept += kCRLF;
    // Written aside and put in place at once: a failure leaves the log whole.
    if (!ReplacingFile::replace(path, kept))
        throw RunError(RunError::PermissionDenied);
}

void Logs::LimData(double kb)
{
    CloseDatFile();
    trim(m_app.optionValues().text(Options::Text::DataFileName), kb);
}

void Logs::LimMsg(double kb)
{
    closeMessageLog();  // the trimmed file replaces the open one
    trim(m_app.optionValues().text(Options::Text::MessageFileName), kb);
}

}  // namespace tw
