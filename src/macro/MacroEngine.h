#pragma once
// The macro engine's root: the macro variables that the whole engine shares. The runner, the
// line expansion and the macro values hang off this object as they are built; the "!MATH"
// evaluator lives in MacMath.

#include "core/KeptFiles.h"
#include "macro/MacValues.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QTimer;

namespace tw {

class EngineContext;

// The macro variables "%m0" to "%m100" (every value is kept as text), the names given to
// them by "MVAR" (name i stands for "%m" & i; only 0 .. MacVarCount-1 are in use) and the
// pointer that "&" stands for, set by "PNTR".
struct MacroVars {
    static constexpr int kVarCount = 101;   // indexes 0..100; 100 is the bracket result slot
    static constexpr int kNameCount = 100;  // indexes 0..99
    std::array<QString, kVarCount> MacVars;
    std::array<QString, kNameCount> MacVarNames;
    int MacVarCount = 0;
    QString MacPointer = QStringLiteral("0");
};

class MacroEngine {
public:
    explicit MacroEngine(EngineContext& app);
    ~MacroEngine();

    MacroVars& vars() { return m_vars; }
    const MacroVars& vars() const { return m_vars; }

    // The macro-value lookup `macValues` (MacValues.h). A name that names no value comes back
    // as itself.
    QString macValues(QString& name) { return m_values.lookup(name); }
    MacValues& values() { return m_values; }

    // Every variable name given by "MVAR" (0 .. MacVarCount-1, in index order, exact case, also
    // inside longer words) replaced by "%m" & its index; a text holding "!MVAR" (any case) is
    // left alone. A name that a later name contains changes that later name too.
    QString replaceNames(QString text) const;

    // What `newplot` resets here: slots 0..99 emptied (slot 100 kept), the names forgotten
    // and the pointer set to 0.
    void newplotReset();

    // --- The runner (MacroRunner.cpp) --------------------------------------------------------
    // Connects the runner to the main window: the defaults' call reset and timer stop, the
    // double clicks on the plot pages, "Run Start-up Macro".
    void wire();

    // The pending call `MacCallText`: "." routine ["%" | "&" index] "," values, or a bare list
    // of values, or empty. `MacRoutineName` is the routine it names ("" runs the whole file).
    QString MacCallText;
    QString MacRoutineName;

    // Splits MacCallText into the routine name and stores its values in the macro variables
    // (with "Use analog data for macro only" also in the channel statistics). A bad index or,
    // under that switch, a value that is not a number throws; values stored before it stay.
    void MacParse();
    // Runs the routine MacCallText names from the file in the main window's macro dialog: its
    // text goes in front of the receive buffer. flag -1 also opens the file in the macro editor.
    void MacRun(int flag);
    // The "MACR" instruction with its parameter text ("[file][.routine][,values]").
    void MACR(const QString& param);
    // How a call "[file][.routine][,values]" splits: the macro file without its extension
    // (a name without its own folder in the program's macro folder; a routine alone: the last
    // macro file, without its own ".TWM"; no file: the default macro file) and the call text
    // that MacParse reads.
    struct Call {
        QString file;
        QString callText;
    };
    Call splitCall(const QString& text) const;
    // The DEFAULT routine of the default macro file for a data or message line, with the
    // line's fields (without CR) as its values.
    void runDefaultRoutine(const QString& values);
    // "Run Start-up Macro": the receive buffer becomes the one "!MACR" line of the start-up
    // macro (waiting lines are dropped).
    void mnuRunSU_Click();

    // The macro timer (10 s, stopped at start): each tick queues the TIMER routine.
    QTimer* tmrMac = nullptr;
    void tmrMac_Timer();
    // Starts (when not running) or stops the macro timer. An interval of 0 means it does not
    // tick, so it is not started then (a 0 ms timer would fire continuously).
    void setMacroTimerEnabled(bool on);
    // Double clicks on the plot pages queue the DBLCLICK routine when "Use .DblClick Routine"
    // is checked.
    void PicData_DblClick();
    void PicData2_DblClick();

    // The macro editor opens a file (`OpenMac` with skipOpening -1, the path and its title);
    // set by the macro editor once it exists.
    std::function<void(const QString& path, const QString& title)> openInEditor;

    // The file a default macro's name stands for, the one every road that runs it reads: the
    // name upper-cased without its own ending ".TWM" or ".TXT" (and nothing else of it: a
    // ".twm" inside the name stays), in the program's macro folder unless it is a full path.
    // Without an ending, in the program's path form: the runner reads it with ".TWM", then in
    // its older form with ".TXT". The no-argument form is the default macro `StartUpMac`'s.
    QString defaultMacroFile(const QString& name) const;
    QString defaultMacroFile() const;
    // Whether the name stands for a macro file (its last part a name, not a folder nor
    // nothing) and both files the runner may read for it lie, once ".." and links are
    // resolved, in the program's macro folder or a folder below it.
    bool defaultMacroInMacroFolder(const QString& name) const;

    // The lookup table file of the default macro: beside its file, with its name and ".TWT".
    // In the program's path form.
    QString lookupTableFile() const;

    // The program folder's macro folder in the program's path form, ending in "\".
    QString macroFolder() const;

    // The macro files read so far: opened and looked up only when they changed on disk.
    const KeptFiles& macroFiles() const { return m_files; }

private:
    // The call's own text split: the file part (without the routine), the call text, and
    // whether the routine stands alone (its "." first: the last macro file's routine).
    struct CallText {
        QString filePart;
        QString callText;
        bool routineAlone = false;
    };
    static CallText splitCallText(const QString& text);
    // The older form of a macro file's path: upper-cased, its own ending ".TWM" (and a ".TXT"
    // before it) replaced by ".TXT". A path without that ending has no older form: it comes
    // back upper-cased.
    static QString olderForm(const QString& path);

    // The default macro's file as a routine that is not found names it: the name as given
    // (blanks around it left out), with the ending read, ".twm" or in the older form ".txt",
    // in lower case where the name did not give it, and without the program's macro folder.
    // The same file as `defaultMacroFile` with that ending, in the letters typed.
    QString defaultMacroNamed(const QString& name, bool older) const;

    QString readMacroFile(const QString& path, bool& missTold);
    void runCall(const QString& text);
    void runCall(const Call& c);
    void macroStatistic(int channel, const QString& value);

    // The names MacRun derives from a file name: the name without the program's macro folder
    // (matched in its case or in any case), the older ".TXT" form, and from the default macro's
    // name its file with ".TWM" and with ".TXT". A routine run for every data line derives the
    // same ones each time, so the last few are kept with what they came from.
    enum class Derived { ShortName, ShortNameAnyCase, OlderForm, DefaultMacro, DefaultMacroOlderForm };
    QString derivedName(Derived how, const QString& from);
    QString deriveName(Derived how, const QString& from) const;
    struct DerivedName {
        Derived how = Derived::ShortName;
        QString from;
        QString name;
    };
    std::array<DerivedName, 6> m_derived;
    size_t m_nextDerived = 0;

    EngineContext& m_app;
    MacroVars m_vars;
    MacValues m_values;
    std::unique_ptr<QObject> m_dblClickFilter;
    KeptFiles m_files;
    QByteArray m_lastBytes;  // the last file's bytes and their text
    QString m_lastText;
    bool m_statsCounted = false;  // the current call's values are already in the statistics
};

}  // namespace tw
