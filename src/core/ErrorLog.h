#pragma once
// The trace log, the error log and the user-visible error report. A procedure that traps a
// failure records it as the pending error, writes one error-log line with its own name and
// goes on; the interpreter reports through ErrLog to the log list and status panel 2.

#include "core/LogFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

namespace tw {

class EngineContext;
class Clock;
class Paths;
struct ProgramState;

class ErrorLog {
public:
    ErrorLog(const Paths& paths, ProgramState& state, const Clock& clock);
    ~ErrorLog();
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // Where ErrLog shows a report: the log list gets `logText`, the status panel `statusText`;
    // `context` is the error context the report was made from (empty for a pending error).
    // Set by the program once its windows exist; until then a report is only recorded.
    struct Hooks {
        std::function<void(const QString& logText, const QString& statusText, const QString& context)> show;
    } hooks;

    // The pending error: the most recent trapped failure not yet cleared.
    void raise(const QString& description);
    bool hasPending() const { return m_hasPending; }
    QString pendingDescription() const { return m_pending; }
    void clearPending();

    void DebugTrace(const QString& text);
    void WriteErrorLog(const QString& text);
    // An error-log line for a failure that is not the pending one (a log that could not be
    // written while another error is being reported): the pending error stays as it is.
    void writeFailureLine(const QString& procName, const QString& description);
    void ErrLog();
    void LogError(const QString& text);

    // The logs whose lost entries are counted.
    enum class LossLog { Data, Message, Error, Trace };
    // What a write of a log's entries came to. Entries lost begin or lengthen the log's run of
    // losses; an entry the log writes whole a second or more after the last loss ends it (a log
    // that loses and writes by turns on a nearly full disk keeps one run), and so does a second
    // with no loss and no entry (a board gone quiet): a timer looks. An ended run is told in one
    // error-log line under `procName`: how many entries, since when. When the error log cannot
    // take that line, it goes in with the next entry the error log writes whole, or at the
    // timer's next look, and later losses of the same log are told in it too. The error log's
    // and the trace log's own entries are counted as well; runs still going when the log ends
    // are told then.
    void countLosses(LossLog log, const QString& procName, const LogFile::Result& r);

    // Owners of files that stay open between calls (the data and message logs) register how
    // to close them; ErrLog closes every one, leaving each in its owner's closed state.
    void addOpenFileCloser(std::function<void()> closer) { m_closers.push_back(std::move(closer)); }
    // Closes every log file kept open (those of the owners above, then the error and trace
    // logs) without a report: the next entry of each opens the file then at its path, at once
    // rather than within the second the path check may take.
    void closeLogFiles();

    // Native paths of the two log files.
    QString traceLogPath() const;
    QString errorLogPath() const;

    // The trace switch: procedures write their entries to the trace log while it is on.
    bool traceOn() const;

    // The size each of the two logs stays below: past it the file becomes the one older file
    // beside it (log.old.txt) and a new one is begun, so that a failure repeated for every
    // data line cannot fill the disk.
    static constexpr qint64 kMaxLogBytes = 10 * 1024 * 1024;
    // Tests only: a lower size, so that a test need not write megabytes.
    void lowerSizeLimitForTest(qint64 bytes);
    // The timer that ends runs of losses when no entry comes (tests wait for its look).
    const QTimer& lossTimer() const { return m_lossTimer; }

private:
    // Each log file stays open between entries, each entry written through at once (a crash
    // loses none), and follows its path (LogFile). An entry that could not be written is
    // reported in the log list and on the status bar, as a pending error with no context is.
    void append(LogFile& log, const QString& winPath, const QString& text);
    // An error-log entry without its line end: the time of day, the procedure, " >>> ", the text.
    QString errorLine(const QString& procName, const QString& description) const;
    struct LossRun {
        QString procName;
        qint64 count = 0;
        QDateTime since;  // the program's clock at the first loss
        qint64 lastMs = 0;  // and at the last, in milliseconds
        bool going = false;  // the log has not written again since
    };
    // Ends a run at an entry its log wrote whole; true when it ended.
    bool endRun(LossRun& run);
    // Writes the line of every ended run, as far as the error log takes them.
    void tellLosses();
    // The timer's look: runs a second past their last loss end and are told, and lines that
    // wait for the error log are tried again; it looks again while anything is left.
    void lossesTimer();

    const Paths& m_paths;
    ProgramState& m_state;
    const Clock& m_clock;
    LogFile m_errorFile;
    LogFile m_traceFile;
    QByteArray m_entry;  // an entry's bytes, its storage kept from entry to entry
    QString m_pending;
    bool m_hasPending = false;
    std::vector<std::function<void()>> m_closers;
    std::array<LossRun, 4> m_losses;  // by LossLog
    bool m_lossesOwed = false;  // an ended run waits for the error log
    QTimer m_lossTimer;  // single shot, armed while a run goes or a line waits
};

// With the trace switch on, a main-window procedure's entry ("** frmMain." & name) and its
// normal end ("** Procedure Complete ") go to the trace log; a failure leaves no end line.
class ProcTrace {
public:
    ProcTrace(EngineContext& app, const char* name);
    ~ProcTrace();
    ProcTrace(const ProcTrace&) = delete;
    ProcTrace& operator=(const ProcTrace&) = delete;

private:
    ErrorLog& m_errors;
    bool m_on;
    int m_failures;
};

// Runs `body`; a std::exception (or any exception) escaping it becomes the pending error and
// one error-log line with `procName`. Returns false when the body failed.
bool trapped(EngineContext& app, const QString& procName, const std::function<void()>& body);

// Inside a catch block: the failure being handled becomes the pending error and one error-log
// line with `procName`.
void logTrapped(EngineContext& app, const QString& procName);

// A failure found without a throw, recorded as its trap would record it: `description` becomes
// the pending error and one error-log line with `procName`.
void logFailure(EngineContext& app, const QString& procName, const QString& description);

// Board input quoted in an error-log entry (a line or the bytes of a record dropped, a stored
// value the program refused): at most its first kQuotedChars characters, then how many more
// there were, so that an entry stays one short line whatever the board sent. Line breaks are
// left out (the entry stays one line) and are not counted. `more`: characters of the same input
// that follow `text` and are not passed in (input too large to be built whole).
constexpr qsizetype kQuotedChars = 80;
QString quotedInput(QStringView text, qint64 more = 0);

// The last-resort guard of an event-loop entry (timer ticks, socket and serial slots) and of
// each line of a pass: as `trapped`, without a function object, so that it costs nothing on
// the data path. Nothing thrown inside crosses the event loop.
template <class F>
bool guardEntry(EngineContext& app, const QString& procName, F&& body)
{
    try {
        body();
        return true;
    } catch (...) {
        logTrapped(app, procName);
        return false;
    }
}

}  // namespace tw
