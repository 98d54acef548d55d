#include "plot/PictureBox.h"

#include "core/RunError.h"
#include "core/TextNum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <optional>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegularExpression>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tw {

namespace {

constexpr int kDotsPerMeter = 3780;  // 96 dots per inch: 1 point = 4/3 pixel

// Composition of a draw mode; nullopt-like -1 for the modes that are not raster operations.
QPainter::CompositionMode compositionOf(int mode)
{
    switch (mode) {
    case PictureBox::NotMergePen: return QPainter::RasterOp_NotSourceAndNotDestination;
    case PictureBox::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case PictureBox::NotCopyPen: return QPainter::RasterOp_NotSource;
    case PictureBox::MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case PictureBox::Invert: return QPainter::RasterOp_NotDestination;
    case PictureBox::XorPen: return QPainter::RasterOp_SourceXorDestination;
    case PictureBox::NotMaskPen: return QPainter::RasterOp_NotSourceOrNotDestination;
    case PictureBox::MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case PictureBox::NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case PictureBox::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case PictureBox::MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case PictureBox::MergePen: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;  // copy pen, and black/white below
    }
}

QImage makeCanvas(const QSize& size, ColorRef back)
{
    QImage img(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    img.fill(toQColor(back));
    return img;
}

// A 96-dpi device for text measures while the canvas has no size yet.
const QImage& measureDevice()
{
    static const QImage img = makeCanvas(QSize(1, 1), 0xFFFFFF);
    return img;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = QFont(QStringLiteral("arial"));
    m_font.setPointSizeF(8);
}

PictureBox::~PictureBox() { flush(); }

namespace {

int buttonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

void PictureBox::setMouseHandlers(MouseHandler down, MouseHandler move, MouseHandler up)
{
    m_mouseDown = std::move(down);
    m_mouseMove = std::move(move);
    m_mouseUp = std::move(up);
    setMouseTracking(bool(m_mouseMove));
}

void PictureBox::reportMouse(const MouseHandler& h, QMouseEvent* e, int button)
{
    if (!h)
        return;
    const Qt::KeyboardModifiers m = e->modifiers();
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    const QPointF p = e->position();
    h(button, shift, fromPixelX(p.x()), fromPixelY(p.y()));
}

void PictureBox::mousePressEvent(QMouseEvent* e) { reportMouse(m_mouseDown, e, buttonCode(e->button())); }
void PictureBox::mouseMoveEvent(QMouseEvent* e) { reportMouse(m_mouseMove, e, buttonCode(e->buttons())); }
void PictureBox::mouseReleaseEvent(QMouseEvent* e) { reportMouse(m_mouseUp, e, buttonCode(e->button())); }

// ---------------------------------------------------------------------------------- scale

double PictureBox::scaleWidth() const { return m_userScale ? m_scaleWidth : double(std::max(width(), 1)); }
double PictureBox::scaleHeight() const { return m_userScale ? m_scaleHeight : double(std::max(height(), 1)); }

void PictureBox::setScale(double left, double top, double w, double h)
{
    if (w == 0 || h == 0 || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(left) || !std::isfinite(top))
        throw RunError(RunError::InvalidPropertyValue);
    m_scaleLeft = left;
    m_scaleTop = top;
    m_scaleWidth = w;
    m_scaleHeight = h;
    m_userScale = true;
}

void PictureBox::setScaleLeft(double v) { setScale(v, m_scaleTop, scaleWidth(), scaleHeight()); }
void PictureBox::setScaleTop(double v) { setScale(m_scaleLeft, v, scaleWidth(), scaleHeight()); }
void PictureBox::setScaleWidth(double v) { setScale(m_scaleLeft, m_scaleTop, v, scaleHeight()); }
void PictureBox::setScaleHeight(double v) { setScale(m_scaleLeft, m_scaleTop, scaleWidth(), v); }

double PictureBox::toPixelX(double x) const { return (x - m_scaleLeft) * width() / scaleWidth(); }
double PictureBox::toPixelY(double y) const { return (y - m_scaleTop) * height() / scaleHeight(); }
double PictureBox::fromPixelX(double px) const { return m_scaleLeft + px * scaleWidth() / std::max(width(), 1); }
double PictureBox::fromPixelY(double py) const { return m_scaleTop + py * scaleHeight() / std::max(height(), 1); }

QPoint PictureBox::device(double x, double y) const
{
    const double px = toPixelX(x);
    const double py = toPixelY(y);
    // Far-off coordinates are pinned so that integer conversion cannot overflow; such points
    // lie outside the canvas either way (NaN at 0). Rounded half away from zero, done here in
    // place: every point of every trace takes it.
    auto pin = [](double v) {
        if (std::isnan(v))
            return 0;
        v = std::clamp(v, -1.0e8, 1.0e8);
        int r = int(v);
        const double rest = v - r;
        r += int(rest >= 0.5) - int(rest <= -0.5);
        return r;
    };
    return QPoint(pin(px), pin(py));
}

// ---------------------------------------------------------------------------------- state

void PictureBox::setFillStyle(int style)
{
    if (style < Solid || style > DiagonalCross)
        throw RunError(RunError::InvalidPropertyValue);
    m_fillStyle = style;
}

void PictureBox::setDrawWidth(int w)
{
    if (w < 1 || w > 32767)
        throw RunError(RunError::InvalidPropertyValue);
    m_drawWidth = w;
}

void PictureBox::setDrawMode(int mode)
{
    if (mode < Blackness || mode > Whiteness)
        throw RunError(RunError::InvalidPropertyValue);
    m_drawMode = mode;
}

void PictureBox::setFontName(const QString& name)
{
    m_fontName = name;
    m_font.setFamily(trim(name));
}

void PictureBox::setFontSize(double points)
{
    if (!(points > 0) || points > 2160)
        throw RunError(RunError::InvalidPropertyValue);
    m_font.setPointSizeF(points);
}

void PictureBox::setBackColor(ColorRef c)
{
    m_backColor = c & 0xFFFFFF;
    repaintBackground();
}

// ---------------------------------------------------------------------------------- canvas

struct PictureBox::CanvasStore {
    explicit CanvasStore(qsizetype n) : bytes(new uchar[size_t(n)]), size(n) {}
    std::unique_ptr<uchar[]> bytes;
    qsizetype size;
};

void PictureBox::syncCanvas() const
{
    const QSize want(std::max(width(), 0), std::max(height(), 0));
    if (m_canvas.size() == want)
        return;
    flush();
    if (want.isEmpty()) {
        m_canvas = QImage();
        return;
    }
    // A resized canvas keeps what was drawn at the top left; new parts show the background.
    const qsizetype stride = qsizetype(want.width()) * 4;
    const qsizetype bytes = stride * want.height();
    const QSize kept = m_canvas.isNull() ? QSize(0, 0) : m_canvas.size().boundedTo(want);
    const qsizetype keptBytes = qsizetype(kept.width()) * 4;
    // The store is taken again when nothing but the canvas uses it (an image handed out still
    // reads it) and the new canvas fits; the rows move within it, top down when they get
    // shorter and bottom up when they get longer, so that none is overwritten before it moved.
    const bool onStore = m_store && !m_canvas.isNull() && m_canvas.constBits() == m_store->bytes.get();
    const bool free = m_store && m_store.use_count() == (onStore ? 2 : 1) && (!onStore || m_canvas.isDetached());
    if (free && bytes <= m_store->size && onStore) {
        uchar* base = m_store->bytes.get();
        const qsizetype from = m_canvas.bytesPerLine();
        if (stride <= from) {
            for (int y = 0; y < kept.height(); ++y)
                std::memmove(base + y * stride, base + y * from, size_t(keptBytes));
        } else {
            for (int y = kept.height() - 1; y >= 0; --y)
                std::memmove(base + y * stride, base + y * from, size_t(keptBytes));
        }
    } else {
        if (!free || bytes > m_store->size)
            m_store = std::make_shared<CanvasStore>(bytes);
        for (int y = 0; y < kept.height(); ++y)
            std::memcpy(m_store->bytes.get() + y * stride, m_canvas.constScanLine(y), size_t(keptBytes));
    }
    // The new parts: the right of the kept rows, then the rows below them.
    const QRgb back = 0xFF000000u | toQColor(m_backColor).rgb();
    uchar* base = m_store->bytes.get();
    for (int y = 0; y < want.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(base + y * stride);
        const int x0 = y < kept.height() ? kept.width() : 0;
        std::fill(line + x0, line + want.width(), back);
    }
    // The image holds the store for as long as it (or an image shared with it) lives.
    auto* hold = new std::shared_ptr<CanvasStore>(m_store);
    QImage next(base, want.width(), want.height(), stride, QImage::Format_RGB32,
                [](void* info) { delete static_cast<std::shared_ptr<CanvasStore>*>(info); }, hold);
    next.setDotsPerMeterX(kDotsPerMeter);
    next.setDotsPerMeterY(kDotsPerMeter);
    m_canvas = next;
}

QPainter& PictureBox::painter()
{
    syncCanvas();
    if (!m_painter.isActive() && !m_canvas.isNull()) {
        m_painter.begin(&m_canvas);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_held = HeldState{};  // a new painter starts from its defaults
    }
    return m_painter;
}

void PictureBox::flush() const
{
    if (m_painter.isActive())
        m_painter.end();
}

void PictureBox::repaintBackground()
{
    // A hidden box whose canvas a resize has left behind (the plot page not shown) is not given
    // a canvas of its new size just to clear it: a clear leaves nothing but the background, which
    // is what the canvas starts with when it is next drawn on, read or shown.
    if (isHidden() && m_picture.isNull() && m_canvas.size() != QSize(std::max(width(), 0), std::max(height(), 0))) {
        flush();
        m_canvas = QImage();
        return;
    }
    syncCanvas();
    if (m_canvas.isNull())
        return;
    QPainter& p = painter();
    setComposition(p, QPainter::CompositionMode_Source);
    p.fillRect(m_canvas.rect(), toQColor(m_backColor));
    if (!m_picture.isNull()) {
        setComposition(p, QPainter::CompositionMode_SourceOver);
        p.drawImage(0, 0, m_picture);
    }
    markDirty(m_canvas.rect());
}

void PictureBox::cls()
{
    repaintBackground();
    m_currentX = 0;
    m_currentY = 0;
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    repaintBackground();
}

QImage PictureBox::image() const
{
    syncCanvas();
    flush();
    return m_canvas;
}

qint64 PictureBox::pixel(int px, int py) const
{
    syncCanvas();
    if (px < 0 || py < 0 || px >= m_canvas.width() || py >= m_canvas.height())
        return -1;
    return qint64(fromQColor(QColor(m_canvas.pixel(px, py))));
}

qint64 PictureBox::point(double x, double y) const
{
    const QPoint d = device(x, y);
    return pixel(d.x(), d.y());
}

void PictureBox::markDirty(const QRectF& r)
{
    // Clipped to the widget while still in floating point: a drawing far off the canvas (a
    // coordinate such as 1e308) must not reach the integer rectangle, where it would overflow.
    const QRectF area = QRectF(rect()).adjusted(-2, -2, 2, 2);
    if (std::isnan(r.left()) || std::isnan(r.top()) || std::isnan(r.right()) || std::isnan(r.bottom()))
        return;
    const QRectF bounded(QPointF(std::clamp(r.left(), area.left(), area.right()), std::clamp(r.top(), area.top(), area.bottom())),
                         QPointF(std::clamp(r.right(), area.left(), area.right()), std::clamp(r.bottom(), area.top(), area.bottom())));
    markDirty(bounded.normalized().toAlignedRect());
}

void PictureBox::markDirty(const QRect& r)
{
    // The rectangle with a pixel around it, within the widget (worked out in place: every
    // segment of every trace asks).
    const int left = std::max(r.left() - 1, 0);
    const int top = std::max(r.top() - 1, 0);
    const int right = std::min(r.right() + 1, width() - 1);
    const int bottom = std::min(r.bottom() + 1, height() - 1);
    if (left > right || top > bottom)
        return;
    // One growing rectangle per paint, asked for again only when it grows: a segment inside
    // the area already asked for costs no request.
    if (!m_dirty.isNull() && left >= m_dirty.left() && right <= m_dirty.right() && top >= m_dirty.top() &&
        bottom <= m_dirty.bottom())
        return;
    const QRect whole(QPoint(left, top), QPoint(right, bottom));
    const QRect grown = m_dirty | whole;
    if (grown == m_dirty)
        return;
    m_dirty = grown;
    update(m_dirty);
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    syncCanvas();
    QPainter p(this);
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), m_canvas, r);
    m_dirty = QRect();
}

// ---------------------------------------------------------------------------------- drawing

void PictureBox::setComposition(QPainter& p, QPainter::CompositionMode mode)
{
    if (m_held.composition == mode)
        return;
    p.setCompositionMode(mode);
    m_held.composition = mode;
}

QRgb PictureBox::penRgb(ColorRef c) const
{
    if (m_drawMode == Blackness)
        return qRgb(0, 0, 0);
    if (m_drawMode == Whiteness)
        return qRgb(255, 255, 255);
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));  // as toQColor reads it
}

void PictureBox::applyPen(QPainter& p, ColorRef c)
{
    QColor colour = toQColor(c);
    if (m_drawMode == Blackness)
        colour = Qt::black;
    else if (m_drawMode == Whiteness)
        colour = Qt::white;
    // Traces draw segment after segment in one colour and width: the pen is set on change, and
    // the pens of the last few colours and widths are kept (the channels of a data line take
    // turns with their own colours).
    const QRgb rgb = colour.rgb();
    if (m_held.penSet && m_held.penColour == rgb && m_held.penWidth == m_drawWidth)
        return;
    const QPen* pen = nullptr;
    for (const KeptPen& k : m_pens)
        if (k.width == m_drawWidth && k.colour == rgb) {
            pen = &k.pen;
            break;
        }
    if (!pen) {
        KeptPen& k = m_pens[m_nextPen];
        m_nextPen = (m_nextPen + 1) % m_pens.size();
        k.pen = QPen(colour);
        k.pen.setWidth(m_drawWidth);
        if (m_drawWidth > 1) {
            // A 2-pixel pen's round end covers the square end's 2x2 block but for a corner pixel
            // on some slopes; the square end takes the raster engine's direct line path, while a
            // round one is stroked through curves at about three times the cost. Traces are drawn
            // with 2-pixel pens, one segment per value, so the width-2 pen ends square.
            k.pen.setCapStyle(m_drawWidth == 2 ? Qt::SquareCap : Qt::RoundCap);
            k.pen.setJoinStyle(Qt::RoundJoin);
        } else {
            k.pen.setCosmetic(true);
            k.pen.setCapStyle(Qt::SquareCap);
        }
        k.colour = rgb;
        k.width = m_drawWidth;
        pen = &k.pen;
    }
    p.setPen(*pen);
    m_held.textPenSet = false;
    m_held.penSet = true;
    m_held.penColour = rgb;
    m_held.penWidth = m_drawWidth;
}

void PictureBox::setOtherPen(QPainter& p, const QPen& pen)
{
    p.setPen(pen);
    m_held.penSet = false;
    m_held.textPenSet = false;
}

void PictureBox::setBrush(QPainter& p, const QBrush& brush)
{
    const bool none = brush.style() == Qt::NoBrush;
    if (none && m_held.noBrush)
        return;
    p.setBrush(brush);
    m_held.noBrush = none;
}

QBrush PictureBox::fillBrush() const
{
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern,   Qt::NoBrush,      Qt::HorPattern,
                                                 Qt::VerPattern,     Qt::BDiagPattern, Qt::FDiagPattern,
                                                 Qt::CrossPattern,   Qt::DiagCrossPattern};
    QColor colour = toQColor(m_fillColor);
    if (m_drawMode == Blackness)
        colour = Qt::black;
    else if (m_drawMode == Whiteness)
        colour = Qt::white;
    return QBrush(colour, kStyles[m_fillStyle]);
}

// Prepares the painter for a graphics primitive; false when nothing is to be drawn.
bool PictureBox::beginShape(QPainter& p, ColorRef c)
{
    if (!p.isActive() || m_drawMode == Nop)
        return false;
    setComposition(p, compositionOf(m_drawMode));
    applyPen(p, c);
    if (!m_held.noBrush)
        setBrush(p, Qt::NoBrush);
    return true;
}

void PictureBox::line(double x1, double y1, double x2, double y2, ColorRef c)
{
    m_currentX = x2;
    m_currentY = y2;
    QPainter& p = painter();
    if (!p.isActive() || m_drawMode == Nop)
        return;
    const QPoint a = device(x1, y1);
    const QPoint b = device(x2, y2);
    if (m_drawWidth <= 2 && (a.x() == b.x() || a.y() == b.y())) {
        // A level or upright segment of the one- or two-pixel pen covers the same pixels as a
        // box, in every draw mode (the square-ended two-pixel pen reaches one pixel up and left
        // of the segment), and filling the box costs a fraction of stroking the line. Grid
        // lines are all of this sort.
        const int reach = m_drawWidth - 1;
        const QRect box(QPoint(std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach),
                        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        // In the plain draw mode the box's pixels simply take the pen's opaque colour: a
        // trace's segments are a few pixels each, and setting up the painter's pen and fill
        // costs far more than setting them. The painter's state stays as it was.
        if (compositionOf(m_drawMode) == QPainter::CompositionMode_SourceOver && m_canvas.format() == QImage::Format_RGB32) {
            fillPixels(box, penRgb(c));
        } else {
            beginShape(p, c);
            p.fillRect(box, p.pen().color());
        }
    } else {
        beginShape(p, c);
        p.drawLine(a, b);
    }
    // The segment's pixels and the pen's reach around them, in whole pixels.
    const int w = m_drawWidth;
    markDirty(QRect(QPoint(std::min(a.x(), b.x()) - w, std::min(a.y(), b.y()) - w),
                    QPoint(std::max(a.x(), b.x()) + w - 1, std::max(a.y(), b.y()) + w - 1)));
}

void PictureBox::fillPixels(const QRect& r, QRgb rgb)
{
    const int left = std::max(r.left(), 0);
    const int top = std::max(r.top(), 0);
    const int right = std::min(r.right(), m_canvas.width() - 1);
    const int bottom = std::min(r.bottom(), m_canvas.height() - 1);
    if (left > right || top > bottom)
        return;
    // The painter works on the canvas's own pixels (the canvas is not shared while it paints);
    // they are written in place, as the painter writes them, without a detach.
    uchar* bits = const_cast<uchar*>(m_canvas.constBits());
    const qsizetype stride = m_canvas.bytesPerLine();
    const QRgb pixel = 0xFF000000u | rgb;
    const int n = right - left + 1;
    for (int y = top; y <= bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride) + left;
        for (int x = 0; x < n; ++x)
            line[x] = pixel;
    }
}

void PictureBox::lineTo(double x2, double y2, ColorRef c) { line(m_currentX, m_currentY, x2, y2, c); }

std::optional<QRect> PictureBox::boxBounds(QPainter& p, double x1, double y1, double x2, double y2, ColorRef c)
{
    m_currentX = x2;
    m_currentY = y2;
    if (!beginShape(p, c))
        return std::nullopt;
    return QRect(device(x1, y1), device(x2, y2)).normalized();
}

void PictureBox::box(double x1, double y1, double x2, double y2, ColorRef c)
{
    QPainter& p = painter();
    const std::optional<QRect> box = boxBounds(p, x1, y1, x2, y2, c);
    if (!box)
        return;
    const QRect r = *box;
    if (m_fillStyle != Transparent) {
        setOtherPen(p, Qt::NoPen);
        setBrush(p, fillBrush());
        p.drawRect(r);
        applyPen(p, c);
        setBrush(p, Qt::NoBrush);
    }
    // A one-pixel outline of QRect(l, t, w, h) covers l..l+w: shrink by one to end on the corner.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    markDirty(QRectF(r).adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth, m_drawWidth));
}

void PictureBox::filledBox(double x1, double y1, double x2, double y2, ColorRef c)
{
    QPainter& p = painter();
    const std::optional<QRect> box = boxBounds(p, x1, y1, x2, y2, c);
    if (!box)
        return;
    const QRect r = *box;
    QColor colour = p.pen().color();
    setOtherPen(p, Qt::NoPen);
    setBrush(p, colour);
    p.drawRect(r);
    markDirty(QRectF(r).adjusted(-1, -1, 2, 2));
}

namespace {
struct Radii {
    double rx, ry;
};
Radii radiiOf(double rPixels, double aspect)
{
    const double a = std::fabs(aspect);
    if (a < 1)
        return {rPixels, rPixels * a};
    return {a == 0 ? rPixels : rPixels / a, rPixels};
}
}  // namespace

std::optional<QRectF> PictureBox::circleBounds(QPainter& p, double x, double y, double r, ColorRef c, double aspect)
{
    m_currentX = x;
    m_currentY = y;
    if (!beginShape(p, c))
        return std::nullopt;
    const double rPixels = std::fabs(r * width() / scaleWidth());
    const Radii rr = radiiOf(rPixels, aspect);
    if (!(rr.rx > 0) && !(rr.ry > 0))
        return std::nullopt;
    const QPointF centre(toPixelX(x), toPixelY(y));
    return QRectF(centre.x() - rr.rx, centre.y() - rr.ry, 2 * rr.rx, 2 * rr.ry);
}

void PictureBox::circle(double x, double y, double r, ColorRef c, double aspect)
{
    QPainter& p = painter();
    const std::optional<QRectF> box = circleBounds(p, x, y, r, c, aspect);
    if (!box)
        return;
    const QRectF bounds = *box;
    if (!bounds.intersects(QRectF(rect()).adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth, m_drawWidth)))
        return;
    setBrush(p, m_fillStyle == Transparent ? QBrush(Qt::NoBrush) : fillBrush());
    p.drawEllipse(bounds);
    markDirty(bounds.adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth, m_drawWidth));
}

void PictureBox::circle(double x, double y, double r, ColorRef c, double start, double end, double aspect)
{
    QPainter& p = painter();
    const std::optional<QRectF> box = circleBounds(p, x, y, r, c, aspect);
    if (!box)
        return;
    const QRectF bounds = *box;
    const bool edgeStart = start < 0;
    const bool edgeEnd = end < 0;
    const double s = std::fabs(start);
    const double e = std::fabs(end);
    double span = e - s;
    if (span <= 0)
        span += 2 * std::numbers::pi;  // angles run counter-clockwise from start to end
    const int s16 = wholeClamped<int>(s * 180 / std::numbers::pi * 16, Rounding::HalfAwayFromZero);
    const int span16 = wholeClamped<int>(span * 180 / std::numbers::pi * 16, Rounding::HalfAwayFromZero);
    if (edgeStart && edgeEnd) {
        setBrush(p, m_fillStyle == Transparent ? QBrush(Qt::NoBrush) : fillBrush());
        p.drawPie(bounds, s16, span16);
    } else {
        p.drawArc(bounds, s16, span16);
        auto edge = [&](double a) {
            const QPointF centre = bounds.center();
            const QPointF rim(centre.x() + bounds.width() / 2 * std::cos(a), centre.y() - bounds.height() / 2 * std::sin(a));
            p.drawLine(centre, rim);
        };
        if (edgeStart)
            edge(s);
        if (edgeEnd)
            edge(e);
    }
    markDirty(bounds.adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth, m_drawWidth));
}

void PictureBox::pset(double x, double y, ColorRef c)
{
    m_currentX = x;
    m_currentY = y;
    QPainter& p = painter();
    if (!beginShape(p, c))
        return;
    const QPoint d = device(x, y);
    if (m_drawWidth <= 1) {
        p.drawPoint(d);
    } else {
        const QColor colour = p.pen().color();
        setOtherPen(p, Qt::NoPen);
        setBrush(p, colour);
        const double half = m_drawWidth / 2.0;
        p.drawEllipse(QRectF(d.x() - half + 0.5, d.y() - half + 0.5, m_drawWidth, m_drawWidth));
    }
    markDirty(QRectF(d, d).adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth, m_drawWidth));
}

// ---------------------------------------------------------------------------------- text

namespace {
// The lines of a text, split at CR LF, CR or LF.
QStringList textLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}
bool hasBreak(QStringView text) { return text.contains(u'\r') || text.contains(u'\n'); }
// The number of lines textLines gives, without making them.
qsizetype lineCount(QStringView text)
{
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            ++lines;
        }
    }
    return lines;
}
}  // namespace

double PictureBox::textWidth(const QString& text) const
{
    syncCanvas();
    const QPaintDevice* dev = m_canvas.isNull() ? &measureDevice() : &m_canvas;
    double widest = 0;
    if (!hasBreak(text))
        widest = advanceOf(text, dev);
    else
        for (const QString& part : textLines(text))
            widest = std::max(widest, advanceOf(part, dev));
    return widest * scaleWidth() / std::max(width(), 1);
}

PictureBox::FontTable& PictureBox::fontTable(const QPaintDevice* dev) const
{
    const int dpi = dev->logicalDpiX();
    auto table = std::find_if(m_fontTables.begin(), m_fontTables.end(),
                              [&](const FontTable& t) { return t.dpi == dpi && t.font == m_font; });
    if (table == m_fontTables.end()) {
        if (m_fontTables.size() >= kKeptFonts)
            m_fontTables.pop_back();
        m_fontTables.insert(m_fontTables.begin(), FontTable{m_font, dpi, {}, {}});
    } else if (table != m_fontTables.begin()) {
        std::rotate(m_fontTables.begin(), table, table + 1);
    }
    return m_fontTables.front();
}

double PictureBox::lineHeightOn(const QPaintDevice* dev) const
{
    FontTable& table = fontTable(dev);
    if (table.lineHeight < 0)
        table.lineHeight = QFontMetricsF(m_font, const_cast<QPaintDevice*>(dev)).height();
    return table.lineHeight;
}

double PictureBox::advanceOf(const QString& text, const QPaintDevice* dev) const
{
    QHash<QString, double>& advances = fontTable(dev).advances;
    if (const auto kept = advances.constFind(text); kept != advances.constEnd())
        return *kept;
    if (advances.size() >= kKeptTexts)
        advances.clear();
    const double advance = QFontMetricsF(m_font, const_cast<QPaintDevice*>(dev)).horizontalAdvance(text);
    advances.insert(text, advance);
    return advance;
}

double PictureBox::textHeight(const QString& text) const
{
    syncCanvas();
    const QPaintDevice* dev = m_canvas.isNull() ? &measureDevice() : &m_canvas;
    return lineHeightOn(dev) * double(lineCount(text)) * scaleHeight() / std::max(height(), 1);
}

void PictureBox::print(const QString& text, bool newLine)
{
    QPainter& p = painter();
    if (p.isActive() && !text.isEmpty()) {
        setComposition(p, QPainter::CompositionMode_SourceOver);
        // Labels come in runs of one font and colour: the painter's are set on change.
        if (!m_held.fontSet || m_held.font != m_font) {
            p.setFont(m_font);
            m_held.font = m_font;
            m_held.fontSet = true;
        }
        const QRgb colour = toQColor(m_foreColor).rgb();
        if (!m_held.textPenSet || m_held.textColour != colour) {
            setOtherPen(p, QColor(colour));
            m_held.textPenSet = true;
            m_held.textColour = colour;
        }
        const QPointF topLeft(toPixelX(m_currentX), toPixelY(m_currentY));
        // A text laid out once is drawn from its layout (the same pixels as drawing the text).
        QHash<QString, QStaticText>& layouts = fontTable(&m_canvas).layouts;
        auto layout = layouts.find(text);
        if (layout == layouts.end()) {
            if (layouts.size() >= kKeptTexts)
                layouts.clear();
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(QTransform(), m_font);
            layout = layouts.insert(text, laidOut);
        }
        p.drawStaticText(topLeft, *layout);
        markDirty(QRectF(topLeft, QSizeF(advanceOf(text, &m_canvas), lineHeightOn(&m_canvas))).adjusted(-2, -2, 2, 2));
    }
    if (newLine) {
        m_currentY += textHeight(QString());
        m_currentX = m_scaleLeft;
    } else {
        m_currentX += textWidth(text);
    }
}

// ---------------------------------------------------------------------------------- pictures

void PictureBox::paintPicture(const QImage& picture, double x, double y, double w, double h, quint32 rop)
{
    if (picture.isNull())
        throw RunError(RunError::InvalidPicture);
    QPainter::CompositionMode mode;
    switch (rop) {
    case SrcCopy: mode = QPainter::CompositionMode_SourceOver; break;
    case SrcPaint: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SrcAnd: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SrcInvert: mode = QPainter::RasterOp_SourceXorDestination; break;
    default: throw RunError(RunError::InvalidCall);
    }
    if (w == 0 || h == 0)
        return;
    QPainter& p = painter();
    if (!p.isActive())
        return;
    const double px1 = toPixelX(x), px2 = toPixelX(x + w);
    const double py1 = toPixelY(y), py2 = toPixelY(y + h);
    const QRectF target = QRectF(QPointF(px1, py1), QPointF(px2, py2)).normalized();
    if (target.isEmpty() || !target.intersects(QRectF(rect())))
        return;
    QImage src = picture.convertToFormat(QImage::Format_RGB32);
    if ((px2 < px1) || (py2 < py1))
        src = src.mirrored(px2 < px1, py2 < py1);
    setComposition(p, mode);
    // Smooth stretching blends pixels, which only a plain copy may do.
    p.setRenderHint(QPainter::SmoothPixmapTransform, rop == SrcCopy);
    p.drawImage(target, src);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    markDirty(target);
}

}  // namespace tw
