#include "ui/Dialogs.h"

#include "core/SettingsStore.h"
#include "platform/TextEditor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>

namespace tw {

void Dialogs::msgBox(const QString& text, const QString& title, Icon icon)
{
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_recorder) {
        m_recorder(text, t);
        return;
    }
    const QMessageBox::Icon qicon = icon == Icon::Information ? QMessageBox::Information
                                    : icon == Icon::Critical  ? QMessageBox::Critical
                                                              : QMessageBox::NoIcon;
    QMessageBox box(qicon, t, text, QMessageBox::Ok);
    box.exec();
}

bool Dialogs::msgBoxYesNo(const QString& text, const QString& title, Icon icon)
{
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_yesNo)
        return m_yesNo(text, t);
    const QMessageBox::Icon qicon = icon == Icon::Information ? QMessageBox::Information
                                    : icon == Icon::Critical  ? QMessageBox::Critical
                                                              : QMessageBox::Question;
    QMessageBox box(qicon, t, text, QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString Dialogs::inputBox(const QString& prompt, const QString& defaultAnswer, const QString& title)
{
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_titledAnswerer)
        return m_titledAnswerer(prompt, defaultAnswer, t);
    if (m_answerer)
        return m_answerer(prompt, defaultAnswer);
    bool ok = false;
    const QString answer = QInputDialog::getText(nullptr, t, prompt, QLineEdit::Normal, defaultAnswer, &ok);
    return ok ? answer : QString();
}

QString Dialogs::openFile(const QString& startName, const QString& filter, const QString& suffix, bool createPrompt)
{
    QString chosen;
    if (m_fileAnswerer) {
        chosen = m_fileAnswerer(startName);
    } else {
        QFileDialog dlg(nullptr, SettingsStore::titleApp());
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setNameFilter(filter);
        dlg.setDefaultSuffix(suffix);
        const QFileInfo start(startName);
        dlg.setDirectory(start.absolutePath());
        dlg.selectFile(start.fileName());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        chosen = dlg.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return {};
    if (createPrompt && !QFileInfo::exists(chosen) &&
        !msgBoxYesNo(chosen + QStringLiteral("\nThis file does not exist.\nDo you want to create it?")))
        return {};
    return chosen;
}

void Dialogs::setFileChooser(FileChooser c)
{
    m_chooser = c;
    m_fileAnswerer = c ? FileAnswerer([c](const QString& start) { return c(false, start); }) : FileAnswerer();
}

QString Dialogs::getSaveFileName(const QString& startName, const QString& filter, const QString& suffix)
{
    if (m_chooser)
        return m_chooser(true, startName);
    QFileDialog dlg(nullptr, SettingsStore::titleApp(), startName, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(suffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

void Dialogs::openInTextEditor(const QString& path)
{
    if (m_editorLauncher) {
        m_editorLauncher(path);
        return;
    }
    startTextEditor(path);
}

bool Dialogs::openDocument(const QString& path) { return m_urls.open(QUrl::fromLocalFile(path)); }

void Dialogs::setOpener(Opener o)
{
    if (!o) {
        m_urls.setHandler({});
        return;
    }
    m_urls.setHandler([o](const QUrl& url) {
        o(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return true;
    });
}

bool Dialogs::printSetup(QPrinter& printer)
{
    if (m_printSetup)
        return m_printSetup(printer);
    QPageSetupDialog dlg(&printer);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace tw
