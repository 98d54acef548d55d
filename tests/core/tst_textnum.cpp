/*
 * Checks the conversions between text and values: numbers, dates, truth values, code-page bytes
 * and names compared without regard to case. Most tests are pairs: a slot ending in _data fills a
 * table, and its partner runs once per row, fetching the columns by name, so names and types must
 * match in both. Rows hold fixed results, while the tests that go through random texts or all of
 * Unicode compare two ways of reaching the same answer. Qt's default locale is shared by the whole
 * process, so a test that changes it sets it again before the next one runs.
 */
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/TextNumInternal.h"

#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <clocale>
#include <limits>

using namespace tw;

// Several slots have the name of the function they test, such as val, dateValue and formatText.
// Inside the class the bare name finds the slot, so the calls there need the tw:: in front.
class TstTextNum : public QObject {
    Q_OBJECT
private slots:
    // Every occurrence is replaced, by a character or by a text, and an empty search text
    // leaves the text as it was.
    void replacedEveryOccurrence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result");
        // Neighbouring commas are replaced one by one, so the empty field between them stays:
        // "1,5,,2" becomes "1.5..2".
        QTest::newRow("character") << "1,5,,2" << "," << "." << "1.5..2";
        QTest::newRow("character absent") << "1.5" << "," << "." << "1.5";
        QTest::newRow("case counts") << "%M1 %m2" << "M" << "m" << "%m1 %m2";
        // The replacement is shorter than the search text, so the text behind each place moves up:
        // seven characters become five.
        QTest::newRow("text by character") << "a,,b,,c" << ",," << "," << "a,b,c";
        QTest::newRow("character by text") << "a,b" << "," << ", " << "a, b";
        QTest::newRow("character removed") << "a,b," << "," << "" << "ab";
        // An empty text can be found at every position, so it has to be treated as no search at
        // all.
        QTest::newRow("empty search") << "abc" << "" << "x" << "abc";
        QTest::newRow("empty text") << "" << "," << "." << "";
    }
    void replacedEveryOccurrence()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, result);
        QCOMPARE(replaced(text, from, to), result);
    }

    // The date reader called without a default year. Expected results are written as a date and
    // time, which keeps the rows readable where a serial such as 45358.75 would not be.
    void dateValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // "yyyy-MM-dd HH:mm:ss", empty: no date
        // Two-digit years fall into two centuries: 24 and 29 are read as 2024 and 2029, 99 as
        // 1999. A change to the dividing year must keep these three rows.
        QTest::newRow("two-digit year 2000s") << "03/07/24 10:00:00" << "2024-03-07 10:00:00";
        QTest::newRow("two-digit year 1900s") << "12/31/99" << "1999-12-31 00:00:00";
        QTest::newRow("year 29 is 2029") << "1/2/29 1:02" << "2029-01-02 01:02:00";
        // February 29 exists in 2024, a leap year; the row for February 30 below has to be refused
        // and not moved on to March.
        QTest::newRow("four-digit year, blanks") << " 2/29/2024   23:59:59 " << "2024-02-29 23:59:59";
        // A time without a date has a serial between 0 and 1, and day 0 is December 30, 1899.
        QTest::newRow("time alone") << "09:30:00" << "1899-12-30 09:30:00";
        QTest::newRow("no such day") << "02/30/24" << "";
        QTest::newRow("hour out of range") << "03/07/24 24:00:00" << "";
        QTest::newRow("not a date") << "1x/2" << "";
        // A plain number is not taken as a serial, although 0.5 would be noon on day 0.
        QTest::newRow("number") << "0.5" << "";
    }
    void dateValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<double> v = tw::dateValue(text);
        if (expected.isEmpty()) {
            QVERIFY(!v.has_value());
            return;
        }
        // Ends the test for this row when there is no value, so the dereference below is reached
        // only with one.
        QVERIFY(v.has_value());
        QCOMPARE(tw::serialToDateTime(*v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), expected);
    }

    void dateSerials()
    {
        const QDateTime t(QDate(2024, 3, 7), QTime(18, 0));
        // March 7, 2024 is 45358 days after December 30, 1899, and 18:00 is three quarters of a
        // day, which gives 45358.75.
        QCOMPARE(tw::dateSerial(t), 45358.75);
        QCOMPARE(tw::serialToDateTime(45358.75), t);
        QCOMPARE(tw::dateSerial(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        // A serial a hair below midnight rounds to the next day, not to 24:00.
        QCOMPARE(tw::serialToDateTime(45358.9999999999), QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
    }

    // Serial dates outside 1/1/100 .. 12/31/9999, and values that are not numbers, are the
    // caller's overflow, wherever a serial becomes a date.
    void serialOutOfRange_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("overflows");
        // Far beyond the integer types, so the range has to be tested before the serial is turned
        // into a day number.
        QTest::newRow("huge") << 1e308 << true;
        // One whole day past the end. The limits themselves are in range, as the two last rows
        // show.
        QTest::newRow("past 9999") << kMaxDateValue + 1.0 << true;
        QTest::newRow("before 100") << kMinDateValue - 1.0 << true;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << true;
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << true;
        // Every ordering comparison with NaN is false, so a check written as "below the minimum or
        // above the maximum" would let it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << true;
        QTest::newRow("last day") << kMaxDateValue << false;
        QTest::newRow("first day") << kMinDateValue << false;
    }
    void serialOutOfRange()
    {
        QFETCH(double, serial);
        QFETCH(bool, overflows);
        // Runs one conversion and tells whether it ended in the overflow failure. A RunError of
        // another kind counts as no overflow; an exception of another type leaves the test.
        const auto overflowOf = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const RunError& e) {
                return e.kind() == RunError::Overflow;
            }
            return false;
        };
        QCOMPARE(overflowOf([&] { dateTimeOf(serial); }), overflows);
        QCOMPARE(overflowOf([&] { serialToDateTime(serial); }), overflows);
        // The number formatter goes through a date when the pattern is a date pattern, so it has
        // to raise the same failure as the two direct conversions.
        QCOMPARE(overflowOf([&] { format(serial, u"mm/dd/yy hh:mm:ss"); }), overflows);
        if (!overflows)
            QVERIFY(dateTimeOf(serial).date().isValid());
    }

    // The lenient reader takes the number a text begins with and drops the rest, giving 0 where
    // there is none. The strict reader tested further down refuses many of the same texts.
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("leading blanks") << " 100" << 100.0;
        QTest::newRow("trailing word") << "750 abc" << 750.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative fraction") << "-3.25x" << -3.25;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("exponent") << "1.5e3,7" << 1500.0;
        // An exponent letter without digits behind it does not belong to the number, so reading
        // goes back to the 12 in front of it.
        QTest::newRow("bare exponent letter") << "12e" << 12.0;
        QTest::newRow("hex") << "&HFF" << 255.0;
        // Up to 16 bits the digits are read as a signed 16-bit number: FFFF is 65535, and 65535 -
        // 65536 = -1. The next row, 10000, needs a 17th bit and is read as 65536.
        QTest::newRow("hex 16-bit wraps") << "&HFFFF" << -1.0;
        QTest::newRow("hex 32-bit") << "&H10000" << 65536.0;
        // With all 32 bits set the value is again a signed one, 4294967295 - 4294967296 = -1.
        QTest::newRow("hex all ones 32") << "&HFFFFFFFF" << -1.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("two points") << "1.2.3" << 1.2;
        // A comma ends the number, and here nothing stands before it, so the 5 is not reached.
        QTest::newRow("separator first") << ",5" << 0.0;
        // The closing ampersand asks for 32 bits from the start, so FFFF stays 65535 where the row
        // without it gives -1. It makes no difference once all 32 bits are used, as the next row
        // shows.
        QTest::newRow("long hex") << "&HFFFF&" << 65535.0;
        QTest::newRow("long hex, 32 bits") << "&HFFFFFFFF&" << -1.0;
        QTest::newRow("long octal") << "&O177777&" << 65535.0;
        QTest::newRow("point last") << "12.,3" << 12.0;
        QTest::newRow("signed point first") << "+.5" << 0.5;
        // Below 2 to the power of 53, about 9.007e15, every whole number is a double, so all
        // sixteen digits must come through.
        QTest::newRow("sixteen digits") << "1234567890123456" << 1234567890123456.0;
        // Beyond a double: a magnitude too large reads as infinity, whether the exponent or the
        // digits alone make it so; one too small reads as 0.
        const double inf = std::numeric_limits<double>::infinity();
        // A 1 followed by 309 zeros is 1e309, while the largest double is about 1.798e308.
        const QString digits310 = u'1' + QString(309, u'0');
        QTest::newRow("exponent beyond") << "1E+400" << inf;
        QTest::newRow("exponent beyond, negative") << "-1E+400" << -inf;
        QTest::newRow("310 digits") << digits310 << inf;
        QTest::newRow("310 digits, negative") << u'-' + digits310 << -inf;
        QTest::newRow("310 digits and a word") << digits310 + QStringLiteral(" x") << inf;
        QTest::newRow("309 digits beyond the largest") << u'2' + QString(308, u'0') << inf;
        QTest::newRow("309 digits within") << u'1' + QString(308, u'0') << 1e308;
        // 1e309 with the exponent -1 is 1e308 and fits, so the digits alone must not decide that a
        // number is too large. In the next row 1e400 with the exponent -50 is still 1e350, which
        // is.
        QTest::newRow("digits beyond, exponent down") << digits310 + QStringLiteral("e-1") << 1e308;
        QTest::newRow("digits beyond, exponent not enough") << u'1' + QString(400, u'0') + QStringLiteral("e-50") << inf;
        // The only digit other than 0 stands at the 401st decimal place, far below the smallest
        // subnormal of about 4.9e-324.
        QTest::newRow("point then 400 zeros") << QStringLiteral("0.") + QString(400, u'0') + u'1' << 0.0;
        QTest::newRow("exponent below") << "1E-400" << 0.0;
        QTest::newRow("fraction beyond") << QString(320, u'9') + QStringLiteral(".5") << inf;
        // Blanks, tabs and line feeds are skipped wherever they stand; a carriage return only
        // before the number.
        QTest::newRow("blank inside") << "1 5" << 15.0;
        QTest::newRow("letters after") << "12abc" << 12.0;
        QTest::newRow("tab inside") << "1\t5" << 15.0;
        QTest::newRow("line feed inside") << "1\n5" << 15.0;
        // Unlike the tab and the line feed above, a carriage return inside ends the number at 1;
        // before the number, in the next row, it is skipped.
        QTest::newRow("carriage return inside") << "1\r5" << 1.0;
        QTest::newRow("carriage return before") << "\r 5" << 5.0;
        QTest::newRow("blank after the sign") << "- 5" << -5.0;
        QTest::newRow("blanks around the point") << "1 . 5" << 1.5;
        QTest::newRow("blank in the fraction") << "0.2 5x" << 0.25;
        // Blanks may stand on both sides of the exponent letter: 1 times 10 to the power of 3.
        QTest::newRow("blank before the exponent") << "1 e 3" << 1000.0;
        QTest::newRow("D exponent") << "1.5D3" << 1500.0;
        // D works as E does, here with a blank before it and a negative exponent: 2 times 0.01.
        QTest::newRow("D exponent after a blank") << "2 d-2" << 0.02;
        QTest::newRow("blank, then a second point") << "1.2 .3" << 1.2;
        // A sign can open a number or an exponent but not continue the digits, so reading stops at
        // 1 and does not go on to 15.
        QTest::newRow("blank, then a sign") << "1 -5" << 1.0;
        QTest::newRow("blank, then a comma") << "1 5 ,2" << 15.0;
        QTest::newRow("sixteen digits with blanks") << "123456789012345 6" << 1234567890123456.0;
        QTest::newRow("hex with blanks") << "&H F F" << 255.0;
        QTest::newRow("blank after the ampersand") << "& H1F" << 31.0;
        // The suffix is recognised across the blank as well. Without it FFFF would be read as -1.
        QTest::newRow("long suffix after a blank") << "&HFFFF &" << 65535.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // For finite doubles QCOMPARE allows a small relative difference, which is enough here.
        // Exact bits are the subject of the two tests that follow.
        QCOMPARE(tw::val(text), expected);
    }

    // Every decimal reads as the nearest double, bit for bit, however many digits it has.
    void decimalsReadExactly()
    {
        // Among these 9007199254740993 is 2 to the power of 53 plus 1, halfway between two
        // doubles, and "-0" differs from 0 in its sign bit alone, which a comparison with == would
        // not notice.
        for (const char* t : {"0.1", "0.3", "12.5", "-3.25", "99999.99999", "0.000000000000001", "123456789012345",
                              "1234567890.12345", "9007199254740993", "0.1234567890123456789", "-0", "250.7",
                              "3.14159265358979", "1e-7", "7.0e22", "4.35"}) {
            const double expected = std::strtod(t, nullptr);
            const double got = tw::val(QString::fromLatin1(t));
            QVERIFY2(std::memcmp(&got, &expected, sizeof got) == 0, t);
            // The strict reader must give the same bits for the same text, so the two readers
            // cannot drift apart in how they round.
            const std::optional<double> strict = tw::toNumber(QString::fromLatin1(t));
            QVERIFY2(strict && std::memcmp(&*strict, &expected, sizeof expected) == 0, t);
        }
    }

    // The fast path for plain decimals gives what the general reading gives, bit for bit, for
    // every text: texts drawn at random from the characters numbers are made of, the blanks the
    // numeric value skips and a few that end a number. The generator is the test's own, with a
    // fixed seed: the texts are the same on every machine and library.
    void fastPathAgreesWithGeneralReading()
    {
        // The digits stand in the list twice and the blank four times, so they are drawn more
        // often than the other characters. Otherwise few of the texts would hold a number of some
        // length.
        static constexpr char16_t kAlphabet[] = u"01234567890123456789    \t\n\r++--..eEdD&&HhOoFfx,";
        // One less than the array, which also holds the closing zero character.
        constexpr int kLetters = int(std::size(kAlphabet)) - 1;
        // The starting value must not be 0: the shifts and exclusive-ors below turn 0 into 0
        // again, and every text would be the same.
        quint64 state = 0x9E3779B97F4A7C15ull;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        // Compares bits, so 0 and -0 count as different and two equal NaN patterns as the same.
        const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        for (int n = 0; n < 300000; ++n) {
            QString t;
            // Lengths run from 0 to 24, so the empty text is among those tried.
            const int length = int(next() % 25);
            for (int k = 0; k < length; ++k)
                t += QChar(kAlphabet[next() % kLetters]);
            // Tabs and line breaks are percent-encoded so that a failing text can be read in the
            // log, where a tab appears as %09. The array is a named variable because the checks
            // below use a pointer into it.
            const QByteArray shown = QByteArray("text \"") + t.toLatin1().toPercentEncoding(" +-.&,") + '"';
            QVERIFY2(same(tw::val(t), textnum::generalValue(t)), shown.constData());
            const std::optional<double> strict = toNumber(t);
            const std::optional<double> general = textnum::generalNumber(t);
            // Both must refuse the text or both must take it, and then with equal bits; the test
            // for a value comes before the dereference.
            QVERIFY2(strict.has_value() == general.has_value() && (!strict || same(*strict, *general)),
                     shown.constData());
            // Where the plain reading takes a number, the text up to where it stopped reads the same.
            qsizetype end = 0;
            // A number from the plain path must match the general one twice: for the whole text
            // and for the part up to where it stopped. Matching only the first would let a wrong
            // end position pass.
            if (const std::optional<double> plain = readPlainDecimal(t, end)) {
                QVERIFY2(same(*plain, textnum::generalValue(t)), shown.constData());
                QVERIFY2(same(*plain, textnum::generalValue(QStringView(t).left(end))), shown.constData());
            } else {
                // Without a number the position must be left at 0, so that a caller does not skip
                // text that was not read.
                QVERIFY2(end == 0, shown.constData());
            }
        }
    }

    // The strict reader takes a text only if all of it, apart from blanks around it, is a number.
    // The third column is not looked at in rows that expect none.
    void strict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "12" << true << 12.0;
        QTest::newRow("blanks around") << "  -3.5  " << true << -3.5;
        QTest::newRow("exponent") << "2E-3" << true << 0.002;
        QTest::newRow("hex") << "&H10" << true << 16.0;
        QTest::newRow("trailing text") << "750 abc" << false << 0.0;
        // The lenient reader gives 15 for this text and 1000 for one like the next, by skipping
        // the blank; here a blank inside makes the whole text no number.
        QTest::newRow("blank inside") << "1 5" << false << 0.0;
        QTest::newRow("blank before the exponent") << "1 e3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("word") << "maybe" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("leading point") << " .5" << true << 0.5;
        QTest::newRow("plus sign") << "+7" << true << 7.0;
        QTest::newRow("drawing line") << "^LINE 1,2,3,4,0" << false << 0.0;
        QTest::newRow("bit pattern") << "%1010" << false << 0.0;
        // A number is its double-precision value: beyond a double's range there is none, whether
        // the exponent or the digits alone take the text there. Below it the text reads as 0 or
        // the nearest subnormal, as the numeric value reads it.
        QTest::newRow("exponent beyond") << "1e400" << false << 0.0;
        QTest::newRow("exponent beyond, negative") << "-1e400" << false << 0.0;
        QTest::newRow("exponent beyond, blanks around") << " 1E+400 " << false << 0.0;
        QTest::newRow("D exponent beyond") << "1D400" << false << 0.0;
        // The largest double is about 1.7977e308, so this is past it although the exponent is the
        // same.
        QTest::newRow("just beyond the largest") << "1.8e308" << false << 0.0;
        // The largest double's fifteen-digit general form rounds up past it.
        QTest::newRow("largest in the general form") << "1.79769313486232E+308" << false << 0.0;
        QTest::newRow("310 digits") << u'1' + QString(309, u'0') << false << 0.0;
        QTest::newRow("310 digits, negative") << QStringLiteral("-1") + QString(309, u'0') << false << 0.0;
        QTest::newRow("1e308") << "1e308" << true << 1e308;
        QTest::newRow("-1e308") << "-1e308" << true << -1e308;
        QTest::newRow("largest") << "1.7976931348623157e308" << true << std::numeric_limits<double>::max();
        QTest::newRow("309 digits within") << u'1' + QString(308, u'0') << true << 1e308;
        // The smallest subnormal is about 4.94e-324, and the text names the double nearest to it.
        // One step lower, in size of the exponent, the next row is read as 0 and still counts as a
        // number.
        QTest::newRow("smallest subnormal") << "4.9e-324" << true << std::numeric_limits<double>::denorm_min();
        QTest::newRow("exponent below") << "1e-400" << true << 0.0;
        // Words the number conversion of some libraries takes are no numbers here.
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-inf") << "-inf" << false << 0.0;
        QTest::newRow("infinity") << "Infinity" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("Inf, the general form of infinity") << "Inf" << false << 0.0;
    }
    void strict()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        const auto r = toNumber(text);
        QCOMPARE(r.has_value(), ok);
        // The yes-or-no question must have the same answer as the reader on every row, since
        // callers may ask one and then use the other.
        QCOMPARE(isNumeric(text), ok);
        if (ok)
            QCOMPARE(*r, expected);
    }

    // Two written forms of one value. The general form is the plain one; the other puts a blank
    // where a minus sign would stand and drops the zero before the point, so 0.5 is "0.5" and "
    // .5", and -0.5 is "-0.5" and "-.5".
    void numberForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("strForm");
        QTest::newRow("half") << 0.5 << "0.5" << " .5";
        QTest::newRow("twelve") << 12.0 << "12" << " 12";
        QTest::newRow("negative") << -3.25 << "-3.25" << "-3.25";
        QTest::newRow("negative below one") << -0.5 << "-0.5" << "-.5";
        QTest::newRow("zero") << 0.0 << "0" << " 0";
        // The sum is the double 0.30000000000000004; rounded to 15 significant digits it is 0.3.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3" << " .3";
        QTest::newRow("thousand from logs") << std::exp(3 * std::log(10.0)) << "1000" << " 1000";
        QTest::newRow("cos 90 rest") << 1.61554457443259e-15 << "1.61554457443259E-15" << " 1.61554457443259E-15";
        // The smallest power of ten written in full. One place further, 0.00001 takes the exponent
        // form, with an exponent of at least two digits.
        QTest::newRow("small fixed") << 0.0001 << "0.0001" << " .0001";
        QTest::newRow("small exp") << 0.00001 << "1E-05" << " 1E-05";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345" << " 123456789012345";
        // Fifteen digits are written out and sixteen are not: 1e14 below is a 1 with 14 zeros,
        // while 1e15 takes the exponent form.
        QTest::newRow("1e15") << 1e15 << "1E+15" << " 1E+15";
        QTest::newRow("rounded 15th") << 0.5000000000000009 << "0.500000000000001" << " .500000000000001";
        QTest::newRow("negative exp") << -2.5e20 << "-2.5E+20" << "-2.5E+20";
        // Values whose shortest exact text has more than 15 digits are rounded to 15.
        QTest::newRow("a third") << 1.0 / 3 << "0.333333333333333" << " .333333333333333";
        QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667" << " .666666666666667";
        // The sum is stored as 0.7999999999999999, sixteen digits that round up to 0.8.
        QTest::newRow("17 digits below eight tenths") << 0.1 + 0.7 << "0.8" << " .8";
        // Fifteen digits of 2.2250738585072014 end in a 0, which is dropped, so fourteen are
        // shown.
        QTest::newRow("smallest normal") << 2.2250738585072014e-308 << "2.2250738585072E-308" << " 2.2250738585072E-308";
        QTest::newRow("subnormal") << 5e-324 << "4.94065645841247E-324" << " 4.94065645841247E-324";
        // The rounding goes up, so this text names a number above the largest double. The strict
        // reader refuses it, as its own table shows, and the value does not read back.
        QTest::newRow("largest") << 1.7976931348623157e308 << "1.79769313486232E+308" << " 1.79769313486232E+308";
        // Near the edges of the fixed form and of 15 digits.
        QTest::newRow("data value") << 123.4 << "123.4" << " 123.4";
        QTest::newRow("1e14") << 1e14 << "100000000000000" << " 100000000000000";
        QTest::newRow("15 nines") << 999999999999999.0 << "999999999999999" << " 999999999999999";
        // The form has to be chosen after the rounding: the value is below 1e15, but its fifteen
        // digits round up to 1e15, which is written with an exponent.
        QTest::newRow("16 digits below 1e15") << 999999999999999.9 << "1E+15" << " 1E+15";
        QTest::newRow("16 digits below one") << 0.9999999999999999 << "1" << " 1";
        QTest::newRow("small with digits") << -0.00012345 << "-0.00012345" << "-.00012345";
        // Rounding leaves this below 0.0001, so the exponent form applies, although 0.0001 itself
        // is written in full.
        QTest::newRow("just below 1e-4") << 0.000099999 << "9.9999E-05" << " 9.9999E-05";
        QTest::newRow("15 digits below one") << 0.123456789012345 << "0.123456789012345" << " .123456789012345";
        QTest::newRow("16 digits below one, rounded") << 0.1234567890123456 << "0.123456789012346" << " .123456789012346";
    }
    void numberForms()
    {
        QFETCH(double, value);
        QFETCH(QString, general);
        QFETCH(QString, strForm);
        QCOMPARE(numText(value), general);
        QCOMPARE(str(value), strForm);
    }

    // The form with a place for the sign: a blank before zero and positive numbers, a minus sign
    // before negative ones. Texts of 5 and -5 are therefore equally long.
    void signedForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("positive") << 100.0 << " 100";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative") << -5.0 << "-5";
        // Unlike the Str form the zero before the point stays.
        QTest::newRow("half") << 0.5 << " 0.5";
        QTest::newRow("negative half") << -0.5 << "-0.5";
        QTest::newRow("exponent") << 2.5e20 << " 2.5E+20";
    }
    void signedForms()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(signedText(value), expected);
    }

    // The single-precision form keeps seven significant digits, where the general form keeps
    // fifteen, and changes to an exponent at the same low end, below 0.0001.
    void singleForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("ten from tenths") << 100 * 0.1 << "10";
        QTest::newRow("decade") << 1000.0 << "1000";
        QTest::newRow("seven digits") << 1234567.0 << "1234567";
        // The eighth digit rounds the seventh up: 1.23456789 becomes 1.234568.
        QTest::newRow("rounded to seven") << 1.23456789 << "1.234568";
        // Eight digits before the point are one too many, so the exponent form starts here;
        // 9999999 is still written in full.
        QTest::newRow("1e7") << 1e7 << "1E+07";
        QTest::newRow("1e5") << 100000.0 << "100000";
        QTest::newRow("ten thousandth") << 0.0001 << "0.0001";
        QTest::newRow("millionth") << 0.000001 << "1E-06";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("just below 1e7") << 9999999.0 << "9999999";
        // Rounded to seven digits this reaches 1e7, and the form follows the rounded value, not
        // the one passed in.
        QTest::newRow("eight digits below 1e7") << 9999999.5 << "1E+07";
        QTest::newRow("small single") << 0.00012 << "0.00012";
    }
    void singleForms()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numTextSingle(value), text);
    }

    void rounding()
    {
        // Halves go to the even neighbour: 12.5 down to 12, 13.5 up to 14, -2.5 to -2.
        QCOMPARE(cint(12.5).value(), 12);
        QCOMPARE(cint(13.5).value(), 14);
        QCOMPARE(cint(-2.5).value(), -2);
        QCOMPARE(cint(2.6).value(), 3);
        // The 16-bit conversion ends at 32767, so 40000 has no value; the 32-bit one two lines on
        // takes it and refuses 3e9, which is past 2147483647.
        QVERIFY(!cint(40000).has_value());
        QCOMPARE(clng(40000.5).value(), 40000);
        QVERIFY(!clng(3e9).has_value());
        // The two differ below zero: vbInt goes down to the next whole number, -3, and vbFix cuts
        // the fraction off, leaving -2.
        QCOMPARE(vbInt(-2.5), -3.0);
        QCOMPARE(vbInt(2.9), 2.0);
        QCOMPARE(vbFix(-2.5), -2.0);
    }

    // The whole-number conversion at the ends of each integer type: the last value in range is
    // taken, the next one is not (nor NaN or an infinity); each rounding makes the value whole
    // before the range is tested.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<QString>("result");  // empty: out of range
        // The roundings go into the table as plain ints, which need no meta-type of their own, and
        // are turned back into the enumeration in the test.
        const int even = int(Rounding::HalfEven), trunc = int(Rounding::Truncate), away = int(Rounding::HalfAwayFromZero);
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The result is held as text because one column has to serve signed, unsigned and 64-bit
        // results, and an empty one can say that there is none.
        struct Row {
            const char* type;
            double value;
            int rounding;
            const char* result;
        };
        // The rounding decides at the edges. 2147483647.5 goes to the even 2147483648 and is out
        // of range, while 2147483647.9 cut to 2147483647 is in. At the lower end -2147483648.5
        // goes to the even -2147483648, in range, but away from zero to -2147483649, out of it.
        // The first int64 row is 2 to the power of 63 less 1024, the last double before that
        // limit.
        const Row rows[] = {
            {"int32", 2147483647.0, even, "2147483647"},   {"int32", 2147483647.5, even, ""},
            {"int32", 2147483647.9, trunc, "2147483647"},  {"int32", 2147483648.0, trunc, ""},
            {"int32", -2147483648.0, even, "-2147483648"}, {"int32", -2147483648.5, even, "-2147483648"},
            {"int32", -2147483648.5, away, ""},            {"int32", -2147483649.0, even, ""},
            {"int32", 4294967296.0, even, ""},             {"int32", -4294967296.0, even, ""},
            {"int32", 1e308, even, ""},                    {"int32", -1e308, trunc, ""},
            {"int32", inf, even, ""},                      {"int32", nan, even, ""},
            {"int32", -0.5, even, "0"},                    {"int32", -0.5, away, "-1"},
            {"int32", 2.5, even, "2"},                     {"int32", 2.5, away, "3"},
            {"int16", 32767.0, even, "32767"},             {"int16", 32767.5, even, ""},
            {"int16", -32768.0, even, "-32768"},           {"int16", -32769.0, even, ""},
            {"uint32", 4294967295.0, even, "4294967295"},  {"uint32", 4294967296.0, even, ""},
            {"uint32", -0.5, even, "0"},                   {"uint32", -1.0, even, ""},
            {"uint32", -5.0, trunc, ""},                   {"uint32", 1.67e11, even, ""},
            {"int64", 9223372036854774784.0, even, "9223372036854774784"},
            {"int64", 9223372036854775808.0, even, ""},    {"int64", -9223372036854775808.0, even, "-9223372036854775808"},
        };
        // Seventeen digits in the row's name tell neighbouring doubles apart, and the rounding's
        // number separates rows with the same value.
        for (const Row& r : rows)
            QTest::addRow("%s %.17g %d", r.type, r.value, r.rounding)
                << QString::fromLatin1(r.type) << r.value << r.rounding << QString::fromLatin1(r.result);
    }
    void wholeNumbers()
    {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(int, rounding);
        QFETCH(QString, result);
        const auto r = Rounding(rounding);
        // No value becomes an empty text, which is how the table marks a result out of range.
        auto text = [](const auto& w) { return w ? QString::number(*w) : QString(); };
        // A type name other than the three tested for is taken as int64, so a new type in the
        // table needs a branch of its own here.
        const QString got = type == u"int32"   ? text(wholeNumber<qint32>(value, r))
                            : type == u"int16"  ? text(wholeNumber<qint16>(value, r))
                            : type == u"uint32" ? text(wholeNumber<quint32>(value, r))
                                                : text(wholeNumber<qint64>(value, r));
        QCOMPARE(got, result);
        // The other two forms agree: the "Overflow" failure, and the nearest end of the range.
        if (type != u"int32")
            return;
        // Either the value comes back and matches, or the failure is thrown and the table must
        // have no result. A value returned where none is expected fails too, since its text is not
        // empty.
        try {
            QCOMPARE(QString::number(wholeOrOverflow<qint32>(value, r)), result);
        } catch (const RunError& e) {
            QVERIFY(result.isEmpty());
            QCOMPARE(e.kind(), RunError::Overflow);
        }
        // The last argument is the answer for NaN, which has no nearest end. -7 is not a result in
        // the int32 rows, so it cannot be mistaken for one.
        const qint32 clamped = wholeClamped<qint32>(value, r, -7);
        if (!result.isEmpty())
            QCOMPARE(QString::number(clamped), result);
        else
            QCOMPARE(clamped, std::isnan(value) ? -7 : value < 0 ? INT32_MIN : INT32_MAX);
    }

    // Patterns for numbers. Halves are rounded away from zero here, unlike in the whole-number
    // conversions above that go to the even neighbour.
    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.000") << 4.2 << "0.000" << "4.200";
        QTest::newRow(".00 below one") << 0.5 << ".00" << ".50";
        // The pattern has no place before the point, yet the digits there are written all the
        // same. In the row above, for 0.5, there are none to write and the text starts with the
        // point.
        QTest::newRow(".00 above one") << 12.345 << ".00" << "12.35";
        // 0.125 is exact in binary, so this is a true half: away from zero gives .13, where
        // rounding to even would give .12.
        QTest::newRow(".00 half away") << 0.125 << ".00" << ".13";
        QTest::newRow("000") << 7.0 << "000" << "007";
        QTest::newRow("000 rounds") << 7.5 << "000" << "008";
        QTest::newRow("0.0 negative") << -12.34 << "0.0" << "-12.3";
        // An optional digit that is not needed is left out, but the point before it stays.
        QTest::newRow("0.# whole") << 3.0 << "0.#" << "3.";
        QTest::newRow("0.# fraction") << 3.25 << "0.#" << "3.3";
        QTest::newRow("0") << 2.5 << "0" << "3";
        QTest::newRow("thousands") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        // The percent sign multiplies by 100 before the digits are rounded: 0.256 becomes 25.6.
        QTest::newRow("percent") << 0.256 << "0.0%" << "25.6%";
        // 12345 is 1.2345 times 10 to the power of 4, and two decimals leave 1.23.
        QTest::newRow("scientific") << 12345.0 << "0.00E+00" << "1.23E+04";
        QTest::newRow("scientific small") << 0.00123 << "0.0E+00" << "1.2E-03";
        // The minus sign is dropped when all the digits shown are 0, so the sign has to be decided
        // after the rounding.
        QTest::newRow("negative rounds to zero") << -0.001 << "0.00" << "0.00";
        // The section behind the semicolon is for negative numbers and brings its own marking, so
        // the number is put in without its sign.
        QTest::newRow("sections") << -5.0 << "0;(0)" << "(5)";
        QTest::newRow("empty pattern") << 2.5 << "" << "2.5";
        // Text in quotes is copied as it stands, without the quotes, so letters in it are not read
        // as part of the pattern.
        QTest::newRow("literal suffix") << 5.0 << "0 \"V\"" << "5 V";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(format(value, pattern), expected);
    }

    void formatIgnoresLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        // A copy is needed: the text setlocale returns may be overwritten by the next call, and it
        // has to last until the end of the test.
        const QByteArray keep = old ? QByteArray(old) : QByteArray("C");
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_NUMERIC, "C");  // no German locale here: still check the path
        // German writes a decimal comma. Both the C library's locale and Qt's default are changed,
        // because number code could take its decimal point from either.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(format(4.2, u"0.000"), QStringLiteral("4.200"));
        QCOMPARE(numText(0.5), QStringLiteral("0.5"));
        QCOMPARE(tw::val(u"3.75"), 3.75);
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, keep.constData());
    }

    // The system's short date form follows the locale the program has, not the machine's.
    void shortDateFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shown");
        const QDate day(2026, 12, 17);
        QTest::newRow("en_US") << "en_US" << day << "12/17/26";
        // The American form has no leading zeros, 3/7/24, while the C row for the same day further
        // down has two digits each, 03/07/24.
        QTest::newRow("en_US, one digit") << "en_US" << QDate(2024, 3, 7) << "3/7/24";
        // With no locale set the form is the system's, not Qt's own "17 Dec 2026".
        QTest::newRow("C") << "C" << day << "12/17/26";
        QTest::newRow("C, one digit") << "C" << QDate(2024, 3, 7) << "03/07/24";
        QTest::newRow("de_DE") << "de_DE" << day << "17.12.26";
        QTest::newRow("de_DE, one digit") << "de_DE" << QDate(2024, 3, 7) << "07.03.24";
        QTest::newRow("en_GB") << "en_GB" << day << "17/12/2026";
        QTest::newRow("ja_JP") << "ja_JP" << day << "2026/12/17";
        // A form of the program's own shape "dd/dd/yy" in another order: the year in full.
        QTest::newRow("it_IT") << "it_IT" << day << "17/12/2026";
        QTest::newRow("es_ES, one digit") << "es_ES" << QDate(2024, 3, 7) << "7/3/2024";
        QTest::newRow("en_AU") << "en_AU" << day << "17/12/2026";
        QTest::newRow("en_IN, one digit") << "en_IN" << QDate(2024, 3, 7) << "07/03/2024";
    }
    void shortDateFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        // A QLocale made without arguments is a copy of the current default, so it has to be taken
        // before the default is changed.
        const QLocale saved;
        // A failed QCOMPARE leaves the function at once; the guard still puts the default back, so
        // later tests do not run in this row's locale.
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(shortDate(day), shown);
    }

    // What the stamps show and what the date sums write is read back as the same day in every
    // locale, a day below 13 (which could be taken for a month) and one above; the sums write
    // "mm/dd/yy" everywhere.
    void datesReadBackInTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shown");    // shortDate
        QTest::addColumn<QString>("written");  // dateText
        const QDate fifth(2026, 12, 5), seventeenth(2026, 12, 17);
        QTest::newRow("C 5th") << "C" << fifth << "12/05/26" << "12/05/26";
        QTest::newRow("C 17th") << "C" << seventeenth << "12/17/26" << "12/17/26";
        QTest::newRow("en_US 5th") << "en_US" << fifth << "12/5/26" << "12/05/26";
        QTest::newRow("en_US 17th") << "en_US" << seventeenth << "12/17/26" << "12/17/26";
        QTest::newRow("en_GB 5th") << "en_GB" << fifth << "05/12/2026" << "12/05/26";
        QTest::newRow("en_GB 17th") << "en_GB" << seventeenth << "17/12/2026" << "12/17/26";
        QTest::newRow("de_DE 5th") << "de_DE" << fifth << "05.12.26" << "12/05/26";
        QTest::newRow("de_DE 17th") << "de_DE" << seventeenth << "17.12.26" << "12/17/26";
        QTest::newRow("ja_JP 5th") << "ja_JP" << fifth << "2026/12/05" << "12/05/26";
        QTest::newRow("ja_JP 17th") << "ja_JP" << seventeenth << "2026/12/17" << "12/17/26";
        // A form with the year first, in two digits, with blanks and a closing point, so reading
        // back must follow the order of the form and not guess it.
        QTest::newRow("ko_KR 5th") << "ko_KR" << fifth << "26. 12. 5." << "12/05/26";
        // A short date of the fixed shape in another order shows the year in full.
        QTest::newRow("it_IT 5th") << "it_IT" << fifth << "05/12/2026" << "12/05/26";
        QTest::newRow("it_IT 17th") << "it_IT" << seventeenth << "17/12/2026" << "12/17/26";
    }
    void datesReadBackInTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(shortDate(day), shown);
        QCOMPARE(dateText(day), written);
        // An afternoon time, so that a reader that took only the first twelve hours, or lost the
        // seconds, would give another serial.
        const double expected = dateSerial(QDateTime(day, QTime(21, 21, 5)));
        // Both texts name the same day, though in many rows one is day first and the other month
        // first: for en_GB 05/12/2026 and 12/05/26 are both December 5.
        for (const QString& date : {shown, written}) {
            // The result is compared as an optional, so a text not recognised as a date fails here
            // as well. The second argument is the year for texts without one.
            QCOMPARE(tw::dateValue(date + u" 21:21:05"_qs, 2000), expected);
            QCOMPARE(tw::loggedDateValue(date + u" 21:21:05"_qs, 2000), expected);
        }
        // The test for a leading date must accept what shortDate wrote, with the time behind it.
        QVERIFY(opensWithShortDate(shown + u" 21:21:05"_qs));
    }

    // Texts in the locale's form and in the fixed forms: the program's own "mm/dd/yy" is month
    // first in every locale, the locale's form wins elsewhere where both could take a text, the
    // fixed forms read what it leaves; the data log's "mm/dd/yy" is month first for the history
    // reader whatever the locale.
    void datesInTwoForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");    // dateValue, "yyyy-MM-dd HH:mm:ss"; empty: no date
        QTest::addColumn<QString>("logged");  // loggedDateValue
        // The texts go through UTF-8, so a row may hold characters beyond ASCII.
        auto row = [](const char* name, const char* locale, const char* text, const char* read,
                      const char* logged) {
            QTest::newRow(name) << QString::fromUtf8(locale) << QString::fromUtf8(text) << QString::fromUtf8(read)
                                << QString::fromUtf8(logged);
        };
        // Two digits in each of three places, with slashes, is the program's own shape, so this is
        // May 12 even in a day-first locale. In the next row the single digit 5 breaks that shape,
        // the locale's form applies, and the result is December 5.
        row("en_GB the fixed form is month first", "en_GB", "05/12/26 10:00:00", "2026-05-12 10:00:00", "2026-05-12 10:00:00");
        row("en_GB day first", "en_GB", "5/12/26 10:00:00", "2026-12-05 10:00:00", "2026-12-05 10:00:00");
        row("it_IT the fixed shape is month first", "it_IT", "05/12/26", "2026-05-12 00:00:00", "2026-05-12 00:00:00");
        // The year in full takes the text out of the fixed shape, so it is read day first. The
        // hundredths are accepted behind the time and are not part of the text compared.
        row("it_IT a stamp's full year", "it_IT", "05/12/2026 10:00:00.50", "2026-12-05 10:00:00", "2026-12-05 10:00:00");
        row("es_ES the fixed shape is month first", "es_ES", "10/12/26 10:00", "2026-10-12 10:00:00", "2026-10-12 10:00:00");
        row("es_ES a stamp's day and month of one digit", "es_ES", "5/1/2026", "2026-01-05 00:00:00", "2026-01-05 00:00:00");
        // An older stamp of that shape is read in the form where it is no month-first day.
        row("es_ES no such month first", "es_ES", "18/12/26", "2026-12-18 00:00:00", "");
        // Four digits for the year are enough to leave the fixed shape, so the day comes first
        // although day and month have two digits each.
        row("en_GB four-digit year", "en_GB", "05/12/2026 10:00", "2026-12-05 10:00:00", "2026-12-05 10:00:00");
        row("en_GB no such day first", "en_GB", "12/17/26 10:00:00", "2026-12-17 10:00:00", "2026-12-17 10:00:00");
        // With two places there is no fixed shape, so the locale's order decides, and the year is
        // the 2000 passed in by the test.
        row("en_GB no year", "en_GB", "05/12", "2000-12-05 00:00:00", "2000-12-05 00:00:00");
        row("en_GB year first", "en_GB", "2026/12/05", "2026-12-05 00:00:00", "2026-12-05 00:00:00");
        row("en_GB dashes are the fixed form", "en_GB", "05-12-26", "2026-05-12 00:00:00", "2026-05-12 00:00:00");
        row("de_DE own form", "de_DE", "05.12.26 10:00:00", "2026-12-05 10:00:00", "2026-12-05 10:00:00");
        row("de_DE four-digit year", "de_DE", "5.12.2026", "2026-12-05 00:00:00", "2026-12-05 00:00:00");
        row("de_DE slashes are the fixed form", "de_DE", "12/05/26 10:00:00", "2026-12-05 10:00:00",
            "2026-12-05 10:00:00");
        // In German a point also separates day and month, but "05.12" alone could be the number
        // 5.12, so it is refused even with a time behind it.
        row("de_DE day and month alone are a number", "de_DE", "05.12 10:00", "", "");
        row("de_DE a number stays no date", "de_DE", "10.5", "", "");
        row("de_DE no such day", "de_DE", "31.02.26", "", "");
        row("de_DE bad time", "de_DE", "05.12.26 25:00", "", "");
        row("de_DE word after the day", "de_DE", "05.12.26x", "", "");
        row("ja_JP two-digit year is the fixed form", "ja_JP", "12/05/26", "2026-12-05 00:00:00",
            "2026-12-05 00:00:00");
        // The afternoon mark adds twelve hours: 1:02 PM is 13:02.
        row("ja_JP own form", "ja_JP", "2026/12/05 1:02 PM", "2026-12-05 13:02:00", "2026-12-05 13:02:00");
        row("en_US", "en_US", "12/5/26 10:00:00", "2026-12-05 10:00:00", "2026-12-05 10:00:00");
        row("C", "C", "12/05/26 10:00:00", "2026-12-05 10:00:00", "2026-12-05 10:00:00");
        row("C time alone", "C", "10:30", "1899-12-30 10:30:00", "1899-12-30 10:30:00");
    }
    void datesInTwoForms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, read);
        QFETCH(QString, logged);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        // No date becomes an empty text, matching the empty columns of the table.
        auto shown = [](std::optional<double> v) {
            return v ? serialToDateTime(*v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
        };
        QCOMPARE(shown(tw::dateValue(text, 2000)), read);
        // The history reader is given the same text. In these rows it differs from dateValue for
        // "18/12/26", where it takes no date because 18 is no month.
        QCOMPARE(shown(tw::loggedDateValue(text, 2000)), logged);
    }

    // Short date patterns of every shape the locales have: separators with blanks, closing
    // marks, quoted words, direction marks, a month name, digits of another script.
    void datePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");  // "yyyy-MM-dd HH:mm:ss"; empty: no date
        auto row = [](const char* name, const char* pattern, const QString& text, const char* read) {
            QTest::newRow(name) << QString::fromUtf8(pattern) << text << QString::fromUtf8(read);
        };
        row("month name", "d MMM yyyy", u"5 Dec 2026 10:00"_qs, "2026-12-05 10:00:00");
        row("month name in capitals", "d MMM yyyy", u"5 DEC 2026"_qs, "2026-12-05 00:00:00");
        row("long month name", "d MMM yyyy", u"5 december 2026"_qs, "2026-12-05 00:00:00");
        // A form with a month name also takes the month as a number, so the place is read by what
        // stands there and not by the form alone.
        row("month name as a number", "d MMM yyyy", u"5 12 2026"_qs, "2026-12-05 00:00:00");
        row("no such month", "d MMM yyyy", u"5 Dex 2026"_qs, "");
        row("closing mark", "dd. MM. yyyy.", u"05. 12. 2026. 10:00"_qs, "2026-12-05 10:00:00");
        // The closing point of the form may be missing before the time; the row below leaves out
        // the blanks between the parts.
        row("closing mark left out", "dd. MM. yyyy.", u"05. 12. 2026 10:00"_qs, "2026-12-05 10:00:00");
        row("blanks left out", "dd. MM. yyyy.", u"05.12.2026."_qs, "2026-12-05 00:00:00");
        // The quoted word is literal text of the form and has to be passed over before the time is
        // read.
        row("quoted word", "d.MM.yy 'г'.", u"5.12.26 г. 10:00"_qs, "2026-12-05 10:00:00");
        row("two-digit year first", "yy. M. d.", u"26. 12. 5."_qs, "2026-12-05 00:00:00");
        // The single digit keeps this out of the fixed shape, so the form's order counts: year 12,
        // month 5, day 26. With 05 in the next row the shape is the program's own, and the same
        // numbers mean December 5, 2026.
        row("two-digit year first, slashes", "yy/M/d", u"12/5/26"_qs, "2012-05-26 00:00:00");
        row("the program's own shape is month first", "yy/M/d", u"12/05/26"_qs, "2026-12-05 00:00:00");
        // A form with a four-digit year does not accept two digits, so the text is left to the
        // fixed form, month first.
        row("four-digit year first takes no two", "yyyy/MM/dd", u"12/05/26"_qs, "2026-12-05 00:00:00");
        // Invisible right-to-left marks stand before the slashes in form and text. They must not
        // count as separators, and the row after this leaves them out of the text.
        row("direction marks", "d‏/M‏/yyyy", u"5‏/12‏/2026"_qs, "2026-12-05 00:00:00");
        row("direction marks left out", "d‏/M‏/yyyy", u"5/12/2026"_qs, "2026-12-05 00:00:00");
        // The Arabic-Indic digits for 5, 12 and 2026, so digits have to be recognised by their
        // value and not by the ASCII range.
        row("digits of another script", "d‏/M‏/yyyy", u"٥‏/١٢‏/٢٠٢٦"_qs,
            "2026-12-05 00:00:00");
        row("three-digit year", "dd/MM/yyyy", u"05/12/202"_qs, "");
    }
    void datePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QString, read);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        // The C locale has English month names, which the rows with "Dec" and "december" rely on.
        QLocale::setDefault(QLocale::c());
        const std::optional<double> v = textnum::dateValueInForm(text, pattern, 2000);
        QCOMPARE(v ? serialToDateTime(*v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), read);
    }
    // The stamps' date in forms of every shape: the form's own, or with the year in full where
    // the form has the program's shape "dd/dd/yy" in another order. On a day that could be a
    // month (the 5th) and one that could not (the 18th), the stamp and the program's own
    // "mm/dd/yy" both read back as that day in the form.
    void datePatternsWritten_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("fifth");  // the stamp's date on 12/05/2026
        // The form itself serves as the row's name, so a failure shows at once which form it was.
        auto row = [](const char* pattern, const QString& fifth) {
            QTest::newRow(pattern) << QString::fromUtf8(pattern) << fifth;
        };
        row("d MMM yyyy", u"5 Dec 2026"_qs);
        row("dd. MM. yyyy.", u"05. 12. 2026."_qs);
        row("d.MM.yy 'г'.", u"5.12.26 г."_qs);
        row("dd/MM/yyyy", u"05/12/2026"_qs);
        // Month first agrees with how the program's own shape is read, so the year can stay at two
        // digits, here and in the next row.
        row("M/d/yy", u"12/5/26"_qs);
        row("MM/dd/yy", u"12/05/26"_qs);
        // Written as 05/12/26 this would be read back month first, as May 12. The year in full
        // keeps the stamp out of the fixed shape.
        row("dd/MM/yy", u"05/12/2026"_qs);
        row("d/M/yy", u"5/12/2026"_qs);
        row("d/MM/yy", u"5/12/2026"_qs);
        row("yy/M/d", u"2026/12/5"_qs);
        row("yy/MM/dd", u"2026/12/05"_qs);
        // The year is widened where it stands, here in the middle, and the order of the form is
        // kept.
        row("MM/yy/dd", u"12/2026/05"_qs);
        row("dd/MM/yy 'y'", u"05/12/2026 y"_qs);
        // With dashes the stamp keeps two digits for the year, since the shape that has to be
        // avoided is the one with slashes.
        row("dd-MM-yy", u"05-12-26"_qs);
    }
    void datePatternsWritten()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, fifth);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale::c());
        QCOMPARE(textnum::stampDateInForm(QDate(2026, 12, 5), pattern), fifth);
        for (const QDate day : {QDate(2026, 12, 5), QDate(2026, 12, 18)}) {
            const double expected = dateSerial(QDateTime(day, QTime(0, 0)));
            QCOMPARE(textnum::dateValueInForm(textnum::stampDateInForm(day, pattern), pattern, 2000), expected);
            // dateText writes month first whatever the form, so 12/05/26 has to come back as
            // December 5 even from a day-first form.
            QCOMPARE(textnum::dateValueInForm(dateText(day), pattern, 2000), expected);
        }
    }

    void dateFormats()
    {
        const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 3));
        // The letters mm stand for two things: the month at the start, 03, and the minutes behind
        // the hours, 05. In "hh-mm-ss" further down they are minutes, in "mm-dd" the month.
        QCOMPARE(formatDateTime(t, u"mm/dd/yy hh:mm:ss"), QStringLiteral("03/07/26 09:05:03"));
        QCOMPARE(formatDateTime(t, u"hh:mm:ss"), QStringLiteral("09:05:03"));
        QCOMPARE(formatDateTime(t, u"mm-dd"), QStringLiteral("03-07"));
        QCOMPARE(formatDateTime(t, u"hh-mm-ss"), QStringLiteral("09-05-03"));
        // Capitals in a pattern mean the same as small letters.
        QCOMPARE(formatDateTime(t, u"MM/DD/YY"), QStringLiteral("03/07/26"));
        QCOMPARE(formatDateTime(t, u"yyyy"), QStringLiteral("2026"));
        QCOMPARE(formatDateTime(t, u"hh:mm AM/PM"), QStringLiteral("09:05 AM"));
    }

    void formatText()
    {
        QCOMPARE(tw::formatText(QStringLiteral("12.345"), u"0.0"), QStringLiteral("12.3"));
        // A text that is no number comes back unchanged and is not formatted as 0.
        QCOMPARE(tw::formatText(QStringLiteral("abc"), u"0.0"), QStringLiteral("abc"));
    }

    // Stamp hundredths are cut, never rounded into the next second.
    void stampHundredths_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << ".00";
        // 0.29 times 100 comes out a hair below 29 in binary, so simply cutting the product would
        // give .28.
        QTest::newRow("inexact in binary") << 0.29 << ".29";
        // 99.6 hundredths are cut to 99. Rounding would give 100, which belongs to the next second
        // and would not fit two digits.
        QTest::newRow("just below the next second") << 4.996 << ".99";
        QTest::newRow("large") << 86405.57 << ".57";
        // The whole part of -0.25 is taken downwards, as -1, and -0.25 - (-1) is 0.75.
        QTest::newRow("negative: the fraction above Int") << -0.25 << ".75";
    }
    void stampHundredths()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(hundredths(seconds), expected);
    }

    // The logs' time of day: two digits each, 24 hours, the milliseconds dropped.
    void longTimes_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("midnight") << QTime(0, 0) << "00:00:00";
        QTest::newRow("single digits") << QTime(9, 5, 3) << "09:05:03";
        QTest::newRow("afternoon, milliseconds dropped") << QTime(13, 47, 28, 999) << "13:47:28";
        QTest::newRow("last second") << QTime(23, 59, 59, 999) << "23:59:59";
        // An invalid time, as a QTime made without arguments is, gives an empty text.
        QTest::newRow("no time") << QTime() << "";
    }
    void longTimes()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(longTime(time), expected);
    }

    void truthValues_data()
    {
        QTest::addColumn<QString>("text");
        // A third state is needed beside true and false, since toBool can also answer that the
        // text is neither.
        QTest::addColumn<int>("expected");  // -1 not a truth value
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false lower") << "false" << 0;
        QTest::newRow("number") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        // Every number other than 0 in this table is true, whereas the switches tested next do not
        // take 2 as on.
        QTest::newRow("two") << "2" << 1;
        QTest::newRow("word") << "maybe" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void truthValues()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto b = toBool(text);
        if (expected < 0)
            QVERIFY(!b.has_value());
        else
            QCOMPARE(int(b.value()), expected);
    }

    void switches_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<bool>("on");
        QTest::newRow(" ON") << " ON" << true;
        QTest::newRow(" on") << " on" << true;
        QTest::newRow(" 1") << " 1" << true;
        QTest::newRow("1") << "1" << true;
        // The word NONE holds the letters ON and counts as on; OFF does not.
        QTest::newRow("NONE") << " NONE" << true;
        QTest::newRow(" OFF") << " OFF" << false;
        QTest::newRow(" 0") << " 0" << false;
        QTest::newRow(" 2") << " 2" << false;
        QTest::newRow("empty") << "" << false;
        // The parameter is judged by its number, so 1.0 is the same as 1.
        QTest::newRow("1.0") << " 1.0" << true;
    }
    void switches()
    {
        QFETCH(QString, param);
        QFETCH(bool, on);
        QCOMPARE(switchOn(param), on);
    }

    void trimming()
    {
        // Blanks alone are trimmed. The tab is kept, and the blank before it with it, since that
        // one no longer stands at the end.
        QCOMPARE(trim(u"  a b \t "), QStringLiteral("a b \t"));
        QCOMPARE(ltrim(u"  x "), QStringLiteral("x "));
        QCOMPARE(rtrim(u"  x "), QStringLiteral("  x"));
    }

    void search()
    {
        // Positions count from 1, which leaves 0 to say "not found", as two lines below.
        QCOMPARE(instrCI(u"Hello World", u"WORLD"), 7);
        // The search begins at the third character but the answer is counted from the start of the
        // text: the second b is the fifth character.
        QCOMPARE(instrCI(u"abcabc", u"b", 3), 5);
        QCOMPARE(instrCI(u"abc", u"z"), 0);
        QCOMPARE(mid(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
        // A start behind the end gives an empty text and is no failure.
        QCOMPARE(mid(QStringLiteral("abc"), 9), QString());
    }

    // Upper case letter for letter: each character its own single upper-case letter, one
    // without such a letter as it stands, so that the text keeps its length.
    void upperCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ASCII") << u"demo_2.twm, on"_qs << u"DEMO_2.TWM, ON"_qs;
        QTest::newRow("upper already") << u"GO:"_qs << u"GO:"_qs;
        // Full upper-casing would turn the sharp s into SS and make the text longer, so positions
        // found in the one would not fit the other.
        QTest::newRow("sharp s stays") << u"Größe"_qs << u"GRÖßE"_qs;
        QTest::newRow("sharp s within") << u"straße.twm"_qs << u"STRAßE.TWM"_qs;
        QTest::newRow("capital sharp s") << u"\u1E9E"_qs << u"\u1E9E"_qs;
        QTest::newRow("ligature fi stays") << u"\uFB01lter"_qs << u"\uFB01LTER"_qs;
        QTest::newRow("n with apostrophe stays") << u"\u0149"_qs << u"\u0149"_qs;
        QTest::newRow("dotless i") << u"\u0131tem"_qs << u"ITEM"_qs;
        QTest::newRow("final sigma") << u"\u03C2"_qs << u"\u03A3"_qs;
        QTest::newRow("title-case dz") << u"\u01C5"_qs << u"\u01C4"_qs;
        // The letter takes two UTF-16 units, so it has to be upper-cased as a pair; looked at
        // singly, neither half has an upper case.
        QTest::newRow("beyond the basic plane") << u"a\U00010428b"_qs << u"A\U00010400B"_qs;
        QTest::newRow("lone surrogates stay") << u"a"_qs + QChar(0xD801) + u"b"_qs + QChar(0xDC28)
                                              << u"A"_qs + QChar(0xD801) + u"B"_qs + QChar(0xDC28);
    }
    void upperCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QCOMPARE(ucase(text), upper);
        // The same rows go through the call with a view, which must agree with the one that takes
        // a string.
        QCOMPARE(ucase(QStringView(text)), upper);
        QVERIFY(equalsCI(upper, text));
    }

    // Every character upper-cased keeps its length and is still the same letter without regard
    // to case, so a name upper-cased finds the name it came from.
    void upperCaseOfEveryCharacter()
    {
        // Characters that fail are collected and compared with an empty list at the end, so one
        // run names them all in hexadecimal.
        QStringList lost;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            // Surrogate codes are halves of pairs and no characters; lone ones have a row in the
            // table above.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QString text = QString::fromUcs4(&c, 1);
            // The upper-cased letter is searched for behind a "#", so it must be found at position
            // 2, and at the same length as the original.
            const QString upper = ucase(text);
            if (upper.size() != text.size() || !equalsCI(upper, text) || !equalsCI(text, upper)
                || instrCI(u"#"_qs + text, upper, 2) != 2 || !containsCI(text, upper))
                lost << QString::number(uint(c), 16);
        }
        QCOMPARE(lost, QStringList());
    }

    // Names compared without regard to case, as file names, settings keys and routine labels are.
    void caseBlindNames_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("sharp s upper-cased") << u"GRÖßE.TWM"_qs << u"Größe.twm"_qs << true;
        QTest::newRow("sharp s lower-cased") << u"größe"_qs << u"GRÖßE"_qs << true;
        // "ẞ" is its own upper case, as "ß" is: they are two letters to the rule.
        QTest::newRow("capital sharp s") << u"STRA\u1E9EE"_qs << u"straße"_qs << false;
        QTest::newRow("capital sharp s and sharp s") << u"\u1E9EQ"_qs << u"\u00DFq"_qs << false;
        QTest::newRow("capital sharp s in both") << u"\u1E9Eq"_qs << u"\u1E9EQ"_qs << true;
        QTest::newRow("sharp s is not SS") << u"\u00DF"_qs << u"SS"_qs << false;
        QTest::newRow("SS is not sharp s") << u"GRÖSSE"_qs << u"Größe"_qs << false;
        QTest::newRow("ligature fi") << u"\uFB01LTER"_qs << u"\uFB01lter"_qs << true;
        QTest::newRow("FI is not the ligature") << u"FILTER"_qs << u"\uFB01lter"_qs << false;
        QTest::newRow("dotless i upper-cased") << u"ITEM"_qs << u"\u0131tem"_qs << true;
        QTest::newRow("dotless i lower") << u"item"_qs << u"\u0131tem"_qs << true;
        QTest::newRow("dotless i in the text") << u"\u0131tem"_qs << u"ITEM"_qs << true;
        QTest::newRow("dotless i name") << u"\u0131x"_qs << u"IX"_qs << true;
        QTest::newRow("long s") << u"\u017Fet"_qs << u"SET"_qs << true;
        QTest::newRow("dotted capital I") << u"\u0130"_qs << u"i"_qs << false;
        QTest::newRow("beyond the basic plane") << u"\U00010400"_qs << u"\U00010428"_qs << true;
        // The Kelvin sign is upper case already: no "k" upper-cases to it.
        QTest::newRow("Kelvin sign") << u"\u212A"_qs << u"k"_qs << false;
        QTest::newRow("Kelvin sign and K") << u"\u212A"_qs << u"K"_qs << false;
        QTest::newRow("other letters") << u"abc"_qs << u"abd"_qs << false;
    }
    void caseBlindNames()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // The table is checked against the rule first; the functions below then have to follow it,
        // in both orders and at each place in a text.
        QCOMPARE(ucase(a) == ucase(b), same);  // the rule itself
        QCOMPARE(equalsCI(a, b), same);
        QCOMPARE(equalsCI(b, a), same);
        QCOMPARE(containsCI(u"x "_qs + a + u" y"_qs, b), same);
        // In "x " + a + " y " + a the first match starts at the third character, and the search
        // from the second one must not miss it or go on to the later one.
        QCOMPARE(instrCI(u"x "_qs + a + u" y "_qs + a, b, 2), same ? 3 : 0);
        QCOMPARE(startsWithCI(a + u" y"_qs, b), same);
        QCOMPARE(endsWithCI(u"x "_qs + a, b), same);
        // Both occurrences are replaced, or the text comes back untouched.
        QCOMPARE(replacedCI(u"x "_qs + a + u" y "_qs + a, b, u"#"), same ? u"x # y #"_qs : u"x "_qs + a + u" y "_qs + a);
    }

    // Where Qt's folding compare and the upper-casing rule part, the rule answers: each
    // character against its folded and lower-case forms, alone and within a name.
    void caseBlindIsUpperCaseOfEveryCharacter()
    {
        QStringList parted;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QString text = QString::fromUcs4(&c, 1);
            // These are the partners a folding comparison would treat as equal, so the places
            // where it departs from the upper-case rule are among them.
            for (const QString& other : {text.toCaseFolded(), text.toLower(), ucase(text)}) {
                const bool same = ucase(text) == ucase(other);
                // Letters on both sides make sure that the answer is the same when the character
                // stands within a name.
                const QString name = u"a"_qs + text + u"b"_qs;
                if (equalsCI(text, other) != same || equalsCI(u"A"_qs + other + u"B"_qs, name) != same
                    || containsCI(name, other) != same || startsWithCI(text, other) != same
                    || endsWithCI(name, other + u"b"_qs) != same)
                    parted << QString::number(uint(c), 16) + u'/' + other;
            }
        }
        QCOMPARE(parted, QStringList());
    }

    // The case-blind replace takes each occurrence the case-blind search finds, left to right.
    void replacedCaseBlind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result");
        QTest::newRow("every case") << "(ER)a(er)b(Er)" << "(ER)" << "\r" << "\ra\rb\r";
        QTest::newRow("removed") << "COM3" << "com" << "" << "3";
        QTest::newRow("absent") << "abc" << "x" << "y" << "abc";
        QTest::newRow("empty search") << "abc" << "" << "x" << "abc";
        // The search goes on behind the two letters just replaced, so one "a" is left over: "aaa"
        // becomes "ba".
        QTest::newRow("not overlapping") << "aaa" << "AA" << "b" << "ba";
        // The text put in is not searched again. Otherwise the new "aa" would match "A" without
        // end.
        QTest::newRow("replacement holds the text") << "ab" << "A" << "aa" << "aab";
        QTest::newRow("dotless i") << u"(M\u0131)"_qs << "(MI)" << "x" << "x";
        QTest::newRow("sharp s stays apart") << u"\u1E9E\u00DF"_qs << u"\u00DF"_qs << "s" << u"\u1E9Es"_qs;
        // The match is two UTF-16 units long and has to be replaced whole.
        QTest::newRow("beyond the basic plane") << u"a\U00010428b"_qs << u"\U00010400"_qs << "-" << "a-b";
    }
    void replacedCaseBlind()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, result);
        QCOMPARE(replacedCI(text, from, to), result);
    }

    // The prefix and suffix tests of the rule.
    void startsAndEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("ends");
        QTest::newRow("both") << "ab" << "AB" << true << true;
        QTest::newRow("start") << "!math x" << "!MATH" << true << false;
        QTest::newRow("end") << "6:00 pm" << "PM" << false << true;
        QTest::newRow("longer part") << "a" << "AB" << false << false;
        // An empty part starts and ends every text, as with Qt's own prefix and suffix tests.
        QTest::newRow("empty part") << "a" << "" << true << true;
        QTest::newRow("dotless i") << u"\u0131nit:"_qs << "INIT:" << true << true;
        QTest::newRow("Kelvin sign") << u"\u212Am"_qs << "KM" << false << false;
        QTest::newRow("beyond the basic plane") << u"\U00010428x"_qs << u"\U00010400"_qs << true << false;
    }
    void startsAndEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, starts);
        QFETCH(bool, ends);
        QCOMPARE(startsWithCI(text, part), starts);
        QCOMPARE(endsWithCI(text, part), ends);
        // The functions must answer as if both texts had been upper-cased first, whatever shorter
        // way they take.
        QCOMPARE(ucase(text).startsWith(ucase(part)), starts);
        QCOMPARE(ucase(text).endsWith(ucase(part)), ends);
    }

    // The same reader as in dateValue, here with a default year and with the serials themselves as
    // results, so fractions of a second can be checked.
    void dateValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        // Half past ten is 10.5 of 24 hours, so the serial is 0.4375.
        QTest::newRow("time") << "10:30:00" << true << 10.5 / 24;
        QTest::newRow("time without seconds") << " 6:00 " << true << 0.25;
        QTest::newRow("pm") << "6:00 PM" << true << 0.75;
        // Twelve in the morning is hour 0 and not hour 12.
        QTest::newRow("12 am") << "12:00:00AM" << true << 0.0;
        QTest::newRow("date") << "01/01/2000" << true << 36526.0;
        QTest::newRow("two-digit year 99") << "12/31/99" << true << 36525.0;
        // January 1, 2000 is 36526; 29 years of 365 days and 8 leap days later is 47119.
        QTest::newRow("two-digit year 29") << "1/1/29" << true << 47119.0;
        QTest::newRow("date and time") << "1/2/2000 18:00:00" << true << 36527.75;
        QTest::newRow("year first") << "2000-01-01" << true << 36526.0;
        // 36526 plus 31 days of January and 29 of February in the leap year 2000.
        QTest::newRow("no year") << "3/1" << true << 36586.0;  // default year 2000
        // Before the base day the time is counted away from zero: the day is -1 and the quarter of
        // a day is taken off it, giving -1.25 and not -0.75.
        QTest::newRow("before the base day") << "12/29/1899 06:00" << true << -1.25;
        QTest::newRow("base day") << "12/30/1899" << true << 0.0;
        QTest::newRow("bad month") << "13/01/2000" << false << 0.0;
        QTest::newRow("bad day") << "02/30/2000" << false << 0.0;
        QTest::newRow("bad minutes") << "10:60" << false << 0.0;
        QTest::newRow("hour 24") << "24:00" << false << 0.0;
        QTest::newRow("number") << "5" << false << 0.0;
        QTest::newRow("word") << "soon" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("trailing word") << "10:00 x" << false << 0.0;
        // The hundredths the stamps and the data log write after the seconds.
        QTest::newRow("hundredths") << "12/05/26 10:00:12.50" << true
                                    << dateSerial(QDateTime(QDate(2026, 12, 5), QTime(10, 0, 12, 500)));
        // Ten hours are 36000 seconds, plus 4.07, divided by the 86400 seconds of a day.
        QTest::newRow("hundredths, time alone") << "10:00:04.07" << true << 36004.07 / 86400;
        QTest::newRow("tenths") << "10:00:12.5" << true << 36012.5 / 86400;
        // The fraction of a second follows the time's sign: 21600.5 seconds are added to the 1
        // before the whole is made negative.
        QTest::newRow("hundredths before the base day") << "12/29/1899 06:00:00.50" << true << -(1 + 21600.5 / 86400);
        QTest::newRow("hundredths and pm") << "6:00:01.25 PM" << true << 64801.25 / 86400;
        // A fraction is accepted behind seconds only; after the minutes alone it makes the text no
        // date.
        QTest::newRow("a fraction without seconds") << "10:00.50" << false << 0.0;
        QTest::newRow("a fraction of four digits") << "10:00:12.5000" << false << 0.0;
        QTest::newRow("a point without digits") << "10:00:12." << false << 0.0;
        QTest::newRow("a fraction with a letter") << "10:00:12.5x" << false << 0.0;
    }
    void dateValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        const auto d = tw::dateValue(text, 2000);
        QCOMPARE(d.has_value(), ok);
        if (ok)
            QCOMPARE(*d, expected);
    }

    void dateValueForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thirty minutes") << 1.0 / 48 << "mm/dd/yy hh:mm:ss" << "12/30/99 00:30:00";
        QTest::newRow("time of day") << 0.4375 << "hh:mm:ss" << "10:30:00";
        // For a serial between -1 and 0 the day is still day 0, and the time is the fraction
        // without its sign, so this reads 00:30 and not 23:30.
        QTest::newRow("negative fraction is a time") << -1.0 / 48 << "hh:mm:ss" << "00:30:00";
        // The reverse of the reader's -1.25: day -1 is December 29, and the fraction .25 is 06:00.
        QTest::newRow("before the base day") << -1.25 << "mm/dd/yyyy hh:mm" << "12/29/1899 06:00";
        // The missing part is under a hundred-thousandth of a second, so the value rounds up, and
        // the date has to move on together with the time.
        QTest::newRow("a hair below midnight") << 36526.0 - 1e-10 << "mm/dd/yy hh:mm:ss" << "01/01/00 00:00:00";
    }
    void dateValueForms()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(format(value, pattern), expected);
    }

    void hexForms()
    {
        QCOMPARE(hexText(255), QStringLiteral("FF"));
        QCOMPARE(hexText(0), QStringLiteral("0"));
        // Negative numbers are written as their 32-bit pattern, and leadingHex32 below turns the
        // same eight digits back into -1.
        QCOMPARE(hexText(-1), QStringLiteral("FFFFFFFF"));
        // Written as a difference because 2147483648 is not an int, so the lowest int cannot be
        // written directly as one.
        QCOMPARE(hexText(-2147483647 - 1), QStringLiteral("80000000"));
        QCOMPARE(leadingHex32(u"FF").value(), 255);
        QCOMPARE(leadingHex32(u"ffff").value(), 65535);
        QCOMPARE(leadingHex32(u"FFFFFFFF").value(), -1);
        QCOMPARE(leadingHex32(u"0000000010").value(), 16);  // leading zeros are not digits that count
        QCOMPARE(leadingHex32(u"1Fz9").value(), 31);
        // Without a digit the answer is 0, as for an empty text. No value is kept for numbers that
        // need more than 32 bits, as the last line shows.
        QCOMPARE(leadingHex32(u"xyz").value(), 0);
        QCOMPARE(leadingHex32(u"").value(), 0);
        QVERIFY(!leadingHex32(u"100000000").has_value());
    }

    void codeOrder()
    {
        // Codes are compared one character at a time, so the 1 in "10a" comes before the 9; the
        // size of the numbers plays no part.
        QVERIFY(compareCodes(u"10a", u"9") < 0);
        QVERIFY(compareCodes(u"B", u"a") < 0);  // upper case before lower case
        // Where one text is the beginning of the other, the shorter one comes first.
        QVERIFY(compareCodes(u"ab", u"a") > 0);
        QCOMPARE(compareCodes(u"abc", u"abc"), 0);
        // Code-page order, not Unicode order: the euro sign (128) sorts below e-acute (233).
        QVERIFY(compareCodes(QString(QChar(0x20AC)), QString(QChar(0x00E9))) < 0);
        QVERIFY(compareCodes(QString(QChar(0x20AC)), u"z") > 0);
    }

    void codePage()
    {
        QCOMPARE(charCode(QChar(u'A')), 65);
        QCOMPARE(charFromCode(65), QChar(u'A'));
        // In this code page 128 is the euro sign, U+20AC, so a character's code is not simply its
        // Unicode number; for e-acute both are 233.
        QCOMPARE(charFromCode(128), QChar(0x20AC));
        QCOMPARE(charCode(QChar(0x20AC)), 128);
        QCOMPARE(charCode(QChar(0x00E9)), 233);
        // All 256 byte values in one text, the zero byte among them, so the conversion has to go
        // by length and not stop at a zero.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(toBytes(fromBytes(all)), all);  // every device byte survives the round trip
    }

    // The "ASCII Error Trap" judges a character by its single-byte code.
    void trapRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << false;
        // 127 is the last code that passes.
        QTest::newRow("plain ASCII up to code 127") << u"!TITL a~\x7f"_qs << false;
        QTest::newRow("CR and LF pass") << "a\r\nb\n" << false;
        QTest::newRow("code 10 passes, code 9 (tab) does not") << "a\tb" << true;
        QTest::newRow("a control code below 9") << u"a\x01"_qs << true;
        // The euro sign's code is 128, the first one refused. Its Unicode number plays no part.
        QTest::newRow("the code page's first code above 127") << u"\u20ac"_qs << true;
        QTest::newRow("letters beyond ASCII") << u"Gr\u00f6\u00dfe"_qs << true;
        QTest::newRow("degree sign") << u"5 \u00b0C"_qs << true;
        QTest::newRow("without a single-byte code: held as \"?\"") << u"\u0394t"_qs << false;
    }
    void trapRefuses()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(trapRefusesAny(text), refused);
    }

    // A file keeps a text as typed only when every character has a single-byte code (a pair of
    // surrogates is named whole) and, in a field of a comma-separated line, no comma stands.
    void unstorableReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("commaFree");
        QTest::addColumn<QString>("uncoded");
        QTest::addColumn<QString>("reason");
        // The pieces of the expected message are put together around the character, so each row
        // states only the character to be named.
        const QString noChar = u" cannot contain \""_qs;
        const QString why = u"\": files cannot hold that character."_qs;
        QTest::newRow("empty") << "" << true << "" << "";
        QTest::newRow("plain, question mark included") << "Go? now" << true << "" << "";
        QTest::newRow("letters of the code page") << u"Caf\u00e9 \u20ac \u0178 \u00ff"_qs << true << "" << "";
        // The field rule and the character rule are separate: the text has no character without a
        // code, so the second column stays empty although a reason is given.
        QTest::newRow("comma in a field") << "Hi, banner" << true << "" << "A caption cannot contain a comma.";
        QTest::newRow("comma where one may stand") << "Hi, banner" << false << "" << "";
        QTest::newRow("Greek letter") << u"\u0394t"_qs << false << u"\u0394"_qs << u"A caption"_qs + noChar + u"\u0394"_qs + why;
        QTest::newRow("first of several") << u"a\u2192b\u0394"_qs << false << u"\u2192"_qs
                                          << u"A caption"_qs + noChar + u"\u2192"_qs + why;
        // The face is a pair of surrogates. Naming the first half alone would put a broken
        // character into the message.
        QTest::newRow("beyond the basic plane, whole") << u"ok \U0001F600"_qs << false << u"\U0001F600"_qs
                                                       << u"A caption"_qs + noChar + u"\U0001F600"_qs + why;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false << QString(QChar(0xD800))
                                        << u"A caption"_qs + noChar + QString(QChar(0xD800)) + why;
        // Both faults are present. The message speaks of the comma, while firstUncodedChar, which
        // knows nothing of commas, still finds the Greek letter.
        QTest::newRow("comma told first") << u"a,\u0394"_qs << true << u"\u0394"_qs << "A caption cannot contain a comma.";
    }
    void unstorableReason()
    {
        QFETCH(QString, text);
        QFETCH(bool, commaFree);
        QFETCH(QString, uncoded);
        QFETCH(QString, reason);
        QCOMPARE(firstUncodedChar(text), uncoded);
        QCOMPARE(tw::unstorableReason(u"A caption"_qs, text, commaFree), reason);
        // What it finds is what the bytes would lose.
        QCOMPARE(fromBytes(toBytes(text)) == text, uncoded.isEmpty());
    }

    void variantText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QVariant() << "";
        QTest::newRow("whole number") << QVariant(5.0) << "5";
        QTest::newRow("fraction") << QVariant(-0.25) << "-0.25";
        QTest::newRow("large") << QVariant(1e16) << "1E+16";
        QTest::newRow("true") << QVariant(true) << "True";
        QTest::newRow("false") << QVariant(false) << "False";
        // Text is passed on as it stands: neither the blanks nor the closing zero are lost, as
        // they would be if it were read as a number.
        QTest::newRow("text as it stands") << QVariant(QStringLiteral(" 1.50 ")) << " 1.50 ";
        QTest::newRow("integer") << QVariant(qint64(42)) << "42";
        // A bar's value read back is single precision: its text is the single's, not the
        // digits of its double widening.
        QTest::newRow("single") << QVariant(12.3f) << "12.3";
    }
    void variantText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(tw::variantText(value), text);
    }

    void crLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        // The pair counts as one break, so it has to be recognised before a single LF is;
        // otherwise the CR would stay and the LF would add a second one.
        QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\rb\r";
        QTest::newRow("LF alone") << "a\nb\n" << "a\rb\r";
        QTest::newRow("CR alone stays") << "a\rb" << "a\rb";
        QTest::newRow("mixed") << "a\r\nb\nc\rd" << "a\rb\rc\rd";
        // In this order the two characters are no pair, so each is a break of its own.
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << "a\r\rb";
        QTest::newRow("blank line in CR LF") << "a\r\n\r\nb" << "a\r\rb";
        QTest::newRow("empty") << "" << "";
    }
    void crLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        QCOMPARE(tw::crLineBreaks(text), lines);
    }

    void lineBreaksAs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("line");
        // The mark is a backslash and an n, two characters, and not a line feed.
        QTest::newRow("CR LF is one break") << "a\r\nb" << "\\n" << "a\\nb";
        QTest::newRow("CR alone") << "a\rb" << "(ER)" << "a(ER)b";
        QTest::newRow("LF alone") << "a\nb" << " " << "a b";
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << " " << "a  b";
        // Breaks at the very start and end are marked as well, not trimmed, so the number of lines
        // can still be told.
        QTest::newRow("breaks at both ends") << "\r\na\n" << "(ER)" << "(ER)a(ER)";
        QTest::newRow("no break") << "a b" << "(ER)" << "a b";
    }
    void lineBreaksAs()
    {
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(QString, line);
        QCOMPARE(tw::lineBreaksAs(text, mark), line);
    }
};

// The class with Q_OBJECT stands in a source file, so what moc generates for it has to be included
// below, behind the class.
QTEST_MAIN(TstTextNum)
#include "tst_textnum.moc"
