#include "ui/WindowPlacement.h"

#include "app/App.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "core/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tw {

void loadPlacement(App& app, QWidget& window, const PlacementKeys& keys)
{
    const SettingsStore& store = app.settings();
    const QString section = QLatin1String(keys.section);
    auto number = [&](const char* key, double def) {
        double twips = def;
        trapped(app, QLatin1String(keys.proc), [&] {
            const std::optional<double> n = toNumber(store.get(section, QLatin1String(key), numText(def)));
            if (!n)
                throw RunError(RunError::TypeMismatch);
            twipsToPixels(*n);  // a place beyond the pixels' range fails here, before any is applied
            twips = *n;
        });
        return twips;
    };
    double left = number(keys.left, keys.defLeft);
    double top = number(keys.top, keys.defTop);
    const double width = number(keys.width, keys.defWidth);
    const double height = number(keys.height, keys.defHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double screenWidth = pixelsToTwips(screen->geometry().width());
        const double screenHeight = pixelsToTwips(screen->geometry().height());
        if (screenWidth - 500 < left)
            left = screenWidth - 1000;
        if (screenHeight - 2000 < top)
            top = screenHeight - 2000;
    }
    window.move(twipsToPixels(left), twipsToPixels(top));
    window.resize(std::max(1, twipsToPixels(width)), std::max(1, twipsToPixels(height)));
    keepOnScreen(window, QPoint(twipsToPixels(keys.defLeft), twipsToPixels(keys.defTop)));
}

void keepOnScreen(QWidget& window, const QPoint& fallback)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    // A window larger than the desktop would take pictures of itself that size: its own when
    // shown, and the plot pages laid out to it. A maximised window keeps that size for when it
    // is restored.
    const QSize size = window.size().boundedTo(desktop.size());
    if (size != window.size())
        window.resize(size);
    if (window.isMaximized() || window.isFullScreen())
        return;
    QPoint at = window.pos();
    if (at.x() + size.width() <= desktop.left())
        at.setX(fallback.x());
    if (at.y() + size.height() <= desktop.top())
        at.setY(fallback.y());
    if (at != window.pos())
        window.move(at);
}

void savePlacement(App& app, const QWidget& window, const PlacementKeys& keys)
{
    if (window.isMinimized())
        return;
    SettingsStore& store = app.settings();
    const QString section = QLatin1String(keys.section);
    store.set(section, QLatin1String(keys.left), numText(pixelsToTwips(window.x())));
    store.set(section, QLatin1String(keys.top), numText(pixelsToTwips(window.y())));
    store.set(section, QLatin1String(keys.width), numText(pixelsToTwips(window.width())));
    store.set(section, QLatin1String(keys.height), numText(pixelsToTwips(window.height())));
}

void centreOn(QWidget& window, const QWidget& over)
{
    const QSize size = window.frameGeometry().size();
    QPoint topLeft = over.frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* screen = over.screen()) {
        const QRect room = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    }
    window.move(topLeft);
}

namespace {
// Watches a window for its first showing, which comes before the window system maps it.
class FirstShowing : public QObject {
public:
    FirstShowing(App& app, QWidget& window) : QObject(&window), m_app(app) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (const QWidget* area = m_app.shell().plotArea())
                centreOn(*static_cast<QWidget*>(watched), *area->window());
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    App& m_app;
};
}  // namespace

void centreOnMainWindowFirst(App& app, QWidget& window) { new FirstShowing(app, window); }

void layoutListAndBelow(App& app, const QString& procName, const QWidget& window, QWidget& list, QWidget& below,
                        double widthLess, double heightLess)
{
    const double w = pixelsToTwips(window.width()) - widthLess;
    const double h = pixelsToTwips(window.height()) - heightLess;
    trapped(app, procName, [&] {
        if (w < 0)
            throw RunError(RunError::InvalidPropertyValue);
        list.resize(twipsToPixels(w), list.height());
    });
    trapped(app, procName, [&] {
        if (h < 0)
            throw RunError(RunError::InvalidPropertyValue);
        list.resize(list.width(), twipsToPixels(h));
    });
    trapped(app, procName, [&] { below.move(below.x(), list.y() + list.height() + twipsToPixels(50)); });
}

}  // namespace tw
