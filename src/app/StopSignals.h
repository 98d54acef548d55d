#pragma once
// The stop signals: SIGTERM (logout, shutdown, kill), SIGHUP (the terminal gone) and SIGINT
// (Ctrl+C) close the program as File > Exit does, logs closed and settings saved, without a
// question: the link is disconnected first, since the close is refused while it is connected.
// The signal handler only writes a byte to a pipe; the close runs on the GUI thread when the
// pipe's notifier fires, like any other event. Whatever call the GUI thread waits in when the
// signal comes is cut short (EINTR), so that it gets back to its event loop and closes.
//
// The signals are caught from the process's first moment: one that comes while the program
// starts waits in the pipe (it cuts the splash's pause short), and the close runs once the
// start is over (the main window loaded and the start-up tick done), or at once where a box
// holds the start. Boxes that are up are closed first, as Cancel would close them. A signal the
// caller had set to be ignored (nohup, a background job) stays ignored.

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace tw {

class App;

class StopSignals : public QObject {
public:
    // Catches the stop signals for the rest of the process; the first call installs, later
    // ones do nothing. main() calls it first of all, on the GUI thread.
    static void catchSignals();
    // A signal has come that no instance has taken yet (the start has not reached its loop).
    static bool waiting();
    // Closes the modal boxes that are up, the last one first, as Cancel or Escape closes them;
    // a box that will not close is hidden.
    static void closeBoxes();
    // Closes the program for each signal caught, those that came before it included. One
    // instance at a time.
    explicit StopSignals(App& app);
    // The signals stay caught: the program is ending, and a late one must not cut its end short.
    // What is left in the pipe is thrown away.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void signalArrived();
    void closeProgram();

    App& m_app;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_afterTick = nullptr;  // a close the start-up tick holds back, tried again
    bool m_closing = false;
};

}  // namespace tw
