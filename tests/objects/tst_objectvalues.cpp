// The macro values of objects and of the object area, read through the program's own lookup
// from objects made by real "!POBJ" lines: positions in area units at any window size, values,
// colours, kinds that lack a property, the last match, add-in properties.

#include "AddinFixture.h"
#include "core/RunError.h"
#include "macro/MacValues.h"
#include "macro/MacroEngine.h"

#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Each test builds its own Values, so the object table starts empty and the first "!POBJ" line
// makes record 1. Lookup works on a local copy of the name, so whatever it does to its argument,
// the caller's text stays fit for a later compare.
struct Values : AddinFixture {
    QString value(const QString& name)
    {
        QString n = name;
        return app().macro().values().lookup(n);
    }
    // The failure a lookup ends with, "" when it ends well.
    QString failure(const QString& name)
    {
        // The value is dropped here, so a test that expects success looks the name up a second
        // time. Only a RunError becomes text; another kind of exception would leave the helper.
        try {
            value(name);
        } catch (const RunError& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

}  // namespace

class TestObjectValues : public QObject {
    Q_OBJECT
private slots:
    // The expected numbers follow from "10.3,80,15,5", which is left, y counted from the bottom,
    // width and height: the right edge is 10.3 + 15 = 25.3, the bottom edge 80 - 5 = 75. A name
    // that lookup can't answer comes back as it was given.
    void positionsInAreaUnits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("top from the bottom") << u"(B1.T)"_qs << u"80"_qs;
        QTest::newRow("left") << u"(B1.L)"_qs << u"10.3"_qs;
        QTest::newRow("height") << u"(B1.H)"_qs << u"5"_qs;
        QTest::newRow("width") << u"(B1.W)"_qs << u"15"_qs;
        QTest::newRow("right edge") << u"(B1.R)"_qs << u"25.3"_qs;
        QTest::newRow("bottom edge") << u"(B1.B)"_qs << u"75"_qs;
        QTest::newRow("any case") << u"(b1.t)"_qs << u"80"_qs;
        QTest::newRow("kind mismatch keeps the name") << u"(B1.RL)"_qs << u"B1.RL"_qs;
        QTest::newRow("unknown property") << u"(B1.Q)"_qs << u"B1.Q"_qs;
        QTest::newRow("other name") << u"(B12.T)"_qs << u"B12.T"_qs;
        QTest::newRow("last click numbers of any kind") << u"(B1.X)"_qs << u"0"_qs;
    }
    void positionsInAreaUnits()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Values t;
        t.sizeArea();
        t.line(u"!POBJ oButton.B1=10.3,80,15,5"_qs);
        // The rows show names as a macro line writes them, but lookup takes them bare: "(B1.T)"
        // loses its first and last character and becomes "B1.T".
        name = name.mid(1, name.size() - 2);
        QCOMPARE(t.value(name), expected);
        // Another window size moves the pixels, not the values.
        t.app().objectHost().PicBack()->resize(333, 217);
        t.app().objectHost().PicBack()->setScale(0, 0, 100, 100);
        // The control is placed again only after the new size and scale are set. In an area about
        // 333 pixels wide, 10.3 units fall near pixel 34.3, and a left edge read back from whole
        // pixel 34 would give 10.2, so the second compare shows that the value doesn't come from
        // rounded pixels.
        t.objects().table().record(1).control->applyPlace();
        QCOMPARE(t.value(name), expected);
    }

    void valuesThroughALine()
    {
        Values t;
        t.line(u"!POBJ oButton.Go=10,80,15,5"_qs);
        t.line(u"!POBJ Go=Run now"_qs);
        // The object was made as "Go", and "(go)" is replaced by its value while the line runs, so
        // this covers the bracketed form that the direct lookups skip.
        t.line(u"!PNTR (go)"_qs);
        QCOMPARE(t.app().macro().vars().MacPointer, u"Run now"_qs);
        // A check box's value is its state.
        t.line(u"!POBJ oCheck.Sw=10,50"_qs);
        t.line(u"!POBJ Sw=1"_qs);
        QCOMPARE(t.value(u"Sw"_qs), u"1"_qs);
        // A text box's value is its text.
        t.line(u"!POBJ oText.Box=10,50,20,5,hello"_qs);
        QCOMPARE(t.value(u"BOX"_qs), u"hello"_qs);
    }

    void theLastRecordOfANameDecides()
    {
        Values t;
        t.line(u"!POBJ oButton.Twin=10,80,15,5"_qs);
        t.line(u"!POBJ oLabel.Twin=40,60,20,10"_qs);
        // The values go straight into the records, so each of the two shows which one answered,
        // whatever a button or a label would hold by itself.
        t.objects().table().record(1).value = u"first"_qs;
        t.objects().table().record(2).value = u"second"_qs;
        QCOMPARE(t.value(u"Twin"_qs), u"second"_qs);
        // Properties follow the same rule as values: 60 is the label's y, while the button made
        // first would give 80.
        QCOMPARE(t.value(u"Twin.T"_qs), u"60"_qs);
        // Renamed in place (as the editor does): the new name is found, the old one no more.
        t.objects().table().rename(2, u"Solo"_qs);
        QCOMPARE(t.value(u"Twin"_qs), u"first"_qs);
        QCOMPARE(t.value(u"solo.t"_qs), u"60"_qs);
        // Removal is seen too.
        t.line(u"!POBJ Twin.Delete"_qs);
        // With record 1 deleted, only "Solo" is left, so "Twin" matches nothing and comes back
        // unchanged.
        QCOMPARE(t.value(u"Twin"_qs), u"Twin"_qs);
    }

    // A row with an empty failure must give the expected palette number; a row with a failure text
    // leaves the expected value null, since it is never compared.
    void colours_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("failure");
        QTest::newRow("label back") << u"!POBJ oLabel.L=1,50,10,5,Hi,12,14"_qs << u"L.BC"_qs << u"12"_qs << QString();
        QTest::newRow("label text") << u"!POBJ oLabel.L=1,50,10,5,Hi,12,14"_qs << u"l.fc"_qs << u"14"_qs << QString();
        QTest::newRow("check box back") << u"!POBJ oCheck.C=1,50,10,5,Hi,0,3,1"_qs << u"C.BC"_qs << u"3"_qs << QString();
        QTest::newRow("slider has none") << u"!POBJ oHSlider.S=10,20,40,10"_qs << u"S.BC"_qs << QString()
                                         << u"Object doesn't support this property or method"_qs;
        QTest::newRow("bar has none") << u"!POBJ oVBar.V=10,90,5,40"_qs << u"V.FC"_qs << QString()
                                      << u"Object doesn't support this property or method"_qs;
    }
    void colours()
    {
        QFETCH(QString, create);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(QString, failure);
        Values t;
        t.line(create);
        QCOMPARE(t.table().ObjCount, 1);
        // The failure is compared first. If an unexpected RunError occurs, the test ends here with
        // its text and doesn't reach the unguarded lookup below.
        QCOMPARE(t.failure(name), failure);
        if (failure.isEmpty())
            QCOMPARE(t.value(name), expected);
        else
            QCOMPARE(t.app().state().ErrContext, u"Error returning macro value "_qs + name);
    }

    void aColourOffThePaletteIsEmpty()
    {
        Values t;
        t.line(u"!POBJ oLabel.L=1,50,10,5,Hi,12,14"_qs);
        // The colour is set on the control itself, as the creating line takes palette numbers. A
        // colour with no such number gives an empty value, not a failure and not the name.
        t.table().record(1).control->setBackColor(rgbRef(1, 2, 3));
        QCOMPARE(t.value(u"L.BC"_qs), QString());
    }

    void listsAndMeters()
    {
        Values t;
        // Items begin after the fifth field, so "a,b,c" makes a count of 3, and the index is 0
        // until one is chosen. The drop list below counts 2 by the same rule.
        t.line(u"!POBJ oList.Items=10,90,20,30,8,a,b,c"_qs);
        QCOMPARE(t.value(u"Items.I"_qs), u"0"_qs);
        t.line(u"!POBJ Items.I=3"_qs);
        QCOMPARE(t.value(u"Items.I"_qs), u"3"_qs);
        QCOMPARE(t.value(u"items.i"_qs), u"3"_qs);
        QCOMPARE(t.value(u"Items.C"_qs), u"3"_qs);
        t.line(u"!POBJ oDrop.D=10,50,20,7,8,x,y"_qs);
        QCOMPARE(t.value(u"D.C"_qs), u"2"_qs);
        t.line(u"!POBJ oMeter.M=10,90,20,20,0,50,5,45"_qs);
        QCOMPARE(t.value(u"M.RL"_qs), u"0"_qs);
        QCOMPARE(t.value(u"M.RH"_qs), u"50"_qs);
        QCOMPARE(t.value(u"M.SL"_qs), u"5"_qs);
        QCOMPARE(t.value(u"M.SH"_qs), u"45"_qs);
        // A property the meter doesn't know gives the name back, as on a button, even though the
        // meter answers other range names.
        QCOMPARE(t.value(u"M.TMIN"_qs), u"M.TMIN"_qs);
    }

    void objectArea()
    {
        Values t;
        t.sizeArea();
        // A click 12 from the left, 30 from the top.
        t.objects().PicBack_MouseUp(1, 0, 12, 30);
        // Click positions are text with one decimal at most, and a whole number keeps its point:
        // 12 reads "12." and 12.34 reads "12.3". Y is turned to count from the bottom, 100 - 30 =
        // 70.
        QCOMPARE(t.value(u"OBACK.X"_qs), u"12."_qs);
        QCOMPARE(t.value(u"oback.y"_qs), u"70."_qs);
        t.objects().PicBack_MouseUp(1, 0, 12.34, 30);
        QCOMPARE(t.value(u"OBACK.X"_qs), u"12.3"_qs);
        t.line(u"!POBJ oBack=15"_qs);
        QCOMPARE(t.value(u"OBACK.BC"_qs), u"15"_qs);
        // The text colour is set on the picture area directly, and lookup reads it back as palette
        // number 4.
        t.objects().host().PicBack()->setForeColor(qbColor(4));
        QCOMPARE(t.value(u"OBACK.FC"_qs), u"4"_qs);
        t.objects().host().PicBack()->setBackColor(rgbRef(1, 2, 3));
        QCOMPARE(t.value(u"OBACK.BC"_qs), QString());
    }

    void addinProperties()
    {
        Values t;
        // A button of the same name earlier in the table: the add-in answers last.
        t.line(u"!POBJ oButton.Tank=10,80,15,5"_qs);
        t.table().record(1).value = u"button"_qs;
        t.line(u"!POBJ TestCtl_obj.Tank=10,80"_qs);
        t.line(u"!POBJ Tank.Level=42"_qs);
        QCOMPARE(t.value(u"Tank.Level"_qs), u"42"_qs);
        QVERIFY(t.calls(2).contains(u"GetControlProp(Level)"_qs));
        // The button's "button" must not show through: the add-in's record is the later one, so it
        // answers the bare name, here with nothing, and the call log shows it was asked for
        // DEFAULT.
        QCOMPARE(t.value(u"tank"_qs), QString());
        QVERIFY(t.calls(2).contains(u"GetControlProp(DEFAULT)"_qs));
        // Only its own name, alone or with a property, reaches it.
        const int before = int(t.calls(2).size());
        // Names that merely contain or begin with "Tank" come back unchanged, and the unchanged
        // call count proves that the add-in wasn't even asked.
        QCOMPARE(t.value(u"MyTank.Level"_qs), u"MyTank.Level"_qs);
        QCOMPARE(t.value(u"Tank2"_qs), u"Tank2"_qs);
        QCOMPARE(int(t.calls(2).size()), before);
        // Its failure ends the lookup.
        AddinFixture::failing({u"GetControlProp"_qs});
        // The failure must reach the caller as a RunError instead of falling back to the button or
        // to the name, and the error context names the full macro value.
        QVERIFY(!t.failure(u"Tank.Level"_qs).isEmpty());
        QCOMPARE(t.app().state().ErrContext, u"Error returning macro value Tank.Level"_qs);
    }
};

QTEST_MAIN(TestObjectValues)
#include "tst_objectvalues.moc"
