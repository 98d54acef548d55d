// The main window's call points of the player: `PlayData`, which the player window and the
// player instructions drive, and "View Page 1", which the player's page choice runs.

#include "app/App.h"
#include "app/MainWindow.h"
#include "files/Player.h"
#include "plot/Plot.h"

namespace tw {

void MainWindow::PlayData(int Datapos, int noPlot) { m_app.player().PlayData(Datapos, noPlot); }


}  // namespace tw
