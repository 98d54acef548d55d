// Queue instructions: ADDQ QADD QUEU QSIZ CLRQ. They put a line behind or in front of the lines
// still waiting in the receive buffer, drop the waiting lines, and set the queue size. When a
// handler runs, the instruction's own line has already left the buffer.

#include "core/EngineContext.h"
#include "link/ReceiveBuffer.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/LinkOptions.h"


namespace tw {

void registerQueueInstructions(EngineContext& app, KeywordTable& table)
{
    // The parameter text becomes a line at the end of the buffer. ADDQ's text arrives
    // unexpanded (the expansion passes over ADDQ lines), QUEU's expanded.
    auto queueBack = [&app](Instruction& ins) { app.rawdatain().append(ins.param + u'\r'); };
    table.add(QStringLiteral("ADDQ"), queueBack);
    table.add(QStringLiteral("QUEU"), queueBack);

    // The parameter text becomes the next line to run.
    table.add(QStringLiteral("QADD"), [&app](Instruction& ins) { app.rawdatain().prepend(ins.param + u'\r'); });

    // Drops every complete waiting line; an incomplete line still arriving stays, after one CR.
    table.add(QStringLiteral("CLRQ"), [&app](Instruction&) {
        ReceiveBuffer& buf = app.rawdatain();
        if (app.shell().isChecked(QStringLiteral("mnuUseBinary"))) {
            buf.clear();
            return;
        }
        if (buf.isEmpty())
            return;
        const qsizetype last = buf.lastLineEnd();
        if (last >= 0)
            buf.dropFront(last);
    });

    // The queue size as typed. A size that is not above 0 is refused: the next line would
    // otherwise disconnect the link or empty the buffer.
    table.add(QStringLiteral("QSIZ"), [&app](Instruction& ins) {
        const QString size = trim(ins.param);
        if (!(val(size) > 0)) {
            app.shell().statusReport(QStringLiteral("QSIZ ") + size + QStringLiteral(" -- Invalid Queue Size"));
            return;
        }
        app.linkOptions().setQueueSizeText(size);
    });
}

}  // namespace tw
