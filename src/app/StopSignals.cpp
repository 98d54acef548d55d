#include "app/StopSignals.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "link/Link.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tw {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    // Only what is safe in a signal handler: one byte to the pipe (a full pipe already holds
    // the news).
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
}  // namespace

StopSignals::StopSignals(App& app) : m_app(app)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        logFailure(m_app, QStringLiteral("Main"), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { signalArrived(); });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

StopSignals::~StopSignals()
{
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
    delete m_notifier;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void StopSignals::signalArrived()
{
    char bytes[64];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // A signal again while the close runs (it lets events run) changes nothing.
    if (m_closing)
        return;
    m_closing = true;
    // File > Exit's road (the main window's close: query, then unload), taken directly: a
    // main window not shown yet (a start-up macro still to show it) gets no close event.
    guardEntry(m_app, QStringLiteral("frmmain.mnuFileExit_Click"), [this] {
        MainWindow& main = m_app.mainWindow();
        if (main.isChecked(QStringLiteral("mnuConnect")))
            m_app.link().mnuConnect_Click();
        bool cancel = false;
        main.Form_QueryUnload(cancel);
        if (cancel)
            return;
        main.Form_Unload();
        main.hide();
    });
    m_closing = false;
}

}  // namespace tw
