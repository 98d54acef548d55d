#pragma once
// Replaying a data log onto the plot: each logged line becomes instruction and data lines that
// run through the interpreter as if the device sent them now. The timed replay keeps the
// logged timing (history lines); the raw replay plots each line as it is read. A replay plots
// the records' values and digital bits and runs nothing else: a field that would make another
// kind of line (an instruction, a drawing, a message, a second line, through its expansion
// too) is left out, and the replay reports once what it left out (" -- Not allowed in a data
// log").

#include "core/LineState.h"

#include <QString>
#include <QStringView>

namespace tw {

class EngineContext;

void logPlotRaw(EngineContext& app, const QString& fileName);
void logPlotTimed(EngineContext& app, const QString& fileName);

// What a record's line may be once its expansion has run, given what the pass reads it as (the
// pass asks for every line that holds a record's text): an analog data or digital line, a
// line that runs nothing, or the replay's own "!HISS" and "!HISD" lines. Every other class
// (messages, comments, drawings, other instructions, and any class added later) is refused. A
// second line that the expansion split off, and a line the echo mark drops, are refused too.
bool recordLineAllowed(LineClass kind, QStringView line);
// A record's text refused: counted into the replay's one report (told at once when no replay
// is under way).
void recordLineRefused(EngineContext& app, const QString& line);

// The data log's file as the instructions name it: the name box's text, in the documents
// folder unless it is a full path.
QString replayFileName(EngineContext& app);

// "Plot from Data Log" and "Plot from Data Log Using Time": the log closed, a file chosen
// (starting at the data log), the replay. A cancel or failure ends silently.
void mnuPlotLogRaw_Click(EngineContext& app);
void mnuLogPlot_Click(EngineContext& app);

}  // namespace tw
