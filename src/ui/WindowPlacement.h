#pragma once
// The stored place of an auxiliary window (log, messages, values): left, top, width and height
// in twips under the program's title, read at load with the screen rules and written back at
// unload unless the window is minimised.

#include <QPoint>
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
    const char* proc;  // the window's load, as the error log names it
};

// Places the window from the stored values, in twips. A value that is not a number, or one no
// window can take (beyond the pixels' range), leaves its item at the default and writes one
// error-log line naming `keys.proc`. Then the screen rules: a left edge beyond screen width -
// 500 moves to screen width - 1000, a top beyond screen height - 2000 to screen height - 2000,
// and keepOnScreen.
void loadPlacement(App& app, QWidget& window, const PlacementKeys& keys);
// A window placed from stored values stays where the user can reach it: no larger than the
// desktop, and one lying wholly left of or above it goes back to `fallback`'s left or top (the
// place a fresh start gives it).
void keepOnScreen(QWidget& window, const QPoint& fallback);
// Writes the four values, unless the window is minimised (the values saved before stay).
void savePlacement(App& app, const QWidget& window, const PlacementKeys& keys);

// Places a window that keeps no place of its own centred on `over` (the main window), within
// the screen `over` is on.
void centreOn(QWidget& window, const QWidget& over);
// The same at the window's first showing, on the main window; later showings keep the place the
// window has.
void centreOnMainWindowFirst(App& app, QWidget& window);

// The layout of a window that is a list with a widget below it: the list `widthLess` twips
// narrower and `heightLess` twips lower than the window, the widget 50 twips below the list.
// Each step is trapped on its own (written to the error log as `procName`): a size too small
// keeps the list's previous width or height.
void layoutListAndBelow(App& app, const QString& procName, const QWidget& window, QWidget& list, QWidget& below,
                        double widthLess, double heightLess);

}  // namespace tw
