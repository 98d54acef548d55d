// The View menu: the window toggles of the auxiliary windows, the display switches that
// redraw the plot, and the choice of the visible page and of the page that receives drawing.

#include "app/App.h"
#include "app/MainWindow.h"
#include "link/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"
#include "ui/WindowToggle.h"

#include <QAction>
#include <QImage>

namespace tw {

void MainWindow::wireViewCommands()
{
    const std::pair<const char*, void (MainWindow::*)()> commands[] = {
        {"mnuViewOptions", &MainWindow::mnuViewOptions_Click},
        {"mnuViewMsgs", &MainWindow::mnuViewMsgs_Click},
        {"mnuDisplayValues", &MainWindow::mnuDisplayValues_Click},
        {"mnuViewLog", &MainWindow::mnuViewLog_Click},
        {"mnuGrid", &MainWindow::mnuGrid_Click},
        {"mnuDigital", &MainWindow::mnuDigital_Click},
        {"mnuAnalog", &MainWindow::mnuAnalog_Click},
        {"mnuDrawing", &MainWindow::mnuDrawing_Click},
        {"mnuValues", &MainWindow::mnuValues_Click},
        {"mnuPlayWav", &MainWindow::mnuPlayWav_Click},
        {"mnuSplitScreenV", &MainWindow::mnuSplitScreenV_Click},
        {"mnuView0", &MainWindow::mnuView0_Click},
        {"mnuView1", &MainWindow::mnuView1_Click},
        {"mnuDraw0", &MainWindow::mnuDraw0_Click},
        {"mnuDraw1", &MainWindow::mnuDraw1_Click},
        {"mnuCLear0", &MainWindow::mnuCLear0_Click},
        {"mnuClear1", &MainWindow::mnuClear1_Click},
    };
    wireCommands(commands);
    // The toolbar's window keys run the same toggles.
    tbToolBar->wire(QStringLiteral("Options"), [this] { mnuViewOptions_Click(); });
    tbToolBar->wire(QStringLiteral("Values"), [this] { mnuDisplayValues_Click(); });
    tbToolBar->wire(QStringLiteral("Messages"), [this] { mnuViewMsgs_Click(); });
    tbToolBar->wire(QStringLiteral("Logs"), [this] { mnuViewLog_Click(); });
}

void MainWindow::mnuViewOptions_Click() { toggleWindow(m_app.options()); }
void MainWindow::mnuViewMsgs_Click() { toggleWindow(m_app.messages()); }
void MainWindow::mnuDisplayValues_Click() { toggleWindow(m_app.valuesWindow()); }
void MainWindow::mnuViewLog_Click() { toggleWindow(m_app.logWindow()); }

void MainWindow::toggleDisplay(const QString& item)
{
    toggleCheck(item);
    redraw();
}

void MainWindow::mnuGrid_Click() { toggleDisplay(QStringLiteral("mnuGrid")); }
void MainWindow::mnuDigital_Click() { toggleDisplay(QStringLiteral("mnuDigital")); }
void MainWindow::mnuAnalog_Click() { toggleDisplay(QStringLiteral("mnuAnalog")); }
void MainWindow::mnuDrawing_Click() { toggleDisplay(QStringLiteral("mnuDrawing")); }
void MainWindow::mnuValues_Click() { toggleDisplay(QStringLiteral("mnuValues")); }

void MainWindow::mnuPlayWav_Click() { toggleCheck(QStringLiteral("mnuPlayWav")); }
void MainWindow::mnuSplitScreenV_Click() { toggleCheck(QStringLiteral("mnuSplitScreenV")); }

void MainWindow::mnuView0_Click() { viewPage(false); }
void MainWindow::mnuView1_Click() { viewPage(true); }
void MainWindow::mnuDraw0_Click() { drawOnPage(false); }
void MainWindow::mnuDraw1_Click() { drawOnPage(true); }

void MainWindow::viewPage(bool page1)
{
    if (isChecked(QStringLiteral("mnuSplitScreenV")))
        return;
    setChecked(QStringLiteral("mnuView0"), !page1);
    setChecked(QStringLiteral("mnuView1"), page1);
    Plot& plot = m_app.plot();
    // The page to hide goes first.
    (page1 ? plot.PicData : plot.PicData2)->hide();
    (page1 ? plot.PicData2 : plot.PicData)->show();
    updateDisplay();
}

void MainWindow::drawOnPage(bool page1)
{
    setChecked(QStringLiteral("mnuDraw0"), !page1);
    setChecked(QStringLiteral("mnuDraw1"), page1);
    Plot& plot = m_app.plot();
    plot.drawSurface = page1 ? plot.PicData2 : plot.PicData;
    plot.otherPage = page1 ? plot.PicData : plot.PicData2;
    updateDisplay();
}

// An empty picture clears the page to its back colour and drops its background picture.
void MainWindow::mnuCLear0_Click() { m_app.plot().PicData->setPicture(QImage()); }

void MainWindow::mnuClear1_Click()
{
    m_app.plot().PicData2->setPicture(QImage());
    redraw();
}

}  // namespace tw
