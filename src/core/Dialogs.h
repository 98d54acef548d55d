#pragma once
// The program's dialogs as the engines see them, without their widgets: message boxes,
// questions, input boxes, file choosers, the text editor, documents and web addresses, the
// print set-up and the request record. A box is modal and waits for its answer; tests and
// benchmarks install an answerer in its place, so that nothing waits for a user who is not
// there. The windows themselves are shown by the implementation in ui/ (ui/Dialogs.h).
//
// While a box waits, the program may be ended from outside (a kill, a logout): before any box
// or other wait that lets events run, and before any byte goes to the board (an answer tells the
// board its lines are taken), what the program has taken in is written through (`writeThrough`,
// which the program hooks to its logs).

#include "core/NestedWaits.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QDialog;
class QFont;
class QPrinter;

namespace tw {

// The request record: filled by the instructions that ask the user (REQD, MREQ, UMSG, YNRQ),
// read by the request dialogs when they load (they write back only the capped time-out and the
// converted text).
struct RequestRecord {
    QVariant RequestDefault;  // REQD: a number; MREQ: a text
    double RequestTimeout = 0;  // ms
    QString RequestPrompt;
    QString RequestVarIndex;  // MREQ: the macro variable (0 to 100), as text
    double MessageTimeout = 0;  // ms
    QString MessageText;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    using Recorder = std::function<void(const QString& text, const QString& title)>;
    enum class Icon { None, Information, Critical, Exclamation };

    // Set by the program: writes everything the logs hold buffered to their files; tells the
    // text of a box that is not shown (see BoxUp).
    struct Hooks {
        std::function<void()> writeThrough;
        std::function<void(const QString& text)> notShown;
    } hooks;
    // A box opens at once, over any box that is up: the board's lines go on being taken under
    // it, and a box that one of them asks for opens over it in turn. Each box is a wait of the
    // one bound (core/NestedWaits): a line's box beyond it is refused (BoxUp throws), and a box
    // beyond it that is no line's (the link's, a timer's) is not shown: its text goes to
    // `notShown`, and it answers as if cancelled. Made right before every window of these
    // dialogs and every request dialog waited for is shown (an answerer that stands in shows
    // none), and kept while it is up. A box counts until its wait has returned, answered or not.
    class BoxUp {
    public:
        explicit BoxUp(Dialogs& d) : m_dialogs(d), m_outer(d.m_boxUp), m_wait(d.m_waits) { d.m_boxUp = this; }
        ~BoxUp() { m_dialogs.m_boxUp = m_outer; }
        BoxUp(const BoxUp&) = delete;
        BoxUp& operator=(const BoxUp&) = delete;
        // False beyond the bound: the box is not shown.
        bool mayShow() const { return !m_wait.beyondBound(); }
        // Answered (its window closed): no pass takes a line in its event loop until it has
        // ended, so that the answer's lines run after it (see NestedWaits::Wait::answered).
        void answered() { m_wait.answered(); }

    private:
        Dialogs& m_dialogs;
        BoxUp* const m_outer;
        NestedWaits::Wait m_wait;
    };
    // The one bound on nested waits, boxes and every other wait alike.
    NestedWaits& waits() { return m_waits; }
    // Called before every box of these dialogs, by any other wait that lets events run, and by
    // the link before it sends.
    void writeThrough()
    {
        if (hooks.writeThrough)
            hooks.writeThrough();
    }

    // Shows text with an OK button; title empty: the program's title.
    void msgBox(const QString& text, const QString& title = {}, Icon icon = Icon::None);
    // The same with the critical icon.
    void msgBoxCritical(const QString& text, const QString& title = {}) { msgBox(text, title, Icon::Critical); }

    void setRecorder(Recorder r) { m_recorder = std::move(r); }

    // A question with Yes and No buttons: true on Yes. Tests install an answerer that scripts
    // the user's answer. `answered`, when given, acts on the answer the moment it is given,
    // before the call returns: a box opened over this one later holds the return, not that.
    using YesNoAnswerer = std::function<bool(const QString& text, const QString& title)>;
    using Answered = std::function<void(bool yes)>;
    bool msgBoxYesNo(const QString& text, const QString& title = {}, Icon icon = Icon::None,
                     const Answered& answered = {});
    void setYesNoAnswerer(YesNoAnswerer a) { m_yesNo = std::move(a); }

    // An input box: the typed answer, empty on Cancel. Tests install an answerer.
    using Answerer = std::function<QString(const QString& prompt, const QString& defaultAnswer)>;
    QString inputBox(const QString& prompt, const QString& defaultAnswer = {}, const QString& title = {});
    void setAnswerer(Answerer a) { m_answerer = std::move(a); }
    // The same with the box's title as it would show (the program's title when none is given),
    // for tests that check the title; it takes precedence over the plain answerer.
    using TitledAnswerer = std::function<QString(const QString& prompt, const QString& defaultAnswer, const QString& title)>;
    void setTitledAnswerer(TitledAnswerer a) { m_titledAnswerer = std::move(a); }

    // A Yes/No box: true on Yes (the same question as msgBoxYesNo, without an icon).
    bool yesNo(const QString& text, const QString& title = {}, const Answered& answered = {})
    {
        return msgBoxYesNo(text, title, Icon::None, answered);
    }

    // The request record of the request dialogs (ui/RequestDialogs).
    RequestRecord request;
    // Called with every request dialog once it is shown, so that a test can answer it as a
    // user would (type, press its button) or leave it open.
    using RequestScript = std::function<void(QDialog& dialog)>;
    void setRequestScript(RequestScript s) { m_requestScript = std::move(s); }
    void requestShown(QDialog& dialog)
    {
        if (m_requestScript)
            m_requestScript(dialog);
    }

    // The open-file dialog, the one service behind every open dialog of the program: the chosen
    // file's path (of this system), empty on Cancel. `filter` is in the file dialog's form
    // ("Macros (*.twm);;All Files (*)"); `suffix` is added to a typed name without one. With
    // createPrompt a name that does not exist may be chosen: the user is asked whether to create
    // it, and No counts as Cancel (the file itself is not created). Otherwise the file must exist.
    // Tests install an answerer that is given the start name.
    using FileAnswerer = std::function<QString(const QString& startName)>;
    QString openFile(const QString& startName, const QString& filter, const QString& suffix, bool createPrompt = false);
    QString openFileName(const QString& startName, const QStringList& filters, const QString& defaultSuffix)
    {
        return openFile(startName, filters.join(QStringLiteral(";;")), defaultSuffix);
    }
    QString getOpenFileName(const QString& startName, const QString& filter, const QString& suffix)
    {
        return openFile(startName, filter, suffix);
    }
    void setFileAnswerer(FileAnswerer a) { m_fileAnswerer = std::move(a); }
    // The save dialog: the chosen file, empty when cancelled. It asks before replacing an
    // existing file and adds `suffix` to a name without one. A chooser installed by a test
    // answers both the save and the open dialogs (the latest of chooser and answerer wins).
    using FileChooser = std::function<QString(bool save, const QString& startName)>;
    QString getSaveFileName(const QString& startName, const QString& filter, const QString& suffix);
    void setFileChooser(FileChooser c);

    // Starts the text editor on a file and does not wait; a file that does not exist is handed
    // over all the same. False when no editor could be started; the user is not told. Tests
    // install a launcher that records and answers for the editor.
    using Launcher = std::function<bool(const QString& path)>;
    bool launchTextEditor(const QString& path);
    void setTextEditorLauncher(Launcher l) { m_editorLauncher = std::move(l); }
    // The same, and when no editor could be started a box tells the user, naming the file and
    // how to choose the editor.
    bool openInTextEditor(const QString& path);

    // Opens a document with the program the system associates with it: false when the system
    // could not hand it over. Tests install an opener (which always succeeds).
    using Opener = std::function<void(const QString& path)>;
    bool openDocument(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }
    void setOpener(Opener o);
    // Opens a file URL or a web address through the desktop: false when it could not be handed
    // over. Documents go the same way. Tests install a handler that records the address and
    // answers for the desktop.
    using UrlHandler = std::function<bool(const QUrl& url)>;
    bool openUrl(const QUrl& url)
    {
        if (!url.isValid())
            return false;
        return m_urlHandler ? m_urlHandler(url) : openOnDesktop(url);
    }
    void setUrlOpener(UrlHandler h) { m_urlHandler = std::move(h); }

    // The print set-up dialog on the program's printer, which keeps what is chosen there: false
    // when it was cancelled. Tests install an answerer in its place.
    using PrintSetup = std::function<bool(QPrinter& printer)>;
    bool printSetup(QPrinter& printer)
    {
        writeThrough();
        if (m_printSetup)
            return m_printSetup(printer);
        const BoxUp up(*this);
        return up.mayShow() && pageSetup(printer);
    }
    void setPrintSetup(PrintSetup s) { m_printSetup = std::move(s); }

    // The font dialog (scalable fonts only) preset from `font`, which gets the choice: false,
    // and `font` unchanged, when cancelled. Tests install an answerer in its place.
    using FontAnswerer = std::function<bool(QFont& font)>;
    bool chooseFont(QFont& font)
    {
        writeThrough();
        if (m_fontAnswerer)
            return m_fontAnswerer(font);
        const BoxUp up(*this);
        return up.mayShow() && pickFont(font);
    }
    void setFontAnswerer(FontAnswerer a) { m_fontAnswerer = std::move(a); }

protected:
    Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // The box being shown: the innermost BoxUp, made by the call that shows the window. Its
    // window tells it when it is answered.
    BoxUp* shownBox() const { return m_boxUp; }

    // The windows themselves, shown when no answerer stands in. `title` is never empty. Each
    // window tells the box shown (shownBox) when it is answered.
    virtual void showMessage(const QString& text, const QString& title, Icon icon) = 0;
    // `answered` (may be empty) gets the answer as it is given.
    virtual bool askYesNo(const QString& text, const QString& title, Icon icon, const Answered& answered) = 0;
    // The typed answer; empty on Cancel.
    virtual QString askText(const QString& prompt, const QString& defaultAnswer, const QString& title) = 0;
    // anyName: a name that does not exist may be chosen. Empty on Cancel.
    virtual QString chooseOpenFile(const QString& startName, const QString& filter, const QString& suffix,
                                   bool anyName) = 0;
    virtual QString chooseSaveFile(const QString& startName, const QString& filter, const QString& suffix) = 0;
    // False when no editor could be started.
    virtual bool startTextEditor(const QString& path) = 0;
    virtual bool openOnDesktop(const QUrl& url) = 0;
    virtual bool pageSetup(QPrinter& printer) = 0;
    virtual bool pickFont(QFont& font) = 0;

private:
    PrintSetup m_printSetup;
    FontAnswerer m_fontAnswerer;
    RequestScript m_requestScript;
    FileChooser m_chooser;
    Launcher m_editorLauncher;
    UrlHandler m_urlHandler;

    Recorder m_recorder;
    Answerer m_answerer;
    TitledAnswerer m_titledAnswerer;
    YesNoAnswerer m_yesNo;
    FileAnswerer m_fileAnswerer;
    NestedWaits m_waits;
    BoxUp* m_boxUp = nullptr;

    // A box beyond the bound, not shown: its text is told.
    void notShown(const QString& text)
    {
        if (hooks.notShown)
            hooks.notShown(text);
    }
};

}  // namespace tw
