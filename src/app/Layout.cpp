// The main window's layout: the resize event with the aspect-ratio rule, the debounce timer,
// and the layout that places the plot pages, the object area, the player's image area and the
// strips, and re-places the plot objects from their percentages.

#include "app/App.h"
#include "core/RunError.h"
#include "app/MainWindow.h"
#include "app/WindowFace.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "plot/Plot.h"
#include "ui/StatusPanels.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tw {

void MainWindow::buildLayoutWidgets()
{
    // Created before the plot pages, so that the pages lie over the object area.
    auto picture = [this](const char* name, bool shown) {
        auto* p = new PictureBox(m_plotArea);
        p->setObjectName(QLatin1String(name));
        p->setVisible(shown);
        // A click on a picture area takes the focus, so that a field left that way is left.
        p->setFocusPolicy(Qt::ClickFocus);
        return p;
    };
    PicBack = picture("PicBack", true);
    // The plot objects' widgets take the desktop's face, not the windows' own.
    PicBack->setFont(desktopFace());
    picPic = picture("picPic", false);
    picAsp = picture("picAsp", false);
    PicImage = picture("PicImage", false);
    // The window may be as narrow as the layout's minimum (5000 twips): the status panels are
    // clipped then instead of holding the window wide.
    sbStatusBar->setMinimumWidth(1);
    // The progress strip lies over the status bar's first panel.
    frmT2->resize(sbStatusBar->panel(1)->sizeHint().width(), sbStatusBar->sizeHint().height());
    PbarPoints->setMinimumWidth(1);
    PbarQue->setMinimumWidth(1);
    frmT2->raise();

    tmrResize = new QTimer(this);
    tmrResize->setObjectName(QStringLiteral("tmrResize"));
    tmrResize->setInterval(250);
    connect(tmrResize, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmmain.tmrResize_Timer"), [this] { tmrResize_Timer(); }); });
    tmrResize->start();
}

// Qt's window size leaves out the window manager's frame; the program's outer size is this
// size, so that a stored placement comes back exactly.
double MainWindow::widthTwips() const { return pixelsToTwips(width()); }
double MainWindow::heightTwips() const { return pixelsToTwips(height()); }

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

namespace {
double numericValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return val(v.toString());
    return v.toDouble();
}
}  // namespace

void MainWindow::Form_Resize()
{
    if (!tmrResize)
        return;  // still being built
    tmrResize->stop();
    const double ratio = numericValue(m_app.state().AspectRatio);
    if (ratio != 0) {
        if (isMaximized()) {
            const double h = heightTwips();
            setWindowState(windowState() & ~Qt::WindowMaximized);
            resize(width(), twipsToPixels(h - h * 0.025));
            move(x(), 0);
        }
        if (!isMinimized()) {
            // A width the window system cannot take leaves the width as it is.
            const double w = heightTwips() * ratio;
            if (w > 0 && w / kTwipsPerPixel <= QWIDGETSIZE_MAX)
                resize(twipsToPixels(w), height());
        }
    }
    tmrResize->setInterval(500);
    tmrResize->start();
}

void MainWindow::tmrResize_Timer()
{
    if (m_layoutHeight != heightTwips() || m_layoutWidth != widthTwips() || (isVisible() && !m_layoutShown)) {
        formResize();
        tmrResize->stop();
    }
}

bool MainWindow::laidOutShown() const
{
    return m_layoutShown && !isMinimized() && m_layoutHeight == heightTwips() && m_layoutWidth == widthTwips();
}

void MainWindow::formResize()
{
    Plot& plot = m_app.plot();
    const ProgramState& st = m_app.state();
    const QString sizing = QStringLiteral("frmmain.form_resize");
    const QString placing = QStringLiteral("frmmain.formresize");
    auto step = [this](const QString& name, const std::function<void()>& body) { trapped(m_app, name, body); };
    // Geometry in twips on a widget of the plot area.
    auto setWidth = [](QWidget* w, double twips) { w->resize(twipsToPixels(twips), w->height()); };
    auto setHeight = [](QWidget* w, double twips) { w->resize(w->width(), twipsToPixels(twips)); };
    auto setTop = [](QWidget* w, double twips) { w->move(w->x(), twipsToPixels(twips)); };
    auto setLeft = [](QWidget* w, double twips) { w->move(twipsToPixels(twips), w->y()); };
    auto sameBox = [](QWidget* w, const QWidget* like) {
        w->setGeometry(w->x(), like->y(), like->width(), like->height());
    };

    step(sizing, [&] { update(); });
    if (isMinimized())
        return;
    step(sizing, [&] { PicBack->hide(); });
    step(sizing, [&] {
        if (widthTwips() < 5000)
            resize(twipsToPixels(5000), height());
        if (heightTwips() < 2000)
            resize(width(), twipsToPixels(2000));
    });
    step(sizing, [&] {
        // The bars are placed by the window's own layout, which a hidden window has not run yet
        // and a bar just shown or hidden has not run again.
        if (QLayout* bars = layout())
            bars->activate();
    });
    step(sizing, [&] {
        PictureBox* page = plot.drawSurface;
        setWidth(page, widthTwips() - 175);
        // The window's height less 600 leaves the lowest rows under the status bar once the menu
        // bar or the toolbar is shown: the page ends where the area between the bars ends, so
        // that the objects placed low on the object area can be seen and clicked.
        setHeight(page, std::min(heightTwips() - 600, pixelsToTwips(m_plotArea->height()) - 200));
        setTop(page, 200);
        setLeft(page, 50);
    });
    step(sizing, [&] { frmT->hide(); });
    step(sizing, [&] { sameBox(plot.otherPage, plot.drawSurface); });
    step(sizing, [&] { sameBox(PicBack, plot.drawSurface); });
    step(sizing, [&] { sameBox(PicImage, plot.drawSurface); });
    step(sizing, [&] {
        frmT2->move(sbStatusBar->panel(1)->mapTo(this, QPoint()).x(), sbStatusBar->y());
        // Over the first panel, which is left empty for it, however wide the bar lets it be.
        frmT2->resize(sbStatusBar->panel(1)->width(), frmT2->height());
    });
    step(sizing, [&] { sbStatusBar->panel(2)->setFrameStyle(QFrame::NoFrame); });
    m_layoutHeight = heightTwips();
    m_layoutWidth = widthTwips();
    m_layoutShown = isVisible();
    // 100 units both ways; the left and top edges that "oBack" set stay.
    step(sizing, [&] { PicBack->setScale(PicBack->scaleLeft(), PicBack->scaleTop(), 100, 100); });
    step(sizing, [&] {
        // An empty picture box has nothing to paint: no failure to report on every layout.
        if (!picPic->picture().isNull())
            PicBack->paintPicture(picPic->picture(), 0, 0, 100, 100);
    });
    step(sizing, [&] { picAsp->setGeometry(plot.PicData->geometry()); });
    step(sizing, [&] {
        PictureBox* page = plot.PicData;
        setHeight(page, page->heightTwips() * st.PlotPctHeight / 100);
        setWidth(page, page->widthTwips() * st.PlotPctWidth / 100);
        setLeft(page, 50);
    });
    step(sizing, [&] {
        plot.PicData2->resize(plot.PicData->size());
        PicImage->resize(plot.PicData->size());
    });
    // The window's own scale origin is always its left edge here: nothing to set.

    std::vector<LayoutObject> objects;
    if (hooks.objects)
        step(placing, [&] { objects = hooks.objects(); });
    for (size_t i = 0; i < objects.size(); ++i) {
        const LayoutObject& o = objects[i];
        QWidget* w = o.control;
        step(placing, [&] {
            if (!w)
                throw RunError(RunError::ObjectNotSet);
            // The base size holds at a window 800 pixels wide; fonts follow the window's width.
            const float size = float(widthTwips() / kTwipsPerPixel * o.fontSize / 800);
            if (!(size > 0))
                throw RunError(RunError::InvalidPropertyValue);
            QFont f = w->font();
            f.setPointSizeF(size);
            w->setFont(f);
        });
        // The percentages are positions on the object area's 100-by-100 scale.
        auto px = [&](double pct, bool across) {
            return across ? PicBack->toPixelX(pct) : PicBack->toPixelY(pct);
        };
        step(placing, [&] {
            if (!w)
                throw RunError(RunError::ObjectNotSet);
            w->move(int(std::lround(px(o.leftPct, true))), int(std::lround(px(o.topPct, false))));
        });
        step(placing, [&] {
            if (!w)
                throw RunError(RunError::ObjectNotSet);
            // A drop-down keeps the height its font gives it.
            w->resize(int(std::lround(px(o.widthPct, true) - px(0, true))),
                      o.heightFromFont ? w->sizeHint().height()
                                       : int(std::lround(px(o.heightPct, false) - px(0, false))));
        });
        step(placing, [&] {
            if (!w)
                throw RunError(RunError::ObjectNotSet);
            // Only picture widgets stretch their picture; other kinds skip the step, so that the
            // error log is not filled with one line per object on every layout pass.
            if (auto* image = qobject_cast<QLabel*>(w))
                image->setScaledContents(!o.name.startsWith(u'$'));
        });
        if (o.resized)
            step(placing, [&] { o.resized(); });
    }
    step(placing, [&] { PicBack->show(); });
    step(placing, [&] { redraw(); });
    step(placing, [&] {
        if (isChecked(QStringLiteral("mnuView1")))
            plot.PicData2->show();
    });
    step(placing, [&] {
        setLeft(PicBack, 0);
        setLeft(plot.PicData, 50);
    });
}

}  // namespace tw
