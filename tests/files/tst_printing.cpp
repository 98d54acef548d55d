// Printing: where the header and the plot go on the page (checked through the record of the
// printer operations while the printer writes a PDF file), one plot per page or several, the
// page-full rule, ending and abandoning the open job, and the failure path.

#include "app/FileHelpCommands.h"
#include "StartedApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "files/Printing.h"
#include "plot/Plot.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

struct Fixture : tw::test::PrintFixture {
    Fixture()
    {
        printing().printer().setPageOrientation(QPageLayout::Portrait);
        mw().setWindowTitle(u"Trace"_qs);
    }
    MainWindow& mw() { return app().mainWindow(); }
    Plot& plot() { return app().plot(); }
    void print() { mw().menuItem(u"mnuFilePrint"_qs)->trigger(); }
    // Printable width and height in twips for an orientation (1 portrait, 2 landscape).
    QSizeF area(int orientation)
    {
        QPageLayout l = printing().printer().pageLayout();
        l.setOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        return l.paintRect(QPageLayout::Point).size() * 20;
    }
    double ratio() { return double(plot().PicData->height()) / double(plot().PicData->width()); }
    bool itemsEnabled()
    {
        return mw().menuItem(u"mnuMultiPrint"_qs)->isEnabled() && mw().menuItem(u"mnuSize"_qs)->isEnabled();
    }
    bool itemsDisabled()
    {
        return !mw().menuItem(u"mnuMultiPrint"_qs)->isEnabled() && !mw().menuItem(u"mnuSize"_qs)->isEnabled();
    }
};

bool close(double a, double b) { return std::abs(a - b) < 0.01; }

}  // namespace

class TstPrinting : public QObject {
    Q_OBJECT
private slots:
    void singlePrintIsOneLandscapePage()
    {
        Fixture t;
        QVERIFY(t.plot().PicData->width() > 0);
        t.print();
        QVERIFY(t.messageBoxes.isEmpty());
        QCOMPARE(t.opNames(), (QStringList{u"Orientation"_qs, u"CurrentXY"_qs, u"Print"_qs, u"PaintPicture"_qs,
                                          u"EndDoc"_qs, u"Orientation"_qs}));
        QCOMPARE(t.ops[0].value, 2);
        QCOMPARE(t.ops[5].value, 1);  // the orientation it had before
        const QSizeF a = t.area(2);
        const double W = a.width(), H = a.height();
        QVERIFY(W > H);
        const PrinterOp header = t.named(u"Print"_qs).first();
        QVERIFY(close(header.x, 0.05 * W));
        QVERIFY(close(header.y, 0.03 * H));
        QCOMPARE(header.text, u"Trace at 12/11/26 02:15:37"_qs);
        const PrinterOp pic = t.named(u"PaintPicture"_qs).first();
        QVERIFY(close(pic.x, 0.05 * W));
        QVERIFY(close(pic.y, 0.07 * H));
        QVERIFY(close(pic.w, 0.7 * W));
        QVERIFY(close(pic.h, 0.7 * W * t.ratio()));
        QCOMPARE(t.printing().PrintOffsetX, qint16(0));
        QCOMPARE(t.printing().PrintOffsetY, qint16(0));
        QVERIFY(t.itemsEnabled());
        QVERIFY(QFileInfo(t.pdf).size() > 0);
        QCOMPARE(t.status(), u"02:15:37:Printing plot"_qs);
    }

    void headerLeavesOutTheMakersWord_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("printed");
        QTest::newRow("word inside") << u"VantorelScope Vantorel plot"_qs << u"Scope  plot"_qs;
        QTest::newRow("other case stays") << u"vantorel plot"_qs << u"vantorel plot"_qs;
        QTest::newRow("without it") << u"Trace"_qs << u"Trace"_qs;
    }
    void headerLeavesOutTheMakersWord()
    {
        QFETCH(QString, caption);
        QFETCH(QString, printed);
        Fixture t;
        t.mw().setWindowTitle(caption);
        t.print();
        QCOMPARE(t.named(u"Print"_qs).first().text, printed + u" at 12/11/26 02:15:37"_qs);
    }

    // Several plots per page: where each of three prints lands, for a size in two columns and
    // one just above it.
    void multiplePlotsPerPage_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("50") << 50.0 << true;
        QTest::newRow("51") << 51.0 << false;
        QTest::newRow("25") << 25.0 << true;
    }
    void multiplePlotsPerPage()
    {
        QFETCH(double, size);
        QFETCH(bool, twoColumns);
        Fixture t;
        t.check(u"mnuMultiPrint"_qs);
        t.app().state().printSizePercent = size;
        // A wide page 0, so that three rows fit on the page at every size here.
        t.plot().PicData->resize(800, 300);
        const QSizeF a = t.area(1);
        const double W = a.width(), H = a.height(), s = size / 100, r = t.ratio();
        t.print();
        QCOMPARE(t.ops.first().op, u"Orientation"_qs);
        QCOMPARE(t.ops.first().value, 1);
        QVERIFY(t.itemsDisabled());
        QVERIFY(t.printing().documentOpen());
        t.print();
        if (twoColumns)
            t.print();
        const QList<PrinterOp> pics = t.named(u"PaintPicture"_qs);
        const double row = double(qRound(0.07 * H + 0.6 * s * H * r));
        QVERIFY(close(pics[0].x, 0.05 * W));
        QVERIFY(close(pics[0].y, 0.07 * H));
        QVERIFY(close(pics[0].w, 0.7 * W * s));
        if (twoColumns) {
            QVERIFY(close(pics[1].x, 0.05 * W + std::round(W / 2)));
            QVERIFY(close(pics[1].y, 0.07 * H));
            QVERIFY(close(pics[2].x, 0.05 * W));
            QVERIFY(close(pics[2].y, 0.07 * H + row));
        } else {
            QVERIFY(close(pics[1].x, 0.05 * W));
            QVERIFY(close(pics[1].y, 0.07 * H + row));
        }
        // Only the first print of the page sets the orientation; the page is still open.
        QCOMPARE(t.named(u"Orientation"_qs).size(), 1);
        QVERIFY(t.named(u"EndDoc"_qs).isEmpty());
        QVERIFY(t.itemsDisabled());
        // "Print now" sends the page.
        t.app().fileHelpCommands().mnuPrintNow_Click();
        QCOMPARE(t.ops.last().op, u"EndDoc"_qs);
        QVERIFY(!t.printing().documentOpen());
        QCOMPARE(t.printing().PrintOffsetX, qint16(0));
        QCOMPARE(t.printing().PrintOffsetY, qint16(0));
        QVERIFY(t.itemsEnabled());
        QVERIFY(QFileInfo(t.pdf).size() > 0);
    }

    // At 100 % one plot per row; the page is sent by the print after which the next row would
    // reach beyond 90 % of the height, and the page ends in portrait.
    void fullPageIsSent()
    {
        Fixture t;
        t.check(u"mnuMultiPrint"_qs);
        const QSizeF a = t.area(1);
        const double H = a.height(), rowHeight = 0.6 * H * t.ratio();
        int expectedPrints = 0;
        for (double y = 0;;) {
            ++expectedPrints;
            y = double(qRound(0.07 * H + y + rowHeight));
            if (y + rowHeight > 0.9 * H)
                break;
        }
        int prints = 0;
        while (t.named(u"EndDoc"_qs).isEmpty() && prints < 20) {
            t.print();
            ++prints;
        }
        QCOMPARE(prints, expectedPrints);
        QCOMPARE(t.ops.last().op, u"Orientation"_qs);
        QCOMPARE(t.ops.last().value, 1);
        QVERIFY(t.itemsEnabled());
        QCOMPARE(t.printing().PrintOffsetY, qint16(0));
    }

    void deletePrintJobDropsTheOpenPage()
    {
        Fixture t;
        t.check(u"mnuMultiPrint"_qs);
        t.app().state().printSizePercent = 40;
        t.print();
        QVERIFY(t.printing().documentOpen());
        t.app().fileHelpCommands().mnuKillPrint_Click();
        QCOMPARE(t.ops.last().op, u"KillDoc"_qs);
        QVERIFY(!t.printing().documentOpen());
        QVERIFY(!QFileInfo::exists(t.pdf));  // the partial file is gone
        QCOMPARE(t.printing().PrintOffsetX, qint16(0));
        QCOMPARE(t.printing().PrintOffsetY, qint16(0));
        QVERIFY(t.itemsEnabled());
        // With no page open: nothing to abandon, nothing to send.
        t.app().fileHelpCommands().mnuKillPrint_Click();
        t.app().fileHelpCommands().mnuPrintNow_Click();
        QVERIFY(!QFileInfo::exists(t.pdf));
        QVERIFY(t.messageBoxes.isEmpty());
    }

    void failedPrintAbandonsTheJob()
    {
        Fixture t;
        t.check(u"mnuMultiPrint"_qs);
        // A printer that cannot start the document.
        t.printing().printer().setOutputFileName(t.root() + u"/missing/folder/out.pdf"_qs);
        t.print();
        QCOMPARE(t.messageBoxes, QStringList{u"An error occurred printing the plot"_qs});
        QVERIFY(t.named(u"PaintPicture"_qs).isEmpty());
        QCOMPARE(t.ops.last().op, u"Orientation"_qs);
        QCOMPARE(t.ops.last().value, 1);
        QVERIFY(t.named(u"KillDoc"_qs).size() == 1);
        QCOMPARE(t.printing().PrintOffsetX, qint16(0));
        QCOMPARE(t.printing().PrintOffsetY, qint16(0));
        QVERIFY(t.itemsEnabled());
        QVERIFY(!t.printing().documentOpen());
    }

    void windowCaptureKeepsPage0Proportions()
    {
        Fixture t;
        t.check(u"mnuForm"_qs);
        t.mw().resize(700, 300);
        t.print();
        QVERIFY(t.messageBoxes.isEmpty());
        const PrinterOp pic = t.named(u"PaintPicture"_qs).first();
        QVERIFY(close(pic.h, pic.w * t.ratio()));
    }

    void automaticPrintAtTheMaximumIsWired()
    {
        Fixture t;
        QVERIFY(t.plot().hooks.mnuFilePrint_Click);
        t.plot().hooks.mnuFilePrint_Click();
        QCOMPARE(t.named(u"EndDoc"_qs).size(), 1);
    }
};

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
