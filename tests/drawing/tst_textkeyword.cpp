#include "ShapeFixture.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"

#include <QtTest>

using namespace tw;
using tw::test::ShapeFixture;

namespace {

struct Fixture : ShapeFixture {
    QImage canvas() { return page().image(); }
    // Pixel bounds of everything not white, empty when nothing is.
    QRect ink()
    {
        const QImage img = canvas();
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    // Rows (pixel y) that hold ink.
    QList<int> inkedRows()
    {
        const QImage img = canvas();
        QList<int> rows;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    rows << y;
                    break;
                }
        return rows;
    }
};

}  // namespace

class TstTextKeyword : public QObject {
    Q_OBJECT
private slots:
    // The size field against a text printed with the factor 1 at the size expected: the two
    // canvases must be the same. The size in force before comes back afterwards.
    void sizes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("rightGap");
        QTest::addColumn<double>("expected");
        QTest::newRow("absolute") << "1.2a" << 8.0 << 1.0 << 12.0;
        QTest::newRow("absolute, upper case") << "1.5A" << 8.0 << 1.0 << 15.0;
        QTest::newRow("factor") << "2" << 10.0 << 1.0 << 20.0;
        QTest::newRow("factor with the right gap on") << "2" << 10.0 << 2.0 << 18.0;
        QTest::newRow("absolute ignores the right gap") << "1.2a" << 8.0 << 2.0 << 12.0;
        QTest::newRow("share of the time window") << "1p" << 20.0 << 1.0 << 10.0;
        QTest::newRow("share, upper case and a factor") << "3P" << 8.0 << 1.0 << 12.0;
        QTest::newRow("empty keeps the size") << "" << 14.0 << 2.0 << 14.0;
    }
    void sizes()
    {
        QFETCH(QString, size);
        QFETCH(double, before);
        QFETCH(double, rightGap);
        QFETCH(double, expected);
        const QString text = u",0,Hg"_qs;
        QImage reference;
        {
            Fixture t;
            t.page().setFontSize(expected);
            t.run(u"@TEXT 50,125,1"_qs + text);
            reference = t.canvas();
            QCOMPARE(t.page().fontSize(), expected);
        }
        Fixture t;
        t.page().setFontSize(before);
        t->state().rightGraphicsGap = rightGap;
        t.d().window.ENDX = 50;  // the drawing window is half the time window
        QCOMPARE(t.run(u"@TEXT 50,125,"_qs + size + text), u"@TEXT 50,125,"_qs + size + text);
        QVERIFY(t.canvas() == reference);
        QCOMPARE(t.page().fontSize(), before);
        if (!size.isEmpty())
            QCOMPARE(t.d().drawArgValues[3].number(), val(size));
    }

    // The first character is centred on x and the first line on y.
    void position()
    {
        Fixture t;
        t.page().setFontSize(20);
        t.run(u"@TEXT 50,125,1,0,W"_qs);
        const QRect w = t.ink();
        QVERIFY(!w.isEmpty());
        QVERIFY(std::abs(w.center().x() - 200) <= 2);
        const double h = t.page().textHeight(u"W"_qs);
        QVERIFY(w.top() >= 125 - h / 2 - 1 && w.bottom() <= 125 + h / 2 + 1);
        QVERIFY(w.top() < 125 && w.bottom() > 125);
        // With more characters only the first is centred: the rest runs to the right.
        Fixture u;
        u.page().setFontSize(20);
        u.run(u"@TEXT 50,125,1,0,WWW"_qs);
        const QRect www = u.ink();
        QVERIFY(std::abs(www.left() - w.left()) <= 1);
        QVERIFY(www.right() > w.right() + w.width());
    }

    void lineBreaks()
    {
        Fixture t;
        t.page().setFontSize(12);
        QCOMPARE(t.run(u"@TEXT 50,125,1,0,L1\\nL2"_qs), u"@TEXT 50,125,1,0,L1\\nL2"_qs);
        const QList<int> rows = t.inkedRows();
        QVERIFY(!rows.isEmpty());
        // Two bands of ink, one line apart, both starting at the same x.
        int gaps = 0;
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (rows[i] != rows[i - 1] + 1)
                ++gaps;
        QCOMPARE(gaps, 1);
        const QImage img = t.canvas();
        auto leftOf = [&](int y0, int y1) {
            int left = img.width();
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < img.width(); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                        left = std::min(left, x);
            return left;
        };
        qsizetype split = 1;
        while (rows[split] == rows[split - 1] + 1)
            ++split;
        QCOMPARE(leftOf(rows.first(), rows[split - 1]), leftOf(rows[split], rows.last()));
        const double lineHeight = t.page().textHeight();
        QVERIFY(std::abs((rows[split] - rows.first()) - lineHeight) <= 2);
        QVERIFY(rows.first() < 125);  // the first line is the one centred on y
    }

    void tabKeptInTheText()
    {
        Fixture t;
        QCOMPARE(t.run(u"@TEXT 50,125,1,0,A\\tB"_qs), u"@TEXT 50,125,1,0,A\\tB"_qs);
        QVERIFY(t.inkedRows().size() > 0);
    }

    // Everything after the fourth field is the text, commas included; with no text field the
    // fourth field is empty and what is left is the text.
    void textAfterTheFields()
    {
        int width[3] = {};
        const char* texts[3] = {"a", "a,b", "a,b,c"};
        for (int i = 0; i < 3; ++i) {
            Fixture t;
            const QString line = u"@TEXT 50,125,1,4,"_qs + QLatin1String(texts[i]);
            QCOMPARE(t.run(line), line);
            width[i] = t.ink().width();
        }
        QVERIFY(width[0] < width[1] && width[1] < width[2]);

        QImage explicitColour;
        {
            Fixture t;
            t.run(u"@TEXT 10,10,1,0,4"_qs);
            explicitColour = t.canvas();
        }
        Fixture t;
        QCOMPARE(t.run(u"@TEXT 10,10,1,4"_qs), u"@TEXT 10,10,1,4"_qs);
        QVERIFY(t.canvas() == explicitColour);
        QCOMPARE(t.page().foreColor(), qbColor(0));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<qint64>("rgb");  // -1: the instruction fails
        QTest::newRow("palette") << "4" << qint64(qbColor(4));
        QTest::newRow("two-digit palette") << "12" << qint64(qbColor(12));
        QTest::newRow("six digits: blue") << "FF0000" << qint64(0xFF0000);
        QTest::newRow("four digits: green") << "FF00" << qint64(0x00FF00);
        QTest::newRow("three digits are hexadecimal") << "123" << qint64(0x000123);
        QTest::newRow("beyond the palette") << "16" << qint64(-1);
    }
    void colours()
    {
        QFETCH(QString, colour);
        QFETCH(qint64, rgb);
        Fixture t;
        const double before = t.page().fontSize();
        const QString line = u"@TEXT 50,125,3a,"_qs + colour + u",H"_qs;
        if (rgb < 0) {
            QCOMPARE(t.run(line), QString());
            const QString report = u"Error in text instruction--50,125,3a,"_qs + colour + u",H"_qs;
            QCOMPARE(t.logLines(), QStringList{report});
            QCOMPARE(t.status(), u"10:00:00:"_qs + report);
            QCOMPARE(t.ink(), QRect());
            QCOMPARE(t.page().fontSize(), before);  // put back on the error path too
            return;
        }
        QCOMPARE(t.run(line), line);
        QCOMPARE(qint64(t.page().foreColor()), rgb);
        QVERIFY(t.holdsColour(ColorRef(rgb)));
    }

    // An empty colour field takes what position 4 holds: the colour field of the text before,
    // or the fourth value another shape left there.
    void emptyColourField()
    {
        Fixture t;
        t.run(u"@TEXT 50,125,1,2,x"_qs);
        QCOMPARE(t.run(u"@TEXT 50,125,1,,y"_qs), u"@TEXT 50,125,1,,y"_qs);
        QCOMPARE(t.page().foreColor(), qbColor(2));
        t.run(u"~LINE 1,2,3,14,0"_qs);
        t.run(u"@TEXT 50,125,1,,y"_qs);
        QCOMPARE(t.page().foreColor(), qbColor(14));
        t.run(u"~LINE 1,2,3,40,0"_qs);
        QCOMPARE(t.run(u"@TEXT 50,125,1,,y"_qs), QString());
        QCOMPARE(t.logLines(), QStringList{u"Error in text instruction--50,125,1,,y"_qs});
    }

    // A "!" text is printed only inside the time window and the analog range; its text is
    // stored either way, and the size in force stays.
    void instructionWindowTest_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("printed");
        QTest::newRow("inside") << "!TEXT 30,100,2,4,Valve open" << true;
        QTest::newRow("left of the time window") << "!TEXT 10,100,2,4,Valve open" << false;
        QTest::newRow("right of the time window") << "!TEXT 70,100,2,4,Valve open" << false;
        QTest::newRow("above the analog range") << "!TEXT 30,260,2,4,Valve open" << false;
        QTest::newRow("below the analog range") << "!TEXT 30,-5,2,4,Valve open" << false;
        QTest::newRow("list line left of the window") << "@TEXT 10,100,2,4,Valve open" << true;
        QTest::newRow("drawing line right of the window") << "~TEXT 70,100,2,4,Valve open" << true;
    }
    void instructionWindowTest()
    {
        QFETCH(QString, line);
        QFETCH(bool, printed);
        Fixture t;
        t.plot().scale.TimeMin = 20;
        t.plot().scale.TimeMax = 60;
        t.page().setFontSize(9);
        QCOMPARE(t.run(line), line.startsWith(u'!') ? u"^"_qs + line.mid(1) : line);
        QCOMPARE(!t.ink().isEmpty(), printed);
        QCOMPARE(t.page().fontSize(), 9.0);
    }

    // "Display Drawing" unchecked: nothing printed, but colour, print position and fill style
    // are set and the text is returned. "Display Analog" plays no part.
    void displaySwitches()
    {
        Fixture t;
        t.d().drawFillStyle = 4;
        t.check(u"mnuDrawing"_qs, false);
        QCOMPARE(t.run(u"!TEXT 50,125,1,12,Valve open"_qs), u"^TEXT 50,125,1,12,Valve open"_qs);
        QCOMPARE(t.ink(), QRect());
        QCOMPARE(t.page().foreColor(), qbColor(12));
        QCOMPARE(t.page().fillStyle(), 4);
        QCOMPARE(t.page().currentX(), 50 - t.page().textWidth(u"V"_qs) / 2);
        QCOMPARE(t.page().currentY(), 125 - t.page().textHeight(u"Valve open"_qs) / 2);
        t.check(u"mnuDrawing"_qs, true);
        t.check(u"mnuAnalog"_qs, false);
        t.run(u"!TEXT 50,125,1,12,Valve open"_qs);
        QVERIFY(!t.ink().isEmpty());
    }

    // Sizes the surface refuses, or a window share of an empty time window, fail the
    // instruction; the size before stays.
    void sizeErrors_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("emptyTimeWindow");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("too large") << "300a" << false;
        QTest::newRow("negative") << "-2" << false;
        QTest::newRow("share of an empty time window") << "1p" << true;
    }
    void sizeErrors()
    {
        QFETCH(QString, size);
        QFETCH(bool, emptyTimeWindow);
        Fixture t;
        if (emptyTimeWindow)
            t.plot().scale.TimeMin = t.plot().scale.TimeMax;
        t.page().setFontSize(11);
        const QString args = u"50,125,"_qs + size + u",0,Hg"_qs;
        QCOMPARE(t.run(u"@TEXT "_qs + args), QString());
        QCOMPARE(t.logLines(), QStringList{u"Error in text instruction--"_qs + args});
        QCOMPARE(t.page().fontSize(), 11.0);
        QCOMPARE(t.ink(), QRect());
    }
};

QTEST_MAIN(TstTextKeyword)
#include "tst_textkeyword.moc"
