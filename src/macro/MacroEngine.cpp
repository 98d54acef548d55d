#include "macro/MacroEngine.h"

namespace tw {

MacroEngine::MacroEngine(App& app) : m_app(app), m_values(app) {}

void MacroEngine::newplotReset()
{
    for (int i = 0; i < 100; ++i)
        m_vars.MacVars[i].clear();
    m_vars.MacVarCount = 0;
    m_vars.MacPointer = QStringLiteral("0");
}

}  // namespace tw
