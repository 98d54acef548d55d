// A macro built from the current plot ("Build all from current plot", saved with the rebuild
// question answered Yes) and run in a fresh program: every object, setting and drawing comes back,
// whatever letters their texts hold, with the "ASCII Error Trap" as it was when the macro was
// built; lines of a macro written by hand stay checked.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "link/Link.h"
#include "link/Options.h"
#include "maceditor/MacroEditor.h"
#include "macro/MacroEngine.h"
#include "objects/ImageWidget.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "objects/ObjectsText.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

const QString kSize = u"Gr\u00f6\u00dfe"_qs;
const QString kGreen = u"gr\u00fcn"_qs;
const QString kDegree = u"\u00b0"_qs;
// A macro variable's name: the interpreter puts its value in place of the name in any line.
const QString kWarmth = u"w\u00e4rme"_qs;

// The plot: objects of every kind (an add-in aside), the special codes, a constant drawing, the
// title, the Y label, a user field's label, a button of the bar and a macro variable, their texts
// holding letters beyond ASCII; two objects of plain ASCII among them. A board's lines, sent
// with the trap off.
QString plotLines()
{
    const QString s = kSize, g = kGreen, d = kDegree;
    const QStringList lines{
        u"!TITL "_qs + s + u" "_qs + d + u"C"_qs,
        u"!YLBL "_qs + g,
        u"!LBLD 1,"_qs + s,
        u"!BUTC 2,"_qs + g + u",!SEND "_qs + d,
        u"!MVAR "_qs + kWarmth + u"=1"_qs,
        u"@TEXT 10,10,1,0,"_qs + s + u" "_qs + d,
        u"!POBJ oButton."_qs + u"Gr\u00fcn"_qs + u"=5,95,12,5,"_qs + s + u",10"_qs,
        u"!POBJ Gr\u00fcn.C=!SEND "_qs + g + u"(ER)!BELL"_qs,
        u"!POBJ Gr\u00fcn.tip=Temperatur "_qs + d + u"C"_qs,
        u"!POBJ oButton.Go=20,95,12,5,Go,10"_qs,
        u"!POBJ Go.C=!BELL(ER)!BELL(ER)!SEND "_qs + d,
        u"!POBJ oCheck.C1=35,95,12,5,"_qs + g + u",1,3,14,9"_qs,
        u"!POBJ oCheck.Ja=35,88,12,5,ja,0,3,14,9"_qs,
        u"!POBJ oLabel.L1=50,95,20,8,"_qs + s + u" "_qs + d + u"C,12,14,9,1"_qs,
        u"!POBJ oLabel.Plain=75,95,20,8,plain,12,14,9,1"_qs,
        u"!POBJ oText.T1=5,80,20,5,"_qs + g + u",15,1,12"_qs,
        u"!POBJ oSText.S1=30,80,20,10,"_qs + s + u"\\n"_qs + g + u",14,0,9"_qs,
        u"!POBJ oBanner.Ban=55,80,30,5,"_qs + d + u" "_qs + g + u",1,14,10,3"_qs,
        u"!POBJ oList.Li=5,65,20,15,8,"_qs + s + u","_qs + g + u","_qs + d,
        u"!POBJ oDrop.D1=30,65,20,7,8,"_qs + g + u",b"_qs,
        u"!POBJ oMeter.M=55,65,15,15,0,50,5,45"_qs,
        u"!POBJ M.tip="_qs + d + u"C"_qs,
        u"!POBJ oGauge.G=75,65,8,15,0,100,0,80"_qs,
        u"!POBJ G.U=!YLBL "_qs + g,
        u"!POBJ oHSlider.Hs=5,45,30,5"_qs,
        u"!POBJ Hs.tip="_qs + g,
        u"!POBJ oVSlider.Vs=40,45,3,15"_qs,
        u"!POBJ oHBar.Hb=50,45,30,5,100,50"_qs,
        u"!POBJ Hb.tip="_qs + s,
        u"!POBJ oVBar.Vb=85,45,5,15"_qs,
        u"!POBJ oImage.I1=5,25,10,10,"_qs + g + u".bmp,0"_qs,
        u"!POBJ oImgBut.IB=20,25,10,10,sub dir\\"_qs + s + u".bmp,0,,0"_qs,
        u"!POBJ oPlot.P1=40,25,30,20,0,100"_qs,
        u"!POBJ oBack.C=!SEND "_qs + s,
        u"!POBJ oReset.C=!SEND "_qs + d,
    };
    return lines.join(u'\r') + u'\r';
}

// The pictures the image objects show, in the program's media folder.
void writePictures(TestApp& a)
{
    QVERIFY(QDir().mkpath(a.programDir() + u"Media/sub dir"_qs));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(a.programDir() + u"Media/"_qs + kGreen + u".bmp"_qs, "BMP"));
    QVERIFY(image.save(a.programDir() + u"Media/sub dir/"_qs + kSize + u".bmp"_qs, "BMP"));
}

// What a program holds of the plot, to compare two programs by.
struct Kept {
    QStringList objects;   // the objects text, line by line: every object with all it holds
    QStringList settings;  // the settings text as a plot file keeps it
    QStringList drawings;  // the drawing list's entries, as they are kept
    QStringList buttons;   // the button bar
    QStringList variables;
    int objectCount = 0;
    QStringList pictures;  // the image objects showing their own (green) picture
};

Kept plotOf(TestApp& t)
{
    App& a = t.app();
    Kept p;
    p.objects = BuildObj(a.objects(), false).split(u"\r\n"_qs);
    // The plot-file form: its button lines follow a macro editor box, not the plot.
    a.macroEditor().chkButtons->setChecked(false);
    a.state().Saving = true;
    p.settings = a.plotFiles().BuildData().split(u"\r\n"_qs);
    a.state().Saving = false;
    const DrawList& list = a.drawing().list;
    for (int i = 0; i <= list.DrawListCount(); ++i)
        p.drawings << list.entry(i);
    for (int i = 0; i <= 12; ++i)
        p.buttons << a.optionValues().buttonDefinition(i);
    const MacroVars& v = a.macro().vars();
    for (int i = 0; i < v.MacVarCount; ++i)
        p.variables << v.MacVarNames.at(size_t(i));
    const ObjectTable& table = a.objects().table();
    p.objectCount = table.ObjCount;
    for (int i = 1; i <= table.ObjCount; ++i) {
        const PlotObjRec& rec = table.record(i);
        auto* image = dynamic_cast<ImageWidget*>(rec.widget());
        if (image && image->hasPicture() && image->pixmap().toImage().pixelColor(1, 1) == QColor(Qt::green))
            p.pictures << rec.name;
    }
    return p;
}

}  // namespace

class TstBuiltMacro : public QObject {
    Q_OBJECT
private slots:
    void builtMacroBringsThePlotBack_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("trapOn");  // the trap as the macro is built
        QTest::newRow("!MACR, trap on") << u"MACR"_qs << true;
        QTest::newRow("!MACR, trap off") << u"MACR"_qs << false;
        QTest::newRow("command line, trap on") << u"command line"_qs << true;
        QTest::newRow("command line, trap off") << u"command line"_qs << false;
    }
    void builtMacroBringsThePlotBack()
    {
        QFETCH(QString, road);
        QFETCH(bool, trapOn);
        const QString file = u"Macro/demo.twm"_qs;
        Kept before;
        QByteArray saved;
        {
            TestApp maker(writePictures);
            maker->start();
            maker.run(u"!ERRT OFF\r"_qs + plotLines() + (trapOn ? u"!ERRT ON\r"_qs : QString()));
            QCOMPARE(maker.logLines().filter(u"Bad Data"_qs), QStringList());
            QCOMPARE(maker->objects().table().ObjCount, 20);
            MacroEditor& e = maker->macroEditor();
            e.chkButtons->setChecked(true);  // "Save Buttons to Macro"
            e.cmdUpdateVar->click();
            e.Toolbar1_ButtonClick(u"Build"_qs);
            // Saved in the Macro folder; the rebuild question is answered Yes.
            maker->dialogs().setFileChooser([&](bool, const QString&) { return maker.programDir() + file; });
            maker.yesNoAnswer = true;
            e.Toolbar1_ButtonClick(u"Save"_qs);
            QCOMPARE(maker.messageBoxes.size(), 1);
            saved = TestApp::readFile(maker.programDir() + file);
            before = plotOf(maker);
        }
        QVERIFY(saved.contains(toBytes(kSize)));
        // Every text beyond ASCII is in the plot as it was made.
        QCOMPARE(before.objectCount, 20);
        QVERIFY(before.objects.join(u'\n').contains(u"!POBJ oButton.Gr\u00fcn="_qs));
        QCOMPARE(before.pictures, (QStringList{u"I1"_qs, u"IB"_qs}));
        QVERIFY(before.drawings.join(u'\n').contains(kSize));
        QVERIFY(before.settings.contains(u"!TITL "_qs + kSize + u" "_qs + kDegree + u"C"_qs));
        QVERIFY(before.buttons.at(2).contains(kGreen));
        QCOMPARE(before.variables, QStringList{kWarmth});

        TestApp t([&](TestApp& a) {
            writePictures(a);
            a.writeProgramFile(file, saved);
            if (road == u"command line")
                a.commandLine = a.programDir() + file;
        });
        if (road == u"command line") {
            t.startAndTick();
        } else {
            t->start();
            QVERIFY(t->mainWindow().isChecked(u"mnuErrT"_qs));
            t.queue(u"!MACR demo\r"_qs);
        }
        t.drain();
        const Kept after = plotOf(t);
        QCOMPARE(after.objectCount, before.objectCount);
        QCOMPARE(after.objects, before.objects);
        QCOMPARE(after.pictures, before.pictures);
        QCOMPARE(after.settings, before.settings);
        QCOMPARE(after.drawings, before.drawings);
        QCOMPARE(after.buttons, before.buttons);
        QCOMPARE(after.variables, before.variables);
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs), QStringList());
        // The trap as it was when the macro was built: switched back on, or left off by the
        // settings text's own "!ERRT OFF".
        QCOMPARE(t->mainWindow().isChecked(u"mnuErrT"_qs), trapOn);
        QCOMPARE(saved.contains("!ERRT ON"), trapOn);
    }

    // Built with the trap on, the macro switches it on again after the lines it would refuse,
    // also after the very last line it runs: once the macro has run in a fresh program, the
    // trap is on and a board's line beyond ASCII is refused.
    void theTrapIsOnAgainAfterTheMacro_data()
    {
        QTest::addColumn<QString>("setUp");  // run with the trap off
        QTest::addColumn<bool>("buttons");   // "Save Buttons to Macro"
        QTest::addColumn<QString>("last");   // the last line of the macro's INIT
        QTest::newRow("the last button") << u"!BUTC 12,"_qs + kGreen + u",!BELL"_qs << true
                                         << u"!BUTC 12,"_qs + kGreen + u",!BELL"_qs;
        QTest::newRow("the last field's label") << u"!LBLD 9,"_qs + kSize << false << u"!LBLD 9,"_qs + kSize;
    }
    void theTrapIsOnAgainAfterTheMacro()
    {
        QFETCH(QString, setUp);
        QFETCH(bool, buttons);
        QFETCH(QString, last);
        const QString file = u"Macro/demo.twm"_qs;
        QByteArray saved;
        {
            TestApp maker;
            maker->start();
            maker.run(u"!ERRT OFF\r"_qs + setUp + u"\r!ERRT ON\r"_qs);
            QVERIFY(maker->mainWindow().isChecked(u"mnuErrT"_qs));
            MacroEditor& e = maker->macroEditor();
            e.chkButtons->setChecked(buttons);
            maker->dialogs().setFileChooser([&](bool, const QString&) { return maker.programDir() + file; });
            maker.yesNoAnswer = true;
            e.Toolbar1_ButtonClick(u"Save"_qs);
            saved = TestApp::readFile(maker.programDir() + file);
        }
        // The last line of INIT, which the macro runs, is one the trap refuses.
        QVERIFY2(saved.contains(toBytes(u"!ERRT OFF\r\n"_qs + last + u"\r\n!ERRT ON\r\nENDMAC\r\n"_qs)),
                 saved.constData());

        TestApp t([&](TestApp& a) { a.writeProgramFile(file, saved); });
        t->start();
        QVERIFY(t->mainWindow().isChecked(u"mnuErrT"_qs));
        t.queue(u"!MACR demo\r"_qs);
        t.drain();
        QCOMPARE(t.logLines(), QStringList());
        // The refused line ran.
        const PlotFileHooks& hooks = t->plotFiles().hooks;
        QVERIFY(hooks.lblData);
        QCOMPARE(buttons ? t->optionValues().buttonDefinition(12) : hooks.lblData(9),
                 buttons ? u" 12,"_qs + kGreen + u",!BELL"_qs : kSize);
        QVERIFY(t->mainWindow().isChecked(u"mnuErrT"_qs));
        const QString board = u"!TITL "_qs + kSize + u"\r"_qs;
        t->link().deliver(toBytes(board), Link::Transport::Serial);
        t.drain();
        QCOMPARE(t.logLines(), QStringList{u"Bad Data in : "_qs + board + u" Ascii value < 10 or >127"_qs});
        QVERIFY(!t->state().PlotTitle.contains(kSize));
    }

    // A line holding "(PATH)" or "(ME)" names the macro's folder or the macro itself once it
    // runs: in a folder named beyond ASCII the built macro switches the trap around it too.
    void nameLinesInAFolderNamedBeyondAscii()
    {
        const QString file = u"Macro/"_qs + kGreen + u"/demo.twm"_qs;
        const QString other = u"Macro/"_qs + kGreen + u"/other.twm"_qs;
        QByteArray saved;
        {
            TestApp maker([&](TestApp& a) { a.writeProgramFile(other, "GO:\r\n!BELL\r\nENDMAC\r\n"); });
            maker->start();
            const QString folder = QString(maker.programDir()).replace(u'/', u'\\') + u"Macro\\"_qs + kGreen;
            maker.run(u"!ERRT OFF\r!POBJ oButton.Run=5,95,12,5,Run,10\r!POBJ Run.C=!MACR "_qs + folder
                      + u"\\other.go\r!ERRT ON\r"_qs);
            MacroEditor& e = maker->macroEditor();
            maker->dialogs().setFileChooser([&](bool, const QString&) { return maker.programDir() + file; });
            e.Toolbar1_ButtonClick(u"Save"_qs);
            saved = TestApp::readFile(maker.programDir() + file);
        }
        TestApp t([&](TestApp& a) {
            a.writeProgramFile(file, saved);
            a.commandLine = a.programDir() + file;
        });
        t.startAndTick();
        t.drain();
        const ObjectTable& table = t->objects().table();
        QCOMPARE(table.ObjCount, 1);
        const QString code = table.record(1).code;
        QVERIFY2(code.contains(kGreen, Qt::CaseInsensitive) && code.endsWith(u"other.go"_qs), qPrintable(code));
        // "!DEFS (ME)": the macro is the default macro.
        const QString defaultMacro = t->state().StartUpMac;
        QVERIFY2(defaultMacro.startsWith(kGreen, Qt::CaseInsensitive) && defaultMacro.contains(u"DEMO"_qs),
                 qPrintable(defaultMacro));
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs), QStringList());
        QVERIFY(t->mainWindow().isChecked(u"mnuErrT"_qs));
        QVERIFY2(saved.contains("!ERRT OFF\r\n!POBJ Run.C=!MACR (PATH)other.go\r\n!ERRT ON\r\n"), saved.constData());
        QVERIFY2(saved.contains("INIT:\r\n'Set as default macro\r\n!ERRT OFF\r\n!DEFS (ME)\r\n!ERRT ON\r\n"),
                 saved.constData());
    }

    // A macro file written by hand is checked line by line as before.
    void handWrittenLinesStayChecked()
    {
        const QString line = u"!SEND "_qs + kSize;
        TestApp t([&](TestApp& a) {
            a.writeProgramFile(u"Macro/hand.twm"_qs, toBytes(u"INIT:\r\n"_qs + line + u"\r\n!XONE\r\nENDMAC\r\n"_qs));
        });
        t->start();
        t.run(u"!MACR hand\r"_qs);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XONE"_qs});
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs + line + u"\r Ascii value < 10 or >127"_qs).size(), 1);
    }
};

QTEST_MAIN(TstBuiltMacro)
#include "tst_builtmacro.moc"
