#include "ui/Dialogs.h"

#include "core/SettingsStore.h"

#include <QMessageBox>

namespace tw {

void Dialogs::msgBox(const QString& text, const QString& title)
{
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_recorder) {
        m_recorder(text, t);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, t, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace tw
