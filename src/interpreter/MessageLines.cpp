// Message lines: any line that is no comment, instruction, data or drawing line is text the
// device wants shown. It is listed in the messages window (optionally stamped), logged,
// handed to the DEFAULT routine and to the objects that ask for messages. A few texts that
// network peers send are recognised and not shown.

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "interpreter/Interpreter.h"
#include "core/Dialogs.h"
#include "core/Windows.h"

namespace tw {

void Interpreter::messageLine(QString& line)
{
    Shell& w = m_app.shell();
    QString text = line;
    text.remove(QLatin1String("(ER)"));
    text = trim(text);
    if (text.contains(QLatin1String("Welcome to QORMEL")))
        return;  // a network peer's greeting
    if (QStringView(text).chopped(text.endsWith(u'\r') ? 1 : 0) == QLatin1String("INIT:"))
        return;
    if (text.contains(QLatin1String("TCPMsg:"))) {
        m_app.dialogs().msgBox(QStringLiteral("TCP Connection closed"));
        return;
    }
    if (text.endsWith(u'\r'))
        text.chop(1);
    m_lines.lastMessage = text;
    if (text.isEmpty())
        return;

    const bool useMsgs = w.isChecked(QStringLiteral("mnuUseMsgs"));
    if (useMsgs && w.isChecked(QStringLiteral("mnuUseDefault")))
        runDefaultRoutine(text);
    if (dataHooks.messageArrival)
        dataHooks.messageArrival();
    if (useMsgs)
        return;  // the message is for the macro only

    if (dataSwitches().timeStamp->isChecked()) {
        if (m_time.historyMode) {
            text = m_time.chanTimeText(m_app.clock()) + u',' + text;
        } else {
            const QDateTime now = m_app.clock().now();
            text = shortDate(now.date()) + u' ' + formatDateTime(now, u"hh:mm:ss") + u','
                   + signedText(m_time.lineTime) + u',' + text;
        }
    }
    MessageList& msgs = m_app.messageList();
    msgs.addMessage(text);
    if (dataHooks.messageCode)
        dataHooks.messageCode();
    if (!messagesOff)
        msgs.bringUp();
    if (w.isChecked(QStringLiteral("mnuSaveMsgs")))
        m_app.logs().writeMessageLog(text);
}

}  // namespace tw
