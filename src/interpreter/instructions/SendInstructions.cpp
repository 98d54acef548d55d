// Send and read-back instructions: SEND SRAW BSND GETX GETY GETT GETD READ GRAB. Everything
// goes out through the link's two send operations, which send nothing while "Connected" is
// not ticked; GRAB reads the serial control directly.

#include "core/Dialogs.h"
#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "link/ReceivePump.h"
#include "macro/MacroEngine.h"
#include "plot/Plot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>

namespace tw {

namespace {

void send(EngineContext& app, QString text) { app.link().sendata(text); }

// The area form of a click position: Int(v + 0.5) as "000".
QString areaText(double v) { return format(vbInt(v + 0.5), u"000"); }

double quotient(double num, double den)
{
    if (den == 0)
        throw RunError(RunError::DivisionByZero);
    return num / den;
}

// After the click value went out, pending window events run once; a click still pending then
// (also one stored meanwhile) counts as read.
void markRead(EngineContext& app, int panel, const QString& pending)
{
    app.dialogs().waits().letEventsRun();
    Shell& shell = app.shell();
    if (shell.statusPanelText(panel) == pending)
        shell.setStatusPanelText(panel, QStringLiteral("R"));
}

bool pendingIn(Shell& shell, int panel, const QString& mark) { return shell.statusPanelText(panel) == mark; }

// The plot-units form is asked for by an "R" anywhere in the line.
bool unitsForm(const Instruction& ins) { return ucase(ins.line).contains(u'R'); }

void getx(EngineContext& app, Instruction& ins)
{
    const bool pending = pendingIn(app.shell(), 8, QStringLiteral("X"));
    const double x = app.state().lastClickX;
    Plot& plot = app.plot();
    QString text;
    if (unitsForm(ins)) {
        text = str(pending ? quotient(x, plot.axis.TimeDivisor) : 0);
    } else {
        text = areaText(pending ? plot.areaUnitsX(x) : 255);
    }
    send(app, text);
    markRead(app, 8, QStringLiteral("X"));
}

void gety(EngineContext& app, Instruction& ins)
{
    const bool pending = pendingIn(app.shell(), 9, QStringLiteral("Y"));
    const double y = app.state().lastClickY;
    Plot& plot = app.plot();
    // Copies: reading a click back never changes the scale's limits.
    const double a = plot.LogC(double(plot.scale.AnalogMax));
    const double b = plot.LogC(double(plot.scale.AnalogMin));
    QString text;
    if (unitsForm(ins)) {
        double v = 0;
        if (pending) {
            const double w = a + b - y;
            v = plot.isLogY() ? std::pow(10.0, w) : val(format(w, app.state().ValueMask));
        }
        text = str(v);
    } else {
        text = areaText(pending ? plot.areaUnitsY(y) : 255);
    }
    send(app, text);
    markRead(app, 9, QStringLiteral("Y"));
}

void bsnd(EngineContext& app, Instruction& ins)
{
    QString p = ins.param;
    if (!isNumeric(p)) {
        const QString first = mid(p, 2, 1);
        if (first.isEmpty())
            throw RunError(RunError::InvalidCall);
        p = QString::number(charCode(first.at(0)));
    }
    const double v = val(p);
    if (v > 0 && v < 256)
        send(app, QString(charFromCode(int(vbInt(v)))));
}

void getd(EngineContext& app, Instruction& ins)
{
    int n = 0;
    if (!trim(ins.param).isEmpty()) {
        const double r = roundHalfEven(val(ins.param));
        if (r < 0 || r > 9)
            throw RunError(RunError::SubscriptOutOfRange);
        n = int(r);
    }
    send(app, app.state().UserFields[size_t(n)]);
}

void read(EngineContext& app, Instruction& ins)
{
    if (ins.param == u"  ")
        return;
    QString name = ins.param;
    name.remove(u'(');
    name.remove(u')');
    name = trim(name);
    send(app, app.macro().macValues(name));
}

// Reads the serial port for a moment into GrabText. Receive events stay off throughout, and the
// pump's ticks are held, so the bytes never reach the receive buffer; window events run only
// while waiting for the first.
void grab(EngineContext& app, Instruction& ins)
{
    // A wait of the bound on nested waits: beyond it, the line is refused before it reads.
    const NestedWaits::Wait wait(app.dialogs().waits());
    ProgramState& st = app.state();
    DeviceComm& comm = app.deviceComm();
    st.GrabText = QStringLiteral("?");
    comm.setRThreshold(0);
    struct Restore {
        DeviceComm& c;
        ~Restore() { c.setRThreshold(1); }
    } restore{comm};
    if (!comm.PortOpen())
        return;
    const ReceivePump::TickHold hold(app.pump());
    // The wait lets events run, and the program may be ended meanwhile.
    app.dialogs().writeThrough();
    double limit = 1;
    if (val(ins.param) > 0)
        limit = val(ins.param);
    const qint64 limitMs = wholeClamped<qint64>(limit * 1000, Rounding::Truncate);
    QElapsedTimer waited;  // monotonic: midnight neither stops nor stretches the wait
    waited.start();
    comm.pollInput(0);
    while (waited.elapsed() < limitMs && comm.InBufferCount() == 0) {
        QCoreApplication::processEvents();  // no line's: the wait above holds
        comm.pollInput(1);
    }
    if (comm.InBufferCount() == 0)
        return;
    QByteArray collected = comm.Input();
    const qint64 quietMs = limitMs / 10;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) {
        comm.pollInput(1);
        if (comm.InBufferCount() > 0) {
            collected += comm.Input();
            quiet.restart();
        }
    }
    QString text = fromBytes(collected);
    text.replace(u'\r', u' ');
    text.replace(u',', u' ');
    st.GrabText = text;
}

}  // namespace

void registerSendInstructions(EngineContext& app, KeywordTable& table)
{
    table.add(QStringLiteral("SEND"), [&app](Instruction& ins) { send(app, trim(ins.param)); });
    // The text after the separator as it stands; a lone blank after it sends the empty text.
    table.add(QStringLiteral("SRAW"), [&app](Instruction& ins) {
        QString text = ins.param == u"  " ? QString() : mid(ins.param, 2);
        app.link().sendataR(text);
    });
    table.add(QStringLiteral("BSND"), [&app](Instruction& ins) { bsnd(app, ins); });
    table.add(QStringLiteral("GETX"), [&app](Instruction& ins) { getx(app, ins); });
    table.add(QStringLiteral("GETY"), [&app](Instruction& ins) { gety(app, ins); });
    table.add(QStringLiteral("GETT"), [&app](Instruction&) { send(app, format(app.plot().time.lineTime, u"0.00")); });
    table.add(QStringLiteral("GETD"), [&app](Instruction& ins) { getd(app, ins); });
    table.add(QStringLiteral("READ"), [&app](Instruction& ins) { read(app, ins); });
    table.add(QStringLiteral("GRAB"), [&app](Instruction& ins) { grab(app, ins); });
}

}  // namespace tw
