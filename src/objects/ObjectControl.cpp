/*
 * Ties a plot object to its Qt widget: the place is kept in area units and mapped to pixels, while
 * text, colours, font and visibility go straight to the widget. Most access passes through live(),
 * which throws once the widget is gone, so callers get a run error instead of a null pointer. The
 * canvas() route returns null instead, and picture work is then skipped. The widget is held by a
 * QPointer and not owned; unload() takes it off the window.
 */
#include "objects/ObjectControl.h"

#include "core/RunError.h"
#include "plot/PictureBox.h"

#include <cmath>

namespace tw {

ObjectControl::ObjectControl(QWidget* widget, PictureBox* area) : m_widget(widget), m_area(area) {}

ObjectControl::~ObjectControl() = default;

QWidget& ObjectControl::live() const
{
    if (!m_widget)
        throw RunError(RunError::ObjectNotSet);
    return *m_widget;
}

void ObjectControl::setPlace(const QRectF& place)
{
    // Stored first, so the new place is kept even when applyPlace() throws for a missing widget.
    m_place = place;
    applyPlace();
}

void ObjectControl::applyPlace()
{
    QWidget& w = live();
    if (!m_area)
        return;
    const double x0 = m_area->toPixelX(0);
    const double y0 = m_area->toPixelY(0);
    const int left = int(std::lround(m_area->toPixelX(m_place.left())));
    const int top = int(std::lround(m_area->toPixelY(m_place.top())));
    // A length becomes pixels as the distance from the mapped origin: if 0 maps to 5 and 25 to
    // 205, the width is 200. Negative results are cut to 0 below.
    const int width = int(std::lround(m_area->toPixelX(m_place.width()) - x0));
    const int height = int(std::lround(m_area->toPixelY(m_place.height()) - y0));
    w.setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

// Asks for the widget's own hidden flag, so an object inside a hidden window still counts as
// visible.
bool ObjectControl::isVisible() const { return !live().isHidden(); }

void ObjectControl::setVisible(bool on) { live().setVisible(on); }

QString ObjectControl::tip() const
{
    // Called only for its throw when the widget is gone.
    live();
    return m_tip;
}

void ObjectControl::setTip(const QString& text)
{
    // Shown as it is: the program shows every label, the tip's too, as plain text.
    live().setToolTip(text);
    m_tip = text;
}

void ObjectControl::setMinimum(double) { throw RunError(RunError::InvalidPropertyValue); }
void ObjectControl::setMaximum(double) { throw RunError(RunError::InvalidPropertyValue); }
void ObjectControl::setValue(double) { throw RunError(RunError::InvalidPropertyValue); }
void ObjectControl::setPicture(const QImage&) { throw RunError(RunError::InvalidPropertyValue); }

QString ObjectControl::text() const { return live().windowTitle(); }

void ObjectControl::setText(const QString& text) { live().setWindowTitle(text); }

ColorRef ObjectControl::backColor() const { return fromQColor(live().palette().color(live().backgroundRole())); }

void ObjectControl::setBackColor(ColorRef c)
{
    QWidget& w = live();
    QPalette p = w.palette();
    p.setColor(w.backgroundRole(), toQColor(c));
    w.setPalette(p);
    // Without this Qt would not paint the palette's background on an ordinary child widget.
    w.setAutoFillBackground(true);
}

ColorRef ObjectControl::foreColor() const { return fromQColor(live().palette().color(live().foregroundRole())); }

void ObjectControl::setForeColor(ColorRef c)
{
    QWidget& w = live();
    QPalette p = w.palette();
    p.setColor(w.foregroundRole(), toQColor(c));
    w.setPalette(p);
}

QFont ObjectControl::font() const { return live().font(); }

void ObjectControl::setFont(const QFont& f)
{
    live().setFont(f);
    // Text drawn on a picture area keeps the name and style through its redraws.
    if (PictureBox* pic = canvas()) {
        pic->setFontName(f.family());
        pic->setFontBold(f.bold());
        pic->setFontItalic(f.italic());
    }
}

PictureBox* ObjectControl::canvas() const { return qobject_cast<PictureBox*>(m_widget.data()); }

void ObjectControl::setCopiedPicture(const QImage& picture)
{
    if (PictureBox* pic = canvas())
        pic->setPicture(picture);
}

void ObjectControl::unload()
{
    if (m_widget) {
        m_widget->hide();
        m_widget->setParent(nullptr);
        // Deletion waits for the event loop, so a widget can be unloaded from its own event. The
        // pointer is cleared at once, and a second call does nothing.
        m_widget->deleteLater();
    }
    m_widget.clear();
}

}  // namespace tw
