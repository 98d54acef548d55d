// The frame of `DrawData`: cuts a drawing line into prefix, keyword and argument text,
// prepares the drawing surface, runs the keyword's handler and builds the normalised text that
// callers store so that the same drawing can be made again.

#include "drawing/Drawing.h"
#include "core/RunError.h"

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/RegularFile.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "plot/ChannelDrawing.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <QSet>
#include <QStringBuilder>

#include <exception>
#include <optional>
#include <utility>
#include <stdexcept>

namespace tw {

namespace {

// Every drawing keyword with the way its normalised text keeps the arguments. "PMOD",
// "CMMR", "CPY0" and "CPY1" keep theirs: a stored line must replay the same mode, switch or
// target, not a default.
const QHash<QString, Drawing::Kept>& keptTable()
{
    using K = Drawing::Kept;
    static const QHash<QString, K> table = [] {
        QHash<QString, K> t;
        for (const char* k : {"FGRD", "CLMM", "BELL", "CLRC", "DPG0", "DPG1", "VPG0", "VPG1", "CPYP", "CPG1", "CPG0"})
            t.insert(QLatin1String(k), K::None);
        for (const char* k : {"FONT", "BIMG", "PWAV", "IWAV", "SPAN", "AMAX", "AMIN", "PMOD", "TMAX", "AMUL",
                              "SQRD", "RGAP", "CMMR", "USRS", "STAT", "SHFT", "XLBL", "TDIV", "YLBL", "TITL",
                              "DISP", "COLR", "GRID", "DWTH", "AWTH", "CPY0", "CPY1", "PAUS", "DMOD", "DSTL"})
            t.insert(QLatin1String(k), K::Args);
        for (const char* k : {"MACR", "ACHN", "SETX", "POBJ", "SETY", "ENDX", "ENDY", "COOR", "FREC", "RECT",
                              "LINE", "CIRC", "FCIR", "FPIE", "DPIE", "DARC", "DPNT", "IMGP", "OBJP", "IMGO",
                              "IMGA", "TEXT"})
            t.insert(QLatin1String(k), K::Handler);
        return t;
    }();
    return table;
}

// The drawing keywords a file may bring: the whole effect of each is on the drawing surface and
// on the pens it draws with. A keyword the table gains is refused in a file until it is added here.
// - Every drawing instruction of the "!" language (Drawing::instructionDrawings): the program
//   keeps each one's line as a point's text, which every save writes, so its own file brings them
//   back. They are shapes, text, pictures, a channel's point, and the pens: the drawing mode
//   (DMOD), the drawing width (DWTH) and the analog trace width (AWTH), which the points drawn
//   after it are drawn with (the file's settings line sets the same width).
// - The other shapes and the drawing window: OBJP, DSTL FONT, SETX SETY ENDX ENDY COOR.
// - The pages: drawing on one and viewing one (DPG0 DPG1 VPG0 VPG1), copies between the pages
//   and the objects (CPY0 CPY1 CPYP), a page's picture taken away (CPG0 CPG1), the page drawn
//   afresh (FGRD), the kept drawings emptied (CLRC).
// Refused, as no drawing:
// - what holds or calls out: the pause (PAUS), a macro (MACR), an object instruction (POBJ,
//   but a drawing on an object is judged by its own drawing: fileMayDraw);
// - sounds (PWAV IWAV BELL): the player's playback shows the stored plot growing, drawing each
//   point, and the kept drawings and points replay at every redraw as well, where a sound would
//   sound again each time; PWAV also sets the link's receive threshold;
// - the values window's commands (CLMM CMMR);
// - the plot's settings, which outlive the drawing in the plot, its menus and the options:
//   scales and spans (SPAN TMAX AMAX AMIN AMUL TDIV), labels and title (XLBL YLBL TITL), grid
//   line counts (GRID), area mode, switches and display (PMOD SQRD RGAP SHFT DISP), the plot's
//   colours (COLR), the background image (BIMG) and the status texts (USRS STAT). The file keeps
//   these as its settings lines, not as drawings.
const QSet<QString>& fileDrawings()
{
    static const QSet<QString> set = [] {
        QSet<QString> s(Drawing::instructionDrawings().cbegin(), Drawing::instructionDrawings().cend());
        for (const char* k : {"OBJP", "DSTL", "FONT", "SETX", "SETY", "ENDX", "ENDY", "COOR", "DPG0", "DPG1", "VPG0",
                              "VPG1", "CPY0", "CPY1", "CPYP", "CPG0", "CPG1", "FGRD", "CLRC"})
            s.insert(QLatin1String(k));
        return s;
    }();
    return set;
}

// Up to four ASCII characters upper-cased and packed with their count; none for any other
// text (no keyword has such a code).
std::optional<quint32> keywordCode(QStringView k)
{
    if (k.size() > 4)
        return std::nullopt;
    quint32 code = quint32(k.size());
    for (qsizetype i = 0; i < k.size(); ++i) {
        char16_t c = k[i].unicode();
        if (c >= 128)
            return std::nullopt;
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        code |= quint32(c) << (3 + 7 * i);
    }
    return code;
}

}  // namespace

Drawing::Drawing(EngineContext& app) : m_app(app), m_plot(app.plot())
{
    pictures.tooLarge = [this](const QString& path, qint64 bound) {
        tellTooLarge(m_app, QStringLiteral("frmmain.LoadPicture"), path, bound);
    };
    registerListKeywords(*this);
    registerWindowKeywords(*this);
    registerLineKeywords(*this);
    registerBoxKeywords(*this);
    registerRoundKeywords(*this);
    registerTextKeywords(*this);
    registerSettingKeywords(*this);
    registerPageKeywords(*this);
    registerPictureKeywords(*this);

    // The plot's channel step draws its segments as the channel keyword does; a new plot
    // starts with the drawing width 2.
    m_channelDrawing = makeChannelDrawing(*this);
    m_plot.channelDrawing = m_channelDrawing.get();
    m_plot.hooks.newPlotDrawing = [this] { drawLineWidth = 2; };
    // Every grid drawing replays the drawing list through the frame.
    m_plot.hooks.drawList = [this] { return list.replayed(); };
    m_plot.hooks.DrawBIMG = [this] { DrawBIMG(); };
    m_plot.hooks.DrawData = [this](const QString& prefix, const QString& line, int index, int flag) {
        DrawData(prefix, line, index, flag, Text::Unwanted);
    };
    app.shell().wireCommand(QStringLiteral("mnuClrDraw"), [this] { mnuClrDraw_Click(); });
}

Drawing::~Drawing()
{
    if (m_plot.channelDrawing == m_channelDrawing.get())
        m_plot.channelDrawing = nullptr;
}

bool Drawing::isDrawingKeyword(const QString& keyword) { return keptTable().contains(keyword); }

Drawing::Kept Drawing::keptOf(const QString& keyword) { return keptTable().value(keyword, Kept::Args); }

QStringList Drawing::keywords()
{
    QStringList all = keptTable().keys();
    all.sort();
    return all;
}

const QStringList& Drawing::instructionDrawings()
{
    static const QStringList keys{QStringLiteral("IMGO"), QStringLiteral("IMGP"), QStringLiteral("IMGA"),
                                  QStringLiteral("RECT"), QStringLiteral("FREC"), QStringLiteral("DMOD"),
                                  QStringLiteral("DWTH"), QStringLiteral("AWTH"), QStringLiteral("ACHN"),
                                  QStringLiteral("FCIR"), QStringLiteral("CIRC"), QStringLiteral("TEXT"),
                                  QStringLiteral("DARC"), QStringLiteral("DPIE"), QStringLiteral("FPIE"),
                                  QStringLiteral("DPNT"), QStringLiteral("LINE")};
    return keys;
}

bool Drawing::fileMayDraw(const QString& drawing) const
{
    // A drawing on an object may hold a drawing on an object in turn: each is a shorter text
    // than the one that holds it.
    QString text = drawing;
    for (;;) {
        const QString keyword = ucase(QStringView(text).left(4));
        if (keyword != QLatin1String("POBJ"))
            return fileDrawings().contains(keyword);
        // The object instruction's text as the keyword's handler passes it on.
        const std::optional<QString> inner = hooks.objectDrawing ? hooks.objectDrawing(text.mid(5)) : std::nullopt;
        if (!inner)
            return false;
        // What a drawing on an object keeps when its drawing failed: it draws nothing.
        if (inner->isEmpty())
            return true;
        text = *inner;
    }
}

bool Drawing::objectLineDraws(QStringView line)
{
    return containsCI(line, u".DRAW") && !containsCI(line, u".C=") && !containsCI(line, u".Code=");
}

void Drawing::addKeyword(const QString& keyword, DrawHandler handler)
{
    Q_ASSERT_X(isDrawingKeyword(keyword), "Drawing::addKeyword", "not a drawing keyword");
    const std::optional<quint32> code = keywordCode(keyword);
    Q_ASSERT(code);
    m_handlers.insert(*code, {keyword, keptOf(keyword), std::move(handler)});
}

bool Drawing::hasKeyword(const QString& keyword) const
{
    // Found, not defaulted: the empty keyword would match an absent entry's empty one.
    const std::optional<quint32> code = keywordCode(keyword);
    const auto it = code ? m_handlers.constFind(*code) : m_handlers.constEnd();
    return it != m_handlers.constEnd() && it->keyword == keyword;
}

ColorRef Drawing::tailColour(const QString& text, int hexAbove, bool dropCommas)
{
    if (text.size() > hexAbove) {
        QString digits = text;
        if (dropCommas)
            digits.remove(u',');
        return ColorRef(qint64(val(QStringLiteral("&H") + digits + u'&'))) & 0xFFFFFF;
    }
    const double index = roundHalfEven(val(text));
    if (!(index >= 0 && index <= 15))
        throw RunError(RunError::InvalidCall);
    return qbColor(int(index));
}

bool Drawing::singleDigit(QStringView tail) { return tail.size() == 1 && tail.front() >= u'0' && tail.front() <= u'9'; }

ColorRef Drawing::paletteColour(QChar digit)
{
    const int n = digit.unicode() - u'0';
    drawColour = double(n);
    const ColorRef colour = qbColor(n);
    m_plot.drawSurface->setFillColor(colour);
    return colour;
}

ColorRef Drawing::applyColour(QStringView tail, int hexAbove)
{
    // The palette digit of every channel trace needs no text of its own.
    if (hexAbove >= 1 && singleDigit(tail))
        return paletteColour(tail.front());
    return applyColour(tail.toString(), hexAbove);
}

ColorRef Drawing::applyColour(const QString& tail, int hexAbove)
{
    // A palette digit (every channel trace's tail): read without the text conversions.
    if (hexAbove >= 1 && singleDigit(tail))
        return paletteColour(tail.front());
    if (tail.size() > hexAbove)
        drawColour = DrawValue::text(tail);
    else
        drawColour = val(tail);
    const ColorRef colour = tailColour(tail, hexAbove);
    m_plot.drawSurface->setFillColor(colour);
    return colour;
}

void Drawing::applyFillStyle() { m_plot.drawSurface->setFillStyle(int(roundHalfEven(drawFillStyle))); }

double Drawing::transformY(double y) { return TraceGeometry::of(m_plot).flip(m_plot.axis.AnalogMultiplier * y); }

bool Drawing::outsideWindows(const DrawCall& c, double x, double y)
{
    const QString& flag = m_plot.data.ptFlag.at(size_t(c.index));
    if (c.prefix == QLatin1String("@") || !flag.startsWith(u'A'))
        return false;
    const PlotScale& sc = m_plot.scale;
    const TraceGeometry g = TraceGeometry::of(m_plot);
    return x < sc.TimeMin || x > sc.TimeMax || y > g.hi || y < g.lo;
}

Drawing::SurfaceBox Drawing::clippedBox(bool higherFirst)
{
    auto& a = drawArgValues;
    const PlotScale& sc = m_plot.scale;
    if (a[1].number() > a[3].number())
        std::swap(a[1], a[3]);
    if (higherFirst ? a[2].number() < a[4].number() : a[2].number() > a[4].number())
        std::swap(a[2], a[4]);
    if (a[1].number() < sc.TimeMin)
        a[1] = sc.TimeMin;
    if (a[3].number() > sc.TimeMax)
        a[3] = sc.TimeMax;
    const TraceGeometry g = TraceGeometry::of(m_plot);
    return {a[1].number(), g.limit(transformY(a[2].number())), a[3].number(), g.limit(transformY(a[4].number()))};
}

bool Drawing::outsideTimeWindow(double x1, double x2) const
{
    const PlotScale& sc = m_plot.scale;
    return (x1 < sc.TimeMin && x2 < sc.TimeMin) || (x1 > sc.TimeMax && x2 > sc.TimeMax);
}

bool Drawing::prepareSurface(qsizetype lineSize)
{
    if (drawLineWidth == 0)
        drawLineWidth = 2;
    PictureBox* surface = m_plot.drawSurface;
    surface->setDrawWidth(drawLineWidth);
    if (lineSize < 4)
        return false;
    const double w = surface->width();
    const double h = surface->height();
    if (w == 0 || h == 0)
        throw RunError(RunError::DivisionByZero);
    circleAspect = 1 / ((w / h) / 1.6);
    return true;
}

QString Drawing::DrawData(const QString& prefix, const QString& line, int index, int /*flag*/, Text text)
{
    ProgramState& st = m_app.state();
    try {
        if (!prepareSurface(line.size()))
            return {};

        DrawCall call;
        call.prefix = prefix;
        call.line = line;
        call.index = index;
        call.textWanted = text == Text::Wanted;
        // An ASCII keyword is looked up by its code; any other is upper-cased as text first
        // (its capitals may be ASCII).
        const QStringView head = QStringView(line).mid(1, 4);
        std::optional<quint32> code = keywordCode(head);
        if (!code) {
            call.keyword = ucase(head);
            code = keywordCode(call.keyword);
        }
        const auto it = code ? m_handlers.constFind(*code) : m_handlers.constEnd();
        if (it == m_handlers.constEnd()) {
            if (call.keyword.isNull())
                call.keyword = ucase(head);
            m_app.shell().statusReport(call.keyword + QStringLiteral(" -- Invalid Drawing Code"));
            return {};
        }
        const KeywordEntry& entry = it.value();
        call.keyword = entry.keyword;
        // A plot file's line draws what a file may bring, judged on the keyword this frame runs,
        // at every depth (a drawing on an object comes back here). A drawing instruction's line
        // comes first as its "^" line, its keyword judged by the dispatcher.
        if (m_app.lineState().lineSource == LineState::Source::PlotFile && !fileDrawings().contains(entry.keyword)
            && entry.keyword != QLatin1String("POBJ")
            && !(m_frameDepth == 0 && prefix == QLatin1String("^") && instructionDrawings().contains(entry.keyword))) {
            m_app.shell().statusReport(QStringView(line).left(line.size() - 1).toString()
                                       + QStringLiteral(" -- Not allowed in a plot file"));
            return {};
        }
        const struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(m_frameDepth);
        if (line.size() > 6) {
            const QStringView args = QStringView(line).mid(6, line.size() - 7);
            if (size_t(m_frameDepth) <= m_argStores.size()) {
                QString& store = m_argStores[size_t(m_frameDepth - 1)];
                assignJoined(store, {args});
                call.args = store;
            } else {
                call.args = args.toString();
            }
        }
        call.keywordOut = call.keyword;
        // A handler may reach the frame again (an object's drawing text); the table itself
        // does not change while drawing lines run.
        entry.handler(call);
        if (call.stopped)
            return {};
        st.ErrContext.truncate(0);  // its storage is kept for the next line's context
        if (!call.textWanted)
            return {};
        switch (entry.kept) {
        case Kept::None:
            return prefix % call.keyword;
        case Kept::Args:
            return prefix % call.keyword % u' ' % call.args;
        case Kept::Handler:
            return prefix % call.keywordOut % u' ' % call.kept;
        }
        return {};
    } catch (...) {
        // The handler's error text (or whatever the context held) is the report; it stays set.
        m_app.shell().statusReport(st.ErrContext);
        return {};
    }
}

}  // namespace tw
