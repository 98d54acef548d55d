#pragma once
// Registration of the drawing keyword families: each family file adds the handlers of its
// keywords to the frame of `DrawData`. The frame's constructor calls the ones that are built.

class QString;

namespace tw {

class App;
class Drawing;

void registerListKeywords(Drawing& d);    // CLRC
void registerWindowKeywords(Drawing& d);  // SETX SETY ENDX ENDY COOR
void registerLineKeywords(Drawing& d);    // ACHN LINE
void registerBoxKeywords(Drawing& d);     // RECT FREC DMOD DSTL
void registerRoundKeywords(Drawing& d);   // CIRC FCIR DPIE FPIE DARC DPNT
void registerTextKeywords(Drawing& d);    // TEXT
void registerSettingKeywords(Drawing& d); // FGRD FONT SPAN TMAX AMAX AMIN PMOD AMUL SQRD RGAP USRS STAT
                                          // SHFT XLBL TDIV YLBL TITL BELL DISP COLR GRID DWTH AWTH
void registerPageKeywords(Drawing& d);    // CPY0 CPY1 CPYP CPG0 CPG1 PAUS

// The display letters of "DISP" and "COLR": for each of "G", "A", "S", "B", "D" followed by a
// digit, the palette colour of the number from that digit on becomes the plot's colour of that
// part and its swatch; with `switches`, the display switches of "G", "A", "S", "D" and "R" are
// checked when their letter occurs and unchecked when not. A colour number outside 0..15
// throws, leaving the letters after it undone. No redraw.
void displayLetters(App& app, const QString& args, bool switches);

}  // namespace tw
