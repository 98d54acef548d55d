#include "plot/Plot.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "plot/Redraw.h"

#include <cmath>

namespace tw {

Plot::Plot(EngineContext& app) : m_app(app)
{
    QWidget* area = app.shell().plotArea();
    PicData = new PictureBox(area);
    PicData->setObjectName(QStringLiteral("PicData"));
    PicData2 = new PictureBox(area);
    PicData2->setObjectName(QStringLiteral("PicData2"));
    // Both pages share one placement; the main window's layout sizes them.
    for (PictureBox* page : {PicData, PicData2})
        if (!area->rect().isEmpty())
            page->setGeometry(area->rect());
    PicData2->hide();
    drawSurface = PicData;
    otherPage = PicData2;
    for (int i = 0; i <= 9; ++i)
        ChannelVisible[size_t(i)] = true;
    data.reset(axis.MaxDataPoints);
    m_redraw = std::make_unique<Redraw>(app, *this);
    hooks.redraw = [this] { redraw(); };
    const QString names[] = {QStringLiteral("frmmain.PicData_Mouse"), QStringLiteral("frmmain.PicData2_Mouse")};
    for (int page : {0, 1}) {
        const QString name = names[page];
        auto handler = [this, page, name](void (Plot::*f)(int, int, int, double, double), const char* event) {
            return [this, page, f, proc = name + QLatin1String(event)](int b, int sh, double x, double y) {
                guardEntry(m_app, proc, [&] { (this->*f)(page, b, sh, x, y); });
            };
        };
        (page == 0 ? PicData : PicData2)
            ->setMouseHandlers(handler(&Plot::pageMouseDown, "Down"), handler(&Plot::pageMouseMove, "Move"),
                               handler(&Plot::pageMouseUp, "Up"));
    }
}

Plot::~Plot() = default;

void Plot::redraw() { m_redraw->run(); }

// ------------------------------------------------------------------------- logarithmic scale

bool Plot::isLogY() const
{
    // Read for every value drawn: the menu item is looked up once.
    if (!m_logYItem)
        m_logYItem = &m_app.shell().menuSwitch(QStringLiteral("mnuLogY"));
    return m_logYItem->isChecked();
}

std::optional<PictureBox*> Plot::chosenDrawPage() const
{
    // Read after every drawing on an object: the menu items are looked up once.
    if (!m_drawPageItems[0]) {
        m_drawPageItems[0] = &m_app.shell().menuSwitch(QStringLiteral("mnuDraw0"));
        m_drawPageItems[1] = &m_app.shell().menuSwitch(QStringLiteral("mnuDraw1"));
    }
    if (m_drawPageItems[1]->isChecked())
        return PicData2;
    if (m_drawPageItems[0]->isChecked())
        return PicData;
    return std::nullopt;
}

double Plot::Log10Floor(double& v)
{
    if (v <= 0)
        v = 1E-06;
    // ln(v) / ln(10) exactly: the grid's loop bounds depend on this value (1000 gives
    // 2.9999999999999996), which a library log10 would round differently.
    return std::log(v) / std::log(10.0);
}

double Plot::LogC(double& NumIn)
{
    if (!isLogY())
        return NumIn;
    if (NumIn <= 0)
        NumIn = scale.AnalogMin;
    return Log10Floor(NumIn);
}

void Plot::setLogY()
{
    const bool logNow = isLogY();
    if (logNow == m_appliedLogState)
        return;
    // The limits of the scale being left are kept; those last used on the other come back.
    const std::optional<double> min = m_savedAnalogMin;
    const std::optional<double> max = m_savedAnalogMax;
    m_savedAnalogMin = scale.AnalogMin;
    m_savedAnalogMax = scale.AnalogMax;
    if (logNow) {
        scale.AnalogMin = min.value_or(0.1);
        scale.AnalogMax = max.value_or(1000);
        if (hooks.setLogCheck)
            hooks.setLogCheck(true);
    } else {
        scale.AnalogMin = min.value_or(0);
        scale.AnalogMax = max.value_or(250);
        if (hooks.setLogCheck)
            hooks.setLogCheck(false);
        // The grid drawing overwrote the analog line count on the logarithmic scale.
        if (hooks.analogLinesText)
            axis.AnalogGridLines = val(hooks.analogLinesText());
    }
    if (hooks.showAnalogLimits)
        hooks.showAnalogLimits(numText(scale.AnalogMin), numText(scale.AnalogMax));
    m_appliedLogState = logNow;
}

void Plot::mnuLogY_Click()
{
    trapped(m_app, QStringLiteral("frmmain.mnuLogY_Click"), [this] {
        const QString item = QStringLiteral("mnuLogY");
        m_app.shell().setChecked(item, !m_app.shell().isChecked(item));
        setLogY();
        if (hooks.redraw)
            hooks.redraw();
    });
}

}  // namespace tw
