// Trying sections out: each page's "Test Code" puts the page's text in front of the receive
// buffer, the Run key runs the saved file, and the immediate line runs one typed line.

#include "app/App.h"
#include "core/Paths.h"
#include "link/LinkOptions.h"
#include "link/ReceiveBuffer.h"
#include "maceditor/MacroEditor.h"
#include "ui/ImmediateLine.h"

#include <QCheckBox>

namespace tw {

void MacroEditor::queueBox(const QPlainTextEdit* box)
{
    // The page's text is the user's own, not a board's bytes (the character check passes it).
    m_app.rawdatain().prepend(boxText(box) + u'\r');
}

void MacroEditor::clearFirst(QPlainTextEdit* box, const QCheckBox* check, const QString& keyword)
{
    const QString text = boxText(box);
    if (check->isChecked() && !text.contains(keyword))
        setBoxText(box, keyword + QStringLiteral("\r\n") + text);
}

void MacroEditor::cmdTestInit_Click() { queueBox(txtInit); }

void MacroEditor::cmdObjRun_Click()
{
    queueBox(txtObjects);
    // A long objects text must not count as an overflow of the buffer.
    LinkOptions& link = m_app.linkOptions();
    const qsizetype length = m_app.rawdatain().length();
    if (link.queueSize() < double(length))
        link.setQueueSizeText(QString::number(length + 100));
}

void MacroEditor::cmdTestButton_Click() { queueBox(txtButtons); }

void MacroEditor::cmdCDrawRun_Click()
{
    clearFirst(txtConstDraw, chkCLRC, QStringLiteral("!CLRC"));
    queueBox(txtConstDraw);
}

void MacroEditor::cmdVarRun_Click()
{
    clearFirst(txtVariables, chkClearVar, QStringLiteral("!CVAR"));
    queueBox(txtVariables);
}

void MacroEditor::cmdResetRun_Click() { queueBox(txtReset); }
void MacroEditor::cmdTmrTest_Click() { queueBox(txtTimer); }
void MacroEditor::cmdTestClick_Click() { queueBox(txtdblClick); }

void MacroEditor::runMacroFile()
{
    // A macro of the program's Macro folder runs by its bare name. Pending lines, device data
    // included, are dropped: what runs is the file as saved. The line is the program's own: the
    // chosen file's name may hold letters beyond ASCII.
    const QString name = Paths::replacePathPart(cdlMacro.FileName, m_app.paths().programDir() + QStringLiteral("Macro\\"),
                                                {}, Paths::Letters::Exact);
    m_app.rawdatain().setText(QStringLiteral("!MACR ") + name + u'\r');
}

}  // namespace tw
