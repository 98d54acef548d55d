#pragma once
// The project's web addresses, kept in one place: the address the start-up status window
// shows, the product page of the About window, and the three pages of the Help menu.

#include "core/Version.h"

#include <QString>

namespace tw {

// The project's address as the start-up status window shows it.
inline QString siteAddress() { return QStringLiteral("www.tracewell.example.org"); }
// The product page (the About window's link).
inline QString productPageAddress() { return QStringLiteral("https://www.tracewell.example.org/"); }
// The on-line help of this version ("On-Line Help").
inline QString onlineHelpAddress()
{
    return QStringLiteral("https://www.tracewell.example.org/help/%1.%2/").arg(kVersionMajor).arg(kVersionMinor);
}
// The page of sample files ("On-Line Samples").
inline QString onlineSamplesAddress() { return QStringLiteral("https://www.tracewell.example.org/samples/"); }
// The page of program updates ("&Updates").
inline QString updatesAddress() { return QStringLiteral("https://www.tracewell.example.org/updates/"); }

}  // namespace tw
