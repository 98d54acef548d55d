#pragma once
// Registration of the drawing keyword families: each family file adds the handlers of its
// keywords to the frame of `DrawData`. The frame's constructor calls the ones that are built.

namespace tw {

class Drawing;

void registerListKeywords(Drawing& d);    // CLRC
void registerWindowKeywords(Drawing& d);  // SETX SETY ENDX ENDY COOR
void registerLineKeywords(Drawing& d);    // ACHN LINE
void registerBoxKeywords(Drawing& d);     // RECT FREC DMOD DSTL
void registerRoundKeywords(Drawing& d);   // CIRC FCIR DPIE FPIE DARC DPNT
void registerTextKeywords(Drawing& d);    // TEXT
void registerSettingKeywords(Drawing& d); // FGRD FONT AMAX AMIN PMOD AMUL SQRD RGAP USRS STAT XLBL TDIV YLBL TITL BELL GRID DWTH

}  // namespace tw
