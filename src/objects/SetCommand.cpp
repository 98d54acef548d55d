// The sub-command "SET": the special objects (background, timers), then every object whose
// name matches, by its kind's own steps; an add-in control gets the value text whole.

#include "objects/Objects.h"

namespace tw {

void registerSetCommand(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("SET"), [&objects](ObjectCall& call) {
        // Every object that matches is set, also one bearing a special name.
        call.forEachMatch([&](int i) {
            if (call.ended)
                return;
            const PlotObjRec& rec = objects.table().record(i);
            if (rec.kind.contains(QLatin1String("POCX"))) {
                if (objects.addinHooks.setString)
                    objects.addinHooks.setString(i, call.values);
                return;
            }
            const ObjectKind* kind = objects.kindOf(i);
            if (kind && kind->set)
                kind->set(call, i);
        });
    });
}

}  // namespace tw
