#pragma once
// The end of a plot file's opening. What happens outside every line from the opening's first
// line on (LineState::openingSettles: a layout that redraws a meter beyond its alarm, a focus
// that leaves a drop-down) is the opening's, not an act of an object, until the window has
// settled after it: the caller's redraw done, the window laid out as shown (or hidden for good:
// no start-up will show it), no box up, and no window shown, resized, activated or focused for
// a moment. A window that does not settle (focus passed back and forth, a box left up, the
// window kept minimized) ends the span after a few seconds all the same, so that the objects
// never stay deaf; only the opening's own lines and a start-up yet to show the window hold it.

#include <QObject>
#include <QTimer>

namespace tw {

class App;

class OpeningSettle : public QObject {
public:
    explicit OpeningSettle(App& app);
    ~OpeningSettle() override;

    // An opening has ended: the flag is cleared once the window has settled.
    void watch();

    static constexpr int kTickMs = 100;
    static constexpr int kQuietTicks = 5;  // calm with no window event for this long: settled
    static constexpr int kMostTicks = 50;  // this long: settled, calm or not

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    // The opening's lines still run, or the start-up is yet to show the window.
    bool underWay() const;
    // No redraw, no box, the window laid out as shown.
    bool calm() const;
    void end();

    App& m_app;
    QTimer m_timer;
    int m_quietTicks = 0;
    int m_ticks = 0;
};

}  // namespace tw
