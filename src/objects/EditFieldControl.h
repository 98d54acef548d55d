#pragma once
// The wrapper part that every edit-field kind shares: an edit field's back colour is its base,
// its text colour the text role (a plain widget's window and window-text roles show nothing).

#include "objects/ObjectControl.h"
#include "objects/Objects.h"

#include <QPalette>

namespace tw {

class EditFieldControl : public ObjectControl {
public:
    using ObjectControl::ObjectControl;

    ColorRef backColor() const override { return fromQColor(live().palette().color(QPalette::Base)); }
    void setBackColor(ColorRef c) override { setRole(QPalette::Base, c); }
    ColorRef foreColor() const override { return fromQColor(live().palette().color(QPalette::Text)); }
    void setForeColor(ColorRef c) override { setRole(QPalette::Text, c); }

private:
    void setRole(QPalette::ColorRole role, ColorRef c)
    {
        QWidget& w = live();
        QPalette p = w.palette();
        p.setColor(role, toQColor(c));
        w.setPalette(p);
    }
};

// The back and text colour fields of a creation or a SET, each a palette index when given (not
// the empty text); the back colour is set first, so a bad text colour leaves it set.
inline void setGivenColours(ObjectControl& control, const QString& back, const QString& fore)
{
    if (!back.isEmpty())
        control.setBackColor(Objects::paletteField(back));
    if (!fore.isEmpty())
        control.setForeColor(Objects::paletteField(fore));
}

}  // namespace tw
