#pragma once
// The data log and the message log: plain 8-bit text files of CR LF lines in the documents
// folder (or where their names say). The data log stays open for appending from its first
// line until something closes it; the message log is opened, appended and closed for every
// message. Trimming and deleting ask the file-access guard first.

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

namespace tw {

class EngineContext;

class Logs {
public:
    explicit Logs(EngineContext& app);
    ~Logs();

    // --- Data log ---------------------------------------------------------------------------
    // Opens the data log for appending (creating it). The guard is asked once per name: after
    // a refusal the log counts as open with no file, and lines are skipped until it closes.
    void OpenDatFile();
    // Closes the data log; the next logged line opens it again.
    void CloseDatFile();
    // One data record (without its line end): the log is opened first when it is closed.
    void writeDataRecord(const QString& record);
    // Writes the lines buffered so far to the file (the end of each interpreter pass).
    void flush();
    bool dataLogOpen = false;
    int dataLogFileNum = 0;  // 0: no file (closed, or refused by the guard)

    // --- Message log ------------------------------------------------------------------------
    void writeMessageLog(const QString& line);

    // --- Deleting and trimming --------------------------------------------------------------
    void DelDatFile();
    void DelMsgFile();
    // Keeps only the whole lines at the end of the log that fit in kb kilobytes (0 < kb < 65).
    void LimData(double kb);
    void LimMsg(double kb);
    // "Delete Data File" and "Delete Message File": the question, then the deletion.
    void mnuDelDat_Click();
    void mnuDelMsgs_Click();

    // The file a log name stands for: a name holding ":" or starting with "/" as it stands,
    // any other in the documents folder.
    QString resolve(const QString& name) const;
    QString dataLogPath() const;
    QString messageLogPath() const;

private:
    void guardAnswered(const QString& name, bool allowed);
    void deleteLog(const QString& boxText, const char* procName);
    void trim(const QString& boxText, double kb);

    EngineContext& m_app;
    std::unique_ptr<QFile> m_dataFile;
    QByteArray m_recordBytes;  // a record's bytes, its storage kept from record to record
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QString m_guardName;  // the data-log name the guard answered for
    bool m_guardAsked = false;
    bool m_guardAllowed = false;
};

}  // namespace tw
