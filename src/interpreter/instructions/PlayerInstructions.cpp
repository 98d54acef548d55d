// The player instructions: PLAY (load the player, move to a position and play in a loop), PPLR
// (play on from the position), MPLR (move the position without drawing), SPLR (stop playing at
// the next step) and CPLR (unload the player). PLAY and PPLR return when the loop has ended.

#include "core/EngineContext.h"
#include "core/TextNum.h"
#include "files/Player.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

#include <algorithm>
#include <climits>

namespace tw {

namespace {

// The position of the argument: its value rounded (halves to even); the slider then holds it
// within 0 and the stored points.
int positionOf(const QString& param)
{
    return wholeClamped<int>(val(param));
}

}  // namespace

void registerPlayerInstructions(EngineContext& app, KeywordTable& table)
{
    // The player is built after the interpreter: it is reached when an instruction runs.
    table.add(QStringLiteral("PLAY"), [&app](Instruction& ins) { app.player().play(positionOf(ins.param)); });
    table.add(QStringLiteral("PPLR"), [&app](Instruction&) { app.player().playOn(); });
    table.add(QStringLiteral("MPLR"), [&app](Instruction& ins) { app.player().movePosition(positionOf(ins.param)); });
    table.add(QStringLiteral("SPLR"), [&app](Instruction&) { app.player().stopPlaying(); });
    table.add(QStringLiteral("CPLR"), [&app](Instruction&) { app.player().unload(); });
}

}  // namespace tw
