#include "files/Logs.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/LogList.h"
#include "core/ReplacingFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/LogReplay.h"
#include "link/Options.h"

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

// The file's whole text, or the failure the caller's error path reports.
QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw RunError(RunError::FileNotFound);
    if (!f.open(QIODevice::ReadOnly))
        throw RunError(RunError::PermissionDenied);
    return f.readAll();
}

}  // namespace

Logs::Logs(EngineContext& app)
    : m_app(app), m_dataFile(app.paths(), app.clock()), m_messageFile(app.paths(), app.clock())
{
    // The program's own wiring of the logs into the parts that close them.
    app.shell().hooks.CloseDatFile = [this] { CloseDatFile(); };
    // An error report closes the data log as CloseDatFile does: the next line reopens it.
    // The error log outlives the logs: the closer checks that they are still there.
    app.errors().addOpenFileCloser([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        CloseDatFile();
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
        // Another box of the guard is up: the log stays closed, asked about later (openFor).
        if (answer == GuardAnswer::Unasked)
            return;
        if (answer == GuardAnswer::Refused) {
            // The records that wait for this log are dropped: said once, here, and the lines
            // after it are skipped until the log closes or takes another name.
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

void Logs::CloseDatFile()
{
    flush();  // a failure here is reported by the next check
    if (!m_dataFile.close())
        owe(RunError::DeviceIOError);
    dataLogFileNum = 0;
    dataLogOpen = false;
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
        openFor(record);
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
        openFor(record);
        return;
    }
    addRecord(record);
    writeWhenFull();
}

void Logs::openFor(const QString& record)
{
    // The record is copied: the lines taken while the guard asks build theirs in the same text.
    // Records that waited while another box of the guard was up come before it.
    m_waitingRecords.append(record);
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
    // The guard could not ask yet: the records wait for the next record's opening.
    if (!dataLogOpen)
        return;
    const QStringList records = std::exchange(m_waitingRecords, {});
    if (dataLogFileNum == 0)
        return;  // refused: dropped
    for (const QString& r : records)
        addRecord(r);
    writeWhenFull();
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

void Logs::deleteLog(const QString& boxText, const char* procName)
{
    const GivenFile file = logFile(boxText);
    if (!CheckKill(m_app, file))
        return;
    trapped(m_app, QLatin1String(procName), [&] {
        const QString& path = file.path;
        if (!QFile::exists(path))
            throw RunError(RunError::FileNotFound);
        if (!QFile::remove(path))
            throw RunError(RunError::PermissionDenied);
    });
}

void Logs::DelDatFile() { deleteLog(m_app.optionValues().text(Options::Text::DataFileName), "frmmain.DelDatFile"); }
void Logs::DelMsgFile()
{
    closeMessageLog();  // the next message opens the file at the path, if any
    deleteLog(m_app.optionValues().text(Options::Text::MessageFileName), "frmmain.DelMsgFile");
}

void Logs::trim(const QString& name, double kb)
{
    if (!(kb > 0 && kb < 65))
        return;
    const GivenFile file = logFile(name);
    if (!CheckKill(m_app, file))
        return;
    const QString& path = file.path;
    const QByteArray text = readWhole(path);
    const qsizetype limit = qsizetype(kb * 1024);
    if (text.size() <= limit)
        return;  // within the limit: the file stays as it is
    // The first CR at or after the cut point ends the last line that goes; whole lines stay.
    const qsizetype cut = text.size() - limit;  // 1-based position of the cut
    const qsizetype cr = text.indexOf('\r', cut - 1);
    QByteArray kept = cr < 0 ? text : text.mid(cr + 1);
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
