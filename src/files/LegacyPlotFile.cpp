// Plot files of the layouts before "Ver 3.0": fixed records of values. The file is read whole
// and checked first, so that a file that ends early or cannot be stored leaves the current plot
// as it was; then its values are applied to the plot, the options and the menus.

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "files/PlotFileInput.h"
#include "files/PlotFiles.h"
#include "link/Options.h"
#include "plot/Plot.h"

#include <QScopeGuard>

#include <array>
#include <optional>
#include <vector>

namespace tw {

namespace {

struct LegacyPoint {
    // The flag is a field of 3 characters: blank in a layout that holds none, as a save writes it.
    QString flag = QStringLiteral("   ");
    QString stamp, text;
    double time = 0;
};

struct LegacyPlot {
    // Leading items.
    std::optional<QString> observedMin, observedMax, aunits, rightGap;
    std::optional<bool> topGap;
    // Header.
    double maxPoints = 0;
    double pointCount = 0;
    double timeDivisor = 1;
    QString xLabel;
    std::array<QString, 5> scales;
    QStringList values;
    bool hasLook = false;  // colours, widths, grid lines
    std::array<ColorRef, 6> colors{};
    std::array<qint16, 3> widths{};
    std::array<double, 2> gridLines{};
    bool hasArea = false;  // area, switches, display
    double areaMode = 0;
    QDateTime start;  // none for an empty item
    std::array<bool, 2> switches{};
    std::array<bool, 5> display{};
    std::vector<LegacyPoint> points;
    bool hasDrawings = false;
    int drawCount = 0;
    QStringList drawings;
    QStringList messages;
};

// A switch item: "#TRUE#" / "#FALSE#", the words in any case, or a number (not 0 is true).
bool switchItem(const QString& s)
{
    const QString t = ucase(trim(s));
    if (t == QLatin1String("#TRUE#"))
        return true;
    if (t == QLatin1String("#FALSE#"))
        return false;
    const auto b = toBool(t);
    if (!b)
        throw RunError(RunError::TypeMismatch);
    return *b;
}

// A colour item: a whole 32-bit number (beyond it the "Overflow" failure) that is a colour, red in
// the low byte; any other number is refused as the swatches refuse it.
ColorRef colourItem(const QString& s)
{
    const qint32 n = wholeOrOverflow<qint32>(val(s));
    if (n < 0 || n > 0xFFFFFF)
        throw RunError(RunError::InvalidPropertyValue);
    return ColorRef(n);
}

LegacyPlot parse(const QString& version, const QString& text)
{
    PlotFileInput in(text);
    in.item();  // the version
    LegacyPlot p;
    const bool v09 = version == QLatin1String("Ver 0.9");
    const bool v096 = version == QLatin1String("Ver 0.96");
    const bool v100 = version == QLatin1String("Ver 1.00");
    const bool v110 = version == QLatin1String("Ver 1.10");
    const bool early = v09 || v096 || v100 || v110;
    const bool v120 = version == QLatin1String("Ver 1.20");

    if (!early && !v120) {
        if (version == QLatin1String("Ver 1.30")) {
            p.rightGap = in.item();
        } else if (version == QLatin1String("Ver 1.50")) {
            p.aunits = in.item();
            p.rightGap = in.item();
        } else {
            p.observedMin = in.item();
            p.observedMax = in.item();
            p.aunits = in.item();
            p.rightGap = in.item();
            if (version == QLatin1String("Ver 2.20"))
                p.topGap = switchItem(in.item());
        }
    }
    p.maxPoints = val(in.item());
    if (v09) {
        for (int i = 0; i < 3; ++i)
            in.item();
    } else {
        p.pointCount = val(in.item());
        in.item();
    }
    p.timeDivisor = val(in.item());
    p.xLabel = in.item();
    for (QString& s : p.scales)
        s = in.item();
    for (int i = 0; i < 5; ++i)
        p.values << in.item();
    if (!(early && !v110)) {
        p.hasLook = true;
        for (ColorRef& c : p.colors)
            c = colourItem(in.item());
        // Line widths are whole 16-bit numbers.
        for (qint16& w : p.widths)
            w = wholeOrOverflow<qint16>(val(in.item()));
        for (double& g : p.gridLines)
            g = val(in.item());
    }
    if (!early) {
        p.hasArea = true;
        p.areaMode = val(in.item());
        // Converted here: a start beyond the dates fails before anything is applied.
        if (const QString start = in.item(); !trim(start).isEmpty())
            p.start = serialToDateTime(val(start));
        for (bool& s : p.switches)
            s = switchItem(in.item());
        for (bool& d : p.display)
            d = switchItem(in.item());
    }
    if (v09) {
        // Point rows that this layout does not use.
        while (!in.atEnd()) {
            const bool endRow = val(in.item()) == -1;
            for (int i = 0; i < 3; ++i)
                in.item();
            if (endRow)
                break;
        }
    } else {
        // Every point must fit the store the file asks for.
        const double highest = (v096 || v100 || v110) ? p.maxPoints + 1 : p.maxPoints;
        if (p.pointCount > highest || p.pointCount > 2147483646.0)
            throw RunError(RunError::SubscriptOutOfRange);
        for (double i = 0; i <= p.pointCount; ++i) {
            LegacyPoint pt;
            if (!v096) {
                pt.flag = in.item().leftJustified(3, u' ', true);
                pt.stamp = in.item();
            }
            pt.time = val(in.item());
            pt.text = in.item();
            p.points.push_back(std::move(pt));
        }
        p.hasDrawings = true;
        const double k = val(in.item());
        if (k > DrawList::kSlots - 1)
            throw RunError(RunError::SubscriptOutOfRange);
        p.drawCount = wholeOrOverflow<int>(k, Rounding::Truncate);
        for (int i = 0; i <= p.drawCount; ++i)
            p.drawings << in.item();
    }
    while (!in.atEnd())
        p.messages << in.line().toString();
    return p;
}

}  // namespace

void PlotFiles::openLegacy(const QString& version, const QString& text)
{
    const LegacyPlot p = parse(version, text);
    Shell& mw = m_app.shell();
    ProgramState& st = m_app.state();
    Options& opt = m_app.optionValues();
    Plot& plot = m_app.plot();
    restoreDefaults();

    if (p.aunits)
        st.Aunits = *p.aunits;
    // The right gap's mark follows the gap at the reset below.
    if (p.rightGap)
        st.rightGraphicsGap = val(*p.rightGap);
    // The top gap reaches its menu mark, which a later save writes.
    if (p.topGap)
        setTopGap(m_app, *p.topGap);
    if (p.hasLook) {
        PlotColors& c = plot.colors;
        c.GridColor = p.colors[0];
        c.AnalogColor = p.colors[1];
        c.DigitalColor = p.colors[2];
        c.PlotBackColor = p.colors[3];
        c.TextColor = p.colors[4];
        c.MinorGridColor = p.colors[5];
        using Swatch = Options::Swatch;
        opt.setColour(Swatch::Back, c.PlotBackColor);
        opt.setColour(Swatch::Text, c.TextColor);
        opt.setColour(Swatch::Grid, c.GridColor);
        opt.setColour(Swatch::MinorGrid, c.MinorGridColor);
        opt.setColour(Swatch::Analog, c.AnalogColor);
        opt.setColour(Swatch::Digital, c.DigitalColor);
        // The widths and counts are taken as the program's own roads take them: the analog
        // width as "AWTH" does, the digital and grid widths only as their options lists offer
        // them (nothing else sets them), the grid lines as far as the grid draws them. Another
        // value leaves the default the opening restored, and is told: a file cannot hold every
        // redraw with lines thousands of pixels wide.
        auto notTaken = [&](const char* what, double v, const char* why) {
            mw.statusReport(QLatin1String(what) + u' ' + numText(v) + QLatin1String(" -- ") + QLatin1String(why)
                            + QLatin1String(": the default is used"));
        };
        if (!setAnalogWidth(m_app, numText(p.widths[0])))
            notTaken("Analog line width", p.widths[0], "Invalid Line Width");
        using Width = Options::Width;
        const struct {
            const char* what;
            Width list;
            double& width;
            double given;
        } widths[] = {{"Digital line width", Width::Digital, c.DigitalLineWidth, double(p.widths[1])},
                      {"Grid line width", Width::Grid, c.GridLineWidth, double(p.widths[2])}};
        for (const auto& w : widths) {
            const int item = opt.findWidth(w.list, str(w.given));
            if (item < 0) {
                notTaken(w.what, w.given, "Invalid Line Width");
                continue;
            }
            w.width = w.given;
            opt.setWidthPosition(w.list, item);
        }
        const struct {
            const char* what;
            double& count;
            Options::Text box;
            double given;
        } counts[] = {{"Analog grid lines", plot.axis.AnalogGridLines, Options::Text::AnalogGridLines, p.gridLines[0]},
                      {"Time grid lines", plot.axis.TimeGridLines, Options::Text::TimeGridLines, p.gridLines[1]}};
        for (const auto& g : counts) {
            if (g.given > Plot::kMostGridLines) {
                notTaken(g.what, g.given, "Too many grid lines");
                continue;
            }
            g.count = g.given;
            opt.setNumber(g.box, g.count);
        }
    }
    if (p.hasArea) {
        plot.PlotAreaMode = p.areaMode;
        mw.setChecked(QStringLiteral("mnuRealTime"), p.switches[0]);
        mw.setChecked(QStringLiteral("mnuLogY"), p.switches[1]);
        mw.setChecked(QStringLiteral("mnuAnalog"), p.display[0]);
        mw.setChecked(QStringLiteral("mnuDigital"), p.display[1]);
        mw.setChecked(QStringLiteral("mnuDrawing"), p.display[2]);
        mw.setChecked(QStringLiteral("mnuValues"), p.display[3]);
        mw.setChecked(QStringLiteral("mnuGrid"), p.display[4]);
        if (p.switches[0])
            opt.setCheck(Options::Check::RealTime, 1);
        if (p.switches[1])
            opt.setCheck(Options::Check::LogY, 1);
        if (p.areaMode == 1) {
            mw.setChecked(QStringLiteral("mnuArea1"), false);
            mw.setChecked(QStringLiteral("mnuArea2"), true);
        }
    }
    // Files of the earliest layouts stored the highest index, not the count.
    const bool countsIndex = !p.hasArea;
    plot.axis.MaxDataPoints = countsIndex ? p.maxPoints + 1 : p.maxPoints;
    opt.setNumber(Options::Text::MaxDataPoints, plot.axis.MaxDataPoints);
    plot.axis.TimeDivisor = p.timeDivisor;
    plot.axis.XAxisLabel = p.xLabel;
    m_app.plot().ResetPlot();

    PlotDataBuffer& data = plot.data;
    if (p.hasArea)
        plot.time.plotStartStamp = p.start;
    if (!p.points.empty())
        data.DatPointer = wholeClamped<int>(p.pointCount, Rounding::Truncate);  // within the store (checked above)
    if (p.observedMin)
        plot.live.observedMin = toNumber(*p.observedMin);
    if (p.observedMax)
        plot.live.observedMax = toNumber(*p.observedMax);
    plot.scale.AnalogMin = val(p.scales[0]);
    plot.scale.AnalogMax = val(p.scales[1]);
    plot.scale.TimeMin = val(p.scales[2]);
    plot.scale.TimeMax = val(p.scales[3]);
    mw.setStatusPanelText(3, p.scales[4]);
    if (hooks.showValueBoxes)
        hooks.showValueBoxes(p.values);
    QSet<QString> refused;
    for (size_t i = 0; i < p.points.size() && data.holds(int(i)); ++i) {
        const LegacyPoint& pt = p.points[i];
        data.ptFlag[i] = pt.flag;
        data.ptStamp[i] = pt.stamp;
        data.ptTime[i] = pt.time;
        data.ptText[i] = pointTextKept(pt.text, refused);
        // These layouts hold no tag: the one the fresh plot gave its first entry is no point's.
        data.ptTag[i].clear();
    }
    if (p.hasDrawings) {
        // The list is held to the rule of a plot file's drawing lines: a redraw replays it.
        QStringList kept;
        for (int i = 0; i < p.drawings.size(); ++i) {
            const QString& entry = p.drawings[i];
            if (drawingEntryAllowed(entry))
                kept << entry;
            else if (i < p.drawCount)
                mw.statusReport(entry + QStringLiteral(" -- Not allowed in a plot file"));
            else
                kept << QString();  // the slot after the last entry
        }
        m_app.drawing().list.restore(kept, p.drawCount - int(p.drawings.size() - kept.size()));
    }
    if (hooks.clearMessages)
        hooks.clearMessages();
    if (hooks.addMessage)
        for (const QString& m : p.messages)
            hooks.addMessage(m);
    if (version == QLatin1String("Ver 0.9") || version == QLatin1String("Ver 0.96")) {
        // The first layouts draw at once what they brought: as the file's own lines, judged
        // where they run.
        LineState& lines = m_app.lineState();
        const LineState::Source outer = std::exchange(lines.lineSource, LineState::Source::PlotFile);
        const auto back = qScopeGuard([&lines, outer] { lines.lineSource = outer; });
        m_app.plot().redraw();
    }
}

}  // namespace tw
