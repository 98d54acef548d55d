#include "app/StopSignals.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "core/Progress.h"
#include "core/RegularFile.h"
#include "link/Link.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};
int g_pipeError = 0;  // why the pipe could not be made; 0 when it was, or not yet tried
int g_watchError = 0;  // why the close's watch could not start
bool g_caught = false;

pthread_t g_guiThread {};

// --- The close's watch. Shared by the signal handler, the GUI thread and the watching thread:
// lock-free atomics only.
constexpr long long kBoundNs = StopSignals::kCloseBoundSeconds * 1'000'000'000ll;
// When the close last made a step (the first signal it has not run for, or a step since), on
// the monotonic clock in ns; 0 while no close is asked for.
std::atomic<long long> g_since{0};
// There is no program to close any more: a signal does not start the watch.
std::atomic<bool> g_closed{false};
// The runs whose end after the close is watched too (StopSignals::EndWatch): while there is one,
// the close's end is a step, not the end of the watch; the watch ends with the last of them
// where the close has run.
std::atomic<int> g_endsWatched{0};
std::atomic<bool> g_closeDoneInRun{false};
std::atomic<int> g_signal{0};  // the first signal of the close asked for
sem_t g_wake;  // posted by the handler for the watching thread
// The error log's path in the system's encoding, for the watching thread: each char an atomic,
// and a count that is odd while the GUI thread writes them (read again where it changed).
constexpr size_t kPathMost = 4096;
std::atomic<char> g_errorLog[kPathMost];
std::atomic<unsigned> g_errorLogTurn{0};

static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<char>::is_always_lock_free);

long long monotonicNs()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000ll + t.tv_nsec;
}

void setWatchedErrorLog(const QByteArray& path)
{
    g_errorLogTurn.fetch_add(1);
    const size_t n = size_t(path.size()) < kPathMost ? size_t(path.size()) : 0;  // one too long: none
    for (size_t i = 0; i < n; ++i)
        g_errorLog[i].store(path[qsizetype(i)], std::memory_order_relaxed);
    g_errorLog[n].store('\0', std::memory_order_relaxed);
    g_errorLogTurn.fetch_add(1);
}

// The error log's path as it stood, empty when none is known or it was being written.
void watchedErrorLog(char (&out)[kPathMost])
{
    out[0] = '\0';
    const unsigned turn = g_errorLogTurn.load();
    if (turn % 2 != 0)
        return;
    size_t i = 0;
    for (; i + 1 < kPathMost; ++i) {
        out[i] = g_errorLog[i].load(std::memory_order_relaxed);
        if (!out[i])
            break;
    }
    out[i] = '\0';
    std::atomic_thread_fence(std::memory_order_acquire);
    if (g_errorLogTurn.load(std::memory_order_relaxed) != turn)
        out[0] = '\0';
}

// A text put together without allocating.
struct Text {
    char bytes[kPathMost];
    size_t size = 0;
    Text& operator<<(const char* s)
    {
        for (; *s && size + 1 < sizeof bytes; ++s)
            bytes[size++] = *s;
        bytes[size] = '\0';
        return *this;
    }
    Text& twoDigits(int n)
    {
        const char d[3] = {char('0' + n / 10 % 10), char('0' + n % 10), '\0'};
        return *this << d;
    }
};

void writeAll(int fd, const Text& t)
{
    for (size_t done = 0; done < t.size;) {
        const ssize_t n = ::write(fd, t.bytes + done, t.size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// The error-log line of the end, added as the program adds its lines (a regular file or a new
// one, never a read-only one; under the file's lock where it can be had within a second), where
// the program has told the watch its path.
void tellErrorLog(const char* why)
{
    char path[kPathMost];
    watchedErrorLog(path);
    int fd = -1;
    if (!path[0] || openFileToAppend(path, fd) != FileFault::None)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(st.st_mode & S_IWUSR) || ::access(path, W_OK) != 0) {
        ::close(fd);
        return;
    }
    for (const long long until = monotonicNs() + 1'000'000'000ll; monotonicNs() < until; ::usleep(1000)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            break;
    }
    Text line;
    // A file that ends inside a line (a write cut short) gets the line end first.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line << "\r\n";
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    ::localtime_r(&now.tv_sec, &local);
    line.twoDigits(local.tm_hour) << ":";
    line.twoDigits(local.tm_min) << ":";
    line.twoDigits(local.tm_sec) << "  Main >>> " << why << "\r\n";
    writeAll(fd, line);
    ::close(fd);
}

std::atomic<void (*)()> g_endForTest{nullptr};

// Says why the process ends without its close: on the standard error and in the error log.
void tellTheEnd(int sig)
{
    const char* name = sig == SIGHUP ? "SIGHUP" : sig == SIGINT ? "SIGINT" : "SIGTERM";
    Text why;
    why << "Stop signal " << name << ": the close did not finish within ";
    why.twoDigits(StopSignals::kCloseBoundSeconds) << " seconds; the program ends without it";
    Text told;
    told << "Tracewell stopped: " << why.bytes << "\n";
    writeAll(STDERR_FILENO, told);
    tellErrorLog(why.bytes);
}

// Ends the process without its close, by the signal's default action, once it has said why.
void endWithoutClose()
{
    int sig = g_signal.load();
    if (sig == 0)
        sig = SIGTERM;
    if (void (*end)() = g_endForTest.load()) {
        tellTheEnd(sig);
        end();
        g_since.store(0);
        return;
    }
    // Whatever the words below meet (a standard error nobody reads, a log on a disk that does
    // not answer, a lock), the end comes within seconds: the alarm's default action ends the
    // process too.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGALRM, &byDefault, nullptr);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, SIGALRM);
    sigaddset(&own, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
    ::alarm(3);
    tellTheEnd(sig);
    ::sigaction(sig, &byDefault, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

// The watching thread: from the first signal whose close has not run, it waits for the close's
// steps; the bound passed since the last one, it ends the process.
void* watchTheClose(void*)
{
    for (;;) {
        while (::sem_wait(&g_wake) != 0) {
        }
        for (;;) {
            const long long since = g_since.load();
            if (since == 0 || g_closed.load())
                break;
            const long long deadline = since + kBoundNs;
            if (monotonicNs() >= deadline) {
                endWithoutClose();
                break;
            }
            const timespec until{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
            ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        }
    }
    return nullptr;
}

// A step of the close (any thread: the program's marks of progress come here): the bound runs
// from here. Only a close that is watched is stamped; one the watch let go stays let go.
void closeStep() noexcept
{
    long long since = g_since.load();
    if (since != 0)
        g_since.compare_exchange_strong(since, monotonicNs());
}

// No program is left to close: nothing is watched.
void stopWatching()
{
    g_closed.store(true);
    g_since.store(0);
    g_signal.store(0);
}

// The program's close has run. What comes after it (the program taken down, the settings' last
// save, the windows destroyed) is watched by the same bound where the run watches its end: the
// close's end is a step then. Else nothing is watched any more.
void closeDone()
{
    if (g_endsWatched.load() > 0) {
        g_closeDoneInRun.store(true);
        closeStep();
    } else {
        stopWatching();
    }
}

extern "C" void onStopSignal(int sig)
{
    // Only what is safe in a signal handler: one byte to the pipe (a full pipe already holds
    // the news), and the watch begun where no close is watched yet.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    if (!g_closed.load()) {
        long long none = 0;
        if (g_since.compare_exchange_strong(none, monotonicNs())) {
            g_signal.store(sig);
            ::sem_post(&g_wake);
        }
    }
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

// Starts the close's watch, the stop signals blocked in its thread (they go to the others).
int startWatch()
{
    if (::sem_init(&g_wake, 0, 0) != 0)
        return errno;
    sigset_t stops;
    sigset_t before;
    sigemptyset(&stops);
    for (int s : kSignals)
        sigaddset(&stops, s);
    ::pthread_sigmask(SIG_BLOCK, &stops, &before);
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t watch {};
    const int error = ::pthread_create(&watch, &attr, watchTheClose, nullptr);
    ::pthread_attr_destroy(&attr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}

}  // namespace

void StopSignals::setEndForTest(void (*end)()) { g_endForTest.store(end); }

StopSignals::EndWatch::EndWatch() { g_endsWatched.fetch_add(1); }

StopSignals::EndWatch::~EndWatch()
{
    // A run whose start failed has had no close: a signal while its failure is shown is
    // watched as before.
    if (g_endsWatched.fetch_sub(1) == 1 && g_closeDoneInRun.exchange(false))
        stopWatching();
}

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
    g_watchError = startWatch();
    // Every step the program's writers make (a log written out, a sync, a save tried) is a
    // step of a close that is watched.
    setProgressHook(closeStep);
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
    if (g_watchError != 0)
        logFailure(m_app, QStringLiteral("Main"), QString::fromLocal8Bit(std::strerror(g_watchError)));
    // This program's close is the one watched from here on.
    setWatchedErrorLog(QFile::encodeName(m_app.errors().errorLogPath()));
    g_closed.store(false);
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
    closeDone();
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
        closeStep();
        m_afterTick->start();
        return;
    }
    m_closing = true;
    closeStep();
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
        closeDone();
    });
    // A close that was refused can be asked for again.
    m_closing = false;
}

}  // namespace tw
