// List and drop-down objects: creation, SET, the sub-commands INDEX, INSERT, REMOVE, LIST and ADD
// (with the lookup table), and the user's clicks, double clicks, typing and Tab.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "objects/ListControls.h"
#include "plot/PictureBox.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/Toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// The cast gives null when the record's widget is of another class, so a test that depends on the
// kind checks the pointer before using it. Records are counted from 1.
QListWidget* listOf(ObjectFixture& t, int i) { return qobject_cast<QListWidget*>(t.table().record(i).widget()); }
QComboBox* dropOf(ObjectFixture& t, int i) { return qobject_cast<QComboBox*>(t.table().record(i).widget()); }

// Reads the texts from the widget itself, so a test can check what is shown apart from what
// EntryControl::entries() reports.
QStringList itemsOf(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
QStringList itemsOf(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}
// The selected row as the user sees it, -1 for none.
int selectedOf(QListWidget* l)
{
    // The selection is asked for rather than the current row, because QListWidget keeps the two
    // apart: a row can be current without being selected.
    const QList<QListWidgetItem*> s = l->selectedItems();
    return s.isEmpty() ? -1 : l->row(s.first());
}

// One instruction straight to the object front, with the buffer and status emptied first; true
// when it was reported as an object error.
bool run(ObjectFixture& t, const QString& data)
{
    // Both are emptied before the call, so whatever they hold afterwards comes from this one
    // instruction. The status must end with the instruction exactly as given, its leading blank
    // included: " L.I=4" has to appear as "Object Error: " followed by " L.I=4". An empty status
    // therefore gives false.
    t->rawdatain().setText(QString());
    t->mainWindow().setStatusText(QString());
    t.objects().PlotObj(data, u"!"_qs);
    return t.status().endsWith(u"Object Error: "_qs + data);
}

}  // namespace

// Each test function builds its own ObjectFixture, so records start again at 1 and nothing carries
// over between tests or data rows. Instructions go in through t.line as a full line, or through
// run, which hands them straight to the object front and tells whether an error was reported. The
// checks then compare the entries, the selection, the record's value and the queued code in the
// buffer. Positions written in instructions count from 1, those of the controls from 0 with -1 for
// no selection, so "L.I=2" is checked as selected 1.
class TestLists : public QObject {
    Q_OBJECT
private slots:
    void createsListWithDefaults()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea());
        t.line(u"!POBJ oList.L=1,2"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:OLIST"_qs);
        // The second field counts from the bottom: 2 is stored as a top of 98, which is 100 - 2.
        // Width 15 and height 20 are the defaults for the fields left out.
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(1, 98, 15, 20));
        // The list is one unit higher than its stored height: 21 % of 600 pixels.
        QCOMPARE(r.control->place(), QRectF(1, 98, 15, 21));
        QListWidget* l = listOf(t, 1);
        QVERIFY(l);
        QCOMPARE(l->height(), 126);
        QCOMPARE(l->count(), 0);
        QCOMPARE(r.value, QVariant(QString()));
        QCOMPARE(r.fontSize, qint16(9));
        // isHidden looks at the widget's own flag, so the check does not depend on the window
        // being on screen, as isVisible would.
        QVERIFY(!l->isHidden());
    }

    void creationEntries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entries");  // fields 6 on
        QTest::addColumn<QStringList>("expected");
        QStringList sixty;
        for (int k = 6; k <= 60; ++k)
            sixty << u"e%1"_qs.arg(k);
        // Fields 6 to 60 offer 55 entries, and the first 45 are expected, e6 to e50. What stands
        // in field 51 and beyond is dropped without an error.
        const QStringList kept = sixty.mid(0, 45);
        QTest::newRow("list, fields 6 to 60") << "oList" << sixty.join(u',') << kept;
        QTest::newRow("drop-down, fields 6 to 60") << "oDrop" << sixty.join(u',') << kept;
        // An empty field makes no entry, but a field holding a single blank does. The result is
        // therefore four entries from six fields, the third of them a blank.
        QTest::newRow("empty fields leave no gap") << "oList" << ",a,,b, ,c" << QStringList{u"a"_qs, u"b"_qs, u" "_qs, u"c"_qs};
        QTest::newRow("blanks kept") << "oDrop" << " x y ,z" << QStringList{u" x y "_qs, u"z"_qs};
    }
    void creationEntries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entries);
        QFETCH(QStringList, expected);
        ObjectFixture t;
        // The two coordinates and the four commas after them leave fields 3 to 5 empty, so the
        // first text of the row lands in field 6, where the entries begin.
        t.line(u"!POBJ "_qs + kind + u".o=1,50,,,,"_qs + entries);
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.table().record(1).control->entries(), expected);
    }

    void createsDropDown()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea());
        // A marker, so that the later check for D proves the name was set by this creation.
        t.table().ObjCurName = u"Before"_qs;
        // Field 4 is not read at all, a word there included.
        QVERIFY(!run(t, u" oDrop.D=5,50,,abc,,red,green,blue"_qs));
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:ODROP"_qs);
        QComboBox* box = dropOf(t, 1);
        QVERIFY(box);
        QVERIFY(box->isEditable());
        QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(itemsOf(box), (QStringList{u"red"_qs, u"green"_qs, u"blue"_qs}));
        // Creation selects the last entry of a drop-down, here position 2 of three, and the
        // record's value follows it. A new list starts with nothing selected.
        QCOMPARE(box->currentIndex(), 2);
        QCOMPARE(box->currentText(), u"blue"_qs);
        QCOMPARE(r.value, QVariant(u"blue"_qs));
        // The selection ran the click handling of the new record: its (empty) code, once.
        QCOMPARE(t.buffer(), u"\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"D"_qs);
        // The stored height stays 0, as a drop-down takes its pixel height from the widget's size
        // hint. The default width of 15 percent gives 120 pixels, so the area is 800 wide.
        QCOMPARE(r.heightPct, 0.f);
        QCOMPARE(r.widthPct, 15.f);
        QCOMPARE(box->height(), box->sizeHint().height());
        QCOMPARE(box->width(), 120);

        // Without entries nothing is selected and nothing is queued.
        QVERIFY(!run(t, u" oDrop.E=5,50"_qs));
        QCOMPARE(dropOf(t, 2)->currentIndex(), -1);
        QCOMPARE(t.table().record(2).value, QVariant(QString()));
        QCOMPARE(t.buffer(), QString());
    }

    // A drop-down ignores the height given in its instruction, and a later layout has to respect
    // that as well. Both objects ask for a height of 40, so the list shows what the drop-down
    // would look like if it were stretched.
    void layoutKeepsTheDropDownsFontHeight()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea());
        t.line(u"!POBJ oDrop.D=5,50,30,40,20,a"_qs);
        t.line(u"!POBJ oList.L=50,50,30,40"_qs);
        // Lays the objects out again after creation. Without this call only the size set at
        // creation would be tested.
        t->objectHost().formResize();
        QComboBox* box = dropOf(t, 1);
        QCOMPARE(box->height(), box->sizeHint().height());
        QVERIFY(box->height() < listOf(t, 2)->height() / 2);
        // The width does follow the instruction: 30 percent of the area, cut to whole pixels by
        // the integer division.
        QCOMPARE(box->width(), t->objectHost().PicBack()->width() * 30 / 100);
    }

    void listSet()
    {
        ObjectFixture t;
        t.line(u"!POBJ oList.L=1,50,,,,red,green"_qs);
        QListWidget* l = listOf(t, 1);
        PlotObjRec& r = t.table().record(1);
        // The record gets a code so that an unwanted run would leave text in the buffer.
        r.code = u"!X"_qs;
        struct Step {
            QString data;
            QStringList entries;
            int selected;
            QString value;
        };
        // The steps build on each other, each starting from the entries and selection the one
        // before left. A SET selects a matching entry and takes over that entry's spelling, so
        // "Green" gives the value "green". Without a match it appends the value and selects it.
        // The text ends at the first comma, so "teal,more" adds just "teal", and an empty value is
        // an entry like others, added at position 3.
        const Step steps[] = {
            {u" L=Green"_qs, {u"red"_qs, u"green"_qs}, 1, u"green"_qs},
            {u" L.Set=teal,more"_qs, {u"red"_qs, u"green"_qs, u"teal"_qs}, 2, u"teal"_qs},
            {u" L="_qs, {u"red"_qs, u"green"_qs, u"teal"_qs, QString()}, 3, QString()},
            {u" L=RED"_qs, {u"red"_qs, u"green"_qs, u"teal"_qs, QString()}, 0, u"red"_qs},
        };
        for (const Step& s : steps) {
            QVERIFY(!run(t, s.data));
            QCOMPARE(itemsOf(l), s.entries);
            QCOMPARE(selectedOf(l), s.selected);
            QCOMPARE(r.value, QVariant(s.value));
            // A list runs no code on its selections.
            QCOMPARE(t.buffer(), QString());
        }
    }

    void dropDownSet()
    {
        ObjectFixture t;
        t.line(u"!POBJ oDrop.D=1,50,,,,red,green,blue"_qs);
        QComboBox* box = dropOf(t, 1);
        PlotObjRec& r = t.table().record(1);
        // (ME) is filled in with the object's name when the code is queued, so the buffer is
        // expected to hold "!X D".
        r.code = u"!X (ME)"_qs;
        struct Step {
            QString data;
            QStringList entries;
            int selected;
            QString value;
            int queued;  // code runs queued, one per change of the selection
        };
        const QStringList rgb{u"red"_qs, u"green"_qs, u"blue"_qs};
        // The steps run in order on one object. Creation left blue selected at position 2, so the
        // first step moves from 2 to 1 and back to 2, which makes two changes and two runs though
        // the selection ends where it began.
        const Step steps[] = {
            // An entry equal only in another letter case is no match: green is selected on the
            // way, then the last entry.
            {u" D=Green"_qs, rgb, 2, u"blue"_qs, 2},
            {u" D=green"_qs, rgb, 1, u"green"_qs, 1},
            // The same selection again runs nothing.
            {u" D=green"_qs, rgb, 1, u"green"_qs, 0},
            {u" D=teal"_qs, rgb + QStringList{u"teal"_qs}, 3, u"teal"_qs, 1},
            {u" D=red"_qs, rgb + QStringList{u"teal"_qs}, 0, u"red"_qs, 1},
        };
        for (const Step& s : steps) {
            QVERIFY(!run(t, s.data));
            QCOMPARE(itemsOf(box), s.entries);
            QCOMPARE(box->currentIndex(), s.selected);
            QCOMPARE(box->currentText(), s.value);
            QCOMPARE(r.value, QVariant(s.value));
            // Repeating zero times gives an empty string, so the same comparison also covers the
            // step that must queue nothing.
            QCOMPARE(t.buffer(), u"!X D\r\n"_qs.repeated(s.queued));
        }
    }

    // SET by letter case, as a board sets a list and a drop-down of red, green and blue: the
    // code's report and a line after the SET show what the objects hold.
    void setByLetterCase_data()
    {
        // The "after" message shows the text, the selected position counted from 1 and the number
        // of entries. "after green 2 3" means green is selected as the second of three; "after
        // teal 4 4" means teal was appended as the fourth and selected.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("messages");
        const QStringList rgb{u"red"_qs, u"green"_qs, u"blue"_qs};
        const QStringList rgbt = rgb + QStringList{u"teal"_qs};
        const QStringList rgbe = rgb + QStringList{QString()};
        // A list runs no code on a selection; it finds the value in any letter case.
        QTest::newRow("list, exact") << "oList" << "green" << rgb << QStringList{u"after green 2 3"_qs};
        QTest::newRow("list, other case") << "oList" << "Green" << rgb << QStringList{u"after green 2 3"_qs};
        QTest::newRow("list, absent") << "oList" << "teal" << rgbt << QStringList{u"after teal 4 4"_qs};
        QTest::newRow("list, empty") << "oList" << "" << rgbe << QStringList{u"after  4 4"_qs};
        // A drop-down starts with blue selected; each change of its selection queues its code.
        QTest::newRow("drop-down, exact") << "oDrop" << "green" << rgb
                                          << QStringList{u"code green"_qs, u"after green 2 3"_qs};
        // The two runs come from green being selected on the way and then blue. Both report blue,
        // because (E) is read when the queued code runs, after the SET has finished, and not when
        // it is queued.
        QTest::newRow("drop-down, other case")
            << "oDrop" << "Green" << rgb << QStringList{u"code blue"_qs, u"code blue"_qs, u"after blue 3 3"_qs};
        QTest::newRow("drop-down, absent") << "oDrop" << "teal" << rgbt
                                           << QStringList{u"code teal"_qs, u"after teal 4 4"_qs};
        QTest::newRow("drop-down, empty") << "oDrop" << "" << rgbe << QStringList{u"code "_qs, u"after  4 4"_qs};
    }

    void setByLetterCase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, messages);
        ObjectFixture t;
        // The messages are compared as whole strings, so the TimeStamp button is switched off
        // first.
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 0);
        t.line(u"!POBJ "_qs + kind + u".E=10,50,20,,9,red,green,blue"_qs);
        // Assigning to E.C stores the object's code, while reading (E.C) in the next instruction
        // gives the number of entries.
        t.line(u"!POBJ E.C=code (E)"_qs);
        // Both lines are sent in one go. The code queued by the SET must still run ahead of the
        // second line, which is why the "code" messages are expected before the "after" message.
        t.run(u"!POBJ E="_qs + value + u"\rafter (E) (E.I) (E.C)\r"_qs);
        QStringList seen;
        for (int i = 0; i < t->messages().count(); ++i)
            seen << t->messages().entry(i);
        QCOMPARE(seen, messages);
        // The cast is unchecked. It relies on the row having created a list or a drop-down, whose
        // controls share EntryControl as their base.
        const EntryControl& c = static_cast<EntryControl&>(*t.table().record(1).control);
        QCOMPARE(c.entries(), entries);
        QCOMPARE(t.table().record(1).value, QVariant(c.text()));
    }

    // A SET of a new value on an object with 1000 entries drops the oldest one to make room. The
    // entries are e0 to e999 before it; afterwards e1 is first and "new" is last, at position 999.
    // This holds for both kinds, although ADD lets a list grow to 5000.
    void setKeepsAThousandEntries()
    {
        ObjectFixture t;
        t.line(u"!POBJ oList.L=1,50"_qs);
        t.line(u"!POBJ oDrop.D=1,50"_qs);
        for (int k = 0; k < 1000; ++k) {
            t.objects().PlotObj(u"L.ADD=e%1"_qs.arg(k));
            t.objects().PlotObj(u"D.ADD=e%1"_qs.arg(k));
        }
        for (int i = 1; i <= 2; ++i) {
            EntryControl& c = static_cast<EntryControl&>(*t.table().record(i).control);
            QCOMPARE(c.count(), 1000);
            QVERIFY(!run(t, t.table().record(i).name + u"=new"_qs));
            QCOMPARE(c.count(), 1000);
            QCOMPARE(c.entry(0), u"e1"_qs);
            QCOMPARE(c.entry(999), u"new"_qs);
            QCOMPARE(c.selected(), 999);
            QCOMPARE(t.table().record(i).value, QVariant(u"new"_qs));
        }
    }

    // A SET whose name pattern matches several lists or drop-downs goes on with the next match,
    // until one of them already holds the value: that one takes it and the instruction ends. The
    // three objects hold red and green, pa2 and pa3 show red; pa1 may have been emptied first.
    void patternSetEndsAtTheObjectHoldingTheValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("values");   // of pa1, pa2, pa3 afterwards
        QTest::addColumn<QStringList>("entries");  // of pa3 afterwards
        const QStringList rg{u"red"_qs, u"green"_qs};
        for (const char* kind : {"oList", "oDrop"}) {
            const QString k = QLatin1String(kind);
            // Holding the value means having an entry for it, not showing it. Here pa1 has green
            // among its entries, so it takes the value and pa2 and pa3 stay at red.
            QTest::addRow("%s, the first holds it", kind)
                << k << false << "green" << QStringList{"green", "red", "red"} << rg;
            // The emptied pa1 has no green, so it gets the entry added and the instruction goes
            // on. pa2 has one, takes the value and ends it, which leaves pa3 at red.
            QTest::addRow("%s, the second holds it", kind)
                << k << true << "green" << QStringList{"green", "green", "red"} << rg;
            QTest::addRow("%s, none holds it", kind)
                << k << false << "blue" << QStringList{"blue", "blue", "blue"} << rg + QStringList{u"blue"_qs};
        }
        // A list finds the value in any letter case; a drop-down only in its own, so it goes on.
        QTest::newRow("oList, held in another case")
            << "oList" << false << "GREEN" << QStringList{"green", "red", "red"} << rg;
        // No drop-down has an entry spelled GREEN, so the instruction reaches all three. Each ends
        // on its last entry, which happens to be green, and nothing is added.
        QTest::newRow("oDrop, held in another case")
            << "oDrop" << false << "GREEN" << QStringList{"green", "green", "green"} << rg;
    }
    void patternSetEndsAtTheObjectHoldingTheValue()
    {
        QFETCH(QString, kind);
        QFETCH(bool, emptied);
        QFETCH(QString, value);
        QFETCH(QStringList, values);
        QFETCH(QStringList, entries);
        ObjectFixture t;
        for (const char* name : {"pa1", "pa2", "pa3"})
            t.line(u"!POBJ "_qs + kind + u'.' + QLatin1String(name) + u"=1,50,,,,red,green"_qs);
        // pa2 and pa3 are moved to red by their exact names, so that an object the pattern SET did
        // not reach can be told from one that it did.
        t.line(u"!POBJ pa2=red"_qs);
        t.line(u"!POBJ pa3=red"_qs);
        if (emptied)
            t.line(u"!POBJ pa1.CLEAR"_qs);
        // Drops the log of the setup, so that an error found at the end can only stem from the
        // pattern SET.
        t->logWindow().clearLog();
        t.line(u"!POBJ pa*="_qs + value);
        QStringList seen;
        for (int i = 1; i <= 3; ++i)
            seen << t.table().record(i).value.toString();
        QCOMPARE(seen, values);
        QCOMPARE(static_cast<EntryControl&>(*t.table().record(3).control).entries(), entries);
        QVERIFY2(t.logLines().filter(u"Object Error"_qs).isEmpty(), qPrintable(t.logLines().join(u'|')));
    }

    void indexInsertRemove_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("selectedBefore");  // -1: none
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("value");  // the record's value after
        QTest::addColumn<bool>("fails");
        const QStringList abc{u"a"_qs, u"b"_qs, u"c"_qs};
        const QString before = u"before"_qs;
        QTest::newRow("INDEX 2") << "oList" << -1 << " L.I=2" << abc << 1 << "b" << false;
        // A half is rounded to the even neighbour, so 2.5 becomes 2 and selects position 1. The
        // blank before the number does no harm.
        QTest::newRow("INDEX 2.5 to even") << "oList" << -1 << " L.INDEX= 2.5" << abc << 1 << "b" << false;
        // INDEX 0 is the way to clear the selection. It is no error, and the record keeps its old
        // value. A word counts as 0 and does the same, whereas REMOVE 0 is an error.
        QTest::newRow("INDEX 0 clears") << "oList" << 1 << " L.I=0" << abc << -1 << before << false;
        QTest::newRow("INDEX 4") << "oList" << -1 << " L.I=4" << abc << -1 << before << true;
        QTest::newRow("INDEX -1") << "oList" << -1 << " L.I=-1" << abc << -1 << before << true;
        QTest::newRow("INDEX of a word is 0") << "oList" << 2 << " L.I=x" << abc << -1 << before << false;
        // After a removal the entry that moved into the freed place is selected, here c at
        // position 1, even though nothing was selected before. When the last entry goes, as in the
        // next row, the new last one is selected instead.
        QTest::newRow("REMOVE 2") << "oList" << -1 << " L.R=2" << QStringList{u"a"_qs, u"c"_qs} << 1 << "c" << false;
        QTest::newRow("REMOVE 3") << "oList" << -1 << " L.R=3" << QStringList{u"a"_qs, u"b"_qs} << 1 << "b" << false;
        QTest::newRow("REMOVE the selected") << "oList" << 1 << " L.R" << QStringList{u"a"_qs, u"c"_qs} << 1 << "c" << false;
        // An argument of blanks counts as no argument, so the selected entry is removed.
        QTest::newRow("REMOVE blank the selected") << "oList" << 0 << " L.REMOVE=  " << QStringList{u"b"_qs, u"c"_qs} << 0 << "b" << false;
        QTest::newRow("REMOVE nothing selected") << "oList" << -1 << " L.R" << abc << -1 << before << true;
        QTest::newRow("REMOVE 4") << "oList" << -1 << " L.R=4" << abc << -1 << before << true;
        QTest::newRow("REMOVE 0") << "oList" << -1 << " L.R=0" << abc << -1 << before << true;
        // The whole text after the equals sign becomes one entry, comma and all. The selection
        // stays on b, which moves from position 1 to 2, and as the selected entry is the same the
        // value does not change.
        QTest::newRow("INSERT before the selected") << "oList" << 1 << " L.INSERT=x, y" << QStringList{u"a"_qs, u"x, y"_qs, u"b"_qs, u"c"_qs} << 2 << before << false;
        QTest::newRow("INSERT nothing selected") << "oList" << -1 << " L.INSERT=x" << abc << -1 << before << true;
        QTest::newRow("drop-down INDEX 2") << "oDrop" << -1 << " L.I=2" << abc << 1 << "b" << false;
        QTest::newRow("drop-down REMOVE 2") << "oDrop" << -1 << " L.R=2" << QStringList{u"a"_qs, u"c"_qs} << 1 << "c" << false;
        QTest::newRow("drop-down REMOVE selected") << "oDrop" << 2 << " L.R" << QStringList{u"a"_qs, u"b"_qs} << 1 << "b" << false;
        QTest::newRow("drop-down INSERT") << "oDrop" << 0 << " L.INSERT=z" << QStringList{u"z"_qs, u"a"_qs, u"b"_qs, u"c"_qs} << 1 << before << false;
    }
    void indexInsertRemove()
    {
        QFETCH(QString, kind);
        QFETCH(int, selectedBefore);
        QFETCH(QString, data);
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        QFETCH(QString, value);
        QFETCH(bool, fails);
        ObjectFixture t;
        t.line(u"!POBJ "_qs + kind + u".L=1,50,,,,a,b,c"_qs);
        EntryControl& c = static_cast<EntryControl&>(*t.table().record(1).control);
        c.select(selectedBefore);
        PlotObjRec& r = t.table().record(1);
        // The marker is written after the select, because a selection can write the value itself.
        // If "before" is still there at the end, the instruction left the value alone.
        r.value = u"before"_qs;
        QCOMPARE(run(t, data), fails);
        QCOMPARE(c.entries(), entries);
        QCOMPARE(c.selected(), selected);
        QCOMPARE(r.value, QVariant(value));
    }

    // With the last entry gone there is no neighbour to select. The removal must still succeed and
    // leave an empty control without a selection.
    void removeTheOnlyEntry()
    {
        for (const QString& kind : {u"oList"_qs, u"oDrop"_qs}) {
            ObjectFixture t;
            t.line(u"!POBJ "_qs + kind + u".L=1,50,,,,a"_qs);
            QVERIFY(!run(t, u" L.R=1"_qs));
            EntryControl& c = static_cast<EntryControl&>(*t.table().record(1).control);
            QCOMPARE(c.count(), 0);
            QCOMPARE(c.selected(), -1);
        }
    }

    void dropDownSelectionsQueueOnce_data()
    {
        // The drop-down holds a, b and c with c selected, so INDEX 3 changes nothing and queues
        // nothing, while INDEX 1 queues one run. Clearing the selection with INDEX 0 queues
        // nothing either.
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("queued");
        QTest::newRow("INDEX") << " D.I=1" << "!C D\r\n";
        QTest::newRow("INDEX of the selected") << " D.I=3" << "";
        QTest::newRow("INDEX 0") << " D.I=0" << "";
        QTest::newRow("REMOVE of the selected") << " D.R=3" << "!C D\r\n";
        // Removing a selects the entry now at its place, b, so the selection leaves c and the code
        // is queued once. An INSERT merely shifts c by one place and queues nothing.
        QTest::newRow("REMOVE before the selected") << " D.R=1" << "!C D\r\n";
        QTest::newRow("INSERT") << " D.INSERT=q" << "";
        QTest::newRow("LIST of one number") << " D.LIST=5" << "!C D\r\n";
        // The old entries are replaced, and filling in two numbers changes the selection twice,
        // hence two runs where a single number gives one.
        QTest::newRow("LIST of two") << " D.LIST=5,6" << "!C D\r\n!C D\r\n";
        QTest::newRow("ADD") << " D.A=new" << "!C D\r\n";
    }
    void dropDownSelectionsQueueOnce()
    {
        QFETCH(QString, data);
        QFETCH(QString, queued);
        ObjectFixture t;
        t.line(u"!POBJ oDrop.D=1,50,,,,a,b,c"_qs);
        t.table().record(1).code = u"!C (ME)"_qs;
        QVERIFY(!run(t, data));
        QCOMPARE(t.buffer(), queued);
    }

    void listSubCommand()
    {
        ObjectFixture t;
        t.line(u"!POBJ oList.L=1,50,,,,a,b"_qs);
        t.line(u"!POBJ oDrop.D=1,50,,,,a,b"_qs);
        EntryControl& l = static_cast<EntryControl&>(*t.table().record(1).control);
        EntryControl& d = static_cast<EntryControl&>(*t.table().record(2).control);
        l.select(1);
        // LIST replaces the entries with the fields that are numbers. The word x and the empty
        // field are skipped, and each number stays as it was written, so "4e2" is not turned into
        // 400 and " 7 " keeps its blanks.
        QVERIFY(!run(t, u" L.LIST=1,2.5,x,-3,,4e2, 7 "_qs));
        QCOMPARE(l.entries(), (QStringList{u"1"_qs, u"2.5"_qs, u"-3"_qs, u"4e2"_qs, u" 7 "_qs}));
        // A list has no selection after LIST, yet its value remains b from the selection made
        // before. A drop-down selects its last number instead and takes it as its value.
        QCOMPARE(l.selected(), -1);
        QCOMPARE(t.table().record(1).value, QVariant(u"b"_qs));
        // A list without a number is emptied quietly; a drop-down fails on its first selection.
        QVERIFY(!run(t, u" L.LIST=x"_qs));
        QCOMPARE(l.count(), 0);
        // The failure comes after the old entries have been removed, so the drop-down is left
        // empty.
        QVERIFY(run(t, u" D.LIST=x"_qs));
        QCOMPARE(d.count(), 0);
        QVERIFY(!run(t, u" D.LIST=3,x,4"_qs));
        QCOMPARE(d.entries(), (QStringList{u"3"_qs, u"4"_qs}));
        QCOMPARE(d.selected(), 1);
        QCOMPARE(t.table().record(2).value, QVariant(u"4"_qs));
    }

    void namesAreExactAndOtherKindsUntouched()
    {
        ObjectFixture t;
        t.line(u"!POBJ oList.L*=1,50,,,,a,b"_qs);
        t.line(u"!POBJ oList.L1=1,50,,,,a,b"_qs);
        t.line(u"!POBJ oButton.l*=1,50"_qs);
        t.line(u"!POBJ oList.l*=1,50,,,,a,b"_qs);
        // In a sub-command the asterisk is an ordinary character, unlike in a SET. Just the
        // objects named L* in any letter case are meant: records 1 and 4 are treated, L1 is left
        // out, and the button of that name is passed over.
        QVERIFY(!run(t, u" L*.I=2"_qs));
        // A false from run merely says that this instruction was not reported as an object error.
        // The empty status shows that nothing else was reported.
        QCOMPARE(t.status(), QString());
        auto selected = [&](int i) { return static_cast<EntryControl&>(*t.table().record(i).control).selected(); };
        QCOMPARE(selected(1), 1);
        QCOMPARE(selected(2), -1);
        QCOMPARE(selected(4), 1);
        QCOMPARE(t.table().record(3).control->text(), u"l*"_qs);
        // No object of the name: silence.
        QVERIFY(!run(t, u" nobody.ADD=x"_qs));
        QCOMPARE(t.status(), QString());
        // A failure ends the instruction: the objects after it are not treated.
        QVERIFY(run(t, u" L*.I=3"_qs));
        QCOMPARE(selected(4), 1);
    }

    void addLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("limit");
        QTest::newRow("list") << "oList" << 5000;
        QTest::newRow("drop-down") << "oDrop" << 1000;
    }
    void addLimits()
    {
        QFETCH(QString, kind);
        QFETCH(int, limit);
        ObjectFixture t;
        t.line(u"!POBJ "_qs + kind + u".log=1,50"_qs);
        EntryControl& c = static_cast<EntryControl&>(*t.table().record(1).control);
        // Fills the object exactly to its limit, starting at e1, so nothing has been dropped yet.
        // The one entry added below pushes out e1, leaves the count at the limit and is selected
        // as the last.
        for (int k = 1; k <= limit; ++k)
            t.objects().PlotObj(u"log.ADD=e%1"_qs.arg(k));
        QCOMPARE(c.count(), limit);
        QCOMPARE(c.entry(0), u"e1"_qs);
        // ADD takes the whole text as one entry, commas and equals sign included, where a SET
        // would stop at the first comma.
        QVERIFY(!run(t, u" log.A=one, two = three"_qs));
        QCOMPARE(c.count(), limit);
        QCOMPARE(c.entry(0), u"e2"_qs);
        QCOMPARE(c.entry(limit - 1), u"one, two = three"_qs);
        QCOMPARE(c.selected(), limit - 1);
        QCOMPARE(t.table().record(1).value, QVariant(u"one, two = three"_qs));
    }

    void addFromTable_data()
    {
        QTest::addColumn<QString>("macro");  // the default macro file
        QTest::addColumn<QString>("file");   // the table file written under the program folder
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("fails");
        // Both blocks named colors are read, one after the other, and their entries replace "old".
        QTest::newRow("label any case, every block")
            << "demo.TWM" << "Macro/demo.TWT" << "Colors:TABLE" << QStringList{u"red"_qs, u"green "_qs, u"blue"_qs} << false;
        QTest::newRow("argument trimmed, table any case")
            << "demo.TWM" << "Macro/demo.TWT" << "  shapes:table " << QStringList{u"square"_qs} << false;
        QTest::newRow("small extension")
            << "demo.twm" << "Macro/demo.TWT" << "Colors:TABLE" << QStringList{u"red"_qs, u"green "_qs, u"blue"_qs} << false;
        // The file is there but has no such block: the old entries are already gone when the error
        // is reported. Compare the next row, where the file cannot be found and "old" stays.
        QTest::newRow("no such block") << "demo.TWM" << "Macro/demo.TWT" << "sizes:TABLE" << QStringList() << true;
        QTest::newRow("no file") << "demo.TWM" << "Macro/other.TWT" << "Colors:TABLE" << QStringList{u"old"_qs} << true;
    }
    void addFromTable()
    {
        QFETCH(QString, macro);
        QFETCH(QString, file);
        QFETCH(QString, argument);
        QFETCH(QStringList, entries);
        QFETCH(bool, fails);
        ObjectFixture t;
        // An entry is the text up to the tab, without leading blanks but with trailing ones, so "
        // green \t2" gives "green ". The blank line makes no entry. A block ends at ENDLIST in any
        // letter case or at the end of the file, as the second colors block does, and lines may
        // end in CR LF or in LF alone.
        t.writeProgramFile(file, "colors:\r\nred\r\n  green \t2\r\n\r\nEndList\r\nshapes:\r\nsquare\r\nENDLIST\r\n"
                                 "colors:\nblue\tx\n");
        // The table file is found through the default macro: its name with the extension TWT, in
        // the Macro folder. That is why the "no file" row writes other.TWT, which demo.TWM does
        // not lead to.
        t->state().StartUpMac = macro;
        t.line(u"!POBJ oList.L=1,50,,,,old"_qs);
        t.line(u"!POBJ oDrop.D=1,50,,,,old"_qs);
        for (int i = 1; i <= 2; ++i) {
            PlotObjRec& r = t.table().record(i);
            r.value = u"kept"_qs;
            const EntryControl& c = static_cast<EntryControl&>(*r.control);
            // Differs by kind: the new list has nothing selected, the new drop-down its single
            // entry at position 0.
            const int before = c.selected();
            const QString data = u" "_qs + r.name + u".ADD="_qs + argument;
            QCOMPARE(run(t, data), fails);
            QCOMPARE(r.control->entries(), entries);
            // The first entry is selected; a failure leaves the selection it found (none once
            // the entries are gone).
            QCOMPARE(c.selected(), !fails ? 0 : entries.isEmpty() ? -1 : before);
            QCOMPARE(r.value, QVariant(fails ? u"kept"_qs : entries.first()));
        }
    }

    void addToAScrollingText()
    {
        ObjectFixture t;
        t.writeProgramFile(u"Macro/demo.TWT"_qs, "colors:\r\nred\r\ngreen\t2\r\nENDLIST\r\n");
        t->state().StartUpMac = u"demo.TWM"_qs;
        t.line(u"!POBJ oSText.S=5,50,,,start"_qs);
        PlotObjRec& r = t.table().record(1);
        auto* area = qobject_cast<QPlainTextEdit*>(r.widget());
        QVERIFY(area);
        struct Step {
            QString data;
            QString shown;  // the control's text, CR LF line ends
            QString value;
            bool fails;
        };
        // The instruction carries a backslash and an n, two characters. The control shows them as
        // a CR LF line end, while the record's value keeps them as written. The added text follows
        // "start" directly, without a line break between.
        const QString one = u"startline one\r\nline two, three"_qs;
        const QString oneValue = u"startline one\\nline two, three"_qs;
        // The steps add to one text in order. The last one names a block the file does not have: a
        // scrolling text passes over it silently, whereas a list or drop-down reports an error.
        const Step steps[] = {
            {u" S.ADD=line one\\nline two, three"_qs, one, oneValue, false},
            // A table block: each first column and CR LF; the value stays.
            {u" S.A=colors:TABLE"_qs, one + u"red\r\ngreen\r\n"_qs, oneValue, false},
            {u" S.A=sizes:TABLE"_qs, one + u"red\r\ngreen\r\n"_qs, oneValue, false},
        };
        for (const Step& s : steps) {
            QCOMPARE(run(t, s.data), s.fails);
            QCOMPARE(r.control->text(), s.shown);
            QCOMPARE(r.value, QVariant(s.value));
            // The cursor stands at the end after each step, so later text goes on from there.
            QVERIFY(area->textCursor().atEnd());
        }
        // Beyond 32000 characters the text keeps its last 30000.
        QVERIFY(!run(t, u" S.ADD="_qs + QString(32000, u'x') + u"end"_qs));
        QCOMPARE(r.control->text().size(), 30000);
        QVERIFY(r.control->text().endsWith(u"xend"_qs));
        QCOMPARE(r.value.toString().size(), 30000);
        // A table file that cannot be opened is reported; the text stays.
        t->state().StartUpMac = u"none.TWM"_qs;
        const QString before = r.control->text();
        QVERIFY(run(t, u" S.A=colors:TABLE"_qs));
        QCOMPARE(r.control->text(), before);
    }

    // A drop-down runs its code when it loses the focus, and deleting the widget takes the focus
    // away too. That loss must not count as the user leaving, or the code of an object that is
    // going away would be queued.
    void removingAFocusedDropDownRunsNoCode()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oDrop.D=10,90,30,,,red"_qs);
        t.line(u"!POBJ oList.L=10,50,30,20,,a"_qs);
        t.table().record(1).code = u"!C"_qs;
        QWidget& window = t->mainWindow();
        window.activateWindow();
        // A widget reports hasFocus only inside the active window, so the test waits for
        // activation before it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        dropOf(t, 1)->setFocus(Qt::OtherFocusReason);
        QVERIFY(dropOf(t, 1)->hasFocus());
        QVERIFY(!run(t, u" D.DELETE"_qs));
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.buffer(), QString());
    }

    void userSelectsAndDoubleClicksAList()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oList.L=10,90,30,40,,a,b,c"_qs);
        QListWidget* l = listOf(t, 1);
        PlotObjRec& r = t.table().record(1);
        // (me) becomes the object's name and (ER) a carriage return, so one code can queue two
        // instructions: "!AL" and "!B".
        r.code = u"!A(me)(ER)!B"_qs;
        t.table().ObjCurName = u"Before"_qs;
        t->rawdatain().setText(QString());
        // The rectangle is in the coordinates of the viewport, which is why the clicks are sent to
        // the viewport and not to the list itself.
        const QPoint onB = l->visualItemRect(l->item(1)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, onB);
        QCOMPARE(selectedOf(l), 1);
        QCOMPARE(r.value, QVariant(u"b"_qs));
        // A click runs no code and names no object.
        QCOMPARE(t.buffer(), QString());
        QCOMPARE(t.table().ObjCurName.toString(), u"Before"_qs);
        // A double click consists of several mouse events, but the code must be queued just once.
        // It also makes L the current object name, which the single click did not do.
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, onB);
        QCOMPARE(t.buffer(), u"!AL\r!B\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"L"_qs);
    }

    void programSelectionComesIntoViewAndLeadsTheKeys()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oList.L=10,90,30,20"_qs);
        QListWidget* l = listOf(t, 1);
        for (int k = 1; k <= 100; ++k)
            t.objects().PlotObj(u"L.ADD=e%1"_qs.arg(k));
        // QTRY_COMPARE keeps processing events while it waits, so the current row may follow the
        // instruction with some delay. Position 99 is the entry added last.
        QTRY_COMPARE(l->currentRow(), 99);
        QVERIFY(l->viewport()->rect().contains(l->visualItemRect(l->item(99))));
        QVERIFY(!l->viewport()->rect().intersects(l->visualItemRect(l->item(0))));
        t.line(u"!POBJ L.I=50"_qs);
        QTRY_COMPARE(l->currentRow(), 49);
        // Being partly in view is enough here, where the last entry had to be wholly in view.
        QVERIFY(l->viewport()->rect().intersects(l->visualItemRect(l->item(49))));
        // The user's keys go on from the program's selection; the value follows.
        l->setFocus(Qt::OtherFocusReason);
        // The arrow keys start from the current row, not from the selection, so the program's
        // selection must have moved that row too. Down leads from position 49 to 50, which holds
        // e51 because e1 is at 0.
        QTest::keyClick(l, Qt::Key_Down);
        QCOMPARE(selectedOf(l), 50);
        QCOMPARE(t.table().record(1).value, QVariant(u"e51"_qs));
    }

    void editGestureOnAList_data()
    {
        QTest::addColumn<int>("button");
        // Button and modifiers travel through the data table as plain integers and are cast back
        // to the Qt types for the click.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("shift right") << int(Qt::RightButton) << int(Qt::ShiftModifier) << true;
        // Shift must be the only modifier: with Ctrl held as well the gesture does not open the
        // editor.
        QTest::newRow("shift ctrl right") << int(Qt::RightButton) << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
        QTest::newRow("right") << int(Qt::RightButton) << 0 << false;
        QTest::newRow("shift left") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
    }
    void editGestureOnAList()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oList.L=10,90,30,40,,a,b,c"_qs);
        t.line(u"!POBJ oButton.other=50,50"_qs);
        QList<int> loaded;
        // Replaces the editor's loading step, so the test records which object was current at that
        // moment instead of opening anything. With two objects present, the number 1 shows that
        // the clicked one was chosen.
        t->mainObjectHost().editor.Load_object = [&](int&) { loaded << t.table().ObjCurrent; };
        QListWidget* l = listOf(t, 1);
        // Counts the mouse events that reach the area behind the list. A click on the list must
        // not pass through to it, whatever the button.
        MouseCount behind(t->objectHost().PicBack());
        const QPoint onB = l->visualItemRect(l->item(1)).center();
        QTest::mouseClick(l->viewport(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), onB);
        QCOMPARE(loaded, opens ? QList<int>{1} : QList<int>{});
        QCOMPARE(behind.count, 0);
        // Only the left button selects.
        QCOMPARE(selectedOf(l), button == Qt::LeftButton ? 1 : -1);
    }

    void typingIntoADropDownThenTab()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oDrop.D=10,90,30,,,red,green,blue"_qs);
        // Gives Tab another object to move the focus to.
        t.line(u"!POBJ oList.L=10,50,30,20,,a"_qs);
        QComboBox* box = dropOf(t, 1);
        PlotObjRec& r = t.table().record(1);
        // One placeholder is filled in, not both: the buffer is expected to show "!C D(me)",
        // although a lone (me) is replaced in the list's code above.
        r.code = u"!C (ME)(me)"_qs;
        QWidget& window = t->mainWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        t.table().ObjCurName = u"Before"_qs;

        struct Visit {
            QString typed;
            QStringList entries;
            QString shown;
            QString value;
        };
        const QStringList rgb{u"red"_qs, u"green"_qs, u"blue"_qs};
        const QStringList rgbp = rgb + QStringList{u"purple"_qs};
        // The visits follow each other on the same box, so purple stays in the entries. In the
        // last one the box shows the entry's spelling, green, while the record's value keeps GREEN
        // as typed.
        const Visit visits[] = {
            {u"purple"_qs, rgbp, u"purple"_qs, u"purple"_qs},
            // Leaving again runs the code again and adds nothing.
            {QString(), rgbp, u"purple"_qs, u"purple"_qs},
            // A typed entry in other letters finds it: the box shows the entry.
            {u"GREEN"_qs, rgbp, u"green"_qs, u"GREEN"_qs},
        };
        for (const Visit& v : visits) {
            box->setFocus(Qt::OtherFocusReason);
            QVERIFY(box->hasFocus());
            // Emptied after the focus has arrived, so what the buffer holds later comes from
            // typing or leaving.
            t->rawdatain().setText(QString());
            if (!v.typed.isEmpty()) {
                box->lineEdit()->selectAll();
                QTest::keyClicks(box->lineEdit(), v.typed);
            }
            // Typing alone queues nothing. The entry is taken over and the code queued when Tab
            // moves the focus away.
            QCOMPARE(t.buffer(), QString());
            QTest::keyClick(box, Qt::Key_Tab);
            QVERIFY(!box->hasFocus());
            QVERIFY2(t.buffer() == u"!C D(me)\r\n"_qs, qPrintable(v.typed + u" "_qs + t.buffer()));
            QCOMPARE(itemsOf(box), v.entries);
            QCOMPARE(box->currentText(), v.shown);
            QCOMPARE(r.value, QVariant(v.value));
            // The lost focus names no object.
            QCOMPARE(t.table().ObjCurName.toString(), u"Before"_qs);
        }

        // Picking an entry with the keyboard is a click: name, value and code.
        box->setFocus(Qt::OtherFocusReason);
        t->rawdatain().setText(QString());
        // Up goes from green at position 1 to red at 0. Unlike the lost focus, this also sets the
        // current object name.
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentText(), u"red"_qs);
        QCOMPARE(r.value, QVariant(u"red"_qs));
        QCOMPARE(t.buffer(), u"!C D(me)\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"D"_qs);
    }

    void openingTheListIsNoLossOfFocus()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oDrop.D=10,90,30,,,red,green"_qs);
        QComboBox* box = dropOf(t, 1);
        t.table().record(1).code = u"!C"_qs;
        QWidget& window = t->mainWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::OtherFocusReason);
        t->rawdatain().setText(QString());
        // The popup takes the focus from the box. Were that treated as leaving, the code would run
        // each time the user opened the list.
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(t.buffer(), QString());
    }

    void spanSuppressHoldsTheClick()
    {
        ObjectFixture t;
        t.line(u"!POBJ oDrop.D=1,50,,,,a,b"_qs);
        PlotObjRec& r = t.table().record(1);
        r.code = u"!C"_qs;
        t->state().spanSuppress = true;
        // The box moves from b to a, but while spanSuppress is set neither the value nor the code
        // follows, so the value is still b.
        QVERIFY(!run(t, u" D.I=1"_qs));
        QCOMPARE(t.buffer(), QString());
        QCOMPARE(r.value, QVariant(u"b"_qs));
        t->state().spanSuppress = false;
        // Selecting the same entry again would queue nothing. The run expected here therefore also
        // shows that the box had really moved to a before.
        QVERIFY(!run(t, u" D.I=2"_qs));
        QCOMPARE(t.buffer(), u"!C\r\n"_qs);
    }
};

// Supplies the main function with a QApplication, which the widgets need. As the class with
// Q_OBJECT is declared in this source file, its moc output has to be included after it.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
