#include "ui/Dialogs.h"

#include "core/SettingsStore.h"

#include <QInputDialog>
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

bool Dialogs::yesNo(const QString& text, const QString& title)
{
    if (m_asker)
        return m_asker(text);
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    QMessageBox box(QMessageBox::NoIcon, t, text, QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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

}  // namespace tw
