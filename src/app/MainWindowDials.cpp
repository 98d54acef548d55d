// The main window's public redraws of the current object as a dial; the objects do the work.

#include "app/App.h"
#include "app/MainWindow.h"
#include "objects/Dials.h"

namespace tw {

void MainWindow::Vlm_Meter_update() { tw::Vlm_Meter_update(m_app.objects()); }

void MainWindow::Vlm_Gauge_update() { tw::Vlm_Gauge_update(m_app.objects()); }

}  // namespace tw
