#pragma once
// The macro file as the editor sees it: a header, eight routines of fixed names and a
// user-defined rest. Writing and reading are plain text work, kept apart from the window so
// that a file is read and taken apart in full before any page changes.

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

// The routine sections in file order: the label and the editor's box that holds the text.
struct MacroSection {
    const char* label;  // "INIT:" ...
    const char* box;    // "txtInit" ...
};
inline constexpr std::array<MacroSection, 8> kMacroSections{{
    {"INIT:", "txtInit"},
    {"OBJECTS:", "txtObjects"},
    {"DCONST:", "txtConstDraw"},
    {"VARIABLES:", "txtVariables"},
    {"DEFAULT:", "txtDef"},
    {"TIMER:", "txtTimer"},
    {"RESET:", "txtReset"},
    {"DBLCLICK:", "txtdblClick"},
}};

// The pages of one macro; texts hold CR LF line ends.
struct MacroPages {
    QString header;
    std::array<QString, kMacroSections.size()> sections;  // file order
    QString user;
};

// The file's text: the header, each non-empty section between its label and "ENDMAC" followed
// by an empty line, then the user-defined text and one more empty line; every item ends in
// CR LF.
QString macroFileText(const MacroPages& pages);

// A file taken apart: its pages and the editor's option boxes it sets, in the order they are
// set (box name, value: "1"/"0" for check boxes, the timer interval's text).
struct MacroRead {
    MacroPages pages;
    std::vector<std::pair<QString, QString>> options;
};
// Reads a file's text into pages; nullopt when a section's label has no "ENDMAC" after it.
// A file without "INIT:" gets an empty header.
std::optional<MacroRead> readMacroText(const QString& text);

}  // namespace tw
