#include "ui/Dialogs.h"

#include "core/SettingsStore.h"
#include "platform/TextEditor.h"
#include "platform/UrlOpener.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <utility>

namespace tw {

namespace {
QMessageBox::Icon boxIcon(Dialogs::Icon icon, QMessageBox::Icon none)
{
    return icon == Dialogs::Icon::Information ? QMessageBox::Information
           : icon == Dialogs::Icon::Critical  ? QMessageBox::Critical
           : icon == Dialogs::Icon::Exclamation ? QMessageBox::Warning
                                              : none;
}
}  // namespace

int WidgetDialogs::waitFor(QDialog& box)
{
    // Closed is answered, whatever closed it: its loop ends next, and runs no pass until then.
    if (BoxUp* up = shownBox())
        QObject::connect(&box, &QDialog::finished, &box, [up] { up->answered(); });
    return box.exec();
}

// The texts of these boxes are often the board's or a macro's: each box's label shows them as
// plain text, as every label of the program does (ui/PlainText.h), so no tag in them is read.
void WidgetDialogs::showMessage(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(boxIcon(icon, QMessageBox::NoIcon), title, text, QMessageBox::Ok);
    waitFor(box);
}

bool WidgetDialogs::askYesNo(const QString& text, const QString& title, Icon icon, const Answered& answered)
{
    QMessageBox box(boxIcon(icon, QMessageBox::Question), title, text, QMessageBox::Yes | QMessageBox::No);
    // The answer acts as it is given, once: the box's wait returns only when what runs over it
    // has returned (a pass taking the board's lines, a line's own wait).
    bool given = false;
    if (answered)
        QObject::connect(&box, &QDialog::finished, &box, [&answered, &given](int result) {
            if (!std::exchange(given, true))
                answered(result == QMessageBox::Yes);
        });
    return waitFor(box) == QMessageBox::Yes;
}

QString WidgetDialogs::askText(const QString& prompt, const QString& defaultAnswer, const QString& title)
{
    QInputDialog box;
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(defaultAnswer);
    return waitFor(box) == QDialog::Accepted ? box.textValue() : QString();
}

QString WidgetDialogs::chooseOpenFile(const QString& startName, const QString& filter, const QString& suffix,
                                      bool anyName)
{
    QFileDialog dlg(nullptr, SettingsStore::titleApp());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(anyName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilter(filter);
    dlg.setDefaultSuffix(suffix);
    const QFileInfo start(startName);
    dlg.setDirectory(start.absolutePath());
    dlg.selectFile(start.fileName());
    if (waitFor(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString WidgetDialogs::chooseSaveFile(const QString& startName, const QString& filter, const QString& suffix)
{
    QFileDialog dlg(nullptr, SettingsStore::titleApp(), startName, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(suffix);
    if (waitFor(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

bool WidgetDialogs::startTextEditor(const QString& path) { return tw::startTextEditor(path); }

bool WidgetDialogs::openOnDesktop(const QUrl& url) { return UrlOpener().open(url); }

bool WidgetDialogs::pickFont(QFont& font)
{
    QFontDialog box;
    box.setOptions(QFontDialog::ScalableFonts);
    box.setCurrentFont(font);
    if (waitFor(box) != QDialog::Accepted)
        return false;
    font = box.selectedFont();
    return true;
}

bool WidgetDialogs::pageSetup(QPrinter& printer)
{
    QPageSetupDialog dlg(&printer);
    return waitFor(dlg) == QDialog::Accepted;
}

}  // namespace tw
