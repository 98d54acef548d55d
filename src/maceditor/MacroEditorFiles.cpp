// The editor's file commands: New, Open, Save and Save As, and the write of the pages.

#include "app/App.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "maceditor/MacroEditor.h"
#include "maceditor/MacroFile.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace tw {

namespace {

const QString kUnspecified = QStringLiteral("An unspecified error occured.");
const QString kOpenProc = QStringLiteral("frmMacro.OpenMac");
const QString kMacroFilter = QStringLiteral("Macros (*.twm);;Pre 3.0 Macros (*.txt);;All Files (*)");
const QString kMacroSuffix = QStringLiteral("twm");

bool isMacroName(const QString& name)
{
    const QString upper = ucase(name);
    return upper.contains(QLatin1String(".TWM")) || upper.contains(QLatin1String(".TXT"));
}

}  // namespace

QString MacroEditor::nativeFileName() const { return m_app.paths().toNative(cdlMacro.FileName); }

void MacroEditor::NewMac()
{
    for (QPlainTextEdit* b :
         {txtInit, txtVariables, txtObjects, txtReset, txtdblClick, txtTimer, txtUser, txtConstDraw, txtDef})
        b->clear();
    txtHeader->setPlainText(formatDateTime(m_app.clock().now(), u"mm-dd-yyyy"));
    untitledMac = true;
    cdlMacro.FileName = m_app.paths().programDir() + QStringLiteral("Macro/Untitled.twm");
}

void MacroEditor::OpenMac(int skipOpening, QString& filetoopen, QString& filetoopentitle)
{
    Q_UNUSED(filetoopentitle);  // the caption timer shows the name
    try {
        // The dialog starts at the current file, or at the untitled name before any was chosen.
        QString name = cdlMacro.FileName;
        if (cdlMacro.FileTitle.isEmpty())
            name = m_app.paths().programDir() + QStringLiteral("Macro/untitled.twm");
        name = m_app.paths().toNative(name);
        if (!name.contains(u'.'))
            name += cdlMacro.FileTitle;
        QString title = cdlMacro.FileTitle;
        if (skipOpening != -1) {
            name = m_app.dialogs().openFile(name, kMacroFilter, kMacroSuffix);
            if (name.isEmpty())
                return;  // cancelled
            title = QFileInfo(name).fileName();
        }
        if (!filetoopen.isEmpty())
            name = filetoopen;

        // The file is read and taken apart in full before anything changes: a failure leaves
        // the pages and the current file as they were.
        const std::optional<MacroRead> read = readMacroText(fromBytes(readFileOrThrow(
            m_app, kOpenProc, m_app.paths().toNative(name), FileBound::kMacroFile, RunError::FileNotFound)));
        if (!read)
            throw RunError(RunError::InvalidCall);

        cdlMacro.FileName = name;
        cdlMacro.FileTitle = title;
        untitledMac = false;
        setBoxText(txtHeader, read->pages.header);
        for (size_t i = 0; i < kMacroSections.size(); ++i)
            setBox(QLatin1String(kMacroSections.at(i).box), read->pages.sections.at(i));
        setBoxText(txtUser, read->pages.user);
        for (const auto& [box, value] : read->options)
            setBox(box, value);
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

void MacroEditor::SaveMac()
{
    try {
        if (refusesUnstorable())
            return;
        if (!isMacroName(cdlMacro.FileName)) {
            cdlMacro.FileName = m_app.paths().programDir() + QStringLiteral("macro/Untitled.twm");
            untitledMac = true;
        }
        if (untitledMac && !saveThroughDialog())
            return;
        WriteMac();
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

void MacroEditor::SaveAsMac()
{
    try {
        if (refusesUnstorable())
            return;
        if (!isMacroName(cdlMacro.FileName))
            cdlMacro.FileName = m_app.paths().programDir() + QStringLiteral("macro/Untitled.twm");
        if (!saveThroughDialog())
            return;
        WriteMac();
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

bool MacroEditor::saveThroughDialog()
{
    const QString chosen = m_app.dialogs().getSaveFileName(nativeFileName(), kMacroFilter, kMacroSuffix);
    if (chosen.isEmpty())
        return false;
    cdlMacro.FileName = chosen;
    cdlMacro.FileTitle = QFileInfo(chosen).fileName();
    if (m_app.dialogs().msgBoxYesNo(QStringLiteral("The path of the file may have changed.\r\n"
                                                   "Would you like to rebuild the object macro to update paths?")))
        BuildMac();
    return true;
}

QString MacroEditor::unstorablePages() const
{
    // Each text the file holds, named as the window names it: the header by its label, a page
    // by its entry in the list.
    const auto pageName = [this](const QPlainTextEdit* box) {
        for (size_t i = 0; i < frmMac.size(); ++i)
            if (box->parentWidget() == frmMac.at(i) && int(i) < lstSections->count())
                return QStringLiteral("The \"") + lstSections->item(int(i))->text() + QStringLiteral("\" page");
        return QStringLiteral("A page");
    };
    QString reason = unstorableReason(QStringLiteral("The \"") + Label1->text() + QStringLiteral("\" box"),
                                      txtHeader->toPlainText(), false);
    for (size_t i = 0; i < kMacroSections.size() && reason.isEmpty(); ++i) {
        const auto* box = findChild<QPlainTextEdit*>(QLatin1String(kMacroSections.at(i).box));
        if (box)
            reason = unstorableReason(pageName(box), box->toPlainText(), false);
    }
    if (reason.isEmpty())
        reason = unstorableReason(pageName(txtUser), txtUser->toPlainText(), false);
    return reason;
}

bool MacroEditor::refusesUnstorable()
{
    const QString reason = unstorablePages();
    if (reason.isEmpty())
        return false;
    m_app.dialogs().msgBox(reason);
    return true;
}

bool MacroEditor::WriteMac()
{
    // The file is Windows-1252 text: a character it lacks would be written as "?". The pages
    // stay as they are, to be mended, and nothing is written.
    if (refusesUnstorable())
        return false;
    MacroPages pages;
    pages.header = boxText(txtHeader);
    for (size_t i = 0; i < kMacroSections.size(); ++i)
        pages.sections.at(i) = box(QLatin1String(kMacroSections.at(i).box));
    pages.user = boxText(txtUser);
    // Written aside and then put in place: a failed write leaves the old file whole.
    if (!ReplacingFile::replace(nativeFileName(), toBytes(macroFileText(pages))))
        throw RunError(RunError::PathFileAccessError);
    untitledMac = false;
    return true;
}

}  // namespace tw
