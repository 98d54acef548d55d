#pragma once
// The picture holder of the image kinds: a label that stretches its picture over itself, or,
// with scaling off, shows the picture at its own size and takes that size (border included),
// also after every resize. A thin single-line border or none. Presses stay with it; moves and
// releases are handed to the kind.

#include <QImage>
#include <QLabel>
#include <functional>

namespace tw {

class ImageWidget : public QLabel {
public:
    explicit ImageWidget(QWidget* parent = nullptr);

    // The small picture a new image shows until it loads its own.
    static const QImage& placeholder();

    // Shows `picture`; a null picture empties the widget.
    void setPicture(const QImage& picture);
    bool hasPicture() const { return !pixmap().isNull(); }
    void setBorder(bool on);
    // Stretched over the widget, or at the picture's own size with the widget taking it.
    void setStretch(bool on);
    bool hasBorder() const { return frameShape() != QFrame::NoFrame; }

    std::function<void(QMouseEvent*)> moved;
    std::function<void(QMouseEvent*)> released;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The size the widget takes when it does not stretch its picture; empty when it keeps its
    // own size (stretching, or no picture).
    QSize naturalSize() const;
    void takeNaturalSize();
    bool m_sizePending = false;
};

}  // namespace tw
