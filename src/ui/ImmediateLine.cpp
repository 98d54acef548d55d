#include "ui/ImmediateLine.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "core/ShiftState.h"
#include "interpreter/Interpreter.h"
#include "link/ReceiveBuffer.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tw {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The text box gives line breaks in several forms (CR LF typed or pasted, CR, LF, the
// paragraph and line separators); each break is one "(CR)". The text is taken as far as it
// fits in `room` characters (negative: all of it), never a "(CR)" or a character pair in part.
PastePiece breaksMarked(QStringView text, qsizetype room)
{
    PastePiece out;
    const qsizetype limit = room < 0 ? text.size() * 4 : room;
    out.text.reserve(std::min(text.size() + 8, limit));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QStringView piece = text.mid(i, 1);
        qsizetype taken = 1;
        if (isBreak(c)) {
            piece = u"(CR)";
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                taken = 2;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            piece = text.mid(i, 2);
            taken = 2;
        }
        if (out.text.size() + piece.size() > limit) {
            out.cut = true;
            break;
        }
        out.text += piece;
        i += taken - 1;
    }
    return out;
}

}  // namespace

ImmediateLine::ImmediateLine(App& app, QString keyProc, QString changeProc, QWidget* parent)
    : PlainTextBox(parent), m_app(app), m_keyProc(std::move(keyProc)), m_changeProc(std::move(changeProc))
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        m_changedFrom = std::min(m_changedFrom, from);
        m_changedTo = std::max(m_changedTo, from + added);
    });
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { trapped(m_app, m_changeProc, [this] { txtImmediate_Change(); }); });
}

PastePiece ImmediateLine::pasteForm(const QString& text) const
{
    const QTextCursor c = textCursor();
    const qsizetype held = document()->characterCount() - 1 - (c.selectionEnd() - c.selectionStart());
    return breaksMarked(text, std::max<qsizetype>(0, kLineBoxLength - held));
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
    setPlainText(breaksMarked(text, kLineBoxLength).text);
}

void ImmediateLine::txtImmediate_Change()
{
    if (m_changing)
        return;
    // What the changes brought in (all of the line when no change was seen).
    const int length = document()->characterCount() - 1;
    const bool seen = m_changedTo >= 0;
    const int from = seen ? std::clamp(m_changedFrom, 0, length) : 0;
    const int to = seen ? std::clamp(m_changedTo, from, length) : length;
    m_changedFrom = INT_MAX;
    m_changedTo = -1;
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QString added = range.selectedText();  // a break between blocks reads as U+2029
    const qsizetype room = kLineBoxLength - (length - added.size());
    if (added.size() <= room && std::none_of(added.begin(), added.end(), isBreak))
        return;
    const PastePiece marked = breaksMarked(added, std::max<qsizetype>(0, room));
    // The caret stays behind what it was behind.
    const int caret = textCursor().position();
    int newCaret = caret;
    if (caret >= to)
        newCaret = caret - int(added.size()) + int(marked.text.size());
    else if (caret > from)
        newCaret = from + int(std::min(breaksMarked(QStringView(added).left(caret - from), -1).text.size(),
                                       marked.text.size()));
    m_changing = true;
    // One step with the change for undo: undone, the break goes with its "(CR)".
    range.joinPreviousEditBlock();
    range.insertText(marked.text);
    range.endEditBlock();
    QTextCursor c = textCursor();
    c.setPosition(newCaret);
    setTextCursor(c);
    m_changing = false;
    m_changedFrom = INT_MAX;
    m_changedTo = -1;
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
