#pragma once
// The objects text `BuildObj`: the plot objects as instruction lines that, run again, clear the
// object area and recreate every object, the background, the special codes and the timers.
// Plot files carry it (when the whole form is saved) and the macro editor puts it into a
// macro's objects section. And the other way: which object lines a plot file may run.

#include "core/Palette.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tw {

class EngineContext;
class ObjectControl;
class Objects;
struct PlotObjRec;

// The objects text as it is written, step by step: the kinds write their own lines into it
// (ObjectKind::writeText). A failing step writes one "frmmain.BuildObj" line to the error log
// and adds nothing; writing goes on.
class ObjectsTextWriter {
public:
    explicit ObjectsTextWriter(EngineContext& app) : m_app(app) {}

    // One step: its text is added whole, or nothing.
    template <class F>
    void step(F&& body)
    {
        try {
            const QString s = body();
            m_text += s;
        } catch (...) {
            failed();
        }
    }
    // A line of its own, ended by CR LF. A line break left in its text becomes a blank
    // (`oneLine`): whatever a text holds, it never cuts the line.
    template <class F>
    void line(F&& body)
    {
        step([&] { return oneLine(body()) + QStringLiteral("\r\n"); });
    }
    // The creation line of a kind: `head` ("!POBJ oButton."), the name, the geometry of the
    // control, then each field.
    void creation(const PlotObjRec& rec, const char* head, const QString& name,
                  const std::function<QStringList(const ObjectControl&)>& fields);
    // The font line: the family, the record's base size, bold and italic.
    void fontLine(const PlotObjRec& rec, const QString& name);
    // A back colour of the kinds that show palette grey (7) as the button face: its palette
    // index, and 7 for the button face where that is no palette colour, so that the colour
    // given comes back.
    QString backColour(ColorRef colour) const;

    // The four geometry fields from a place in object-area units, the top counted from the
    // bottom; from a control's place.
    static QString geometry(double left, double top, double width, double height);
    static QString geometry(const ObjectControl& c);
    // The record's control; a record without one fails.
    static ObjectControl& controlOf(const PlotObjRec& rec);

    // A text kept on its one line, each line break in it (CR LF, or a CR or an LF alone) in the
    // form that the instruction reading it takes back: the line mark "\n" in the texts that show
    // it as a break (text boxes, scrolling texts, labels), "(ER)" in code, and a blank where no
    // instruction reads a break back (the closest that comes back).
    static QString marked(const QString& text);
    static QString code(const QString& text);
    static QString oneLine(const QString& text);

    const QString& text() const { return m_text; }

protected:
    void failed();

    EngineContext& m_app;
    QString m_text;
};

// The objects text. `Saving` (the text goes into a plot file) adds the add-ins' saved data;
// the program's `Saving` flag leaves the timer sections out. A failing step writes one
// "frmmain.BuildObj" line to the error log and adds nothing; building goes on.
QString BuildObj(Objects& objects, bool Saving);

// The drawing an object instruction's text ("name.sub=values", without "!POBJ ") carries when
// it is a drawing on an object (Objects::drawingOf). None for any other instruction.
std::optional<QString> objectDrawingOf(Objects& objects, const QString& data);

// Whether an object line read from a plot file ("!POBJ …", "@POBJ …", "!O …") may run, read as
// the pass will run it: the text the dispatcher (or, for "@", the drawing frame) hands the object
// front, judged by the front's own rule (Objects::fileMayRun), and for "@" the drawing it carries
// (Drawing::fileMayDraw). A "!" line that the dispatcher continues as a drawing line
// (Drawing::objectLineDraws) is refused. The front judges again as it runs: this early check
// only reports a line before any of it runs.
bool objectLineAllowed(Objects& objects, const QString& line);

}  // namespace tw
