#pragma once
// The face pictures of the dial kinds, drawn by our own code once at their design size, and a
// per-control copy scaled to the canvas: a redraw paints the face at the canvas's own size, so
// it neither decodes nor rescales anything unless the canvas changed its size.

#include <QImage>
#include <QSize>

namespace tw {

// The meter's face, 348 x 240: a tan panel with a screw in each corner, a blue half-circle dome
// (red 0, so that red drawn through mask-pen-not shows red) whose flat side lies at 73 % of the
// height with the pivot at 50 % across, eight orange dots along the arc (none at the top) and a
// light-blue value window 29 % to 69 % across, 79 % to 95 % down.
const QImage& meterFace();
// The gauge's face, 116 x 349: a grey bevelled frame around a tall blue window, 16 % to 86 %
// across and 7 % to 93 % down.
const QImage& gaugeFace();

// A face kept scaled to one size.
class ScaledFace {
public:
    explicit ScaledFace(const QImage& face) : m_face(face) {}
    // The face at `size` (smoothly scaled once per size); the design picture for an empty size.
    const QImage& at(QSize size);

private:
    const QImage& m_face;
    QImage m_scaled;
};

}  // namespace tw
