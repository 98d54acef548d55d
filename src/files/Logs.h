#pragma once
// The data log and the message log: plain 8-bit text files of CR LF lines in the documents
// folder (or where their names say). The data log stays open for appending from its first
// line until something closes it, its records written at the end of each pass; the message log
// stays open between messages, each written through at once. Both follow their path and write
// whole lines only (LogFile); a line that could not be written is reported as the pass's error
// and in the error log, and counted there (ErrorLog::countLosses). Trimming and deleting ask the
// file-access guard first.

#include "core/LogFile.h"
#include "core/RunError.h"
#include "files/FileGuard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tw {

class EngineContext;

class Logs {
public:
    explicit Logs(EngineContext& app);
    ~Logs();

    // --- Data log ---------------------------------------------------------------------------
    // Opens the data log for appending (creating it). The guard's Yes stands for the name for
    // the run; after a refusal (told once, in the error log and the log list) the log counts
    // as open with no file, and lines are skipped until it closes or is given another name:
    // the next line then opens it again through the guard. While another box of the guard
    // is up, a log the guard would ask about stays closed.
    void OpenDatFile();
    // Closes the data log; the next logged line opens it again. Records that wait for the
    // guard's question about the log are lost with the close, counted and told.
    void CloseDatFile();
    // Closes the data log's file as CloseDatFile does, but records that wait for the guard's
    // question keep waiting for the same file: for a reopening that follows at once ("LOGD")
    // and for an error report, which closes the open files and is no end of the log.
    void closeFile();
    // One data record (without its line end): the log is opened first when it is closed.
    // While the guard's question for that opening is up, lines that nested passes take wait
    // for the answer and are then written after the first, in order. While another box of the
    // guard is up, the question cannot be shown: the records wait, and the log is asked about
    // once that box is answered (guardBoxDown) or with the next record, whichever comes first.
    // Records wait for the file the log's name stood for when they were taken: after a No, or
    // when the log is closed or named anew before its question is answered, they are lost,
    // counted and told; never written into another file.
    // Throws the failure when the log cannot be opened, or when records written on the way
    // (a full buffer) did not reach the file.
    void writeDataRecord(const QString& record);
    // A box of the guard was answered: records that waited for it ask about their log at the
    // next turn of the event loop, once what raised the box has done its work.
    void guardBoxDown();
    // Writes the lines buffered so far to the file (the end of each interpreter pass); throws
    // nothing. A record that did not reach the file is in the error log at once and owed to the
    // log list: checkWritten reports it.
    void flush();
    // Throws the failure of any record or message that did not reach its file since the last
    // check (found where nothing could be thrown: a flush, a close), for the pass's error road.
    void checkWritten();
    bool dataLogOpen = false;
    int dataLogFileNum = 0;  // 0: no file (closed, or refused by the guard)

    // --- Message log ------------------------------------------------------------------------
    void writeMessageLog(const QString& line);

    // --- Deleting and trimming --------------------------------------------------------------
    void DelDatFile();
    void DelMsgFile();
    // The same for the log the box named when the user was asked (`boxText`): a line taken
    // while the question was up may have named the log anew.
    void DelDatFile(const QString& boxText);
    void DelMsgFile(const QString& boxText);
    // Keeps only the whole lines at the end of the log that fit in kb kilobytes (0 < kb < 65).
    void LimData(double kb);
    void LimMsg(double kb);

    // The file a log name stands for: a full path as it stands, any other name in the
    // documents folder. The guard is asked about this file ("!NAMD", "!NAMM", the opening,
    // trimming and deleting), and the log writes it.
    GivenFile logFile(const QString& name) const;
    QString resolve(const QString& name) const;  // its path
    QString dataLogPath() const;
    // The file the data log writes while it is open, else the one its name stands for.
    QString dataLogInUse() const { return dataLogFileNum != 0 && !m_openPath.isEmpty() ? m_openPath : dataLogPath(); }
    QString messageLogPath() const;

private:
    // Opens the log for the records that wait and writes them, or loses them after a No.
    void openForWaiting();
    // The waiting records ask about their log (posted by guardBoxDown).
    void askForWaiting();
    // The records that wait are lost: counted and told as records the file did not take.
    void loseWaiting();
    void addRecord(const QString& record);
    // Writes the buffered records once a pass has taken many of them.
    void writeWhenFull();
    void deleteLog(const QString& boxText, const char* procName);
    void trim(const QString& boxText, double kb);
    // Points a log at the file a name stands for (the documents folder made again when it went).
    void placeLog(LogFile& log, const QString& name);
    // The error-log line of a failure; `owe` also keeps it for checkWritten to throw.
    void failed(RunError::Kind failure);
    void owe(RunError::Kind failure);
    void closeMessageLog();

    EngineContext& m_app;
    LogFile m_dataFile;
    LogFile m_messageFile;
    std::optional<RunError::Kind> m_owed;  // a failure not yet reported in the log list
    QByteArray m_recordBytes;  // a record's bytes, its storage kept from record to record
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QString m_allowedPath;  // the data-log file the guard last allowed
    QString m_openPath;     // the data-log file open now (its path when it was opened)
    // The data-log file of the last refusal by the guard, and the box text that named it.
    QString m_refusedPath;
    QString m_refusedName;
    // While the log is being opened (the guard may be asking), or while another box of the
    // guard kept it from asking: the records waiting for it, and the file they were taken for.
    bool m_opening = false;
    QStringList m_waitingRecords;
    QString m_waitingFor;
    bool m_askPosted = false;
};

}  // namespace tw
