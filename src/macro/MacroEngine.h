#pragma once
// The macro engine's root: the macro variables that the whole engine shares. The runner, the
// line expansion and the macro values hang off this object as they are built; the "!MATH"
// evaluator lives in MacMath.

#include "macro/MacValues.h"

#include <QString>
#include <array>

namespace tw {

class App;

// The macro variables "%m0" to "%m100" (every value is kept as text), the names given to
// them by "MVAR" (name i stands for "%m" & i; only 0 .. MacVarCount-1 are in use) and the
// pointer that "&" stands for, set by "PNTR".
struct MacroVars {
    static constexpr int kVarCount = 101;   // indexes 0..100; 100 is the bracket result slot
    static constexpr int kNameCount = 100;  // indexes 0..99
    std::array<QString, kVarCount> MacVars;
    std::array<QString, kNameCount> MacVarNames;
    int MacVarCount = 0;
    QString MacPointer = QStringLiteral("0");
};

class MacroEngine {
public:
    explicit MacroEngine(App& app);

    MacroVars& vars() { return m_vars; }
    const MacroVars& vars() const { return m_vars; }

    // The macro-value lookup `macValues` (MacValues.h). A name that names no value comes back
    // as itself.
    QString macValues(QString& name) { return m_values.lookup(name); }
    MacValues& values() { return m_values; }

    // What `newplot` resets here: slots 0..99 emptied (slot 100 kept), the names forgotten
    // and the pointer set to 0.
    void newplotReset();

private:
    App& m_app;
    MacroVars m_vars;
    MacValues m_values;
};

}  // namespace tw
