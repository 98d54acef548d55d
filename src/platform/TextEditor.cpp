/*
 * Picks one program, by override or by search, then launches it detached from this process.
 */
#include "platform/TextEditor.h"

#include <QProcess>
#include <QStandardPaths>

namespace tw {

bool startTextEditor(const QString& file)
{
    QString program = qEnvironmentVariable("TRACEWELL_TEXT_EDITOR");
    // A variable set to empty text counts as unset.
    if (program.isEmpty()) {
        // Order is preference: with kate and xdg-open both installed, kate is taken.
        for (const char* candidate : {"gedit", "gnome-text-editor", "kate", "kwrite", "mousepad", "pluma", "xed",
                                      "featherpad", "xdg-open"}) {
            program = QStandardPaths::findExecutable(QLatin1String(candidate));
            if (!program.isEmpty())
                break;
        }
    }
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, {file});
}

}  // namespace tw
