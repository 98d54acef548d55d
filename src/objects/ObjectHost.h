#pragma once
// The windows as the plot objects see them: the object area and its picture stores, the main
// window's width and colour, the toolbar's visibility, the layout pass, the default button, the
// values window's pointer boxes and the object editor. The program implements it in app/;
// objects/ includes no window header. The editor's calls do nothing until an editor is there.

#include "core/Palette.h"

#include <QString>

class QWidget;

namespace tw {

class PictureBox;

class ObjectHost {
public:
    virtual ~ObjectHost() = default;

    // The object area `PicBack`: parent of every object widget, scaled 0 to 100 both ways.
    virtual PictureBox* PicBack() = 0;
    // The background picture store `picPic`, painted over the area by the layout.
    virtual PictureBox* picPic() = 0;
    // `picAsp`: the plot area's geometry, for the aspect of meter dials.
    virtual PictureBox* picAsp() = 0;
    // The main window's outer width in twips and its background colour.
    virtual double windowWidthTwips() const = 0;
    virtual ColorRef windowBackColor() const = 0;
    // The back colour of the button template (element 0 of `BUTN`): the system button face.
    virtual ColorRef buttonFace() const = 0;
    // Whether the main window's toolbar is shown (the edit gestures need it).
    virtual bool toolbarVisible() const = 0;
    // The window layout pass `formResize`.
    virtual void formResize() = 0;
    // The object area has the place the shown main window gives it (it was laid out while the
    // window was shown, and the window has kept its size since). Before that, whatever is
    // drawn on an object is drawn at a size the object will not keep.
    virtual bool areaLaidOutShown() const = 0;
    // The button that Return presses on the main window; null for none.
    virtual void setDefaultButton(QWidget* button) = 0;
    // The values window's boxes `txtBackX` and `txtBackY`.
    virtual void setBackPoint(const QString& x, const QString& y) = 0;

    // --- The object editor `frmObjSet`.
    // `Load_object`: shows object `index` (0: the current one) after applying pending edits.
    virtual void Load_object(int& index) = 0;
    // `load_names`: rebuilds the editor's entry list.
    virtual void load_names() = 0;
    // Shows the editor without owner, not modal, in front of the other windows and active.
    virtual void showEditor() = 0;
    // Gives the editor's name box `txtObjName` the keyboard focus.
    virtual void focusEditorName() = 0;

protected:
    ObjectHost() = default;
    ObjectHost(const ObjectHost&) = default;
    ObjectHost& operator=(const ObjectHost&) = default;
};

}  // namespace tw
