#pragma once
// Text from outside (a board's question, a macro's caption or tip, a file's name, a setting) is
// shown as it is. One rule does it for every window of the program, so that a new box or label
// gets it without a word: see PlainText.cpp.

#include <QString>

class QWidget;

namespace tw {

// Makes every label of the program plain text from now on (once per process; again is harmless).
void showTextPlain();

// A window's title shown as written: Qt reads "[*]" in a title as the place of its modified
// mark and shows nothing there, unless the "[*]" is written twice.
void setTitleAsWritten(QWidget& window, const QString& title);
// The title as it was given to setTitleAsWritten (or to setWindowTitle, without a "[*]").
QString titleAsWritten(const QWidget& window);

}  // namespace tw
