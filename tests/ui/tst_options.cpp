// The options dialog: its widgets and defaults, the load's reading of the per-user settings,
// the plot's starting values, the button bar and the change handlers.

#include "TestApp.h"
#include "plot/Plot.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"
#include "files/PlotFiles.h"
#include "link/BinaryRecords.h"
#include "link/Link.h"
#include "link/LinkOptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
// Section of the settings store that the options tests seed and read back. The button bar is the
// exception: its captions and codes are under "Buttons".
const QString kSettings = QStringLiteral("Settings");

}  // namespace

// Each test builds its own TestApp, so no setting or widget state passes from one to the next.
// Stored values have to be seeded in the constructor's callback, because start() runs the loads
// that read them. The tests then compare the dialog's boxes with what the plot, the link options,
// the main window and the error log hold. A slot ending in _data supplies the rows for the slot of
// the same name.
class TstOptions : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreDefaults()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        QCOMPARE(o.objectName(), QStringLiteral("frmOptions"));
        QCOMPARE(o.windowTitle(), QStringLiteral("Configuration"));
        QVERIFY(!o.isVisible());
        // Twips, at 15 to the pixel: 840 x 1545 is pixel 56, 103 and 3795 x 5505 is 253 by 367
        // pixels. Whole multiples of 15 pass through pixels and back without rounding.
        QCOMPARE(o.leftTwips(), 840);
        QCOMPARE(o.topTwips(), 1545);
        QCOMPARE(o.widthTwips(), 3795);
        QCOMPARE(o.heightTwips(), 5505);
        QCOMPARE(o.cboCom->currentText(), QStringLiteral("1"));
        QCOMPARE(o.cboBaud->currentText(), QStringLiteral("9600"));
        QCOMPARE(o.cboBits->currentText(), QStringLiteral("8"));
        QCOMPARE(o.cboParity->currentText(), QStringLiteral("N"));
        QCOMPARE(o.cboStopBits->currentText(), QStringLiteral("1"));
        QCOMPARE(o.cboCom->count(), 15);
        // Eleven rates make 10 the last valid position. The rows for a stored "Baud" in
        // storedValues_data count on this: 10 is taken and 11 is refused.
        QCOMPARE(o.cboBaud->count(), 11);
        QCOMPARE(o.cboBaud->itemText(10), QStringLiteral("56000"));
        QCOMPARE(o.cboStopBits->itemText(1), QStringLiteral("1.5"));
        QCOMPARE(o.txtBuffer->text(), QStringLiteral("3000"));
        // The load leaves DTR off without a stored value; the defaults' restore at the end of the
        // main window's load then ticks it (its own default is 1).
        QCOMPARE(OptionsDialog::value(o.chkDTR), 1);
        QCOMPARE(OptionsDialog::value(o.chkRts), 0);
        QCOMPARE(OptionsDialog::value(o.chkRTS_ON), 0);
        QCOMPARE(OptionsDialog::value(o.chkMicroEcho), 1);
        QVERIFY(o.optSer->isChecked());
        // isHidden() and not isVisible(): the dialog itself has not been shown, so isVisible()
        // would be false for both frames and could not tell them apart.
        QVERIFY(!o.frmSerial->isHidden());
        QVERIFY(o.frmTCP->isHidden());
        QCOMPARE(o.txtIP->text(), QString());
        QCOMPARE(o.txtPassword->text(), QString());
        QCOMPARE(o.txtPort->text(), QStringLiteral("9001"));
        QCOMPARE(o.txtMaxDataPoints->text(), QStringLiteral("500"));
        QCOMPARE(o.txtFTPPort->text(), QStringLiteral("21"));
        // The order of the pages matters beyond their captions, since other tests pick a page by
        // its index: 3 is "Port" and 5 is "Data".
        QCOMPARE(o.SSTab1->count(), 8);
        const QStringList tabs{"Axis", "Colors", "Files", "Port", "Macro", "Data", "Objects", "Buttons"};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(o.SSTab1->tabText(i), tabs[i]);
            // The "Macro" and "Objects" pages exist but are disabled, so they still count in the
            // indexes of the pages after them.
            QCOMPARE(o.SSTab1->isTabEnabled(i), i != 4 && i != 6);
        }
        QVERIFY(o.txtParams->toolTip().startsWith(QLatin1String("Drag and drop an object")));
        // Design values the later code reads.
        QCOMPARE(o.txtDatFileName->text(), QStringLiteral("SDat.txt"));
        QCOMPARE(o.txtMsgFileName->text(), QStringLiteral("SMsg.txt"));
        QCOMPARE(o.txtJPEGQ->text(), QStringLiteral("80"));
        QCOMPARE(OptionsDialog::value(o.chkAppendDT), 1);
        QVERIFY(o.optACSII->isChecked());
        QVERIFY(o.frmBinary->isHidden() && o.frmParse->isHidden());
        // The restore of the defaults chooses seconds.
        QVERIFY(o.optSec->isChecked() && !o.optMin->isChecked() && !o.optHr->isChecked());
        QCOMPARE(o.txtXlabel->text(), QStringLiteral("Seconds"));
        // The apply buttons of the Data, Axis and Colors tabs work.
        QVERIFY(o.cmdOK->isEnabled() && o.cmdColorSet->isEnabled() && o.cmdSetData->isEnabled());
    }

    // The three width lists hold 1 to 10, each with a leading blank, so position i shows the width
    // i + 1 and a comparison without the blank fails.
    void widthListsAndPalette()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        for (QComboBox* c : {o.cboGridWidth, o.cboAWidth, o.cboDWidth}) {
            QCOMPARE(c->count(), 10);
            QCOMPARE(c->itemText(0), QStringLiteral(" 1"));
            QCOMPARE(c->itemText(9), QStringLiteral(" 10"));
        }
        QCOMPARE(o.cboGridWidth->currentText(), QStringLiteral(" 1"));
        QCOMPARE(o.cboAWidth->currentText(), QStringLiteral(" 2"));
        QCOMPARE(o.cboDWidth->currentText(), QStringLiteral(" 2"));
        for (int i = 0; i < 16; ++i)
            QCOMPARE(MainWindow::backColor(o.picColor[size_t(i)]), qbColor(i));
        // The swatch shows its colour on screen, not only in its palette.
        const QImage img = o.picColor[12]->grab().toImage();
        // The middle pixel is taken so that a border drawn around the swatch cannot be mistaken
        // for its colour. grab() renders the widget although the dialog is not on screen.
        QCOMPARE(fromQColor(img.pixelColor(img.width() / 2, img.height() / 2)), qbColor(12));
    }

    // Checks the plot's own fields after a start from an empty store, not the dialog's boxes: the
    // defaults must have travelled from the one to the other without a "Set" being pressed.
    void initialPlotSettings()
    {
        TestApp t;
        t->start();
        const Plot& pl = t->plot();
        QCOMPARE(pl.scale.AnalogMin, 0.0);
        QCOMPARE(pl.scale.AnalogMax, 250.0);
        QCOMPARE(pl.scale.TimeMin, 0.0);
        QCOMPARE(pl.scale.TimeMax, 120.0);
        QCOMPARE(pl.axis.AnalogMultiplier, 1.0);
        QCOMPARE(pl.axis.AnalogGridLines, 10.0);
        QCOMPARE(pl.axis.TimeGridLines, 10.0);
        QCOMPARE(pl.axis.MaxDataPoints, 500.0);
        QCOMPARE(pl.colors.GridColor, rgbRef(0, 128, 0));
        // The design value (0, 255, 0) is copied, then the load's reset draws the grid, which
        // derives the minor colour from the grid colour.
        QCOMPARE(pl.colors.MinorGridColor, rgbRef(128, 255, 128));
        QCOMPARE(pl.colors.AnalogColor, rgbRef(0, 0, 0));
        QCOMPARE(pl.colors.DigitalColor, rgbRef(0, 0, 255));
        QCOMPARE(pl.colors.PlotBackColor, rgbRef(255, 255, 255));
        QCOMPARE(pl.colors.TextColor, rgbRef(0, 0, 0));
        // The same widths as the lists show at the start: " 2" for the analog and digital lines, "
        // 1" for the grid.
        QCOMPARE(pl.colors.AnalogLineWidth, 2.0);
        QCOMPARE(pl.colors.DigitalLineWidth, 2.0);
        QCOMPARE(pl.colors.GridLineWidth, 1.0);
    }

    // One key is stored per row and one widget is checked. The error count covers only what the
    // dialog's load logs, so a complaint by the later restore does not belong in it.
    void storedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("widget");  // object name
        QTest::addColumn<QString>("shown");   // text, or check value as a number
        QTest::addColumn<int>("errors");      // error-log lines of the load
        QTest::newRow("points with a word") << "DPNTS" << "750 x" << "txtMaxDataPoints" << "750 x" << 0;
        // Keys are found whatever their case. The rows below rely on it too: "ip" and "IP" both
        // reach txtIP.
        QTest::newRow("RTS_On in another case") << "RTS_On" << "1" << "chkRTS_ON" << "1" << 0;
        // 2 is the greyed state of a check box. RTS takes it as a real third state, while the DTR
        // row below expects the same value to be refused.
        QTest::newRow("RTS greyed") << "rts" << "2" << "chkRts" << "2" << 0;
        // A value the box cannot take leaves the default, as a fresh start shows it (the new plot's
        // restore ticks DTR).
        QTest::newRow("DTR greyed refused") << "DTR" << "2" << "chkDTR" << "1" << 1;
        QTest::newRow("echo off") << "Echo_On" << "0" << "chkMicroEcho" << "0" << 0;
        // The store holds the position in the list, not the rate: 10 is the eleventh entry, 56000.
        // Storing "9600" here would be a position far beyond the list.
        QTest::newRow("baud position") << "Baud" << "10" << "cboBaud" << "56000" << 0;
        // A fraction is rounded, not cut: 2.6 becomes position 3, which is 2400.
        QTest::newRow("baud rounded") << "Baud" << "2.6" << "cboBaud" << "2400" << 0;
        QTest::newRow("baud not a number") << "Baud" << "fast" << "cboBaud" << "9600" << 1;
        QTest::newRow("baud beyond the list") << "Baud" << "11" << "cboBaud" << "9600" << 1;
        // -1 is a legal position, the combo box's "nothing selected". The box is then blank and no
        // error is logged, unlike a position past the end.
        QTest::newRow("port nothing chosen") << "Port" << "-1" << "cboCom" << "" << 0;
        QTest::newRow("port not a number") << "Port" << "one" << "cboCom" << "1" << 1;
        QTest::newRow("queue") << "Queue" << "8000" << "txtBuffer" << "8000" << 0;
        // A queue size the program cannot use leaves the default: flow control needs 50 at least
        // (the pump raises DTR again below 50 characters), the queue bar takes whole numbers.
        QTest::newRow("queue not a number") << "Queue" << "abc" << "txtBuffer" << "3000" << 1;
        QTest::newRow("queue empty") << "Queue" << "" << "txtBuffer" << "3000" << 1;
        // Only the leading number counts, so "4000 x" is usable, and the box keeps the text
        // exactly as stored, the word included.
        QTest::newRow("queue with a word") << "Queue" << "4000 x" << "txtBuffer" << "4000 x" << 0;
        QTest::newRow("queue negative") << "Queue" << "-1" << "txtBuffer" << "3000" << 1;
        QTest::newRow("queue below the least") << "Queue" << "49" << "txtBuffer" << "3000" << 1;
        QTest::newRow("queue the least") << "Queue" << "50" << "txtBuffer" << "50" << 0;
        QTest::newRow("queue the most") << "Queue" << "2147483647" << "txtBuffer" << "2147483647" << 0;
        QTest::newRow("queue beyond the bar") << "Queue" << "2147483648" << "txtBuffer" << "3000" << 1;
        // A 1 followed by 309 zeros is 1E+309, above the largest double (about 1.8E+308), so this
        // row tests a number that overflows during conversion and not just one above the limit.
        QTest::newRow("queue beyond a double") << "Queue" << QString(u'1' + QString(309, u'0')) << "txtBuffer" << "3000"
                                               << 1;
        QTest::newRow("address") << "ip" << "127.0.0.1" << "txtIP" << "127.0.0.1" << 0;
        // A stored text is data: its line breaks are kept out of the box, which lines are built
        // from (a macro's port line, a plot file's settings).
        QTest::newRow("address with a CR") << "IP" << "127.0.0.1\r!ZZAA" << "txtIP" << "127.0.0.1!ZZAA" << 1;
        QTest::newRow("port with a CR LF") << "Portnum" << "9001\r\n!ZZAA" << "txtPort" << "9001!ZZAA" << 1;
        QTest::newRow("queue with an LF") << "Queue" << "4000\n!ZZAA" << "txtBuffer" << "4000!ZZAA" << 1;
        // Taking out the inner "(CR)" of "((CR)CR)" joins the outer pieces into a new "(CR)". One
        // pass would leave that behind, so the removal has to go on until none is left.
        QTest::newRow("address with a hidden (CR)") << "IP" << "127.0.0.1((CR)CR)!ZZAA" << "txtIP" << "127.0.0.1!ZZAA" << 1;
        // There is no complete "(CR)" in "(C(R))", but dropping only the inner brackets would make
        // one. The expected text keeps the letters and loses both pairs of brackets.
        QTest::newRow("port with brackets within brackets") << "Portnum" << "9001(C(R))!ZZAA" << "txtPort"
                                                              << "9001CR!ZZAA" << 1;
        // The same nesting with the "(;)" mark: "((;);)" shrinks to "(;)" and then to nothing,
        // leaving the bare address.
        QTest::newRow("address ending in a nested (;)") << "IP" << "127.0.0.1((;);)" << "txtIP" << "127.0.0.1" << 1;
        QTest::newRow("ftp server") << "FTPSERVER" << "ftp.local" << "txtFTPServer" << "ftp.local" << 0;
    }

    // Seeds a single key, starts the program and finds the widget by its object name, so a row's
    // widget column must match that name exactly.
    void storedValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, widget);
        QFETCH(QString, shown);
        QFETCH(int, errors);
        TestApp t([&](TestApp& s) { s.seedSettings().set(kSettings, key, stored); });
        t->start();
        QObject* w = t->options().findChild<QObject*>(widget);
        QVERIFY(w);
        // The widget's class decides what "shown" means: a check value as a number, the combo
        // box's current text, or a line edit's text. The last branch casts without a check, so a
        // row may name no other kind of widget.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            QCOMPARE(QString::number(OptionsDialog::value(c)), shown);
        else if (auto* b = qobject_cast<QComboBox*>(w))
            QCOMPARE(b->currentText(), shown);
        else
            QCOMPARE(qobject_cast<QLineEdit*>(w)->text(), shown);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmOptions.Form_Load")), errors);
        QVERIFY(t->mainWindow().isLoaded());  // the load went on to the main window
    }

    // Every box that takes a number from the store: a value it cannot use (no number, a number
    // outside what the box takes) leaves the box at its default, and the program takes the
    // default; each reader of the key (the load, the new plot's restore at the start) names the
    // key and the value in one error-log line. A value at the edge of what the box takes is taken.
    void storedNumbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("widget");  // object name of the box
        QTest::addColumn<QString>("shown");   // the box's text after the start
        QTest::addColumn<QStringList>("load");     // error-log entries of the load
        QTest::addColumn<QStringList>("restore");  // and of the restore
        const QString mismatch = QStringLiteral("Type mismatch: ");
        const QString invalid = QStringLiteral("Invalid property value: ");
        // One entry per key. The two flags say which of the readers looks at it: "Queue" and
        // "DPNTS" are read by both, "NUMBYTES" only by the restore, the two port numbers only by
        // the load. A reader that skips the key must log nothing about it.
        const struct {
            const char* key;
            const char* widget;
            const char* def;
            bool load, restore;  // the readers of the key
            QStringList unusable;
            QStringList usable;  // at the edges of what the box takes
        } boxes[] = {
            {"Queue", "txtBuffer", "3000", true, true, {"49", "2147483648"}, {"50", "2147483647"}},
            {"DPNTS", "txtMaxDataPoints", "500", true, true, {"0.4", "-0.5", "0 x"}, {"0", "1", "10000000", "750 x"}},
            {"NUMBYTES", "txtBinNum", "1", false, true, {"0", "2.5", "2147483648"}, {"1", "2147483647"}},
            {"Portnum", "txtPort", "9001", true, false, {"0", "65536", "80.5"}, {"1", "65535"}},
            {"FTPPORT", "txtFTPPort", "21", true, false, {"0", "65536"}, {"1", "65535"}},
        };
        // Each key gets the four values below that no box takes, then its own unusable ones, then
        // its usable ones. "Queue" so makes 4 + 2 refused rows and 2 taken ones.
        for (const auto& b : boxes) {
            const QString key = QLatin1String(b.key);
            // For "DPNTS", plain "0" is usable but "0 x", "0.4" and "-0.5" are not, although "750
            // x" is: a trailing word is let through only with some numbers.
            for (const QString& v : QStringList{"abc", "", "-5", "1E+12"} + b.unusable) {
                // The plot's store refuses a size it cannot hold as it does at a reset.
                const bool tooMany = key == u"DPNTS" && v == u"1E+12";
                // For "Queue" and "49" this is "Queue=49", so the load must log "Type mismatch:
                // Queue=49" and the restore "Invalid property value: Queue=49". Both read "Out of
                // memory: DPNTS=1E+12" in the one special case.
                const QString named = key + u'=' + v;
                const QStringList load{(tooMany ? u"Out of memory: "_qs : mismatch) + named};
                const QStringList restore{(tooMany ? u"Out of memory: "_qs : invalid) + named};
                // A refused row expects the default in the box. The row's name carries key and
                // value, so a failure shows which pair it was; with the empty value it is just
                // "Queue=".
                QTest::addRow("%s=%s", b.key, qPrintable(v))
                    << key << v << QString::fromLatin1(b.widget) << QString::fromLatin1(b.def)
                    << (b.load ? load : QStringList()) << (b.restore ? restore : QStringList());
            }
            // A usable value is expected back unchanged, so v serves as both the stored and the
            // shown text, and both log lists are empty.
            for (const QString& v : b.usable)
                QTest::addRow("%s=%s taken", b.key, qPrintable(v))
                    << key << v << QString::fromLatin1(b.widget) << v << QStringList() << QStringList();
        }
    }
    void storedNumbers()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, widget);
        QFETCH(QString, shown);
        QFETCH(QStringList, load);
        QFETCH(QStringList, restore);
        TestApp t([&](TestApp& s) { s.seedSettings().set(kSettings, key, stored); });
        t->start();
        auto* box = t->options().findChild<QLineEdit*>(widget);
        QVERIFY(box);
        QCOMPARE(box->text(), shown);
        // What the program takes from the box.
        const double taken = val(shown);
        // The box alone is not enough: the program's own copy has to agree with it, or the user
        // would see one number while another is in use. The two port keys are checked by their box
        // only.
        if (key == u"Queue")
            QCOMPARE(t->linkOptions().queueSize(), taken);
        else if (key == u"DPNTS")
            QCOMPARE(t->plot().axis.MaxDataPoints, taken);
        else if (key == u"NUMBYTES")
            QCOMPARE(t->link().records().lenBinary, taken);
        // Whole lists are compared, so a doubled entry or one with other wording fails as well.
        // The load and the restore log under different names, which keeps their entries apart.
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmOptions.Form_Load")), load);
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmmain.newplot")), restore);
    }

    // A stored maximum of points without a number ("DPNTS=abc") leaves the plot its default
    // maximum: the points stay plotted, and a plot file saved holds the default (no "!PNTS"
    // line, where a maximum of 0 wrote "!PNTS 0").
    void storedPointsWithoutANumber()
    {
        TestApp t([](TestApp& s) { s.seedSettings().set(kSettings, QStringLiteral("DPNTS"), QStringLiteral("abc")); });
        t->start();
        QCOMPARE(t->options().txtMaxDataPoints->text(), QStringLiteral("500"));
        QCOMPARE(t->plot().axis.MaxDataPoints, 500.0);
        t.check(QStringLiteral("mnuPlotData"));
        // Plotting needs both the menu mark and the toolbar's "Plot" switch before the data
        // arrives. Each CR ends one value, so three points are due.
        t->mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
        t.run(QStringLiteral("15\r16\r17\r"));
        QCOMPARE(t->plot().data.DatPointer, 3);
        const QString path = t.root() + QStringLiteral("/p.plt");
        t->plotFiles().SavePlot(path);
        const QByteArray saved = TestApp::readFile(path);
        // Shows first that the file was written with its data. Without this, an empty or absent
        // file would also pass the check for no "!PNTS" line.
        QVERIFY(saved.contains("STARTDATA:"));
        QVERIFY2(!saved.contains("!PNTS"), saved.constData());
    }

    // The counterpart in the plot of the "points with a word" row: the box keeps "750 x" while the
    // plot works with 750.
    void storedPointsSetTheMaximum()
    {
        TestApp t([](TestApp& s) { s.seedSettings().set(kSettings, QStringLiteral("DPNTS"), QStringLiteral("750 x")); });
        t->start();
        QCOMPARE(t->plot().axis.MaxDataPoints, 750.0);
    }

    // Only the exact text "TCP" chooses TCP. Lower case "tcp" and an unknown kind such as "USB"
    // both fall back to serial.
    void linkKind_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("tcp");
        QTest::newRow("TCP") << "TCP" << true;
        QTest::newRow("tcp lower case") << "tcp" << false;
        QTest::newRow("SER") << "SER" << false;
        QTest::newRow("other") << "USB" << false;
    }

    void linkKind()
    {
        QFETCH(QString, stored);
        QFETCH(bool, tcp);
        TestApp t([&](TestApp& s) { s.seedSettings().set(kSettings, QStringLiteral("SER_TCP"), stored); });
        t->start();
        OptionsDialog& o = t->options();
        QCOMPARE(o.optTCP->isChecked(), tcp);
        QCOMPARE(o.optSer->isChecked(), !tcp);
        // The frame shown must follow the kind chosen, so exactly one of the two is hidden.
        QCOMPARE(o.frmTCP->isHidden(), !tcp);
        QCOMPARE(o.frmSerial->isHidden(), tcp);
    }

    void placementKeptOnScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Stored places are in twips, 15 to the pixel, so the screen's size is converted before
        // offsets are taken from it.
        const int sw = screen.width() * 15, sh = screen.height() * 15;
        {
            TestApp t([&](TestApp& s) {
                // Leaves 300 twips (20 pixels) to the right edge and 1500 (100 pixels) to the
                // bottom, for a dialog 6000 twips (400 pixels) wide and, by default, 5505 (367
                // pixels) high. It would stick out both ways, so both coordinates must be
                // corrected.
                s.seedSettings().set(kSettings, QStringLiteral("optionsLeft"), QString::number(sw - 300));
                s.seedSettings().set(kSettings, QStringLiteral("optionsTop"), QString::number(sh - 1500));
                s.seedSettings().set(kSettings, QStringLiteral("optionsWidth"), QStringLiteral("6000"));
            });
            t->start();
            // Shown, in the screen's bottom right corner, wholly on it, its frame included.
            t->options().show();
            // The frame's size is known only once the window system has handled the show, so the
            // events have to run before frameGeometry() is read.
            QCoreApplication::processEvents();
            QCOMPARE(t->options().frameGeometry().bottomRight(), screen.bottomRight());
            QCOMPARE(t->options().widthTwips(), 6000);
        }
        {
            TestApp t([&](TestApp& s) {
                // -600 is 40 pixels left of the screen, and "x" is no number. Only the second
                // counts as an error: moving the dialog onto the screen logs nothing, hence the
                // single line expected below.
                s.seedSettings().set(kSettings, QStringLiteral("optionsLeft"), QStringLiteral("-600"));
                s.seedSettings().set(kSettings, QStringLiteral("optionsTop"), QStringLiteral("x"));
            });
            t->start();
            QCOMPARE(t->options().leftTwips(), 0);  // partly left of the screen: brought onto it
            QCOMPARE(t->options().topTwips(), 1545);  // kept
            QCOMPARE(t.errorLogLines(QStringLiteral("frmOptions.Form_Load")), 1);
        }
    }

    void unloadSavesPlacement()
    {
        TestApp t;
        t->start();
        // Pixels here, twips in the store: 100 x 15 = 1500 and 50 x 15 = 750. The size was not
        // touched, so the default 3795 by 5505 is written.
        t->options().move(100, 50);
        t->options().Form_Unload();
        SettingsStore& st = t->settings();
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsLeft")), QStringLiteral("1500"));
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsTop")), QStringLiteral("750"));
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsWidth")), QStringLiteral("3795"));
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsHeight")), QStringLiteral("5505"));
    }

    void minimisedUnloadKeepsTheStoredPlacement()
    {
        // Only the left edge is seeded. The unload must therefore leave 2000 as it is and must not
        // create the other keys.
        TestApp t([](TestApp& s) { s.seedSettings().set(kSettings, QStringLiteral("optionsLeft"), QStringLiteral("2000")); });
        t->start();
        OptionsDialog& o = t->options();
        o.show();
        // Moved while still normal, so a save that ignored the minimised state would write 300 x
        // 15 = 4500 over the stored 2000.
        o.move(300, 200);
        o.showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(o.isMinimized());
        o.Form_Unload();
        SettingsStore& st = t->settings();
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsLeft")), QStringLiteral("2000"));
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsTop"), QStringLiteral("<none>")), QStringLiteral("<none>"));
        QCOMPARE(st.get(kSettings, QStringLiteral("optionsWidth"), QStringLiteral("<none>")), QStringLiteral("<none>"));
    }

    // Tab goes from box to box of the page shown and round again: the tab control, whose own
    // bar is hidden, holds it nowhere.
    void tabGoesRoundThePage()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        o.SSTab1->setCurrentIndex(3);
        o.show();
        o.activateWindow();
        // Keyboard focus is given only to the active window, so focusWidget() means nothing before
        // this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(&o));
        o.cboBaud->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited;
        // The focus starts on cboBaud, so the test for an empty list lets the first step run. The
        // limit of 100 ends the loop if Tab never comes back round; the comparison after the loop
        // then fails.
        for (int i = 0; i < 100 && (visited.isEmpty() || QApplication::focusWidget() != o.cboBaud); ++i) {
            QWidget* was = QApplication::focusWidget();
            // Sent to the window and not to a widget, so the key takes the way a real key press
            // does and reaches whatever has the focus.
            QTest::keyClick(o.windowHandle(), Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() != was, qPrintable(was->objectName()));
            visited << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), o.cboBaud);
        QVERIFY(visited.contains(o.cboCom));
    }

    // The user opens the dialog from the View menu, changes values on several tabs, closes it
    // with the close box and opens it again: every value is as it was left.
    void reopenedFromTheMenuAsLeft()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        QAction* item = t->mainWindow().menuItem(QStringLiteral("mnuViewOptions"));
        QCOMPARE(item->text(), QStringLiteral("&Configuration..."));
        // The menu item toggles the dialog: the first trigger shows it, the second shows it again
        // after the close box, and the last one, with the dialog open, hides it.
        item->trigger();
        QVERIFY(o.isVisible());
        o.SSTab1->setCurrentIndex(5);
        o.optBinary->setChecked(true);
        o.txtBinNum->setText(QStringLiteral("4"));
        o.txtmax->setText(QStringLiteral("99"));
        o.optHr->setChecked(true);
        // Position 8 is the rate 28800, and position 6 of the width list further down is " 7".
        o.cboBaud->setCurrentIndex(8);
        OptionsDialog::setValue(o.chkRts, 2);
        o.txtIP->setText(QStringLiteral("10.0.0.2"));
        MainWindow::setBackColor(o.PicColorDigital, qbColor(13));
        o.cboDWidth->setCurrentIndex(6);
        // close() returns false because the close is refused. The dialog is hidden instead of
        // destroyed, which is what keeps its values.
        QVERIFY(!o.close());
        QVERIFY(!o.isVisible());
        item->trigger();
        QVERIFY(o.isVisible());
        QCOMPARE(o.SSTab1->currentIndex(), 5);
        QVERIFY(o.optBinary->isChecked());
        QVERIFY(!o.frmBinary->isHidden());
        QCOMPARE(o.txtBinNum->text(), QStringLiteral("4"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("99"));
        QVERIFY(o.optHr->isChecked());
        QCOMPARE(o.txtXlabel->text(), QStringLiteral("Hours"));
        QCOMPARE(o.cboBaud->currentText(), QStringLiteral("28800"));
        QCOMPARE(OptionsDialog::value(o.chkRts), 2);
        QCOMPARE(o.txtIP->text(), QStringLiteral("10.0.0.2"));
        QCOMPARE(MainWindow::backColor(o.PicColorDigital), qbColor(13));
        QCOMPARE(o.cboDWidth->currentText(), QStringLiteral(" 7"));
        // Nothing reached the plot: no "Set" was pressed.
        QCOMPARE(t->plot().scale.AnalogMax, 250.0);
        // qbColor(9) is the blue, rgbRef(0, 0, 255), that the plot starts with. The dialog already
        // shows qbColor(13), as it shows 99 for the maximum, so edits stay in the dialog until
        // they are applied.
        QCOMPARE(t->plot().colors.DigitalColor, qbColor(9));
        item->trigger();
        QVERIFY(!o.isVisible());
    }

    void closeBoxOnlyHides()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        o.show();
        o.txtIP->setText(QStringLiteral("10.0.0.2"));
        QVERIFY(!o.close());
        QVERIFY(!o.isVisible());
        QCOMPARE(o.txtIP->text(), QStringLiteral("10.0.0.2"));
    }

    void buttonBarDefaults()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        const QStringList caps{"New Plot", "Reset Plot", "Connect", "Disconnect", "Plot Data On", "Plot Data Off",
                               "Run Start-up Macro", "Empty", "Empty", "Load Control Menu", "Load Config Menu",
                               "Load Plot Menu", "Test Data"};
        // Thirteen buttons, 0 to 12. Captions and MacButtonCode share the index, so button 7,
        // captioned "Empty", is the one whose code is an empty text.
        for (int i = 0; i <= 12; ++i)
            QCOMPARE(o.cmdMacButton[size_t(i)]->text(), caps[i]);
        QCOMPARE(o.MacButtonCode[0], QStringLiteral("!NEWP"));
        QCOMPARE(o.MacButtonCode[7], QString());
        QCOMPARE(o.MacButtonCode[9], QStringLiteral("!BUTL buttons\\Control.btn"));
        // The length is compared along with the start of the text, so a code cut short or extended
        // at its end is noticed without repeating all of it here. "(CR)" stays as four characters
        // in the stored code.
        QCOMPARE(o.MacButtonCode[12].size(), qsizetype(140));
        QVERIFY(o.MacButtonCode[12].startsWith(QLatin1String("!MACR wizards\\randomdata(CR)!MACR")));
    }

    void buttonBarFromStore()
    {
        TestApp t([](TestApp& s) {
            s.seedSettings().set(QStringLiteral("Buttons"), QStringLiteral("Cap3"), QStringLiteral("Pump"));
            s.seedSettings().set(QStringLiteral("Buttons"), QStringLiteral("code3"), QStringLiteral("!A(CR)!B"));
            // A key stored with an empty text differs from a missing key: the empty text is the
            // user's value and must not be replaced by the button's default.
            s.seedSettings().set(QStringLiteral("Buttons"), QStringLiteral("CODE5"), QString());
        });
        t->start();
        OptionsDialog& o = t->options();
        QCOMPARE(o.cmdMacButton[3]->text(), QStringLiteral("Pump"));
        QCOMPARE(o.MacButtonCode[3], QStringLiteral("!A(CR)!B"));
        QCOMPARE(o.MacButtonCode[5], QString());  // a stored empty code is kept
        // The "&Defined" menu has an item per button, and it must take its caption from the same
        // stored value.
        QCOMPARE(t->mainWindow().mnuMacButtonRun(3)->text(), QStringLiteral("Pump"));
    }

    void runningAButton()
    {
        TestApp t;
        t->start();
        // Input already waiting. A button's code is put in front of it, ended by a CR, so the code
        // is handled before "1,2".
        t->rawdatain().setText(QStringLiteral("1,2\r"));
        t->options().cmdMacButton[1]->click();
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!RSET\r1,2\r"));
        // The "&Defined" item runs the same code.
        t->mainWindow().mnuMacButtonRun(0)->trigger();
        QCOMPARE(t->rawdatain().text(), QStringLiteral("!NEWP\r!RSET\r1,2\r"));
        t->options().cmdMacButton_Click(7);
        // Button 7 has no code, yet its CR is still added, which leaves an empty line in front.
        QCOMPARE(t->rawdatain().text(), QStringLiteral("\r!NEWP\r!RSET\r1,2\r"));
    }

    void formatAndKindHandlers()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        // Checking a radio button runs its change handler as a click would. Binary and parse each
        // have a frame of their own, the ASCII choice has none, so at most one of the two frames
        // is shown.
        o.optBinary->setChecked(true);
        QVERIFY(!o.frmBinary->isHidden() && o.frmParse->isHidden());
        o.optParse->setChecked(true);
        QVERIFY(o.frmBinary->isHidden() && !o.frmParse->isHidden());
        o.optACSII->setChecked(true);
        QVERIFY(o.frmBinary->isHidden() && o.frmParse->isHidden());
        o.optTCP->setChecked(true);
        QVERIFY(!o.frmTCP->isHidden() && o.frmSerial->isHidden());
        o.optSer->setChecked(true);
        QVERIFY(o.frmTCP->isHidden() && !o.frmSerial->isHidden());
        o.optMin->setChecked(true);
        QCOMPARE(o.txtXlabel->text(), QStringLiteral("Minutes"));
        o.optHr->setChecked(true);
        QCOMPARE(o.txtXlabel->text(), QStringLiteral("Hours"));
        o.optSec->setChecked(true);
        QCOMPARE(o.txtXlabel->text(), QStringLiteral("Seconds"));
    }

    void logAxisKeepsTwoPairs()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        o.txtmin->setText(QStringLiteral("5"));
        o.txtmax->setText(QStringLiteral("75"));
        // Ticking the log box puts the linear pair 5 and 75 aside and brings up the log pair,
        // which starts as .1 and 1000.
        OptionsDialog::setValue(o.chkLogY, 1);
        QCOMPARE(o.txtmin->text(), QStringLiteral(".1"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("1000"));
        o.txtmax->setText(QStringLiteral("100"));
        OptionsDialog::setValue(o.chkLogY, 0);
        QCOMPARE(o.txtmin->text(), QStringLiteral("5"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("75"));
        // The second switch to log must bring back the edited 100 and not the starting 1000: each
        // scale remembers its own last pair.
        OptionsDialog::setValue(o.chkLogY, 1);
        QCOMPARE(o.txtmin->text(), QStringLiteral(".1"));
        QCOMPARE(o.txtmax->text(), QStringLiteral("100"));
        // Setting the same value again runs no handler.
        OptionsDialog::setValue(o.chkLogY, 1);
        QCOMPARE(o.txtmax->text(), QStringLiteral("100"));
    }

    void mirroredMenuMarks()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        MainWindow& m = t->mainWindow();
        // The panel shows a letter for each option that is on, in a fixed order. A fresh start has
        // just the start-up macro on, giving "S"; unticking chkUseStartup later takes that letter
        // away again.
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("S"));
        OptionsDialog::setValue(o.chkNewPStartup, 1);
        QVERIFY(m.isChecked(QStringLiteral("mnuNewPStartup")));
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("SN"));
        OptionsDialog::setValue(o.chkPlotMax, 1);
        OptionsDialog::setValue(o.optMacTimer, 1);
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("SNTP"));
        OptionsDialog::setValue(o.chkUseStartup, 0);
        QVERIFY(!m.isChecked(QStringLiteral("mnuUseStartup")));
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("NTP"));
        // The restore ticked the box from its stored default and then unticked the menu.
        QVERIFY(!m.isChecked(QStringLiteral("mnuCircBuffer")));
        // The box is already ticked, and setting the same value runs no handler. It has to be
        // unticked first for the next line to be a real change that reaches the menu.
        OptionsDialog::setValue(o.chkFlush, 0);
        OptionsDialog::setValue(o.chkFlush, 1);
        QVERIFY(m.isChecked(QStringLiteral("mnuCircBuffer")));
        OptionsDialog::setValue(o.chkForm, 1);
        QVERIFY(m.isChecked(QStringLiteral("mnuForm")));
        OptionsDialog::setValue(o.chkForm, 0);
        QVERIFY(!m.isChecked(QStringLiteral("mnuForm")));
        o.txtSUParams->setText(QStringLiteral("3,4"));
        // Called directly in place of a real focus change. The typed parameters reach the
        // program's state when the tab control loses the focus.
        o.SSTab1_LostFocus();
        QCOMPARE(t->state().startUpParams, QStringLiteral("3,4"));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs every private slot. As the
// class is declared in this .cpp, its moc output has to be included after it.
QTEST_MAIN(TstOptions)
#include "tst_options.moc"
