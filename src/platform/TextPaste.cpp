#include "platform/TextPaste.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVariant>

namespace tw {

namespace {

// A multi-line box that cut a paste sends itself this: the program's `LinePaste`, which sees
// every event, says it. (The box knows nothing of the program it is in.)
class PasteCut : public QEvent {
public:
    explicit PasteCut(qsizetype kept) : QEvent(kind()), kept(kept) {}
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    const qsizetype kept;
};

// Marks a box menu's Paste once it pastes by the rule.
constexpr const char* kTakenOver = "tw_pasteTakenOver";

const QMimeData* clipboardData(QClipboard::Mode mode = QClipboard::Clipboard)
{
    return QGuiApplication::clipboard()->mimeData(mode);
}

// The document that markup from outside is read against: it finds nothing by any name. Qt's own
// document opens and reads whatever a stylesheet link, an "@import", a background or a picture
// names (a pipe that holds the program, a device read without end); this one refuses every name
// before it reaches a file.
class NothingLoaded final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

QString markupText(const QString& html)
{
    const NothingLoaded names;
    return QTextDocumentFragment::fromHtml(html, &names).toPlainText();
}

// Whether `data` brings a text to take, judged without reading markup (a multi-line box asks on
// every move of a drag over it): plain text that is not empty, or rich text.
bool offersText(const QMimeData* data)
{
    if (!data)
        return false;
    if (data->hasText()) {
        const QString text = data->text();
        if (!text.isNull())
            return !text.isEmpty();
    }
    return data->hasHtml();
}

}  // namespace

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
        return markupText(data->html());
    return std::nullopt;
}

PastePiece pasteFitted(const QString& text, qsizetype room)
{
    if (room < 0 || text.size() <= room)
        return {text, false};
    qsizetype n = room;
    if (n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return {text.left(n), true};
}

QString pasteCutText(qsizetype kept)
{
    return QStringLiteral("Pasted text cut to ") + QString::number(kept) + QStringLiteral(" characters");
}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const { return offersText(source); }

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    const std::optional<QString> text = pastedText(source);
    if (!text)
        return;
    const PastePiece piece = pasteForm(*text);
    insertPlainText(piece.text);
    ensureCursorVisible();
    if (piece.cut) {
        PasteCut told(piece.text.size());
        QCoreApplication::sendEvent(this, &told);
    }
}

PastePiece PlainTextBox::pasteForm(const QString& text) const { return {text, false}; }

LinePaste::LinePaste() { qApp->installEventFilter(this); }

LinePaste::~LinePaste() { qApp->removeEventFilter(this); }

void LinePaste::paste(QLineEdit& line, const QMimeData* data)
{
    const std::optional<QString> text = pastedText(data);
    if (text)
        insert(line, *text);
}

void LinePaste::insert(QLineEdit& line, const QString& text)
{
    // Nothing to take: the box stays as it is, as with Qt's own paste.
    if (text.isEmpty() && !line.hasSelectedText())
        return;
    const qsizetype held = line.text().size() - line.selectedText().size();
    const PastePiece piece = pasteFitted(text, std::max<qsizetype>(0, line.maxLength() - held));
    line.insert(piece.text);
    if (piece.cut && told)
        told(pasteCutText(piece.text.size()));
}

bool LinePaste::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == PasteCut::kind()) {
        if (told)
            told(pasteCutText(static_cast<PasteCut*>(event)->kept));
        return true;
    }
    // A drop into a one-line box from elsewhere takes the text by the rule too (Qt's own drop
    // cuts a long one without a word); a box's own text moved within it stays Qt's.
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (!line || line->isReadOnly() || !line->isEnabled() || drop->source() == line || !data)
            return false;
        if (type != QEvent::Drop) {
            // Rich text alone, which Qt's box refuses, is offered to be taken as its plain text.
            // A drag that passes over the box is judged by the kinds of data it carries alone:
            // the markup is read once, on the drop.
            if (data->hasText() || !data->hasHtml())
                return false;
            drop->acceptProposedAction();
            return true;
        }
        const std::optional<QString> text = pastedText(data);
        if (!text || text->isEmpty())
            return false;
        // The box's drop caret goes as it goes when Qt takes the drop.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(line, &leave);
        line->setCursorPosition(line->cursorPositionAt(drop->position().toPoint()));
        insert(*line, *text);
        drop->acceptProposedAction();
        return true;
    }
    // A box's own menu: its Paste pastes by the rule, and offers itself for what the rule takes.
    // The menu is the line's child; what opens it (the line or a kind of box that owns it)
    // stays as it is.
    if (type == QEvent::Show) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            if (auto* line = qobject_cast<QLineEdit*>(menu->parent()))
                takeOverMenu(*line, *menu);
        return false;
    }
    const bool key = type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste);
    // The middle button pastes the selection where the system has one, on its release, as
    // Qt's line edit does.
    const bool middle = type == QEvent::MouseButtonRelease
                        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
                        && QGuiApplication::clipboard()->supportsSelection();
    if (!key && !middle)
        return false;
    auto* line = qobject_cast<QLineEdit*>(watched);
    // An editable drop-down hands its keys to its text part itself, unseen by this filter.
    if (auto* list = qobject_cast<QComboBox*>(watched); key && !line && list)
        line = list->lineEdit();
    if (!line || line->isReadOnly() || !line->isEnabled())
        return false;
    if (middle)
        line->deselect();
    paste(*line, clipboardData(middle ? QClipboard::Selection : QClipboard::Clipboard));
    return true;
}

void LinePaste::takeOverMenu(QLineEdit& line, QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        // Qt names the action in its newer versions; before, its text (with the key after a tab)
        // tells it.
        const bool isPaste = action->objectName() == QLatin1String("edit-paste")
                           || action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste");
        if (!isPaste || action->property(kTakenOver).toBool())
            continue;
        action->setProperty(kTakenOver, true);
        QObject::disconnect(action, nullptr, &line, nullptr);
        const QPointer<QLineEdit> target(&line);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target && !target->isReadOnly())
                paste(*target, clipboardData());
        });
        const std::optional<QString> text = pastedText(clipboardData());
        action->setEnabled(!line.isReadOnly() && text && !text->isEmpty());
    }
}

}  // namespace tw
