#include "plot/PlotState.h"

#include "core/RunError.h"
#include "core/TextNum.h"

#include <algorithm>
#include <cmath>

namespace tw {

PointItem& PointItem::operator=(const QString& text)
{
    if (text.isEmpty()) {
        clear();
    } else {
        m_number = val(text);
        m_text = std::make_unique<QString>(text);
        m_set = true;
    }
    return *this;
}

ColorRef minorGridColorOf(ColorRef grid)
{
    auto lift = [](ColorRef byte) { return std::min<ColorRef>(byte + 128, 255); };
    return lift(grid & 0xFF) | (lift((grid >> 8) & 0xFF) << 8) | (lift((grid >> 16) & 0xFF) << 16);
}

void PlotDataBuffer::reset(double maxDataPoints)
{
    double whole = std::isfinite(maxDataPoints) ? roundHalfEven(maxDataPoints) : 0;
    // A negative size cannot be dimensioned; keep a usable buffer of one entry rather than none.
    if (whole < 0)
        whole = 0;
    // Every entry costs about 120 bytes: a size far beyond any plot (a file or a box asking for
    // billions of points) fails as the program's "Out of memory" before the memory runs out.
    if (whole > kMaxPoints)
        throw RunError(RunError::OutOfMemory);
    const size_t n = size_t(whole) + 1;
    if (ptFlag.size() == n && ptStamp.size() == n && ptTime.size() == n && ptText.size() == n && ptTag.size() == n) {
        // The same size (every reset at the maximum): emptied in place, nothing allocated.
        std::fill(ptFlag.begin(), ptFlag.end(), QString());
        std::fill(ptStamp.begin(), ptStamp.end(), QString());
        std::fill(ptText.begin(), ptText.end(), QString());
        std::fill(ptTime.begin(), ptTime.end(), PointItem());
        std::fill(ptTag.begin(), ptTag.end(), PointItem());
    } else {
        // Built aside and swapped in, so that a size the memory cannot hold fails as a whole and
        // leaves the parallel arrays as they were, never of different lengths.
        std::vector<QString> flag(n), stamp(n), text(n);
        std::vector<PointItem> time(n), tag(n);
        ptFlag.swap(flag);
        ptStamp.swap(stamp);
        ptTime.swap(time);
        ptText.swap(text);
        ptTag.swap(tag);
    }
    DatPointer = 0;
    ptTime[0] = kNoChannel;
    ptTag[0] = kNoChannel;
}

size_t PlotDataBuffer::nextSlot() const
{
    if (!holds(DatPointer))
        throw RunError(RunError::SubscriptOutOfRange);
    return size_t(DatPointer);
}

void ChannelStats::clear(int first, int last, bool averageZero)
{
    first = std::max(first, 0);
    last = std::min(last, kChannels - 1);
    const QString none = QStringLiteral("?");
    for (int i = first; i <= last; ++i) {
        const size_t k = size_t(i);
        ChanValue[k].reset();
        ChanValueText[k].clear();
        ChanMin[k].reset();
        ChanMax[k].reset();
        ChanTimeMin[k] = none;
        ChanTimeMax[k] = none;
        ChanAve[k] = averageZero ? std::optional<double>(0.0) : std::nullopt;
        ChanCount[k] = 0;
        ChanAccum[k] = 0;
    }
}

}  // namespace tw
