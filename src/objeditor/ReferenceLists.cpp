// The "Media" page (drives, folders, files, preview, sounds, the file handed over by clipboard or
// drag), the "Col/Val" page's reference lists, and the picture boxes of the image kinds that
// take dropped pictures.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/RegularFile.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "objeditor/EditorHooks.h"
#include "objects/ObjectDrag.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStorageInfo>

namespace tw {

namespace {

// The last three letters of a name, upper-cased (no test of the dot).
QString ending(const QString& name) { return ucase(name.right(3)); }

// Just the final three characters decide: "photo.JPG" and "photo.jpg" both pass, while
// "photo.jpeg" ends in "PEG" and gets no preview.
bool previewed(const QString& name)
{
    const QString e = ending(name);
    return e == QLatin1String("BMP") || e == QLatin1String("GIF") || e == QLatin1String("JPG")
           || e == QLatin1String("WMF");
}

// A picture file read as every picture is (a regular file, within the picture reader's
// allocation limit); fails for anything unreadable.
QPixmap picture(PictureCache& pictures, const QString& path)
{
    const QImage image = pictures.load(path);
    // A null image becomes an error here, so a caller's catch block handles an unreadable picture
    // and the label keeps the pixmap it had.
    if (image.isNull())
        throw RunError(RunError::InvalidPicture);
    return QPixmap::fromImage(image);
}

// The position in this array is the number of the option button, and lstValue_Click lays out its
// clipboard forms in the same order, so all three must change together.
const char* const kReferenceFiles[] = {"macvalues.txt", "math.txt", "control.txt"};

// The entries of reference file `option` (0 to 2) as name and description, in order; none for
// "Drawing" or a file that cannot be read.
std::vector<std::pair<QString, QString>> referenceEntries(EngineContext& app, int option)
{
    std::vector<std::pair<QString, QString>> out;
    if (option < 0 || option > 2)
        return out;
    const QString path = Paths::resolveCase(app.paths().programDir() + QLatin1String(kReferenceFiles[option]));
    const FileBytes read = readRegularFile(path, FileBound::kReferenceList);
    // Only an oversized file is reported to the user; other read failures just leave the list
    // empty.
    if (read.fault == FileFault::TooLarge)
        tellTooLarge(app, QStringLiteral("frmObjSet.optList_Click"), path, FileBound::kReferenceList);
    if (!read)
        return out;
    // Single-byte characters and any of the line ends, as the program's other text files.
    const QString text = crLineBreaks(fromBytes(read.bytes));
    for (const QStringView line : QStringView(text).split(u'\r')) {
        // The split is at the first colon, so "a:b:c" gives the name "a" and the description
        // "b:c". Lines without a colon are skipped.
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0)
            out.emplace_back(line.left(colon).toString(), line.mid(colon + 1).toString());
    }
    return out;
}

}  // namespace

void ObjectEditor::wireMedia()
{
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        Drive1->addItem(v.rootPath());
    // The activated signal comes only from a user's choice, so adding the drives above does not
    // change the folder.
    connect(Drive1, &QComboBox::activated, this, [this] {
        guardEntry(m_app, QStringLiteral("frmObjSet Drive1_change  "), [this] { setMediaFolder(Drive1->currentText()); });
    });
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // toString makes a separate copy of the path, which matters because setMediaFolder clears
        // Dir1 and thereby deletes `item` while the call is still running.
        guardEntry(m_app, QStringLiteral("frmObjSet Dir1_change  "),
                   [&] { setMediaFolder(item->data(Qt::UserRole).toString()); });
    });
    connect(File1, &QListWidget::itemClicked, this, [this] { File1_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });
    connect(lstValue, &QListWidget::itemClicked, this, [this] { lstValue_Click(); });
    for (QLabel* box : {picImgU, picImgD}) {
        box->setAcceptDrops(true);
        EditorHook::on(box).drop = [this, box](const QMimeData* data) { picImg_DragDrop(box == picImgD, data); };
    }
}

void ObjectEditor::setMediaFolder(const QString& folder)
{
    QDir dir(folder);
    // The empty test is needed because QDir takes an empty path as the current directory, which
    // exists. Throwing before anything is changed keeps the former folder and both lists intact.
    if (folder.isEmpty() || !dir.exists())
        throw RunError(RunError::PathNotFound);
    m_fileFolder = dir.absolutePath();
    Dir1->clear();
    auto* top = new QListWidgetItem(m_fileFolder, Dir1);
    // The full path travels in the user role, since the visible text may be just ".." or a bare
    // folder name; the activation handler reads only this role.
    top->setData(Qt::UserRole, m_fileFolder);
    // cdUp fails at a root, so no ".." row appears there. On success it moves `dir` to the parent,
    // which is why the listing below uses a fresh QDir for the chosen folder.
    if (dir.cdUp() && dir.absolutePath() != m_fileFolder) {
        auto* up = new QListWidgetItem(QStringLiteral(".."), Dir1);
        up->setData(Qt::UserRole, dir.absolutePath());
    }
    const QDir here(m_fileFolder);
    for (const QString& sub : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(sub, Dir1);
        item->setData(Qt::UserRole, here.absoluteFilePath(sub));
    }
    File1->clear();
    File1->addItems(here.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void ObjectEditor::File1_Click()
{
    const QListWidgetItem* item = File1->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const QString path = Paths::join(m_fileFolder, name);
    try {
        // A file of another type leaves the previous preview showing. A picture that cannot be
        // read throws here, so the clipboard is not touched.
        if (previewed(name))
            PicImage->setPixmap(picture(m_app.drawing().pictures, path));
        QString media = m_mediaFolder;
        if (!media.endsWith(u'/'))
            media += u'/';
        // Files below the media folder are copied relative to it: with "/m" as that folder,
        // "/m/a/b.bmp" becomes "a/b.bmp". Files elsewhere keep their full path.
        QGuiApplication::clipboard()->setText(QString(path).remove(media));
    } catch (...) {
        m_app.dialogs().msgBox(QStringLiteral("An error occurred loading the file"));
    }
}

void ObjectEditor::File1_DblClick()
{
    const QListWidgetItem* item = File1->currentItem();
    // Other file types are ignored here; the first click of the pair has already run File1_Click
    // for them.
    if (!item || ending(item->text()) != QLatin1String("WAV"))
        return;
    try {
        m_app.sound().play(Paths::join(m_fileFolder, item->text()), true);
    } catch (...) {
        m_app.dialogs().msgBox(QStringLiteral("An unspecified error occurred loading the file"));
    }
}

void ObjectEditor::optList_Click(int index)
{
    // The button is checked here because the loop below reads the buttons, not `index`; this lets
    // code call the method as well as a click. An index outside 0 to 3 throws before the list is
    // cleared.
    optList.at(size_t(index))->setChecked(true);
    lstValue->clear();
    int option = 0;
    // The loop stops at 3 when none of the first three buttons is checked, and referenceEntries
    // returns nothing for that value.
    while (option < 3 && !optList.at(size_t(option))->isChecked())
        ++option;
    for (const auto& entry : referenceEntries(m_app, option))
        lstValue->addItem(entry.first);
}

void ObjectEditor::lstValue_Click()
{
    const QListWidgetItem* item = lstValue->currentItem();
    if (!item)
        return;
    const QString n = item->text();
    int option = 0;
    while (option < 3 && !optList.at(size_t(option))->isChecked())
        ++option;
    // The list holds names only, so the description is looked up by reading the file again. There
    // is no early exit: if a name occurs twice, the description of the later entry is the one left
    // showing.
    for (const auto& entry : referenceEntries(m_app, option))
        if (entry.first == n)
            txtValInst->setPlainText(entry.second);
    const QString forms[] = {u'(' + n + u')', u'[' + n + u']', u'!' + n};
    // For a name "x" the options 0, 1 and 2 copy "(x)", "[x]" and "!x". The test keeps option 3
    // from reading past the array and leaves the clipboard alone.
    if (option < 3)
        QGuiApplication::clipboard()->setText(forms[option]);
}

void ObjectEditor::picImg_DragDrop(bool lower, const QMimeData* data)
{
    // Only pictures of the media page are taken; other drops are ignored.
    const ObjectDrag d = ObjectDrag::read(data);
    if (d.source != ObjectDrag::Source::File)
        return;
    m_app.state().ErrContext =
        m_app.clock().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": Invalid picture source");
    QLabel* box = lower ? picImgD : picImgU;
    // Field 4 belongs to the upper box picImgU and field 6 to the lower box picImgD.
    QLineEdit* field = txtObj[lower ? 6 : 4];
    try {
        field->setText(d.text);
        box->setPixmap(picture(m_app.drawing().pictures, d.text));
        // This is reached only after the picture has loaded, so a failed load never applies the
        // fields to the object. Without the automatic setting the drop stays an edit in the field.
        if (chkAutoSet->isChecked())
            OK_Click(0);
    } catch (...) {
        m_app.errors().ErrLog();
    }
}

}  // namespace tw
