// The button bar's commands: reading a button file into the receive buffer (the "Load" command
// and "!BUTL"), saving the bar to a file, the user's default bar in the settings store, and the
// right click that opens the button editor.

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "ui/options/ButtonEditor.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "core/Dialogs.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

namespace tw {

namespace {

const QString kButtonFilter =
    QStringLiteral("Button Macros (*.btn);;Macro Text (*.txt);;All Files (*.*)");
const QString kButtonSection = QStringLiteral("Buttons");

// Hands the mouse-button releases on the bar's buttons to cmdMacButton_MouseUp.
class ButtonReleaseFilter : public QObject {
public:
    ButtonReleaseFilter(OptionsDialog& dialog, App& app) : QObject(&dialog), m_dialog(dialog), m_app(app) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const int index = watched->property("index").toInt();
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            guardEntry(m_app, QStringLiteral("frmOptions.cmdMacButton_MouseUp"),
                       [&] { m_dialog.cmdMacButton_MouseUp(index, button); });
        }
        return false;
    }

private:
    OptionsDialog& m_dialog;
    App& m_app;
};

}  // namespace

void OptionsDialog::wireButtonBar()
{
    auto* filter = new ButtonReleaseFilter(*this, m_app);
    for (QPushButton* b : cmdMacButton)
        b->installEventFilter(filter);
    wireCommand(cmdStandard, "frmOptions.cmdStandard_Click", &OptionsDialog::cmdStandard_Click);
    wireCommand(cmdSetButtons, "frmOptions.cmdSetButtons_Click", &OptionsDialog::cmdSetButtons_Click);
    wireCommand(cmdDefSet, "frmOptions.cmdDefSet_Click", &OptionsDialog::cmdDefSet_Click);
    wireCommand(cmdDefLoad, "frmOptions.cmdDefLoad_Click", &OptionsDialog::cmdDefLoad_Click);
}

void OptionsDialog::cmdMacButton_MouseUp(int index, Qt::MouseButton button)
{
    if (button != Qt::RightButton || index < 0 || index > 12)
        return;
    MacButtonEditIndex = index;
    // Created for each opening, so that it shows the button as it is now.
    ButtonEditor editor(m_app, this);
    m_app.dialogs().writeThrough();
    Dialogs::BoxUp up(m_app.dialogs());
    if (!up.mayShow())
        return;
    // Closed is answered: its loop ends next, and runs no pass until then.
    connect(&editor, &QDialog::finished, &editor, [&up] { up.answered(); });
    editor.exec();
}

void OptionsDialog::openBTN()
{
    const QString name = CommonDialog1.FileName;
    m_app.state().ErrContext = QStringLiteral("Button file does not exist ") + name;
    const QString path = m_app.paths().toNative(name);
    const FileBytes read = readRegularFile(path, FileBound::kButtonFile);
    if (!read) {
        if (read.fault == FileFault::TooLarge)
            tellTooLarge(m_app, QStringLiteral("frmOptions.openBTN"), path, FileBound::kButtonFile);
        m_app.errors().raise(QString::fromUtf8(RunError::describe(
            read.fault == FileFault::Unreadable ? RunError::PermissionDenied : RunError::FileNotFound)));
        m_app.errors().ErrLog();
        return;
    }
    QString text = crLineBreaks(fromBytes(read.bytes));
    // The last line ends like every other: without its CR it would join the device line
    // waiting at the front of the buffer.
    if (!text.isEmpty() && !text.endsWith(u'\r'))
        text += u'\r';
    // The file's lines are the program's own (the bar writes captions of any letters), not the
    // board's bytes that the character check is there for.
    m_app.link().rawdatain().prepend(text);
}

QString OptionsDialog::buttonDefinition(int index) const
{
    return str(index) + u',' + cmdMacButton[size_t(index)]->text() + u',' + MacButtonCode[size_t(index)];
}

QString OptionsDialog::buttonFileText() const
{
    QString text;
    for (int i = 0; i <= 12; ++i)
        text += QStringLiteral("!BUTC ") + buttonDefinition(i) + QStringLiteral("\r\n");
    return text;
}

QString OptionsDialog::buttonFolder() const
{
    QString dir = m_app.paths().toNative(m_app.paths().programDir() + QStringLiteral("Macro\\buttons\\"));
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

void OptionsDialog::cmdStandard_Click()
{
    try {
        const QString chosen = m_app.dialogs().openFile(buttonFolder(), kButtonFilter, QStringLiteral("btn"));
        if (chosen.isEmpty())
            return;  // cancelled
        CommonDialog1.FileName = chosen;
        CommonDialog1.FileTitle = QFileInfo(chosen).fileName();
        openBTN();
    } catch (...) {
        m_app.dialogs().msgBox(QStringLiteral("An unspecified error occured."));
    }
}

void OptionsDialog::cmdSetButtons_Click()
{
    const QString chosen = m_app.dialogs().getSaveFileName(buttonFolder(), kButtonFilter, QStringLiteral("btn"));
    if (chosen.isEmpty())
        return;  // cancelled
    CommonDialog1.FileName = chosen;
    CommonDialog1.FileTitle = QFileInfo(chosen).fileName();
    // Written aside and put in place at once: a failed write leaves the old file whole. A
    // failure shows no box; it goes to the error log only.
    trapped(m_app, QStringLiteral("frmOptions.cmdSetButtons_Click"), [&] {
        const QByteArray bytes = toBytes(buttonFileText());
        if (!ReplacingFile::replace(chosen, bytes))
            throw RunError(RunError::PathFileAccessError);
    });
}

void OptionsDialog::cmdDefSet_Click()
{
    if (!m_app.dialogs().yesNo(QStringLiteral("Save these settings as default?")))
        return;
    SettingsStore& st = m_app.settings();
    for (int i = 0; i <= 12; ++i) {
        st.set(kButtonSection, QStringLiteral("Cap%1").arg(i), cmdMacButton[size_t(i)]->text());
        st.set(kButtonSection, QStringLiteral("code%1").arg(i), MacButtonCode[size_t(i)]);
    }
}

void OptionsDialog::cmdDefLoad_Click()
{
    if (m_app.dialogs().yesNo(QStringLiteral("Load default settings?")))
        macbuttonload();
}

}  // namespace tw
