#include "ui/Dialogs.h"

#include "core/SettingsStore.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tw {

void Dialogs::msgBox(const QString& text, const QString& title) { show(QMessageBox::NoIcon, text, title); }

void Dialogs::msgBoxCritical(const QString& text, const QString& title) { show(QMessageBox::Critical, text, title); }

void Dialogs::show(int icon, const QString& text, const QString& title)
{
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_recorder) {
        m_recorder(text, t);
        return;
    }
    QMessageBox box(QMessageBox::Icon(icon), t, text, QMessageBox::Ok);
    box.exec();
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
