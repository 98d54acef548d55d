// The trace drawer and the bit rule that the live traces and the replays share.

#include "core/TextNum.h"
#include "Pixels.h"
#include "plot/PictureBox.h"
#include "plot/TraceGeometry.h"

#include <QtTest>

using namespace tw;

using tw::test::countPixels;

namespace {

constexpr ColorRef kRed = 255;

}  // namespace

class TstTraceGeometry : public QObject {
    Q_OBJECT
private slots:
    // The two readings the program had for a bit character: the live traces' "1 or more is
    // high" and the replays' "the value, 1 when above 1". Both must give the rule's level.
    void bitRule_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<int>("j");
        QTest::addColumn<double>("level");
        QTest::newRow("0 low") << "0" << 1 << 0.0;
        QTest::newRow("1 high") << "1" << 1 << 1.0;
        QTest::newRow("a digit above 1 is high") << "09" << 2 << 1.0;
        QTest::newRow("2 high") << "2" << 1 << 1.0;
        QTest::newRow("a letter is low") << "A" << 1 << 0.0;
        QTest::newRow("e is low") << "e" << 1 << 0.0;
        QTest::newRow("a blank is low") << "1 1" << 2 << 0.0;
        QTest::newRow("a sign is low") << "-1" << 1 << 0.0;
        QTest::newRow("a point is low") << "." << 1 << 0.0;
        QTest::newRow("an ampersand is low") << "&" << 1 << 0.0;
        QTest::newRow("beyond the pattern is low") << "11" << 3 << 0.0;
        QTest::newRow("the empty pattern is low") << "" << 1 << 0.0;
        QTest::newRow("the third bit") << "001" << 3 << 1.0;
    }
    void bitRule()
    {
        QFETCH(QString, bits);
        QFETCH(int, j);
        QFETCH(double, level);
        QCOMPARE(bitLevel(bits, j), level);
        // The replays' reading: the character's value, 1 when above 1 (a missing one reads 0).
        const double v = val(mid(bits, j, 1));
        QCOMPARE(v > 1 ? 1.0 : v, level);
        // The live traces' reading: 1 when the character's value is 1 or more.
        const double live = j <= bits.size() ? (val(QStringView(bits).sliced(j - 1, 1)) >= 1 ? 1 : 0) : 0;
        QCOMPARE(live, level);
    }

    // Every single character reads the same way under both former readings.
    void bitRuleOverLatin1()
    {
        for (int code = 0; code < 256; ++code) {
            const QString one = QString(QChar(char16_t(code)));
            const double v = val(one);
            QCOMPARE(bitLevel(one, 1), v > 1 ? 1.0 : v);
        }
    }

    // A lane is drawn along the old level then stepped at the new time (square), or as one
    // slanted line.
    void lanes_data()
    {
        QTest::addColumn<bool>("square");
        QTest::addColumn<int>("cornerPixels");  // drawn pixels near the square corner (t, old)
        QTest::newRow("square") << true << 3;
        QTest::newRow("slanted") << false << 0;
    }
    void lanes()
    {
        QFETCH(bool, square);
        QFETCH(int, cornerPixels);
        PictureBox b;
        b.resize(101, 101);
        b.setScale(0, 0, 100, 100);
        b.cls();
        TraceGeometry g;
        g.lo = 0;
        g.hi = 100;
        // Lane 1, 20 units high: level 0 at y 20, level 1 at y 10.
        TraceDrawer(b).lane(g, 20, 1, 0, 1, 10, 90, square, kRed);
        QCOMPARE(g.laneY(1, 0, 20), 20.0);
        QCOMPARE(g.laneY(1, 1, 20), 10.0);
        QVERIFY(countPixels(b, QRect(10, 9, 1, 12), kRed) > 0);     // the start
        QCOMPARE(countPixels(b, QRect(88, 19, 2, 2), kRed) > 0, cornerPixels > 0);
        QVERIFY(countPixels(b, QRect(88, 8, 5, 5), kRed) > 0);      // the end at the new level
    }
};

QTEST_MAIN(TstTraceGeometry)
#include "tst_tracegeometry.moc"
