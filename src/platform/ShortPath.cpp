/*
 * Turns a file path into its absolute folder; a directory yields empty text.
 */
#include "platform/ShortPath.h"

#include <QFileInfo>

namespace tw {

QString shortFolder(const QString& nativeFile)
{
    const QFileInfo info(nativeFile);
    if (!info.isFile())
        return {};
    return info.absolutePath() + u'/';
}

}  // namespace tw
