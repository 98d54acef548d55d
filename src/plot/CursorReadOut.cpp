#include "plot/CursorReadOut.h"

#include "core/App.h"
#include "core/MainWindow.h"
#include "core/TextNum.h"
#include "plot/Plot.h"

#include <cmath>

namespace tw {

QString plotTimeText(double t, bool realTime, const QDateTime& base)
{
    if (t < 0 || !realTime)
        return format(t, u"0.00");
    // One truncated count of hundredths feeds both parts (the allowance keeps 0.29, not exact
    // in binary, from reading 0.28).
    const double hundredthsTotal = std::floor(t * 100.0 + 1e-6);
    const double whole = std::floor(hundredthsTotal / 100.0);
    const int rest = int(hundredthsTotal - whole * 100.0);
    const QDateTime start = base.isValid() ? base : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime instant = start.addMSecs(qint64(hundredthsTotal) * 10);
    return formatDateTime(instant, u"hh:mm:ss") + u'.' + QString::number(rest).rightJustified(2, u'0');
}

QString Plot::CRealT(double t)
{
    return plotTimeText(t, m_app.mainWindow().isChecked(QStringLiteral("mnuRealTime")), time.realTimeBase);
}

void CursorReadOutRecord::set(const CursorReadOut& v)
{
    if (v == m_values)
        return;
    m_values = v;
    for (const Listener& l : m_listeners)
        l(m_values);
}

}  // namespace tw
