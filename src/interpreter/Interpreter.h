#pragma once
// The interpreter `ProcessData`: one call is a pass that takes complete lines off the front of
// the receive buffer `rawdatain`, one at a time, checks each line, expands it, gives it its
// time, classifies it by its first character and hands it to its class. After each line it
// updates the progress bars, guards the buffer against overflow and runs the maximum-points
// rules; then it takes the next line or ends the pass.
//
// Passes may nest (an immediate line, or the pump restarted under a box or a wait that a pass's
// line or its events opened): every step reads the buffer afresh and the current line belongs
// to its own pass.

#include "core/Clock.h"
#include "core/LineState.h"
#include "interpreter/KeywordTable.h"
#include "plot/TimeBase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>


namespace tw {

class ShellSwitch;
struct LineState;

class EngineContext;

// Call points of the data lines into subsystems that own the work. An unset hook does nothing.
struct DataLineHooks {
    // Data log: writes one record (without its line end) to the data log, opening the log
    // first when it is not open ("Save Data to File").
    std::function<void(const QString& record)> writeDataRecord;
    // Objects: queues the analog-arrival code `oAnalogCode` and the code of every object whose
    // name holds "DA_" (through addRaw), for each analog data line.
    std::function<void()> analogArrival;
    // Objects: queues the code of every object whose name holds "DB_", for each digital line.
    std::function<void()> digitalArrival;
    // Macro engine: runs the DEFAULT routine of the default macro file with the line's fields
    // (without CR) as its values.
    std::function<void(const QString& values)> runDefaultRoutine;
    // Values window: the channel-0 value v of a plotted data line (its boxes and extremes);
    // the running sum and count are in Plot::live.
    std::function<void(double v)> showAnalogValue;
    // Values window: its boxes take the figures of the lines so far (where a pass lets events
    // run, and at its end).
    std::function<void()> showReadouts;
    // Objects: queues the code of every object whose name holds "DM_", for each message.
    std::function<void()> messageArrival;
    // Objects: queues the message-arrival code `oMessageCode` (also when it is empty).
    std::function<void()> messageCode;
};

// Call points of the "!" instructions into subsystems that own the work. An unset hook does
// nothing.
struct InstructionHooks {
    // Objects: the object instruction `PlotObj` of a "!POBJ" line that is no drawing on an
    // object (the parameter text and the prefix "!").
    std::function<void(const QString& data, const QString& prefix)> PlotObj;
};

class Interpreter {
public:
    explicit Interpreter(EngineContext& app);

    // One interpreter pass over the receive buffer.
    void ProcessData();
    // A pass has begun and not returned yet (its current line may be letting events run).
    bool passRunning() const { return m_passDepth > 0; }

    KeywordTable& keywordChain() { return m_chain; }
    // One step of a handler that goes on after the step fails: the failure is reported through
    // the error policy as a failing line is. False when the policy ended the pass; the handler
    // then returns at once and the pass ends after it.
    bool handlerStep(Instruction& ins, const std::function<void()>& step);

    // State the pass keeps for the main window. The line's time lives in the shared time base
    // (Plot::time).
    QString channelLabel = QStringLiteral("R");  // label kept with points stored for the line
    // The message-line class: what a line that is no data, instruction or drawing does.
    void messageLine(QString& line);
    bool messagesOff = false;     // "MOFF": the messages window does not come up by itself

    DataLineHooks dataHooks;
    InstructionHooks instructionHooks;

    // The plot's maximum-points rules, with the line time (after every line); a reset at the
    // maximum sets the time to 0.
    void CheckMax(double& time);
    // The stamp of log records outside history mode: the clock's date and time
    // ("mm/dd/yy hh:mm:ss") and the hundredths of its second, truncated.
    const QString& logStamp();
    // The DEFAULT routine's call for a text (a data line or a message): CurrentMacroFile and
    // CommonDialog2 name the default macro file, then the routine runs with the text's fields.
    void runDefaultRoutine(const QString& text);

    // A second clock that paces the window events of a pass (nanoseconds), read only once the
    // pass's interval has passed on the monotonic clock: events are then processed only when the
    // interval has passed on both. The benchmark gives the process's processor time, so that
    // the time a loaded machine gives to other programs adds no event passes to a timed run.
    std::function<qint64()> pumpPace;

private:
    // Yield: the pass ends with the line untaken and the pump on, for the event loop it runs in
    // to end first (see NestedWaits::passMayTakeLines).
    enum class Next { AfterLine, NextLine, EndPass, Stopped, Yield };

    // The menu items and boxes that steer a pass, looked up once per pass.
    struct Switches {
        const ShellSwitch* errT;          // "ASCII Error Trap"
        const ShellSwitch* errorStop;     // "Stop plot on errors"
        const ShellSwitch* plotData;      // "Plot Data"
        const ShellSwitch* useBinary;     // "Use Binary Data"
        const ShellSwitch* connected;     // "Connected"
        const ShellSwitch* specialParse;  // "Use Special Parse Delimiter"
    };
    Switches switches();

    // `taken`: where the line it takes came from, set once the line is taken.
    Next lineTurn(QString& line, const Switches& sw, LineState::Source& taken);
    // `queued`: the program's own line as it was queued (empty for any other line);
    // `fromPlotFile`: the line came from a plot file; `fromLogRecord`: from a data log replayed;
    // `fromBoard`: from the board (delivered, or the rest of its split line).
    Next stampAndSplit(QString& line, QStringView queued, bool fromPlotFile, bool fromLogRecord, bool fromBoard);
    // What the pass reads the expanded line as; classify hands the line to that class's step.
    LineClass lineClass(QStringView line, const Switches& sw) const;
    Next classify(QString& line, const Switches& sw);
    // The rules at the maximum for a line that stores points, before it stores any: false when
    // the error policy ended the pass.
    bool maxRulesBeforePoints();
    Next instructionLine(QString& line, const Switches& sw);
    Next afterLine(const QString& line, const Switches& sw);

    // Runs one step; a failure goes to the error policy. False when the policy ended the pass.
    template <class F>
    bool guarded(F&& step);
    bool errorPolicy(const QString& description);

    void pumpEvents();
    // The progress bars take the values of the after-line work when they can be seen: before
    // events are processed and when the pass ends (a value change costs more than a line).
    void flushBars();
    void trimLog();
    void endPassPumpOn();

    // Call points of the subsystems that own the work (see the .cpp).
    void analogLine(QString& line);
    void digitalLine(QString& line);
    void drawingLine(QString& line);
    double DatPointer() const;
    void mnuConnect_Click();
    void setConnectButton(bool pressed);

    // Analog and digital data lines.
    // The menu items and toolbar buttons the data lines read, found once.
    struct DataSwitches {
        const ShellSwitch* plotButton = nullptr;  // toolbar "Plot"
        const ShellSwitch* timeStamp = nullptr;   // toolbar "TimeStamp"
        const ShellSwitch* savDat = nullptr;      // "Save Data to File"
        const ShellSwitch* useA = nullptr;        // "Use analog data for macro only"
        const ShellSwitch* useDefault = nullptr;  // "Use '.Default' macro routine"
        const ShellSwitch* specialParse = nullptr;  // "Use Special Parse Delimiter"
        const ShellSwitch* plotData = nullptr;      // "Plot Data"
    };
    const DataSwitches& dataSwitches();
    // The record, in a text whose storage is kept from line to line.
    const QString& dataLogRecord(const QString& fields);
    void macroOnlyRoad(const QString& line);
    void defaultRoutine(const QString& line);

    EngineContext& m_app;
    TimeBase& m_time;
    // The latest message, the split fields and the last digital line (the context's line state).
    LineState& m_lines;
    KeywordTable m_chain;
    int m_passDepth = 0;  // passes begun and not returned (they may nest)
    // The pass running is a line's own step (an opening's, a replay's lines): it runs them whole
    // wherever the line was taken.
    bool m_linesOwnPass = false;
    DataSwitches m_dataSwitches;
    bool m_dataSwitchesFound = false;
    QElapsedTimer m_monotonic;    // started at the first event pass
    qint64 m_nextPumpNs = 0;      // on m_monotonic: the next event pass, at the earliest
    qint64 m_paceAtPump = 0;      // pumpPace at the last event pass
    int m_pointsBarValue = -1;
    int m_queBarValue = -1;
    QString m_logStamp;
    qint64 m_logStampSecond = -1;
    QString m_logRecord;
    // The line time of the last logged record in the form "0.000" (it changes once a hundredth).
    double m_logTime = 0;
    QString m_logTimeText;
};

}  // namespace tw
