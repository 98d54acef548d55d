#pragma once
// The shared state of the real-time plot: scales, axis settings, colours and widths, the
// stored points, the per-channel statistics and the time base. Plain records: every part of the
// program reads and writes the fields directly (one thread, no locking). The start values are
// those the defaults restore; the options dialog's load and apply overwrite them.

#include "core/Palette.h"
#include "plot/TimeBase.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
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

class PlotDataBuffer;

// The five items of a stored point.
enum class PointField { Flag, Stamp, Time, Text, Tag };
template <PointField F>
struct PointFieldValue {
    using type = QString;
};
template <>
struct PointFieldValue<PointField::Time> {
    using type = PointItem;
};
template <>
struct PointFieldValue<PointField::Tag> {
    using type = PointItem;
};

// One item of every stored point, read and written like an array indexed 0 to the highest
// index: a read gives the item's value; an element of a writable store reads as that value and
// takes an assignment (or clear()), which stores the new value. The store keeps its points
// packed, so there is no value in place to change: an element offers no other changing call.
template <PointField F>
class PointColumn {
public:
    using Value = typename PointFieldValue<F>::type;

    class Ref {
    public:
        Ref(PlotDataBuffer& store, size_t i) : m_store(&store), m_i(i) {}
        Ref(const Ref&) = default;
        operator Value() const;
        // The value, for a call on it (ptText[k].value().startsWith(...)). A const copy: a
        // changing call on it does not compile, as it would change nothing stored.
        const Value value() const { return Value(*this); }
        template <class U>
            requires(!std::is_same_v<std::remove_cvref_t<U>, Ref> && std::is_assignable_v<Value&, U &&>)
        Ref& operator=(U&& v)
        {
            Value next;
            next = std::forward<U>(v);
            write(next);
            return *this;
        }
        Ref& operator=(const Ref& o) { return *this = Value(o); }
        void clear() { *this = Value(); }

    private:
        void write(const Value& v);
        PlotDataBuffer* m_store;
        size_t m_i;
    };

    explicit PointColumn(PlotDataBuffer& store) : m_store(&store) {}
    PointColumn(const PointColumn&) = delete;
    PointColumn& operator=(const PointColumn&) = delete;

    Ref operator[](size_t i) { return Ref(*m_store, i); }
    Value operator[](size_t i) const;
    // Checked: an index past the highest throws std::out_of_range.
    Ref at(size_t i);
    Value at(size_t i) const;
    size_t size() const;

private:
    PlotDataBuffer* m_store;
};

// The stored points, indexed 0 to the highest index. Each point keeps a kind label (flag), a
// date-and-time text (stamp), its plot time, its text (the received number, "%" bits, or a "^"
// drawing line) and its tag (the channel), read and written through the five item columns.
//
// Points are kept packed (PlotDataBuffer.cpp): an analog value as its number, a channel segment
// of a data line as the numbers and value texts its drawing line is made of, the labels and
// stamps that repeat from point to point once in a table. Every item reads back exactly as it
// was stored; what fits no packed form is kept as given. Only the entries up to the highest
// one written take room: every entry past them reads as the last reset or flush left it, so
// that the size of the store costs nothing until points arrive.
class PlotDataBuffer {
public:
    static constexpr int kNoChannel = 10;

    PointColumn<PointField::Flag> ptFlag{*this};    // kind label, at most 3 characters ("A" & channel for analog values)
    PointColumn<PointField::Stamp> ptStamp{*this};  // date-and-time text of the point
    PointColumn<PointField::Time> ptTime{*this};    // elapsed plot time, seconds
    PointColumn<PointField::Text> ptText{*this};    // the received number, "%" bits, or a "^" drawing line
    PointColumn<PointField::Tag> ptTag{*this};      // channel 0 to 9, 10 none; a text or nothing as a file gave it
    int DatPointer = 0;                             // number of stored points and index of the next one

    PlotDataBuffer();
    PlotDataBuffer(const PlotDataBuffer& o);
    PlotDataBuffer& operator=(const PlotDataBuffer& o);
    ~PlotDataBuffer();

    // Re-dimensions the store to 0..maxDataPoints (taken as a whole number; a value below 0 or
    // not finite gives one entry), clears every entry and marks entry 0 as none: DatPointer 0,
    // ptFlag(0) and ptText(0) empty, ptTime(0) and ptTag(0) 10. Its cost follows the points it
    // held, not the new size; what the new size cannot use goes back to the system.
    // The most points the store holds; a larger size fails with "Out of memory".
    static constexpr double kMaxPoints = 10'000'000;
    // Whether the store can be dimensioned to maxDataPoints (reset and resize do not fail with
    // "Out of memory" for its size).
    static bool sizeFits(double maxDataPoints);
    void reset(double maxDataPoints);
    // Re-dimensions the store to 0..maxDataPoints as reset does, keeping the points it holds
    // within the new size; the pointer is held within it. The opening of a plot file sizes the
    // store for the file's points before the file's own maximum is known.
    void resize(double maxDataPoints);

    int highestIndex() const { return int(m_size) - 1; }
    // Counts every time the store is emptied, re-dimensioned or replaced (reset, resize, a
    // copy): an index taken before a change no longer names the point it named.
    quint64 changes() const { return m_changes; }
    // The index the next point goes to; fails with "Subscript out of range" when the store
    // has no entry there.
    size_t nextSlot() const;
    // Counts the point just written at nextSlot(): the pointer moves on, up to the maximum
    // (when the store is full the last entry is written over), and the store takes room for
    // the entry it now points at and the one after it. When the memory cannot give that room,
    // the entries it holds become its maximum (see maximum()): the store is full with the
    // pointer on the last of them, and advance returns true; it never fails for want of room.
    [[nodiscard]] bool advance(double maxDataPoints);
    // The maximum the store acts at: maxDataPoints, or the highest index it holds once the
    // memory gave it no more room. A reset to the same size keeps that (the memory is no larger
    // for it); a reset to another size tries afresh.
    double maximum(double maxDataPoints) const { return std::min(maxDataPoints, m_heldMost); }
    // Whether the pointer is at the maximum: the rules at the maximum of points then apply.
    bool full(double maxDataPoints) const { return DatPointer >= maximum(maxDataPoints); }
    // The most rows the store may take room for: a growth past it fails as a memory that runs
    // out does. Tests lower it to meet that without exhausting the machine; the program never
    // sets it.
    static inline size_t roomLimitForTests = std::numeric_limits<size_t>::max();
    bool holds(int index) const { return index >= 0 && index <= highestIndex(); }
    // The flag is a fixed 3-character field: longer labels are cut.
    void setFlag(int index, const QString& flag);

    // --- The writers of the plot's sink (the index must be held).
    // An analog value of channel k (0 to 9) at time t: flag "A" & k, tag k, text its Str form
    // (numText of the value).
    void putValue(size_t i, int k, double value, double t, const QString& stamp);
    // A channel segment of a data line, channel k (1 to 9) at time t: flag "A" & k, tag k, text
    // the drawing line "^LINE " & Str(mark) & "," & previous & "," & Str(t) & "," & value & ","
    // & k & " " (lineText). The packed form is made first, while the texts are at hand; a
    // segment that has none (packSegment false) is stored as its text.
    struct SegmentForm {
        quint32 words[5];
        bool same;
    };
    static bool packSegment(SegmentForm& f, double mark, QStringView previous, double t, QStringView value);
    void putSegment(size_t i, int k, const SegmentForm& f, const QString& stamp);
    static QString lineText(double mark, QStringView previous, double t, QStringView value, int k);
    // Tag := k, as a number.
    void setTag(size_t i, int k);

    // --- Readers that spare the text.
    // The number the point's text is (toNumber of the text), or none.
    std::optional<double> textNumber(size_t i) const;
    // The tag's number.
    double tagNumber(size_t i) const;
    // A channel segment kept in its packed form: its mark and time, the numbers (val) of its
    // previous and its value text, its channel. None for a point of any other form.
    struct SegmentPoint {
        double mark, time, previous, value;
        int k;
    };
    std::optional<SegmentPoint> segmentAt(size_t i) const;

    // Moves entries offset + 0..keep down to 0..keep (as far as the store reaches; offset is
    // not below 0) and empties the entries after keep (their tag 10), for the flush at the
    // maximum.
    void dropFront(int keep, int offset);

    // The bytes the store takes: its entries and every text it keeps.
    size_t byteSize() const;

private:
    template <PointField F>
    friend class PointColumn;

    // One stored point in 28 bytes. `kind` says what the payload words hold:
    //   Empty, Number, Text: words 0-1 the time (a double); Number: words 2-3 the value,
    //     Text: word 2 the index of its text in m_texts;
    //   Segment: word 0 the time and word 1 the mark in hundredths of a second, words 2-4
    //     the value text and (unless the same) the previous text, four bits a character;
    //   Full: word 0 the index of the point in m_full.
    struct Row {
        quint32 stamp = 0;  // index in m_stamps
        quint8 flag = 0;    // index in m_flags
        quint8 kind = 0;
        qint8 tag = 0;
        quint8 bits = 0;    // which items are set, and the segment's channel digit
        quint32 w[5] = {};
        bool operator==(const Row&) const = default;
    };
    static_assert(sizeof(Row) == 28, "a stored point takes 28 bytes");
    // The rows written, in blocks of kBlockRows (the first grows up to that by doubling, so that
    // a small store stays small, and moves its rows each time it doubles; the last holds no more
    // than the store's size): past the first block growing moves no row, so a point costs the
    // same however many came before it.
    class Rows {
    public:
        static constexpr size_t kBlockRows = size_t(1) << 12;
        size_t size() const { return m_count; }
        Row& operator[](size_t i) { return m_blocks[i / kBlockRows][i % kBlockRows]; }
        const Row& operator[](size_t i) const { return m_blocks[i / kBlockRows][i % kBlockRows]; }
        // Rows up to n, the new ones `fill`, in a store of `most` rows.
        void grow(size_t n, const Row& fill, size_t most);
        // Room for rows up to n, as grow takes it, no row made; throws std::bad_alloc when the
        // memory (or roomLimitForTests) cannot give it.
        void makeRoom(size_t n, size_t most);
        // The rows from the first that have room, in a store of `most` rows.
        size_t room(size_t most) const;
        // Keeps the first n rows (every row, when n is beyond them); the blocks keep their room.
        void truncate(size_t n);
        // No row; the room of a store of `most` rows stays, the rest goes back.
        void clear(size_t most);
        // The bytes the blocks take.
        size_t bytes() const;

    private:
        std::vector<std::vector<Row>> m_blocks;
        size_t m_count = 0;
    };
    // A point kept item by item, as given.
    struct Full {
        QString flag, stamp, text;
        PointItem time, tag;
    };
    // Entry i to read (m_tail past the written ones) or to write (the written ones grown up to
    // it); an index past the highest throws std::out_of_range.
    const Row& rowAt(size_t i) const;
    Row& rowFor(size_t i);
    QString flagAt(size_t i) const;
    QString stampAt(size_t i) const;
    PointItem timeAt(size_t i) const;
    QString textAt(size_t i) const;
    PointItem tagAt(size_t i) const;
    template <PointField F>
    typename PointFieldValue<F>::type get(size_t i) const
    {
        if constexpr (F == PointField::Flag)
            return flagAt(i);
        else if constexpr (F == PointField::Stamp)
            return stampAt(i);
        else if constexpr (F == PointField::Time)
            return timeAt(i);
        else if constexpr (F == PointField::Text)
            return textAt(i);
        else
            return tagAt(i);
    }
    template <PointField F>
    void set(size_t i, const typename PointFieldValue<F>::type& v)
    {
        Row& r = rowFor(i);
        if constexpr (F == PointField::Flag)
            setFlagOf(r, v);
        else if constexpr (F == PointField::Stamp)
            setStampOf(r, v);
        else if constexpr (F == PointField::Time)
            setTime(r, v);
        else if constexpr (F == PointField::Text)
            setText(r, v);
        else
            setTag(r, v);
    }
    QString textOf(const Row& r) const;
    PointItem timeOf(const Row& r) const;
    void setText(Row& r, const QString& text);
    void setTime(Row& r, const PointItem& t);
    void setTag(Row& r, const PointItem& t);
    void setFlagOf(Row& r, const QString& flag);
    void setStampOf(Row& r, const QString& stamp);
    // A segment row becomes a row of its text (its drawing line built), a row of any kind one
    // that keeps all five items as given.
    void unpackSegment(Row& r);
    void toFull(Row& r);
    // Gives back what a row keeps beside it (its text or its five items).
    void release(Row& r);
    int flagIndex(const QString& flag);
    quint32 stampIndex(const QString& stamp);
    quint32 keepText(const QString& text);
    quint32 keepFull(Full f);
    void compactStamps();

    Rows m_rows;                    // entries 0 up to the highest one written
    size_t m_size = 1;              // entries of the store: the highest index + 1
    quint64 m_changes = 0;          // see changes()
    double m_heldMost = std::numeric_limits<double>::infinity();  // see maximum()
    Row m_tail;                     // what every entry past m_rows holds
    std::vector<QString> m_flags;   // the labels in use; 0 is none
    std::vector<QString> m_stamps;  // the stamps in use; 0 is none
    quint32 m_lastStamps[2] = {};   // the two stamps stored last
    std::vector<QString> m_texts;   // texts of no packed form
    std::vector<quint32> m_freeTexts;
    std::vector<Full> m_full;       // points kept item by item
    std::vector<quint32> m_freeFull;
};

template <PointField F>
PointColumn<F>::Ref::operator Value() const
{
    return m_store->template get<F>(m_i);
}
template <PointField F>
void PointColumn<F>::Ref::write(const Value& v)
{
    m_store->template set<F>(m_i, v);
}
template <PointField F>
typename PointColumn<F>::Value PointColumn<F>::operator[](size_t i) const
{
    return m_store->template get<F>(i);
}
template <PointField F>
typename PointColumn<F>::Ref PointColumn<F>::at(size_t i)
{
    if (i >= size())
        throw std::out_of_range("stored point");
    return Ref(*m_store, i);
}
template <PointField F>
typename PointColumn<F>::Value PointColumn<F>::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("stored point");
    return m_store->template get<F>(i);
}
template <PointField F>
size_t PointColumn<F>::size() const
{
    return m_store->m_size;
}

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
