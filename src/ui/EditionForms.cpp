/*
 * Holds three start-up windows: a picture with a version line, a form that runs a driver installer
 * once, and a language choice. The installer form works in steps driven by timers: Timer1 ticks
 * once and decides whether this is a first run, then startWait and tmrWait_Timer carry it through
 * two timed waits. Each path through those steps ends by setting StartupFormDone. The language
 * window stores the choice and then drives the loading of options and main window itself.
 */
#include "ui/EditionForms.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/Paths.h"
#include "core/TextNum.h"
#include "core/Version.h"
#include "ui/Dialogs.h"
#include "ui/Splash.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tw {

namespace {

// Labels stack from top to bottom in the order of the calls.
QLabel* namedLabel(QWidget* parent, QVBoxLayout* lay, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    lay->addWidget(l);
    return l;
}

QLabel* picture(QWidget* parent, QVBoxLayout* lay)
{
    QLabel* l = namedLabel(parent, lay, "Image1", QString());
    l->setPixmap(QPixmap::fromImage(drawSplashPicture(360, 225)));
    return l;
}

QString editionVersion() { return QStringLiteral("Version 1.") + QString::number(kVersionMinor); }

}  // namespace

// --- frmBKPsplash -----------------------------------------------------------------------------

BKPSplash::BKPSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmBKPsplash"));
    auto* lay = new QVBoxLayout(this);
    Image1 = picture(this, lay);
    // Replaced by Form_Load at the end of the constructor.
    lblVersion = namedLabel(this, lay, "lblVersion", QStringLiteral("Beta Version"));
    Form_Load();
}

void BKPSplash::Form_Load() { lblVersion->setText(editionVersion()); }

// --- frmR7T -----------------------------------------------------------------------------------

R7TForm::R7TForm(App& app, Launcher launcher, QWidget* parent)
    : QWidget(parent, Qt::Window), m_app(app), m_launcher(std::move(launcher))
{
    setObjectName(QStringLiteral("frmR7T"));
    auto* lay = new QVBoxLayout(this);
    Image1 = picture(this, lay);
    lblVersion = namedLabel(this, lay, "lblVersion", QStringLiteral("Beta Version"));
    Label1 = namedLabel(this, lay, "Label1", QStringLiteral("Installing Drivers... Please wait..."));
    Label2 = namedLabel(this, lay, "Label2", QStringLiteral("This will take 30 seconds."));
    // Form_Load shows both again on a first run; on later runs they stay hidden.
    Label1->hide();
    Label2->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmR7T.Timer1_Timer"), [this] { Timer1_Timer(); }); });
    tmrWait = new QTimer(this);
    tmrWait->setObjectName(QStringLiteral("tmrWait"));
    tmrWait->setInterval(100);
    connect(tmrWait, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmR7T.Timer1_Timer"), [this] { tmrWait_Timer(); }); });
    Form_Load();
    Timer1->start();
}

// A setting that was never written reads as the default "0", so it counts as a first run just as a
// stored "0" does. Timer1_Timer writes "1" to end that.
bool R7TForm::firstRun() const
{
    return val(m_app.settings().read(settingsApp(), QStringLiteral("Install"), QStringLiteral("runFirst"),
                                     QStringLiteral("0"))) == 0;
}

void R7TForm::Form_Load()
{
    lblVersion->setText(editionVersion());
    if (firstRun()) {
        Label1->show();
        Label2->show();
    }
}

void R7TForm::Timer1_Timer()
{
    // The timer repeats, so it is stopped before anything else; otherwise it would tick again
    // every 500 ms and start the installer anew.
    Timer1->stop();
    const QString proc = QStringLiteral("frmR7T.Timer1_Timer");
    bool first = false;
    trapped(m_app, proc, [&] { first = firstRun(); });
    if (!first) {
        m_app.state().StartupFormDone = true;
        return;
    }
    bool started = false;
    trapped(m_app, proc, [&] {
        const QString program = Paths::resolveCase(trim(m_app.paths().programDir() + installerName()));
        // An empty launcher counts as an installer that did not start.
        started = m_launcher && m_launcher(program);
    });
    // Only an installer that did start counts as installed: otherwise the next run offers it again.
    if (started)
        trapped(m_app, proc, [&] {
            m_app.settings().write(settingsApp(), QStringLiteral("Install"), QStringLiteral("runFirst"),
                                   QStringLiteral("1"));
        });
    // Runs whether or not the installer started. A first run therefore takes 30 s, the time the
    // message stays open, and another 10 s before the start-up is told to go on.
    startWait(30000, [this, proc] {
        trapped(m_app, proc, [this] { m_app.dialogs().msgBox(QStringLiteral("Please connect the R7T and click OK")); });
        startWait(10000, [this] { m_app.state().StartupFormDone = true; });
    });
}

// Returns at once; `then` runs later from tmrWait_Timer. There is one set of wait fields, so a
// second call replaces a wait still running.
void R7TForm::startWait(int ms, std::function<void()> then)
{
    m_waitStart = m_app.clock().now();
    m_lastLook = m_waitStart;
    m_waitMs = ms;
    m_afterWait = std::move(then);
    tmrWait->start();
}

void R7TForm::tmrWait_Timer()
{
    if (!m_afterWait)
        return;
    // A clock set back since the last look takes the start back with it: the wait keeps the time
    // it has waited and goes on for what it had left, rather than for the time the clock went back
    // as well.
    const QDateTime now = m_app.clock().now();
    // With a start of 12:00:00 and a last look at 12:00:10, a clock now reading 11:00:10 gives
    // back = -3600000 ms. The start moves to 11:00:00, and the 10 s already waited still count.
    if (const qint64 back = m_lastLook.msecsTo(now); back < 0)
        m_waitStart = m_waitStart.addMSecs(back);
    m_lastLook = now;
    if (m_waitStart.msecsTo(now) < m_waitMs)
        return;
    tmrWait->stop();
    // The step is moved out of the member and the timer stopped before it runs, because the step
    // may call startWait, which fills the member and starts the timer again. Called in place, the
    // function would be overwritten while running.
    const auto next = std::exchange(m_afterWait, {});
    next();
}

// --- frmLang ----------------------------------------------------------------------------------

LangWindow::LangWindow(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmLang"));
    setWindowTitle(QStringLiteral("Form1"));
    auto* lay = new QVBoxLayout(this);
    auto option = [this, lay](const char* name, const char* caption) {
        auto* b = new QRadioButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        lay->addWidget(b);
        return b;
    };
    optEn = option("optEn", "Run in English");
    optES = option("optES", "Run in Espaniol");
    optDE = option("optDE", "Run In Deutch");
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    lay->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { guardEntry(m_app, QStringLiteral("frmLang.cmdOK_Click"), [this] { cmdOK_Click(); }); });
}

void LangWindow::cmdOK_Click()
{
    const std::pair<QRadioButton*, const char*> choices[] = {{optEn, "EN"}, {optES, "ES"}, {optDE, "DE"}};
    // Radio buttons with the same parent exclude each other, so at most one code is stored. With
    // none chosen, the language setting stays as it was.
    for (const auto& choice : choices)
        if (choice.first->isChecked())
            m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("Lang"), QLatin1String(choice.second));
    m_app.splash().showForm(QStringLiteral("frmMsplash"));
    // The options load continues the start-up and loads the main window.
    m_app.loadOptions();
    // The options load may already have loaded the main window; the check keeps Form_Load from
    // running on it twice.
    if (!m_app.mainWindow().isLoaded())
        m_app.mainWindow().Form_Load();
    close();
}

}  // namespace tw
