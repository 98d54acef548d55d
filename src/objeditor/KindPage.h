#pragma once
// A kind's page in the object editor: after the common fields, the field slots 4 to 10 it shows
// (captions, what each reads of the object, widths), its ".Set" hint and its extras; the apply
// step that writes the shown fields back into the object; and what "Clear" does. The editor
// registers each page on its kind (ObjectKind::editorPage) and asks the kind for it.

#include "core/Palette.h"

#include <QString>
#include <functional>
#include <vector>

class QLineEdit;

namespace tw {

class ObjectControl;
class ObjectEditor;
class Objects;
struct PlotObjRec;

// What the apply steps read of a field box.
struct BoxValue {
    // The whole text as a number; anything else, the empty text included, fails.
    static double number(const QLineEdit* box);
    // The leading number.
    static double leading(const QLineEdit* box);
    // A palette index 0 to 15 from the leading number, halves to even.
    static ColorRef palette(const QLineEdit* box);
    // The leading number 7, which stands for the system button colour.
    static bool buttonFace(const QLineEdit* box);
    // An object plot's limit: empty or "A" follows the data.
    static float limit(const QLineEdit* box);
    // 0 none or 1 single line; a widget knows no other border.
    static int border(const QLineEdit* box);
};

struct KindPage {
    // What a slot reads of the object. `face` is the system button colour, which the button
    // rule shows as "7".
    using Reader = std::function<QString(const PlotObjRec& rec, ObjectControl& control, ColorRef face)>;
    // What the files keep of a box's text: only its number, the text itself (any character with
    // a single-byte code, commas included), or the text as a field of the kind's creation line,
    // where a comma would end it.
    enum class Kept { Number, Text, Field };
    struct Slot {
        int index;
        const char* caption;
        Reader value;  // null: the box is emptied
        int width;
        bool boxShown = true;  // the image pages keep the path boxes hidden behind their previews
        Kept kept = Kept::Number;
    };
    enum Extra : unsigned {
        FontRow = 1,
        ClearButton = 2,
        GridBoxes = 4,
        NoCode = 8,  // neither the code box nor its caption
        NoCodeCaption = 16,
        EnableWidget = 32,
        AutoLimits = 64,  // slots 4 to 7 show "A" for an automatic limit
        Previews = 128,   // the picture of slot 4 previewed
        SecondPreview = 256,  // and that of slot 6
    };

    const char* hint;
    std::vector<Slot> fields;
    unsigned extras = 0;
    // The apply step of the kind: the shown fields into the record and its control. A failing
    // step ends the apply (the editor reports it).
    std::function<void(ObjectEditor& editor, PlotObjRec& rec, ObjectControl& control)> apply;
    // "Clear" on the current object: each of its steps that fails is passed over. Unset: nothing.
    std::function<void(ObjectEditor& editor, PlotObjRec& rec)> clear;
};

// Registers the page of every kind that has one on its kind.
void registerKindPages(Objects& objects);

}  // namespace tw
