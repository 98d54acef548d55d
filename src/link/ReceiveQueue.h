#pragma once
// The writers that put text into the receive buffer `rawdatain`. Text put in front runs before
// every line that was waiting (device lines included); two texts put in front one after the
// other run in reverse order; text put in front never touches the incomplete device line at
// the end. Device text is appended with `rawdatain().appendFromDevice` (the link's delivery).

#include "link/ReceiveBuffer.h"

#include <QString>

namespace tw {

class EngineContext;

// rdata with every "(ER)" deleted, then CR LF, in front of the buffer. In brace mode:
// "{" rdata "}" CR in front, with the CRs of rdata deleted and "(ER)" turned into CR. `kind`
// Own: a line the user composed in one of the program's windows (see ReceiveBuffer::Local).
void addRaw(EngineContext& app, const QString& rdata, ReceiveBuffer::Local kind = ReceiveBuffer::Local::Checked);
// Code the program keeps (an object's event code, the special objects' and timers' code, the
// reset code) runs as the program's own text: what it holds passed the character check, or came
// from the user's own windows, when it was stored. What its expansion adds is checked.
constexpr ReceiveBuffer::Local kStoredCode = ReceiveBuffer::Local::Own;
// The outside callers' entry points.
void Queue(EngineContext& app, const QString& rdata);          // addRaw(rdata)
void QueueFront(EngineContext& app, const QString& qstr);      // qstr CR in front ("(ER)" untouched)
void QueueBack(EngineContext& app, const QString& qstr);       // CR LF qstr CR LF at the end

}  // namespace tw
