#pragma once
// Message boxes of the program. A box is modal and waits for OK; tests and benchmarks install
// a recorder in its place, so that nothing waits for a user who is not there.

#include <QString>
#include <functional>

namespace tw {

class Dialogs {
public:
    using Recorder = std::function<void(const QString& text, const QString& title)>;
    enum class Icon { None, Information };

    // Shows text with an OK button; title empty: the program's title.
    void msgBox(const QString& text, const QString& title = {}, Icon icon = Icon::None);

    void setRecorder(Recorder r) { m_recorder = std::move(r); }

private:
    Recorder m_recorder;
};

}  // namespace tw
