#pragma once
// The catalogue of "!MATH" operators as a pure function table: given the operator text and the
// operands, it computes the text to store in the target variable. Both evaluators (the blank
// form and the comma form) look operators up here in the same order; only the blank form acts
// on the put-back. Failures are thrown as RunError and left to the evaluator's caller.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tw {

// How a one-operand operator hands its unused second operand back to the blank-form line:
// P1 turns every "%m100," into "%m100," & B & ","; P2 turns every "=%m100" into "=%m100," & B.
enum class PutBack { None, P1, P2 };

struct MathArgs {
    QString A;
    std::optional<QString> B;  // nullopt: no step has set it yet (reads as "" and 0, numeric, date 0)
    double target = 0;         // the target number T
    QString midStart;          // "MID": the start field
    QString midLength;         // "MID": the length field
    int defaultYear = 2000;    // year of a date text written without one
    // Told of an operand read for a date that is none, before the operation fails.
    std::function<void(const QString&)> unreadDate;
};

struct MathOutcome {
    bool matched = false;  // false: no operator and no comparison matched; nothing is stored
    QString value;         // the result as text
    PutBack putBack = PutBack::None;
};

// pi as the degree forms use it: the double nearest to 3.14159265358979 (fifteen digits).
inline constexpr double kMathPi = 3.14159265358979;

MathOutcome mathOperate(const QString& op, const MathArgs& args);
// The operators of the catalogue, as mathOperate looks them up (the comparisons aside).
QStringList mathOperators();

// The ordering operators "==", ">=", "<=", ">", "<", and "!" or "<>" (not equal), applied to
// a three-way order (negative, 0, positive); nullopt for any other operator text.
std::optional<bool> orderingHolds(QStringView op, int order);
// The text group of the comparisons: both texts trimmed and ordered by character code
// (case-sensitive), plus "~" (equal in any case) and "@" (b occurs in a; an empty b occurs in
// every text that is not empty). nullopt for any other operator text.
std::optional<bool> compareTexts(QStringView op, const QString& a, const QString& b);

// True when the operator is "MID" (any case): the comma form fills its fields first.
bool isMidOperator(const QString& op);

// The blank form's put-back applied to a line.
QString applyPutBack(const QString& line, PutBack how, const QString& b);

}  // namespace tw
