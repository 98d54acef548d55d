// The sub-commands that give objects their behaviour or take them away: CODE (also for the
// special objects), UPDATE, RUN, DELETE and VISIBLE.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"

namespace tw {

namespace {

// The code an instruction carries: its text less every occurrence of its own head part (as
// written) followed by "=".
QString codeText(const ObjectCall& call)
{
    const qsizetype eq = call.data.indexOf(u'=');
    if (eq < 0)
        return call.data;
    QString text = call.data;
    text.remove(call.data.left(eq + 1));
    return text;
}

}  // namespace

void registerCodeCommands(Objects& objects)
{
    objects.registerSubCommand(QStringLiteral("CODE"), [&objects](ObjectCall& call) {
        const QString code = codeText(call);
        const QString head = ucase(call.head);
        if (head == QLatin1String("OTIMER1"))
            objects.PTimer[1].tag = code;
        else if (head == QLatin1String("OTIMER0"))
            objects.PTimer[0].tag = code;
        else if (head == QLatin1String("OBACK"))
            objects.oBackCode = code;
        else if (head == QLatin1String("OANALOG"))
            objects.oAnalogCode = code;
        else if (head == QLatin1String("OMESSAGE"))
            objects.oMessageCode = code;
        else if (head == QLatin1String("ORESET"))
            objects.oResetCode = code;
        // An object bearing a special name gets the code as well.
        call.forEachMatch([&](int i) { objects.table().record(i).code = code; });
    });

    objects.registerSubCommand(QStringLiteral("UPDATE"), [&objects](ObjectCall& call) {
        const QString code = codeText(call);
        call.forEachMatch([&](int i) { objects.table().record(i).updateCode = code; });
    });

    // Each object's code goes in front of the waiting lines: the last one queued runs first.
    objects.registerSubCommand(QStringLiteral("RUN"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) {
            const PlotObjRec& rec = objects.table().record(i);
            queueEventCode(objects.app(), Objects::preparedCode(rec.code, rec.name, Objects::CodeCaller::Run));
        });
    });

    // The records above a removed one move down: the same index is looked at again.
    objects.registerSubCommand(QStringLiteral("DELETE"), [&objects](ObjectCall& call) {
        ObjectTable& t = objects.table();
        for (int i = 1; i <= t.ObjCount;) {
            if (!nameMatches(t.record(i).name, call.head, call.rule)) {
                ++i;
                continue;
            }
            call.notHandled = false;
            objects.removeObject(i);
        }
    });

    objects.registerSubCommand(QStringLiteral("VISIBLE"), [&objects](ObjectCall& call) {
        call.forEachMatch([&](int i) {
            const std::optional<bool> on = toBool(call.field(1));
            if (!on)
                throw RunError(RunError::TypeMismatch);
            const PlotObjRec& rec = objects.table().record(i);
            if (!rec.control)
                throw RunError(RunError::ObjectNotSet);
            rec.control->setVisible(*on);
        });
    });
}

}  // namespace tw
