// The values-window and log instructions of the dialog family: user data fields and their
// labels, the min/max read-outs, the user status box, the messages list and the log list.
// (The request dialogs themselves: tests/ui/tst_requestdialogs.cpp.)

#include "LineFixture.h"
#include "app/MainWindow.h"
#include "macro/MacroEngine.h"
#include "ui/MessagesWindow.h"
#include "ui/ValuesWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace tw;

namespace {
struct Fixture : tw::test::LineFixture {
    ValuesWindow& values() { return app().valuesWindow(); }
    // Every user field, value box and label box, and the main window's data box.
    QStringList fields()
    {
        QStringList out;
        for (size_t i = 0; i < 10; ++i)
            out << app().state().UserFields.at(i) + u'|' + values().txtGetD.at(i)->text() + u'|'
                       + values().lblData.at(i)->text();
        out << app().mainWindow().txtGetD->text();
        return out;
    }
};
}  // namespace

class TstDialogInstructions : public QObject {
    Q_OBJECT
private slots:
    // SETD and LBLD: without a comma field 0 takes the whole text, separator included; with
    // one, the rounded leading number picks the field. An index outside 0..9 is reported and
    // nothing is stored.
    void userFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("field");        // -1: nothing changes
        QTest::addColumn<QString>("value");    // user field and its box
        QTest::addColumn<QString>("label");    // label box; empty: unchanged
        QTest::newRow("SETD without index") << u"!SETD 42\r"_qs << 0 << u" 42"_qs << QString();
        QTest::newRow("SETD 3") << u"!SETD 3,42\r"_qs << 3 << u"42"_qs << QString();
        QTest::newRow("SETD 0") << u"!SETD 0,7\r"_qs << 0 << u"7"_qs << QString();
        QTest::newRow("SETD rounds half to even") << u"!SETD 2.5,x\r"_qs << 2 << u"x"_qs << QString();
        QTest::newRow("SETD 9, commas kept") << u"!SETD 9,a,b\r"_qs << 9 << u"a,b"_qs << QString();
        QTest::newRow("SETD empty index is 0") << u"!SETD ,5\r"_qs << 0 << u"5"_qs << QString();
        QTest::newRow("SETD 12") << u"!SETD 12,1\r"_qs << -1 << QString() << QString();
        QTest::newRow("SETD -1") << u"!SETD -1,1\r"_qs << -1 << QString() << QString();
        QTest::newRow("SETD 9.5 rounds to 10") << u"!SETD 9.5,1\r"_qs << -1 << QString() << QString();
        QTest::newRow("LBLD 2") << u"!LBLD 2,Speed\r"_qs << 2 << QString() << u"Speed"_qs;
        QTest::newRow("LBLD without index") << u"!LBLD Flow\r"_qs << 0 << QString() << u" Flow"_qs;
        QTest::newRow("LBLD 10") << u"!LBLD 10,x\r"_qs << -1 << QString() << QString();
    }
    void userFields()
    {
        QFETCH(QString, line);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, label);
        Fixture t;
        t.values().resetUserFields();
        QStringList want = t.fields();
        t.run(line);
        if (field >= 0) {
            QStringList parts = want.at(field).split(u'|');
            if (!value.isNull()) {
                parts[0] = value;
                parts[1] = value;
                if (field == 0)
                    want.last() = value;
            }
            if (!label.isNull())
                parts[2] = label;
            want[field] = parts.join(u'|');
            QCOMPARE(t.logLines(), QStringList());
        } else {
            QCOMPARE(t.logLines(), QStringList{u"Subscript out of range"_qs});
        }
        QCOMPARE(t.fields(), want);
    }

    void userStatus_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("USRS") << u"!USRS Running\r"_qs << u" Running"_qs;
        QTest::newRow("STAT") << u"!STAT a, b\r"_qs << u" a, b"_qs;
        QTest::newRow("other separator") << u"!USRS:x\r"_qs << u":x"_qs;
    }
    void userStatus()
    {
        QFETCH(QString, line);
        Fixture t;
        t.run(line);
        QTEST(t->mainWindow().txtUserStatus->text(), "shown");
    }

    void clearOnResetSwitch_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ON") << u"!CMMR ON\r"_qs << true;
        QTest::newRow("1") << u"!CMMR 1\r"_qs << true;
        QTest::newRow("on inside a word") << u"!CMMR button\r"_qs << true;
        QTest::newRow("OFF") << u"!CMMR OFF\r"_qs << false;
        QTest::newRow("2") << u"!CMMR 2\r"_qs << false;
    }
    void clearOnResetSwitch()
    {
        QFETCH(QString, line);
        QFETCH(bool, ticked);
        Fixture t;
        t.values().chkRstMMClear->setChecked(!ticked);
        t.run(line);
        QCOMPARE(t.values().chkRstMMClear->isChecked(), ticked);
        QCOMPARE(t.values().clearOnReset(), ticked);
    }

    // CLMM runs the values window's "Clear Min/Max/Ave".
    void clearMinMax()
    {
        Fixture t;
        t.values().setValueBoxes({u"1"_qs, u"9"_qs, u"2"_qs, u"0"_qs, u"4.5"_qs});
        t.run(u"!CLMM\r"_qs);
        for (QLineEdit* b : {t.values().txtMaxTime, t.values().txtMaxVal, t.values().txtMinTime,
                             t.values().txtMinVal, t.values().txtAverage})
            QCOMPARE(b->text(), QString());
    }

    void clearMessages()
    {
        Fixture t;
        t->messages().addMessage(u"one"_qs);
        t->messages().addMessage(u"two"_qs);
        t.run(u"!CLRM\r"_qs);
        QCOMPARE(t->messages().count(), 0);
    }

    // DBUG logs its text with the separator; DUMP runs the log window's dump.
    void logList()
    {
        Fixture t;
        t->macro().vars().MacVars[3] = u"x"_qs;
        t.run(u"!DBUG hi\r!DBUG,a,b\r!DUMP\r"_qs);
        const QStringList log = t.logLines();
        QVERIFY(log.size() > 3);
        QCOMPARE(log.mid(0, 3), (QStringList{u" hi"_qs, u",a,b"_qs, u"----- Variable/Marker Dump ----"_qs}));
    }
};

QTEST_MAIN(TstDialogInstructions)
#include "tst_dialoginstructions.moc"
