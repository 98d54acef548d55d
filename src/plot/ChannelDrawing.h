#pragma once
// What the drawing code does for the plot's channel step. A channel segment is carried out as
// the drawing's channel keyword carries it out: the drawing line's frame prepares the surface, the
// segment's four coordinates are the drawing's argument slots 1 to 4, a value that is no plain
// number is read in the drawing notations, and the colour tail sets the drawing colour. The
// drawing code implements this and hands it to the plot (Plot::channelDrawing), so that the
// plot keeps the channel state and the step while the drawing state stays the drawing's.

#include "core/Palette.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>

namespace tw {

class ChannelDrawing {
public:
    virtual ~ChannelDrawing() = default;

    // The frame of a drawing line before its keyword: the drawing width, the circle aspect;
    // fails on a surface without width or height.
    virtual void prepareFrame() = 0;
    // A drawing line (the channel keyword of a data line's value that is no plain number) run
    // through the frame for the point at `index`; its normalised text.
    virtual QString runLine(const QString& line, int index) = 0;
    // Argument slot i := v.
    virtual void setArg(int i, double v) = 0;
    // A time mark's text read on the time axis (a mark that is no finite number).
    virtual double readX(const QString& token) = 0;
    // A value text that is no plain number read on the analog axis as field i: its field text
    // appended to `fields`, slot i set as the notation sets it; gives slot i's number.
    virtual double readY(QString& fields, int i, const QString& text) = 0;
    // The segment's fill style and the colour of `tail` applied to the surface (a one-digit
    // tail is its palette colour); with `args`, slots 1 to 4 := args first. Gives the colour.
    virtual ColorRef segmentColour(QStringView tail, const std::array<double, 4>* args) = 0;
    // A stored channel segment of a data line (the point at `index`) replayed as its drawing
    // line "^LINE Str(mark),previous,Str(time),value,k " is, without reading that text:
    // `previous` and `value` are the numbers of the value texts. `line` gives the text where a
    // report needs it.
    virtual void replaySegment(int index, double mark, double previous, double time, double value, int k,
                               const std::function<QString()>& line) = 0;
};

}  // namespace tw
