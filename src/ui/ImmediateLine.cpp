#include "ui/ImmediateLine.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "core/ShiftState.h"
#include "interpreter/Interpreter.h"
#include "link/ReceiveBuffer.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace tw {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The text box gives line breaks in several forms (CR LF typed or pasted, CR, LF, the
// paragraph and line separators); each break is one "(CR)".
QString breaksMarked(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c)) {
            out += c;
            continue;
        }
        out += QLatin1String("(CR)");
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    return out;
}

}  // namespace

ImmediateLine::ImmediateLine(App& app, QString keyProc, QString changeProc, QWidget* parent)
    : PlainTextBox(parent), m_app(app), m_keyProc(std::move(keyProc)), m_changeProc(std::move(changeProc))
{
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { trapped(m_app, m_changeProc, [this] { txtImmediate_Change(); }); });
}

void ImmediateLine::keyPressEvent(QKeyEvent* e)
{
    int code = 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = 13;
        break;
    case Qt::Key_Escape:
        code = 27;
        break;
    case Qt::Key_Up:
        code = 38;
        break;
    case Qt::Key_Down:
        code = 40;
        break;
    default:
        break;
    }
    bool used = false;
    if (code && !guardEntry(m_app, m_keyProc, [&] { used = txtImmediate_KeyDown(code, shiftState(e->modifiers())); }))
        used = true;
    if (!used)
        PlainTextBox::keyPressEvent(e);
}

void ImmediateLine::setLineText(const QString& text)
{
    setPlainText(text);  // the change handler marks the breaks
}

void ImmediateLine::txtImmediate_Change()
{
    if (m_changing)
        return;
    const QString text = toPlainText();
    bool any = false;
    for (QChar c : text)
        any = any || isBreak(c);
    if (!any)
        return;
    // The caret stays behind what it was behind.
    const int caret = int(breaksMarked(text.left(textCursor().position())).size());
    const QString marked = breaksMarked(text);
    m_changing = true;
    setPlainText(marked);
    QTextCursor c = textCursor();
    c.setPosition(caret);
    setTextCursor(c);
    m_changing = false;
}

bool ImmediateLine::txtImmediate_KeyDown(int keyCode, int shift)
{
    switch (keyCode) {
    case 13:
        if (shift == 1) {
            // The key's break goes in (and becomes "(CR)"); nothing is sent.
            trapped(m_app, m_keyProc, [this] { insertPlainText(QStringLiteral("\n")); });
            trapped(m_app, m_keyProc, [this] { moveCursor(QTextCursor::End); });
            return true;
        }
        enterLine();
        return true;
    case 38:
        trapped(m_app, m_keyProc, [this] {
            setLineText(immHistory.at(size_t(immHistIndex)));
            immHistIndex = immHistIndex + 1 >= kHistory ? 0 : immHistIndex + 1;
        });
        return true;
    case 40:
        trapped(m_app, m_keyProc, [this] {
            immHistIndex = immHistIndex - 1 < 0 ? kHistory - 1 : immHistIndex - 1;
            setLineText(immHistory.at(size_t(immHistIndex)));
        });
        return true;
    default:
        // Esc and the other keys edit the line as the box does.
        return false;
    }
}

void ImmediateLine::enterLine()
{
    const QString text = toPlainText();
    for (int i = kHistory - 1; i > 0; --i)
        immHistory.at(size_t(i)) = immHistory.at(size_t(i - 1));
    immHistory[0] = text;
    immHistIndex = 0;
    if (entered)
        trapped(m_app, m_keyProc, [&] { entered(text); });
    trapped(m_app, m_keyProc, [this] { clear(); });
}

void ImmediateLine::runInFront(App& app, const QString& text)
{
    ReceiveBuffer& buf = app.rawdatain();
    const QString line = text + u'\r';
    // The typed line is the user's own, not a board's bytes (the character check passes it).
    buf.prepend(app.state().bracecheck ? u'{' + text + QStringLiteral("}\r") : line);
    // Nothing else pending: the line runs now; otherwise the next pass takes it first.
    if (buf.view() == line)
        app.interpreter().ProcessData();
}

}  // namespace tw
