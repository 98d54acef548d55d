// Reading a button file into the receive buffer (the button bar's "Load" and "!BUTL").

#include "core/App.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "link/OptionsDialog.h"

#include <QFile>

namespace tw {

// Takes its path from `CommonDialog1.FileName`, which must be set before the call. The whole file
// is read first, so a failed open or read is logged and leaves the receive buffer unchanged.
void OptionsDialog::openBTN()
{
    const QString name = CommonDialog1.FileName;
    m_app.state().ErrContext = QStringLiteral("Button file does not exist ") + name;
    QFile file(m_app.paths().toNative(name));
    if (!file.open(QIODevice::ReadOnly)) {
        m_app.errors().raise(file.errorString());
        m_app.errors().ErrLog();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_app.errors().raise(file.errorString());
        m_app.errors().ErrLog();
        return;
    }
    // Put in front, the file's bytes come before any input already waiting in the buffer.
    m_app.link().rawdatain().prepend(fromBytes(bytes));
}

}  // namespace tw
