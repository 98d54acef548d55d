// The packed store of the plot's points. A device line stores several points, and a long plot
// keeps millions of them: each point is one row of 28 bytes. The kinds that fill a plot are
// kept as numbers (an analog value, whose text is its Str form; a channel segment, whose
// drawing line is rebuilt from its two times and two value texts), the labels and stamps
// that repeat from point to point once in a table. Whatever fits no packed form (a digital
// pattern, a drawing line, a text time or tag from a file) is kept beside the rows as given.

#include "plot/PlotState.h"

#include "core/RunError.h"
#include "core/TextNum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace tw {

namespace {

// Emptied; the room it has goes back when it is more than `most` elements.
template <class V>
void emptied(V& v, size_t most)
{
    if (v.capacity() > most)
        V().swap(v);
    else
        v.clear();
}

enum Kind : quint8 { kEmpty, kNumber, kText, kSegment, kFull };

// Row bits.
constexpr quint8 kTimeSet = 0x01;
constexpr quint8 kTagSet = 0x02;
constexpr quint8 kExact = 0x04;     // Number: the value reads back from its text unchanged
constexpr quint8 kSameText = 0x08;  // Segment: the previous value text is the value text

double wordsDouble(const quint32* w)
{
    double d;
    std::memcpy(&d, w, sizeof d);
    return d;
}

void putWordsDouble(quint32* w, double d) { std::memcpy(w, &d, sizeof d); }

// A time in whole hundredths of a second, when the double is exactly that many hundredths
// divided by 100 (line times are).
std::optional<qint32> wholeHundredths(double v)
{
    if (!(v > -2e7 && v < 2e7) || (v == 0 && std::signbit(v)))
        return std::nullopt;
    // The nearest whole number of hundredths (any near one would do: it is checked).
    const double x = v * 100;
    const qint32 h = qint32(x + (x < 0 ? -0.5 : 0.5));
    if (h / 100.0 != v)
        return std::nullopt;
    return h;
}

// The characters of a plain number, four bits each; 15 ends a text.
constexpr char16_t kDigitChars[] = u"0123456789.+-Ee";
constexpr int kTextNibbles = 24;

// The four-bit code of each character of a plain number; -1 for any other.
const std::array<qint8, 128>& nibbleCodes()
{
    static const std::array<qint8, 128> codes = [] {
        std::array<qint8, 128> t{};
        t.fill(-1);
        for (int i = 0; i < 15; ++i)
            t[size_t(kDigitChars[i])] = qint8(i);
        return t;
    }();
    return codes;
}

bool packTexts(quint32* words, QStringView value, QStringView previous, bool same)
{
    const qsizetype need = same ? value.size() : value.size() + 1 + previous.size();
    if (value.isEmpty() || need > kTextNibbles)
        return false;
    const std::array<qint8, 128>& codes = nibbleCodes();
    quint8 bytes[kTextNibbles / 2];
    std::memset(bytes, 0xFF, sizeof bytes);
    int at = 0;
    auto put = [&](int n) {
        quint8& b = bytes[at / 2];
        b = (at % 2) ? quint8((b & 0x0F) | (n << 4)) : quint8((b & 0xF0) | n);
        ++at;
    };
    auto putText = [&](QStringView t) {
        for (QChar c : t) {
            const char16_t u = c.unicode();
            const int n = u < 128 ? codes[u] : -1;
            if (n < 0)
                return false;
            put(n);
        }
        return true;
    };
    if (!putText(value))
        return false;
    if (!same) {
        ++at;  // the end of the value
        if (!putText(previous))
            return false;
    }
    std::memcpy(words, bytes, sizeof bytes);
    return true;
}

// The texts packed from nibble `from` on, up to the end mark: appended to `out`; returns the
// nibble after the mark.
int unpackText(const quint32* words, int from, QString& out)
{
    quint8 bytes[kTextNibbles / 2];
    std::memcpy(bytes, words, sizeof bytes);
    int i = from;
    for (; i < kTextNibbles; ++i) {
        const int n = (bytes[i / 2] >> (4 * (i % 2))) & 15;
        if (n == 15)
            break;
        out += QChar(kDigitChars[n]);
    }
    return i + 1;
}

// A text that is the Str form of its own number, read as that number: an optional "-", a
// whole number without leading zeros, an optional fraction not ending in 0, at most 15
// significant digits, 0 or at least 0.1 and below 10^15 ("-0" aside). Such a text is the
// shortest that reads back as its number, which is what the Str form writes.
std::optional<double> strFormNumber(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool negative = n > 0 && t[0] == u'-';
    if (negative)
        ++i;
    const qsizetype intStart = i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == u'0'))
        return std::nullopt;
    const bool zeroWhole = t[intStart] == u'0';
    qsizetype fracDigits = 0;
    if (i < n && t[i] == u'.') {
        const qsizetype fracStart = ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || t[i - 1] == u'0' || (zeroWhole && t[fracStart] == u'0'))
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    if (zeroWhole && fracDigits == 0 && negative)
        return std::nullopt;  // "-0"
    const qsizetype significant = zeroWhole ? fracDigits : intDigits + fracDigits;
    if (significant > 15 || intDigits > 15)
        return std::nullopt;
    qsizetype at = 0;
    const std::optional<double> v = readPlainDecimal(t, at);
    if (!v || at != n)
        return std::nullopt;
    return v;
}

// Whether a value's Str form reads back as the value itself: it is a decimal of at most 15
// significant digits and six decimals (a sufficient test, made without building the text).
bool readsBack(double v)
{
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e15))
        return false;
    double scale = 1;
    for (int j = 0; j <= 6; ++j, scale *= 10) {
        const double r = std::nearbyint(v * scale);
        if (std::fabs(r) >= 1e15)
            return false;
        if (r / scale == v)
            return true;
    }
    return false;
}

size_t textBytes(const QString& s) { return s.isNull() ? 0 : size_t(s.capacity()) * 2 + 32; }

}  // namespace

PlotDataBuffer::PlotDataBuffer()
{
    m_flags.emplace_back();
    for (int k = 0; k <= 9; ++k)
        m_flags.push_back(QStringLiteral("A") + QChar(u'0' + k));
    reset(0);
}

PlotDataBuffer::PlotDataBuffer(const PlotDataBuffer& o)
    : DatPointer(o.DatPointer), m_rows(o.m_rows), m_size(o.m_size), m_heldMost(o.m_heldMost), m_tail(o.m_tail),
      m_flags(o.m_flags), m_stamps(o.m_stamps), m_texts(o.m_texts), m_freeTexts(o.m_freeTexts), m_full(o.m_full),
      m_freeFull(o.m_freeFull)
{
    std::copy(std::begin(o.m_lastStamps), std::end(o.m_lastStamps), std::begin(m_lastStamps));
}

PlotDataBuffer& PlotDataBuffer::operator=(const PlotDataBuffer& o)
{
    if (this != &o) {
        DatPointer = o.DatPointer;
        m_rows = o.m_rows;
        m_size = o.m_size;
        m_heldMost = o.m_heldMost;
        m_tail = o.m_tail;
        m_flags = o.m_flags;
        m_stamps = o.m_stamps;
        std::copy(std::begin(o.m_lastStamps), std::end(o.m_lastStamps), std::begin(m_lastStamps));
        m_texts = o.m_texts;
        m_freeTexts = o.m_freeTexts;
        m_full = o.m_full;
        m_freeFull = o.m_freeFull;
        ++m_changes;
    }
    return *this;
}

PlotDataBuffer::~PlotDataBuffer() = default;

namespace {
// The whole number of points a store of maxDataPoints is dimensioned to.
double wholePoints(double maxDataPoints)
{
    const double whole = std::isfinite(maxDataPoints) ? roundHalfEven(maxDataPoints) : 0;
    // A negative size cannot be dimensioned; keep a usable buffer of one entry rather than none.
    return whole < 0 ? 0 : whole;
}

// The entries of a store of maxDataPoints (indexes 0 to it, taken as a whole number).
size_t entriesFor(double maxDataPoints)
{
    // A size far beyond any plot (a file or a box asking for billions of points) fails as the
    // program's "Out of memory" before the memory runs out.
    if (!PlotDataBuffer::sizeFits(maxDataPoints))
        throw RunError(RunError::OutOfMemory);
    return size_t(wholePoints(maxDataPoints)) + 1;
}
}  // namespace

bool PlotDataBuffer::sizeFits(double maxDataPoints) { return wholePoints(maxDataPoints) <= kMaxPoints; }

void PlotDataBuffer::resize(double maxDataPoints)
{
    const size_t n = entriesFor(maxDataPoints);
    if (n == m_size)
        return;
    ++m_changes;
    m_heldMost = std::numeric_limits<double>::infinity();
    for (size_t k = n; k < m_rows.size(); ++k)
        release(m_rows[k]);
    m_rows.truncate(n);
    m_size = n;
    DatPointer = std::min(DatPointer, highestIndex());
}

void PlotDataBuffer::reset(double maxDataPoints)
{
    const size_t n = entriesFor(maxDataPoints);
    ++m_changes;
    if (n != m_size)
        m_heldMost = std::numeric_limits<double>::infinity();
    // What the store kept is given up; room that the new size can use stays for the points to
    // come (every reset at the maximum keeps all of it), room beyond it goes back.
    m_rows.clear(n);
    m_size = n;
    m_tail = Row{};
    emptied(m_stamps, 2 * n + 64);
    m_stamps.emplace_back();
    m_lastStamps[0] = m_lastStamps[1] = 0;
    emptied(m_texts, n);
    emptied(m_freeTexts, n);
    emptied(m_full, n);
    emptied(m_freeFull, n);
    DatPointer = 0;
    Row& first = rowFor(0);
    putWordsDouble(first.w, kNoChannel);
    first.tag = kNoChannel;
    first.bits = kTimeSet | kTagSet;
}

bool PlotDataBuffer::advance(double maxDataPoints)
{
    if (!(DatPointer < maximum(maxDataPoints)))
        return false;
    ++DatPointer;
    if (!holds(DatPointer))
        return false;  // nextSlot() reports it
    // Room for the entry it points at and, below the maximum, the one after: without room for
    // that one, this entry is the last the store holds and the store is full at it, as at its
    // maximum.
    const size_t need = size_t(DatPointer) + (DatPointer < maximum(maxDataPoints) ? 2 : 1);
    try {
        m_rows.makeRoom(std::min(need, m_size), m_size);
    } catch (const std::bad_alloc&) {
        const size_t room = m_rows.room(m_size);
        m_heldMost = double(room) - 1;
        DatPointer = std::min(DatPointer, int(room) - 1);
        return true;
    }
    return false;
}

size_t PlotDataBuffer::nextSlot() const
{
    if (!holds(DatPointer))
        throw RunError(RunError::SubscriptOutOfRange);
    return size_t(DatPointer);
}

void PlotDataBuffer::setFlag(int index, const QString& flag)
{
    if (index < 0)
        throw std::out_of_range("stored point");
    setFlagOf(rowFor(size_t(index)), flag.left(3));
}

const PlotDataBuffer::Row& PlotDataBuffer::rowAt(size_t i) const
{
    if (i >= m_size)
        throw std::out_of_range("stored point");
    return i < m_rows.size() ? m_rows[i] : m_tail;
}

PlotDataBuffer::Row& PlotDataBuffer::rowFor(size_t i)
{
    if (i >= m_size)
        throw std::out_of_range("stored point");
    if (i >= m_rows.size())
        m_rows.grow(i + 1, m_tail, m_size);
    return m_rows[i];
}

void PlotDataBuffer::Rows::grow(size_t n, const Row& fill, size_t most)
{
    makeRoom(n, most);
    while (m_count < n) {
        const size_t b = m_count / kBlockRows;
        const size_t start = b * kBlockRows;
        const size_t want = std::min({kBlockRows, most - start, n - start});
        m_blocks[b].resize(want, fill);
        m_count = start + want;
    }
}

void PlotDataBuffer::Rows::makeRoom(size_t n, size_t most)
{
    for (size_t b = m_count / kBlockRows; b * kBlockRows < n; ++b) {
        if (b == m_blocks.size())
            m_blocks.emplace_back();
        std::vector<Row>& block = m_blocks[b];
        const size_t start = b * kBlockRows;
        const size_t limit = std::min(kBlockRows, most - start);
        const size_t want = std::min(limit, n - start);
        if (want <= block.capacity())
            continue;
        // A block takes its room at once (its pages are used only as rows are written), the
        // first one by doubling.
        const size_t room = b == 0 ? std::min(limit, std::max({want, block.capacity() * 2, size_t(64)})) : limit;
        if (roomLimitForTests != std::numeric_limits<size_t>::max()) {
            size_t held = 0;
            for (const std::vector<Row>& each : m_blocks)
                held += each.capacity();
            if (held - block.capacity() + room > roomLimitForTests)
                throw std::bad_alloc();
        }
        block.reserve(room);
    }
}

void PlotDataBuffer::Rows::truncate(size_t n)
{
    // Rows past the written ones are not made here: a later growth fills them with what the
    // entries past the written ones read as then.
    n = std::min(n, m_count);
    for (size_t b = n / kBlockRows; b < m_blocks.size() && b * kBlockRows < m_count; ++b)
        m_blocks[b].resize(n > b * kBlockRows ? n - b * kBlockRows : 0);
    m_count = n;
}

void PlotDataBuffer::Rows::clear(size_t most)
{
    const size_t kept = std::min(m_blocks.size(), (most + kBlockRows - 1) / kBlockRows);
    if (kept < m_blocks.size()) {
        m_blocks.resize(kept);
        m_blocks.shrink_to_fit();
    }
    for (size_t b = 0; b < kept; ++b)
        emptied(m_blocks[b], std::min(kBlockRows, most - b * kBlockRows));
    m_count = 0;
}

size_t PlotDataBuffer::Rows::room(size_t most) const
{
    size_t n = 0;
    for (size_t b = 0; b < m_blocks.size() && b * kBlockRows < most; ++b) {
        const size_t cap = std::min(m_blocks[b].capacity(), std::min(kBlockRows, most - b * kBlockRows));
        n += cap;
        if (cap < kBlockRows)
            break;
    }
    return n;
}

size_t PlotDataBuffer::Rows::bytes() const
{
    size_t b = m_blocks.capacity() * sizeof(std::vector<Row>);
    for (const std::vector<Row>& block : m_blocks)
        b += block.capacity() * sizeof(Row);
    return b;
}

// ------------------------------------------------------------------------------ reading

QString PlotDataBuffer::flagAt(size_t i) const
{
    const Row& r = rowAt(i);
    return r.kind == kFull ? m_full[r.w[0]].flag : m_flags[r.flag];
}

QString PlotDataBuffer::stampAt(size_t i) const
{
    const Row& r = rowAt(i);
    return r.kind == kFull ? m_full[r.w[0]].stamp : m_stamps[r.stamp];
}

PointItem PlotDataBuffer::timeAt(size_t i) const { return timeOf(rowAt(i)); }

QString PlotDataBuffer::textAt(size_t i) const { return textOf(rowAt(i)); }

PointItem PlotDataBuffer::tagAt(size_t i) const
{
    const Row& r = rowAt(i);
    if (r.kind == kFull)
        return m_full[r.w[0]].tag;
    PointItem t;
    if (r.bits & kTagSet)
        t = double(r.tag);
    return t;
}

double PlotDataBuffer::tagNumber(size_t i) const
{
    const Row& r = rowAt(i);
    if (r.kind == kFull)
        return m_full[r.w[0]].tag.number();
    return (r.bits & kTagSet) ? double(r.tag) : 0.0;
}

PointItem PlotDataBuffer::timeOf(const Row& r) const
{
    PointItem t;
    if (r.kind == kFull)
        return m_full[r.w[0]].time;
    if (r.kind == kSegment)
        t = qint32(r.w[0]) / 100.0;
    else if (r.bits & kTimeSet)
        t = wordsDouble(r.w);
    return t;
}

QString PlotDataBuffer::textOf(const Row& r) const
{
    switch (r.kind) {
    case kNumber:
        return numText(wordsDouble(r.w + 2));
    case kText:
        return m_texts[r.w[2]];
    case kSegment: {
        QString value;
        const int next = unpackText(r.w + 2, 0, value);
        QString previous;
        if (r.bits & kSameText)
            previous = value;
        else
            unpackText(r.w + 2, next, previous);
        return lineText(qint32(r.w[1]) / 100.0, previous, qint32(r.w[0]) / 100.0, value, r.bits >> 4);
    }
    case kFull:
        return m_full[r.w[0]].text;
    default:
        return {};
    }
}

std::optional<double> PlotDataBuffer::textNumber(size_t i) const
{
    const Row& r = rowAt(i);
    switch (r.kind) {
    case kNumber: {
        const double v = wordsDouble(r.w + 2);
        if (r.bits & kExact)
            return v;
        return toNumber(numText(v));
    }
    case kText:
        return toNumber(m_texts[r.w[2]]);
    case kFull:
        return toNumber(m_full[r.w[0]].text);
    default:
        return std::nullopt;  // empty, or a drawing line
    }
}

std::optional<PlotDataBuffer::SegmentPoint> PlotDataBuffer::segmentAt(size_t i) const
{
    const Row& r = rowAt(i);
    if (r.kind != kSegment)
        return std::nullopt;
    // The texts read straight from their characters, no text built.
    quint8 bytes[kTextNibbles / 2];
    std::memcpy(bytes, r.w + 2, sizeof bytes);
    QChar chars[kTextNibbles];
    int n = 0;
    auto read = [&](int& at) {
        const int start = n;
        for (; at < kTextNibbles; ++at) {
            const int c = (bytes[at / 2] >> (4 * (at % 2))) & 15;
            if (c == 15)
                break;
            chars[n++] = QChar(kDigitChars[c]);
        }
        ++at;
        return val(QStringView(chars + start, n - start));
    };
    int at = 0;
    const double value = read(at);
    const double previous = (r.bits & kSameText) ? value : read(at);
    return SegmentPoint{qint32(r.w[1]) / 100.0, qint32(r.w[0]) / 100.0, previous, value, r.bits >> 4};
}

QString PlotDataBuffer::lineText(double mark, QStringView previous, double t, QStringView value, int k)
{
    const QString m1 = str(mark);
    const QString m2 = str(t);
    QString out;
    out.reserve(12 + m1.size() + m2.size() + previous.size() + value.size());
    out += QLatin1String("^LINE ");
    out += m1;
    out += u',';
    out += previous;
    out += u',';
    out += m2;
    out += u',';
    out += value;
    out += u',';
    out += QChar(u'0' + k);
    out += u' ';
    return out;
}

// ------------------------------------------------------------------------------ writing

void PlotDataBuffer::release(Row& r)
{
    if (r.kind == kText) {
        m_texts[r.w[2]] = QString();
        m_freeTexts.push_back(r.w[2]);
        r.kind = kEmpty;
        r.w[2] = 0;
    } else if (r.kind == kFull) {
        m_full[r.w[0]] = PlotDataBuffer::Full{};
        m_freeFull.push_back(r.w[0]);
        r = Row{};
    }
}

quint32 PlotDataBuffer::keepText(const QString& text)
{
    if (!m_freeTexts.empty()) {
        const quint32 i = m_freeTexts.back();
        m_freeTexts.pop_back();
        m_texts[i] = text;
        return i;
    }
    m_texts.push_back(text);
    return quint32(m_texts.size() - 1);
}

quint32 PlotDataBuffer::keepFull(PlotDataBuffer::Full f)
{
    if (!m_freeFull.empty()) {
        const quint32 i = m_freeFull.back();
        m_freeFull.pop_back();
        m_full[i] = std::move(f);
        return i;
    }
    m_full.push_back(std::move(f));
    return quint32(m_full.size() - 1);
}

int PlotDataBuffer::flagIndex(const QString& flag)
{
    if (flag.isEmpty())
        return 0;
    for (size_t i = 1; i < m_flags.size(); ++i)
        if (m_flags[i] == flag)
            return int(i);
    if (m_flags.size() > 255)
        return -1;
    m_flags.push_back(flag);
    return int(m_flags.size() - 1);
}

quint32 PlotDataBuffer::stampIndex(const QString& stamp)
{
    if (stamp.isEmpty())
        return 0;
    // Points come in runs that share a stamp (the analog values of a second), often two runs
    // taking turns (analog and digital lines).
    for (quint32 i : m_lastStamps)
        if (i != 0 && (m_stamps[i].isSharedWith(stamp) || m_stamps[i] == stamp))
            return i;
    if (m_stamps.size() >= 2 * m_rows.size() + 64)
        compactStamps();
    m_stamps.push_back(stamp);
    const quint32 i = quint32(m_stamps.size() - 1);
    m_lastStamps[1] = m_lastStamps[0];
    m_lastStamps[0] = i;
    return i;
}

void PlotDataBuffer::compactStamps()
{
    // Stamps of points written over since are dropped.
    std::vector<quint32> map(m_stamps.size(), 0);
    std::vector<QString> kept(1);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& r = m_rows[i];
        if (r.kind == kFull || r.stamp == 0)
            continue;
        quint32& to = map[r.stamp];
        if (to == 0) {
            to = quint32(kept.size());
            kept.push_back(m_stamps[r.stamp]);
        }
        r.stamp = to;
    }
    m_stamps.swap(kept);
    m_lastStamps[0] = m_lastStamps[1] = 0;
}

void PlotDataBuffer::unpackSegment(Row& r)
{
    if (r.kind != kSegment)
        return;
    const QString text = textOf(r);
    const double t = qint32(r.w[0]) / 100.0;
    std::fill(std::begin(r.w), std::end(r.w), 0u);
    putWordsDouble(r.w, t);
    r.bits &= quint8(kTimeSet | kTagSet);
    r.kind = kText;
    r.w[2] = keepText(text);
}

void PlotDataBuffer::toFull(Row& r)
{
    if (r.kind == kFull)
        return;
    PlotDataBuffer::Full f;
    f.flag = m_flags[r.flag];
    f.stamp = m_stamps[r.stamp];
    f.text = textOf(r);
    f.time = timeOf(r);
    if (r.bits & kTagSet)
        f.tag = double(r.tag);
    release(r);
    r = Row{};
    r.kind = kFull;
    r.w[0] = keepFull(std::move(f));
}

void PlotDataBuffer::setText(Row& r, const QString& text)
{
    if (r.kind == kFull) {
        m_full[r.w[0]].text = text;
        return;
    }
    if (r.kind == kSegment) {
        const double t = qint32(r.w[0]) / 100.0;
        std::fill(std::begin(r.w), std::end(r.w), 0u);
        putWordsDouble(r.w, t);
        r.bits &= quint8(kTimeSet | kTagSet);
        r.kind = kEmpty;
    }
    release(r);
    r.bits &= quint8(~kExact);
    if (text.isEmpty()) {
        r.kind = kEmpty;
    } else if (const std::optional<double> v = strFormNumber(text)) {
        r.kind = kNumber;
        putWordsDouble(r.w + 2, *v);
        r.bits |= kExact;
    } else {
        r.kind = kText;
        r.w[2] = keepText(text);
    }
}

void PlotDataBuffer::setTime(Row& r, const PointItem& t)
{
    if (r.kind == kSegment)
        unpackSegment(r);  // its text holds the time it was stored with
    if (r.kind != kFull && t.isText())
        toFull(r);
    if (r.kind == kFull) {
        m_full[r.w[0]].time = t;
        return;
    }
    if (t.isEmpty()) {
        r.bits &= quint8(~kTimeSet);
        putWordsDouble(r.w, 0);
    } else {
        r.bits |= kTimeSet;
        putWordsDouble(r.w, t.number());
    }
}

void PlotDataBuffer::setTag(Row& r, const PointItem& t)
{
    if (r.kind != kFull && !t.isEmpty()) {
        const double v = t.number();
        const bool small = !t.isText() && v >= -128 && v <= 127 && v == std::trunc(v) && !(v == 0 && std::signbit(v));
        if (!small)
            toFull(r);
    }
    if (r.kind == kFull) {
        m_full[r.w[0]].tag = t;
        return;
    }
    if (t.isEmpty()) {
        r.bits &= quint8(~kTagSet);
        r.tag = 0;
    } else {
        r.bits |= kTagSet;
        r.tag = qint8(t.number());
    }
}

void PlotDataBuffer::setFlagOf(Row& r, const QString& flag)
{
    if (r.kind != kFull) {
        const int i = flagIndex(flag);
        if (i >= 0) {
            r.flag = quint8(i);
            return;
        }
        toFull(r);
    }
    m_full[r.w[0]].flag = flag;
}

void PlotDataBuffer::setStampOf(Row& r, const QString& stamp)
{
    if (r.kind == kFull)
        m_full[r.w[0]].stamp = stamp;
    else
        r.stamp = stampIndex(stamp);
}

void PlotDataBuffer::putValue(size_t i, int k, double value, double t, const QString& stamp)
{
    const quint32 s = stampIndex(stamp);
    Row& r = rowFor(i);
    release(r);
    r = Row{};
    r.kind = kNumber;
    putWordsDouble(r.w, t);
    putWordsDouble(r.w + 2, value);
    r.bits = quint8(kTimeSet | kTagSet | (readsBack(value) ? kExact : 0));
    r.tag = qint8(k);
    r.flag = quint8(k + 1);
    r.stamp = s;
}

bool PlotDataBuffer::packSegment(SegmentForm& f, double mark, QStringView previous, double t, QStringView value)
{
    const std::optional<qint32> th = wholeHundredths(t);
    const std::optional<qint32> mh = wholeHundredths(mark);
    if (!th || !mh)
        return false;
    f.same = previous == value;
    if (!packTexts(f.words + 2, value, previous, f.same))
        return false;
    f.words[0] = quint32(*th);
    f.words[1] = quint32(*mh);
    return true;
}

void PlotDataBuffer::putSegment(size_t i, int k, const SegmentForm& f, const QString& stamp)
{
    const quint32 s = stampIndex(stamp);
    Row& r = rowFor(i);
    release(r);
    r = Row{};
    r.kind = kSegment;
    std::copy(std::begin(f.words), std::end(f.words), r.w);
    r.bits = quint8(kTimeSet | kTagSet | (f.same ? kSameText : 0) | (k << 4));
    r.tag = qint8(k);
    r.flag = quint8(k + 1);
    r.stamp = s;
}

void PlotDataBuffer::setTag(size_t i, int k)
{
    Row& r = rowFor(i);
    if (r.kind == kFull || k < -128 || k > 127) {
        PointItem t;
        t = k;
        setTag(r, t);
        return;
    }
    r.bits |= kTagSet;
    r.tag = qint8(k);
}

void PlotDataBuffer::dropFront(int keep, int offset)
{
    const int last = highestIndex();
    Row flushed;
    flushed.tag = kNoChannel;
    flushed.bits = kTagSet;
    // The entries up to keep that read as the tail keep what they read when the tail becomes
    // the flushed entry.
    if (keep >= 0 && keep < last && !(m_tail == flushed))
        rowFor(size_t(keep));
    const int written = int(m_rows.size());
    if (offset > 0) {
        // Entries past the written ones move down as the tail they read as.
        for (int k = 0; k <= keep && k + offset <= last && k < written; ++k) {
            Row& to = m_rows[size_t(k)];
            release(to);
            if (k + offset < written) {
                Row& from = m_rows[size_t(k + offset)];
                to = from;
                from = Row{};  // what it kept beside it now belongs to `to`
            } else {
                to = m_tail;
            }
        }
    }
    if (keep < last) {
        const size_t kept = size_t(std::max(keep + 1, 0));
        for (size_t k = kept; k < m_rows.size(); ++k)
            release(m_rows[k]);
        m_rows.truncate(kept);
        m_tail = flushed;
    }
}

size_t PlotDataBuffer::byteSize() const
{
    size_t b = sizeof(*this) + m_rows.bytes();
    b += (m_flags.capacity() + m_stamps.capacity() + m_texts.capacity()) * sizeof(QString);
    for (const std::vector<QString>* table : {&m_flags, &m_stamps, &m_texts})
        for (const QString& s : *table)
            b += textBytes(s);
    b += (m_freeTexts.capacity() + m_freeFull.capacity()) * sizeof(quint32);
    b += m_full.capacity() * sizeof(PlotDataBuffer::Full);
    for (const PlotDataBuffer::Full& f : m_full)
        b += textBytes(f.flag) + textBytes(f.stamp) + textBytes(f.text) + textBytes(f.time.text()) +
             textBytes(f.tag.text()) + (f.time.isText() ? sizeof(QString) : 0) + (f.tag.isText() ? sizeof(QString) : 0);
    return b;
}

}  // namespace tw
