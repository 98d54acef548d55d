// The objects text of objects made by real "!POBJ" lines: its exact lines and order, the forms
// of the plot file and of the macro, failures that lose one step, the text run again giving the
// same objects (also through a saved and reopened plot file, line breaks in its texts included),
// and the object lines a plot file may run.

#include "AddinFixture.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/Shell.h"
#include "files/PlotFiles.h"
#include "objects/ListControls.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "plot/Plot.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kHead = u"!POBJ Clear\r\n!PPER 100,100\r\n"_qs;

struct Text : AddinFixture {
    Text()
    {
        sizeArea();
        grey();
    }
    // The object area and the main window both in palette grey: no background line.
    void grey()
    {
        QWidget& w = app().mainWindow();
        QPalette p = w.palette();
        p.setColor(QPalette::Window, toQColor(qbColor(7)));
        w.setPalette(p);
        objects().host().PicBack()->setBackColor(qbColor(7));
    }
    // The text as a plot file (`Saving` and the program's flag set) or a macro takes it.
    QString plotText()
    {
        bool& flag = app().state().Saving;
        flag = true;
        const QString s = BuildObj(objects(), true);
        flag = false;
        return s;
    }
    QString macroText() { return BuildObj(objects(), false); }
    // Runs a text's lines through the interpreter.
    void runText(const QString& text)
    {
        QString lines = text;
        run(lines.replace(u"\r\n"_qs, u"\r"_qs) + u"\r"_qs);
    }
    QString font(int index) { return table().record(index).control->font().family(); }
};

// What the objects text writes of an object, as it stands, property by property.
QMap<QString, QString> describe(ObjectFixture& t, int i)
{
    const PlotObjRec& r = t.table().record(i);
    const ObjectControl& c = *r.control;
    const QFont f = c.font();
    const QRectF p = c.place();
    return {
        {u"kind"_qs, r.kind},
        {u"name"_qs, r.name},
        {u"shown"_qs, c.text()},
        {u"value"_qs, variantText(r.value)},
        {u"entries"_qs, c.entries().join(u'|')},
        {u"colours"_qs, paletteText(c.backColor()) + u',' + paletteText(c.foreColor()) + u','
                            + QString::number(c.backStyle()) + u',' + QString::number(c.border())},
        {u"font"_qs, f.family() + u',' + QString::number(r.fontSize) + u',' + numText(f.pointSizeF()) + u','
                         + QString::number(f.bold()) + QString::number(f.italic())},
        {u"place"_qs, ObjectsTextWriter::geometry(p.left(), p.top(), p.width(), p.height())},
        {u"visible"_qs, QString::number(c.isVisible())},
        {u"tip"_qs, c.tip()},
        {u"code"_qs, r.code},
        {u"update"_qs, r.updateCode},
    };
}

}  // namespace

class TestObjectsText : public QObject {
    Q_OBJECT
private slots:
    void nothingButTheHead()
    {
        Text t;
        QCOMPARE(t.plotText(), kHead);
        // The macro form carries the timer that updates objects from the start.
        QCOMPARE(t.macroText(), kHead
                                    + u"\r\n' Timer 0 code and interval ********\r\n!POBJ oTimer0.C=!POBJ Update\r\n"
                                      "!POBJ oTImer0= 0\r\n"_qs);
    }

    // Number fields with blanks inside read as their numbers, and the text writes those.
    void blanksInsideNumberFields()
    {
        Text t;
        t.line(u"!POBJ oButton.BX=6 0,5 0,10,5,x"_qs);
        QVERIFY2(t.plotText().contains(u"!POBJ oButton.BX=60.,50.,10.,5.,x,"_qs), qPrintable(t.plotText()));
    }

    void aButtonOnAWhiteArea()
    {
        Text t;
        t.line(u"!POBJ oButton.B1=10,80,15,5,Go,10"_qs);
        t.line(u"!POBJ B1.F=,,0,1"_qs);
        t.line(u"!POBJ oBack=15"_qs);
        QCOMPARE(t.plotText(), kHead
                                   + u"\r\n' Set Back Color ******** \r\n!POBJ oBack=15\r\n"
                                     "\r\n'   B1 -- OBUTTON *****\r\n"
                                     "!POBJ oButton.B1=10.,80.,15.,5.,Go,10\r\n"
                                     "!POBJ B1.F="_qs
                                   + t.font(1) + u",10,0,1\r\n"_qs);
        // The window at another size: the text stays.
        t.objects().host().PicBack()->resize(517, 389);
        t.objects().host().PicBack()->setScale(0, 0, 100, 100);
        t.table().record(1).control->applyPlace();
        QVERIFY(t.plotText().contains(u"!POBJ oButton.B1=10.,80.,15.,5.,Go,10\r\n"_qs));
    }

    void background_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("palette colour") << u"!POBJ oBack=12"_qs << u"!POBJ oBack=12\r\n"_qs;
        // Grey on a window of another colour stands for the button face.
        QTest::newRow("grey is the window's colour") << u"!POBJ oBack=7"_qs << u"!POBJ oBack=7\r\n"_qs;
        QTest::newRow("off the palette") << u"off"_qs << u"!POBJ oBack=\r\n"_qs;
    }
    void background()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        Text t;
        QWidget& w = t.app().mainWindow();
        QPalette p = w.palette();
        p.setColor(QPalette::Window, QColor(1, 2, 3));
        w.setPalette(p);
        if (setup == u"off"_qs)
            t.objects().host().PicBack()->setBackColor(rgbRef(9, 9, 9));
        else
            t.line(setup);
        if (setup == u"!POBJ oBack=7"_qs)
            t.objects().host().PicBack()->setBackColor(t.objects().host().buttonFace());
        QCOMPARE(t.plotText(), kHead + u"\r\n' Set Back Color ******** \r\n"_qs + expected);
    }

    void backPictureReopensTheSamePicture()
    {
        Text t;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QDir().mkpath(t.programDir() + u"media"_qs);
        QVERIFY(picture.save(t.programDir() + u"media/pic.bmp"_qs));
        t.line(u"!POBJ oBack=pic.bmp"_qs);
        const QString stored = t.objects().backImage;
        QVERIFY(stored.endsWith(u"pic.bmp"_qs));
        // The line names the picture as it was given; it ends the text without CR LF.
        const QString text = t.plotText();
        QCOMPARE(text, kHead + u"\r\n' Set Back Color ******** \r\n!POBJ oBack=pic.bmp"_qs);
        t.line(u"!POBJ Clear"_qs);
        QVERIFY(t.objects().backImage.isEmpty());
        t.runText(text);
        QCOMPARE(t.objects().backImage, stored);
        // An object after it ends the picture line with its head.
        t.line(u"!POBJ oButton.B=1,50"_qs);
        QVERIFY(t.plotText().contains(u"!POBJ oBack=pic.bmp\r\n'   B -- OBUTTON *****\r\n"_qs));
    }

    void specialCodesAndTimers()
    {
        Text t;
        t.objects().oBackCode = u"   "_qs;
        t.line(u"!POBJ oAnalog.C=!ZZZX(er)!ZZZY"_qs);
        t.objects().oResetCode = u"!RRRR"_qs;
        t.objects().PTimer[0].tag = u"!T0"_qs;
        t.objects().PTimer[0].timer.setInterval(1500);
        t.objects().PTimer[1].tag = u"!T1"_qs;
        t.objects().PTimer[1].timer.setInterval(250);
        const QString codes = u"\r\n' Analog Arrival Code *******\r\n!POBJ oAnalog.C="_qs + t.objects().oAnalogCode
                              + u"\r\n\r\n' Reset Code ********\r\n!POBJ oReset.C=!RRRR\r\n"_qs;
        QCOMPARE(t.plotText(), kHead + codes);
        QCOMPARE(t.macroText(), kHead + codes
                                    + u"\r\n' Timer 0 code and interval ********\r\n!POBJ oTimer0.C=!T0\r\n"
                                      "!POBJ oTImer0= 1.5\r\n"
                                      "\r\n' Timer 1 code and interval ********\r\n!POBJ oTimer1.C=!T1\r\n"
                                      "!POBJ oTImer1=0.25\r\n"_qs);
        // An empty tag writes no timer, whatever its interval.
        t.objects().PTimer[0].tag.clear();
        QVERIFY(!t.macroText().contains(u"Timer 0"_qs));
    }

    void applicationSize_data()
    {
        QTest::addColumn<double>("widthPct");
        QTest::addColumn<double>("heightPct");
        QTest::addColumn<QString>("expected");
        QTest::newRow("share of the screen") << 75.0 << 50.0 << u"!APER  75, 50\r\n"_qs;
        QTest::newRow("wider than the screen") << 125.0 << 100.0 << u"!APER  100, 100\r\n"_qs;
    }
    void applicationSize()
    {
        QFETCH(double, widthPct);
        QFETCH(double, heightPct);
        QFETCH(QString, expected);
        Text t;
        t.app().shell().sizeToScreen(widthPct, heightPct);
        QCOMPARE(t.plotText(), kHead);  // the editor's box is off
        t.app().plotFiles().setMacroBox(u"chkAPER"_qs, u"1"_qs);
        QCOMPARE(t.plotText(), kHead + expected);
    }

    void commonLines()
    {
        Text t;
        t.line(u"!POBJ oLabel.POBJ:L=5,50,20,10,Hi,12,14,9,1"_qs);
        t.line(u"!POBJ oButton.Hid=1,90"_qs);
        t.line(u"!POBJ Hid.V=0"_qs);
        t.line(u"!POBJ Hid.tip=Press me"_qs);
        t.line(u"!POBJ Hid.U=!PNTR 1"_qs);
        t.line(u"!POBJ Hid.C=!AAAA(ER)!BBBB"_qs);
        const PlotObjRec& hid = t.table().record(2);
        QCOMPARE(hid.updateCode, u"!PNTR 1"_qs);
        const QString text = t.plotText();
        QVERIFY2(text.contains(u"\r\n'   POBJ:L -- OLABEL *****\r\n!POBJ oLabel.L=5.,50.,20.,10.,Hi,12,14,9,1\r\n!POBJ L.F="_qs),
                 qPrintable(text));
        QVERIFY2(text.endsWith(u"!POBJ Hid.U=!PNTR 1\r\n!POBJ Hid.V=0\r\n!POBJ Hid.tip=Press me\r\n'-- Event Code\r\n"
                               "!POBJ Hid.C=!AAAA(ER)!BBBB\r\n\r\n"_qs),
                 qPrintable(text));
        // A tip naming a kind is not written.
        t.line(u"!POBJ Hid.tip=POBJ:OBUTTON"_qs);
        QVERIFY(!t.plotText().contains(u".tip="_qs));
        // A record of no known kind: its head and common lines only.
        addRecord(t.app(), u"Odd"_qs, u"POBJ:OWHAT"_qs, {}, u"!CCCC"_qs, new QWidget(t.objects().host().PicBack()));
        QVERIFY(t.plotText().endsWith(u"\r\n'   Odd -- OWHAT *****\r\n'-- Event Code\r\n!POBJ Odd.C=!CCCC\r\n\r\n"_qs));
    }

    void builtKindsRunAgainToTheSameText()
    {
        Text t;
        t.line(u"!POBJ oButton.Go=10,80,15,5,Go now,10"_qs);
        t.line(u"!POBJ Go.F=,12,1,0"_qs);
        t.line(u"!POBJ oCheck.Sw=20,60,12,5,Switch,1,3,14,9"_qs);
        t.line(u"!POBJ oLabel.Lab=30,50,20,10,Hello,12,14,9,1"_qs);
        t.line(u"!POBJ oHSlider.Hs=10,20,40,10"_qs);
        t.line(u"!POBJ Hs=30"_qs);
        t.line(u"!POBJ oVSlider.Vs=60,90,3,15"_qs);
        t.line(u"!POBJ oHBar.Hb=0,50,50,10,100,50"_qs);
        t.line(u"!POBJ oVBar.Vb=70,90,5,40"_qs);
        t.line(u"!POBJ Vb.tip=level"_qs);
        t.line(u"!POBJ oBack=15"_qs);
        t.line(u"!POBJ oBack.C=!BACK"_qs);
        const QString first = t.macroText();
        QCOMPARE(t.table().ObjCount, 7);
        t.runText(first);
        QCOMPARE(t.table().ObjCount, 7);
        QCOMPARE(t.macroText(), first);
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 0);
        QVERIFY2(first.contains(u"!POBJ oCheck.Sw=20.,60.,12.,5.,Switch,1,3,14,9\r\n"_qs), qPrintable(first));
        QVERIFY2(first.contains(u"!POBJ oHSlider.Hs=10.,20.,40.,10.,"_qs), qPrintable(first));
        QVERIFY2(first.contains(u"!POBJ oHBar.Hb=0.,50.,50.,10.,100,50\r\n"_qs), qPrintable(first));
        QVERIFY2(first.contains(u"!POBJ Go.F="_qs + t.font(1) + u",12,1,0\r\n"_qs), qPrintable(first));
    }

    // Each kind's back colour written as the index given, and run again it comes back; grey (7)
    // included, which check boxes, labels and banners show as the button face.
    void backColoursComeBack_data()
    {
        QTest::addColumn<int>("colour");
        for (int i = 0; i < 16; ++i)
            QTest::addRow("palette %d", i) << i;
    }
    void backColoursComeBack()
    {
        QFETCH(int, colour);
        Text t;
        const QString c = QString::number(colour);
        const QStringList lines{
            u"!POBJ oCheck.Ch=10.,90.,15.,5.,Lamp,0,"_qs + c + u",0,10"_qs,
            u"!POBJ oLabel.La=10.,80.,15.,5.,Hi,"_qs + c + u",0,10,0"_qs,
            u"!POBJ oBanner.Ba=10.,70.,15.,5.,News,"_qs + c + u",0,10,3"_qs,
            u"!POBJ oText.Te=10.,60.,15.,5.,x,"_qs + c + u",0,10"_qs,
            u"!POBJ oSText.St=10.,50.,15.,5.,y,"_qs + c + u",0,10"_qs,
        };
        for (const QString& l : lines)
            t.line(l);
        // An area colour of its own: "!POBJ Clear" gives the area the button face.
        t.line(u"!POBJ oBack=11"_qs);
        QCOMPARE(t.table().ObjCount, 5);
        QList<QPair<ColorRef, int>> shown;
        for (int i = 1; i <= 5; ++i)
            shown << qMakePair(t.table().record(i).control->backColor(), t.table().record(i).control->backStyle());
        const QString text = t.plotText();
        for (const QString& l : lines)
            QVERIFY2(text.contains(l + u"\r\n"_qs), qPrintable(l + u" in\n"_qs + text));
        t.runText(text);
        QCOMPARE(t.table().ObjCount, 5);
        for (int i = 1; i <= 5; ++i) {
            const ObjectControl& back = *t.table().record(i).control;
            QCOMPARE(qMakePair(back.backColor(), back.backStyle()), shown.at(i - 1));
        }
        QCOMPARE(t.plotText(), text);
    }

    void textKinds()
    {
        Text t;
        t.line(u"!POBJ oText.T1=10,50,20,5,hello,15,1,12"_qs);
        t.line(u"!POBJ oSText.S1=10,40,20,10,one\\ntwo,14,0,9"_qs);
        t.line(u"!POBJ oBanner.Ban=5,90,30,5,News,1,14,10,3"_qs);
        // "!POBJ Clear" gives the area the button face; a colour of its own comes back as it was.
        t.line(u"!POBJ oBack=11"_qs);
        const QString text = t.plotText();
        QVERIFY2(text.contains(u"\r\n'   T1 -- OTEXT *****\r\n!POBJ oText.T1=10.,50.,20.,5.,hello,15,1,12\r\n!POBJ T1.F="_qs
                               + t.font(1) + u",12,0,0\r\n"_qs),
                 qPrintable(text));
        // The shown line break travels as "\n".
        QVERIFY2(text.contains(u"\r\n'   S1 -- OSTEXT *****\r\n!POBJ oSText.S1=10.,40.,20.,10.,one\\ntwo,14,0,9\r\n!POBJ S1.F="_qs
                               + t.font(2) + u",9,0,0\r\n"_qs),
                 qPrintable(text));
        QVERIFY2(text.contains(u"\r\n'   Ban -- OBANNER *****\r\n!POBJ oBanner.Ban=5.,90.,30.,5.,News,1,14,10,3\r\n!POBJ Ban.F="_qs
                               + t.font(3) + u",10,0,0\r\n"_qs),
                 qPrintable(text));
        t.runText(text);
        QCOMPARE(t.table().ObjCount, 3);
        QCOMPARE(t.plotText(), text);
        // A text holding "," leaves the creation field empty and is added whole after the font.
        t.table().record(2).control->setText(u"a,b\r\nc"_qs);
        QVERIFY2(t.plotText().contains(u"!POBJ oSText.S1=10.,40.,20.,10.,,14,0,9\r\n!POBJ S1.F="_qs + t.font(2)
                                       + u",9,0,0\r\n!POBJ S1.Clear\r\n!POBJ S1.ADD=a,b\\nc\r\n\r\n'   Ban"_qs),
                 qPrintable(t.plotText()));
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 0);
    }

    void listsMetersAndPlots()
    {
        Text t;
        t.line(u"!POBJ oList.L=10,90,20,30,8,a,b"_qs);
        t.line(u"!POBJ oDrop.D=40,90,20,7,8,a,b"_qs);
        t.line(u"!POBJ oList.E=70,90,20,30,8"_qs);
        t.line(u"!POBJ oMeter.M=10,50,20,20,0,50,5,45"_qs);
        t.line(u"!POBJ oBack=11"_qs);
        const QString text = t.plotText();
        QVERIFY2(text.contains(u"!POBJ oList.L=10.,90.,20.,30.,8,a,b,\r\n!POBJ L.F="_qs), qPrintable(text));
        QVERIFY2(text.contains(u"!POBJ oDrop.D=40.,90.,20.,7.,8,a,b\r\n!POBJ D.F="_qs), qPrintable(text));
        QVERIFY2(text.contains(u"!POBJ oList.E=70.,90.,20.,30.,8,\r\n!POBJ E.F="_qs), qPrintable(text));
        QVERIFY2(text.contains(u"!POBJ oMeter.M=10.,50.,20.,20.,0,50,5,45\r\n"_qs), qPrintable(text));
        t.runText(text);
        QCOMPARE(t.table().ObjCount, 4);
        QCOMPARE(t.plotText(), text);
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 0);
    }

    void addinLines()
    {
        Text t;
        t.line(u"!POBJ TestCtl_obj.Tank=10,80"_qs);
        t.line(u"!POBJ Tank.Level=42"_qs);
        t.line(u"!POBJ Tank.Mode=b"_qs);
        // The head keeps an add-in's "POCX:".
        const QString lines = u"\r\n'   Tank -- POCX:TESTCTL_OBJ *****\r\n!POBJ TESTCTL_OBJ.Tank=10.,80.,12.,8.,b\r\n"
                              "!POBJ Tank.Level=42\r\n"_qs;
        QCOMPARE(t.macroText().mid(t.macroText().indexOf(u"\r\n'   Tank"_qs)), lines);
        // Saved data only in a plot file's text.
        AddinFixture::savedData(u"1;2;3"_qs);
        QCOMPARE(t.plotText(), kHead + lines + u"!O Tank.Load=1;2;3\r\n"_qs);
        QVERIFY(!t.macroText().contains(u".Load="_qs));
        AddinFixture::savedData(u""_qs);
        QCOMPARE(t.plotText(), kHead + lines);
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 0);
        // Without saved data offered, no ".Load=" line: the condition fails (counted as met) and
        // the line then fails.
        AddinFixture::savedData({});
        QCOMPARE(t.plotText(), kHead + lines);
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 2);
    }

    void aMissingOperationLosesOneStep_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("lost");
        QTest::addColumn<int>("logLines");
        QTest::newRow("creation tail") << u"getinitstring"_qs << u"!POBJ TESTCTL_OBJ.Tank=10.,80.,12.,8.,b\r\n"_qs << 1;
        // A failing condition counts as met: Mode is asked for too.
        QTest::newRow("property choice") << u"GetControlPropInit"_qs << QString() << 2;
        QTest::newRow("property count") << u"getcontrolpropnumber"_qs << QString() << 1;
        QTest::newRow("property value") << u"GetControlProp"_qs << u"!POBJ Tank.Level=42\r\n"_qs << 1;
    }
    void aMissingOperationLosesOneStep()
    {
        QFETCH(QString, operation);
        QFETCH(QString, lost);
        QFETCH(int, logLines);
        Text t;
        t.line(u"!POBJ TestCtl_obj.Tank=10,80"_qs);
        t.line(u"!POBJ Tank.Level=42"_qs);
        t.line(u"!POBJ Tank.Mode=b"_qs);
        t.line(u"!POBJ Tank.tip=deep"_qs);
        AddinFixture::savedData(u""_qs);
        const QString whole = t.plotText();
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 0);
        AddinFixture::missing({operation});
        const QString text = t.plotText();
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), logLines);
        if (operation == u"GetControlPropInit"_qs)
            QCOMPARE(text, QString(whole).replace(u"Level=42\r\n"_qs, u"Level=42\r\n!POBJ Tank.Mode=b\r\n"_qs));
        else if (operation == u"getcontrolpropnumber"_qs)
            QCOMPARE(text, whole);  // property 0 is still asked for
        else
            QCOMPARE(text, QString(whole).remove(lost));
        QVERIFY(text.endsWith(u"!POBJ Tank.tip=deep\r\n"_qs));
    }

    // A text that holds a line break (the board's "\n", the user's typing, a code's "(ER)", or a
    // break the object was given otherwise, CR LF or a CR or an LF alone) never cuts its line of
    // the plot file: saved with "!FORM ON" and "!SAVP", opened again through the Open Plot menu,
    // the object comes back as it was, its break in the form its instruction reads back (a blank
    // where none reads one back), and the open runs no stray line.
    void lineBreaksSurviveASavedPlot_data()
    {
        QTest::addColumn<QStringList>("lines");       // the board's lines that make the object
        QTest::addColumn<QString>("how");             // how the break got in
        QTest::addColumn<QString>("text");            // the board's line, what was typed or given
        QTest::addColumn<QStringList>("properties");  // what holds the break
        QTest::addColumn<QString>("was");             // they hold before the save
        QTest::addColumn<QString>("back");            // and after the open
        const QStringList box{u"!POBJ oText.T5=5,95,90,90,m"_qs};
        const QStringList scroll{u"!POBJ oSText.S=5,95,40,40,x,14,1,10"_qs};
        const QStringList label{u"!POBJ oLabel.L=5,50,30,10,x,14,1,10,1"_qs};
        const QStringList button{u"!POBJ oButton.B=10,80,15,5,Go,10"_qs};
        const QStringList value{u"value"_qs};
        QTest::newRow("text box: the board's \\n, then Tab")
            << box << "board, then Tab" << u"!POBJ T5=m\\nn"_qs << value << u"m\r\nn"_qs << u"m\\nn"_qs;
        QTest::newRow("text box: a CR alone") << box << "given text" << u"m\rn"_qs << value << u"m\rn"_qs << u"m\\nn"_qs;
        QTest::newRow("text box: an LF alone") << box << "given text" << u"m\nn"_qs << value << u"m\nn"_qs << u"m\\nn"_qs;
        QTest::newRow("scrolling text: Enter typed")
            << scroll << "typed" << u"one\ntwo"_qs << value << u"one\\ntwo"_qs << u"one\\ntwo"_qs;
        QTest::newRow("scrolling text: Enter typed after a comma")
            << scroll << "typed" << u"a, b\nc"_qs << value << u"a, b\\nc"_qs << u"a, b\\nc"_qs;
        QTest::newRow("label: the board's \\n")
            << label << "board" << u"!POBJ L=up\\ndown"_qs << value << u"up\\ndown"_qs << u"up\\ndown"_qs;
        // A comma ends the board's text: the rest is the back colour (a word reads as black).
        QTest::newRow("label: the board's comma") << label << "board" << u"!POBJ L=Hi, there"_qs << value << u"Hi"_qs
                                                  << u"Hi"_qs;
        QTest::newRow("label: a CR LF") << label << "given text" << u"up\r\ndown"_qs << value << u"up\r\ndown"_qs
                                        << u"up\\ndown"_qs;
        QTest::newRow("banner: a CR LF, read back as a blank")
            << QStringList{u"!POBJ oBanner.Ban=5,90,30,5,News,1,14,10,3"_qs} << "given text" << u"a\r\nb"_qs
            << QStringList{u"value"_qs, u"shown"_qs} << u"a\r\nb"_qs << u"a b"_qs;
        QTest::newRow("button caption: a CR LF, read back as a blank")
            << button << "given caption" << u"Go\r\nnow"_qs << QStringList{u"shown"_qs} << u"Go\r\nnow"_qs << u"Go now"_qs;
        QTest::newRow("check box caption: an LF alone, read back as a blank")
            << QStringList{u"!POBJ oCheck.C=20,60,12,5,Switch,1,3,14,9"_qs} << "given caption" << u"on\noff"_qs
            << QStringList{u"shown"_qs} << u"on\noff"_qs << u"on off"_qs;
        QTest::newRow("list entry: a CR LF, read back as a blank")
            << QStringList{u"!POBJ oList.Li=10,90,20,30,8,a,b"_qs} << "given entry" << u"c\r\nd"_qs
            << QStringList{u"entries"_qs} << u"c\r\nd|a|b"_qs << u"c d|a|b"_qs;
        QTest::newRow("drop-down entry: a CR alone, read back as a blank")
            << QStringList{u"!POBJ oDrop.D=40,90,20,7,8,a,b"_qs} << "given entry" << u"c\rd"_qs
            << QStringList{u"entries"_qs} << u"c\rd|a|b"_qs << u"c d|a|b"_qs;
        QTest::newRow("event code: (ER)") << button << "board" << u"!POBJ B.C=!AAAA(ER)!BBBB"_qs
                                          << QStringList{u"code"_qs} << u"!AAAA(ER)!BBBB"_qs << u"!AAAA(ER)!BBBB"_qs;
        QTest::newRow("event code: a CR LF") << button << "given code" << u"!AAAA\r\n!BBBB"_qs
                                             << QStringList{u"code"_qs} << u"!AAAA\r\n!BBBB"_qs << u"!AAAA(ER)!BBBB"_qs;
        QTest::newRow("update code: an LF alone") << button << "given update code" << u"!AAAA\n!BBBB"_qs
                                                  << QStringList{u"update"_qs} << u"!AAAA\n!BBBB"_qs << u"!AAAA(ER)!BBBB"_qs;
        QTest::newRow("tip: a CR LF, read back as a blank")
            << button << "given tip" << u"two\r\nlines"_qs << QStringList{u"tip"_qs} << u"two\r\nlines"_qs << u"two lines"_qs;
    }
    void lineBreaksSurviveASavedPlot()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QStringList, properties);
        QFETCH(QString, was);
        QFETCH(QString, back);
        Text t;
        QVERIFY(onScreen(t));
        // A banner keeps showing its text as written, not a scroll step of it.
        t.objects().tmrBanner.stop();
        for (const QString& l : std::as_const(lines))
            t.line(l);
        PlotObjRec& r = t.table().record(1);
        QWidget* w = r.widget();
        if (how == u"board, then Tab"_qs) {
            clickInto(w);
            t.line(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (how == u"typed"_qs) {
            clickInto(w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            const QStringList parts = text.split(u'\n');
            for (qsizetype k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClicks(QApplication::focusWidget(), parts.at(k));
            }
            clickBeside(t);
        } else if (how == u"board"_qs) {
            t.line(text);
        } else if (how == u"given text"_qs) {  // as the object editor gives a text kind its text
            r.value = text;
            r.control->setText(text);
        } else if (how == u"given caption"_qs) {
            r.control->setText(text);
        } else if (how == u"given entry"_qs) {
            entryControlOf(r)->insertEntry(0, text);  // the selected entry stays the last
        } else if (how == u"given tip"_qs) {
            r.control->setTip(text);
        } else if (how == u"given code"_qs) {
            r.code = text;
        } else if (how == u"given update code"_qs) {
            r.updateCode = text;
        }
        t.drain();
        const QMap<QString, QString> before = describe(t, 1);
        for (const QString& p : std::as_const(properties))
            QCOMPARE(before.value(p), was);

        t.line(u"!FORM ON"_qs);
        t.line(u"!APDT OFF"_qs);  // the file's name as given
        t.line(u"!SAVP tb"_qs);
        const QString path = t.programDir() + u"Data/tb.plt"_qs;
        QVERIFY(QFile::exists(path));
        t.line(u"!POBJ Clear"_qs);
        QCOMPARE(t.table().ObjCount, 0);
        t.openFileAnswer = path;
        t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        t.drain();
        QVERIFY(t.messageBoxes.isEmpty());
        QCOMPARE(t.table().ObjCount, 1);
        const QMap<QString, QString> after = describe(t, 1);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString& key = it.key();
            // A break shows as a break, whichever characters make it.
            const bool shownOnly = key == u"shown"_qs && !properties.contains(key);
            const QString expected = properties.contains(key) ? back : shownOnly ? crLineBreaks(it.value()) : it.value();
            const QString got = shownOnly ? crLineBreaks(after.value(key)) : after.value(key);
            QVERIFY2(got == expected, qPrintable(key + u": "_qs + got + u" instead of "_qs + expected));
        }
        // No line of the file was cut: none was refused, none gave a point or a message.
        QVERIFY(t.logLines().filter(u"Not allowed"_qs).isEmpty());
        QCOMPARE(t->plot().data.DatPointer, 0);
        QVERIFY(t.unknownKeywordsRun().isEmpty());
        QCOMPARE(t.errorLogLines(u"frmmain.BuildObj"_qs), 0);
    }

    // Every other text the objects text writes stays on its line too: the special codes and the
    // timers' code keep a break as "(ER)", names, pictures and an add-in's saved data as a blank.
    void writtenTextsKeepTheirLine_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("macro");  // the macro's text (timers), else the plot file's
        QTest::addColumn<QString>("line");
        QTest::newRow("special code") << "special code" << false << u"!POBJ oBack.C=!AAAA(ER)!BBBB"_qs;
        QTest::newRow("timer code") << "timer code" << true << u"!POBJ oTimer1.C=!AAAA(ER)!BBBB"_qs;
        QTest::newRow("back picture") << "back picture" << false << u"!POBJ oBack=x:\\a b.bmp"_qs;
        QTest::newRow("name in the head") << "name" << false << u"'   B 1 -- OBUTTON *****"_qs;
        QTest::newRow("name in the lines") << "name" << false << u"!POBJ oButton.B 1=10.,80.,15.,5.,Go,10"_qs;
        QTest::newRow("name in the code line") << "name" << false << u"!POBJ B 1.C=!AAAA"_qs;
        QTest::newRow("add-in saved data") << "saved data" << false << u"!O Tank.Load=1 2"_qs;
    }
    void writtenTextsKeepTheirLine()
    {
        QFETCH(QString, what);
        QFETCH(bool, macro);
        QFETCH(QString, line);
        Text t;
        t.line(u"!POBJ oButton.B=10,80,15,5,Go,10"_qs);
        if (what == u"special code"_qs) {
            t.objects().oBackCode = u"!AAAA\r\n!BBBB"_qs;
        } else if (what == u"timer code"_qs) {
            t.objects().PTimer[1].tag = u"!AAAA\r!BBBB"_qs;
            t.objects().PTimer[1].timer.setInterval(1000);
        } else if (what == u"back picture"_qs) {
            t.objects().backImage = u"x:\\a\nb.bmp"_qs;
        } else if (what == u"name"_qs) {
            t.line(u"!POBJ B.C=!AAAA"_qs);
            t.table().rename(1, u"B\r\n1"_qs);
        } else if (what == u"saved data"_qs) {
            t.line(u"!POBJ TestCtl_obj.Tank=10,80"_qs);
            AddinFixture::savedData(u"1\r\n2"_qs);
        }
        const QString text = macro ? t.macroText() : t.plotText();
        const QString joined = QString(text).remove(u"\r\n"_qs);
        QVERIFY2(!joined.contains(u'\r') && !joined.contains(u'\n'), qPrintable(text));
        QVERIFY2((u"\r\n"_qs + text).contains(u"\r\n"_qs + line + u"\r\n"_qs), qPrintable(text));
    }

    void plotFileObjectLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("whole-line clear") << u"!POBJ Clear"_qs << true;
        QTest::newRow("creation") << u"!POBJ oButton.B1=10.,80.,15.,5.,Go,10"_qs << true;
        QTest::newRow("creation of a kind") << u"!POBJ oGauge.G=1,2"_qs << true;
        QTest::newRow("creation of an object named as the drawing's short form") << u"!POBJ oDrop.D=1,2"_qs << true;
        QTest::newRow("add-in creation") << u"!POBJ TESTCTL_OBJ.Tank=1,2,3,4,a"_qs << true;
        QTest::newRow("background") << u"!POBJ oBack=15"_qs << true;
        QTest::newRow("special code") << u"!POBJ oReset.C=!RRRR"_qs << true;
        QTest::newRow("font short form") << u"!POBJ B1.F=Arial,10,0,1"_qs << true;
        QTest::newRow("visible") << u"!POBJ B1.V=0"_qs << true;
        QTest::newRow("tip") << u"!POBJ B1.tip=x"_qs << true;
        QTest::newRow("update code") << u"!POBJ B1.U=!PNTR 1"_qs << true;
        QTest::newRow("list entry") << u"!POBJ L.Add=a,b"_qs << true;
        QTest::newRow("list clear") << u"!POBJ S1.Clear"_qs << true;
        QTest::newRow("value") << u"!POBJ B1=3"_qs << true;
        QTest::newRow("add-in property") << u"!POBJ Tank.Level=42"_qs << true;
        QTest::newRow("saved data") << u"!O Tank.Load=1;2"_qs << true;
        QTest::newRow("run") << u"!POBJ B1.Run"_qs << false;
        QTest::newRow("delete short form") << u"!POBJ B1.Del"_qs << false;
        QTest::newRow("move") << u"!o B1.M=1,2"_qs << false;
        QTest::newRow("snapshot") << u"!POBJ P.Snap=x.jpg"_qs << false;
        // A drawing the drawing list keeps; not one that runs a macro, nor the instruction form.
        QTest::newRow("kept drawing") << u"@POBJ P.D=LINE"_qs << true;
        // No other "@" object line: the drawing list would run it at every redraw.
        QTest::newRow("creation as a drawing") << u"@POBJ oGauge.G=1,2"_qs << false;
        QTest::newRow("creation as a drawing of an object named as the drawing's short form")
            << u"@POBJ oDrop.D=1,2"_qs << false;
        QTest::newRow("value as a drawing") << u"@POBJ B1=3"_qs << false;
        QTest::newRow("code as a drawing") << u"@POBJ B1.C=!SEND x"_qs << false;
        QTest::newRow("kept drawing running a macro") << u"@POBJ P.D=MACR x"_qs << false;
        QTest::newRow("drawing instruction") << u"!POBJ P.D=LINE"_qs << false;
        QTest::newRow("drawing instruction running a macro") << u"!o P.D=MACR x"_qs << false;
        // The macro pointer names the sub-command only when the line runs.
        QTest::newRow("sub-command by the macro pointer") << u"!POBJ B1.&=x"_qs << false;
        QTest::newRow("sub-command ending in the macro pointer") << u"!POBJ P.DR&=PAUS 4"_qs << false;
        QTest::newRow("grid") << u"!POBJ P.GRID=1"_qs << false;
        QTest::newRow("index short form") << u"!POBJ L.I=1"_qs << false;
        QTest::newRow("timer code") << u"!POBJ oTimer0.C=!SEND x"_qs << false;
        QTest::newRow("timer interval") << u"!POBJ oTImer1=0.25"_qs << false;
        QTest::newRow("whole-line update") << u"!POBJ Update"_qs << false;
        QTest::newRow("whole-line lock") << u"!POBJ  lock "_qs << false;
        QTest::newRow("whole-line unlock") << u"!POBJ UNLOCK"_qs << false;
    }
    void plotFileObjectLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, allowed);
        Text t;
        QCOMPARE(t.app().plotFiles().lineAllowed(line), allowed);
    }

    void aSavedPlotCarriesItsObjects()
    {
        Text t;
        t.check(u"mnuForm"_qs);
        t.line(u"!POBJ oButton.Go=10,80,15,5,Go now,10"_qs);
        t.line(u"!POBJ Go.C=!AAAA"_qs);
        t.line(u"!POBJ oHSlider.Hs=10,20,40,10"_qs);
        t.line(u"!POBJ oBack=15"_qs);
        const QString before = t.plotText();
        const QString path = t.programDir() + u"Data/objects.plt"_qs;
        QDir().mkpath(t.programDir() + u"Data"_qs);
        t.app().plotFiles().SavePlot(path);
        t.line(u"!POBJ Clear"_qs);
        QCOMPARE(t.table().ObjCount, 0);
        t.app().shell().CommonDialog1.FileName = path;
        t.app().plotFiles().OpenPlot();
        t.drain();
        QCOMPARE(t.table().ObjCount, 2);
        QCOMPARE(t.plotText(), before);
        QVERIFY(t.logLines().filter(u"Not allowed"_qs).isEmpty());
    }
};

QTEST_MAIN(TestObjectsText)
#include "tst_objectstext.moc"
