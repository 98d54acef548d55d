// The main window outside its load: the stored placement, the close request that is refused
// while the device link is open, and the unload that closes everything in order and ends the
// program.

#include "app/App.h"
#include "core/RunError.h"
#include "app/MainWindow.h"
#include "app/ToolbarCommands.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "link/DeviceComm.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceivePump.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tw {

namespace {
const QString kSettings = QStringLiteral("Settings");
}

void MainWindow::load_Size()
{
    // Each value on its own: one the window cannot take leaves its default and the others are
    // still applied. The layout rule keeps the window at least 5000 by 2000 twips.
    static constexpr PlacementKeys kPlacement{"Settings", "MainLeft", "MainTop", "MainWidth", "MainHeight",
                                              1000, 1000, 6500, 6500, 5000, 2000, "frmmain.form_load", true};
    const StoredPlace place = readPlacement(m_app, *this, kPlacement);
    resize(twipsToPixels(place.width), twipsToPixels(place.height));
    // The place in the normal state, which a maximised window goes back to when restored.
    const QPoint fallback(twipsToPixels(kPlacement.defLeft), twipsToPixels(kPlacement.defTop));
    const QSize minimum = usableMinimum(*this, kPlacement.minWidth, kPlacement.minHeight);
    moveOnScreen(*this, QPoint(twipsToPixels(place.left), twipsToPixels(place.top)), fallback, minimum);
    keepOnScreenWhenFirstShown(m_app, *this, fallback, minimum, QLatin1String(kPlacement.proc));
    applyStored(m_app, QLatin1String(kPlacement.proc), kSettings, QStringLiteral("MainState"), QStringLiteral("2"),
                [&](const QString& stored) {
                    const auto n = toNumber(stored);
                    if (!n)
                        throw RunError(RunError::TypeMismatch);
                    // Held in single precision, as the other values of the place.
                    const auto state =
                        std::abs(*n) <= std::numeric_limits<float>::max() ? cint(double(float(*n))) : std::nullopt;
                    if (!state)
                        throw RunError(RunError::Overflow);
                    switch (*state) {
                    case 0:
                        setWindowState(Qt::WindowNoState);
                        break;
                    case 1:
                        setWindowState(Qt::WindowMinimized);
                        break;
                    case 2:
                        setWindowState(Qt::WindowMaximized);
                        break;
                    default:
                        throw RunError(RunError::InvalidPropertyValue);
                    }
                });
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    bool cancel = false;
    Form_QueryUnload(cancel);
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    Form_Unload();
}

void MainWindow::Form_QueryUnload(bool& cancel)
{
    // The data log is closed whether or not the close goes ahead.
    if (hooks.CloseDatFile)
        trapped(m_app, QStringLiteral("frmmain.Form_QueryUnload"), hooks.CloseDatFile);
    if (isChecked(QStringLiteral("mnuConnect"))) {
        m_app.dialogs().msgBox(m_app.state().ExitErrorText, {}, Dialogs::Icon::Information);
        cancel = true;
    }
}

void MainWindow::Form_Unload()
{
    const QString proc = QStringLiteral("frmmain.form_unload");
    auto step = [&](const std::function<void()>& body) { trapped(m_app, proc, body); };
    // From here on the program is ending: a pass this was taken in stops and no link opens.
    m_app.state().programEnding = true;
    if (hooks.unloadObjects)
        step(hooks.unloadObjects);
    step([&] {
        DeviceComm& port = m_app.deviceComm();
        if (port.PortOpen())
            port.setPortOpen(false);
    });
    step([&] { m_app.pump().Timer3->stop(); });
    QCoreApplication::processEvents();
    step([&] {
        m_app.settings().set(kSettings, QStringLiteral("Port"),
                             QString::number(OptionsDialog::listIndex(m_app.options().cboCom)));
    });
    auto unload = [&](const char* form) {
        const auto it = hooks.unloadForm.constFind(QLatin1String(form));
        if (it != hooks.unloadForm.constEnd() && it.value())
            step(it.value());
    };
    step([&] {
        m_app.options().Form_Unload();
        m_app.options().hide();
    });
    unload("frmValues");
    unload("frmMsgs");
    if (hooks.unloadForm.contains(QStringLiteral("frmLog")))
        unload("frmLog");
    else
        step([&] { m_app.logWindow().hide(); });
    unload("frmGetVal");
    unload("frmDeviceMsg");
    unload("frmMGetVal");
    unload("frmObjSet");
    unload("frmMacro");
    QCoreApplication::processEvents();
    step([&] {
        if (isMinimized())
            return;
        SettingsStore& store = m_app.settings();
        store.set(kSettings, QStringLiteral("MainState"), isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
        if (isMaximized())
            return;
        // The position of the window's frame and the window's own size, as load_Size restores them.
        store.set(kSettings, QStringLiteral("MainLeft"), numText(pixelsToTwips(x())));
        store.set(kSettings, QStringLiteral("MainTop"), numText(pixelsToTwips(y())));
        store.set(kSettings, QStringLiteral("MainWidth"), numText(widthTwips()));
        store.set(kSettings, QStringLiteral("MainHeight"), numText(heightTwips()));
    });
    QCoreApplication::processEvents();
    step([&] { m_app.settings().sync(); });
    // The end: every other window goes with the program, without its own unload. Before the
    // program's event loop runs there is no loop to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void MainWindow::hideWindow() { hide(); }

void MainWindow::maximizeWindow()
{
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
}

void MainWindow::sizeToScreen(double widthPct, double heightPct)
{
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QScreen* s = screen();
    const QSize size = s ? s->size() : QSize();
    const int width = twipsToPixels(pixelsToTwips(size.width()) * widthPct / 100);
    const int height = twipsToPixels(pixelsToTwips(size.height()) * heightPct / 100);
    resize(std::max(width, 0), std::max(height, 0));
}

void MainWindow::showBars(Bars bars, bool on)
{
    const std::pair<const char*, void (ToolbarCommands::*)()> items[] = {
        {"mnuShowTool", &ToolbarCommands::mnuShowTool_Click},
        {"mnuShowStatus", &ToolbarCommands::mnuShowStatus_Click},
        {"mnuShowMenu", &ToolbarCommands::mnuShowMenu_Click},
    };
    const auto& [item, click] = items[int(bars)];
    if (on != isChecked(QLatin1String(item)))
        (m_app.toolbarCommands().*click)();
}

}  // namespace tw
