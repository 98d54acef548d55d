#pragma once
// The stop signals: SIGTERM (logout, shutdown, kill), SIGHUP (the terminal gone) and SIGINT
// (Ctrl+C) close the program as File > Exit does, logs closed and settings saved, without a
// question: the link is disconnected first, since the close is refused while it is connected.
// The signal handler only writes a byte to a pipe; the close runs on the GUI thread when the
// pipe's notifier fires, like any other event.

#include <QObject>

class QSocketNotifier;

namespace tw {

class App;

class StopSignals : public QObject {
public:
    // Installs the handlers; one instance at a time.
    explicit StopSignals(App& app);
    // The system's default handlers back.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void signalArrived();

    App& m_app;
    QSocketNotifier* m_notifier = nullptr;
    bool m_closing = false;
};

}  // namespace tw
