// An object's name is found in another letter case by one rule on every road: the "!POBJ"
// instruction, the read-out "(NAME)" in a line's expansion, and a name given in the object
// editor's name box. Two names match when their upper case (ucase, letter for letter) is the
// same: "ıx" is "IX", while "ẞQ" is not "ßq" and the Kelvin sign is no "k".

#include "EditorFixture.h"
#include "app/MainWindow.h"
#include "macro/MacroEngine.h"

#include <QCheckBox>
#include <QPushButton>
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

    // A new name that differs from the old only in letter case is a rename all the same: the
    // object keeps it as typed (its code's "(ME)" reads it so), is listed under it alone and
    // stays one object.
    void caseOnlyRename_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("all capitals") << u"pump"_qs << u"PUMP"_qs;
        QTest::newRow("one letter") << u"Pump"_qs << u"pump"_qs;
        QTest::newRow("every letter turned") << u"DA_Tank"_qs << u"da_tANK"_qs;
    }
    void caseOnlyRename()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Names t;
        t.line(u"!POBJ oLabel."_qs + from + u"=5,50"_qs);
        t.line(u"!POBJ "_qs + from + u".C=!PNTR (ME)"_qs);
        t.choose(5);  // shown in the editor, its code too
        PlotObjRec& rec = t.table().record(1);
        t.activate();
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(false);
        e.txtObjName->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(e.txtObjName, to);  // over the whole name, which the focus selects
        e.txtObj.at(0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(rec.name, to);
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.entries().filter(u"--OLABEL"_qs), QStringList{to + u"--OLABEL"_qs});
        QCOMPARE(e.txtObjName->text(), to);
        t.line(u"!POBJ "_qs + from + u".RUN"_qs);  // found by either name, in any case
        QCOMPARE(t->macro().vars().MacPointer, to);
        t.line(u"!POBJ "_qs + to + u".Set=11"_qs);
        QCOMPARE(t.label(1)->text(), u"11"_qs);
    }

    // The ways the editor renames an object: with or without "Auto Set", the name box left for
    // a field, by Tab, or by pressing "Set".
    void renamedInTheEditor_data()
    {
        QTest::addColumn<bool>("autoSet");
        QTest::addColumn<QString>("leaving");
        QTest::newRow("Auto Set, a field chosen") << true << u"field"_qs;
        QTest::newRow("Auto Set, Tab") << true << u"Tab"_qs;
        QTest::newRow("Auto Set, Set pressed") << true << u"Set"_qs;
        QTest::newRow("no Auto Set, a field chosen") << false << u"field"_qs;
    }
    // Every look-up by name finds the new name at once and the old one no more, those that keep
    // an index of the names (the read-outs, the objects whose code runs for a data line) too:
    // each was asked before the rename.
    void renamedInTheEditor()
    {
        QFETCH(bool, autoSet);
        QFETCH(QString, leaving);
        Names t;
        t.check(u"mnuPlotData"_qs);
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        t.line(u"!POBJ oLabel.B1=10,50"_qs);
        t.line(u"!POBJ B1.C=!ZZZA"_qs);
        t.choose(5);
        QCOMPARE(t.readOut(u"B1.L"_qs), u"10"_qs);
        t.line(u"1"_qs);  // a data line: only objects named with "DA_" run their code
        QVERIFY(t.unknownKeywordsRun().isEmpty());

        t.activate();
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(autoSet);
        e.txtObjName->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(e.txtObjName, u"DA_Pump"_qs);
        if (leaving == u"Tab"_qs)
            QTest::keyClick(e.windowHandle(), Qt::Key_Tab);
        else if (leaving == u"Set"_qs)
            t.click(e.cmdOK);
        else
            e.txtObj.at(0)->setFocus(Qt::TabFocusReason);
        QVERIFY(!e.txtObjName->hasFocus());

        const QString caption = t.label(1)->text();
        t.line(u"!POBJ B1=v3"_qs);
        QCOMPARE(t.label(1)->text(), caption);
        t.line(u"!POBJ DA_Pump=v2"_qs);
        QCOMPARE(t.label(1)->text(), u"v2"_qs);
        QCOMPARE(t.readOut(u"DA_Pump.L"_qs), u"10"_qs);
        QCOMPARE(t.readOut(u"B1.L"_qs), u"B1.L"_qs);  // no object: the name as written
        QCOMPARE(t.readOut(u"da_pump"_qs), u"v2"_qs);
        QCOMPARE(t.readOut(u"B1"_qs), u"B1"_qs);
        t.line(u"1"_qs);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZZA"_qs});
    }
};

QTEST_MAIN(TstObjectNames)
#include "tst_objectnames.moc"
