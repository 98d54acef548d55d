// The line expansion works nested brackets where they stand instead of rewriting the whole
// line for each one: its results must be the ones the rewriting gave, for every line. Two
// instances in step: one expands each generated line, the other runs the expansion as it was
// first written (kept here, and only here, as the reference); the lines, what they leave in
// the variables and the fields, the error context, the log list and any failure must agree.

#include "TestApp.h"
#include "core/Clock.h"
#include "core/LineState.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "macro/Expansion.h"
#include "macro/MacMath.h"
#include "macro/MacroEngine.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// The bracket arithmetic as first written: the whole text rewritten for each bracket.
QString macMathInByRewriting(App& app, QString text)
{
    if (!text.contains(u'['))
        return text;
    MacroVars& v = app.macro().vars();
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (i >= text.size() || text[i] != u'[')
            continue;
        const qsizetype close = text.indexOf(u']', i);
        if (close < 0)
            break;
        const QString expr = text.mid(i + 1, close - i - 1);
        const QString whole = u'[' + expr + u']';
        const bool comparison = expr.contains(QLatin1String("==")) || expr.contains(QLatin1String(">=")) ||
                                expr.contains(QLatin1String("<="));
        const bool assignment = expr.contains(u'=') && !comparison;
        macMath(app, (assignment ? QStringLiteral("!MATH ") : QStringLiteral("!MATH %m100=")) + expr + u'\r');
        if (assignment)
            v.MacVars[100] = expr.left(expr.indexOf(u'='));
        text = replaced(text, whole, v.MacVars[100]);
    }
    return text;
}

// The expansion as first written, every line expanded (the skip list aside), for lines without
// data-log fields and table lookups: each bracketed token found by a search from the end of the
// whole line, and every occurrence replaced in the whole line.
QString expandedByRewriting(App& app, const QString& line)
{
    MacroEngine& macro = app.macro();
    const MacroVars& vars = macro.vars();
    QString text = line;
    int rescans = 0;
    for (;;) {
        const qsizetype open = text.lastIndexOf(u'(');
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u')', open);
        if (close < 0)
            break;
        const QString bracketed = text.mid(open, close - open + 1);
        QString name = bracketed.mid(1, bracketed.size() - 2);
        const QString value = macro.macValues(name);
        const qsizetype grows = value.size() - bracketed.size();
        if (grows > 0 && text.size() + grows * text.count(bracketed) > 65536)
            rescans = 1000;
        else {
            const QString next = replaced(text, bracketed, value);
            if (next == text)
                break;
            text = next;
            ++rescans;
        }
        if (rescans >= 1000) {
            QString shown = line;
            while (shown.endsWith(u'\r') || shown.endsWith(u'\n'))
                shown.chop(1);
            app.state().ErrContext = QStringLiteral("Expansion loop -- ") + shown;
            throw RunError(RunError::Overflow);
        }
    }
    text = macro.replaceNames(text);
    if (text.contains(QLatin1String("%m&")))
        text = replaced(text, u"%m&", QString(u"%m"_qs + numText(*toNumber(vars.MacPointer))));
    text = macMathInByRewriting(app, text);
    macMath(app, text);
    if (text.contains(QLatin1String("%m")))
        for (int k = 99; k >= 0; --k)
            text = replaced(text, QString(u"%m"_qs + QString::number(k)), trim(vars.MacVars[size_t(k)]));
    return text;
}

// Values that put brackets back into the line: a variable the arithmetic reads, a variable a
// line names, the plot title and the last message (bracketed tokens).
void preset(App& app)
{
    // The log list's lines carry the time of day: both instances read the same one.
    app.clock().setSource([] { return QDateTime(QDate(2026, 12, 15), QTime(23, 42, 31)); });
    MacroVars& v = app.macro().vars();
    for (int i = 0; i <= 100; ++i)
        v.MacVars[size_t(i)].clear();
    v.MacVars[1] = u"3"_qs;
    v.MacVars[2] = u"[1]"_qs;
    v.MacVars[5] = u"2"_qs;
    v.MacVars[7] = u"[%m1 + 1]"_qs;
    v.MacVars[8] = u"(PI)"_qs;
    v.MacVars[9] = u"["_qs;
    v.MacVarNames[0] = u"cnt"_qs;
    v.MacVarNames[1] = u"lim"_qs;
    v.MacVarCount = 2;
    v.MacPointer = u"5"_qs;
    app.state().PlotTitle = u"[2 * 3](FOO)"_qs;
    app.lineState().lastMessage = u"((x))[%m5]"_qs;
    app.state().ErrContext.clear();
}

// One generated piece: numbers, operators, tokens, blanks, single brackets, bracketed groups
// (nested), and a group written twice, so that a bracket's text often stands more than once.
QString piece(QRandomGenerator& r, int depth, QString& lastGroup)
{
    static const QStringList numbers{u"1"_qs, u"2"_qs, u"10"_qs, u"3.5"_qs, u"-4"_qs, u"0"_qs};
    static const QStringList operators{u" + "_qs, u" - "_qs, u" * "_qs, u" / "_qs, u" == "_qs, u" >= "_qs,
                                       u" <= "_qs, u" = "_qs, u"="_qs, u" MOD "_qs, u" > "_qs, u" LEN "_qs,
                                       u","_qs, u"+"_qs};
    static const QStringList tokens{u"%m1"_qs, u"%m2"_qs, u"%m5"_qs, u"%m7"_qs, u"%m8"_qs, u"%m9"_qs,
                                    u"%m100"_qs, u"%m&"_qs, u"PI"_qs, u"FOO"_qs, u"TITLE"_qs, u"MESSAGE"_qs,
                                    u"cnt"_qs, u"lim"_qs, u"1*1"_qs, u"0'"_qs, u"RED"_qs, u"&"_qs, u"x"_qs};
    static const QStringList singles{u"["_qs, u"]"_qs, u"("_qs, u")"_qs};
    switch (r.bounded(12)) {
    case 0:
    case 1:
        return numbers.at(r.bounded(numbers.size()));
    case 2:
    case 3:
        return operators.at(r.bounded(operators.size()));
    case 4:
    case 5:
        return tokens.at(r.bounded(tokens.size()));
    case 6:
        return u" "_qs.repeated(1 + r.bounded(2));
    case 7:
        return singles.at(r.bounded(singles.size()));
    case 8:
    case 9:
    case 10: {
        if (depth >= 5)
            return numbers.at(r.bounded(numbers.size()));
        const bool square = r.bounded(3) != 0;
        QString inner;
        for (int n = r.bounded(4); n >= 0; --n)
            inner += piece(r, depth + 1, lastGroup);
        lastGroup = (square ? u"["_qs : u"("_qs) + inner + (square ? u"]"_qs : u")"_qs);
        return lastGroup;
    }
    default:
        return lastGroup;
    }
}

QString generated(QRandomGenerator& r)
{
    static const QStringList heads{QString(), u"!SEND "_qs, u"!MATH %m3 = "_qs, u"!DRAW "_qs, u"1,"_qs};
    QString line = heads.at(r.bounded(heads.size()));
    QString lastGroup = u"[1 + 1]"_qs;
    for (int n = 1 + r.bounded(8); n > 0; --n)
        line += piece(r, 0, lastGroup);
    // Now and then a run of brackets that each stand once, on the right: replaced first, some
    // thirty or more of them change how the rest of the line is worked.
    if (r.bounded(4) == 0)
        for (int k = 0, n = 30 + r.bounded(15); k < n; ++k)
            line += u"[0 + %1]"_qs.arg(k);
    // Now and then a deep nest of one kind around what was made.
    if (r.bounded(10) == 0) {
        const int deep = 1 + r.bounded(60);
        const bool square = r.bounded(2);
        line = (square ? u"["_qs : u"("_qs).repeated(deep) + line + (square ? u"]"_qs : u")"_qs).repeated(deep);
    }
    return line + u'\r';
}

// What an expansion leaves, for comparison.
struct Outcome {
    QString result;
    int failure = 0;  // the RunError's kind, 0 when none
    QStringList vars;
    QStringList fields;
    QString context;
    QStringList log;

    bool operator==(const Outcome&) const = default;
};

template <class Expand>
Outcome outcome(TestApp& t, Expand&& expand)
{
    Outcome o;
    try {
        o.result = expand();
    } catch (const RunError& e) {
        o.failure = int(e.kind());
    }
    for (const QString& v : t->macro().vars().MacVars)
        o.vars << v;
    o.fields = t->fields().ParsedFields;
    o.context = t->state().ErrContext;
    o.log = t.logLines();
    return o;
}

QString shown(QString s)
{
    s.replace(u'\r', QLatin1String("<CR>"));
    return s.size() > 300 ? s.left(300) + u"..."_qs : s;
}

}  // namespace

class TstExpansionSame : public QObject {
    Q_OBJECT
private slots:
    // Lines picked for what they do: the same bracket twice, a value that brings a bracket
    // back, brackets left open, nests deeper than the rescans allow.
    void sameAsRewriting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("nested arithmetic") << u"!SEND [[[%m1 + 1] * 2] - 1]\r"_qs;
        QTest::newRow("the same bracket twice") << u"[%m1 = %m1 + 1]-[%m1 = %m1 + 1] [2]\r"_qs;
        QTest::newRow("a value that is shorter, twice before") << u"[10 + 10][10 + 10] [[10 + 10]]\r"_qs;
        QTest::newRow("a value that is longer, twice before") << u"[%m2][%m2]x[[%m2]]\r"_qs;
        QTest::newRow("a value holding a bracket") << u"[1 + [%m7]] [%m9]x]\r"_qs;
        QTest::newRow("an open bracket left of a value") << u"[ [%m9] 1]\r"_qs;
        QTest::newRow("brackets left open") << u"[1 + 1] [\r"_qs;
        // Forty brackets that stand once, on the right, are replaced before the two that stand
        // twice: one written so, one a value makes.
        QString forty;
        for (int i = 1; i <= 40; ++i)
            forty += u"[%m5 + %1]"_qs.arg(i);
        QTest::newRow("a bracket twice, left of forty") << u"[%m1 = %m1 + 1] [%m1 = %m1 + 1]"_qs + forty + u'\r';
        QTest::newRow("a value's bracket twice, left of forty") << u"[1] [%m2]"_qs + forty + u'\r';
        QTest::newRow("a bracket round a value's bracket, twice, left of forty")
            << u"[x [y] [x [%m9]y]"_qs + forty + u'\r';
        QTest::newRow("tokens nested") << u"(((FOO))) (TITLE) (MESSAGE)\r"_qs;
        QTest::newRow("the same token twice") << u"(x)(x)((x))\r"_qs;
        QTest::newRow("a token whose value is bracketed") << u"((%m8))[(TITLE)]\r"_qs;
        QTest::newRow("nested deeper than the rescans") << u"("_qs.repeated(1200) + u"x"_qs + u")"_qs.repeated(1200) + u'\r';
        QTest::newRow("arithmetic 3000 deep") << u"["_qs.repeated(3000) + u"1"_qs + u"]"_qs.repeated(3000) + u'\r';
        QTest::newRow("a value that grows past the limit")
            << u"(TITLE)"_qs.repeated(4000) + u"(x)"_qs + u'\r';
    }
    void sameAsRewriting()
    {
        QFETCH(QString, line);
        TestApp now, before;
        for (TestApp* t : {&now, &before})
            preset(t->app());
        const Outcome got = outcome(now, [&] { return replacedata(now.app(), line, -1); });
        const Outcome expected = outcome(before, [&] { return expandedByRewriting(before.app(), line); });
        QCOMPARE(got.failure, expected.failure);
        QCOMPARE(got.result, expected.result);
        QCOMPARE(got.vars, expected.vars);
        QCOMPARE(got.fields, expected.fields);
        QCOMPARE(got.context, expected.context);
        QCOMPARE(got.log, expected.log);
    }

    // Generated lines (fixed seed), each from the same values in both instances.
    void generatedLines()
    {
        QRandomGenerator random(20261215);
        TestApp now, before;
        for (int i = 0; i < 4000; ++i) {
            const QString line = generated(random);
            for (TestApp* t : {&now, &before})
                preset(t->app());
            const Outcome got = outcome(now, [&] { return replacedata(now.app(), line, -1); });
            const Outcome expected = outcome(before, [&] { return expandedByRewriting(before.app(), line); });
            if (!(got == expected))
                QFAIL(qPrintable(u"line %1 \""_qs.arg(i) + shown(line) + u"\" gave \""_qs + shown(got.result) +
                                 u"\" (failure %1), not \""_qs.arg(got.failure) + shown(expected.result) +
                                 u"\" (failure %1)"_qs.arg(expected.failure) +
                                 (got.vars != expected.vars ? u"; the variables differ"_qs : QString()) +
                                 (got.context != expected.context ? u"; the error context differs"_qs : QString()) +
                                 (got.log != expected.log ? u"; the log list differs"_qs : QString())));
        }
    }
};

QTEST_MAIN(TstExpansionSame)
#include "tst_expansionsame.moc"
