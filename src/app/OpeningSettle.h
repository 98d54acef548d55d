#pragma once
// The end of a plot file's opening. What happens outside every line from the opening's first
// line on (LineState::openingSettles: a layout that redraws a meter beyond its alarm, a focus
// that leaves a drop-down) is the opening's, not an act of an object, until the window has
// settled after it: the caller's redraw done, the window laid out as shown (or hidden for good:
// no start-up will show it), no box up, and no window shown, resized, activated or focused for
// a moment. A window that never settles (focus passed back and forth without end) ends the
// span after a few seconds all the same, so that the objects never stay deaf.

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
    static constexpr int kQuietTicks = 5;  // no window event for this long: settled
    static constexpr int kMostTicks = 50;  // calm this long: settled, events or not

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    bool calm() const;
    void end();

    App& m_app;
    QTimer m_timer;
    int m_quietTicks = 0;
    int m_calmTicks = 0;
};

}  // namespace tw
