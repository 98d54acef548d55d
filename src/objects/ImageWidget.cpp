#include "objects/ImageWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tw {

ImageWidget::ImageWidget(QWidget* parent) : QLabel(parent)
{
    // Unscaled, the picture sits in the top-left corner, where the widget's own size ends up.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(true);
    setBorder(true);
    setPicture(placeholder());
}

const QImage& ImageWidget::placeholder()
{
    // A framed landscape: a sun over a hill.
    static const QImage picture = [] {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor(224, 232, 240));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 190, 40));
        p.drawEllipse(QRectF(19, 5, 8, 8));
        p.setBrush(QColor(70, 140, 70));
        p.drawPolygon(QPolygonF({QPointF(3, 28), QPointF(13, 12), QPointF(21, 22), QPointF(25, 18), QPointF(29, 28)}));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(96, 96, 96));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 31, 31);
        return img;
    }();
    return picture;
}

void ImageWidget::setPicture(const QImage& picture)
{
    if (picture.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(picture));
    takeNaturalSize();
}

void ImageWidget::setBorder(bool on)
{
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
    takeNaturalSize();
}

void ImageWidget::setStretch(bool on)
{
    setScaledContents(on);
    takeNaturalSize();
}

QSize ImageWidget::naturalSize() const
{
    if (hasScaledContents() || pixmap().isNull())
        return {};
    const int frame = 2 * frameWidth();
    return pixmap().deviceIndependentSize().toSize() + QSize(frame, frame);
}

void ImageWidget::takeNaturalSize()
{
    m_sizePending = false;
    const QSize s = naturalSize();
    if (s.isValid() && size() != s)
        resize(s);
}

void ImageWidget::mousePressEvent(QMouseEvent* e)
{
    // The press is the image's own: the object area behind it must not take it.
    e->accept();
}

void ImageWidget::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (moved)
        moved(e);
}

void ImageWidget::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (released)
        released(e);
}

void ImageWidget::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    takeNaturalSize();
}

void ImageWidget::paintEvent(QPaintEvent* e)
{
    // Scaling can be switched off from outside (the window's layout pass) without a resize:
    // the widget then takes the picture's size once the paint is over.
    const QSize s = naturalSize();
    if (s.isValid() && size() != s && !m_sizePending) {
        m_sizePending = true;
        QTimer::singleShot(0, this, [this] { takeNaturalSize(); });
    }
    QLabel::paintEvent(e);
}

}  // namespace tw
