/*
 * Browses folders for plots, pictures, sounds and texts, opens what is picked, and replays the
 * loaded plot step by step. Choosing a folder fills the folder list and then the file list; the
 * last three characters of a file's name decide how it is opened. Playback moves the position
 * slider and passes its value to the Player, letting events run between steps, so a click or a
 * device line can pause or close the window in mid-loop. PlayerWindowOwner creates the window on
 * demand and, when unloading it, leaves the deletion to a loop still running.
 */
#include "ui/PlayerWindow.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/RegularFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "drawing/Drawing.h"
#include "files/Player.h"
#include "files/PlotFiles.h"
#include "platform/Sound.h"
#include "link/Options.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"
#include "core/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStorageInfo>
#include <QTimer>

namespace tw {

namespace {

// The resize rule makes the sliders 400 twips narrower and the file list 5200 twips lower than
// the window.
constexpr PlacementKeys kPlacement{"Settings", "PlayerLeft", "PlayerTop", "PlayerWidth2", "PlayerHeight2",
                                   840, 1545, 3045, 6645, 400, 5200, "frmplayer form_load  "};
// The caption of cmdPlay is the playing state itself: playing() and the loop in PlayData compare
// it with these two texts. Setting the caption to kPlay from anywhere therefore ends a running
// loop at its next check.
const QString kPlay = QStringLiteral("Play");
const QString kPause = QStringLiteral("Pause");
// Playback advances this many slider positions a step and then waits kStepPauseMs, so a full
// second covers at most 40 positions.
constexpr int kStepPoints = 8;
constexpr int kStepPauseMs = 200;

// Design positions, twips: left, top, width, height.
struct Spot {
    int left, top, width, height;
};

void place(QWidget* w, Spot s)
{
    w->setGeometry(twipsToPixels(s.left), twipsToPixels(s.top), twipsToPixels(s.width), twipsToPixels(s.height));
}

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The file name's last three characters, upper-cased.
QString kindOf(const QString& name) { return ucase(right(name, 3)); }

// Compares with capitals only, so the argument has to come from kindOf, which turns "map.jpg" into
// "JPG".
bool isPicture(const QString& kind)
{
    return kind == QLatin1String("BMP") || kind == QLatin1String("GIF") || kind == QLatin1String("JPG") ||
           kind == QLatin1String("WMF");
}

}  // namespace

// Builds the controls only. The stored place, the slider's range and the first folder come with
// Form_Load, which PlayerWindowOwner::form calls straight after.
PlayerWindow::PlayerWindow(App& app, Player& player)
    : QWidget(nullptr, Qt::Window), m_app(app), m_player(player)
{
    setObjectName(QStringLiteral("frmPlayer"));
    setWindowTitle(QStringLiteral("Player"));
    // Closing the player never ends the program, even while the main window is hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    build();
}

// The wait cursor belongs to the whole application and would outlast the window if it were
// destroyed while playing.
PlayerWindow::~PlayerWindow() { setBusy(false); }

void PlayerWindow::build()
{
    Drive1 = named(new QComboBox(this), "Drive1");
    place(Drive1, {100, 60, 2845, 300});
    // Volumes that are not ready, such as an empty drive, are left out of the list.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            Drive1->addItem(v.rootPath());
    Dir1 = named(new QListWidget(this), "Dir1");
    place(Dir1, {100, 400, 2845, 1000});
    Command1 = named(new QPushButton(QStringLiteral("Macro"), this), "Command1");
    place(Command1, {100, 1450, 900, 330});
    Command2 = named(new QPushButton(QStringLiteral("Media"), this), "Command2");
    place(Command2, {1050, 1450, 900, 330});
    Command3 = named(new QPushButton(QStringLiteral("Data"), this), "Command3");
    place(Command3, {2000, 1450, 900, 330});
    cmdOpen = named(new QPushButton(QStringLiteral("Open Plot"), this), "cmdOpen");
    place(cmdOpen, {100, 1830, 1400, 330});
    cmdSnapShot = named(new QPushButton(QStringLiteral("SnapShot"), this), "cmdSnapShot");
    place(cmdSnapShot, {1550, 1830, 1350, 330});
    // The snapshot writer belongs to its own part of the program: the button waits for it.
    cmdSnapShot->setEnabled(bool(m_app.plot().hooks.snapshot));
    optPage = named(new QRadioButton(QStringLiteral("View Page 0"), this), "optPage");
    place(optPage, {100, 2210, 1400, 280});
    optPage1 = named(new QRadioButton(QStringLiteral("View Page 1"), this), "optPage1");
    place(optPage1, {1550, 2210, 1400, 280});
    chkStretch = named(new QCheckBox(QStringLiteral("Actual Size"), this), "chkStretch");
    place(chkStretch, {100, 2520, 1400, 280});
    Label3 = named(new QLabel(QStringLiteral("Showing Plot"), this), "Label3");
    place(Label3, {1550, 2520, 1400, 280});
    txtData = named(new QLineEdit(this), "txtData");
    place(txtData, {100, 2830, 2845, 285});
    txtPoint = named(new QLineEdit(this), "txtPoint");
    place(txtPoint, {100, 3150, 2845, 285});
    Label1 = named(new QLabel(QStringLiteral("Data Position"), this), "Label1");
    place(Label1, {100, 3470, 2000, 240});
    hscdatapos = named(new QSlider(Qt::Horizontal, this), "hscdatapos");
    place(hscdatapos, {100, 3710, 2645, 240});
    Label2 = named(new QLabel(QStringLiteral("Delay (mSec)"), this), "Label2");
    place(Label2, {100, 3980, 2000, 240});
    hscspeed = named(new QSlider(Qt::Horizontal, this), "hscspeed");
    place(hscspeed, {100, 4220, 2645, 240});
    hscspeed->setRange(0, 1000);
    cmdPlay = named(new QPushButton(kPlay, this), "cmdPlay");
    place(cmdPlay, {100, 4500, 900, 330});
    cmdReset = named(new QPushButton(QStringLiteral("&Reset"), this), "cmdReset");
    place(cmdReset, {1050, 4500, 900, 330});
    chkLoop = named(new QCheckBox(QStringLiteral("Loop"), this), "chkLoop");
    place(chkLoop, {2000, 4500, 900, 330});
    File1 = named(new QListWidget(this), "File1");
    place(File1, {100, 4880, 2845, 1445});
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(10);

    // Makes a slot that runs the body under guardEntry with the handler's name. The name is kept
    // as a bare pointer, so it must be a string literal; the body is copied and may outlive this
    // function. The slot takes no arguments, and Qt drops those the signal carries.
    auto guard = [this](const char* proc, auto body) {
        return [this, proc, body] { guardEntry(m_app, QLatin1String(proc), [&] { body(); }); };
    };
    // The signal activated comes only from the user's choice, so filling the box in build does not
    // change the folder.
    connect(Drive1, &QComboBox::activated, this, guard("frmplayer.Drive1_Change", [this] { Drive1_Change(); }));
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        guardEntry(m_app, QStringLiteral("frmplayer.Dir1_Change"), [&] {
            // The item's text is relative to m_dirPath, and cleanPath resolves the "..": from
            // "/data/plots" it leads to "/data".
            const QString target = QDir(m_dirPath).absoluteFilePath(item->text());
            setDirPath(QDir::cleanPath(target));
        });
    });
    connect(Command1, &QPushButton::clicked, this, guard("frmplayer.Command1_Click", [this] { Command1_Click(); }));
    connect(Command2, &QPushButton::clicked, this, guard("frmplayer.Command2_Click", [this] { Command2_Click(); }));
    connect(Command3, &QPushButton::clicked, this, guard("frmplayer.Command3_Click", [this] { Command3_Click(); }));
    // itemClicked comes from the mouse only, so selectFile can move the selection without opening
    // a picture.
    connect(File1, &QListWidget::itemClicked, this, guard("frmplayer.File1_Click", [this] { File1_Click(); }));
    connect(File1, &QListWidget::itemDoubleClicked, this,
            guard("frmplayer.File1_DblClick", [this] { File1_DblClick(); }));
    connect(cmdOpen, &QPushButton::clicked, this, guard("frmplayer.cmdOpen_Click", [this] { cmdOpen_Click(); }));
    connect(cmdSnapShot, &QPushButton::clicked, this,
            guard("frmplayer.cmdSnapShot_Click", [this] { cmdSnapShot_Click(); }));
    connect(optPage, &QRadioButton::clicked, this, guard("frmplayer.optPage_Click", [this] { optPage_Click(); }));
    connect(optPage1, &QRadioButton::clicked, this, guard("frmplayer.optPage1_Click", [this] { optPage1_Click(); }));
    connect(cmdPlay, &QPushButton::clicked, this, guard("frmplayer.cmdPlay_Click", [this] { cmdPlay_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this, guard("frmplayer.cmdReset_Click", [this] { cmdReset_Click(); }));
    connect(hscspeed, &QSlider::valueChanged, this, guard("frmplayer.hscspeed_Change", [this] { hscspeed_Change(); }));
    // A click on the position slider (a drag or a page click) ends with the button's release;
    // the position it left is taken once the slider has applied it. Keys and code move it only.
    hscdatapos->installEventFilter(this);
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The release is only watched and still goes on to the slider. The zero timer runs after the
    // slider has handled it, and as the timer is bound to this window it lapses if the window is
    // destroyed first.
    if (watched == hscdatapos && e->type() == QEvent::MouseButtonRelease) {
        QTimer::singleShot(0, this, [this] {
            guardEntry(m_app, QStringLiteral("frmplayer.hscdatapos_Click"), [this] { hscdatapos_Click(); });
        });
    }
    return QWidget::eventFilter(watched, e);
}

// ------------------------------------------------------------------------------ lifetime

void PlayerWindow::Form_Load()
{
    ProgramState& st = m_app.state();
    ErrorLog& errors = m_app.errors();
    const QString proc = QStringLiteral("frmplayer form_load  ");
    // Each step is trapped on its own, so a missing data folder, for instance, does not undo the
    // slider set up before it.
    auto step = [&](const std::function<void()>& body) { trapped(m_app, proc, body); };
    if (st.TraceOn)
        errors.DebugTrace(QStringLiteral("** frmPlayer.Form_Load   "));
    st.playerOpen = true;
    loadPlacement(m_app, *this, kPlacement);
    step([&] { setUpPositionSlider(); });
    // A new slider already stands at 0, so this sends no valueChanged and Timer1 keeps the 10 ms
    // set in build.
    step([&] { hscspeed->setValue(0); });
    step([&] {
        // Folder names are joined straight onto programDir() here and below, which relies on it
        // ending in a separator.
        const QString data = m_app.paths().toNative(m_app.paths().programDir() + QStringLiteral("data\\"));
        setDirPath(data);
    });
    if (st.TraceOn)
        errors.DebugTrace(QStringLiteral("** frmplayer load complete "));
}

// Fits the slider to the plot in memory: positions run from 0 to DatPointer. An empty plot has
// DatPointer raised to 1 in the buffer itself, so the maximum is at least 1; the looped replay in
// PlayData needs that to have a step to make.
void PlayerWindow::setUpPositionSlider()
{
    PlotDataBuffer& data = m_app.plot().data;
    if (data.DatPointer < 1)
        data.DatPointer = 1;
    const int n = data.DatPointer;
    hscdatapos->setMaximum(n);
    hscdatapos->setValue(0);
    // A page is a tenth of the points, halves going to the even number: 250 points give 25, and 25
    // points give 2 (from 2.5).
    hscdatapos->setPageStep(int(roundHalfEven(n / 10.0)));
    hscdatapos->setTickInterval(int(roundHalfEven(n * 0.1)));
}

void PlayerWindow::showPointData(const QString& text) { txtData->setText(text); }

void PlayerWindow::showPointStamp(const QString& text) { txtPoint->setText(text); }

void PlayerWindow::setLoop(bool on) { chkLoop->setChecked(on); }

void PlayerWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    guardEntry(m_app, QStringLiteral("frmplayer.Form_Resize"), [this] { Form_Resize(); });
}

void PlayerWindow::Form_Resize()
{
    ProgramState& st = m_app.state();
    if (st.TraceOn)
        m_app.errors().DebugTrace(QStringLiteral("** frmPlayer.Form_Resize   "));
    // Widths and heights are worked out in twips and turned back into pixels. At the design size
    // of 3045 by 6645 the rule gives back the design positions: 2845 for the text boxes and lists,
    // 2645 for the sliders and 1445 for the height of the file list.
    const double w = pixelsToTwips(width());
    const double h = pixelsToTwips(height());
    // A size the window is too small for leaves that control as it was.
    auto setWidth = [&](QWidget* c, double twips) {
        trapped(m_app, QStringLiteral("frmplayer form_resize  "), [&] {
            if (twips < 0)
                throw RunError(RunError::InvalidPropertyValue);
            c->resize(twipsToPixels(twips), c->height());
        });
    };
    for (QWidget* c : {static_cast<QWidget*>(txtPoint), static_cast<QWidget*>(txtData),
                       static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)})
        setWidth(c, w - 200);
    trapped(m_app, QStringLiteral("frmplayer form_resize  "), [&] {
        // Below 5200 twips the height would turn negative; the error leaves the file list as high
        // as it was, and the sliders after it are still set.
        if (h - 5200 < 0)
            throw RunError(RunError::InvalidPropertyValue);
        File1->resize(File1->width(), twipsToPixels(h - 5200));
    });
    setWidth(hscdatapos, w - 400);
    setWidth(hscspeed, w - 400);
    if (st.TraceOn)
        m_app.errors().DebugTrace(QStringLiteral("** frmplayer resize complete "));
}

void PlayerWindow::closeEvent(QCloseEvent* e)
{
    // The unload is asked of the Player and not done here, so that closing by the user takes the
    // same way as closing by the program.
    e->accept();
    guardEntry(m_app, QStringLiteral("frmplayer.Form_Unload"), [this] { m_player.unload(); });
}

void PlayerWindow::Form_Unload()
{
    ProgramState& st = m_app.state();
    if (st.TraceOn)
        m_app.errors().DebugTrace(QStringLiteral("** frmPlayer.Form_Unload   "));
    // The place is saved while the window is still on the screen; PlayerWindowOwner::unload hides
    // it only after this.
    savePlacement(m_app, *this, kPlacement);
    showPlotView();
    m_app.shell().setObjectAreaVisible(true);
    st.playerOpen = false;
    m_app.shell().redraw();
    // A window closed during playback still has the wait cursor set; otherwise this does nothing.
    setBusy(false);
    if (st.TraceOn)
        m_app.errors().DebugTrace(QStringLiteral("** frmplayer unload complete "));
}

// ------------------------------------------------------------------------------ browsing

void PlayerWindow::setDirPath(const QString& path)
{
    // An empty path has to be refused by itself, since QDir takes it for the current folder. All
    // checks come before m_dirPath changes, so a refused folder leaves the path and both lists as
    // they were.
    const QDir d(path);
    if (path.isEmpty() || !d.exists() || !d.isReadable())
        throw RunError(RunError::PathNotFound);
    m_dirPath = QDir::cleanPath(d.absolutePath());
    fillDirList();
    Dir1_Change();
}

void PlayerWindow::fillDirList()
{
    Dir1->clear();
    QDir d(m_dirPath);
    // The root has no parent, so it gets no ".." entry.
    if (!d.isRoot())
        Dir1->addItem(QStringLiteral(".."));
    Dir1->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void PlayerWindow::Dir1_Change() { setFilePath(m_dirPath); }

// Keeps its own folder beside m_dirPath, because fullName joins file names to this one. Emptying
// the list also drops the selection, so fileName is empty until a file is picked again.
void PlayerWindow::setFilePath(const QString& path)
{
    const QDir d(path);
    if (!d.exists() || !d.isReadable())
        throw RunError(RunError::PathNotFound);
    m_filePath = QDir::cleanPath(d.absolutePath());
    File1->clear();
    // Only regular files (and links to them): a pipe, device or socket there would hold the
    // program once opened.
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        if (isRegularFile(f.absoluteFilePath()))
            File1->addItem(f.fileName());
}

QString PlayerWindow::fileName() const
{
    const QListWidgetItem* item = File1->currentItem();
    return item ? item->text() : QString();
}

// The whole name must match, upper and lower case included. If it is not listed, the selection
// stays as it was.
bool PlayerWindow::selectFile(const QString& name)
{
    const QList<QListWidgetItem*> found = File1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    File1->setCurrentItem(found.constFirst());
    return true;
}

// The root already ends in a slash: "/" and "a.plt" give "/a.plt", while "/data" gives
// "/data/a.plt".
QString PlayerWindow::fullName(const QString& name) const
{
    return m_filePath.endsWith(u'/') ? m_filePath + name : m_filePath + u'/' + name;
}

void PlayerWindow::Drive1_Change()
{
    trapped(m_app, QStringLiteral("frmplayer Drive1_change  "), [&] { setDirPath(Drive1->currentText()); });
}

// Tries the wanted folder and, on whatever error, the fallback. Only a failure of the fallback is
// reported, under the text given in failure; setDirPath changes nothing when it refuses, so the
// old folder then stays listed.
void PlayerWindow::goToFolder(const QString& folder, const QString& fallback, const QString& failure)
{
    const Paths& paths = m_app.paths();
    try {
        setDirPath(paths.toNative(folder));
    } catch (...) {
        trapped(m_app, failure, [&] { setDirPath(paths.toNative(fallback)); });
    }
}

void PlayerWindow::Command1_Click()
{
    // The folder of the current macro file: its name upper-cased less its upper-cased title.
    const QString file = ucase(m_app.shell().CommonDialog2.FileName);
    // Either kind of slash may end the folder part. With neither, cut is -1 and the title is the
    // whole name, which leaves the folder empty. For "C:\TW\MACRO\RUN.TXT" the title is "RUN.TXT"
    // and the folder "C:\TW\MACRO\".
    const qsizetype cut = std::max(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/'));
    const QString title = file.mid(cut + 1);
    QString folder = file;
    if (!title.isEmpty())
        folder.remove(title);
    const QString program = m_app.paths().programDir();
    goToFolder(folder, program + QStringLiteral("Macro\\"), QStringLiteral("frmplayer command1  "));
}

void PlayerWindow::Command2_Click()
{
    const QString program = m_app.paths().programDir();
    goToFolder(program + QStringLiteral("media"), program + QStringLiteral("Media\\"),
               QStringLiteral("frmplayer command2_click  "));
}

void PlayerWindow::Command3_Click()
{
    const QString program = m_app.paths().programDir();
    goToFolder(program + QStringLiteral("data"), program + QStringLiteral("data\\"),
               QStringLiteral("frmplayer command3  "));
}

namespace {

// The read-out of a media file: its folder less the media folder (as the program names it),
// then "\" and the name, in the program's path form.
QString mediaReadout(const App& app, const QString& folder, const QString& name)
{
    // A folder that does not contain the media folder's name is shown whole: "/home/snd" with
    // "a.wav" reads "\home\snd\a.wav".
    QString rest = folder;
    rest.remove(app.paths().programDir() + QStringLiteral("Media"));
    rest.replace(u'/', u'\\');
    return rest + u'\\' + name;
}

}  // namespace

void PlayerWindow::File1_Click()
{
    // A single click shows pictures only; plots, sounds and texts wait for the double click.
    // Without a selection the name is empty and matches no kind.
    const QString name = fileName();
    if (!isPicture(kindOf(name)))
        return;
    Shell& mw = m_app.shell();
    PictureBox* view = m_player.PicImage;
    try {
        txtData->setText(mediaReadout(m_app, m_filePath, name));
        // Loaded and checked before the view is touched, so a file that cannot be read leaves the
        // earlier picture or plot on show.
        const QImage picture = m_app.drawing().pictures.load(fullName(name));
        if (picture.isNull())
            throw RunError(RunError::InvalidPicture);
        view->setPicture(QImage());
        view->cls();
        const double x0 = view->scaleLeft();
        const double y0 = view->scaleTop();
        // Actual size turns the picture's pixels into the view's scale units. Subtracting the
        // position of pixel 0 removes the scale's origin: if pixel 0 lies at 100 and a pixel is 2
        // units wide, 300 pixels give 700 - 100 = 600. Unchecked, the picture is stretched over
        // the whole scale without regard to its proportions.
        if (chkStretch->isChecked()) {
            view->paintPicture(picture, x0, y0, view->fromPixelX(picture.width()) - view->fromPixelX(0),
                               view->fromPixelY(picture.height()) - view->fromPixelY(0));
        } else {
            view->paintPicture(picture, x0, y0, view->scaleWidth(), view->scaleHeight());
        }
        view->show();
        view->raise();
        // Both plot pages are hidden, whichever was showing; showPlotView later brings back the
        // one marked in the menu.
        m_app.plot().PicData->hide();
        m_app.plot().PicData2->hide();
        mw.setObjectAreaVisible(false);
        Label3->setText(QStringLiteral("Showing Pic"));
    } catch (...) {
        m_app.dialogs().msgBox(QStringLiteral("An error occurred loading the file"));
    }
}

void PlayerWindow::File1_DblClick()
{
    const QString name = fileName();
    const QString kind = kindOf(name);
    Shell& mw = m_app.shell();
    // Stays true for a kind not handled below, so such a file is passed over without a message.
    bool loaded = true;
    try {
        if (kind == QLatin1String("PLT")) {
            showPlotView();
            mw.CommonDialog1.FileName = fullName(name);
            // The opening lets events run: the window may be closed meanwhile.
            const QPointer<PlayerWindow> self(this);
            m_app.plotFiles().OpenPlot();
            if (!self)
                return;
            // The opened plot has its own number of points, so the range is set anew. The position
            // then goes to the end, where playback has no step left to make until the slider is
            // moved back, by Reset for example.
            setUpPositionSlider();
            hscspeed->setValue(Timer1->interval());
            hscdatapos->setValue(hscdatapos->maximum());
        } else if (kind == QLatin1String("WAV")) {
            txtData->setText(mediaReadout(m_app, m_filePath, name));
            m_app.sound().play(fullName(name), true);
        } else if (kind == QLatin1String("TXT")) {
            // The name goes to the editor as an argument of its own, never through a shell.
            loaded = m_app.dialogs().launchTextEditor(fullName(name));
        }
    } catch (...) {
        loaded = false;
    }
    if (!loaded)
        m_app.dialogs().msgBox(QStringLiteral("An unspecified error occurred loading the file"));
}

void PlayerWindow::cmdOpen_Click()
{
    Shell& mw = m_app.shell();
    const QString start = m_app.plotFiles().dialogStart(mw.CommonDialog1.FileName);
    // The board's lines run while the dialog is up: one may close the player ("!CPLR"), and
    // what was chosen for it then goes with it.
    const QPointer<PlayerWindow> self(this);
    const QString name = m_app.dialogs().getOpenFileName(start, QStringLiteral("Plots (*.plt);;All Files (*)"),
                                                         QStringLiteral("plt"));
    if (name.isEmpty() || !self)
        return;  // cancelled, or closed meanwhile
    try {
        // OpenPlot takes no argument, so the chosen name has to be in CommonDialog1 before the
        // call.
        mw.CommonDialog1.FileName = name;
        m_app.plotFiles().OpenPlot();
        if (self)
            showPlotView();
    } catch (...) {
        m_app.dialogs().msgBox(QStringLiteral("An unspecified error occured."));
    }
}

void PlayerWindow::cmdSnapShot_Click()
{
    PlotHooks& hooks = m_app.plot().hooks;
    // The hook may be empty, and calling an empty function object would throw.
    if (hooks.snapshot)
        hooks.snapshot(m_app.optionValues().autoSnapName(), false);
}

// Takes the picture away and shows the page marked in the View menu. It does not hide the other
// page, so optPage_Click, which switches pages, does that itself and sets the menu marks first.
void PlayerWindow::showPlotView()
{
    Shell& mw = m_app.shell();
    Plot& plot = m_app.plot();
    m_player.PicImage->hide();
    if (mw.isChecked(QStringLiteral("mnuView0")))
        plot.PicData->show();
    else
        plot.PicData2->show();
    Label3->setText(QStringLiteral("Showing Plot"));
}

void PlayerWindow::optPage_Click()
{
    Shell& mw = m_app.shell();
    mw.setChecked(QStringLiteral("mnuView0"), true);
    mw.setChecked(QStringLiteral("mnuView1"), false);
    m_app.plot().PicData2->hide();
    m_app.plot().PicData->show();
    showPlotView();
    mw.setObjectAreaVisible(true);
}

void PlayerWindow::optPage1_Click()
{
    m_app.shell().viewPage(true);
    showPlotView();
}

// ------------------------------------------------------------------------------ playback

bool PlayerWindow::playing() const { return cmdPlay->text() == kPause; }

// Qt keeps override cursors on a stack, so each one set must be restored exactly once.
// m_busyCursor sees to that and makes repeated calls harmless, as when Form_Unload and the
// destructor both switch it off.
void PlayerWindow::setBusy(bool on)
{
    if (on == m_busyCursor)
        return;
    m_busyCursor = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// Switches between playing and paused by the button's caption. Pausing only resets the caption and
// the controls: the loop itself runs further down the call stack, in PlayData, and ends when it
// next looks at the caption.
void PlayerWindow::cmdPlay_Click()
{
    showPlotView();
    Shell& mw = m_app.shell();
    if (cmdPlay->text() != kPlay) {
        cmdPlay->setText(kPlay);
        mw.setStatusText(QString());
        setBusy(false);
        cmdReset->setEnabled(true);
        hscdatapos->setEnabled(true);
        cmdOpen->setEnabled(true);
        return;
    }
    // The caption must change before PlayData is called, as the loop there takes a step only while
    // it reads kPause. The call returns only when playback has ended, was paused or was unloaded.
    cmdPlay->setText(kPause);
    mw.statusReport(QStringLiteral("Playing Data"), false);
    setBusy(true);
    cmdReset->setEnabled(false);
    hscdatapos->setEnabled(false);
    cmdOpen->setEnabled(false);
    PlayData();
}

void PlayerWindow::PlayData()
{
    // The playback holds its caller and lets events run: a wait of the bound on nested waits.
    const NestedWaits::Wait wait(m_app.dialogs().waits());
    const QString proc = QStringLiteral("frmplayer PlayData  ");
    auto step = [&](const std::function<void()>& body) { trapped(m_app, proc, body); };
    // Events handled inside the loop can start another playback, so loops may nest; the count
    // tells which one is the last to leave.
    ++m_loopDepth;
    for (;;) {
        while (!m_unloaded && hscdatapos->value() < hscdatapos->maximum() && cmdPlay->text() == kPause) {
            // The last step is cut to what is left: with a maximum of 20 the positions are 8, 16
            // and 20.
            step([&] { hscdatapos->setValue(std::min(hscdatapos->value() + kStepPoints, hscdatapos->maximum())); });
            step([&] { m_player.PlayData(hscdatapos->value(), 0); });
            // Pause, close and device lines take effect here. The unload is checked right after
            // it, so that a closed window does not hold the program for another pause.
            QCoreApplication::processEvents();
            if (m_unloaded)
                break;
            // No events run during this wait, so a click can take up to 200 ms to be noticed.
            pauseWithoutEvents(m_app.clock(), kStepPauseMs);
        }
        if (m_unloaded)
            break;
        // With Loop checked the replay goes on until the caption is back at kPlay. The box is read
        // at the end of each pass, so unchecking it lets the current pass finish first.
        if (chkLoop->isChecked()) {
            // The replay starts again from the first point too (a plot of no more points than a
            // step would otherwise be gone on from its last point).
            if (cmdPlay->text() == kPause) {
                hscdatapos->setValue(0);
                m_player.rewind();
            }
            if (cmdPlay->text() == kPlay)
                break;
            continue;
        }
        // At the end of the data the caption still reads kPause, and the click handler switches it
        // back along with the cursor and the disabled controls. After a pause by the user that has
        // been done already.
        if (cmdPlay->text() == kPause)
            step([&] { cmdPlay_Click(); });
        break;
    }
    // Must come before the test below, which lets only the outermost loop delete the window.
    // deleteLater is used because callers up the stack may still be inside its methods.
    --m_loopDepth;
    // Unloaded while this loop ran: the window goes once the last of its loops has ended.
    if (m_unloaded && m_loopDepth == 0)
        deleteLater();
}

void PlayerWindow::hscdatapos_Click()
{
    trapped(m_app, QStringLiteral("frmplayer hscDataPos  "), [&] { m_player.PlayData(hscdatapos->value(), -1); });
}

void PlayerWindow::cmdReset_Click()
{
    hscdatapos->setValue(0);
    // The replay itself goes back too: a plot opened since keeps the position the last one
    // reached, and the first step would go on from that plot's last point.
    m_player.rewind();
}

void PlayerWindow::hscspeed_Change() { Timer1->setInterval(hscspeed->value()); }

// ------------------------------------------------------------------------------ lifetime

PlayerWindowOwner::PlayerWindowOwner(App& app, Player& player) : m_app(app), m_player(player) {}

PlayerWindowOwner::~PlayerWindowOwner()
{
    // The program ends: the window goes without its unload.
    delete m_form.data();
}

PlayerWindow* PlayerWindowOwner::loaded() const { return m_form.data(); }

// Creates and loads the window on first use. m_form is set before Form_Load, so a call that comes
// back here during the load gets the same window and not a second one.
PlayerWindow& PlayerWindowOwner::form()
{
    if (!m_form) {
        m_form = new PlayerWindow(m_app, m_player);
        m_form->Form_Load();
    }
    return *m_form;
}

void PlayerWindowOwner::unload()
{
    PlayerWindow* w = m_form.data();
    if (!w)
        return;
    // Forgotten first, so that a second unload during the steps below returns at once and form()
    // would make a new window. The mark then tells a loop still running to stop before the
    // window's own unload restores the plot view.
    m_form.clear();
    w->markUnloaded();
    w->Form_Unload();
    w->hide();
    // A loop of the window's own still on the stack deletes it when it ends.
    if (w->loopDepth() == 0)
        w->deleteLater();
}

void PlayerWindowOwner::mnuDatPlayer_Click()
{
    // An open player is closed and built anew, so the menu brings up a window fitted to the plot
    // now in memory, at the place just saved.
    unload();
    PlayerWindow& w = form();
    w.show();
    w.raise();
}

void PlayerWindowOwner::play(int position)
{
    // A line beyond the bound on nested waits is refused before the player changes.
    NestedWaits& waits = m_app.dialogs().waits();
    waits.refuseLineBeyondBound();
    // Letting events run may close the player, so it is held by a QPointer and checked before use.
    QPointer<PlayerWindow> w = &form();
    waits.letEventsRun();
    if (!w)
        return;  // closed meanwhile
    // The slider limits the value to its range: position 500 in a plot of 300 points becomes 300.
    // The plot is drawn up to there, and Loop is set before cmdPlay_Click, which returns only when
    // the playback ends.
    w->hscdatapos->setValue(position);
    w->hscdatapos_Click();
    w->setLoop(true);
    w->cmdPlay_Click();
}

void PlayerWindowOwner::playOn()
{
    m_app.dialogs().waits().refuseLineBeyondBound();
    PlayerWindow& w = form();
    // Goes on from the slider's present position. The caption is set by hand because the loop
    // needs it, so the wait cursor and the disabling of controls in cmdPlay_Click are passed by.
    w.cmdPlay->setText(kPause);
    w.PlayData();
}

void PlayerWindowOwner::movePosition(int position)
{
    PlayerWindow& w = form();
    w.hscdatapos->setValue(position);
    // The slider's value is passed on, not the argument, so a position outside the range arrives
    // already limited.
    m_player.PlayData(w.hscdatapos->value(), -1);
}

void PlayerWindowOwner::stopPlaying() { form().cmdPlay->setText(kPlay); }

// Uses loaded() and not form(), as merely asking must not create a window.
bool PlayerWindowOwner::playing() const
{
    const PlayerWindow* w = loaded();
    return w && !w->unloaded() && w->playing();
}

// Without a loaded window the text is dropped, and so is the stamp below; a replay's read-outs do
// not open the player.
void PlayerWindowOwner::showPointData(const QString& text)
{
    if (PlayerWindow* w = loaded())
        w->showPointData(text);
}

void PlayerWindowOwner::showPointStamp(const QString& text)
{
    if (PlayerWindow* w = loaded())
        w->showPointStamp(text);
}

}  // namespace tw
