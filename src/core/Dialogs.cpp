#include "core/Dialogs.h"

#include "core/SettingsStore.h"

#include <QFileInfo>

namespace tw {

void Dialogs::msgBox(const QString& text, const QString& title, Icon icon)
{
    writeThrough();
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_recorder) {
        m_recorder(text, t);
        return;
    }
    const BoxUp up(*this);
    if (!up.mayShow())
        return notShown(text);
    showMessage(text, t, icon);
}

bool Dialogs::msgBoxYesNo(const QString& text, const QString& title, Icon icon, const Answered& answered)
{
    writeThrough();
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_yesNo) {
        const bool yes = m_yesNo(text, t);
        if (answered)
            answered(yes);
        return yes;
    }
    const BoxUp up(*this);
    if (!up.mayShow()) {
        notShown(text);
        return false;
    }
    // What the answer queues is taken once the box's wait has returned (see BoxUp::answered),
    // or at once by the passes under a box opened over this one since.
    return askYesNo(text, t, icon, answered);
}

QString Dialogs::inputBox(const QString& prompt, const QString& defaultAnswer, const QString& title)
{
    writeThrough();
    const QString t = title.isEmpty() ? SettingsStore::titleApp() : title;
    if (m_titledAnswerer)
        return m_titledAnswerer(prompt, defaultAnswer, t);
    if (m_answerer)
        return m_answerer(prompt, defaultAnswer);
    const BoxUp up(*this);
    if (!up.mayShow()) {
        notShown(prompt);
        return {};
    }
    return askText(prompt, defaultAnswer, t);
}

QString Dialogs::openFile(const QString& startName, const QString& filter, const QString& suffix, bool createPrompt)
{
    writeThrough();
    QString chosen;
    if (m_fileAnswerer) {
        chosen = m_fileAnswerer(startName);
    } else {
        // The inner scope ends this wait before the question below opens its own BoxUp; otherwise
        // the two would count as nested.
        const BoxUp up(*this);
        if (up.mayShow())
            chosen = chooseOpenFile(startName, filter, suffix, createPrompt);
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
    // `false` marks an open request, `true` in getSaveFileName a save. An empty chooser also
    // clears an answerer set through setFileAnswerer.
    m_fileAnswerer = c ? FileAnswerer([c](const QString& start) { return c(false, start); }) : FileAnswerer();
}

QString Dialogs::getSaveFileName(const QString& startName, const QString& filter, const QString& suffix)
{
    writeThrough();
    if (m_chooser)
        return m_chooser(true, startName);
    const BoxUp up(*this);
    // There is no message text to pass to `notShown`, so a refusal looks just like Cancel.
    return up.mayShow() ? chooseSaveFile(startName, filter, suffix) : QString();
}

bool Dialogs::launchTextEditor(const QString& path)
{
    return m_editorLauncher ? m_editorLauncher(path) : startTextEditor(path);
}

bool Dialogs::openInTextEditor(const QString& path)
{
    if (launchTextEditor(path))
        return true;
    msgBox(QStringLiteral("No text editor could be started for %1\n"
                          "Set the environment variable TRACEWELL_TEXT_EDITOR to the editor's program.")
               .arg(path),
           {}, Icon::Exclamation);
    return false;
}

void Dialogs::setOpener(Opener o)
{
    if (!o) {
        m_urlHandler = {};
        return;
    }
    // Shares its slot with setUrlOpener, so the later call wins. A file URL arrives as a plain
    // local path, a web address as its full text.
    m_urlHandler = [o](const QUrl& url) {
        o(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return true;
    };
}

}  // namespace tw
