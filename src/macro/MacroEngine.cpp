/*
 * Rewrites named macro variables in a text as "%m" references and resets the shared variable state
 * those references rest on.
 */
#include "macro/MacroEngine.h"

#include "core/EngineContext.h"
#include "core/TextNum.h"

#include <algorithm>

namespace tw {

MacroEngine::MacroEngine(EngineContext& app) : m_app(app), m_values(app), m_files(app.clock()) {}

QString MacroEngine::replaceNames(QString text) const
{
    const int count = std::min(m_vars.MacVarCount, MacroVars::kNameCount);
    if (count <= 0 || containsCI(text, u"!MVAR"))
        return text;
    // Later names search the already changed text: with "AB" as name 0 and "ABC" as name 1, "ABC"
    // becomes "%m0C" and name 1 no longer matches.
    for (int i = 0; i < count; ++i) {
        const QString& name = m_vars.MacVarNames[size_t(i)];
        // Most lines hold none of the names: a search costs less than building the reference.
        if (name.isEmpty() || !text.contains(name))
            continue;
        text = replaced(text, name, QString(QStringLiteral("%m") + QString::number(i)));
    }
    return text;
}

void MacroEngine::newplotReset()
{
    for (int i = 0; i < 100; ++i)
        m_vars.MacVars[i].clear();
    // The old strings stay in MacVarNames; the zero count alone stops replaceNames from using
    // them.
    m_vars.MacVarCount = 0;
    m_vars.MacPointer = QStringLiteral("0");
}

}  // namespace tw
