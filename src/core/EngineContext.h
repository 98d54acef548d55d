#pragma once
// The program as the engines reach it: the parts they use of one another, the shell, the
// dialogs, the option values and the log list, without any window. `App` implements it, so
// that no engine includes anything from app/ and the include map runs one way, windows on top.
// The core parts it hands out come complete with it.

#include "core/Clock.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

namespace tw {

class Dialogs;
class DeviceComm;
class Drawing;
class FieldSplitter;
class Interpreter;
class Link;
class LinkOptions;
struct LineState;
class LogList;
class Logs;
class MacroEngine;
class MessageList;
class Objects;
class Options;
class Player;
class Plot;
class PlotFiles;
class Printing;
class Programs;
class ReceiveBuffer;
class ReceivePump;
class RequestBoxes;
class Shell;
class Snapshots;
class Sound;
class UserFields;

class EngineContext {
public:
    virtual ~EngineContext() = default;

    // --- Core: paths, the per-user settings, the clock, the program-wide state, the error log.
    virtual const Paths& paths() const = 0;
    virtual SettingsStore& settings() = 0;
    virtual Clock& clock() = 0;
    virtual ProgramState& state() = 0;
    virtual ErrorLog& errors() = 0;

    // --- The windows as the engines see them: the main window's check marks, buttons and
    // panels; the message boxes and file dialogs; the options dialog's settings; the log list;
    // the request dialogs, the messages list and the values window's user fields.
    virtual Shell& shell() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Options& optionValues() = 0;
    virtual LogList& logList() = 0;
    virtual RequestBoxes& requestBoxes() = 0;
    virtual MessageList& messageList() = 0;
    virtual UserFields& userFields() = 0;

    // --- The device link: the receive buffer `rawdatain`, the link, its serial control, the
    // options dialog's link boxes, the field splitter and the pump.
    virtual ReceiveBuffer& rawdatain() = 0;
    virtual Link& link() = 0;
    virtual DeviceComm& deviceComm() = 0;
    virtual LinkOptions& linkOptions() = 0;
    virtual FieldSplitter& fields() = 0;
    virtual ReceivePump& pump() = 0;

    // --- The engines.
    virtual Interpreter& interpreter() = 0;
    // What the pass keeps of the lines it read (the macro values read it).
    virtual LineState& lineState() = 0;
    virtual Plot& plot() = 0;
    virtual Drawing& drawing() = 0;
    virtual MacroEngine& macro() = 0;
    virtual Objects& objects() = 0;
    virtual Logs& logs() = 0;
    virtual PlotFiles& plotFiles() = 0;
    virtual Snapshots& snapshots() = 0;
    virtual Printing& printing() = 0;
    virtual Player& player() = 0;
    virtual Sound& sound() = 0;
    virtual Programs& programs() = 0;

    // Why every default is restored: a new plot (File > New Plot, "!NEWP", the options' Start New
    // Plot, the start), or the first step of opening a plot file. A data log the restore closes
    // is told in the words of each.
    enum class Defaults { NewPlot, Opening };
    // Restores every default (`newplot`).
    virtual void newplot(Defaults why = Defaults::NewPlot) = 0;
};

}  // namespace tw
