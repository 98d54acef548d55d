// The sub-command "CLEAR" (short form "CLR"): every matching object is emptied by its kind's own
// step; kinds without one (check boxes, sliders, meters, ...) still count as found. No record
// field changes, so a cleared object keeps its value until its next event.

#include "core/RunError.h"
#include "objects/Objects.h"

namespace tw {

void registerClearCommand(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("CLEAR"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) {
            const ObjectKind* kind = objects.kindOf(i);
            if (!kind || !kind->clear)
                return;
            if (!objects.table().record(i).control)
                throw RunError(RunError::ObjectNotSet);
            kind->clear(call, i);
        });
    });
}

}  // namespace tw
