#include "ui/Dialogs.h"

#include "core/SettingsStore.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>
#include <QLineEdit>
#include <QMessageBox>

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

QString Dialogs::openFileName(const QString& startName, const QStringList& filters, const QString& defaultSuffix)
{
    if (m_fileAnswerer)
        return m_fileAnswerer(startName);
    QFileDialog dlg(nullptr, SettingsStore::titleApp());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(filters);
    dlg.setDefaultSuffix(defaultSuffix);
    const QFileInfo start(startName);
    dlg.setDirectory(start.absolutePath());
    dlg.selectFile(start.fileName());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString Dialogs::inputBox(const QString& prompt, const QString& defaultAnswer, const QString& title)
{
    if (m_answerer)
        return m_answerer(prompt, defaultAnswer);
    bool ok = false;
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    const QString answer = QInputDialog::getText(nullptr, t, prompt, QLineEdit::Normal, defaultAnswer, &ok);
    return ok ? answer : QString();
}

QString Dialogs::fileDialog(bool save, const QString& startName, const QString& filter, const QString& suffix)
{
    if (m_chooser)
        return m_chooser(save, startName);
    QFileDialog dlg(nullptr, SettingsStore::titleApp(), startName, filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(suffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString Dialogs::getSaveFileName(const QString& startName, const QString& filter, const QString& suffix)
{
    return fileDialog(true, startName, filter, suffix);
}

QString Dialogs::getOpenFileName(const QString& startName, const QString& filter, const QString& suffix)
{
    return fileDialog(false, startName, filter, suffix);
}

bool Dialogs::openDocument(const QString& path)
{
    if (m_opener) {
        m_opener(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace tw
