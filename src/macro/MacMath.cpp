#include "macro/MacMath.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "macro/BracketText.h"
#include "macro/MacroEngine.h"
#include "macro/MathOps.h"
#include "core/LogList.h"

#include <QSet>

#include <array>


namespace tw {

namespace {

const QString kCR = QStringLiteral("\r");

// The operand record of one evaluation: A, Op and B as texts, the target as text and number.
struct MathOperands {
    QString A;
    QString Op;
    std::optional<QString> B;  // kept from step to step until a step writes it
    bool bIsValue = false;     // B is a variable's value, not text of the line
    QString targetText;
    double Target = 0;
};

// How much a chain's put-backs may lengthen its line with its own text. A put-back of a field
// of the line returns one operand for the two fields the step consumed, so the line of a chain
// that ends grows by little more than the fields it holds at once; what a put-back brings in
// from a variable's value is allowed on top of this, each value once (see ChainGrowth).
constexpr qsizetype kMaxChainGrowth = 4096;

// The bound on the growth of a chain's line. A second operand that starts with an empty field is
// not cut, so it puts the whole rest of the line back at every step: the line doubles and the
// chain never comes out unchanged. A value that holds its own operator and variable does the
// same, a value's length at a time. Either is caught by the line outgrowing its start, the
// margin and the values it named, each value counted once at the places it was first put back;
// a value of any length that a chain puts back and consumes is allowed, however often.
class ChainGrowth {
public:
    explicit ChainGrowth(qsizetype start) : m_limit(start + kMaxChainGrowth) {}
    // The line after a put-back of `b`, which made it `grown` characters longer.
    void putBack(const QString& b, bool isValue, qsizetype grown, qsizetype lineSize)
    {
        if (isValue && !m_values.contains(b)) {
            m_values.insert(b);
            m_limit += grown;
        }
        // It fails as the loop instruction's endless text does.
        if (lineSize > m_limit)
            throw RunError(RunError::OutOfStringSpace);
    }

private:
    qsizetype m_limit;
    QSet<QString> m_values;
};

bool cntlChecked(EngineContext& app) { return app.logList().logsControl(); }

void traceEntry(EngineContext& app, const QString& text)
{
    if (app.state().TraceOn)
        app.errors().DebugTrace(QStringLiteral("** frmMain.macMath   ") + text);
}

// Position-sensitive cuts that the line format requires: a missing mark is an invalid argument.
qsizetype requireIndex(qsizetype i)
{
    if (i < 0)
        throw RunError(RunError::InvalidArgument);
    return i;
}

// The trace body: the step text with the variables from `highest` down to 0 written out, cut to
// begin at its first "=".
QString traceBody(const MacroVars& v, QString body, int highest)
{
    for (int i = highest; i >= 0; --i)
        body = replaced(body, QString(QStringLiteral("%m") + QString::number(i)), trim(v.MacVars[i]));
    return body.mid(requireIndex(body.indexOf(u'=')));
}

int varIndex(double n)
{
    const qint32 r = wholeOrOverflow<qint32>(n);
    if (r < 0 || r >= MacroVars::kVarCount)
        throw RunError(RunError::OutOfRange);
    return r;
}

// An operand written "%m" and an index reads the variable (an operator may come from one too).
bool readVariable(const MacroVars& v, QString& operand)
{
    if (!operand.startsWith(QLatin1String("%m")))
        return false;
    operand = v.MacVars[varIndex(val(QStringView(operand).mid(2)))];
    return true;
}

// Splits "target=A,Op,B" (both forms); `cutB` cuts B before a further comma (blank form).
void splitStep(EngineContext& app, const QString& step, MathOperands& m, bool cutB)
{
    const qsizetype e = requireIndex(step.indexOf(u'='));
    m.targetText = trim(step.left(e));
    const qsizetype c1 = step.indexOf(u',', e + 1);
    if (c1 >= 0) {
        const qsizetype c2 = step.indexOf(u',', c1 + 1);
        m.A = trim(QStringView(step).mid(e + 1, c1 - e - 1));
        m.Op = trim(c2 >= 0 ? QStringView(step).mid(c1 + 1, c2 - c1 - 1) : QStringView(step).mid(c1 + 1));
        if (c2 >= 0) {
            QString b = trim(QStringView(step).mid(c2 + 1));
            const qsizetype k = b.indexOf(u',');
            if (cutB && k >= 1)
                b.truncate(k);
            m.B = b;
            m.bIsValue = false;
        }
    } else {
        // One value: a value name gives its value, anything else is assigned as written.
        QString after = step.mid(e + 1);
        m.A = after;
        if (trim(after) != QLatin1String("&"))
            m.A = app.macro().macValues(after);
        m.Op = QStringLiteral("=");
    }
    const MacroVars& v = app.macro().vars();
    readVariable(v, m.A);
    readVariable(v, m.Op);
    if (m.B && readVariable(v, *m.B))
        m.bIsValue = true;
    m.Target = val(QStringView(m.targetText).mid(2));
}

// Carries out one operation into the target; reports an operator that matches nothing unless
// the target is the bracket slot. Returns the outcome for the put-back.
MathOutcome evaluate(EngineContext& app, const MathOperands& m, const QString& step, const QString& midStart,
                     const QString& midLength)
{
    MacroVars& v = app.macro().vars();
    const int t = varIndex(m.Target);
    MathArgs args;
    args.A = m.A;
    args.B = m.B;
    args.target = m.Target;
    args.midStart = midStart;
    args.midLength = midLength;
    // Every step of a chain and every bracket of a line reads the year: the reading that looks
    // the time zone up at most once a second.
    args.defaultYear = app.clock().reading().date.year();
    // The log list reports the step; the error log keeps the text that was no date.
    args.unreadDate = [&app](const QString& s) {
        app.errors().writeFailureLine(QStringLiteral("frmmain.MacMath"),
                                      QString::fromLatin1(RunError::describe(RunError::WrongType)) + QStringLiteral(": ")
                                          + quotedInput(s));
    };
    const MathOutcome out = mathOperate(m.Op, args);
    if (out.matched) {
        v.MacVars[t] = out.value;
    } else if (t != 100) {
        app.state().ErrContext = QStringLiteral("Math instruction invalid--") + step;
        app.errors().ErrLog();
    }
    // Results are stored as text with "." as the decimal point, whatever the locale.
    v.MacVars[t] = replaced(v.MacVars[t], u",", u".");
    return out;
}

// The first four fields of a step, as the field split gives them (missing ones empty).
std::array<QString, 4> firstFields(const QString& step)
{
    std::array<QString, 4> f;
    qsizetype from = 0;
    for (QString& field : f) {
        const qsizetype comma = step.indexOf(u',', from);
        field = comma < 0 ? step.mid(from) : step.mid(from, comma - from);
        if (comma < 0)
            break;
        from = comma + 1;
    }
    return f;
}

// The shared field array as a chain's steps leave it. A step reads its first four fields
// itself rather than splitting its whole text into the array, which would make a long chain
// cost its length squared; the array gets the split of the last step when the chain ends, as
// if every step had split it.
class StepSplits {
public:
    explicit StepSplits(FieldSplitter& fields) : m_fields(fields) {}
    ~StepSplits()
    {
        try {
            if (m_pending)
                m_fields.ParseData(m_last);
        } catch (...) {
        }
    }
    // The fields of a step. A step of one value after its "=" may look a value up, and a
    // look-up may split fields of its own: that step is split into the array at once, and its
    // fields are read from the array after `split` (which runs the look-up).
    template <class Split>
    std::array<QString, 4> fieldsOf(const QString& step, Split&& split)
    {
        const qsizetype eq = step.indexOf(u'=');
        if (eq >= 0 && step.indexOf(u',', eq + 1) >= 0) {
            m_last = step;
            m_pending = true;
            split();
            return firstFields(step);
        }
        m_pending = false;
        m_fields.ParseData(step);
        split();
        const QStringList& all = m_fields.ParsedFields;
        return {all.value(0), all.value(1), all.value(2), all.value(3)};
    }

private:
    FieldSplitter& m_fields;
    QString m_last;
    bool m_pending = false;
};

}  // namespace

void macMath(EngineContext& app, QString text)
{
    traceEntry(app, text);
    if (text.contains(u',')) {
        macMath_old(app, text);
        return;
    }
    // No normalisation below creates a "!", so a text without one cannot be a "!MATH" line.
    if (!text.contains(u'!'))
        return;
    const QString passed = text;

    // A target written with blanks around its "=" loses them.
    QString work = text;
    const qsizetype p = work.indexOf(u'=') + 1;  // 1-based
    if (p >= 6) {
        const QString piece = mid(work, 7, int(p) - 5);
        QString packed = piece;
        packed.remove(u' ');
        work = replaced(work, piece, packed);
    }
    work = trim(work);
    work.replace(u' ', u',');
    work = replacedCI(work, u"Math,", u"MATH ");
    work.replace(QStringLiteral(",,"), QStringLiteral(","));
    if (!startsWithCI(work, u"!MATH"))
        return;

    ProgramState& st = app.state();
    MacroVars& v = app.macro().vars();
    const bool cntl = cntlChecked(app);
    QString head;
    if (cntl)
        head = replaced(passed, u"%M", u"%m");
    st.ErrContext = QStringLiteral("Math error occured");

    MathOperands m;
    QString line = work;
    QString previous;
    StepSplits splits(app.fields());
    ChainGrowth growth(work.size());
    for (;;) {
        QString step = app.macro().replaceNames(mid(line, 6));
        QString body;
        if (cntl)
            body = traceBody(v, step, 100);
        step.truncate(requireIndex(step.indexOf(u'\r')));
        st.ErrContext = QStringLiteral("Math error occured-- !MATH ") + step;
        const std::array<QString, 4> f = splits.fieldsOf(step, [&] { splitStep(app, step, m, true); });

        // The rewrite: the consumed fields become "%mT=%mT", so the next step starts from the
        // running result. A line that comes out unchanged ends the chain.
        const QString T = numText(m.Target);
        const QString consumed =
            f[2].isEmpty() ? f[0] + u',' + f[1] : f[0] + u',' + f[1] + u',' + f[2];
        const QString newLine =
            QStringLiteral("!MATH ") + trim(replaced(step, consumed, QString(QStringLiteral("%m") + T + QStringLiteral("=%m") + T))) + kCR;
        if (newLine == previous)
            return;
        previous = newLine;
        line = newLine;

        const MathOutcome out = evaluate(app, m, step, f[2], f[3]);
        if (out.putBack != PutBack::None && m.B && !m.B->isEmpty()) {
            const qsizetype before = line.size();
            line = applyPutBack(line, out.putBack, *m.B);
            growth.putBack(*m.B, m.bIsValue, line.size() - before, line.size());
        }

        if (cntl) {
            const int t = varIndex(m.Target);
            app.logList().addLog(head + QStringLiteral("==>") + v.MacVars[t] + u'=' +
                                   replaced(body, u",", u" "));
        }
    }
}

void macMath_old(EngineContext& app, QString text)
{
    traceEntry(app, text);
    const QString t = trim(text);
    if (!startsWithCI(t, u"!MATH"))
        return;
    ProgramState& st = app.state();
    MacroVars& v = app.macro().vars();
    const bool cntl = cntlChecked(app);
    QString head;
    if (cntl)
        head = replaced(text, u"%M", u"%m");
    st.ErrContext = QStringLiteral("Math error occured");

    QString step = app.macro().replaceNames(mid(t, 6));
    QString body;
    if (cntl)
        body = traceBody(v, step, 99);  // "%m100" is not written out as a whole here
    step.truncate(requireIndex(step.indexOf(u'\r')));
    st.ErrContext = QStringLiteral("Math error occured-- !MATH ") + step;

    MathOperands m;
    splitStep(app, step, m, false);

    QString midStart, midLength;
    if (isMidOperator(m.Op)) {
        app.fields().ParseData(m.B.value_or(QString()));
        midStart = app.fields().ParsedFields[0];
        midLength = app.fields().ParsedFields[1];
    }
    evaluate(app, m, step, midStart, midLength);

    if (cntl)
        app.logList().addLog(head + QStringLiteral("==>") + v.MacVars[varIndex(m.Target)] + u'=' + body);
}

QString macMathIn(EngineContext& app, QString text)
{
    if (app.state().TraceOn)
        app.errors().DebugTrace(QStringLiteral("** frmMain.MacMathIn   ") + text);
    if (!text.contains(u'['))
        return text;
    MacroVars& v = app.macro().vars();
    // Right to left, so that an inner bracket is replaced before its outer one is reached; the
    // scan goes on leftward on the text as it now stands. The character looked at is the one
    // before the cursor; it starts after the last "[".
    BracketText t(u'[', u']');
    t.reset(text, text.lastIndexOf(u'[') + 1);
    while (t.cursor() > 0) {
        if (t.before() != u'[') {
            t.stepLeft();
            continue;
        }
        const qsizetype close = t.closeAfter();
        if (close < 0)
            break;
        const QString expr = t.after(close);
        const QString whole = u'[' + expr + u']';
        const bool comparison = expr.contains(QLatin1String("==")) || expr.contains(QLatin1String(">=")) ||
                                expr.contains(QLatin1String("<="));
        const bool assignment = expr.contains(u'=') && !comparison;
        macMath(app, (assignment ? QStringLiteral("!MATH ") : QStringLiteral("!MATH %m100=")) + expr + kCR);
        if (assignment)
            v.MacVars[100] = expr.left(expr.indexOf(u'='));
        // Every occurrence of the bracket takes the result; the scan goes on from the position
        // before this bracket's.
        t.replaceEvery(close, whole, t.occurrences(whole), v.MacVars[100], BracketText::Cursor::BeforeValue);
    }
    return t.text();
}

}  // namespace tw
