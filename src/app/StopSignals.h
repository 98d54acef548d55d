#pragma once
// The stop signals: SIGTERM (logout, shutdown, kill), SIGHUP (the terminal gone) and SIGINT
// (Ctrl+C) close the program as File > Exit does, logs closed and settings saved, without a
// question: the link is disconnected first, since the close is refused while it is connected.
// The signal handler only writes a byte to a pipe; the close runs on the GUI thread when the
// pipe's notifier fires, like any other event. Whatever call the GUI thread waits in when the
// signal comes is cut short (EINTR), so that it gets back to its event loop and closes.
//
// A wait that handles no events ("!WAIT", the splash's pause) ends at once on the signal, as
// the other waits do; but a call inside the toolkit that restarts itself after the signal (an
// open of a pipe that never gets a writer) would hold the close for good. So a thread of its
// own watches the close: where it has made no step for kCloseBoundSeconds (it has not come to
// run, or it waits in a call that does not return), the process is ended without it, by the
// signal's own default action. That thread touches no state of the GUI thread and allocates
// nothing (what the logs hold is written through before every wait already): it says why on
// the standard error and in the error log, under an alarm that ends the process too should
// anything there hold it, then ends the process.
//
// Every step that moves the close on counts, not only its first: the program's writers mark
// each log written out, each sync to the disk and each save of the settings tried
// (core/Progress.h), so that a close on a slow disk, longer than the bound in all, goes on to
// its end. A wait that cannot move (a lock another program holds) is no step. The end after the
// close (the program taken down, the settings' last save, the windows destroyed) is watched the
// same way while the run holds an EndWatch.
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
    // How long the close may go without a step before the process is ended without it. The
    // close itself (the link closed, the logs and the settings written and synced to the disk)
    // takes well under a second, a slow disk's sync a few (each one a step); the start before
    // it, where the signal came early, about as long. A wait for the start-up tick's end (its
    // connect waits up to twice 10 seconds for a board) counts as a step each time the close
    // looks again. Short enough that Ctrl+C or a logout (which kills what is left only later)
    // sees the end within seconds.
    static constexpr int kCloseBoundSeconds = 10;
    // Catches the stop signals for the rest of the process; the first call installs, later
    // ones do nothing. main() calls it first of all, on the GUI thread.
    static void catchSignals();
    // A signal has come that no instance has taken yet (the start has not reached its loop, or
    // the GUI thread has not been back in it since).
    static bool waiting();
    // Tests only: what the watch of the close does in place of ending the process, once it has
    // said why (called on the watch's thread; the watch then rests until the next signal).
    // Unset in the program.
    static void setEndForTest(void (*end)());
    // Held by the program's run from before the program is made to after it is gone: the end
    // after the close (the program's teardown) is watched by the same bound as the close, so
    // that a hang there ends the process too. Without one (a program made in a test) the
    // watch ends with the close.
    class EndWatch {
    public:
        EndWatch();
        ~EndWatch();
        EndWatch(const EndWatch&) = delete;
        EndWatch& operator=(const EndWatch&) = delete;
    };
    // Closes the modal boxes that are up, the last one first, as Cancel or Escape closes them;
    // a box that will not close is hidden.
    static void closeBoxes();
    // Closes the program for each signal caught, those that came before it included. One
    // instance at a time.
    explicit StopSignals(App& app);
    // The signals stay caught: the program is ending, and a late one must not cut its end short.
    // What is left in the pipe is thrown away; the close is no longer watched, unless the run
    // watches its end (EndWatch).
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
