// The grid drawing: background, minor and major grid lines, scale ticks and labels in linear,
// logarithmic, real-time and date forms, the axis labels, and the replay of the drawing list.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "plot/Plot.h"

#include <cmath>
#include <stdexcept>

namespace tw {

namespace {

// Decimal logarithm as ln(v) / ln(10), the form whose rounding the loop bounds rely on.
double L(double v) { return std::log(v) / std::log(10.0); }

// Grid counts run a 16-bit loop counter: a count beyond it overflows and fails its step.
double loopLimit(double n)
{
    if (n > Plot::kMostGridLines)
        throw RunError(RunError::Overflow);
    return n;
}

// "n is a multiple of 10" with the remainder rule of whole numbers (n rounded first).
bool multipleOfTen(double n)
{
    const std::optional<int> whole = clng(n);
    if (!whole)
        throw RunError(RunError::Overflow);
    return *whole % 10 == 0;
}

int penWidth(double w)
{
    const std::optional<int> whole = cint(w);
    if (!whole)
        throw RunError(RunError::Overflow);
    return *whole;
}

QDateTime orEmptyDate(const QDateTime& t)
{
    // An empty date stands for day 0 of the date system.
    return t.isValid() ? t : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

}  // namespace

QString Plot::decadeLabel(double v)
{
    QString label = numTextSingle(v);
    const double shown = val(label);
    if (shown < 0.0001 || shown > 10000)
        label = QStringLiteral("1e") + numText(L(v));
    return label;
}

QString Plot::timeLabel(double x, double timeDivisor)
{
    if (timeDivisor == 0)
        throw RunError(RunError::DivisionByZero);
    return format(x / timeDivisor, u"0.00");
}

std::pair<QString, QString> Plot::realTimeLabel(const QDateTime& start, double x)
{
    // Whole seconds on the clock, the hundredths of x after them.
    const double ax = std::fabs(x);
    const double whole = vbInt(ax + 0.00005);
    const QDateTime moment = orEmptyDate(start).addSecs(wholeClamped<qint64>(x < 0 ? -whole : whole));
    return {formatDateTime(moment, u"hh:mm:ss") + format(ax - whole, u".00"), formatDateTime(moment, u"mm/dd/yy")};
}

// Label font of the grid: "arial", bold, sized from the surface's width by the row's divisor;
// an object plot's from its width in percent of the object area times the main window's width.
void Plot::applyLabelFont(double divisor, bool objectShrink)
{
    PictureBox* s = drawSurface;
    double size;
    if (objGridMode) {
        const QWidget* area = s->parentWidget();
        const double percent = area && area->width() > 0 ? s->width() * 100.0 / area->width() : 0.0;
        size = percent * (m_app.shell().windowWidth() * 15.0) / 100 / divisor;
        if (objectShrink)
            size /= 1.2;
    } else {
        size = s->widthTwips() / divisor;
    }
    s->setFontName(QStringLiteral("arial"));
    s->setFontBold(true);
    s->setFontSize(size);
}

Plot::GridFrame Plot::gridFrame() const
{
    const PlotScale& sc = scale;
    const double spanT = sc.TimeMax - sc.TimeMin;
    const double spanA = sc.AnalogMax - sc.AnalogMin;
    const double m = spanA / 15;
    const double top = topGap ? sc.AnalogMin - 8 * m - 3 * m : sc.AnalogMin - 2 * m;
    const double height = topGap ? spanA + 14 * m : spanA + 4 * m;
    const double gap = m_app.state().rightGraphicsGap;
    const double n = spanT / 12;
    const double left = gap != 1 ? sc.TimeMin - 1.5 * n : sc.TimeMin - 1.2 * n;
    const double width = spanT + 2 * n * gap;
    return {left, top, width, height};
}

void Plot::Grid(bool /*flag*/)
{
    const QString me = QStringLiteral("frmmain.Grid");
    // A failing step writes its error-log line and the grid goes on with the next. The steps
    // run on every redraw: they are called in place, not wrapped in function objects.
    auto step = [&](auto&& body) { guardEntry(m_app, me, body); };
    Shell& shell = m_app.shell();
    auto checked = [&shell](const QString& item) { return shell.isChecked(item); };
    const bool vir = m_app.state().EditionCode == QLatin1String("VIR");
    PlotScale& sc = scale;

    // Prints a label with its vertical centre at y and its right end at xRight.
    auto printRight = [this](const QString& text, double xRight, double y) {
        PictureBox* s = drawSurface;
        s->setCurrentY(y - s->textHeight(text) / 2);
        s->setCurrentX(xRight - s->textWidth(text));
        s->print(text);
    };

    // 1. The minor grid colour follows the grid colour.
    step([&] { colors.MinorGridColor = minorGridColorOf(colors.GridColor); });

    // 2. Logarithmic limits: positive powers of ten.
    if (isLogY()) {
        step([&] {
            if (sc.AnalogMin <= 0)
                sc.AnalogMin = 1;
        });
        step([&] {
            if (sc.AnalogMax <= 0)
                sc.AnalogMax = 1000;
        });
        step([&] {
            const double a = LogC(sc.AnalogMin);
            if (float(a) != float(vbInt(a + 0.5)))
                sc.AnalogMin = 1;
        });
        step([&] {
            const double a = LogC(sc.AnalogMax);
            if (float(a) != float(vbInt(a + 0.5)))
                sc.AnalogMax = 1000;
        });
        step([&] {
            if (hooks.showAnalogLimits)
                hooks.showAnalogLimits(numText(sc.AnalogMin), numText(sc.AnalogMax));
        });
    }

    // 3. Pen.
    step([&] { drawSurface->setDrawMode(PictureBox::CopyPen); });

    const double spanT = sc.TimeMax - sc.TimeMin;
    const double spanA = sc.AnalogMax - sc.AnalogMin;

    // 4. Vertical scale, linear form; the background colour erases the surface.
    const GridFrame frame = gridFrame();
    {
        const double top = frame.top;
        const double height = frame.height;
        step([&] { drawSurface->setScaleTop(top); });
        step([&] { drawSurface->setScaleHeight(height); });
        step([&] { drawSurface->setBackColor(colors.PlotBackColor); });
        step([&] { otherPage->setScaleTop(top); });
        step([&] { otherPage->setScaleHeight(height); });
    }

    // 5. Time scale and pen width of both pages.
    {
        const double left = frame.left;
        const double width = frame.width;
        for (PictureBox* page : {drawSurface, otherPage}) {
            step([&] { page->setScaleLeft(left); });
            step([&] { page->setScaleWidth(width); });
            step([&] { page->setDrawWidth(penWidth(colors.GridLineWidth)); });
        }
    }

    // 6. Background image.
    step([&] {
        if (hooks.DrawBIMG)
            hooks.DrawBIMG();
    });

    const bool logY = isLogY();
    if (logY) {
        // 7. Logarithmic scale.
        const double lmax = L(sc.AnalogMax);
        const double lmin = L(sc.AnalogMin);
        const double spanL = lmax - lmin;
        const double m = spanL / 15;
        const double top = topGap ? lmin - 8 * m - 3 * m : lmin - 2 * m;
        const double height = topGap ? spanL + 14 * m : spanL + 4 * m;
        step([&] { drawSurface->setScaleTop(top); });
        step([&] { drawSurface->setScaleHeight(height); });
        step([&] { drawSurface->setBackColor(colors.PlotBackColor); });
        step([&] { otherPage->setScaleTop(top); });
        step([&] { otherPage->setScaleHeight(height); });
        step([&] { axis.AnalogGridLines = L(sc.AnalogMax / sc.AnalogMin) + 2; });
        step([&] {
            if (hooks.DrawBIMG)
                hooks.DrawBIMG();
        });

        const double decades = L(sc.AnalogMax / sc.AnalogMin);
        auto yOf = [&](double v) { return L(sc.AnalogMax) - L(v) + L(sc.AnalogMin); };
        if (checked(QStringLiteral("mnuGrid"))) {
            step([&] {
                const int steps = vir ? 3 : 10;
                for (double i = 0; i <= loopLimit(decades); ++i)
                    for (int j = 1; j <= steps; ++j) {
                        const double y = yOf(j * std::pow(10.0, i) * sc.AnalogMin);
                        drawSurface->line(sc.TimeMin, y, sc.TimeMax, y, colors.MinorGridColor);
                    }
            });
            step([&] {
                for (double i = -1; i <= loopLimit(decades); ++i) {
                    const double y = yOf(std::pow(10.0, i + 1) * sc.AnalogMin);
                    drawSurface->line(sc.TimeMin, y, sc.TimeMax, y, colors.GridColor);
                }
            });
        }
        if (checked(QStringLiteral("mnuValues"))) {
            step([&] {
                for (double i = -1; i <= loopLimit(decades); ++i) {
                    const double y = yOf(std::pow(10.0, i + 1) * sc.AnalogMin);
                    drawSurface->line(sc.TimeMin - spanT / 200, y, sc.TimeMin, y, colors.GridColor);
                }
            });
        }
        step([&] {
            applyLabelFont(1250, false);
            drawSurface->setForeColor(colors.TextColor);
        });
        if (checked(QStringLiteral("mnuValues"))) {
            step([&] {
                for (double i = -1; i <= loopLimit(decades); ++i) {
                    const double v = std::pow(10.0, i + 1) * sc.AnalogMin;
                    printRight(decadeLabel(v), sc.TimeMin - spanT / 200, yOf(v));
                }
            });
        }
    } else {
        // 8. Linear vertical grid.
        if (checked(QStringLiteral("mnuGrid"))) {
            step([&] {
                const double n = loopLimit(axis.AnalogGridLines);
                if (n == 0)
                    return;
                double count = n;
                if (multipleOfTen(n)) {
                    for (double i = 0; i <= n; ++i) {
                        const double y = sc.AnalogMin + i * spanA / n;
                        drawSurface->line(sc.TimeMin, y, sc.TimeMax, y, colors.MinorGridColor);
                    }
                    count = vir ? n : 10;
                }
                for (double i = 0; i <= count; ++i) {
                    const double y = sc.AnalogMin + i * spanA / count;
                    drawSurface->line(sc.TimeMin, y, sc.TimeMax, y, colors.GridColor);
                }
            });
        }
        // 9. Vertical ticks.
        if (checked(QStringLiteral("mnuValues"))) {
            step([&] {
                for (int i = 0; i <= 10; ++i) {
                    const double y = sc.AnalogMin + i * spanA / 10;
                    drawSurface->line(sc.TimeMin - spanT / 200, y, sc.TimeMin, y, colors.GridColor);
                }
            });
        }
    }

    // 10. Time grid. A count of 0 draws no time lines; the rest of the grid still follows.
    if (checked(QStringLiteral("mnuGrid"))) {
        step([&] {
            const double n = loopLimit(axis.TimeGridLines);
            if (n == 0)
                return;
            const double yTop = logY ? L(sc.AnalogMax) : sc.AnalogMax;
            const double yBottom = logY ? L(sc.AnalogMin) : sc.AnalogMin;
            double count = n;
            if (multipleOfTen(n)) {
                for (double i = 0; i <= n; ++i) {
                    const double x = sc.TimeMin + i * spanT / n;
                    drawSurface->line(x, yTop, x, yBottom, colors.MinorGridColor);
                }
                count = 10;
            }
            for (double i = 0; i <= count; ++i) {
                const double x = sc.TimeMin + i * spanT / count;
                drawSurface->line(x, yTop, x, yBottom, colors.GridColor);
            }
        });
    }

    // 11. Time ticks under the plot area (linear scale).
    if (checked(QStringLiteral("mnuValues")) && !logY) {
        step([&] {
            for (int i = 0; i <= 10; ++i) {
                const double x = sc.TimeMin + i * spanT / 10;
                drawSurface->line(x, sc.AnalogMax, x, sc.AnalogMax + spanA / 50, colors.GridColor);
            }
        });
    }

    // 12. Label font.
    step([&] {
        applyLabelFont(1250, true);
        drawSurface->setForeColor(colors.TextColor);
    });

    // 13. Labels.
    if (checked(QStringLiteral("mnuValues"))) {
        if (!logY) {
            step([&] {
                const double c = loopLimit(vir ? axis.AnalogGridLines : 10);
                if (c == 0)
                    throw RunError(RunError::DivisionByZero);
                for (double i = 0; i <= c; ++i) {
                    const double y = sc.AnalogMin + i * spanA / c;
                    const QString label = format(sc.AnalogMin + (c - i) * spanA / c, m_app.state().ValueMask);
                    printRight(label, sc.TimeMin - spanT / 200, y);
                }
            });
        }
        step([&] {
            if (!time.plotStartStamp.isValid())
                time.plotStartStamp = time.realTimeBase;
        });
        const bool realTime = checked(QStringLiteral("mnuRealTime"));
        for (int i = 0; i <= 5; ++i) {
            step([&] {
                PictureBox* s = drawSurface;
                const double x = sc.TimeMin + 2 * i * spanT / 10;
                QString label;
                QString dateLabel;
                if (!realTime) {
                    label = timeLabel(x, axis.TimeDivisor);
                } else {
                    const auto [clock, date] = realTimeLabel(time.plotStartStamp, x);
                    label = clock;
                    dateLabel = date;
                    applyLabelFont(1500, false);
                }
                const double lTop = LogC(sc.AnalogMax);
                const double lBottom = LogC(sc.AnalogMin);
                s->setCurrentX(x - s->textWidth(label) / 2);
                s->setCurrentY(lTop + (lTop - lBottom) / 60);
                s->print(label);
                if (realTime) {
                    applyLabelFont(1800, true);
                    s->setCurrentX(x - s->textWidth(dateLabel) / 2);
                    s->print(dateLabel);
                }
            });
        }
        // Axis labels: the time label centred under the axis, the analog label downwards.
        step([&] {
            PictureBox* s = drawSurface;
            applyLabelFont(1000, true);
            s->setCurrentY(s->scaleTop() + 0.93 * s->scaleHeight());
            s->setCurrentX(sc.TimeMin + spanT / 2 - s->textWidth(axis.XAxisLabel) / 2);
            s->print(axis.XAxisLabel);
        });
        step([&] {
            PictureBox* s = drawSurface;
            const QString& units = m_app.state().Aunits;
            s->setCurrentX(s->scaleLeft());
            s->setCurrentY(s->scaleTop() + s->scaleHeight() / 2 - s->scaleHeight() * units.size() / 60);
            for (const QChar ch : units) {
                s->setCurrentX(s->scaleLeft() + s->scaleWidth() / 200);
                s->print(QString(ch));
            }
        });
    }

    // 14. The object area is cleared while drawing goes there.
    if (backgroundDrawing) {
        step([&] {
            if (hooks.clearObjectArea)
                hooks.clearObjectArea();
        });
    }

    // 15. Replay of the drawing list: a page grid replays the entries without "POBJ" and those
    // with "OBACK"; an object-plot grid those with "POBJ" or "OBACK".
    step([&] { applyLabelFont(1250, false); });
    if (hooks.drawList && hooks.DrawData) {
        const QStringList entries = hooks.drawList();
        const QString at = QStringLiteral("@");
        ++listReplayDepth;
        const struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{listReplayDepth};
        for (const QString& entry : entries) {
            step([&] {
                const QString upper = ucase(entry);
                const bool pobj = upper.contains(QLatin1String("POBJ"));
                if (upper.contains(QLatin1String("OBACK")) || (objGridMode && pobj))
                    hooks.DrawData(at, entry, 0, 0);
                if (!objGridMode && !pobj)
                    hooks.DrawData(at, entry, 0, 0);
            });
        }
    }

    // 16. Object plots share page 0's time axis.
    if (hooks.objectPlotPictures) {
        std::vector<PictureBox*> pictures;
        step([&] { pictures = hooks.objectPlotPictures(); });
        for (PictureBox* pic : pictures) {
            step([&] {
                if (!pic)
                    throw RunError(RunError::ObjectRequired);
                pic->setScaleWidth(PicData->scaleWidth());
                pic->setScaleLeft(PicData->scaleLeft());
            });
        }
    }
}

}  // namespace tw
