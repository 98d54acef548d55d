// An object's name is found in another letter case by one rule on every road: the "!POBJ"
// instruction, the read-out "(NAME)" in a line's expansion, and a name given in the object
// editor's name box. Two names match when their upper case (ucase, letter for letter) is the
// same: "ıx" is "IX", while "ẞQ" is not "ßq" and the Kelvin sign is no "k".

#include "EditorFixture.h"
#include "macro/MacroEngine.h"

#include <QCheckBox>
#include <QLabel>

using namespace tw;
using namespace tw::test;

namespace {

struct Names : EditorFixture {
    Names()
    {
        check(QStringLiteral("mnuErrT"), false);  // names beyond ASCII pass as typed
    }
    QLabel* label(int i) { return qobject_cast<QLabel*>(table().record(i).widget()); }
    // The read-out of `name` in a line's expansion.
    QString readOut(const QString& name)
    {
        line(u"!PNTR ("_qs + name + u')');
        return app().macro().vars().MacPointer;
    }
};

// A name the object is given, a name it is asked by, and whether they are one name.
void names()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("same");
    QTest::newRow("ASCII") << u"Lamp"_qs << u"LAMP"_qs << true;
    QTest::newRow("dotless i") << u"\u0131x"_qs << u"IX"_qs << true;
    QTest::newRow("dotless i asked") << u"IX"_qs << u"\u0131x"_qs << true;
    QTest::newRow("capital sharp s") << u"\u00DFq"_qs << u"\u1E9EQ"_qs << false;
    QTest::newRow("sharp s and SS") << u"\u00DFx"_qs << u"SSX"_qs << false;
    QTest::newRow("Kelvin sign") << u"kx"_qs << u"\u212Ax"_qs << false;
    QTest::newRow("long s") << u"\u017Fx"_qs << u"SX"_qs << true;
}

}  // namespace

class TstObjectNames : public QObject {
    Q_OBJECT
private slots:
    void instruction_data() { names(); }
    // "!POBJ <asked>.Set=11" sets the label made as <given> exactly when the names are one.
    void instruction()
    {
        QFETCH(QString, given);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        QCOMPARE(ucase(given) == ucase(asked), same);
        Names t;
        t.line(u"!POBJ oLabel."_qs + given + u"=5,50"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        t.line(u"!POBJ "_qs + asked + u".Set=11"_qs);
        QCOMPARE(t.label(1)->text(), same ? u"11"_qs : given);
    }

    void readOut_data() { names(); }
    // "(<asked>)" in a line reads the value of the label made as <given> when the names are one.
    void readOut()
    {
        QFETCH(QString, given);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        Names t;
        t.line(u"!POBJ oLabel."_qs + given + u"=5,50"_qs);
        t.line(u"!POBJ "_qs + given + u".Set=v7"_qs);
        QCOMPARE(t.label(1)->text(), u"v7"_qs);
        QCOMPARE(t.readOut(asked) == u"v7"_qs, same);
    }

    void editorName_data() { names(); }
    // A name given in the editor's name box (one the files can hold: of the two names, the one
    // whose letters have single-byte codes) is listed in the entry list and found by the other
    // name on the instruction's road and the read-out's alike.
    void editorName()
    {
        QFETCH(QString, given);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        if (!firstUncodedChar(given).isEmpty())
            std::swap(given, asked);
        QVERIFY(firstUncodedChar(given).isEmpty());
        Names t;
        PlotObjRec& rec = t.showNew(u"!POBJ oLabel.zz=5,50"_qs);
        // Typed and left: applied through the reload, which lists it.
        t.activate();
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(false);
        e.txtObjName->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(e.txtObjName, given);  // over the whole name, which the focus selects
        QVERIFY(e.editPending);
        e.txtObj.at(0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(rec.name, given);
        QVERIFY(t.entries().contains(given + u"--OLABEL"_qs));
        t.line(u"!POBJ "_qs + asked + u".Set=11"_qs);
        QCOMPARE(t.label(1)->text() == u"11"_qs, same);
        QCOMPARE(t.readOut(asked) == u"11"_qs, same);
    }
};

QTEST_MAIN(TstObjectNames)
#include "tst_objectnames.moc"
