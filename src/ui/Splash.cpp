/*
 * Builds the start-up windows on demand and finds them again by object name. The edition code
 * selects a form name, showForm creates that form together with a SplashStepBack, and from then on
 * an application-wide event filter decides when the form hides and returns. The status window
 * takes another path: the first progress text creates it, and its constructor starts the timer
 * whose tick loads the main window if that has not happened yet. The step-back object watches the
 * edition form, so it is dropped before the form is replaced or destroyed.
 */
#include "ui/Splash.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/WebAddresses.h"
#include "platform/Installer.h"
#include "ui/EditionForms.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw {

// Watches every window the program shows while the edition window is up. A box (a dialog or a
// modal window) hides the splash, whose stay-on-top flag would keep it above the box under a
// window manager; once no box is left the splash comes back, unless the program is ending
// meanwhile or another box follows at once.
class SplashStepBack : public QObject {
public:
    SplashStepBack(App& app, QWidget& splash) : m_app(app), m_splash(&splash) { qApp->installEventFilter(this); }
    ~SplashStepBack() override { qApp->removeEventFilter(this); }

protected:
    // Returns false on every path, so the filter observes events and withholds none.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Only the program's own showing and hiding: a window the user minimises or restores is
        // not a box coming or going.
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w == m_splash || !w->isWindow() || !(qobject_cast<QDialog*>(w) || w->isModal()))
            return false;
        if (type == QEvent::Show) {
            if (std::find(m_boxes.begin(), m_boxes.end(), w) == m_boxes.end()) {
                m_boxes.emplace_back(w);
                // A box destroyed while shown sends no hide.
                connect(w, &QObject::destroyed, this, [this] { boxGone(); });
            }
            // Hiding the splash sends a Hide through this same filter, where the test against
            // m_splash drops it. m_steppedBack is set only here, so a splash that was already
            // hidden is not brought back later.
            if (m_splash && m_splash->isVisible()) {
                m_splash->hide();
                m_steppedBack = true;
            }
        } else {
            boxGone();
        }
        return false;
    }

private:
    void boxGone()
    {
        std::erase_if(m_boxes, [](const QPointer<QWidget>& b) { return !b || !b->isVisible(); });
        // The zero timer waits for the event loop, so a box opened straight after this one is in
        // m_boxes before comeBack looks. With `this` as context the call is dropped if the object
        // is destroyed first.
        if (m_boxes.empty() && m_steppedBack)
            QTimer::singleShot(0, this, [this] { comeBack(); });
    }
    void comeBack()
    {
        // The list may have changed since the call was queued, so it is swept again. If two calls
        // were queued, the second finds m_steppedBack already false.
        std::erase_if(m_boxes, [](const QPointer<QWidget>& b) { return !b || !b->isVisible(); });
        if (!m_boxes.empty() || !m_steppedBack || !m_splash || m_app.state().programEnding)
            return;
        m_steppedBack = false;
        m_splash->show();
    }

    App& m_app;
    QPointer<QWidget> m_splash;
    std::vector<QPointer<QWidget>> m_boxes;  // the boxes up now
    bool m_steppedBack = false;             // the splash was hidden for them
};

QImage drawSplashPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(16, 32, 64));
    bg.setColorAt(1, QColor(4, 8, 20));
    // Covers the whole image first, since a new QImage starts with undefined pixels.
    p.fillRect(img.rect(), bg);
    // A grid and a trace, the program's own subject.
    p.setPen(QPen(QColor(40, 80, 120), 1));
    for (int x = 20; x < w; x += 40)
        p.drawLine(x, 120, x, h - 20);
    for (int y = 120; y < h - 10; y += 30)
        p.drawLine(20, y, w - 20, y);
    QPainterPath trace;
    for (int x = 20; x <= w - 20; x += 2) {
        const double t = (x - 20) / double(w - 40);
        // With h = 300 the curve centres on 200. The fast wave shrinks from 30 to 12 as t goes
        // from 0 to 1 and the slow one adds at most 18, so the trace stays between 152 and 248,
        // inside the grid.
        const double y = (h + 100) / 2.0 + std::sin(t * 18.0) * 30.0 * (1.0 - t * 0.6) + std::sin(t * 5.0) * 18.0;
        if (x == 20)
            trace.moveTo(x, y);
        else
            trace.lineTo(x, y);
    }
    p.setPen(QPen(QColor(80, 230, 120), 2.5));
    p.drawPath(trace);
    QFont title(QStringLiteral("DejaVu Sans"), 34, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 24, w, 60), Qt::AlignHCenter | Qt::AlignVCenter, SettingsStore::titleApp());
    QFont sub(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(sub);
    p.setPen(QColor(180, 200, 230));
    p.drawText(QRect(0, 80, w, 24), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Real-time data acquisition and plotting"));
    return img;
}

MSplash::MSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMsplash"));
    m_picture = drawSplashPicture(480, 300);
    setFixedSize(m_picture.size());
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The size must be set by now, because rect() supplies the window's own centre. An
        // available area of 1920 by 1080 at 0,0 has its centre at 959,539; less 239,149 this puts
        // the corner at 720,390.
        move(r.center() - rect().center());
    }
}

const QImage& MSplash::picture() const { return m_picture; }

void MSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

StatusSplash::StatusSplash(App& app, QWidget* parent) : QWidget(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("About ") + SettingsStore::titleApp());
    auto* lay = new QVBoxLayout(this);
    // Appends to the layout, so the order of the calls below is the order of the labels from top
    // to bottom.
    auto make = [this, lay](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        lay->addWidget(l);
        return l;
    };
    Picture2 = make("Picture2", QString());
    Label2 = make("Label2", SettingsStore::titleApp());
    Label1 = make("Label1", siteAddress());
    lblVersion = make("lblVersion", QStringLiteral("Beta Version"));
    lblStat = make("lblStat", QString());
    // The d after %3 is literal text: 2, 1 and 5 give "Version 2 Release 1.5d".
    lblVersion->setText(QStringLiteral("Version %1 Release %2.%3d").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &StatusSplash::Timer1_Timer);
    // The timer repeats, so ticks go on while the window lives; the isLoaded test in the slot
    // makes the later ones harmless.
    Timer1->start();
}

void StatusSplash::Timer1_Timer()
{
    trapped(m_app, QStringLiteral("frmSplash.TImer1"), [this] {
        MainWindow& main = m_app.mainWindow();
        if (!main.isLoaded())
            main.Form_Load();
    });
}

SplashWindows::SplashWindows(App& app) : m_app(app), m_installer(startInstaller) {}

SplashWindows::~SplashWindows()
{
    m_stepBack.reset();
    // The language window is held by a QPointer, which does not own it. If it was closed it has
    // deleted itself and the pointer is null, which delete accepts.
    delete m_lang.data();
}

bool SplashWindows::showEditionSplash(const QString& editionCode)
{
    const EditionInfo* e = editionInfo(editionCode);
    // An unknown code is treated like an edition with an empty form name: nothing is shown and the
    // result is still true.
    if (!e || !*e->splash)
        return true;  // an edition without a start-up window
    return showForm(QLatin1String(e->splash));
}

bool SplashWindows::showForm(const QString& formName)
{
    if (!m_edition || m_edition->objectName() != formName) {
        // The new form is built in a local first, so an unknown name returns false and leaves the
        // present window untouched.
        std::unique_ptr<QWidget> form;
        if (formName == QLatin1String("frmMsplash"))
            form = std::make_unique<MSplash>();
        else if (formName == QLatin1String("frmBKPsplash"))
            form = std::make_unique<BKPSplash>();
        else if (formName == QLatin1String("frmR7T"))
            form = std::make_unique<R7TForm>(m_app, m_installer);
        else
            return false;  // that edition's window is not part of this build
        // The old watcher goes before its window, so that the window's destruction sends no events
        // through it. The new one can be made only once m_edition holds the new form.
        m_stepBack.reset();
        m_edition = std::move(form);
        m_stepBack = std::make_unique<SplashStepBack>(m_app, *m_edition);
    }
    m_edition->show();
    return true;
}

// The window deletes itself on closing, so the reference is good only until then; the next call
// builds a new one.
LangWindow& SplashWindows::frmLang()
{
    if (!m_lang) {
        m_lang = new LangWindow(m_app);
        m_lang->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_lang;
}

QString SplashWindows::editionSplashName() const { return m_edition ? m_edition->objectName() : QString(); }

void SplashWindows::unload(const QString& formName)
{
    if (m_edition && m_edition->objectName() == formName) {
        m_stepBack.reset();
        m_edition.reset();
    }
    else if (m_status && formName == QLatin1String("frmSplash"))
        m_status.reset();
}

// Loaded means created, whether or not the window is visible.
bool SplashWindows::isLoaded(const QString& formName) const
{
    if (formName == QLatin1String("frmSplash"))
        return bool(m_status);
    return m_edition && m_edition->objectName() == formName;
}

StatusSplash& SplashWindows::frmSplash()
{
    if (!m_status)
        m_status = std::make_unique<StatusSplash>(m_app);
    return *m_status;
}

// A text that arrives after the status window was unloaded creates it anew and so starts its timer
// again.
void SplashWindows::progress(const QString& text) { frmSplash().lblStat->setText(text); }

}  // namespace tw
