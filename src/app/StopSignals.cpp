#include "app/StopSignals.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "link/Link.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace tw {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};
int g_pipeError = 0;  // why the pipe could not be made; 0 when it was, or not yet tried
bool g_caught = false;

pthread_t g_guiThread {};

extern "C" void onStopSignal(int sig)
{
    // Only what is safe in a signal handler: one byte to the pipe (a full pipe already holds
    // the news).
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    // The close runs on the GUI thread once it is back in the event loop: a call it waits in
    // is cut short by the signal (the handler does not restart it). A signal another thread
    // took is passed on to the GUI thread for that.
    if (!pthread_equal(pthread_self(), g_guiThread))
        ::pthread_kill(g_guiThread, sig);
    errno = saved;
}

void drainPipe()
{
    char bytes[64];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void StopSignals::catchSignals()
{
    if (g_caught)
        return;
    g_caught = true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipeError = errno;
        return;
    }
    g_guiThread = ::pthread_self();
    // Not restarted: a call the GUI thread waits in when the signal comes (an open, a write, a
    // sleep) ends with EINTR, its caller reports its failure, and the event loop runs the close.
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int s : kSignals) {
        struct sigaction before {};
        if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &sa, nullptr);
    }
}

// Each wait that showed a box ends once control returns to it, with the answer that asks for
// nothing.
void StopSignals::closeBoxes()
{
    // The bound keeps a box that comes back at once from holding the close.
    for (int n = 0; n < 100; ++n) {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
        if (QApplication::activeModalWidget() == box)
            box->hide();
    }
}

bool StopSignals::waiting()
{
    if (g_pipe[0] < 0)
        return false;
    pollfd p{g_pipe[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

StopSignals::StopSignals(App& app) : m_app(app)
{
    catchSignals();
    if (g_pipeError != 0) {
        logFailure(m_app, QStringLiteral("Main"), QString::fromLocal8Bit(std::strerror(g_pipeError)));
        return;
    }
    m_afterTick = new QTimer(this);
    m_afterTick->setSingleShot(true);
    m_afterTick->setInterval(50);
    connect(m_afterTick, &QTimer::timeout, this, [this] { closeProgram(); });
    // Bytes already in the pipe (a signal during the start) make it readable at once.
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { signalArrived(); });
}

StopSignals::~StopSignals()
{
    delete m_notifier;
    if (g_pipe[0] >= 0)
        drainPipe();
}

void StopSignals::signalArrived()
{
    drainPipe();
    closeProgram();
}

void StopSignals::closeProgram()
{
    MainWindow& main = m_app.mainWindow();
    // A signal again while the close runs (it lets events run), or once the unload has begun,
    // changes nothing.
    if (m_closing || m_app.state().programEnding)
        return;
    // The start-up tick is the last step of the start: the close waits for its end, unless a
    // box holds the tick (the connect's, or one of the plot it opens): that waits for an answer
    // that may never come. The close then runs inside the box's wait, and the tick goes no
    // further once the box is gone.
    if (main.startupTickRunning() && !QApplication::activeModalWidget()) {
        m_afterTick->start();
        return;
    }
    m_closing = true;
    // Whatever box is up goes first, as the user would close it before File > Exit.
    closeBoxes();
    // File > Exit's road (the main window's close: query, then unload), taken directly: a
    // main window not shown yet (a start-up macro still to show it) gets no close event.
    guardEntry(m_app, QStringLiteral("frmmain.mnuFileExit_Click"), [&main, this] {
        if (main.isChecked(QStringLiteral("mnuConnect")))
            m_app.link().mnuConnect_Click();
        bool cancel = false;
        main.Form_QueryUnload(cancel);
        if (cancel)
            return;
        main.Form_Unload();
        main.hide();
    });
    // A close that was refused can be asked for again.
    m_closing = false;
}

}  // namespace tw
