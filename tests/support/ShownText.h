#pragma once
// What a widget shows of its text, as the user sees it: the text and whether it is shown as it is
// (plain) or read as markup; and the tool tip a widget shows when the pointer rests on it.

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QToolTip>
#include <QWindow>

namespace tw::test {

struct ShownText {
    QString text;
    bool plain = false;  // shown as the characters written, never read as markup
    bool found = false;  // a widget that shows a text of its own
};

inline ShownText shownText(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return {l->text(), l->textFormat() == Qt::PlainText, true};
    // These never read their text as markup.
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return {e->toPlainText(), true, true};
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return {e->text(), true, true};
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return {b->text(), true, true};
    return {};
}

// The tip `w` shows as the pointer rests on it (the tool tip's own label), nullptr for none.
inline QLabel* shownTip(QWidget& w)
{
    const QPoint at(1, 1);
    QHelpEvent rest(QEvent::ToolTip, at, w.mapToGlobal(at));
    QApplication::sendEvent(&w, &rest);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            return qobject_cast<QLabel*>(top);
    return nullptr;
}

// The title a window shows in its frame (the window made, not shown, when it has not been).
inline QString shownTitle(QWidget& w)
{
    w.winId();
    return w.windowHandle() ? w.windowHandle()->title() : QString();
}

}  // namespace tw::test
