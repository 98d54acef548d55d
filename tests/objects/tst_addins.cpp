// Add-in controls driven through a real plugin installed in the program's Controls folder:
// creation in its order, the calls SET, unknown sub-commands and TIP make, numbering and
// removal by name, the registry of installed files, and failures that leave nothing behind.

#include "AddinFixture.h"
#include "core/RunError.h"
#include "link/ReceiveBuffer.h"
#include "platform/AddinRegistry.h"

#include <QPluginLoader>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Only direct children whose name starts with "objc" count, so whatever else the area holds does
// not disturb the comparisons. The names are sorted as text because child order is not what the
// tests check. As text "objc10" would come before "objc2", so expected lists have to be written in
// that order.
QStringList childNames(QWidget* area)
{
    QStringList names;
    for (QObject* c : area->children())
        if (c->isWidgetType() && c->objectName().startsWith(QLatin1String("objc")))
            names << c->objectName();
    names.sort();
    return names;
}

}  // namespace

// Each test builds its own fixture, so numbering starts from 1 and the table is empty at its first
// line. failing() and missing() are called on the fixture class, and each call names the whole set
// of operations that are to fail or be absent from then on.
class TestAddins : public QObject {
    Q_OBJECT
private slots:
    void createsFromThePlugin()
    {
        AddinFixture t;
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& rec = t.table().record(1);
        QCOMPARE(rec.name, u"T1"_qs);
        QCOMPARE(rec.kind, u"POCX:TESTCTL_OBJ"_qs);
        QCOMPARE(rec.text1, u"1"_qs);
        QCOMPARE(rec.leftPct, 10.f);
        // The line measures y up from the bottom and the record keeps the distance from the top,
        // so 80 becomes 100 - 80 = 20.
        QCOMPARE(rec.topPct, 20.f);
        // The line ends after y, so width 12 and height 8 are the control's own defaults. The call
        // list below shows both being asked before init.
        QCOMPARE(rec.widthPct, 12.f);
        QCOMPARE(rec.heightPct, 8.f);
        QCOMPARE(rec.control->place(), QRectF(10, 20, 12, 8));
        QCOMPARE(rec.control->dragMode(), 0);  // locked
        QWidget* w = rec.widget();
        QVERIFY(w);
        QCOMPARE(w->objectName(), u"objc1"_qs);
        QCOMPARE(w->parentWidget(), t.objects().host().PicBack());
        QVERIFY(!w->isHidden());
        QCOMPARE(t.objects().AddinCount, 1);
        // AddinControls is indexed by the add-in number, which starts at 1 and agrees with the
        // digits in the widget's name.
        QCOMPARE(t.objects().AddinControls[1]->widget(), w);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
        QCOMPARE(t.table().ObjCountCopy, 1);
        // init once, last, and it already finds the whole record through the host.
        QCOMPARE(t.calls(1), (QStringList{u"defaultWidth()"_qs, u"defaultheight()"_qs,
                                          u"init(1,10,80) POCX:TESTCTL_OBJ T1 of 1"_qs}));
        QVERIFY2(!t.status().contains(u"Error"_qs) && !t.status().contains(u"not defined"_qs), qPrintable(t.status()));
    }

    void givenSizeIsNotAsked()
    {
        AddinFixture t;
        // Unlocked while an object stood: the flag outlives the clear.
        t.line(u"!POBJ oButton.Old"_qs);
        t.line(u"!POBJ UNLOCK"_qs);
        t.line(u"!POBJ CLEAR"_qs);
        // The class is written in another case on purpose: the lookup ignores case and the
        // record's kind comes out in capitals all the same.
        t.line(u"!POBJ testctl_OBJ.T2=5,50,30"_qs);
        const PlotObjRec& rec = t.table().record(1);
        QCOMPARE(rec.widthPct, 30.f);
        QCOMPARE(rec.heightPct, 8.f);
        QCOMPARE(rec.kind, u"POCX:TESTCTL_OBJ"_qs);
        QCOMPARE(rec.control->dragMode(), 1);
        // With 30 given there is no defaultWidth() call, and init receives the width as one more
        // argument after x and y.
        QCOMPARE(t.calls(1), (QStringList{u"defaultheight()"_qs, u"init(1,5,50,30) POCX:TESTCTL_OBJ T2 of 1"_qs}));

        // Only the default height is asked of a control that has no default width.
        t.line(u"!POBJ Bare_obj.B=1,2,10"_qs);
        QCOMPARE(t.table().ObjCount, 2);
        QCOMPARE(t.table().record(2).heightPct, 6.f);
        QCOMPARE(t.table().record(2).widget()->objectName(), u"objc2"_qs);
    }

    void instructionsReachTheControl()
    {
        AddinFixture t;
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        // Creation has already logged its own calls, so the comparison below starts after them.
        const int before = t.calls(1).size();
        t.line(u"!POBJ T1.Level=5"_qs);
        // The object is found without regard to case, while the property name and the value reach
        // the control as typed.
        t.line(u"!POBJ t1.Mode=b"_qs);
        // Everything after the equals sign is one string here: the comma and the blank in "12,
        // 5,x" are passed on and not split into fields. The bare form "T1=5" ends in the same
        // setString call.
        t.line(u"!POBJ T1.Set=12, 5,x"_qs);
        t.line(u"!POBJ T1=5"_qs);
        QCOMPARE(t.calls(1).mid(before), (QStringList{u"setcontrolprop(Level,5)"_qs, u"setcontrolprop(Mode,b)"_qs,
                                                      u"setString(12, 5,x)"_qs, u"setString(5)"_qs}));
        QCOMPARE(t.addin(1).GetControlProp(u"Level"_qs).toString(), u"5"_qs);
        QVERIFY2(!t.status().contains(u"Error"_qs) && !t.status().contains(u"not defined"_qs), qPrintable(t.status()));

        // A name the control refuses gets the front's report.
        t.line(u"!POBJ T1.Bogus=1"_qs);
        // The control is asked first and the report follows from its refusal, so the call is
        // logged although nothing was set. The report shows the function in capitals, but the
        // control was given "Bogus".
        QCOMPARE(t.calls(1).last(), u"setcontrolprop(Bogus,1)"_qs);
        const QString report = u" Plot Object type T1 or function BOGUS not defined"_qs;
        QVERIFY2(t.status().endsWith(report), qPrintable(t.status()));
        QVERIFY(t.logLines().last().endsWith(report));

        // TIP's call.
        t.objects().addinHooks.setcontroltip(1, u"hi"_qs);
        QCOMPARE(t.calls(1).last(), u"setcontroltip(hi)"_qs);
    }

    // A throw out of the control's code is that call's failure: the object error report, and
    // the program goes on.
    void aFailingCallIsReported()
    {
        AddinFixture t;
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        // This is set only after the creation, so that the object exists and the failure belongs
        // to the SET alone.
        AddinFixture::failing({u"setString"_qs});
        t.line(u"!POBJ T1=5"_qs);
        QVERIFY2(t.status().endsWith(u"Object Error:  T1=5"_qs), qPrintable(t.status()));
        // An empty list lets setString succeed again. The next line then shows that the object
        // survived the failed call.
        AddinFixture::failing({});
        t.line(u"!POBJ T1=6"_qs);
        QCOMPARE(t.calls(1).last(), u"setString(6)"_qs);

        // Straight calls: a missing operation and a thrown failure both arrive as RunError.
        AddinFixture::missing({u"GetType"_qs});
        try {
            t.addin(1).GetType(u"Mode"_qs);
            // Reached only if the call returned normally, which would mean the missing operation
            // went unnoticed.
            QFAIL("no failure");
        } catch (const RunError& e) {
            QCOMPARE(e.kind(), RunError::NotSupported);
        }
        AddinFixture::failing({u"getproplist"_qs});
        QVERIFY_THROWS_EXCEPTION(RunError, t.addin(1).getproplist(u"Mode"_qs));
        // An operation the test control never offers.
        try {
            t.addin(1).getsavedata();
            QFAIL("no failure");
        } catch (const RunError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), u"Object doesn't support this property or method"_qs);
        }
    }

    // The program's operations a control calls; an index outside the table fails back to it.
    void hostOperations()
    {
        AddinFixture t;
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        // Only the capital forms are replaced: "(ER)" becomes a carriage return and "(ME)" the
        // object's name, while "(er)" and "(me)" stay as text. The queued code also gets a closing
        // CR LF, giving "!AAAA", CR, "!BBBB T1(er)(me)", CR LF.
        t.table().record(1).code = u"!AAAA(ER)!BBBB (ME)(er)(me)"_qs;
        // Emptied first so that the text compared below is exactly what RunCode put there.
        t.app().rawdatain().clear();
        QVERIFY(t.objects().addinHooks.setcontrolprop(1, u"RunCode"_qs, u"1"_qs));
        QCOMPARE(t.app().rawdatain().text(), u"!AAAA\r!BBBB T1(er)(me)\r\n"_qs);
        try {
            // The first argument is the calling add-in's number and the last the table index whose
            // code is to run. The table takes 512 objects, so 513 is the first index past it.
            t.objects().addinHooks.setcontrolprop(1, u"RunCode"_qs, u"513"_qs);
            QFAIL("no failure");
        } catch (const RunError& e) {
            QCOMPARE(e.kind(), RunError::SubscriptOutOfRange);
        }
    }

    void numbersAndRemoval()
    {
        AddinFixture t;
        for (const char* name : {"A", "B", "C"})
            t.line(u"!POBJ TestCtl_obj."_qs + QLatin1String(name) + u"=1,50"_qs);
        QWidget* area = t.objects().host().PicBack();
        QCOMPARE(childNames(area), (QStringList{u"objc1"_qs, u"objc2"_qs, u"objc3"_qs}));
        // The argument is a table index, here the same as the add-in number. The records behind it
        // move up, but the widgets keep their names, so "objc3" now belongs to record 2.
        t.objects().removeObject(2);
        QCOMPARE(childNames(area), (QStringList{u"objc1"_qs, u"objc3"_qs}));
        QVERIFY(!t.objects().AddinControls[2]);
        t.line(u"!POBJ TestCtl_obj.D=1,50"_qs);
        // Numbers come from a running count that a removal does not lower. D is therefore record 3
        // but add-in 4, and text1 is what leads from the record to its add-in.
        QCOMPARE(t.table().record(3).widget()->objectName(), u"objc4"_qs);
        QCOMPARE(t.table().record(3).text1, u"4"_qs);

        t.line(u"!POBJ CLEAR"_qs);
        QVERIFY(childNames(area).isEmpty());
        // CLEAR, unlike a single removal, puts the count back to 0, so E below is "objc1" again.
        QCOMPARE(t.objects().AddinCount, 0);
        t.line(u"!POBJ TestCtl_obj.E=1,50"_qs);
        QCOMPARE(t.table().record(1).widget()->objectName(), u"objc1"_qs);

        // The hundredth since CLEAR is made, the next refused; the count stays raised.
        t.objects().AddinCount = 99;
        t.line(u"!POBJ TestCtl_obj.F=1,50"_qs);
        QCOMPARE(t.table().record(2).widget()->objectName(), u"objc100"_qs);
        t.line(u"!POBJ TestCtl_obj.G=1,50"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  TestCtl_obj.G=1,50"_qs));
        // The count is raised before the limit is checked: F took it from 99 to 100 and the
        // refused G to 101, while the table still holds only E and F.
        QCOMPARE(t.objects().AddinCount, 101);
        QCOMPARE(t.table().ObjCount, 2);
    }

    void failedCreationLeavesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("missing");
        QTest::newRow("class not installed") << "Nope_obj.X=1" << "" << "";
        QTest::newRow("no default width") << "Bare_obj.B=1,2" << "" << "";
        QTest::newRow("width not a number") << "TestCtl_obj.T3=1,2,abc" << "" << "";
        // A blank width counts as given and is refused as a number. It does not fall back to the
        // default as it does for buttons.
        QTest::newRow("blank width is no number") << "TestCtl_obj.T3=1,2, " << "" << "";
        QTest::newRow("height not a number") << "TestCtl_obj.T3=1,2,3,4x" << "" << "";
        QTest::newRow("init fails") << "TestCtl_obj.T4=1,2" << "init" << "";
        QTest::newRow("init missing") << "TestCtl_obj.T4=1,2" << "" << "init";
        // The width is given as 5, so the height is the only default asked for and its failure
        // ends the creation.
        QTest::newRow("default height fails") << "TestCtl_obj.T4=1,2,5" << "defaultheight" << "";
        QTest::newRow("a path is no class") << "a/b_obj.X=1" << "" << "";
        QTest::newRow("dots up") << "%2E%2E_obj.X=1" << "" << "";
    }
    void failedCreationLeavesNothing()
    {
        QFETCH(QString, line);
        QFETCH(QString, failing);
        QFETCH(QString, missing);
        AddinFixture t;
        // An entry that stands beforehand, with the selection at 0, makes the checks below show
        // that the counts and the selection come back to their earlier values and not merely to an
        // empty table.
        addRecord(t.app(), u"First"_qs, u"POBJ:OBUTTON"_qs);
        t.table().ObjCurrent = 0;
        QWidget* area = t.objects().host().PicBack();
        const int children = area->children().size();
        // An empty column has to become an empty list, since a list holding "" would name an
        // operation.
        AddinFixture::failing(failing.isEmpty() ? QStringList() : QStringList{failing});
        AddinFixture::missing(missing.isEmpty() ? QStringList() : QStringList{missing});
        t.line(u"!POBJ "_qs + line);
        QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), qPrintable(t.status()));
        // The number is used up even when no control results, so this is 1 in each row while slot
        // 1 stays empty.
        QCOMPARE(t.objects().AddinCount, 1);
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.table().ObjCountCopy, 1);
        QCOMPARE(t.table().ObjCurrent, 0);
        QCOMPARE(area->children().size(), children);
        QVERIFY(!t.objects().AddinControls[1]);
        QCOMPARE(t.table().record(2).name, QString());
    }

    // Only plugins with the add-in factory that declare their own file's class are listed;
    // listing runs no plugin code, and a file that is no add-in gets a clear error-log line.
    void registryOfTheControlsFolder()
    {
        AddinFixture t;
        QFile junk(t.controlsDir() + u"junk.so"_qs);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
        junk.close();
        // A valid plugin under another file name still declares the class of testctl, which does
        // not match "other", so it is rejected.
        QVERIFY(QFile::copy(t.controlsDir() + u"testctl.so"_qs, t.controlsDir() + u"other.so"_qs));
        AddinRegistry& reg = t.objects().addinRegistry();
        QStringList listed;
        for (const auto& f : reg.files())
            listed << f.base + u'=' + f.className;
        QCOMPARE(listed, (QStringList{u"bare=BARE.BARE_obj"_qs, u"testctl=TESTCTL.TESTCTL_obj"_qs}));
        QCOMPARE(reg.rejected().size(), size_t(2));
        // Loaders for the same file share its loaded state, so a new QPluginLoader can tell
        // whether the registry loaded the plugin. The same question at the end of the test gives
        // true, because creating K needs the code.
        QVERIFY(!QPluginLoader(t.controlsDir() + u"testctl.so"_qs).isLoaded());

        for (const char* name : {"junk", "other"}) {
            const QString line = QLatin1String(name) + u"_obj.J=1,2"_qs;
            t.line(u"!POBJ "_qs + line);
            QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), qPrintable(t.status()));
        }
        const QString log = QString::fromUtf8(TestApp::readFile(t.app().errors().errorLogPath()));
        // One log line for each of the two refused creations, junk and other.
        QCOMPARE(log.count(u"is not a valid add-in control"_qs), 2);
        QCOMPARE(t.table().ObjCount, 0);

        t.line(u"!POBJ TESTCTL_OBJ.K=1,2"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        QVERIFY(QPluginLoader(t.controlsDir() + u"testctl.so"_qs).isLoaded());
    }
};

QTEST_MAIN(TestAddins)
#include "tst_addins.moc"
