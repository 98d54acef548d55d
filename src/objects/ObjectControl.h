#pragma once
// The one wrapper around a plot object's widget. Layout, editor, macro values, the object writer
// and the sub-commands read and set an object through it; only a kind's own file knows its
// widget class and overrides what its widget does differently.
//
// The place is kept in object-area units (0 to 100 both ways, top counted from the top) as it
// was set, and mapped to pixels through the object area's scale: reading it back gives what was
// written, not a value rounded through pixels.

#include "core/Palette.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tw {

class PictureBox;

class ObjectControl {
public:
    // `area` is the object area whose 0..100 scale maps the place; it may be null (a control
    // that is not placed on the area, as in tests).
    explicit ObjectControl(QWidget* widget, PictureBox* area = nullptr);
    virtual ~ObjectControl();
    ObjectControl(const ObjectControl&) = delete;
    ObjectControl& operator=(const ObjectControl&) = delete;

    QWidget* widget() const { return m_widget.data(); }
    // The widget, or "Object variable not set" when it is gone.
    QWidget& live() const;

    // --- Place in object-area units.
    QRectF place() const { return m_place; }
    virtual void setPlace(const QRectF& place);
    // Maps the kept place to pixels again (after the area changed its size).
    void applyPlace();

    virtual bool isVisible() const;
    virtual void setVisible(bool on);
    // The tool tip as plain text: markup in it is shown as written.
    virtual QString tip() const;
    virtual void setTip(const QString& text);
    // The caption or text the kind shows.
    virtual QString text() const;
    virtual void setText(const QString& text);
    virtual ColorRef backColor() const;
    virtual void setBackColor(ColorRef c);
    virtual ColorRef foreColor() const;
    virtual void setForeColor(ColorRef c);
    // The font: name (as given), size, bold and italic. A picture area takes name, bold and
    // italic as its drawing font too.
    virtual QFont font() const;
    virtual void setFont(const QFont& f);
    // 1 opaque (the back colour fills the control), 0 transparent (the area shows through).
    virtual int backStyle() const { return 1; }
    virtual void setBackStyle(int style) {}
    // Caption alignment: 0 left, 1 right, 2 centred.
    virtual int alignment() const { return 0; }
    virtual void setAlignment(int align) {}
    // 0 none, 1 a thin single line.
    virtual int border() const { return m_border; }
    virtual void setBorder(int style) { m_border = style; }
    virtual double minimum() const { return 0; }
    virtual double maximum() const { return 0; }
    virtual double value() const { return 0; }
    virtual QStringList entries() const { return {}; }
    // The object editor's writes of the range, the value and the picture; a kind without them
    // refuses ("Invalid property value").
    virtual void setMinimum(double v);
    virtual void setMaximum(double v);
    virtual void setValue(double v);
    virtual void setPicture(const QImage& picture);
    // A copy of a page or an object put under the control ("CPY0", "CPY1", "CPYP"): a picture
    // area keeps it as its background picture, an image shows it, a kind that shows no picture
    // keeps nothing.
    virtual void setCopiedPicture(const QImage& picture);
    // 0 manual (the user cannot drag it), 1 automatic.
    int dragMode() const { return m_dragMode; }
    virtual void setDragMode(int mode) { m_dragMode = mode; }
    // The picture area of kinds that draw (meters, gauges, images, object plots): the widget
    // when it is a picture box; null for others.
    virtual PictureBox* canvas() const;
    // Removes the widget from the window (the kind's unload).
    virtual void unload();

protected:
    QPointer<QWidget> m_widget;
    QPointer<PictureBox> m_area;
    QRectF m_place;
    int m_border = 0;
    int m_dragMode = 0;
    QString m_tip;
};

}  // namespace tw
