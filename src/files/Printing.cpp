#include "files/Printing.h"

#include "core/EngineContext.h"
#include "core/RegularFile.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/Snapshots.h"
#include "plot/Plot.h"
#include "core/Dialogs.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace tw {

namespace {
// The maker's word that the printed header leaves out of the window caption.
const QString kMakerWord = QStringLiteral("Vantorel");
const QString kCleanUpProc = QStringLiteral("frmmain.mnufileprint_Click");

qint16 offsetOf(double twips)
{
    const std::optional<int> v = cint(twips);
    if (!v)
        throw RunError(RunError::Overflow);
    return qint16(*v);
}
}  // namespace

Printing::Printing(EngineContext& app) : m_app(app), m_painter(std::make_unique<QPainter>()) {}

Printing::~Printing()
{
    // A page left open at the end of the run is not sent. Whoever recorded the operations may
    // be gone already.
    m_recorder = nullptr;
    if (m_painter && m_painter->isActive())
        killDoc();
}

QPrinter& Printing::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void Printing::record(PrinterOp op)
{
    if (m_recorder)
        m_recorder(op);
}

int Printing::orientation() const
{
    return const_cast<Printing*>(this)->printer().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void Printing::setOrientation(int o)
{
    printer().setPageOrientation(o == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    PrinterOp op{QStringLiteral("Orientation")};
    op.value = o;
    record(op);
}

double Printing::printableWidth() const
{
    return const_cast<Printing*>(this)->printer().pageLayout().paintRect(QPageLayout::Point).width() * 20;
}

double Printing::printableHeight() const
{
    return const_cast<Printing*>(this)->printer().pageLayout().paintRect(QPageLayout::Point).height() * 20;
}

bool Printing::documentOpen() const { return m_painter->isActive(); }

double Printing::toDevice(double twips) const
{
    return twips * const_cast<Printing*>(this)->printer().resolution() / 1440.0;
}

QPainter& Printing::painter()
{
    if (m_painter->isActive())
        return *m_painter;
    // A document printed to a file: the engine opens it by its name and waits there on a pipe;
    // only a regular file or a new one is given to it, as to every writer.
    const QString file = printer().outputFormat() == QPrinter::PdfFormat ? printer().outputFileName() : QString();
    if ((!file.isEmpty() && !isRegularFileOrNone(file)) || !m_painter->begin(&printer()))
        throw RunError(RunError::DeviceIOError);
    return *m_painter;
}

void Printing::setCurrentXY(double x, double y)
{
    m_currentX = x;
    m_currentY = y;
    PrinterOp op{QStringLiteral("CurrentXY")};
    op.x = x;
    op.y = y;
    record(op);
}

void Printing::printText(const QString& text)
{
    QPainter& p = painter();
    // The text's top lies at the current position.
    const QFontMetricsF fm(p.font(), &printer());
    p.drawText(QPointF(toDevice(m_currentX), toDevice(m_currentY) + fm.ascent()), text);
    PrinterOp op{QStringLiteral("Print")};
    op.x = m_currentX;
    op.y = m_currentY;
    op.text = text;
    record(op);
}

void Printing::paintPicture(const QImage& picture, double x, double y, double w, double h)
{
    QPainter& p = painter();
    p.drawImage(QRectF(toDevice(x), toDevice(y), toDevice(w), toDevice(h)), picture);
    PrinterOp op{QStringLiteral("PaintPicture")};
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    record(op);
}

void Printing::endDoc()
{
    record(PrinterOp{QStringLiteral("EndDoc")});
    if (m_painter->isActive())
        m_painter->end();  // the page goes to the printer
}

void Printing::killDoc()
{
    record(PrinterOp{QStringLiteral("KillDoc")});
    if (!m_painter->isActive())
        return;
    const bool aborted = printer().abort();
    m_painter->end();
    // An engine that cannot abort (a file) has written what it had: the partial file goes.
    if (!aborted && printer().outputFormat() == QPrinter::PdfFormat && !printer().outputFileName().isEmpty())
        QFile::remove(printer().outputFileName());
}

void Printing::resetJob()
{
    PrintOffsetX = 0;
    PrintOffsetY = 0;
    Shell& mw = m_app.shell();
    mw.setEnabled(QStringLiteral("mnuMultiPrint"), true);
    mw.setEnabled(QStringLiteral("mnuSize"), true);
}

void Printing::printNow()
{
    resetJob();
    endDoc();
}

void Printing::killPrint()
{
    resetJob();
    killDoc();
}

void Printing::printOne(int& keptOrientation)
{
    ++m_prints;
    Shell& mw = m_app.shell();
    Plot& plot = m_app.plot();
    mw.statusReport(QStringLiteral("Printing plot"), false);

    QImage source;
    if (!plot.PicData->isHidden())
        source = plot.PicData->image();
    if (!plot.PicData2->isHidden())
        source = plot.PicData2->image();
    if (mw.isChecked(QStringLiteral("mnuForm")))
        source = m_app.snapshots().windowCapture();
    if (source.isNull())
        throw RunError(RunError::ObjectNotSet);  // no page to print

    keptOrientation = orientation();
    const bool multi = mw.isChecked(QStringLiteral("mnuMultiPrint"));
    if (PrintOffsetX == 0 && PrintOffsetY == 0) {
        if (multi) {
            setOrientation(1);
            mw.setEnabled(QStringLiteral("mnuMultiPrint"), false);
            mw.setEnabled(QStringLiteral("mnuSize"), false);
        } else {
            setOrientation(2);
        }
    }
    const double W = printableWidth();
    const double H = printableHeight();
    const double percent = m_app.state().printSizePercent;
    const double s = percent / 100;
    if (plot.PicData->width() == 0)
        throw RunError(RunError::DivisionByZero);
    // Every source is drawn in page 0's proportions.
    const double ratio = double(plot.PicData->height()) / double(plot.PicData->width());
    const double x1 = 0.05 * W + PrintOffsetX;
    const double y1 = 0.07 * H + PrintOffsetY;

    const QDateTime now = m_app.clock().now();
    setCurrentXY(0.05 * W + PrintOffsetX, 0.03 * H + PrintOffsetY);
    printText(mw.title().remove(kMakerWord) + QStringLiteral(" at ") + formatDateTime(now, u"mm/dd/yy")
              + u' ' + formatDateTime(now, u"hh:mm:ss"));
    const double w = 0.7 * W * s;
    paintPicture(source, x1, y1, w, w * ratio);

    if (multi && percent <= 50 && PrintOffsetX == 0)
        PrintOffsetX = offsetOf(W / 2);  // the next plot goes to the right column
    else if (PrintOffsetX > 0)
        PrintOffsetX = 0;
    const double rowHeight = 0.6 * s * H * ratio;
    if (PrintOffsetX == 0)
        PrintOffsetY = offsetOf(y1 + rowHeight);

    if (!multi || PrintOffsetY + rowHeight > 0.9 * H) {
        endDoc();
        setOrientation(keptOrientation);
        resetJob();
    }
}

void Printing::mnuFilePrint_Click()
{
    int kept = 0;
    try {
        printOne(kept);
    } catch (...) {
        const unsigned failed = m_prints;
        m_app.dialogs().msgBox(QStringLiteral("An error occurred printing the plot"));
        // A print run under the box (a line's, the maximum's) has the printer now: abandoning
        // the job would drop its page, and the orientation put back would turn it.
        if (m_prints != failed)
            return;
        trapped(m_app, kCleanUpProc, [this] { killDoc(); });
        trapped(m_app, kCleanUpProc, [this] { resetJob(); });
        if (kept != 0)
            trapped(m_app, kCleanUpProc, [this, kept] { setOrientation(kept); });
    }
}

}  // namespace tw
