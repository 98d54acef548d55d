#pragma once
// Registration of the drawing keyword families: each family file adds the handlers of its
// keywords to the frame of `DrawData`. The frame's constructor calls the ones that are built.

#include <functional>
#include <memory>

class QString;

namespace tw {

class EngineContext;
class ChannelDrawing;
class Drawing;

void registerListKeywords(Drawing& d);    // CLRC
void registerWindowKeywords(Drawing& d);  // SETX SETY ENDX ENDY COOR
void registerLineKeywords(Drawing& d);    // ACHN LINE
void registerBoxKeywords(Drawing& d);     // RECT FREC DMOD DSTL
void registerRoundKeywords(Drawing& d);   // CIRC FCIR DPIE FPIE DARC DPNT
void registerTextKeywords(Drawing& d);    // TEXT
void registerSettingKeywords(Drawing& d); // FGRD MACR POBJ FONT BIMG PWAV IWAV SPAN TMAX AMAX AMIN PMOD
                                          // AMUL SQRD RGAP CLMM CMMR USRS STAT SHFT XLBL TDIV YLBL TITL
                                          // BELL DISP COLR GRID DWTH AWTH
void registerPageKeywords(Drawing& d);    // DPG0 DPG1 VPG0 VPG1 CPY0 CPY1 CPYP CPG0 CPG1 PAUS
void registerPictureKeywords(Drawing& d); // IMGP OBJP IMGO IMGA

// The drawing side of the plot's channel step (the frame, the argument slots, the notations
// and the colour of a channel segment), with the channel keyword.
std::unique_ptr<ChannelDrawing> makeChannelDrawing(Drawing& d);

// Plot settings that a drawing line and a "!" instruction of the same keyword make alike (the
// instruction redraws afterwards, the drawing line does not). None runs a menu command.

// A colour change of one letter, run by the caller's step; false stops the letters after it.
using ColourStep = std::function<bool(const std::function<void()>& change)>;

// The display letters of "DISP" and "COLR": for each of "G", "A", "S", "B", "D" followed by a
// digit, the palette colour of the number from that digit on becomes the plot's colour of that
// part and its swatch; with `switches`, the display switches of "G", "A", "S", "D" and "R" are
// checked when their letter occurs and unchecked when not. A colour number outside 0..15
// throws, leaving the letters after it undone; with `colourStep` each colour change runs as
// that step instead, and a failing one leaves that colour alone. No redraw.
void displayLetters(EngineContext& app, const QString& args, bool switches, const ColourStep& colourStep = {});
// "GRID t[,a]": time grid lines and their options box; with a comma the analog ones too.
void setGridLines(EngineContext& app, const QString& args);
// "AWTH": the analog trace width, shown by its options list where the list holds it. False, and
// nothing changed, for a width below 1 (it would fail every later channel segment).
bool setAnalogWidth(EngineContext& app, const QString& text);
// "PMOD": area mode 0 "0-100 Graduated Area" or 1 "0-255 Full Area"; any other value does nothing.
void setAreaMode(EngineContext& app, double mode);
// "RGAP": the right graphics gap (3 on, 1 off) and its menu mark.
void setRightGap(EngineContext& app, bool on);
// "TGAP": the top graphics gap and its menu mark.
void setTopGap(EngineContext& app, bool on);

}  // namespace tw
