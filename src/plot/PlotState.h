#pragma once
// The shared state of the real-time plot: scales, axis settings, colours and widths, the
// stored points, the per-channel statistics and the time base. Plain records: every part of the
// program reads and writes the fields directly (one thread, no locking). The start values are
// those the defaults restore; the options dialog's load and apply overwrite them.

#include "core/Palette.h"
#include "plot/TimeBase.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

// The analog and time limits. x is elapsed plot time in seconds; the vertical scale runs
// downward, so a value v is drawn at AnalogMax + AnalogMin - v.
struct PlotScale {
    double AnalogMax = 250;
    double AnalogMin = 0;
    double TimeMin = 0;
    double TimeMax = 120;
};

struct AxisSettings {
    double MaxDataPoints = 500;   // highest index of the stored points; also the maximum-points threshold
    double AnalogMultiplier = 1;  // applied to received analog values before plotting and storing
    double TimeDivisor = 1;       // seconds per time-axis unit: 1, 60 or 3600
    QString XAxisLabel = QStringLiteral("Seconds");
    QString savedXLabel;          // the time-axis label to give back when "Real Time" goes off
    // "Real Time" going from `was` to `on`: switching on keeps the label and shows "Time";
    // switching off gives the kept label back. Staying as it was keeps nothing and gives
    // nothing back, so that a repeated "on" cannot make "Time" the label to restore.
    void realTimeLabel(bool was, bool on)
    {
        if (on) {
            if (!was)
                savedXLabel = XAxisLabel;
            XAxisLabel = QStringLiteral("Time");
        } else if (was) {
            XAxisLabel = savedXLabel;
        }
    }
    double AnalogGridLines = 10;  // overwritten by the grid drawing on a logarithmic scale
    double TimeGridLines = 10;
};

// Each of red, green and blue plus 128, capped at 255.
ColorRef minorGridColorOf(ColorRef grid);

struct PlotColors {
    ColorRef GridColor = qbColor(2);
    ColorRef MinorGridColor = minorGridColorOf(qbColor(2));  // follows GridColor at every grid drawing
    ColorRef PlotBackColor = qbColor(15);
    ColorRef AnalogColor = qbColor(0);
    ColorRef DigitalColor = qbColor(9);
    ColorRef TextColor = qbColor(0);
    double AnalogLineWidth = 2;  // pen widths in pixels, 1 to 10
    double DigitalLineWidth = 2;
    double GridLineWidth = 1;
};

// One variant item of a stored point (its time or its tag): nothing, a number or a text, kept
// as it came, so that a plot file gives back what it stored. An empty text holds nothing.
// Used as a number it gives the numeric value of its text, 0 when it holds nothing.
class PointItem {
public:
    PointItem() = default;
    PointItem(const PointItem& o) : m_number(o.m_number), m_set(o.m_set)
    {
        if (o.m_text)
            m_text = std::make_unique<QString>(*o.m_text);
    }
    PointItem(PointItem&&) noexcept = default;
    PointItem& operator=(const PointItem& o)
    {
        if (this != &o)
            *this = PointItem(o);
        return *this;
    }
    PointItem& operator=(PointItem&&) noexcept = default;
    PointItem& operator=(double v)
    {
        m_number = v;
        m_text.reset();
        m_set = true;
        return *this;
    }
    PointItem& operator=(const QString& text);

    void clear() { *this = PointItem(); }
    bool isEmpty() const { return !m_set; }
    bool isText() const { return bool(m_text); }
    // The text of a text item; empty otherwise.
    QString text() const { return m_text ? *m_text : QString(); }
    double number() const { return m_number; }

    // Same kind and same value.
    bool operator==(const PointItem& o) const
    {
        return m_set == o.m_set && isText() == o.isText() && (isText() ? *m_text == *o.m_text : m_number == o.m_number);
    }

private:
    double m_number = 0;  // the number, or the numeric value of the text
    std::unique_ptr<QString> m_text;  // set for a text item only (texts are rare)
    bool m_set = false;
};

// The numeric value of an item against a number.
inline bool operator==(const PointItem& item, double v) { return item.number() == v; }

// The stored points: parallel arrays indexed 0 to the highest index.
class PlotDataBuffer {
public:
    static constexpr int kNoChannel = 10;

    std::vector<QString> ptFlag;    // kind label, at most 3 characters ("A" & channel for analog values)
    std::vector<QString> ptStamp;   // date-and-time text of the point
    std::vector<PointItem> ptTime;  // elapsed plot time, seconds
    std::vector<QString> ptText;    // the received number, "%" bits, or a "^" drawing line
    std::vector<PointItem> ptTag;   // channel 0 to 9, 10 none; a text or nothing as a file gave it
    int DatPointer = 0;            // number of stored points and index of the next one

    PlotDataBuffer() { reset(0); }

    // Re-dimensions the arrays to 0..maxDataPoints (taken as a whole number; a value below 0 or
    // not finite gives one entry), clears every entry and marks entry 0 as none: DatPointer 0,
    // ptFlag(0) and ptText(0) empty, ptTime(0) and ptTag(0) 10.
    // The most points the store holds; a larger size fails with "Out of memory".
    static constexpr double kMaxPoints = 10'000'000;
    void reset(double maxDataPoints);

    int highestIndex() const { return int(ptText.size()) - 1; }
    // The index the next point goes to; fails with "Subscript out of range" when the store
    // has no entry there.
    size_t nextSlot() const;
    // Counts the point just written at nextSlot(): the pointer moves on, up to maxDataPoints
    // (when the store is full the last entry is written over).
    void advance(double maxDataPoints)
    {
        if (DatPointer < maxDataPoints)
            ++DatPointer;
    }
    bool holds(int index) const { return index >= 0 && index <= highestIndex(); }
    // The flag is a fixed 3-character field: longer labels are cut.
    void setFlag(int index, const QString& flag) { ptFlag.at(size_t(index)) = flag.left(3); }
};

// Per-channel statistics, channels 0 to 99. An empty optional or a "?" text means no value yet:
// the next value of the channel becomes its minimum and maximum.
struct ChannelStats {
    static constexpr int kChannels = 100;

    std::array<std::optional<double>, kChannels> ChanValue;
    std::array<std::optional<double>, kChannels> ChanMin;
    std::array<std::optional<double>, kChannels> ChanMax;
    std::array<QString, kChannels> ChanTimeMin;
    std::array<QString, kChannels> ChanTimeMax;
    std::array<std::optional<double>, kChannels> ChanAve;
    std::array<double, kChannels> ChanCount{};
    std::array<double, kChannels> ChanAccum{};
    // The last value as text where it was kept as received (the macro-only road of data lines);
    // empty when the last value is the number in ChanValue.
    std::array<QString, kChannels> ChanValueText;

    ChannelStats() { clear(0, kChannels - 1); }

    // Counts value v of channel k (0 to 99): last value, minimum and maximum with the time
    // text timeText() (asked for only when one of them changes), count, sum and average. The
    // value is the number, not a kept text.
    template <class TimeText>
    void record(size_t k, double v, TimeText&& timeText)
    {
        ChanValue[k] = v;
        ChanValueText[k].clear();
        const bool newMin = !ChanMin[k] || *ChanMin[k] > v;
        const bool newMax = !ChanMax[k] || *ChanMax[k] < v;
        if (newMin || newMax) {
            const QString t = timeText();
            if (newMin) {
                ChanMin[k] = v;
                ChanTimeMin[k] = t;
            }
            if (newMax) {
                ChanMax[k] = v;
                ChanTimeMax[k] = t;
            }
        }
        ChanCount[k] += 1;
        ChanAccum[k] += v;
        ChanAve[k] = ChanAccum[k] / ChanCount[k];
    }

    // Clears channels first..last (clamped to 0..99): value, minimum, maximum, their times and
    // the average to "?", count and sum to 0; with averageZero (the defaults) the average to 0.
    void clear(int first, int last, bool averageZero = false);

    // Counts value v of channel k as record does and keeps its text as received (the
    // macro-only road of data lines and the values of macro calls under it).
    template <class TimeText>
    void recordText(size_t k, QStringView text, double v, TimeText&& timeText)
    {
        record(k, v, timeText);
        ChanValueText[k] = text.toString();
    }
};


}  // namespace tw
