#pragma once
#include <QVariant>
// The real-time plot: owns the plot state (scales, axis settings, colours, stored points,
// channel statistics, channel visibility, time base), the two plot pages and the drawing
// surface, the logarithmic scale switch and the grid drawing.

#include "plot/ChannelDrawing.h"
#include "plot/CursorReadOut.h"
#include "plot/LiveTrace.h"
#include "plot/PictureBox.h"
#include "plot/PlotState.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

class EngineContext;
class Paths;
class ShellSwitch;

// Call points into parts of the program that own what the grid and the scale switch reach.
// An unset hook does nothing (and a reader returns nothing) until its owner sets it.
struct PlotHooks {
    // Drawing: the background image `DrawBIMG`, painted on drawSurface with the scale just set.
    std::function<void()> DrawBIMG;
    // Drawing: the persistent drawing list, entries 0 to DrawListCount - 1.
    std::function<QStringList()> drawList;
    // Drawing: `DrawData`(prefix, line, point index, flag) for a replay, which stores nothing:
    // the normalised text is not built.
    std::function<void(const QString& prefix, const QString& line, int index, int flag)> DrawData;
    // Drawing: what a new plot sets of the drawing state (the draw width 2).
    std::function<void()> newPlotDrawing;
    // Objects: the pictures of the object plots (elements 1 upwards of their control array).
    std::function<std::vector<PictureBox*>()> objectPlotPictures;
    // Objects: clears the object area `PicBack`.
    std::function<void()> clearObjectArea;
    // Options dialog: the boxes `txtmin` and `txtmax` show these texts.
    std::function<void(const QString& minText, const QString& maxText)> showAnalogLimits;
    // Options dialog: `chkLogY` := 1 / 0 (runs the box's change handler).
    std::function<void(bool on)> setLogCheck;
    // Options dialog: the text of `txtALines`.
    std::function<QString()> analogLinesText;
    // Redraw of the plot.
    std::function<void()> redraw;
    // Drawing: a corner of the drawing window (0 SETX, 1 SETY, 2 ENDX, 3 ENDY), as the numeric
    // value of its token or, converted, as a page position (AconvertX / AconvertY).
    std::function<double(int corner, bool converted)> drawWindowCorner;
    // Interpreter: one pass `ProcessData` (the interleaved redraw gives it its time).
    std::function<void()> ProcessData;
    // Objects: the grids of the object plots `objGrid` (every one of them while
    // Plot::forceObjGrids is set, else those whose refresh setting is on).
    std::function<void()> objGrid;
    // Objects: the code of the special object oReset, "(ER)" between its lines; empty: none.
    std::function<QString()> oResetCode;
    // Values window: the value of its box "Clear min/max on reset" (`chkRstMMClear`), and its
    // "Clear Min/Max/Ave" (`cmdClearMM_Click`), which ends with CMM.
    std::function<bool()> clearMinMaxOnReset;
    std::function<void()> cmdClearMM_Click;
    // Files: the automatic actions at the maximum. `snapshot`(name, atMaximum) saves a picture
    // of the plot page, at the maximum or (false) at the user's word, as the player's button;
    // `SavePlot` writes the plot file named in the main window's CommonDialog1;
    // `mnuFilePrint_Click` prints the plot page.
    std::function<void(const QString& snapname, bool atMaximum)> snapshot;
    std::function<void()> SavePlot;
    std::function<void()> mnuFilePrint_Click;
};

class Redraw;

class Plot {
public:
    explicit Plot(EngineContext& app);
    ~Plot();
    Plot(const Plot&) = delete;
    Plot& operator=(const Plot&) = delete;

    // --- State (fields, read and written directly).
    PlotScale scale;
    AxisSettings axis;
    PlotColors colors;
    PlotDataBuffer data;
    ChannelStats stats;
    std::array<bool, 11> ChannelVisible{};  // 0..10; the load sets 0 to 9
    TimeBase time;
    LiveTrace live;                         // where the live traces end; hand-over from a redraw
    QVariant PlotAreaMode;                  // empty until set; 0 "0-100 Graduated Area", 1 "0-255 Full Area"
    bool topGap = false;                    // "Top Graphics Gap" (right gap: ProgramState::rightGraphicsGap)
    bool objGridMode = false;               // while the grid of an object plot is drawn
    int listReplayDepth = 0;                // while a grid replays the drawing list
    bool backgroundDrawing = false;         // while drawing goes to the object area
    bool timeOffsetSet = false;             // the time axis starts where the user set it (not 0)
    bool forceObjGrids = false;             // objGrid redraws every object plot (the reset)
    double redrawMode = 0;                  // refresh mode of the redraw, 0 to 4 (see Redraw)
    double flushPercent = 25;               // share of the points the flush at the maximum drops
    double shiftPercent = 20;               // "Shift plot amount"

    // Pages: page 0 and page 1 (hidden at start), and the two references by role.
    PictureBox* PicData = nullptr;
    PictureBox* PicData2 = nullptr;
    PictureBox* drawSurface = nullptr;
    PictureBox* otherPage = nullptr;
    // The page the "Draw Page" menus choose: PicData2 when "Draw Page 1" is ticked, else PicData
    // when "Draw Page 0" is, else none.
    std::optional<PictureBox*> chosenDrawPage() const;

    PlotHooks hooks;

    // --- Logarithmic Y scale.
    bool isLogY() const;
    // The transform applied to every y value drawn or read back: the value itself on a linear
    // scale; on a logarithmic one its base-10 logarithm, a value at or below 0 replaced by
    // AnalogMin (by 1E-06 when that is not positive), the replacement written back.
    double LogC(double& NumIn);
    double LogC(double&& NumIn) { return LogC(NumIn); }
    // ln(v) / ln(10); v at or below 0 becomes 1E-06 first (written back).
    static double Log10Floor(double& v);
    // Keeps one pair of analog limits per kind of scale and swaps them when the kind changes.
    void setLogY();
    // "Logarithmic Y Scale": inverts the check, setLogY, redraw.
    void mnuLogY_Click();

    // --- Scale operations; each ends with a redraw.
    // Double / halve the analog span (the minimum stays); on the logarithmic scale the maximum
    // moves one decade.
    void doubleAnalog();
    void halveAnalog();
    void doubleTime();
    void halveTime();
    // Moves both analog limits by shiftPercent of the span, up: the traces move up; on the
    // logarithmic scale each limit snaps to a power of ten a decade lower (up) or higher.
    void shiftAnalog(bool up);
    // Moves both time limits by shiftPercent of the span, left: the window moves later.
    void shiftTime(bool left);
    // The analog limits := the extremes observed since the reset, when there are two that differ
    // by more than 0.001 and the present limits differ; otherwise nothing.
    void autoScale();
    // The two numbers of a span text "min,max" (each part's numeric value); none without a comma.
    static std::optional<std::pair<double, double>> spanPair(const QString& text);
    // The analog limits := (min, max), shown in the options dialog's boxes.
    void applyAnalogSpan(double min, double max);
    // The time limits := (min, max) time units in seconds; timeOffsetSet unless the start is 0.
    void applyTimeSpan(double min, double max);
    // A span box's text "min,max" applied to the analog or the time limits: nothing without a
    // comma; equal limits are refused in status panel 2. True when the limits were applied.
    bool applySpanText(const QString& text, bool analog);

    // --- Cursor read-out.
    // A plot time in seconds as text (plotTimeText with "Real Time" and the plot's realTimeBase):
    // the cursor read-outs, the values window, the interpreter and the object plots all use it.
    QString CRealT(double t);
    // The ten read-outs of the cursor over a plot page; the values window listens to it.
    CursorReadOutRecord readOut;
    // Page position of the press that started a zoom drag (a plot page or an object plot);
    // empty until the first one. `dragStartSource`: the picture pressed.
    std::optional<double> dragStartX;
    std::optional<double> dragStartY;
    const QObject* dragStartSource = nullptr;
    // What a cursor read-out reads a picture in: its time and value limits (the pages' value
    // limits through LogC), whether values show as powers of ten, the picture whose scale area
    // mode 1 reads, and the error-log name of the failing steps. `singlePosition`: the picture
    // reports the position in single precision (an object plot), so the read-outs that carry it
    // unchanged (X in plot units, and X and Y in full-area units) show single-precision text;
    // the others show the general number form.
    struct ReadOutFrame {
        double timeMin, timeMax, valueMin, valueMax;
        bool powersOfTen;
        PictureBox* picture;
        QString proc;
        bool singlePosition = false;
    };
    // The ten read-outs of a cursor at (x, y) into `readOut`: each step that fails is logged
    // and skipped, one that would divide by an empty range silently (each move would log it).
    void readCursor(const ReadOutFrame& frame, double x, double y);
    // The cross pointer of a zoom drag, up or down.
    void setCrossPointer(bool on);
    // Mouse on page 0 (PicData) or 1 (PicData2): button, shift state and position as the
    // pages report them (PictureBox::MouseHandler). A press starts a zoom drag or, on page 1
    // without Shift, makes the click point; a move fills the read-outs and, with the left button
    // held, moves the click point; a release ends the drag with a zoom to the dragged rectangle.
    void pageMouseDown(int page, int button, int shift, double x, double y);
    void pageMouseMove(int page, int button, int shift, double x, double y);
    void pageMouseUp(int page, int button, int shift, double x, double y);

    // --- Area units ("0-100 Graduated Area" in mode 0, also while no mode was set; "0-255 Full
    // Area" otherwise): 0 at the left and bottom. A page position in these units; an empty
    // time window or analog range fails with a division by zero.
    bool areaModeZero() const
    {
        // Read for every value plotted: the mode as the program sets it (a whole number, or
        // nothing) is read without the variant's conversion.
        if (!PlotAreaMode.isValid())
            return true;
        if (PlotAreaMode.metaType() == QMetaType::fromType<int>())
            return *static_cast<const int*>(PlotAreaMode.constData()) == 0;
        return PlotAreaMode.toDouble() == 0;
    }
    double areaUnitsX(double x);
    double areaUnitsY(double y);
    double areaUnitsX(const ReadOutFrame& frame, double x);
    double areaUnitsY(const ReadOutFrame& frame, double y);

    // --- Grid and scale labels on drawSurface (the flag is not used).
    void Grid(bool flag = false);
    // The most lines a grid count draws: the grid counts them on a 16-bit loop counter, and a
    // count beyond fails its step ("Overflow").
    static constexpr double kMostGridLines = 32767;
    // The linear scale the grid gives a surface: the analog and time limits with their margins
    // (the top and right graphics gaps). The object plots take the same, so that their traces
    // lie on their grids.
    struct GridFrame {
        double left, top, width, height;
    };
    GridFrame gridFrame() const;
    // Label of a decade of the logarithmic scale: the value in single precision, or "1e" and
    // the exponent outside 0.0001 to 10000 ("1e5", "1e-6").
    static QString decadeLabel(double v);
    // Time label x / TimeDivisor as "0.00" (a divisor of 0 fails).
    static QString timeLabel(double x, double timeDivisor);
    // Real-time label of x seconds after start: clock time "hh:mm:ss" with the hundredths of x,
    // and the date "mm/dd/yy".
    static std::pair<QString, QString> realTimeLabel(const QDateTime& start, double x);

    // --- The sink of device data: stores, counts and draws every value that reaches the plot.
    // The channel step: field k (0 to 8) of an analog data line, its text as received and its
    // number, at the line's time. Channel 0: the received number times the multiplier, its
    // statistics and the values-window sums, its segment of the live trace, the observed
    // extremes, and the stored point ("A0", the product's Str form, the analog stamp).
    // Channels 1 to 8 take the channel keyword's work for "ACHN k,field,k": the statistics, the
    // rules at the maximum, the segment from the channel's previous end (traceChannel, in the
    // channel's palette colour), and the stored point ("A" & k, tagged k, the drawing line
    // that replays the segment); a failure is reported in the status bar and stores a blank.
    // A field that is no plain number takes the channel keyword's own road (its line through
    // the drawing frame). A full store fails as storePoint does.
    void recordChannel(int k, QStringView field, double number);
    // The channel keyword's value of channel k (0 to 99; only 0 to 9 have a trace): its
    // statistics, the rules at the maximum (not while an object plot's grid is drawn), and the
    // segment in the colour of `tail`; the segment's field text is appended to `fields`.
    // Channels from 10 count and then fail with "Subscript out of range".
    void recordChannel(size_t k, const QString& value, double number, QStringView tail, QString& fields);
    // A digital line (its "%" and bit characters, no CR) at line time t: the stored point
    // ("D"), one trace per bit against the previous digital line, the latest bits.
    void recordDigital(const QString& text, double t, const QString& stampText);
    // The statistics of one value of channel 0 to 99 (the time text comes from the time base).
    void countChannel(size_t channel, double value);
    // Stores a point at the store's pointer and moves the pointer on; a point without a tag
    // leaves the entry's tag as it was.
    void storePoint(const QString& text, double t, const QString& flag, const QString& stampText,
                    std::optional<int> tag = std::nullopt);

    // --- The channel notations shared with the drawing lines.
    // A text that every notation reads as the plain number it starts with: a digit or "-" first,
    // then only digits, ".", "+", "-", "E" and "e". Its time form is itself, its X its numeric
    // value and its Y plainY of that value.
    static bool isPlainNumber(QStringView text);
    // A plain number on the analog axis: n over the multiplier in area mode 0, else n itself,
    // through the logarithmic transform. A zero multiplier becomes a tiny one first, for good.
    double plainY(double n);
    // The plot time of now: the line's own time for a history line, else the clock's.
    double elapsedNow() const;
    // The time mark n (0 to 9) as the reading "Ln" gives it: the mark, or the time of now while
    // it is unset (0).
    double markValue(size_t n) const;
    // What the drawing code does for a channel segment; set by the drawing code.
    ChannelDrawing* channelDrawing = nullptr;

    // --- New plot, redraw and the maximum.
    // Starts a new plot: empty store sized by MaxDataPoints, new time base, time axis from 0,
    // grid, status panels, the user's reset code and ".RESET" routine queued. Does nothing while
    // redraws are disabled (a plot file is being read). Has no guard of its own: a failing step
    // ends it and goes to the caller's error handling.
    void ResetPlot();
    // Clears the statistics of channels 0 to 10.
    void CMM();
    // The rules at the maximum of points or time, after every line; t is the line's time and
    // becomes 0 when the plot is reset. No guard of its own (the caller's handles failures).
    void CheckMax(double& t);
    // Whether CheckMax(t) may do more than note that the maximum is not reached: "Plot Data"
    // is checked and the store is full or t is at or past the end of the time axis.
    bool maxRulesMayAct(double t);
    // Clears the drawing surface, draws the grid and replays the stored points of the visible
    // time window, as the refresh mode says. In modes 2 and 3 the replay gives the interpreter
    // 0.2 s after every eleventh visible point and goes on from a timer, so it may still be
    // running when this returns.
    void redraw();
    Redraw& redrawer() { return *m_redraw; }

private:
    // Moves the store's pointer on after a point; the first time the memory gives the store no
    // more room, one error-log line.
    void advancePoint();
    // Channel 0 of a data line: the live trace of the product `value` at line time t.
    void recordAnalog(double value, double t, const QString& stampText);
    // The segment step of channel k (0 to 9), shared by the data lines and the channel keyword:
    // from the channel's previous end (time mark, value text) to `value` at the line's time,
    // the mark and the previous value moved on, the colour of `tail` applied, the segment
    // drawn. With `fields`, the segment's field text is appended to it and the drawing's
    // argument slots are set as each field is read. Without `fields` (the data lines), `form`
    // takes the segment's packed stored form, or `text` its drawing line when it has none.
    void traceChannel(size_t k, QStringView value, double number, QStringView tail, QString* fields,
                      PlotDataBuffer::SegmentForm* form, QString* text);
    // The segment of a channel trace between two points given on the analog axis before the
    // multiplier: drawn, held within the limits, when it lies in the time window, its channel
    // (0 to 9) is shown and "Display Analog" is checked.
    void channelSegment(size_t channel, double x1, double v1, double x2, double v2, ColorRef colour);
    // The Str form of a time mark value with its ",", and its X reading; the last two values
    // are kept (the segments of a line read the previous line's time and write this one's).
    struct Mark {
        double value = 0;
        QString text;  // empty: no value kept
        double x = 0;
    };
    const Mark& mark(double v);
    std::array<Mark, 2> m_marks;
    size_t m_nextMark = 0;
    QString m_fieldText;  // the buffer a segment's field text is built in when no one asks for it
    void applyLabelFont(double divisor, bool objectShrink);
    // The menu items the traces read, looked up once.
    struct TraceSwitches {
        const ShellSwitch* analog = nullptr;  // "Display Analog"
        const ShellSwitch* digital = nullptr; // "Display Digital"
        const ShellSwitch* square = nullptr;  // "Square digital lines"
    };
    const TraceSwitches& traceSwitches() const;
    mutable TraceSwitches m_traceSwitches;
    // The menu items and toolbar buttons the maximum rules read after every line, found once.
    struct MaxSwitches {
        const ShellSwitch* plotData = nullptr;
        const ShellSwitch* autoTime = nullptr;
        const ShellSwitch* circBuffer = nullptr;
        const ShellSwitch* autoPoints = nullptr;
        const ShellSwitch* autoSnap = nullptr;
        const ShellSwitch* autoSave = nullptr;
        const ShellSwitch* autoPrint = nullptr;
        const ShellSwitch* maxTimeReset = nullptr;
        const ShellSwitch* resetStop = nullptr;
        const ShellSwitch* connect = nullptr;
        const ShellSwitch* stop = nullptr;   // toolbar "Stop"
        const ShellSwitch* shift = nullptr;  // toolbar "Shift"
    };
    const MaxSwitches& maxSwitches();
    MaxSwitches m_maxSwitches;

    EngineContext& m_app;
    std::unique_ptr<Redraw> m_redraw;
    // The automatic snapshot, save and print run once per crossing of the maximum: set when
    // they ran, cleared when the condition no longer holds.
    bool m_maxActionsDone = false;
    // A point was stored since the plot was last reset.
    bool m_pointSinceReset = false;
    mutable const ShellSwitch* m_logYItem = nullptr;  // "Logarithmic Y Scale"
    mutable const ShellSwitch* m_drawPageItems[2] = {};  // "Draw Page 0", "Draw Page 1"
    bool m_appliedLogState = false;
    std::optional<double> m_savedAnalogMin;
    std::optional<double> m_savedAnalogMax;
    // The cross pointer of a zoom drag is up.
    bool m_crossPointer = false;
    ReadOutFrame pageFrame(const QString& proc = QString());
};

// The file of the automatic save at the maximum for the title in "Auto Save" (what "!NAMA"
// names): a title that is no full path lies in the program's data folder, ".plt" follows it,
// and with `appendDateTime` the date and time of `now` come between. The guard asked at
// "!NAMA" judges the file this gives, as the save writes it.
QString autoSaveName(const Paths& paths, const QString& title, bool appendDateTime, const QDateTime& now);

}  // namespace tw
