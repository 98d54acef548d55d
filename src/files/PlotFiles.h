#pragma once
// Plot files: the writer `SavePlot`, the reader `OpenPlot` (the current layout and the older
// ones), and the settings text `BuildData` that both the plot file and the macro editor use.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace tw {

class EngineContext;
struct GivenFile;

// Call points into parts of the program that own what plot files read and write. An unset
// hook falls back as its comment says until its owner sets it.
struct PlotFileHooks {
    // Objects: the objects text `BuildObj`(Saving). Unset: no objects record is written.
    std::function<QString(bool saving)> BuildObj;
    // Objects: whether an object line ("!POBJ", "!O ", "@POBJ") read from a plot file may run.
    // Unset: such lines are skipped.
    std::function<bool(const QString& line)> objectLineAllowed;
    // Messages window: the entries of `lstMsgs`, emptying it, adding one entry. Unset: no
    // entries, nothing kept.
    std::function<QStringList()> messages;
    std::function<void()> clearMessages;
    std::function<void(const QString& text)> addMessage;
    // The file-access guard `CheckKill`: true when the file may be written. Unset: allowed.
    std::function<bool(const GivenFile& file)> CheckKill;
    // Values window: its five boxes txtMaxTime, txtMaxVal, txtMinTime, txtMinVal, txtAverage.
    std::function<void(const QStringList& texts)> showValueBoxes;
    // Values window: the label `lblData`(n) and the value box `txtGetD`(n). Unset: their start
    // texts "Data " & n and "0".
    std::function<QString(int n)> lblData;
    std::function<QString(int n)> txtGetD;
    // Macro runner: `MacRun`(False) on the file named in the main window's CommonDialog2 (the
    // macro runs without being loaded into the editor). Unset: nothing runs.
    std::function<void()> runMacroFile;
    // Macro runner: the interval of the macro timer `tmrMac` in ms. Unset: its start, 10000.
    std::function<double()> macroTimerInterval;
    // Macro editor: reads and sets its boxes by name ("chkComments" gives "1" or "0", "txtDef"
    // its text with CR LF line ends). Unset: the empty text, and nothing is set.
    std::function<QString(const QString& box)> macroBox;
    std::function<void(const QString& box, const QString& value)> setMacroBox;
    // The program: an opening has ended (LineState::openingSettles is set from its first line);
    // the flag is cleared once the window has settled after it (the caller's redraw, the layout,
    // the focus changes). Unset: cleared at once.
    std::function<void()> openingEnded;
};

class PlotFiles {
public:
    explicit PlotFiles(EngineContext& app);

    PlotFileHooks hooks;
    // What the status line says again once the window has settled after an opening (the
    // caller's redraw clears it): a data log the opening closed. Empty: nothing.
    QString noteAfterOpening;

    // Writes the plot file `target` (a path in the program's Windows form). Throws on failure;
    // a failed save leaves an existing file as it was.
    void SavePlot(const QString& target);
    // Reads the plot file named in the main window's CommonDialog1. Throws when the file cannot
    // be used; the current plot is then left as it was.
    void OpenPlot();
    // The settings text; the form follows ProgramState::Saving (set: plot-file form).
    QString BuildData();

    // The file name the "SAVP" instruction saves to, from its parameter text. `given` (when
    // asked for) receives the part of it that the parameter or the plot title gives: all of it
    // but the program's Data folder, which is the program's own.
    QString savpFileName(const QString& param, QString* given = nullptr);
    // Where a plot file dialog starts, from the name the dialog keeps (in the program's Windows
    // form or this system's): that name as a path of this system when it has its own folder,
    // else in the program's Data folder, where the program puts plot files. Never a name left
    // to the process's current folder.
    QString dialogStart(const QString& kept) const;

    // The line a plot file may run, or false with the line to report. Read as the pass runs
    // it; what runs is judged again where it acts (keywordAllowed, Objects::fileMayRun,
    // Drawing::DrawData): this check reports a refused line before any of it runs.
    bool lineAllowed(const QString& line) const;
    // The "!" keywords a plot file may run: those the program writes into one (its settings, its
    // objects' lines, "!AWTH"). No drawing instruction but that one.
    static bool keywordAllowed(const QString& keyword);
    // Whether a drawing-list entry of a plot file may be kept: a redraw replays it as the "@"
    // line of its keyword (whatever its first character), so it is held to that line's rule.
    bool drawingEntryAllowed(const QString& entry) const;
    // A point's text as a plot file may bring it in: a redraw and the player replay a text that
    // begins with "^" as its drawing line, so it is held to the rule of the kept drawings. A
    // refused one comes back as no text (the point's time, stamp, flag and tag stay), reported
    // once for the opening: `refused` holds the texts reported so far.
    QString pointTextKept(const QString& text, QSet<QString>& refused) const;

    // The macro editor's boxes as BuildData sees them.
    QString macroBox(const QString& box);
    void setMacroBox(const QString& box, const QString& value);

private:
    // The opening's first step: every default restored (`newplot`), which is the opening's from
    // its start until the window has settled (LineState::openingSettles). A data log the
    // defaults close is told by the new plot, in the opening's words.
    void restoreDefaults();
    void openCurrent(const QString& text);
    void openLegacy(const QString& version, const QString& text);

    EngineContext& m_app;
    bool m_opening = false;  // an opening is under way
};

}  // namespace tw
