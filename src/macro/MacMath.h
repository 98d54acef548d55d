#pragma once
// The "!MATH" evaluator: the blank form (`macMath`, a left-to-right chain into one target
// variable), the older comma form (`macMath_old`, one operation) and the bracket arithmetic
// of instruction lines (`macMathIn`, every "[...]" evaluated into slot 100). The operators
// themselves are the table of MathOps.
//
// None of these traps a failure: a RunError (overflow, division by zero, wrong type, invalid
// argument, index out of range) leaves the evaluation at once, variables written by earlier
// steps keep their values, and `ErrContext` names the step that failed. The caller (the line
// expansion) reports it.

#include <QString>

namespace tw {

class EngineContext;

// Evaluates one line (it ends at its first CR). A text with a comma goes to the comma form;
// a text that is not a "!MATH" line is left alone and costs a copy and a prefix test.
void macMath(EngineContext& app, QString text);
void macMath_old(EngineContext& app, QString text);

// Returns the text with every evaluated "[...]" replaced by its result (scanning from the
// right); an assignment's bracket becomes its target text.
QString macMathIn(EngineContext& app, QString text);

}  // namespace tw
