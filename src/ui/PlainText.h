#pragma once
// Text from outside (a board's question, a macro's caption or tip, a file's name, a setting) is
// shown as it is. One rule does it for every window of the program, so that a new box or label
// gets it without a word: see PlainText.cpp.

namespace tw {

// Makes every label of the program plain text from now on (once per process; again is harmless).
void showTextPlain();

}  // namespace tw
