// Objects as others reach them: the main window's public operations (run an object's code, open
// the editor on it, read the count, kind and name) and the code the data lines queue.

#include "core/EngineContext.h"
#include "core/TextNum.h"
#include "link/ReceiveQueue.h"
#include "objects/Objects.h"

namespace tw {

namespace {

// A special object's code for the queue: its line marks, in any letter case, become line
// breaks; it has no own name to put in.
QString specialCode(const QString& code)
{
    return replacedCI(code, u"(ER)", u"\r");
}

}  // namespace

void Objects::runControlCode(int index)
{
    const PlotObjRec& rec = m_table.record(index);
    queueEventCode(m_app, preparedCode(rec.code, rec.name, CodeCaller::RunControlCode));
}

void Objects::getControls(int index, QString& kind, QString& name) const
{
    const PlotObjRec& rec = m_table.record(index);
    if (index > m_table.ObjCountCopy)
        return;
    kind = rec.kind;
    name = rec.name;
}

const Objects::ArrivalObjects& Objects::arrivalObjects()
{
    ArrivalObjects& a = m_arrival;
    if (a.generation == m_table.generation() && a.count == m_table.ObjCount)
        return a;
    a.analog.clear();
    a.digital.clear();
    a.message.clear();
    for (int i = 1; i <= m_table.ObjCount; ++i) {
        const QString& name = m_table.record(i).name;
        if (containsCI(name, u"DA_"))
            a.analog.push_back(i);
        if (containsCI(name, u"DB_"))
            a.digital.push_back(i);
        if (containsCI(name, u"DM_"))
            a.message.push_back(i);
    }
    a.generation = m_table.generation();
    a.count = m_table.ObjCount;
    return a;
}

void Objects::queueArrivalCode(const std::vector<int>& indexes, CodeCaller caller)
{
    for (int i : indexes) {
        const PlotObjRec& rec = m_table.record(i);
        queueEventCode(m_app, preparedCode(rec.code, rec.name, caller));
    }
}

void Objects::analogArrival()
{
    // Queued also when empty: the pass drops the empty line.
    queueEventCode(m_app, specialCode(oAnalogCode));
    queueArrivalCode(arrivalObjects().analog, CodeCaller::AnalogArrival);
}

void Objects::digitalArrival() { queueArrivalCode(arrivalObjects().digital, CodeCaller::DigitalArrival); }

void Objects::messageArrival() { queueArrivalCode(arrivalObjects().message, CodeCaller::MessageArrival); }

void Objects::messageCode() { queueEventCode(m_app, specialCode(oMessageCode)); }

}  // namespace tw
