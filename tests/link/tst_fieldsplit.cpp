/*
 * Checks FieldSplitter, which cuts a received line into ParsedFields: ParseData at commas,
 * ParseDataC at semicolons unless told otherwise. Each split replaces the whole list and pads it
 * with empty fields, so a reader can index past the fields actually received.
 */
#include "link/FieldSplit.h"

#include <QtTest>

using namespace tw;

class TstFieldSplit : public QObject {
    Q_OBJECT
private slots:
    void parseData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("head");
        // The size is the number of fields plus 73: an empty text counts as one field and gives
        // 74, three numbers give 76.
        QTest::newRow("empty") << "" << 74 << QStringList{"", ""};
        QTest::newRow("three numbers") << "1,2.5,-3" << 76 << QStringList{"1", "2.5", "-3", ""};
        QTest::newRow("leading comma") << ",5" << 75 << QStringList{"", "5", ""};
        QTest::newRow("blanks kept") << " 100, a b ," << 76 << QStringList{" 100", " a b ", ""};
        QTest::newRow("semicolon is text") << "a;b,c" << 75 << QStringList{"a;b", "c"};
        QTest::newRow("empty fields count") << ",,," << 77 << QStringList{"", "", "", ""};
    }
    void parseData()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, head);
        FieldSplitter f;
        QVERIFY(f.ParsedFields.isEmpty());
        f.ParseData(text);
        QCOMPARE(f.ParsedFields.size(), count);
        QCOMPARE(f.ParsedFields.mid(0, head.size()), head);
        // Commas plus one is the number of real fields, so the loop starts at the first padding
        // field.
        for (qsizetype i = text.count(u',') + 1; i < f.ParsedFields.size(); ++i)
            QVERIFY(f.ParsedFields[i].isEmpty());
    }

    void parseDataC()
    {
        FieldSplitter f;
        f.ParseDataC(u"1,2;3"_qs);
        // Two fields plus six of padding; the comma stays inside the first field.
        QCOMPARE(f.ParsedFields.size(), 8);
        QCOMPARE(f.ParsedFields[0], u"1,2"_qs);
        QCOMPARE(f.ParsedFields[1], u"3"_qs);
        QVERIFY(f.ParsedFields[7].isEmpty());
    }

    void laterSplitReplacesFields()
    {
        FieldSplitter f;
        f.ParseData(u"a,b,c"_qs);
        const QStringList kept = f.ParsedFields;  // a reader's copy keeps what it read
        f.ParseDataC(u"x;y"_qs);
        QCOMPARE(f.ParsedFields.size(), 8);
        QCOMPARE(f.ParsedFields[0], u"x"_qs);
        QCOMPARE(f.ParsedFields[2], QString());
        QCOMPARE(kept.mid(0, 4), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, QString()}));
        // A short split after a long one leaves none of the long one's fields.
        f.ParseData(u"1,2,3,4,5,6,7,8,9,10"_qs);
        // The list must shrink from 10 + 73 = 83 entries to 74.
        f.ParseData(u"z"_qs);
        QCOMPARE(f.ParsedFields.size(), 74);
        QCOMPARE(f.ParsedFields[0], u"z"_qs);
        // Tests for null, which is stricter than empty: a padding field was never given a text.
        for (qsizetype i = 1; i < f.ParsedFields.size(); ++i)
            QVERIFY(f.ParsedFields[i].isNull());
    }
};

QTEST_MAIN(TstFieldSplit)
#include "tst_fieldsplit.moc"
