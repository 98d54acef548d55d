#pragma once
// Replaying a data log onto the plot: each logged line becomes instruction and data lines that
// run through the interpreter as if the device sent them now. The timed replay keeps the
// logged timing (history lines); the raw replay plots each line as it is read.

#include <QString>

namespace tw {

class EngineContext;

void logPlotRaw(EngineContext& app, const QString& fileName);
void logPlotTimed(EngineContext& app, const QString& fileName);

// The data log's file as the instructions name it: the name box's text, in the documents
// folder unless it is a full path.
QString replayFileName(EngineContext& app);

// "Plot from Data Log" and "Plot from Data Log Using Time": the log closed, a file chosen
// (starting at the data log), the replay. A cancel or failure ends silently.
void mnuPlotLogRaw_Click(EngineContext& app);
void mnuLogPlot_Click(EngineContext& app);

}  // namespace tw
