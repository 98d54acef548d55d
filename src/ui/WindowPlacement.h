#pragma once
// The stored place of a window: left, top, width and height in twips under the program's title,
// read at load key by key with the screen rules and written back at unload unless the window is
// minimised. Every window, whether it keeps a place or not, opens where the user can reach it:
// wholly on the desktop when it fits there, at least at a usable size.

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace tw {

class App;

struct PlacementKeys {
    const char* section;
    const char* left;
    const char* top;
    const char* width;
    const char* height;
    double defLeft;
    double defTop;
    double defWidth;
    double defHeight;
    // The smallest width and height, in twips, that the window's own resize rule lays its
    // controls out in (0 where it has none); see usableMinimum.
    double minWidth;
    double minHeight;
    const char* proc;  // the window's load, as the error log names it
    // The main window reads its place as single-precision numbers.
    bool singlePrecision = false;
};

// A place read from the store, in twips.
struct StoredPlace {
    double left;
    double top;
    double width;
    double height;
};

// The smallest size, in pixels, a window is opened at: the largest of a floor every window keeps
// (one that can be seen, grabbed and resized), the size its own resize rule needs (in twips)
// and the minimum its layout or its own settings give it.
QSize usableMinimum(const QWidget& window, double ruleWidth, double ruleHeight);

// Reads the four values, each on its own. A value that is not a number, one no window can take
// (beyond the pixels' range), a width or height below the window's usable minimum, or one beyond
// any screen's pixels (more than 32767, which no window system takes) leaves that item at its
// default and writes one error-log line naming `keys.proc`; the others are taken as stored.
StoredPlace readPlacement(App& app, const QWidget& window, const PlacementKeys& keys);

// Places the window from the stored values (readPlacement). Then the screen rules: a left edge
// beyond screen width - 500 moves to screen width - 1000, a top beyond screen height - 2000 to
// screen height - 2000; and keepOnScreen, at the load and once more when the window first shows
// with its frame.
void loadPlacement(App& app, QWidget& window, const PlacementKeys& keys);

// A window stays where the user can reach it. One lying wholly within the available desktop
// (the screens less their task bars, a second monitor left of or above the first included) stays
// as it is. Otherwise, on either axis where it misses the desktop altogether it goes back to
// `fallback` (the place a fresh start gives it), and then it is brought onto the screen it meets
// most (the primary one when it meets none): shrunk to that screen where it is larger, though
// never below `minimum`, and moved in by the least. A window too tall or too wide for the screen
// even at `minimum` starts at its top or left edge: its title bar is on the screen. A maximised,
// full-screen or minimised window is left as it is. Frames count: a window not yet framed is
// reckoned with the frame of the program's other windows.
void keepOnScreen(QWidget& window, const QPoint& fallback, const QSize& minimum);
// Moves the window to `to` (its frame's top left) and keeps it there on the screen as
// keepOnScreen does, whatever its state: the window never holds a place whose far edge lies
// beyond the pixels' range on the way.
void moveOnScreen(QWidget& window, const QPoint& to, const QPoint& fallback, const QSize& minimum);
// keepOnScreen again once the window first shows, when the window system has framed it, if it
// is still where it was placed.
void keepOnScreenWhenFirstShown(App& app, QWidget& window, const QPoint& fallback, const QSize& minimum,
                                const QString& procName);

// Writes the four values, unless the window is minimised (the values saved before stay). A
// window placed by loadPlacement that the run never showed, and that is still where that placed
// it, writes the place it read: its good values as they were, a bad one's default.
void savePlacement(App& app, const QWidget& window, const PlacementKeys& keys);

// Places a window that keeps no place of its own centred on `over` (the main window), within
// the screen `over` is on, shrunk to that screen where it is larger, though never below
// `minimum`.
void centreOn(QWidget& window, const QWidget& over, const QSize& minimum);
// The same at the window's first showing, on the main window; later showings keep the place the
// window has.
void centreOnMainWindowFirst(App& app, QWidget& window, const QSize& minimum);

// The layout of a window that is a list with a widget below it: the list `widthLess` twips
// narrower and `heightLess` twips lower than the window, the widget 50 twips below the list.
// Each step is trapped on its own (written to the error log as `procName`): a size too small
// keeps the list's previous width or height.
void layoutListAndBelow(App& app, const QString& procName, const QWidget& window, QWidget& list, QWidget& below,
                        double widthLess, double heightLess);

}  // namespace tw
