#include "link/ReceiveQueue.h"

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/TextNum.h"
#include "link/ReceiveBuffer.h"

namespace tw {

void addRaw(EngineContext& app, const QString& rdata, ReceiveBuffer::Local kind)
{
    if (rdata.isEmpty() && !app.state().bracecheck) {
        // An empty code (every analog line queues its arrival code): its line end alone.
        static const QString lineEnd = QStringLiteral("\r\n");
        app.rawdatain().prepend(lineEnd, kind);
        return;
    }
    QString t = rdata;
    if (app.state().bracecheck) {
        t.remove(u'\r');
        t.replace(QLatin1String("(ER)"), QLatin1String("\r"));
        app.rawdatain().prepend(u'{' + t + QLatin1String("}\r"), kind);
        return;
    }
    t.remove(QLatin1String("(ER)"));
    t += QLatin1String("\r\n");
    app.rawdatain().prepend(t, kind);
}

bool eventsHeld(EngineContext& app)
{
    const LineState& s = app.lineState();
    // A board's line handled during the opening acts as ever (a "DA_" object's code); what
    // happens outside every line meanwhile (a layout's alarm, a focus change) is the
    // opening's.
    return s.lineSource == LineState::Source::PlotFile
           || (s.lineSource == LineState::Source::None && s.openingSettles);
}

void queueEventCode(EngineContext& app, const QString& code)
{
    if (!eventsHeld(app))
        addRaw(app, code, ReceiveBuffer::Local::Own);
}

void queueEventCode(EngineContext& app, const QString& code, const std::function<QString(const QString&)>& expand)
{
    if (eventsHeld(app))
        return;
    const QString text = expand(code);
    addRaw(app, text, expandedKind(code, text));
}

ReceiveBuffer::Local expandedKind(QStringView before, QStringView text)
{
    return OwnCodes(before).take(text) ? ReceiveBuffer::Local::Own : ReceiveBuffer::Local::Checked;
}

void Queue(EngineContext& app, const QString& rdata) { addRaw(app, rdata); }

void QueueFront(EngineContext& app, const QString& qstr) { app.rawdatain().prepend(qstr + u'\r'); }

void QueueBack(EngineContext& app, const QString& qstr)
{
    app.rawdatain().append(QLatin1String("\r\n") + qstr + QLatin1String("\r\n"));
}

}  // namespace tw
