#pragma once
// The time base that the interpreter, the plot and the drawing lines share: when the plot
// started (clock reading and date-time), the day offset that carries the time over midnight,
// history mode, and the time and date stamp of the line being processed. The interpreter
// stamps every line with it; the plot reset and the maximum rules start it afresh; the drawing
// notations and the channel statistics read it.

#include "core/Clock.h"

#include <QDateTime>
#include <QString>

namespace tw {

struct TimeBase {
    // --- The plot's dates.
    QDateTime plotStartStamp;    // plot start; invalid = empty
    QDateTime realTimeBase;      // date and time of the reset; invalid = empty

    // --- The clock side.
    double plotStartTimer = 0;   // clock reading at the plot reset; in history mode the history start
                                 // (after it, that start as a reading: below 0 for an earlier day)
    qint32 dayOffset = 0;        // seconds added for each midnight passed
    bool afternoonSeen = false;  // a line was taken after noon
    bool historyMode = false;    // lines take their time from "!HISD" lines

    // --- The line being processed.
    double lineTime = 0;         // elapsed plot time of the line, seconds, two decimals
    QString lineStamp;           // date, blank and time of the line
    Clock::Reading lineClock;    // the clock reading the stamp shows
    bool hisdLine = false;       // the line came from a "!HISD" line (it brought its own time)

    // Ends history mode with the plot's time base kept: the start that "!HISS" gave (a date
    // value) becomes a clock base in seconds, so that the lines that follow continue the
    // history's time axis and their times mean the same date-times as the history's.
    void endHistory(const Clock::Reading& now);

    // The plot starts at a clock reading (seconds since midnight). The start is kept in single
    // precision, taken at or below the reading: the nearest single value can lie up to 4 ms
    // after it, and a line read at the reset's own moment would then be before plot time 0.
    void startAt(double clockSeconds);

    // Resets the day offset and the noon flag (the plot reset does this).
    void resetDayOffset()
    {
        dayOffset = 0;
        afternoonSeen = false;
    }

    // Elapsed plot seconds at a clock reading (seconds since midnight): truncated to
    // hundredths; the tiny allowance keeps a reading such as 0.29 s (not exact in binary) from
    // being cut to 0.28.
    double elapsedAt(double clockSeconds) const;

    // The date and time that a plot time stands for: realTimeBase (the day 12/30/1899 when
    // empty) plus the seconds.
    QDateTime clockAt(double plotSeconds) const;

    // The system's short date and the long time of a clock reading; built once per second.
    QString stampText(const Clock::Reading& now);
    // The line's stamp (lineStamp) and the reading it shows (lineClock).
    void stampLine(const Clock::Reading& now);
    // Time text of a new channel minimum or maximum: the stamp of the clock's reading, or in
    // history mode the date-time of the line with its hundredths.
    QString chanTimeText(const Clock& clock);
    // Stamp of a stored point: the line's stamp and the hundredths of the line time.
    QString pointStamp() const;
    // Stamp of an analog data point: the line's stamp with the hundredths of the plot's start
    // reading, the same for every analog point of a plot (built once per second).
    const QString& analogStamp();

private:
    qint64 m_stampSecond = -1;
    QString m_stampText;
    QString m_analogStamp;
    QString m_analogStampBase;       // the line stamp it was built from
    double m_analogStampStart = -1;  // and the plot start reading
};

}  // namespace tw
