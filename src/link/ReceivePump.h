#pragma once
// The receive pump `Timer3` (5 ms) and the watchdog `Timer4` (1 s). Each pump tick runs an
// interpreter pass, re-arms the serial receive events, releases the device's flow control when
// the buffer has room and reads serial input that arrived while receive events were held off.
// The watchdog restarts a stopped pump while text waits.
//
// A pass stops the pump while it runs. When it lets events run and one of them waits in an event
// loop of its own (a box, a dialog, a menu, "!DLAY"), the pass is held there until that ends: the
// pump restarts at once, as the watchdog would a second later, whenever the event loop is about
// to wait while a pass is held in it, so that the lines behind go on running in a pass of
// their own.

#include <QObject>
#include <functional>

class QTimer;

namespace tw {

class EngineContext;

class ReceivePump : public QObject {
    Q_OBJECT
public:
    explicit ReceivePump(EngineContext& app);

    void Timer3_Timer();
    void Timer4_Timer();

    // Whether a pass has begun and not returned (the program sets it: the pump sits below the
    // interpreter). The event loop waiting while it holds means the pass is held under a wait.
    std::function<bool()> passHeldUnderWait;

    // The interpreter pass a tick runs; the program sets it (the pump sits below the interpreter).
    std::function<void()> pass;

    // A hold of the pump's ticks, counted, released when it goes out of scope.
    class Hold {
    public:
        ~Hold() { --m_count; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    protected:
        explicit Hold(int& count) : m_count(count) { ++m_count; }

    private:
        int& m_count;
    };

    // While held, ticks run no pass and the buffer's text waits. The start-up's automatic
    // connect holds it: the connect lets events run while it waits for the device, and the
    // start-up line it keeps must run once, after the connect.
    class PassHold : public Hold {
    public:
        explicit PassHold(ReceivePump& pump) : Hold(pump.m_passHolds) {}
    };

    // While held, ticks do nothing at all: no pass, receive events stay off and what the port
    // holds stays there. "!GRAB" holds it while it waits with events running, so that the
    // answer it waits for stays its own even when the watchdog restarts the pump meanwhile.
    class TickHold : public Hold {
    public:
        explicit TickHold(ReceivePump& pump) : Hold(pump.m_tickHolds) {}
    };

    // Whether a PassHold stands: a pass run from elsewhere than a tick (a redraw's interleave)
    // waits as the ticks' do.
    bool passesHeld() const { return m_passHolds > 0; }

    QTimer* Timer3 = nullptr;  // 5 ms, disabled at design
    QTimer* Timer4 = nullptr;  // 1 s, runs from creation

private:
    // The watchdog's restart: the stopped pump starts again when text waits.
    void restartWhileTextWaits();
    // The event loop is about to wait for events: a pass held under it has its lines go on.
    void aboutToWait();

    EngineContext& m_app;
    int m_passHolds = 0;
    int m_tickHolds = 0;
};

}  // namespace tw
