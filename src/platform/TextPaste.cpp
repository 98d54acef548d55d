#include "platform/TextPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace tw {

std::optional<QString> pastedText(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    if (data->hasText()) {
        QString text = data->text();
        if (!text.isNull())
            return text;
    }
    if (data->hasHtml())
        return QTextDocumentFragment::fromHtml(data->html()).toPlainText();
    return std::nullopt;
}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    const std::optional<QString> text = pastedText(source);
    return text && !text->isEmpty();
}

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    const std::optional<QString> text = pastedText(source);
    if (!text)
        return;
    insertPlainText(*text);
    ensureCursorVisible();
}

LinePaste::LinePaste() { qApp->installEventFilter(this); }

LinePaste::~LinePaste() { qApp->removeEventFilter(this); }

bool LinePaste::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
        return false;
    auto* line = qobject_cast<QLineEdit*>(watched);
    // An editable drop-down hands its keys to its text part itself, unseen by this filter.
    if (auto* list = qobject_cast<QComboBox*>(watched); !line && list)
        line = list->lineEdit();
    if (!line || line->isReadOnly())
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Plain text, or nothing a box could take: the box's own paste.
    if (!data || data->hasText() || !data->hasHtml())
        return false;
    if (const std::optional<QString> text = pastedText(data))
        line->insert(*text);
    return true;
}

}  // namespace tw
