#pragma once
// The writers that put text into the receive buffer `rawdatain`. Text put in front runs before
// every line that was waiting (device lines included); two texts put in front one after the
// other run in reverse order; text put in front, and text put at the end, never touches the
// incomplete device line at the end. Device text is appended with
// `rawdatain().appendFromDevice` (the link's delivery).

#include "link/ReceiveBuffer.h"

#include <QString>
#include <functional>

namespace tw {

class EngineContext;

// rdata with every "(ER)" deleted, then CR LF, in front of the buffer. In brace mode:
// "{" rdata "}" CR in front, with the CRs of rdata deleted and "(ER)" turned into CR. The text is
// the program's own unless `kind` says where it entered (see ReceiveBuffer::Local).
void addRaw(EngineContext& app, const QString& rdata, ReceiveBuffer::Local kind = ReceiveBuffer::Local::Own);
// What an event runs: the code an object keeps (its event code, the special objects', the
// timers', the object area's, the reset's) when the object acts, and the routines the program
// runs on an event (".RESET", ".TIMER", ".DblCLICK"). Queued in front as addRaw queues it, as
// the program's own text: the code is the program's to keep, whatever put it there (the user's
// windows, a plot file, a built macro, a board while the trap was off); what its expansion adds
// is checked. Nothing is queued while eventsHeld.
void queueEventCode(EngineContext& app, const QString& code);
// The same for code expanded as it is queued (a meter's or gauge's alarm takes the values of that
// moment): `expand` gives the text queued, marked by expandedKind.
void queueEventCode(EngineContext& app, const QString& code, const std::function<QString(const QString&)>& expand);
// Events are held while a plot file's line runs (with the maximum's rules after it), and outside
// every line while a plot file is opened and until the window has settled after it: what the
// file sets is the state it saved, and an object's code runs when the object next acts (a click,
// a board's line, a tick, a reset of the user's), never because a file was opened.
bool eventsHeld(EngineContext& app);
// The mark of a text the program queues after expanding it on the way (a condition's chosen
// instruction, an alarm's code): its own for the letters `before` held as it entered; a letter
// the expansion added leaves the line to the trap, as any line's expansion is.
ReceiveBuffer::Local expandedKind(QStringView before, QStringView text);
// The outside callers' entry points.
void Queue(EngineContext& app, const QString& rdata);          // addRaw(rdata)
void QueueFront(EngineContext& app, const QString& qstr);      // qstr CR in front ("(ER)" untouched)
void QueueBack(EngineContext& app, const QString& qstr);       // CR LF qstr CR LF at the end (append)

}  // namespace tw
