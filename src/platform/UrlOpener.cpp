/*
 * Rejects invalid URLs first, so neither an installed handler nor the desktop sees them.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace tw {

bool UrlOpener::open(const QUrl& url) const
{
    if (!url.isValid())
        return false;
    if (m_handler)
        return m_handler(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace tw
