#include "ui/WindowPlacement.h"

#include "app/App.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "core/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw {

namespace {

// The least a window keeps whatever its own rules: 100 pixels each way, a window that can be
// seen, grabbed and resized.
constexpr double kFloorTwips = 1500;

// The most pixels any screen has each way: the window systems hold a place on the screen in 16
// bits with a sign.
constexpr int kMostScreenPixels = 32767;

// The place a window's load read, kept with the window: a window the run never showed, still
// where its load placed it, writes it back at its unload as it was read, not the place the
// screen rules gave it on this screen. Once it shows, or the program moves or sizes it, its own
// place is written.
class PlaceAsRead : public QObject {
public:
    PlaceAsRead(QWidget& window, const StoredPlace& place)
        : QObject(&window), place(place), placed(window.pos(), window.size())
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            shown = true;
        }
        return false;
    }
    bool holds(const QWidget& window) const { return !shown && QRect(window.pos(), window.size()) == placed; }
    const StoredPlace place;
    const QRect placed;  // the frame's position and the window's size
    bool shown = false;
};
PlaceAsRead* placeAsRead(const QWidget& window)
{
    for (QObject* child : window.children())
        if (auto* read = dynamic_cast<PlaceAsRead*>(child))
            return read;
    return nullptr;
}

// A window's frame on the screen, in 64 bits: a place read from a file may lie anywhere in the
// pixels' range, where its far edge would not fit in an int.
struct Box {
    qint64 left;
    qint64 top;
    qint64 width;
    qint64 height;
};

// How far two runs [from, from + length) meet.
qint64 meeting(qint64 from1, qint64 length1, qint64 from2, qint64 length2)
{
    return std::max<qint64>(0, std::min(from1 + length1, from2 + length2) - std::max(from1, from2));
}

// The frame the window system puts round a window: its own once it has one; else the frame of
// the program's other windows that have one (the window system frames them alike); else none.
QMargins frameOf(const QWidget& window)
{
    auto framed = [](const QWidget& w) {
        if (w.windowFlags() & Qt::FramelessWindowHint)
            return QMargins();
        const QWindow* handle = w.windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    };
    if (window.windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QMargins own = framed(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible())
            continue;
        const QMargins theirs = framed(*other);
        if (!theirs.isNull())
            return theirs;
    }
    return {};
}

// The rooms the screens leave for windows (each screen less its task bars) and their union.
struct Desktop {
    QList<QRect> rooms;
    QRegion all;
};
Desktop desktop()
{
    Desktop d;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect room = screen->availableGeometry();
        if (!room.isEmpty()) {
            d.rooms << room;
            d.all += room;
        }
    }
    return d;
}

// The room a box meets most; the primary screen's when it meets none.
QRect roomFor(const Desktop& d, const Box& box)
{
    QRect room = d.rooms.first();
    if (const QScreen* primary = QGuiApplication::primaryScreen(); primary && !primary->availableGeometry().isEmpty())
        room = primary->availableGeometry();
    qint64 most = 0;
    for (const QRect& r : d.rooms) {
        const qint64 area = meeting(box.left, box.width, r.x(), r.width()) * meeting(box.top, box.height, r.y(), r.height());
        if (area > most) {
            most = area;
            room = r;
        }
    }
    return room;
}

bool whollyOn(const Desktop& d, const Box& box)
{
    const QRect bounds = d.all.boundingRect();
    if (box.left < bounds.x() || box.top < bounds.y() || box.left + box.width > qint64(bounds.x()) + bounds.width() ||
        box.top + box.height > qint64(bounds.y()) + bounds.height())
        return false;
    // Within the bounds, the box is in the int range; between screens of unlike sizes lie
    // stretches no screen shows.
    const QRect frame(int(box.left), int(box.top), int(box.width), int(box.height));
    return QRegion(frame).subtracted(d.all).isEmpty();
}

// Where a run of `length` starting at `at` goes to lie within the room's run [from, from + room):
// as near where it was as it can be; a run longer than the room starts where the room does.
qint64 keptIn(qint64 at, qint64 length, qint64 from, qint64 room)
{
    return std::clamp(at, from, std::max(from, from + room - length));
}

// Watches a window for its first showing and, once the showing is done and the window framed,
// keeps it on the screen: unless it has been moved or sized since it was placed, which is then
// the program's or the user's doing.
class FirstShownOnScreen : public QObject {
public:
    FirstShownOnScreen(App& app, QWidget& window, const QPoint& fallback, const QSize& minimum, const QString& proc)
        : QObject(&window), m_app(app), m_window(window), m_placed(window.pos(), window.size()), m_fallback(fallback),
          m_minimum(minimum), m_proc(proc)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                guardEntry(m_app, m_proc, [this] {
                    if (QRect(m_window.pos(), m_window.size()) == m_placed)
                        keepOnScreen(m_window, m_fallback, m_minimum);
                });
                deleteLater();
            });
        }
        return false;
    }

private:
    App& m_app;
    QWidget& m_window;
    QRect m_placed;  // the frame's position and the window's size
    QPoint m_fallback;
    QSize m_minimum;
    QString m_proc;
};

}  // namespace

QSize usableMinimum(const QWidget& window, double ruleWidth, double ruleHeight)
{
    const QSize rule(twipsToPixels(std::max(ruleWidth, kFloorTwips)), twipsToPixels(std::max(ruleHeight, kFloorTwips)));
    return rule.expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
}

StoredPlace readPlacement(App& app, const QWidget& window, const PlacementKeys& keys)
{
    const QString section = QLatin1String(keys.section);
    const QSize minimum = usableMinimum(window, keys.minWidth, keys.minHeight);
    auto number = [&](const char* key, double def, int least, int most) {
        double twips = def;
        applyStored(app, QLatin1String(keys.proc), section, QLatin1String(key), numText(def), [&](const QString& stored) {
            const std::optional<double> n = toNumber(stored);
            if (!n)
                throw RunError(RunError::TypeMismatch);
            double v = *n;
            if (keys.singlePrecision) {
                if (!(std::abs(v) <= std::numeric_limits<float>::max()))
                    throw RunError(RunError::Overflow);
                v = double(float(v));
            }
            // A place beyond the pixels' range fails here, before any is applied.
            const int pixels = twipsToPixels(v);
            if (pixels < least || pixels > most)
                throw RunError(RunError::InvalidPropertyValue);
            twips = v;
        });
        return twips;
    };
    constexpr int anywhere = std::numeric_limits<int>::min();
    constexpr int nowhere = std::numeric_limits<int>::max();
    // A size beyond any screen's pixels, more than a window can have: the window system would
    // cut it down to the screen and move the window's good place to make it fit there.
    constexpr int largest = kMostScreenPixels;
    const double left = number(keys.left, keys.defLeft, anywhere, nowhere);
    const double top = number(keys.top, keys.defTop, anywhere, nowhere);
    const double width = number(keys.width, keys.defWidth, minimum.width(), largest);
    const double height = number(keys.height, keys.defHeight, minimum.height(), largest);
    return {left, top, width, height};
}

void loadPlacement(App& app, QWidget& window, const PlacementKeys& keys)
{
    StoredPlace place = readPlacement(app, window, keys);
    const StoredPlace read = place;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double screenWidth = pixelsToTwips(screen->geometry().width());
        const double screenHeight = pixelsToTwips(screen->geometry().height());
        if (screenWidth - 500 < place.left)
            place.left = screenWidth - 1000;
        if (screenHeight - 2000 < place.top)
            place.top = screenHeight - 2000;
    }
    window.resize(twipsToPixels(place.width), twipsToPixels(place.height));
    const QPoint fallback(twipsToPixels(keys.defLeft), twipsToPixels(keys.defTop));
    const QSize minimum = usableMinimum(window, keys.minWidth, keys.minHeight);
    moveOnScreen(window, QPoint(twipsToPixels(place.left), twipsToPixels(place.top)), fallback, minimum);
    keepOnScreenWhenFirstShown(app, window, fallback, minimum, QLatin1String(keys.proc));
    delete placeAsRead(window);
    new PlaceAsRead(window, read);
}

void keepOnScreen(QWidget& window, const QPoint& fallback, const QSize& minimum)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    moveOnScreen(window, window.pos(), fallback, minimum);
}

void moveOnScreen(QWidget& window, const QPoint& to, const QPoint& fallback, const QSize& minimum)
{
    const Desktop d = desktop();
    if (d.rooms.isEmpty()) {
        window.move(to);
        return;
    }
    const QMargins frame = frameOf(window);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    Box box{to.x(), to.y(), qint64(window.width()) + frameWidth, qint64(window.height()) + frameHeight};
    if (whollyOn(d, box)) {
        if (to != window.pos())
            window.move(to);
        return;
    }
    const QRect bounds = d.all.boundingRect();
    if (!meeting(box.left, box.width, bounds.x(), bounds.width()))
        box.left = fallback.x();
    if (!meeting(box.top, box.height, bounds.y(), bounds.height()))
        box.top = fallback.y();
    const QRect room = roomFor(d, box);
    // A window larger than its screen would also take pictures of itself that size: its own
    // when shown, and the plot pages laid out to it.
    const QSize most = QSize(room.width() - frameWidth, room.height() - frameHeight).expandedTo(minimum);
    const QSize size = window.size().boundedTo(most);
    if (size != window.size())
        window.resize(size);
    const QPoint at(int(keptIn(box.left, qint64(size.width()) + frameWidth, room.x(), room.width())),
                    int(keptIn(box.top, qint64(size.height()) + frameHeight, room.y(), room.height())));
    if (at != window.pos())
        window.move(at);
}

void keepOnScreenWhenFirstShown(App& app, QWidget& window, const QPoint& fallback, const QSize& minimum,
                                const QString& procName)
{
    new FirstShownOnScreen(app, window, fallback, minimum, procName);
}

void savePlacement(App& app, const QWidget& window, const PlacementKeys& keys)
{
    if (window.isMinimized())
        return;
    SettingsStore& store = app.settings();
    const QString section = QLatin1String(keys.section);
    StoredPlace place{pixelsToTwips(window.x()), pixelsToTwips(window.y()), pixelsToTwips(window.width()),
                      pixelsToTwips(window.height())};
    if (const PlaceAsRead* read = placeAsRead(window); read && read->holds(window))
        place = read->place;
    store.set(section, QLatin1String(keys.left), numText(place.left));
    store.set(section, QLatin1String(keys.top), numText(place.top));
    store.set(section, QLatin1String(keys.width), numText(place.width));
    store.set(section, QLatin1String(keys.height), numText(place.height));
}

void centreOn(QWidget& window, const QWidget& over, const QSize& minimum)
{
    const QMargins frame = frameOf(window);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QScreen* screen = over.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (!room.isEmpty()) {
        const QSize size = window.size().boundedTo((room.size() - frameSize).expandedTo(minimum));
        if (size != window.size())
            window.resize(size);
    }
    const QSize size = window.size() + frameSize;
    QPoint topLeft = over.frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (!room.isEmpty()) {
        topLeft.setX(int(keptIn(topLeft.x(), size.width(), room.x(), room.width())));
        topLeft.setY(int(keptIn(topLeft.y(), size.height(), room.y(), room.height())));
    }
    window.move(topLeft);
}

namespace {
// Watches a window for its first showing, which comes before the window system maps it.
class FirstShowing : public QObject {
public:
    FirstShowing(App& app, QWidget& window, const QSize& minimum) : QObject(&window), m_app(app), m_minimum(minimum)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (const QWidget* area = m_app.shell().plotArea())
                centreOn(*static_cast<QWidget*>(watched), *area->window(), m_minimum);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    App& m_app;
    QSize m_minimum;
};
}  // namespace

void centreOnMainWindowFirst(App& app, QWidget& window, const QSize& minimum) { new FirstShowing(app, window, minimum); }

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
