// The dial faces, painted by hand so that the dial constants (pivot, labels, value window, tick
// column) fall on the parts of the picture they were laid out for.

#include "objects/DialFaces.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace tw {

namespace {

void screw(QPainter& p, QPointF c, double r)
{
    p.setPen(QPen(QColor(90, 80, 70), 1));
    p.setBrush(QColor(170, 165, 155));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(70, 65, 60), 2));
    p.drawLine(c + QPointF(-r * 0.7, r * 0.3), c + QPointF(r * 0.7, -r * 0.3));
}

QImage drawMeterFace()
{
    QImage img(348, 240, QImage::Format_RGB32);
    img.fill(QColor(214, 190, 150));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A raised edge around the panel.
    p.setPen(QPen(QColor(236, 218, 186), 3));
    p.drawLine(1, 1, 346, 1);
    p.drawLine(1, 1, 1, 238);
    p.setPen(QPen(QColor(150, 126, 92), 3));
    p.drawLine(346, 1, 346, 238);
    p.drawLine(1, 238, 346, 238);
    for (QPointF c : {QPointF(14, 14), QPointF(334, 14), QPointF(14, 226), QPointF(334, 226)})
        screw(p, c, 7);

    // The dome: a half ellipse standing on the line 73 % down, pivot in the middle of it.
    const QPointF pivot(174, 175.2);
    const double rx = 156, ry = 162;
    QPainterPath dome;
    dome.moveTo(pivot.x() - rx, pivot.y());
    dome.arcTo(QRectF(pivot.x() - rx, pivot.y() - ry, 2 * rx, 2 * ry), 180, -180);
    dome.closeSubpath();
    p.setPen(QPen(QColor(0, 30, 90), 2));
    p.setBrush(QColor(0, 70, 180));
    p.drawPath(dome);
    // Orange dots along the arc, none at the top where the middle label goes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 20));
    for (double deg : {10.0, 30.0, 50.0, 70.0, 110.0, 130.0, 150.0, 170.0}) {
        const double a = deg * std::numbers::pi / 180;
        p.drawEllipse(QPointF(pivot.x() + (rx - 10) * std::cos(a), pivot.y() - (ry - 10) * std::sin(a)), 4, 4);
    }
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(pivot, 5, 5);

    // The value window below the dome.
    p.setPen(QPen(QColor(90, 110, 130), 2));
    p.setBrush(QColor(205, 230, 250));
    p.drawRoundedRect(QRectF(0.29 * 348, 0.79 * 240, 0.40 * 348, 0.16 * 240), 4, 4);
    p.end();
    return img;
}

QImage drawGaugeFace()
{
    QImage img(116, 349, QImage::Format_RGB32);
    img.fill(QColor(180, 180, 184));
    QPainter p(&img);
    // The bevel: light top and left, dark bottom and right.
    for (int i = 0; i < 4; ++i) {
        p.setPen(QColor(230 - i * 8, 230 - i * 8, 234 - i * 8));
        p.drawLine(i, i, 115 - i, i);
        p.drawLine(i, i, i, 348 - i);
        p.setPen(QColor(110 + i * 10, 110 + i * 10, 114 + i * 10));
        p.drawLine(115 - i, i, 115 - i, 348 - i);
        p.drawLine(i, 348 - i, 115 - i, 348 - i);
    }
    // The window, sunk into the frame.
    const QRect window(int(0.16 * 116), int(0.07 * 349), int(0.70 * 116), int(0.86 * 349));
    p.fillRect(window, QColor(0, 60, 170));
    p.setPen(QColor(90, 90, 96));
    p.drawLine(window.topLeft(), window.topRight());
    p.drawLine(window.topLeft(), window.bottomLeft());
    p.setPen(QColor(235, 235, 240));
    p.drawLine(window.bottomLeft(), window.bottomRight());
    p.drawLine(window.topRight(), window.bottomRight());
    p.end();
    return img;
}

}  // namespace

const QImage& meterFace()
{
    static const QImage face = drawMeterFace();
    return face;
}

const QImage& gaugeFace()
{
    static const QImage face = drawGaugeFace();
    return face;
}

const QImage& ScaledFace::at(QSize size)
{
    if (size.isEmpty())
        return m_face;
    if (m_scaled.size() != size)
        m_scaled = m_face.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    return m_scaled;
}

}  // namespace tw
