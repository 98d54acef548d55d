/*
 * Refuses an empty or non-file path, then launches the program detached in its own folder.
 */
#include "platform/Installer.h"

#include <QFileInfo>
#include <QProcess>

namespace tw {

bool startInstaller(const QString& program)
{
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile())
        return false;
    return QProcess::startDetached(program, {}, info.absolutePath());
}

}  // namespace tw
