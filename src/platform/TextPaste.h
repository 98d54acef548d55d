#pragma once
// What the program's text boxes take when something is pasted or dropped into them: plain text
// as it stands, line ends included; the plain text of rich text that comes without plain text;
// nothing from a picture or from an empty clipboard.
//
// Every multi-line box of the program is a `PlainTextBox`. Qt's own paste into a multi-line box
// looks at the first of the data's formats without asking whether there is one, so data with no
// format at all (the clipboard of an X11 desktop that no program holds, an emptied clipboard)
// ended the program on a paste. The box takes what it is given here instead, whichever way it
// comes (the paste key, the middle button, the box's menu, a drop).
//
// One-line boxes (line edits, the text part of a drop-down list) keep Qt's own paste, which
// reads only the plain text; `LinePaste`, one for the whole program, gives them the plain text
// of rich text that comes without any.

#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <optional>

class QMimeData;

namespace tw {

// The text a box takes from `data`; none when it holds no text (nothing at all, a picture).
std::optional<QString> pastedText(const QMimeData* data);

class PlainTextBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Watches the whole application's key presses while it exists.
class LinePaste : public QObject {
public:
    LinePaste();
    ~LinePaste() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tw
