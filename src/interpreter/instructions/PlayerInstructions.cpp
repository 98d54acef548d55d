// The player instructions: PLAY (load the player, move to a position and play in a loop), PPLR
// (play on from the position), MPLR (move the position without drawing), SPLR (stop playing at
// the next step) and CPLR (unload the player). PLAY and PPLR return when the loop has ended.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "files/Player.h"
#include "files/PlayerWindow.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <climits>

namespace tw {

namespace {

// The position of the argument: its value rounded (halves to even); the slider then holds it
// within 0 and the stored points.
int positionOf(const QString& param)
{
    const double v = std::clamp(roundHalfEven(val(param)), double(INT_MIN), double(INT_MAX));
    return int(v);
}

}  // namespace

void registerPlayerInstructions(App& app, KeywordTable& table)
{
    table.add(QStringLiteral("PLAY"), [&app](Instruction& ins) {
        QPointer<PlayerWindow> w = &app.player().form();
        QCoreApplication::processEvents();
        if (!w)
            return;  // closed meanwhile
        w->hscdatapos->setValue(positionOf(ins.param));
        w->hscdatapos_Click();
        w->setLoop(true);
        w->cmdPlay_Click();
    });
    table.add(QStringLiteral("PPLR"), [&app](Instruction&) {
        PlayerWindow& w = app.player().form();
        w.cmdPlay->setText(QStringLiteral("Pause"));
        w.PlayData();
    });
    table.add(QStringLiteral("MPLR"), [&app](Instruction& ins) {
        PlayerWindow& w = app.player().form();
        w.hscdatapos->setValue(positionOf(ins.param));
        app.mainWindow().PlayData(w.hscdatapos->value(), -1);
    });
    table.add(QStringLiteral("SPLR"),
              [&app](Instruction&) { app.player().form().cmdPlay->setText(QStringLiteral("Play")); });
    table.add(QStringLiteral("CPLR"), [&app](Instruction&) { app.player().unload(); });
}

}  // namespace tw
