#pragma once
// Message boxes of the program. A box is modal and waits for OK; tests and benchmarks install
// a recorder in its place, so that nothing waits for a user who is not there.

#include <QString>
#include <functional>

namespace tw {

class Dialogs {
public:
    using Recorder = std::function<void(const QString& text, const QString& title)>;
    enum class Icon { None, Information, Critical };

    // Shows text with an OK button; title empty: the program's title.
    void msgBox(const QString& text, const QString& title = {}, Icon icon = Icon::None);
    // The same with the critical icon.
    void msgBoxCritical(const QString& text, const QString& title = {}) { msgBox(text, title, Icon::Critical); }

    void setRecorder(Recorder r) { m_recorder = std::move(r); }

    // An input box: the typed answer, empty on Cancel. Tests install an answerer.
    using Answerer = std::function<QString(const QString& prompt, const QString& defaultAnswer)>;
    QString inputBox(const QString& prompt, const QString& defaultAnswer = {}, const QString& title = {});
    void setAnswerer(Answerer a) { m_answerer = std::move(a); }

    // A Yes/No box: true on Yes. Tests install an asker in its place.
    using Asker = std::function<bool(const QString& text)>;
    bool yesNo(const QString& text, const QString& title = {});
    void setAsker(Asker a) { m_asker = std::move(a); }

    // The prompt of the request dialogs (YNRQ sets it to its question).
    QString RequestPrompt;

private:

    Recorder m_recorder;
    Answerer m_answerer;
    Asker m_asker;
};

}  // namespace tw
