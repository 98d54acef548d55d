#include "ui/WindowToggle.h"

#include <QWidget>

namespace tw {

void toggleWindow(QWidget& window)
{
    if (window.isMinimized()) {
        // Restoring neither shows a hidden window nor hides a shown one.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        return;
    }
    if (window.isVisible())
        window.hide();
    else
        window.show();
}

}  // namespace tw
