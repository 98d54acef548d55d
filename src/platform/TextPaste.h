#pragma once
// What the program's text boxes take when something is pasted or dropped into them: plain text
// as it stands, line ends included; the plain text of rich text that comes without plain text,
// read without opening anything the markup names (a stylesheet, a background, a picture);
// nothing from a picture or from an empty clipboard. A one-line box takes no more than it holds
// (a line edit its maximum length, an immediate line `kLineBoxLength`): the rest of a paste is
// left out and the program says how much went in (`pasteCutText`).
//
// Every multi-line box of the program is a `PlainTextBox`. Qt's own paste into a multi-line box
// looks at the first of the data's formats without asking whether there is one, so data with no
// format at all (the clipboard of an X11 desktop that no program holds, an emptied clipboard)
// ended the program on a paste. The box takes what it is given here instead, whichever way it
// comes (the paste key, the middle button, the box's menu, a drop).
//
// One-line boxes (line edits, the text part of a drop-down list) are pasted into by `LinePaste`,
// one for the whole program: the paste keys, the middle button and the Paste of the box's own
// menu all take the clipboard by the rule here, and a text dropped into the box from elsewhere
// is taken the same way (Qt's own paste and drop read only the plain text, and cut a long one
// without a word).

#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QMimeData;

namespace tw {

// The text a box takes from `data`; none when it holds no text (nothing at all, a picture).
std::optional<QString> pastedText(const QMimeData* data);

// The most characters a one-line box of the program holds where nothing says otherwise: a line
// edit's own maximum length.
inline constexpr qsizetype kLineBoxLength = 32767;

// What a paste puts into a box: the text, and whether some of what came was left out.
struct PastePiece {
    QString text;
    bool cut = false;
};
// The front of `text` that takes at most `room` characters (all of it for a negative room),
// never half of a character that takes two.
PastePiece pasteFitted(const QString& text, qsizetype room);
// What the program says when a paste was cut: "Pasted text cut to N characters".
QString pasteCutText(qsizetype kept);

class PlainTextBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // What this box makes of the text of a paste: by default the text as it stands, all of it.
    virtual PastePiece pasteForm(const QString& text) const;
};

// Pastes into every one-line box of the program while it exists, and says when a paste into any
// box was cut, through `told` (unset: nothing is said).
class LinePaste : public QObject {
public:
    LinePaste();
    ~LinePaste() override;

    std::function<void(const QString& text)> told;

    // A paste of `data` into `line` by the rule (its selection replaced).
    void paste(QLineEdit& line, const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `text` put into `line` by the rule.
    void insert(QLineEdit& line, const QString& text);
    void takeOverMenu(QLineEdit& line, QMenu& menu);
};

}  // namespace tw
