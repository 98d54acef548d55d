#include "files/Snapshots.h"

#include "core/Dialogs.h"
#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/FileGuard.h"
#include "files/JpegWriter.h"
#include "link/Options.h"
#include "link/ReceivePump.h"
#include "plot/Plot.h"
#include "core/LogList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <optional>

namespace tw {

namespace {
const QString kErrContext = QStringLiteral("Snapshot error occured");

// The name after the path's last separator (the whole path when it has none).
QString fileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}
}  // namespace

Snapshots::Snapshots(EngineContext& app) : m_app(app) {}

int Snapshots::qualityOf(const QString& text)
{
    const std::optional<double> v = toNumber(text);
    if (!v)
        throw RunError(RunError::TypeMismatch);
    const std::optional<int> q = clng(*v);
    if (!q)
        throw RunError(RunError::Overflow);
    return *q;
}

Snapshots::~Snapshots() = default;

cDIBSection& Snapshots::SnapDib()
{
    if (!m_snapDib)
        m_snapDib = std::make_unique<cDIBSection>();
    return *m_snapDib;
}

const QImage& Snapshots::windowCapture()
{
    pictest = m_app.shell().grabWindow();
    if (pictest.isNull())
        throw RunError(RunError::InvalidPicture);
    return pictest;
}

void Snapshots::reportFailure()
{
    m_app.logList().addLog(currentFailureText());
    m_app.shell().statusReport(QStringLiteral("Snapshot Error"), false);
}

QString Snapshots::snapFolder() const
{
    // The window and page 0 go to the documents folder, page 1 to the program's data folder.
    Shell& mw = m_app.shell();
    const bool inDocs = mw.isChecked(QStringLiteral("mnuForm")) || mw.isChecked(QStringLiteral("mnuView0"));
    return inDocs ? m_app.state().DocPath : m_app.paths().programDir() + QStringLiteral("Data\\");
}

GivenFile Snapshots::snapFile(const QString& snapname, bool stamped) const
{
    const bool wholeWindow = m_app.shell().isChecked(QStringLiteral("mnuForm"));
    QString suffix = QStringLiteral(".jpg");
    if (stamped && m_app.optionValues().check(Options::Check::AppendDateTime) == 1) {
        const QDateTime now = m_app.clock().now();
        suffix = formatDateTime(now, u"mm-dd") + QStringLiteral("_at_") + formatDateTime(now, u"hh-mm-ss") + suffix;
        if (wholeWindow)
            suffix.prepend(u'_');
    }
    QString name = trim(snapname) + suffix;
    if (wholeWindow)
        name = trim(name).remove(u'"');
    return GivenFile(m_app.paths(), snapFolder(), name);
}

bool Snapshots::allowsBoxName(const QString& snapname)
{
    m_refused.clear();
    const GivenFile file = snapFile(snapname, false);
    if (!CheckKill(m_app, file))
        return false;
    m_allowed = file.path;
    return true;
}

bool Snapshots::boxNameAllowed(const QString& unstamped, const GivenFile& written)
{
    // Judged while another page was shown, the name may now stand for a file in another
    // folder: only the file judged goes without a question.
    if (unstamped == m_allowed)
        return true;
    switch (judgeAccess(m_app, written)) {
    case GuardAnswer::Allowed:
        m_allowed = unstamped;
        m_refused.clear();
        return true;
    case GuardAnswer::Refused:
        m_refused = unstamped;
        return false;
    case GuardAnswer::Unasked:
        noteUnasked(m_app);
        return false;
    }
    return false;
}

void Snapshots::snapshot(QString& snapname, Road road)
{
    snapname = trim(snapname);
    m_app.state().ErrContext = kErrContext;
    Shell& mw = m_app.shell();
    Options& opt = m_app.optionValues();
    try {
        // What is shown now decides, whatever lines run while the guard asks.
        const bool wholeWindow = mw.isChecked(QStringLiteral("mnuForm"));
        const bool page0 = mw.isChecked(QStringLiteral("mnuView0"));
        const QString folder = snapFolder();
        const GivenFile file = snapFile(snapname, true);
        const QString unstamped = road == Road::Instruction ? QString() : snapFile(snapname, false).path;
        if (road == Road::Maximum && unstamped == m_refused)
            return;
        // The picture as it is now, its own: while the guard asks, the lines that keep coming
        // go on plotting (the plot may be reset at its maximum meanwhile), and a snapshot among
        // them fills the capture surface.
        QImage picture;
        if (wholeWindow) {
            picture = windowCapture();
        } else {
            Plot& plot = m_app.plot();
            picture = page0 ? plot.PicData->image() : plot.PicData2->image();
        }
        if (road == Road::Instruction ? !CheckKill(m_app, file) : !boxNameAllowed(unstamped, file))
            return;
        // The name is trimmed already: the folder and it make the path the macro values give.
        const QString path = Paths::inFolder(folder, file.name);
        LastSnapName = file.name;
        pictest = picture;
        SnapDib().CreateFromPicture(pictest);
        LastSnapPath = path;
        SaveJPG(SnapDib(), file.path, qualityOf(opt.text(Options::Text::JpegQuality)));
        SnapDib().ClearUp();
        mw.statusReport(QStringLiteral("Snapshot Taken"), false);
        snapname = fileNamePart(path);
        // What the pending events do is no line's, though a line may have asked for the picture.
        // At the maximum the line that filled the plot is still being handled: the lines behind
        // it wait for the save that follows (it is to write the full plot).
        if (wholeWindow) {
            std::optional<ReceivePump::PassHold> linesWait;
            if (road == Road::Maximum)
                linesWait.emplace(m_app.pump());
            m_app.dialogs().waits().letEventsRun();
        }
    } catch (...) {
        reportFailure();
    }
}

void Snapshots::mnuClipboard_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    m_app.dialogs().waits().letEventsRun();
    Shell& mw = m_app.shell();
    try {
        QString done;
        if (mw.isChecked(QStringLiteral("mnuForm"))) {
            m_app.state().ErrContext = kErrContext;
            clipboard->setImage(windowCapture());
            done = QStringLiteral("Form image placed on clipboard");
        } else {
            const QImage page = m_app.plot().PicData->image();
            if (page.isNull())
                throw RunError(RunError::InvalidPicture);
            clipboard->setImage(page);
            done = QStringLiteral("Plot image placed on clipboard");
        }
        const QMimeData* held = clipboard->mimeData();
        if (!held || !held->hasImage())
            throw RunError(RunError::PathFileAccessError);  // the clipboard took nothing
        mw.statusReport(done, false);
    } catch (...) {
        reportFailure();
    }
}

}  // namespace tw
