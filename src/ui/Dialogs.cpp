#include "ui/Dialogs.h"

#include "core/SettingsStore.h"

#include <QMessageBox>

namespace tw {

void Dialogs::msgBox(const QString& text, const QString& title, Icon icon)
{
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_recorder) {
        m_recorder(text, t);
        return;
    }
    QMessageBox box(icon == Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon, t, text,
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace tw
