#pragma once
// Program-wide state owned by the application core: the edition and its documents folder, the
// trace switch, start-up flags, fixed message texts, and the main window's public and run-time
// members with their start values. State owned by other subsystems lives with them.

#include <QString>
#include <QVariant>
#include <array>

namespace tw {

class Paths;

struct ProgramState {
    // Program-wide variables.
    QString EditionCode = QStringLiteral("MQ");
    QString DocPath;  // the edition's documents folder, ending in "/" once set
    bool TraceOn = false;
    bool StartupFormDone = false;
    QString ConnectErrorText = QStringLiteral("Port number not available. Please check your setting.");
    QVariant AspectRatio;  // empty or 0 leaves the proportions free
    QString ExitErrorText = QStringLiteral("Please disconnect before exiting.");
    // The main window's unload has begun: the program is ending. The pass it was taken in goes
    // no further and no link opens.
    bool programEnding = false;

    // Public members of the main window.
    QString ErrContext;
    QString PlotTitle;  // set by "TITL"; emptied by the defaults
    QString startUpParams;
    QString StartUpMacT = QStringLiteral("startup.twm");
    QString StartUpMac;
    QString Aunits;
    bool bracecheck = false;
    bool spanSuppress = false;  // the span boxes ignore their clicks while set from code

    // Run-time members initialised by the main window's load.
    bool Saving = false;
    bool redrawEnabled = true;
    bool PlotPageVisible = false;
    bool textObjChanged = false;
    bool objPlotRefresh = false;
    bool objPlotDrawing = false;
    double printSizePercent = 100;
    double maxShiftPercent = 50;
    QString ValueMask = QStringLiteral("0.0");
    double rightGraphicsGap = 1;
    double lastClickX = 255;
    double lastClickY = 255;
    QString CurrentMacroFile;
    // The folder (a path of this system) of the macro file whose lines were last found and
    // queued: the file guard and the picture and sound readers count it as inside. A macro file
    // that is not found leaves it as it was; empty until a macro file runs.
    QString ranMacroFolder;
    bool errorReported = false;
    // The result of the last document opening (APPA) or the process id of the program last
    // started (APPE); empty until then. APPS types into the program it names.
    QVariant lastTaskId;
    double PlotPctWidth = 100;
    double PlotPctHeight = 100;
    bool playerOpen = false;
    // A box of the file-access guard is up, and the lines that keep arriving run under it: a
    // box of the guard that they would raise is not shown over it. What such a box would have
    // guarded is refused and counted here, and told once the box up is answered.
    bool guardBoxUp = false;
    int guardUnasked = 0;
    // The restores of the defaults (New Plot) so far: code that waits can tell that the names
    // and settings it was to set were put back meanwhile.
    unsigned defaultsRestored = 0;
    // The ten user data values 0..9 (the values window shows them).
    std::array<QString, 10> UserFields{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    // The text read by the last "!GRAB", "?" when nothing arrived; empty before the first.
    QString GrabText;
};

// The edition table: documents sub-folder and splash window of each edition code.
struct EditionInfo {
    const char* code;
    const char* docSubFolder;
    const char* splash;  // empty: no splash window
};
const EditionInfo* editionInfo(const QString& code);

// Sets DocPath from the documents folder and the edition's sub-folder and makes the folder
// with any missing parents (a fresh account may have no documents folder yet). False when
// DocPath is set but the folder could not be made.
bool SetupDocFolder(ProgramState& state, const Paths& paths);

}  // namespace tw
