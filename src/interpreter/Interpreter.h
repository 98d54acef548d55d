#pragma once
// The interpreter `ProcessData`: one call is a pass that takes complete lines off the front of
// the receive buffer `rawdatain`, one at a time, checks each line, expands it, gives it its
// time, classifies it by its first character and hands it to its class. After each line it
// updates the progress bars, guards the buffer against overflow and runs the maximum-points
// rules; then it takes the next line or ends the pass.
//
// Passes may nest (an immediate line, or the pump restarted by the watchdog while a pass pumps
// events): every step reads the buffer afresh and the current line belongs to its own pass.

#include "core/Clock.h"
#include "interpreter/KeywordTable.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

class QAction;

namespace tw {

class App;

class Interpreter {
public:
    explicit Interpreter(App& app);

    // One interpreter pass over the receive buffer.
    void ProcessData();

    KeywordTable& keywordChain() { return m_chain; }

    // Resets the day offset and the noon flag (the plot reset does this).
    void resetDayOffset()
    {
        dayOffset = 0;
        afternoonSeen = false;
    }

    // State the pass keeps for the main window.
    double lineTime = 0;          // elapsed plot time of the current line, seconds, two decimals
    QString lineStamp;            // date, blank and time of the current line
    double plotStartTimer = 0;    // clock reading at the plot reset; in history mode the history start
    qint32 dayOffset = 0;         // seconds added for each midnight passed
    bool afternoonSeen = false;   // a line was taken after noon
    bool historyMode = false;     // lines take their time from "!HISD" lines
    bool hisdLine = false;        // the current line came from a "!HISD" line
    QString channelLabel = QStringLiteral("R");  // label kept with points stored for the line

private:
    enum class Next { AfterLine, NextLine, EndPass, Stopped };

    // The menu items and boxes that steer a pass, looked up once per pass.
    struct Switches {
        QAction* errT;          // "ASCII Error Trap"
        QAction* errorStop;     // "Stop plot on errors"
        QAction* plotData;      // "Plot Data"
        QAction* useBinary;     // "Use Binary Data"
        QAction* connected;     // "Connected"
        QAction* specialParse;  // "Use Special Parse Delimiter"
    };
    Switches switches();

    Next lineTurn(QString& line, const Switches& sw);
    Next stampAndSplit(QString& line);
    Next classify(QString& line, const Switches& sw);
    Next instructionLine(QString& line);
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
    QString stampText(const Clock::Reading& now);

    // Call points of the subsystems that own the work (see the .cpp).
    void analogLine(QString& line);
    void digitalLine(QString& line);
    void drawingLine(QString& line);
    void messageLine(QString& line);
    void CheckMax(double& time);
    double DatPointer() const;
    void mnuConnect_Click();
    void setConnectButton(bool pressed);

    App& m_app;
    KeywordTable m_chain;
    QElapsedTimer m_lastPump;
    qint64 m_stampSecond = -1;
    int m_pointsBarValue = -1;
    int m_queBarValue = -1;
    QString m_stampText;
};

}  // namespace tw
