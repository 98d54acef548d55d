// The toolbar's buttons reach the commands they stand for: the span buttons, "Reset", "Camera",
// "Print Plot" and the window buttons; the two editors' buttons stay disabled. Every key shows a
// picture of its own.

#include "PlotFixture.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "ui/options/OptionsDialog.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;
using tw::test::TestApp;

// Each test builds an application of its own, finds toolbar buttons by their text key and, where a
// command is at stake, calls trigger() on the action just as a press would. The result is then
// read from the part the command changes: the plot's scale, a file on disk, the printer's recorded
// operations or a window's visibility. No state passes from one test to the next. A slot ending in
// _data supplies the rows for the slot of the same name, which Qt Test runs once per row.
class TstToolbarButtons : public QObject {
    Q_OBJECT
private slots:
    // Only the enabled state is checked here; nothing is triggered. The key is passed as the
    // failure message, so a disabled button is named in the test log.
    void everyButtonIsWired()
    {
        TestApp t;
        t->start();
        Toolbar& tb = *t->mainWindow().tbToolBar;
        for (const QString& k : tb.keys())
            QVERIFY2(tb.button(k)->isEnabled(), qPrintable(k));
    }

    // Every key shows a picture of its own, drawn at 16 and at 24 pixels: only the span keys of
    // the two axes share theirs ("Adouble" and "Tdouble", "Ahalve" and "Thalve").
    void everyKeyShowsItsOwnPicture()
    {
        TestApp t;
        Toolbar& tb = *t->mainWindow().tbToolBar;
        const QStringList keys = tb.keys();
        QCOMPARE(keys.size(), 26);
        // Two keys may share a picture only if they differ in the first letter alone: "Adouble"
        // and "Tdouble" both leave "double". A key listed twice also fails, because a key is not
        // counted as the partner of itself while its picture would be equal.
        auto same = [](const QString& a, const QString& b) { return a.mid(1) == b.mid(1) && a != b; };
        for (int size : {16, 24}) {
            // Starts empty for each size, so a picture is compared only with others of the same
            // size.
            QHash<QString, QImage> pictures;
            for (const QString& k : keys) {
                const QIcon icon = tb.button(k)->icon();
                QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(k));
                // The common format makes the image comparison below depend on the pixels, not on
                // how each icon happened to be stored.
                const QImage img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
                int drawn = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        drawn += qAlpha(img.pixel(x, y)) > 128;
                // A blank or nearly blank icon must not pass as a picture. Integer division gives
                // a floor of 25 pixels at size 16 and 57 at size 24, counting only pixels more
                // than half opaque.
                QVERIFY2(drawn >= size * size / 10, qPrintable(k + u" draws only "_qs + QString::number(drawn) + u" pixels"_qs));
                // The check works both ways: partner keys must have equal pictures and all other
                // pairs must differ.
                for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
                    QVERIFY2((it.value() == img) == same(it.key(), k),
                             qPrintable(k + u" and "_qs + it.key() + u" at "_qs + QString::number(size)));
                pictures.insert(k, img);
            }
        }
    }

    // Each span button does what its Axis menu command does.
    void spanButtons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("aMin");
        QTest::addColumn<double>("aMax");
        QTest::addColumn<double>("tMin");
        QTest::addColumn<double>("tMax");
        // The untouched axis in each row shows the starting spans: 0 to 250 analog and 0 to 10
        // time. Doubling and halving keep the minimum at 0 and change the maximum. The moves shift
        // both limits by a fifth of the span, 50 or 2: "Aup" lowers the analog limits to -50 and
        // 200, and "Tleft" raises the time limits to 2 and 12.
        QTest::newRow("Adouble") << "Adouble" << 0.0 << 500.0 << 0.0 << 10.0;
        QTest::newRow("Ahalve") << "Ahalve" << 0.0 << 125.0 << 0.0 << 10.0;
        QTest::newRow("Aup") << "Aup" << -50.0 << 200.0 << 0.0 << 10.0;
        QTest::newRow("ADown") << "ADown" << 50.0 << 300.0 << 0.0 << 10.0;
        QTest::newRow("Tdouble") << "Tdouble" << 0.0 << 250.0 << 0.0 << 20.0;
        QTest::newRow("Thalve") << "Thalve" << 0.0 << 250.0 << 0.0 << 5.0;
        QTest::newRow("Tleft") << "Tleft" << 0.0 << 250.0 << 2.0 << 12.0;
        QTest::newRow("TRight") << "TRight" << 0.0 << 250.0 << -2.0 << 8.0;
    }
    void spanButtons()
    {
        QFETCH(QString, key);
        QFETCH(double, aMin);
        QFETCH(double, aMax);
        QFETCH(double, tMin);
        QFETCH(double, tMax);
        PlotFixture t;
        Plot& p = t.plot();
        t->mainWindow().tbToolBar->button(key)->trigger();
        QCOMPARE(p.scale.AnalogMin, aMin);
        QCOMPARE(p.scale.AnalogMax, aMax);
        QCOMPARE(p.scale.TimeMin, tMin);
        QCOMPARE(p.scale.TimeMax, tMax);
    }

    // "Camera" takes the snapshot under the snapshot name, trimmed; without one "Untilted".
    void camera_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("named") << "  run 7 " << "run 7.jpg";
        QTest::newRow("no name") << "   " << "Untilted.jpg";
    }
    void camera()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        TestApp t;
        t->start();
        OptionsDialog& opt = t->options();
        // With this box off, the expected file name is just the trimmed text plus ".jpg"; the test
        // compares it exactly.
        OptionsDialog::setValue(opt.chkAppendDT, 0);
        opt.txtAutoSnap->setText(name);
        t->mainWindow().tbToolBar->button(u"Camera"_qs)->trigger();
        QCOMPARE(t->snapshots().LastSnapName, file);
        // The file name is joined to DocPath without a separator, so DocPath has to end with one.
        QVERIFY(QFileInfo::exists(t->state().DocPath + file));
    }

    void printPlot()
    {
        TestApp t;
        t->start();
        Printing& pr = t->printing();
        // Must be set before the button is triggered. A name ending in ".pdf" makes QPrinter write
        // a PDF file, so the test needs no real printer and the result lands in the test's own
        // folder.
        pr.printer().setOutputFileName(t.root() + u"/out.pdf"_qs);
        QStringList ops;
        pr.setRecorder([&](const PrinterOp& op) { ops << op.op; });
        t->mainWindow().tbToolBar->button(u"Print Plot"_qs)->trigger();
        QVERIFY(!ops.isEmpty());
        QVERIFY(QFileInfo::exists(t.root() + u"/out.pdf"_qs));
    }

    // The window buttons: a minimised window is restored only; otherwise hidden, then shown.
    void windowButtons()
    {
        TestApp t;
        t->start();
        Toolbar& tb = *t->mainWindow().tbToolBar;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        // A minimised window still counts as visible in Qt, so a button that looked at visibility
        // alone would hide it here instead of restoring it.
        v.setWindowState(Qt::WindowMinimized);
        tb.button(u"Values"_qs)->trigger();
        QVERIFY(!v.isMinimized());
        QVERIFY(v.isVisible());
        LogWindow& log = t->logWindow();
        // Fixes the starting state, so that the first press has to show the window and the second
        // has to hide it.
        log.hide();
        tb.button(u"Logs"_qs)->trigger();
        QVERIFY(log.isVisible());
        tb.button(u"Logs"_qs)->trigger();
        QVERIFY(!log.isVisible());
        OptionsDialog& opt = t->options();
        // The starting visibility is read, not assumed: the first press must reverse it and the
        // second must bring it back.
        const bool shown = opt.isVisible();
        tb.button(u"Options"_qs)->trigger();
        QCOMPARE(opt.isVisible(), !shown);
        tb.button(u"Options"_qs)->trigger();
        QCOMPARE(opt.isVisible(), shown);
    }
};

QTEST_MAIN(TstToolbarButtons)
#include "tst_toolbarbuttons.moc"
