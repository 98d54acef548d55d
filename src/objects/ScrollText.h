#pragma once
// What other sub-commands may do to a scrolling text object ("OSTEXT") through the kind's own
// text setters, and the line-mark conversions that text boxes and scrolling texts share.

#include <QString>

namespace tw {

struct PlotObjRec;

// The line mark "\n" (backslash, small n) of instruction texts: each becomes CR LF before a
// text is shown.
QString lineMarksToBreaks(const QString& text);
// The way back: each CR LF pair becomes "\n"; a lone CR or LF stays.
QString breaksToLineMarks(const QString& text);

// Whether record `rec` is a scrolling text object.
bool isScrollText(const PlotObjRec& rec);

// A plain ADD of `text` to scrolling text object `rec`: its line marks become CR LF, the result
// is appended to the shown text with no separator, the caret goes to the end, a text longer
// than 32000 characters (CR LF counting two) is cut to its last 30000, and `rec.value` := the
// shown text with its line marks. Fails with "Object variable not set" when `rec` is no
// scrolling text object or its control is gone.
void appendScrollText(PlotObjRec& rec, const QString& text);

// One line of a table block added to scrolling text object `rec`: `line` and CR LF appended,
// the caret at the end. Nothing is cut and `rec.value` is not written. Fails as above.
void appendScrollLine(PlotObjRec& rec, const QString& line);

}  // namespace tw
