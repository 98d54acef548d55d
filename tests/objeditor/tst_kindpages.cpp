// The kind pages of the object editor: for objects made by "!POBJ" lines, which field slots show
// what, their widths, the ".Set" hint and the extras; the add-in page's property list.

#include "EditorFixture.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tw;
using namespace tw::test;

namespace {

// Creates the object by its line and shows it as the editor's current object.
PlotObjRec& showOne(EditorFixture& t, const QString& line)
{
    // The line is run first because the record and its list entry exist only once the object has
    // been created; `ObjCount` is then the number of the newest object, counting from 1.
    t.line(line);
    const int i = t.table().ObjCount;
    // The entry list starts with five fixed entries at 0 to 4, so object 1 is entry 5 and object
    // `i` is entry 4 + `i`.
    t.choose(4 + i);
    return t.table().record(i);
}

// Gives the widths in twips of the numbered `txtObj` boxes, in the order asked for, so a whole row
// of boxes can be compared with one list.
QList<int> widths(EditorFixture& t, const QList<int>& fields)
{
    QList<int> w;
    for (int i : fields)
        w << widthTwipsOf(t.ed().txtObj.at(size_t(i)));
    return w;
}

// Has to return void because `QVERIFY` leaves the function with a plain return. A failed save
// therefore marks the test as failed but does not stop the caller.
void writePicture(EditorFixture& t, const QString& rel)
{
    // A new `QImage` of this size has undefined pixels until it is filled.
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    // `QImage::save` creates no folders, so the folder part of the path is made first. `save` then
    // picks the format from the file's suffix.
    QDir().mkpath(QFileInfo(t.programDir() + rel).path());
    QVERIFY(img.save(t.programDir() + rel));
}

}  // namespace

// Each private slot is one test with its own `EditorFixture`, and a slot ending in `_data`
// supplies the rows for the test of the same name. Most tests create an object by its line, load
// it into the editor and read the boxes back. Slots 4 to 10 of `lblObj` and `txtObj` are the ones
// whose meaning changes with the kind.
class TestKindPages : public QObject {
    Q_OBJECT
private slots:
    // An expected field is written as caption, equals sign and box content, so "Text:=Go" is a
    // slot captioned "Text:" holding "Go". Fields and widths are listed in slot order.
    void pagesOfTheBuiltKinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("shownWidths");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("fontRow");
        QTest::addColumn<bool>("code");
        QTest::addColumn<bool>("codeCaption");
        QTest::newRow("button") << "!POBJ oButton.B1=10,50" << "!POBJ B1.SET=Go" << QStringList{"Text:=Go"}
                                << QList<int>{1300} << "Update .Set=text" << true << true << true;
        // For a check box ".SET" changes the value and not the caption: after "C1.SET=1" the text
        // is still the name C1 and the value box holds 1.
        QTest::newRow("check box") << "!POBJ oCheck.C1=10,50" << "!POBJ C1.SET=1"
                                   << QStringList{"Text:=C1", "Value (0/1):=1", "Back Color:=7", "Text Color:=0"}
                                   << QList<int>{1300, 200, 500, 500} << "Update .Set=value" << true << true << true;
        // The code box is shown here without its `Label1` caption, which is why the two have
        // separate columns.
        QTest::newRow("label") << "!POBJ oLabel.L1=10,50" << "!POBJ L1.SET=hi,12,14"
                               << QStringList{"Text:=hi", "Back Color:=12", "Text Color:=14", "Border (0/1):=0"}
                               << QList<int>{1300, 500, 500, 200} << "Update .Set=text,back color,font color" << true
                               << true << false;
        // The order in ".SET" is not the order on the page: "5,0,10" is value, min, max, and the
        // slots show Min 0, Max 10, Value 5.
        QTest::newRow("h slider") << "!POBJ oHSlider.S1=10,50" << "!POBJ S1.SET=5,0,10"
                                  << QStringList{"Min:=0", "Max:=10", "Value:=5"} << QList<int>{1000, 1000, 1000}
                                  << "Update .Set=value,min,max" << false << true << true;
        QTest::newRow("v slider") << "!POBJ oVSlider.S1=10,50" << "!POBJ S1.SET=7,2,30"
                                  << QStringList{"Min:=2", "Max:=30", "Value:=7"} << QList<int>{1000, 1000, 1000}
                                  << "Update .Set=value,min,max" << false << true << true;
        // A bar takes only value and max, so "30,200" fills two slots, Max 200 and Value 30, and
        // the page has neither a font row nor a code box.
        QTest::newRow("h bar") << "!POBJ oHBar.H1=10,50" << "!POBJ H1.SET=30,200" << QStringList{"Max:=200", "Value:=30"}
                               << QList<int>{1000, 1000} << "Update .Set=value,max" << false << false << false;
        QTest::newRow("v bar") << "!POBJ oVBar.H1=10,50" << "!POBJ H1.SET=3,20" << QStringList{"Max:=20", "Value:=3"}
                               << QList<int>{1000, 1000} << "Update .Set=value,max" << false << false << false;
    }
    void pagesOfTheBuiltKinds()
    {
        QFETCH(QString, line);
        QFETCH(QString, set);
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, shownWidths);
        QFETCH(QString, hint);
        QFETCH(bool, fontRow);
        QFETCH(bool, code);
        QFETCH(bool, codeCaption);
        EditorFixture t;
        t.outerSize(5400, 8010);  // no widening
        t.line(line);
        t.line(set);
        // Creating an object puts the list back on its first entry, so the object has to be chosen
        // before its page can be read.
        t.choose(5);
        ObjectEditor& e = t.ed();
        QCOMPARE(t.shownSlots(), fields);
        QList<int> shown;
        // The visible slots are found by their labels, and the boxes with the same numbers are
        // then measured. One slot too many or too few makes the lists differ in length and fails
        // the comparison.
        for (int i = 4; i <= 10; ++i)
            if (t.shown(e.lblObj.at(size_t(i))))
                shown << i;
        QCOMPARE(widths(t, shown), shownWidths);
        QCOMPARE(e.lblUpdate->text(), hint);
        QCOMPARE(t.shown(e.txtFont), fontRow);
        QCOMPARE(t.shown(e.cmdFont), fontRow);
        QCOMPARE(t.shown(e.txtObjCode), code);
        QCOMPARE(t.shown(e.Label1), codeCaption);
        // These extras belong to other pages: the clear button to lists and images, the grid box
        // to the plot, the frame to add-ins.
        QVERIFY(!t.shown(e.cmdClrList));
        QVERIFY(!t.shown(e.chkGrid));
        QVERIFY(!t.shown(e.FrmObjOCX));
        // An error while a page loads is logged and does not stop the loading, so the log has to
        // be checked as well as the fields.
        QCOMPARE(t.editorLogLines(), 0);
    }

    void fontRowShowsTheObjectsFont()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ B1.FONT=Courier,14,1,1"_qs);
        t.choose(5);
        const QFont f = t.ed().txtFont->font();
        QCOMPARE(t.ed().txtFont->text(), u"font"_qs);
        // The expected font is read from the record and the control, not repeated from the line,
        // so the sample box is held to what the object itself uses.
        QCOMPARE(f.pointSize(), int(t.table().record(1).fontSize));
        QCOMPARE(f.family(), t.table().record(1).control->font().family());
        QCOMPARE(f.bold(), t.table().record(1).control->font().bold());
        QCOMPARE(f.italic(), t.table().record(1).control->font().italic());
    }

    void addinPageListsTheNamedProperties()
    {
        EditorFixture t;
        // The second property has no name and must be left out: four are given and three are
        // listed. A list row is therefore not the property's position, as "Hi" is given third but
        // stands in row 1.
        AddinFixture::properties({u"Lo"_qs, QString(), u"Hi"_qs, u"Step"_qs});
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        t.choose(5);
        ObjectEditor& e = t.ed();
        QVERIFY(t.shown(e.FrmObjOCX));
        QStringList names;
        for (int i = 0; i < e.drpProps->count(); ++i)
            names << e.drpProps->item(i)->text();
        QCOMPARE(names, (QStringList{u"Lo"_qs, u"Hi"_qs, u"Step"_qs}));
        QCOMPARE(e.drpProps->currentRow(), 0);
        // An add-in object uses none of the common field slots; its properties are reached through
        // the list in the frame.
        QCOMPARE(t.shownSlots(), QStringList());
        // The add-in's own names when it gives none of the tests'.
        AddinFixture::properties({});
        t.line(u"!POBJ TestCtl_obj.T2=10,40"_qs);
        // T2 is the second object, hence entry 6.
        t.choose(6);
        QCOMPARE(e.drpProps->count(), 2);
        QCOMPARE(e.drpProps->item(0)->text(), u"Level"_qs);
    }

    void aFailingAddinIsLoggedAndThePageGoesOn()
    {
        EditorFixture t;
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        // The failure is switched on only after the object exists, so it strikes the loading of
        // the page and not the creation.
        AddinFixture::failing({u"getcontrolpropnumber"_qs});
        t.choose(5);
        QCOMPARE(t.ed().drpProps->count(), 0);
        QVERIFY(t.errorLogLines(u"frmObjSet Load_Object  "_qs) > 0);
        // The name box is still filled, which shows that the loading carried on after the failed
        // call.
        QCOMPARE(t.ed().txtObjName->text(), u"T1"_qs);
    }

    // --- Kinds built on other branches: run once they are on this one.

    void meterAndGauge_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        // The hints are compared to the letter, including the space that stands before "cur" for
        // the meter and after it for the gauge.
        QTest::newRow("meter") << "oMeter" << "Update .Set= cur,min,max,low,high";
        QTest::newRow("gauge") << "oGauge" << "Update .Set=cur ,min,max,low,high";
    }
    void meterAndGauge()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        EditorFixture t;
        // The temporary byte array lives until the end of this condition, so the pointer is valid
        // for the call but must not be kept. `QSKIP` skips the current row only.
        if (!t.kindBuilt(kind.toUpper().toLatin1().constData()))
            QSKIP("this kind is not built on this branch");
        // The last four numbers are the ones the page shows: scale 0 to 100 and alarm limits 20
        // and 80.
        showOne(t, u"!POBJ "_qs + kind + u".M1=40,90,20,20,0,100,20,80"_qs);
        QCOMPARE(t.shownSlots(), (QStringList{u"Scale Min:=0"_qs, u"Scale Max:=100"_qs, u"Alarm Min:=20"_qs, u"Alarm Max:=80"_qs}));
        QCOMPARE(widths(t, {4, 5, 6, 7}), (QList<int>{800, 800, 800, 800}));
        QCOMPARE(t.ed().lblUpdate->text(), hint);
        // A wide window widens none of them.
        t.ed().show();
        t.outerSize(9000, 9000);
        // The page is loaded again at the new size, so the widths are checked after both the
        // resize and a fresh load.
        t.ed().Load_object(0);
        QCOMPARE(widths(t, {4, 5, 6, 7}), (QList<int>{800, 800, 800, 800}));
    }

    void plotShowsAutomaticLimitsAsA()
    {
        EditorFixture t;
        if (!t.kindBuilt("OPLOT"))
            QSKIP("this kind is not built on this branch");
        PlotObjRec& rec = showOne(t, u"!POBJ oPlot.P1=10,50"_qs);
        // A limit of -123456 is shown as the letter A instead of as a number.
        rec.num1 = rec.num2 = rec.num3 = rec.num4 = -123456;
        rec.var1 = 1;
        rec.var2 = 0.5;  // halves to even: 0
        // The record was changed directly, without a "!POBJ" line, so the page has to be loaded
        // again to show it.
        t.ed().Load_object(0);
        QCOMPARE(t.shownSlots().mid(0, 4), (QStringList{u"Y Min:=A"_qs, u"Y Max:=A"_qs, u"X Min:=A"_qs, u"X Max:=A"_qs}));
        QVERIFY(t.shown(t.ed().chkGrid) && t.shown(t.ed().chkReset));
        QVERIFY(t.ed().chkGrid->isChecked());
        QVERIFY(!t.ed().chkReset->isChecked());
        // Y Min comes from `num2` and Y Max from `num4`: setting them to -5 and 5 changes just
        // those two boxes, while `num1` and `num3` leave both X limits at A.
        rec.num2 = -5;
        rec.num4 = 5;
        t.ed().Load_object(0);
        QCOMPARE(t.shownSlots().mid(0, 4), (QStringList{u"Y Min:=-5"_qs, u"Y Max:=5"_qs, u"X Min:=A"_qs, u"X Max:=A"_qs}));
        QCOMPARE(widths(t, {4, 5, 6, 7, 8, 9, 10}), (QList<int>{800, 800, 800, 800, 300, 800, 800}));
        QCOMPARE(t.ed().lblUpdate->text(), u"Update .Set=point value"_qs);
    }

    void textsAndBanner_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("code");
        QTest::newRow("text") << "oText" << ".Set Update: text,back color,font color" << true;
        QTest::newRow("scrolling text") << "oSText" << ".Set Update: text,back color,font color" << true;
        QTest::newRow("banner") << "oBanner" << "Update .Set=text,back color,font color, speed" << false;
    }
    void textsAndBanner()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        QFETCH(bool, code);
        EditorFixture t;
        if (!t.kindBuilt(kind.toUpper().toLatin1().constData()))
            QSKIP("this kind is not built on this branch");
        t.outerSize(5400, 8010);
        showOne(t, u"!POBJ "_qs + kind + u".X1=10,50"_qs);
        ObjectEditor& e = t.ed();
        t.line(u"!POBJ X1.SET=hello,12,14"_qs);
        e.Load_object(0);
        QCOMPARE(t.shownSlots().mid(0, 3), (QStringList{u"Text:=hello"_qs, u"Back Color:=12"_qs, u"Text Color:=14"_qs}));
        // A back colour off the palette shows an empty box.
        t.table().record(1).control->setBackColor(rgbRef(1, 2, 3));
        // The colour was set on the control alone, so the empty box also shows that the page reads
        // the control and not the last ".SET" values.
        e.Load_object(0);
        QCOMPARE(e.txtObj[5]->text(), QString());
        QCOMPARE(e.lblUpdate->text(), hint);
        QCOMPARE(e.lblObj[4]->text(), u"Text:"_qs);
        QCOMPARE(widthTwipsOf(e.txtObj[4]), 1300);
        QVERIFY(t.shown(e.txtFont));
        QCOMPARE(t.shown(e.txtObjCode), code);
        QCOMPARE(t.shown(e.Label1), code);
        // A wide window widens the text box only.
        e.show();
        t.outerSize(9000, 9000);
        e.Load_object(0);
        // The same box was 1300 twips wide at a window width of 5400. The colour box keeps its
        // 500.
        QCOMPARE(widthTwipsOf(e.txtObj[4]), 5000);
        QCOMPARE(widthTwipsOf(e.txtObj[5]), 500);
    }

    void listsShowAnEmptyAddBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        QTest::newRow("list") << "olist" << "Update .Set=Value";
        QTest::newRow("drop-down") << "odrop" << "Update .Set=value";
    }
    void listsShowAnEmptyAddBox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        EditorFixture t;
        if (!t.kindBuilt(kind.toUpper().toLatin1().constData()))
            QSKIP("this kind is not built on this branch");
        ObjectEditor& e = t.ed();
        // Text left in a box from earlier must not reach the list page: its one visible slot has
        // to read "List Add:=" with nothing after the equals sign.
        e.txtObj[5]->setText(u"typed"_qs);
        showOne(t, u"!POBJ "_qs + kind + u".L1=10,50"_qs);
        QCOMPARE(t.shownSlots(), QStringList{u"List Add:="_qs});
        QCOMPARE(e.lblUpdate->text(), hint);
        QVERIFY(t.shown(e.cmdClrList) && t.shown(e.txtFont));
    }

    void imagesCompleteAndPreviewTheirPaths()
    {
        EditorFixture t;
        if (!t.kindBuilt("OIMAGE"))
            QSKIP("this kind is not built on this branch");
        writePicture(t, u"Media/logo.png"_qs);
        PlotObjRec& rec = showOne(t, u"!POBJ oImage.I1=10,50"_qs);
        ObjectEditor& e = t.ed();
        // A bare file name is completed with the program's Media folder, while the full path set
        // further down is shown unchanged.
        rec.imageFile = u"logo.png"_qs;
        e.Load_object(0);
        QCOMPARE(e.txtObj[4]->text(), t.programDir() + u"Media/logo.png"_qs);
        // The box holds the path but stays hidden behind the preview, so its text is read directly
        // and not through `shownSlots`.
        QVERIFY(!t.shown(e.txtObj[4]));
        QVERIFY(t.shown(e.picImgU));
        QVERIFY(!e.picImgU->pixmap().isNull());
        QVERIFY(t.shown(e.cmdClrList));
        QCOMPARE(e.lblUpdate->text(), u"Update .Set=media path\\image"_qs);
        rec.imageFile = u"C:\\pics\\logo.png"_qs;
        e.Load_object(0);
        QCOMPARE(e.txtObj[4]->text(), u"C:\\pics\\logo.png"_qs);
        rec.imageFile.clear();
        e.Load_object(0);
        // An empty name stays empty and is not turned into the path of the Media folder, and no
        // preview is shown.
        QCOMPARE(e.txtObj[4]->text(), QString());
        QVERIFY(e.picImgU->pixmap().isNull());
    }

    void imageButtonShowsBothPictures()
    {
        EditorFixture t;
        if (!t.kindBuilt("OIMGBUT"))
            QSKIP("this kind is not built on this branch");
        writePicture(t, u"Media/up.png"_qs);
        writePicture(t, u"Media/down.png"_qs);
        PlotObjRec& rec = showOne(t, u"!POBJ oImgBut.I1=10,50"_qs);
        rec.imageFile = u"up.png"_qs;
        // The second picture's name is kept in `text1`; slot 6 shows it completed in the same way
        // as the first, and slot 7 shows the value.
        rec.text1 = u"down.png"_qs;
        rec.value = 1;
        ObjectEditor& e = t.ed();
        e.Load_object(0);
        QCOMPARE(e.txtObj[7]->text(), u"1"_qs);
        QVERIFY(!e.picImgU->pixmap().isNull());
        QVERIFY(!e.picImgD->pixmap().isNull());
        QCOMPARE(e.txtObj[6]->text(), t.programDir() + u"Media/down.png"_qs);
    }
};

// The class with `Q_OBJECT` is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestKindPages)
#include "tst_kindpages.moc"
