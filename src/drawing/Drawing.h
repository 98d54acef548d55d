#pragma once
// The drawing instructions: `DrawData`, the frame that carries out every "^", "@" and "~"
// drawing line (keyword parsing, surface preparation, dispatch, normalised text, reports), the
// coordinate notations and their conversions (the time marks they set and read are the plot's
// channel marks), the drawing window and the persistent drawing list. Keyword families add their handlers to the frame's table; a keyword
// without a handler reports as an invalid drawing code.

#include "core/Palette.h"
#include "drawing/DrawList.h"
#include "drawing/DrawValue.h"
#include "drawing/PictureCache.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

class ChannelDrawing;
class EngineContext;
class PictureBox;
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
    // False when the caller reads no normalised text (a replay): handlers may skip building it.
    bool textWanted = true;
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
    // Objects: the object instruction `PlotObj` of a "POBJ" drawing line (parameter text, prefix).
    std::function<void(const QString& data, const QString& prefix)> PlotObj;
    // Objects: the drawing an object instruction's text carries when it is a drawing on an
    // object ("name.DRAW=…"), as that object's drawing reads it; none for any other object
    // instruction. Unset: none.
    std::function<std::optional<QString>(const QString& data)> objectDrawing;
    // Objects: the pictures of the table entries 0 to ObjCount whose trimmed, upper-cased name
    // equals `name` (given trimmed and upper-cased), in table order; a null entry for a match
    // whose widget is no picture area.
    std::function<std::vector<PictureBox*>(const QString& name)> objectPictures;
    // Objects: for the table entries 0 to ObjCurrent whose trimmed, upper-cased name equals
    // `name` (given trimmed and upper-cased), in table order, the step that puts a copied picture
    // under each (a picture area keeps it as its background, an image shows it, any other kind
    // keeps nothing).
    using PictureTarget = std::function<void(const QImage& picture)>;
    std::function<std::vector<PictureTarget>(const QString& name)> copyTargets;
    // Macro engine: a macro call as the "!MACR" instruction makes it (`MACR`).
    std::function<void(const QString& param)> MACR;
    // The player: set only while its Play draws a stored point. A "PAUS" there hands its
    // milliseconds to it instead of holding the thread: the player waits after the point, within
    // its own bound, and its Stop ends the wait.
    std::function<void(int ms)> playPause;
};

class Drawing {
public:
    explicit Drawing(EngineContext& app);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    EngineContext& app() { return m_app; }

    // --- The frame.
    // Carries out one drawing line; returns its normalised text (empty when nothing was carried
    // out). The flag is not read. Never fails towards its caller.
    // With `Text::Unwanted` (a replay, which stores nothing) the same work is done and no
    // normalised text is built: the result is empty.
    enum class Text { Wanted, Unwanted };
    // While a plot file's line runs, a keyword no file may bring (fileDrawings, or "POBJ", whose
    // object front judges its own instruction) is reported " -- Not allowed in a plot file" and
    // not carried out, at every depth; a "!" drawing instruction's "^" line, which the
    // dispatcher judged by the instruction's rule, passes at the first.
    QString DrawData(const QString& prefix, const QString& line, int index, int flag = 0, Text text = Text::Wanted);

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
    // Every drawing keyword the frame knows, in alphabetical order.
    static QStringList keywords();
    // The drawing keywords that the "!" language draws: a "!" line of one of them continues as
    // the "^" line of the same text. A plot file brings each one's kept point text back
    // (fileMayDraw): a keyword added here must be one a file may run.
    static const QStringList& instructionDrawings();
    // Whether a drawing that a file brings (a plot file's kept drawings, the texts of its points
    // and the drawings on its objects) may run: `drawing` is its text after the prefix, its
    // keyword read as the frame reads it. Only a keyword that only draws, or sets a pen it draws
    // with, passes (the list by the keyword table); "POBJ" passes only as a drawing on an object
    // (hooks.objectDrawing) whose own drawing passes, at any depth.
    bool fileMayDraw(const QString& drawing) const;
    // Whether a "!POBJ" line continues as a drawing line (the dispatcher's drawing rewrite): it
    // names ".DRAW" and no code (".C=", ".Code=").
    static bool objectLineDraws(QStringView line);
    // Adds the handler of a drawing keyword (one of the set the frame knows).
    void addKeyword(const QString& keyword, DrawHandler handler);
    bool hasKeyword(const QString& keyword) const;

    // What the frame does to the surface before any keyword: the drawing width, the circle
    // aspect of its size (a surface without width or height fails). False when the line is too
    // short to hold a keyword.
    bool prepareSurface(qsizetype lineSize);

    // --- Coordinate notations.
    // The time forms: "Tn" stores the line time in the plot's time mark n, "Ln" reads mark n
    // (Plot::markValue), clock times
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
    // Plain stores the numeric value of the field, Text the field as written with its comma.
    // With `text` Unwanted the field text of plain numbers is not built.
    enum class Pos { X, Y, R, Plain, Text };
    QString fieldLoop(QString& args, std::initializer_list<Pos> positions, Text text = Text::Wanted);
    // The same loop reading `args` from `from` on, which it moves past the fields read (also
    // when a step throws); `args` itself is left as it is.
    QString fieldsFrom(const QString& args, qsizetype& from, std::initializer_list<Pos> positions,
                       Text text = Text::Wanted);
    // The token of the next field: up to and including its first comma, empty when no comma is
    // left; `args` is cut after it.
    static QString takeField(QString& args);
    // The same token read at `from` without cutting.
    static QString fieldAt(const QString& args, qsizetype from);
    // One position of the field loop: `token` is the field with its comma (or empty when none
    // was left); appends its normalised text to `out` and sets drawArgValues(i).
    void fieldStep(QString& out, size_t i, const QString& token, Pos pos);

    // --- Colours and the vertical transform of the shape keywords.
    // The colour of a colour text: longer than `hexAbove` characters it is a hexadecimal colour
    // (red in the low byte, read up to the first character that is no hexadecimal digit, its
    // commas dropped first when asked); otherwise the palette colour of its numeric value
    // rounded to a whole number, which must be 0 to 15 (else throws).
    static ColorRef tailColour(const QString& text, int hexAbove, bool dropCommas = false);
    // The colour tail of a shape: drawColour := the tail when it is longer than `hexAbove`
    // characters, else its numeric value; the surface's fill colour := the tail's colour.
    ColorRef applyColour(const QString& tail, int hexAbove);
    ColorRef applyColour(QStringView tail, int hexAbove);
    // A tail that is one digit: drawColour := the digit, the fill colour := its palette colour.
    ColorRef paletteColour(QChar digit);
    // True for a tail of one character "0" to "9".
    static bool singleDigit(QStringView tail);
    // The surface's fill style := drawFillStyle, as every shape keyword applies it.
    void applyFillStyle();
    // A converted y on the surface: the analog limits' flip of AnalogMultiplier * y.
    double transformY(double y);

    // Whether a shape at the surface point (x, y) stays off the plot: a line that is no "@" line
    // and whose point's flag begins with "A" (a "!" instruction) shows only while x lies in the
    // time window and y in the analog range. The point's flag is read for every prefix.
    bool outsideWindows(const DrawCall& c, double x, double y);

    // --- Pictures and the background image.
    // The file a picture or sound text names, as a path of this system: a full path as it
    // stands, any other text in the program folder's media folder. Empty when the file lies
    // outside the program folder and the current macro file's folder: nothing is read there.
    QString mediaFile(const QString& text) const;
    // Image1 := the picture file that `text` names. A file that cannot be read (or may not be)
    // leaves Image1 as it was, writes one error-log line with `procName` and gives false.
    bool loadImage1(const QString& text, const QString& procName);
    // The background image `bimgText`, painted on the drawing surface with the scale the grid
    // has just set (the grid calls it). Failures from the file's load on are logged as its own.
    void DrawBIMG();

    // The clipped path of the box-shaped keywords: the corners in drawArgValues 1..4 ordered
    // (x1 <= x2; y1 >= y2 with `higherFirst`, else y1 <= y2) and written back for later fields
    // left empty, the left and right edges kept to the time window. Gives the surface box with
    // each corner's height limited to the analog range.
    struct SurfaceBox {
        double x1, y1, x2, y2;
    };
    SurfaceBox clippedBox(bool higherFirst);
    // Whether a box from x1 to x2 lies wholly before or wholly after the time window.
    bool outsideTimeWindow(double x1, double x2) const;

    // --- The drawing list and the drawing window.
    // "Clear Constant Drawings": the list emptied, then a redraw.
    void mnuClrDraw_Click();
    // SETX 0, SETY 0, ENDX 20, ENDY 20 (the defaults restore them).
    void setDrawWindowDefaults() { window = DrawWindow{}; }

    // --- State shared by the keywords.
    DrawList list;
    DrawWindow window;
    std::array<DrawValue, 10> drawArgValues{};  // converted argument values, slots 1 to 9
    DrawValue drawColour;                        // colour of the last shape instruction
    int drawLineWidth = 0;                       // 0 stands for 2 at the next call
    double circleAspect = 1;
    double drawFillStyle = 1;                    // fill style the shapes set on the surface
    QString objDrawText;                         // left by PlotObj for the "POBJ" keyword
    int objPointIndex = -1;                      // the point a running "POBJ" line belongs to; -1 none
    bool objTextWanted = true;                   // whether that line's caller reads its text
    QString bimgText;                            // the kept background-image instruction
    // The picture the picture keywords and the background paint, and the picture text it was
    // last loaded for (as written in its line), shared by both.
    QImage Image1;
    QString lastPictureName;
    PictureCache pictures;

    DrawingHooks hooks;

private:
    struct TimeState;
    TimeState timeState() const;
    double areaX(double n);
    double areaY(double n);
    // SETX', SETY', ENDX', ENDY': the window corners converted.
    double cornerX(const DrawValue& v);
    double cornerY(const DrawValue& v);
    // The Str form of a time mark value and its ","; the last two values are kept.
    struct Mark {
        double value = 0;
        QString text;  // empty: no value kept
    };
    const QString& markText(double v);

    EngineContext& m_app;
    Plot& m_plot;
    // The handlers by the code of their keyword (keywordCode): every line looks its keyword up,
    // and the code needs no upper-cased copy of it.
    struct KeywordEntry {
        QString keyword;
        Kept kept;
        DrawHandler handler;
    };
    QHash<quint32, KeywordEntry> m_handlers;
    int m_convertDepth = 0;
    // The argument text of the frames running now, one store per nesting level (the first few
    // levels): a store is written in place whenever no one kept its last text.
    std::array<QString, 4> m_argStores;
    int m_frameDepth = 0;
    std::array<Mark, 2> m_marks;
    size_t m_nextMark = 0;
    // What the plot's channel step asks of the drawing code.
    std::unique_ptr<ChannelDrawing> m_channelDrawing;
};

}  // namespace tw
