// Flow-control instructions: DLAY WAIT YNRQ SPLT FORP IFTH IFXY MODE EXIT DOEV ERRT BELL MOFF. They
// wait, yield to the window system, end the pass, ask the user, test a condition, repeat an
// instruction, split a text and set a few switches. What they generate is not run on the spot:
// it goes in front of the receive buffer and runs as the very next lines.

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "link/ReceiveBuffer.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/FieldSplit.h"
#include "link/ReceiveQueue.h"
#include "macro/Expansion.h"
#include "macro/MathOps.h"
#include "platform/Sound.h"
#include "plot/Plot.h"
#include "core/Dialogs.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <climits>
#include <cmath>

namespace tw {

namespace {

constexpr double kLongMax = 2147483647.0;
// The most characters one FORP may put in front of the buffer.
constexpr qsizetype kMaxLoopText = qsizetype(1) << 27;

// The next lines to run: the text and a CR in front of the buffer. The line's text passed the
// trap as it came; text expanded here is the program's own only for the letters `before` held.
void queueFront(EngineContext& app, const QString& text, QStringView before)
{
    app.rawdatain().prepend(text + u'\r', expandedKind(before, text));
}

// In brace mode a generated instruction is wrapped in braces, the closing one only when the text
// does not already end with one.
QString braced(EngineContext& app, const QString& text)
{
    if (!app.state().bracecheck)
        return text;
    return u'{' + text + (text.endsWith(u'}') ? QString() : QStringLiteral("}"));
}

// The text after the n-th comma (1-based), empty when the text has fewer commas.
QString afterComma(const QString& text, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = text.indexOf(u',', at + 1);
        if (at < 0)
            return {};
    }
    return text.mid(at + 1);
}

// The fields of a parameter text, copied: any later split (an expansion, a conversion) replaces
// the shared array.
QStringList fieldsOf(EngineContext& app, const QString& text)
{
    app.fields().ParseData(text);
    return app.fields().ParsedFields;
}

// Waiting time in milliseconds of a DLAY or WAIT parameter; 0 or less does not wait.
qint64 waitMs(const QString& param)
{
    const double ms = val(param) * 1000.0;
    if (!(ms > 0))
        return 0;
    return ms >= double(INT_MAX) ? qint64(INT_MAX) : qint64(std::ceil(ms));
}

// IFTH's comparison, a always on the left: date-times when a is longer than 3 characters and
// holds ":", numbers when both read as numbers, else texts ("~" and "@" only there). A time
// token that TConvert converted reads as its leading number (" 14," is 14 seconds), so that
// it is compared as "!MATH" compares it, with another time or a plain number, never as a text
// ("14," before "4,"). "=" means "==". An operator the group lacks never holds.
bool conditionHolds(EngineContext& app, const QString& a, QString op, const QString& b, bool aTime, bool bTime)
{
    if (op == u"=")
        op = QStringLiteral("==");
    auto sign = [](double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (a.size() > 3 && a.contains(u':')) {
        if (!orderingHolds(op, 0))
            return false;
        const int year = app.clock().date().year();
        const auto da = dateValue(a, year);
        const auto db = dateValue(b, year);
        if (!da || !db)
            throw RunError(RunError::TypeMismatch);
        return *orderingHolds(op, sign(*da, *db));
    }
    if ((aTime || isNumeric(a)) && (bTime || isNumeric(b))) {
        const auto r = orderingHolds(op, sign(val(a), val(b)));
        return r && *r;
    }
    const auto r = compareTexts(op, a, b);
    return r && *r;
}

}  // namespace

void registerFlowInstructions(EngineContext& app, KeywordTable& table)
{
    // Waits while every window event runs (timers, receive events and user input included). The
    // wait is measured by a monotonic timer, so that the clock passing midnight cannot stretch it.
    // It is a wait of the bound on nested waits: beyond it, the line is refused.
    table.add(QStringLiteral("DLAY"), [&app](Instruction& ins) {
        const qint64 ms = waitMs(ins.param);
        if (ms <= 0)
            return;
        const NestedWaits::Wait wait(app.dialogs().waits());
        app.dialogs().writeThrough();
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });

    // Waits with nothing running: no event, no timer; the program does not respond meanwhile.
    // A stop signal ends the wait, so that the program closes then, as it does in every other
    // wait. What the pass has logged is written through first: the program may be ended during
    // it.
    table.add(QStringLiteral("WAIT"), [&app](Instruction& ins) {
        const qint64 ms = waitMs(ins.param);
        if (ms <= 0)
            return;
        app.dialogs().writeThrough();
        sleepWithoutEvents(app.clock(), ms);
    });

    // A Yes/No box with field 0 (its separator kept); the chosen field (1 Yes, 2 No) runs next,
    // queued the moment the answer is given (the board's lines go on under the box meanwhile).
    table.add(QStringLiteral("YNRQ"), [&app](Instruction& ins) {
        const QStringList f = fieldsOf(app, replacedata(app, ins.param, 0));
        Dialogs& dialogs = app.dialogs();
        dialogs.request.RequestPrompt = f.at(0);
        dialogs.yesNo(f.at(0), {}, [&](bool yes) { queueFront(app, yes ? f.at(1) : f.at(2), ins.param); });
    });

    // SplitFields := the parameter text split at the special parse delimiter, all pieces kept.
    table.add(QStringLiteral("SPLT"), [&app](Instruction& ins) {
        const QString& by = app.fields().ParseChar;
        app.lineState().SplitFields = by.isEmpty() ? QStringList{ins.param} : ins.param.split(by);
    });

    // The instruction (to its next comma) once for every counter value from field 0 to field 1,
    // both expanded first, "&" standing for the value; the lines run next, in counter order.
    table.add(QStringLiteral("FORP"), [&app](Instruction& ins) {
        const QStringList f = fieldsOf(app, ins.param);
        const QString from = replacedata(app, f.at(0), 0);
        const QString to = replacedata(app, f.at(1), 0);
        const QString instruction = braced(app, f.at(2));
        const auto first = toNumber(from);
        const auto last = toNumber(to);
        if (!first || !last)
            throw RunError(RunError::TypeMismatch);
        // The counter is a whole number of the program's Long range: bounds beyond it would
        // count for ever, since adding 1 no longer changes a counter that large.
        if (!(std::abs(*first) <= kLongMax && std::abs(*last) <= kLongMax))
            throw RunError(RunError::Overflow);
        const double step = val(from) > val(to) ? -1 : 1;
        // Millions of lines from one device line fail before memory runs out. Every line is at
        // least the instruction and its CR long (a counter takes one character at least): a
        // loop whose shortest text is already too long fails at once, not after seconds of
        // building it.
        const double count = (step > 0 ? *last >= *first : *last <= *first) ? std::floor(std::abs(*last - *first)) + 1 : 0;
        if (count * double(instruction.size() + 1) > double(kMaxLoopText))
            throw RunError(RunError::OutOfStringSpace);
        const QStringList parts = instruction.split(u'&');
        QString lines;
        lines.reserve(qsizetype(count) * (instruction.size() + 1));
        QString number;
        for (double i = *first; step > 0 ? i <= *last : i >= *last; i += step) {
            // A whole counter (the common case) written straight; the text is the same.
            number = i == std::floor(i) ? QString::number(qint64(i)) : trim(str(i));
            lines += parts.front();
            for (qsizetype k = 1; k < parts.size(); ++k) {
                lines += number;
                lines += parts[k];
            }
            lines += u'\r';
            if (lines.size() > kMaxLoopText)
                throw RunError(RunError::OutOfStringSpace);
        }
        app.rawdatain().prepend(lines);
    });

    // Queues the instruction (the text after the third comma) when the comparison holds. The
    // line arrives unexpanded: the whole parameter text is expanded here.
    table.add(QStringLiteral("IFTH"), [&app](Instruction& ins) {
        const QString p = replacedata(app, ins.param, -1);
        const QStringList f = fieldsOf(app, p);
        Drawing& drawing = app.drawing();
        // TConvert hands back any operand that is no time token as it was; a converted one
        // ends in "," and can never be the token it came from.
        const QString a = drawing.TConvert(f.at(0));
        const QString b = drawing.TConvert(f.at(2));
        if (conditionHolds(app, a, f.at(1), b, a != f.at(0), b != f.at(2)))
            queueFront(app, braced(app, afterComma(p, 3)), ins.param);
    });

    // "x1,y1,x2,y2,instruction": queues the instruction when the last press on the plot lies in
    // the box, its upper Y edge excluded. The corners are in drawing notation, lower ends first.
    table.add(QStringLiteral("IFXY"), [&app](Instruction& ins) {
        ProgramState& st = app.state();
        st.ErrContext = QStringLiteral("Error in IF-XY instruction ") + ins.param;
        const QStringList f = fieldsOf(app, ins.param);
        Drawing& drawing = app.drawing();
        const double x1 = drawing.AconvertX(f.at(0));
        const double y1 = drawing.AconvertY(f.at(1));
        const double x2 = drawing.AconvertX(f.at(2));
        const double y2 = drawing.AconvertY(f.at(3));
        Plot& plot = app.plot();
        const double yy = plot.LogC(plot.scale.AnalogMax) + plot.LogC(plot.scale.AnalogMin) - st.lastClickY;
        const double m = plot.axis.AnalogMultiplier;
        const bool inside = x1 <= st.lastClickX && st.lastClickX <= x2 && m * y1 <= yy && yy < m * y2;
        st.ErrContext.clear();
        if (inside)
            queueFront(app, braced(app, afterComma(ins.param, 4)), ins.param);
    });

    // The refresh mode of the redraw (0 to 4; see Redraw).
    table.add(QStringLiteral("MODE"), [&app](Instruction& ins) { app.plot().redrawMode = val(ins.param); });

    // Ends the pass with the pump left off: the watchdog restarts it while lines are waiting.
    table.add(QStringLiteral("EXIT"), [](Instruction& ins) { ins.after = AfterHandler::EndPass; });

    table.add(QStringLiteral("DOEV"), [&app](Instruction&) { app.dialogs().waits().letEventsRun(); });

    // "ASCII Error Trap" follows the switch (its mark only), then the status panel shows it.
    table.add(QStringLiteral("ERRT"), [&app](Instruction& ins) {
        app.shell().setChecked(QStringLiteral("mnuErrT"), switchOn(ins.param));
        app.shell().UpdateMacro();
    });

    table.add(QStringLiteral("BELL"), [&app](Instruction&) { app.sound().beep(); });

    // Keeps the messages window from coming up by itself while on.
    table.add(QStringLiteral("MOFF"), [&app](Instruction& ins) { app.interpreter().messagesOff = switchOn(ins.param); });
}

}  // namespace tw
