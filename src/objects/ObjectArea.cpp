// The object area's own events and the timer objects' ticks: a drop makes a new object from a
// palette sample or an add-in file, or moves an object; the pointer's moves show where it is
// and record the background point; a release on the background queues the background's code;
// a tick queues the timer's code. Everything runs between instructions; only the drop runs an
// instruction itself, at once.

#include "core/EngineContext.h"
#include "core/TextNum.h"
#include "link/ReceivePump.h"
#include "link/ReceiveQueue.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectDrag.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"

#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

float clampPct(double v) { return float(std::clamp(v, 0.0, 100.0)); }

// The whole part of a coordinate as instruction text.
QString wholeText(double v) { return QString::number(qint64(vbInt(v))); }

}  // namespace

void Objects::PicBack_DragDrop(const QMimeData* data, double x, double y)
{
    const ObjectDrag drag = ObjectDrag::read(data);
    QString head;
    switch (drag.source) {
    case ObjectDrag::Source::Sample:
        // The head of the creation line that a kind's palette sample builds.
        for (const ObjectKind& kind : m_kinds)
            if (!kind.sample.isEmpty() && drag.text == kind.sample) {
                head = drag.text;
                break;
            }
        if (head.isEmpty())
            return;
        break;
    case ObjectDrag::Source::AddinFile:
        // The editor lists add-in files as T.so: the head names T.
        head = replaced(drag.text.endsWith(QLatin1String(".so")) ? drag.text.chopped(3) : drag.text, u".ocx", u"")
               + QStringLiteral("_OBJ.");
        break;
    case ObjectDrag::Source::Object: {
        QWidget* widget = m_dragWidget.data();
        if (!widget || drag.text != m_dragKey)
            return;
        m_dragWidget.clear();
        m_dragKey.clear();
        // The top-left corner goes to the drop point in whole percent; the size stays.
        const double left = vbInt(x);
        const double top = vbInt(y);
        bool moved = false;
        for (int i = 1; i <= m_table.ObjCount; ++i) {
            PlotObjRec& rec = m_table.record(i);
            if (rec.widget() != widget)
                continue;
            if (!moved && rec.control) {
                const QRectF place = rec.control->place();
                rec.control->setPlace(QRectF(left, top, place.width(), place.height()));
                moved = true;
            }
            rec.topPct = float(top);
            rec.leftPct = float(left);
            m_table.ObjCurrent = i;
        }
        int current = 0;
        m_host.Load_object(current);
        return;
    }
    case ObjectDrag::Source::None:
    case ObjectDrag::Source::Swatch:
    case ObjectDrag::Source::Reference:
    case ObjectDrag::Source::File:
        return;
    }

    // A new object named after the count, created at once; its failure is the instruction's
    // own report, and the editor shows the last object either way.
    const QString n = QString::number(m_table.ObjCountCopy + 1);
    PlotObj(head + QStringLiteral("Obj") + n + u'=' + wholeText(x) + u',' + QString::number(100 - qint64(vbInt(y))));
    m_table.ObjCurrent = m_table.ObjCountCopy;
    if (QTimer* pump = m_app.pump().Timer3; pump && !pump->isActive())
        pump->start();
    int current = 0;
    m_host.Load_object(current);
    m_host.focusEditorName();
}

void Objects::PicBack_MouseMove(int button, int, double x, double y)
{
    m_host.setBackPoint(format(x, u"0.0"), format(100 - y, u"0.0"));
    if (button != 1)
        return;
    BackPointX = clampPct(x);
    BackPointY = 100 - clampPct(y);
}

void Objects::PicBack_MouseUp(int button, int shift, double x, double y)
{
    if (button == 2 && shift == 1) {
        if (m_host.toolbarVisible())
            m_host.showEditor();
        return;
    }
    if (button == 2 && shift == 0)
        return;
    BackPointX = clampPct(x);
    BackPointY = 100 - clampPct(y);
    queueEventCode(m_app, preparedCode(oBackCode, variantText(m_table.ObjCurName), false, true));
}

void Objects::PTimer_Timer(int index)
{
    const TimerObject& t = PTimer.at(size_t(index));
    queueEventCode(m_app, replaced(t.tag, u"(ER)", u"\r\n"));
}

std::unique_ptr<QMimeData> Objects::objectDragData(const QWidget* widget)
{
    const int i = m_table.indexOf(widget);
    if (i == 0)
        return nullptr;
    const auto& control = m_table.record(i).control;
    if (!control || control->dragMode() != 1)
        return nullptr;
    m_dragWidget = const_cast<QWidget*>(widget);
    // A key of this drag only: data from elsewhere cannot name our widgets.
    m_dragKey = QString::number(QRandomGenerator::global()->generate64(), 16);
    return ObjectDrag::object(m_dragKey);
}

void Objects::objectAreaValue(const QString& upperName, QString& value) const
{
    if (upperName.contains(QLatin1String("OBACK.X")))
        value = format(BackPointX, u"0.#");
    if (upperName.contains(QLatin1String("OBACK.Y")))
        value = format(BackPointY, u"0.#");
}

}  // namespace tw
