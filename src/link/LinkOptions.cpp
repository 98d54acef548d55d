#include "link/LinkOptions.h"

#include "core/TextNum.h"
#include "link/Options.h"

namespace tw {

// The number is read on every line: keep it instead of parsing the text each time.
LinkOptions::LinkOptions(Options& options)
    : m_options(options), m_queueSize(val(options.text(Options::Text::QueueSize)))
{
}

bool LinkOptions::dtrControl() const { return m_options.dtrEnabled(); }

void LinkOptions::setQueueSizeText(const QString& text) { m_options.setText(Options::Text::QueueSize, text); }

void LinkOptions::queueSizeChanged(const QString& text) { m_queueSize = val(text); }

bool LinkOptions::usableQueueSize(QStringView stored)
{
    const double n = val(stored);
    return n >= kMinQueueSize && n <= kMaxQueueSize;  // false for NaN
}

}  // namespace tw
