// Macro-control instructions (MACS ... MATH).

#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

namespace tw {

void registerMacroInstructions(App& app, KeywordTable& table)
{
    // A "!MATH" line has done its work while it was expanded; the entry keeps it from being
    // reported as unknown.
    table.add(QStringLiteral("MATH"), [](Instruction&) {});
}

}  // namespace tw
