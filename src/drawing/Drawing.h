#pragma once
// The drawing instructions: `DrawData`, the frame that carries out every "^", "@" and "~"
// drawing line (keyword parsing, surface preparation, dispatch, normalised text, reports), the
// coordinate notations and their conversions, the time marks, the drawing window and the
// persistent drawing list. Keyword families add their handlers to the frame's table; a keyword
// without a handler reports as an invalid drawing code.

#include "drawing/DrawList.h"
#include "drawing/DrawValue.h"

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>

namespace tw {

class App;
class Plot;

// One call of `DrawData` as a keyword handler sees it.
struct DrawCall {
    QString prefix;      // "^", "@" or "~", as the caller passed it
    QString line;        // the whole line, prefix and terminator included
    int index = 0;       // the point of the plot data buffer the line belongs to
    QString keyword;     // upper-cased characters 2 to 5
    QString args;        // characters 7 to the last but one
    // For keywords whose normalised text the handler builds: the keyword written in front
    // (ACHN writes LINE) and the argument text kept after it.
    QString keywordOut;
    QString kept;
    // A handler that stops early (nothing carried out) sets this: the result is empty and
    // ErrContext stays as it was.
    bool stopped = false;
};

using DrawHandler = std::function<void(DrawCall&)>;

// The four corners of the drawing window, kept as tokens (converted again at every use).
struct DrawWindow {
    DrawValue SETX = 0.0;  // left X (start)
    DrawValue SETY = 0.0;  // bottom Y (start)
    DrawValue ENDX = 20.0; // right X (end)
    DrawValue ENDY = 20.0; // top Y (end)
};

// Call points into parts of the program that are reached from drawing lines.
struct DrawingHooks {
    // Objects: the object instruction interpreter `PlotObj`(parameter text, prefix).
    std::function<void(const QString& data, const QString& prefix)> PlotObj;
};

class Drawing {
public:
    explicit Drawing(App& app);
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    App& app() { return m_app; }

    // --- The frame.
    // Carries out one drawing line; returns its normalised text (empty when nothing was carried
    // out). The flag is not read. Never fails towards its caller.
    QString DrawData(const QString& prefix, const QString& line, int index, int flag = 0);

    // Channel 1 to 8 of an analog data line, the field as received: carried out as the channel
    // keyword with the channel's own palette colour for the point at `index`; returns the
    // normalised "^LINE" text that replays the segment.
    QString channelValue(int channel, QStringView value, int index);

    // How the normalised text keeps a keyword's arguments.
    enum class Kept {
        None,     // prefix & keyword
        Args,     // prefix & keyword & " " & the argument text as received
        Handler,  // prefix & keywordOut & " " & the text the handler built
    };
    // The drawing keywords the frame knows, and how the normalised text keeps each one's
    // arguments (a keyword family adds only its handler).
    static bool isDrawingKeyword(const QString& keyword);
    static Kept keptOf(const QString& keyword);
    // Adds the handler of a drawing keyword (one of the set the frame knows).
    void addKeyword(const QString& keyword, DrawHandler handler);
    bool hasKeyword(const QString& keyword) const { return m_handlers.contains(keyword); }

    // --- Coordinate notations.
    // The time forms: "Tn" stores the line time in mark n, "Ln" reads mark n, clock times
    // become plot seconds; those results end in ",". Any other token comes back unchanged.
    // A clock text that is no date-time throws.
    QString TConvert(const QString& token);
    // A position on the time axis, on the analog axis, and a radius (numeric values).
    double AconvertX(const QString& token);
    double AconvertY(const QString& token);
    double AconvertR(const QString& token);
    // Area mode 0 ("0-100 Graduated Area", also while no mode was ever set); otherwise 1.
    bool modeZero() const;

    // The field loop of the shape keywords: reads one token per position from `args` into
    // drawArgValues 1..k and returns the normalised field text; `args` keeps the tail.
    enum class Pos { X, Y, R, Plain };
    QString fieldLoop(QString& args, std::initializer_list<Pos> positions);
    // One position of the field loop: `token` is the field with its comma (or empty when none
    // was left); appends its normalised text to `out` and sets drawArgValues(i).
    void fieldStep(QString& out, size_t i, const QString& token, Pos pos);

    // --- The drawing list and the drawing window.
    // "Clear Constant Drawings": the list emptied, then a redraw.
    void mnuClrDraw_Click();
    // SETX 0, SETY 0, ENDX 20, ENDY 20 (the defaults restore them).
    void setDrawWindowDefaults() { window = DrawWindow{}; }

    // --- State shared by the keywords.
    DrawList list;
    DrawWindow window;
    std::array<DrawValue, 10> drawArgValues{};  // converted argument values, slots 1 to 9
    std::array<double, 10> TimeMarks{};         // plot seconds; 0 is unset
    DrawValue drawColour;                        // colour of the last shape instruction
    int drawLineWidth = 0;                       // 0 stands for 2 at the next call
    double circleAspect = 1;
    double drawFillStyle = 1;                    // fill style the shapes set on the surface
    QString objDrawText;                         // left by PlotObj for the "POBJ" keyword
    QString bimgText;                            // the kept background-image instruction

    DrawingHooks hooks;

private:
    struct TimeState;
    TimeState timeState() const;
    double elapsedNow() const;
    double areaX(double n);
    double areaY(double n);
    // SETX', SETY', ENDX', ENDY': the window corners converted.
    double cornerX(const DrawValue& v);
    double cornerY(const DrawValue& v);
    // The Str form of a time mark value and its ",".
    QString markText(double v);

    App& m_app;
    Plot& m_plot;
    QHash<QString, DrawHandler> m_handlers;
    int m_convertDepth = 0;
    double m_markTextValue = 0;
    QString m_markText;
};

}  // namespace tw
