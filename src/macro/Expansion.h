#pragma once
// Line expansion `replacedata`: every line taken from the receive buffer passes here before it
// is classified, and a few instructions expand parts of their own lines with it. It turns a line
// written with names into the line that runs: bracketed macro values, data-log fields
// "(L#F)", lookup-table entries "(list::key)", variable names, "%m&", bracket arithmetic, a
// "!MATH" line's evaluation and finally the "%m" references. Some lines carry code that runs
// later and pass through unexpanded (the skip list).

#include <QString>

namespace tw {

class EngineContext;

// mode -1 expands every line; any other mode (the callers pass 0) leaves the lines of the skip
// list as they are. Until the first table lookup of the call a failure leaves the call (the
// caller reports it); from there on each failing step writes "frmmain.replaceData" to the
// error log and the expansion goes on. A line with nothing to expand comes back after one scan.
QString replacedata(EngineContext& app, const QString& line, int mode);

}  // namespace tw
