#pragma once
// Line expansion `replacedata`: every line taken from the receive buffer passes here before it
// is classified. The macro engine's expansion (macro values, variables, lookups, bracket
// arithmetic, "(CR)" line breaks, the lines it passes over unchanged) is built into this one
// call point; until it lands a line comes back as it went in.

#include <QString>

namespace tw {

class App;

// mode 0: the interpreter's mode.
QString replacedata(App& app, const QString& line, int mode);

}  // namespace tw
