// The main window's call points of the player: `PlayData`, which the player window and the
// player instructions drive, and "View Page 1", which the player's page choice runs.

#include "core/App.h"
#include "core/MainWindow.h"
#include "files/Player.h"
#include "plot/Plot.h"

namespace tw {

void MainWindow::PlayData(int Datapos, int noPlot) { m_app.player().PlayData(Datapos, noPlot); }

void MainWindow::mnuView1_Click()
{
    if (isChecked(QStringLiteral("mnuSplitScreenV")))
        return;
    setChecked(QStringLiteral("mnuView1"), true);
    setChecked(QStringLiteral("mnuView0"), false);
    Plot& plot = m_app.plot();
    plot.PicData2->show();
    plot.PicData->hide();
}

}  // namespace tw
