/*
 * Holds the plot records' longer bodies: text assignment to a stored item, the lighter grid
 * colour, and resetting channel statistics. They share no state.
 */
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
        // The numeric value is worked out once here, so number() and comparisons never parse the
        // text again.
        m_number = val(text);
        m_text = std::make_unique<QString>(text);
        m_set = true;
    }
    return *this;
}

ColorRef minorGridColorOf(ColorRef grid)
{
    // Capping before the shift keeps a carry out of the next colour: 200 gives 255, 0 gives 128.
    auto lift = [](ColorRef byte) { return std::min<ColorRef>(byte + 128, 255); };
    return lift(grid & 0xFF) | (lift((grid >> 8) & 0xFF) << 8) | (lift((grid >> 16) & 0xFF) << 16);
}

void ChannelStats::clear(int first, int last, bool averageZero)
{
    // A range still reversed after clamping clears nothing.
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
