/*
 * Table-driven Qt tests that pin the results of mathOperate and applyPutBack. Each _data slot
 * fills rows that Qt Test feeds one at a time to the slot of the same name, which builds a fresh
 * MathArgs, runs the operator and compares the outcome. Outcomes come in three forms: a value, a
 * result with matched false, or a thrown RunError whose kind is compared as an int. The rows
 * double as the specification of how operand texts are classified as numbers, dates or plain text,
 * since the same operator behaves differently for each class.
 */
#include "core/RunError.h"
#include "macro/MathOps.h"

#include <QtTest>

using namespace tw;

namespace {
// Both markers share the int failure column with the RunError kinds, so neither may equal the
// number of a kind used in a row.
constexpr int kOk = -1;
constexpr int kNoMatch = -2;
// Stands for a B that was not assigned, which differs from an empty one: a time plus unset B
// returns the time, while a time plus "" fails with WrongType.
const QString kUnset = QStringLiteral("<unset>");
}  // namespace

class TstMathOps : public QObject {
    Q_OBJECT
private slots:
    // Operator, A, B (kUnset: no step has set it), result text or outcome.
    void operators_data()
    {
        // The column names must match the QFETCH names in operators(), and their order must match
        // the streaming order in the row helper.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("failure");  // kOk, kNoMatch or a RunError kind

        // The default of kOk lets rows that succeed omit the last argument; rows that fail pass an
        // empty expected text, which is then not compared.
        auto row = [](const char* name, const char* op, const QString& a, const QString& b,
                      const QString& expected, int failure = kOk) {
            QTest::newRow(name) << QString::fromUtf8(op) << a << b << expected << failure;
        };
        // Assignment
        row("= number", "=", "05.50", kUnset, "5.5");
        row("= text", "=", "hello", kUnset, "hello");
        // After trimming, a lone & yields args.target, which operators() sets to 7.
        row("= pointer sign", "=", " & ", kUnset, "7");
        row("= hex text", "=", "&H10", kUnset, "16");
        // A text beyond a double's range is no numeric text.
        row("= beyond a double stays text", "=", "1e400", kUnset, "1e400");
        // Arithmetic
        row("* ", "*", "2.5", "4", "10");
        row("* unset B reads 0", "*", "3", kUnset, "0");
        // The product would be 1E600, past the double limit of about 1.8E308, so an error is
        // expected rather than infinity.
        row("* overflow", "*", "1E300", "1E300", "", RunError::Overflow);
        // INT rounds down instead of cutting the fraction: -2.5 becomes -3, not -2.
        row("INT negative", "INT", "-2.5", kUnset, "-3");
        row("INT lower case", "int", "2.9", kUnset, "2");
        row("/", "/", "7", "2", "3.5");
        row("/ by zero", "/", "7", "0", "", RunError::DivisionByZero);
        row("0 / 0", "/", "0", "0", "", RunError::DivisionByZero);
        row("+ numbers", "+", "2", "3", "5");
        // Only the leading number of B counts: "3,*,2" reads as 3, so the sum is 8 and the rest is
        // ignored.
        row("+ B number value stops at comma", "+", "5", "3,*,2", "8");
        row("+ text join", "+", "abc", "def", "abcdef");
        row("+ text and unset", "+", "abc", kUnset, "abc");
        // A decides between adding and joining. With a numeric A the text "x" contributes 0; with
        // a text A, as in the next row, the two are joined.
        row("+ numeric A, text B", "+", "5", "x", "5");
        row("+ A beyond a double joins", "+", "1e400", "1", "1e4001");
        row("+ times", "+", "10:00:00", "00:30:00", "10:30:00");
        // Adding one hour to 23:30 crosses midnight, so day, month and year all roll over.
        row("+ date and time", "+", "12/31/99 23:30:00", "01:00:00", "01/01/00 00:30:00");
        row("+ time and non-date", "+", "10:00:00", "abc", "", RunError::WrongType);
        row("+ time and empty", "+", "10:00:00", "", "", RunError::WrongType);
        row("+ time and unset", "+", "10:00:00", kUnset, "10:00:00");
        row("- numbers", "-", "2", "3", "-1");
        // Subtracting text removes each occurrence of B, so both b's go, not just the first.
        row("- text delete", "-", "abcabc", "b", "acac");
        row("- text case-sensitive", "-", "abcABC", "b", "acABC");
        row("- text empty B", "-", "abc", "", "abc");
        row("- times", "-", "10:30:00", "10:00:00", "00:30:00");
        // The half hour is printed as a date because the operands carry one. Day zero of this date
        // count is 12/30/1899, hence the 12/30/99 in front.
        row("- times long form", "-", "1/1/2000 10:30:00", "1/1/2000 10:00:00", "12/30/99 00:30:00");
        // The minus sign gives the size of the gap whatever the order, whereas DT below keeps the
        // sign.
        row("- times backwards", "-", "10:00:00", "10:30:00", "00:30:00");
        // DT is B minus A in seconds: one minute and five seconds give 65, and a B one day earlier
        // gives -86400.
        row("DT", "DT", "10:00:00", "10:01:05", "65");
        row("DT backwards", "DT", "1/2/2000", "1/1/2000", "-86400");
        row("DT not a date", "DT", "10:00:00", "soon", "", RunError::WrongType);
        row("POW", "POW", "2", "10", "1024");
        row("POW undefined", "POW", "-8", "0.5", "", RunError::InvalidArgument);
        row("POW overflow", "POW", "10", "400", "", RunError::Overflow);
        row("LEN", "LEN", "hello", kUnset, "5");
        row("LOG", "LOG", "8", "2", "3");
        // The logarithm of base 1 is 0 and would be the divisor, so this reports DivisionByZero
        // while a zero or negative input reports InvalidArgument.
        row("LOG base 1", "LOG", "8", "1", "", RunError::DivisionByZero);
        row("LOG of 0", "LOG", "0", "2", "", RunError::InvalidArgument);
        row("LOG base negative", "LOG", "8", "-2", "", RunError::InvalidArgument);
        row("FORMAT", "FORMAT", "3.14159", "0.00", "3.14");
        row("FORMAT pads", "FORMAT", "7", "000", "007");
        row("MIN is the greater", "MIN", "3", "7", "7");
        row("MAX is the lesser", "MAX", "3", "7", "3");
        // Positions count from the right starting at 1, so position 3 of "1234" is 2. Beyond the
        // left end the result is "0", but position 0 gives an empty text.
        row("POS last", "POS", "1234", "1", "4");
        row("POS third from right", "POS", "1234", "3", "2");
        row("POS past the text", "POS", "1234", "5", "0");
        row("POS zero", "POS", "1234", "0", "");
        row("POS negative", "POS", "1234", "-1", "", RunError::InvalidArgument);
        // Degrees use the fifteen-digit pi.
        row("SIN 30", "SIN", "30", kUnset, "0.5");
        // The shortened pi is about 3.23E-15 too small. Half of that remains at 90 degrees, so the
        // cosine is 1.6E-15 instead of 0; using a full-precision pi would break this row and the
        // next two.
        row("COS 90", "COS", "90", kUnset, "1.61554457443259E-15");
        row("COS 60", "COS", "60", kUnset, "0.500000000000001");
        row("TAN 45", "TAN", "45", kUnset, "0.999999999999998");
        row("ATN 1", "ATN", "1", kUnset, "45");
        row("SINR", "SINR", "0", kUnset, "0");
        row("COSR", "COSR", "0", kUnset, "1");
        row("ATNR", "ATNR", "1", kUnset, "0.785398163397448");
        row("LN e", "LN", "2.71828182845905", kUnset, "1");
        row("LN 0", "LN", "0", kUnset, "", RunError::InvalidArgument);
        // Bits and bases
        row("BIT 5,0", "BIT", "5", "0", "1");
        row("BIT 5,1", "BIT", "5", "1", "0");
        row("BIT 5,2", "BIT", "5", "2", "1");
        row("BIT fraction", "BIT", "5.5", "0", "0");
        // Bit 31 needs the mask 2147483648, one more than a signed 32-bit integer can hold.
        row("BIT 31 overflows", "BIT", "5", "31", "", RunError::Overflow);
        row("CHR 65", "CHR", "65", kUnset, "A");
        // Code 128 is the euro sign in Windows-1252, not U+0080; ASC must map it back to 128.
        row("CHR 128 euro", "CHR", "128", kUnset, QString(QChar(0x20AC)));
        row("CHR 256", "CHR", "256", kUnset, "", RunError::InvalidArgument);
        row("ASC A", "ASC", "ABC", kUnset, "65");
        row("ASC euro", "ASC", QString(QChar(0x20AC)), kUnset, "128");
        row("ASC empty", "ASC", "", kUnset, "", RunError::InvalidArgument);
        row("ADC 5", "ADC", "5", kUnset, "00000101");
        // Only the low eight bits are shown: 256 needs a ninth, so eight zeros remain.
        row("ADC 256", "ADC", "256", kUnset, "00000000");
        row("ADC -1", "ADC", "-1", kUnset, "11111111");
        row("DEC2BIN fraction", "DEC2BIN", "5.5", kUnset, "00000000");
        row("DEC2HEX 255", "DEC2HEX", "255", kUnset, "FF");
        // B is the exact width: FF is padded to 00FF, and 4095, which is FFF, is cut to FF. An
        // unset or empty B leaves the width alone.
        row("DEC2HEX padded", "DEC2HEX", "255", "4", "00FF");
        row("DEC2HEX cut", "DEC2HEX", "4095", "2", "FF");
        row("DEC2HEX negative", "DEC2HEX", "-1", kUnset, "FFFFFFFF");
        row("DEC2HEX empty B", "DEC2HEX", "255", "", "FF");
        row("HEX2DEC FF", "HEX2DEC", "FF", kUnset, "255");
        // Eight digits fill 32 bits and are read as signed, giving -1, while FFFF below stays
        // 65535 because it is not sign-extended from 16 bits.
        row("HEX2DEC all ones", "HEX2DEC", "FFFFFFFF", kUnset, "-1");
        row("HEX2DEC 16 bits stay positive", "HEX2DEC", " FFFF ", kUnset, "65535");
        row("HEX2DEC no digit", "HEX2DEC", "xyz", kUnset, "0");
        row("DAC 101", "DAC", "101", kUnset, "5");
        row("BIN2DEC odd digits", "BIN2DEC", "1x2", kUnset, "6");
        // In binary 12 is 1100 and 10 is 1010, giving 1000, 1110 and 0110 for the three operators.
        row("AND", "AND", "12", "10", "8");
        row("OR", "OR", "12", "10", "14");
        row("XOR", "XOR", "12", "10", "6");
        row("AND overflow", "AND", "3E9", "1", "", RunError::Overflow);
        row("MOD", "MOD", "7", "3", "1");
        // The remainder takes the sign of A: -7 is -2 times 3, minus 1.
        row("MOD negative", "MOD", "-7", "3", "-1");
        // Operands are rounded to whole numbers first: 7.5 becomes 8, and 8 mod 3 is 2. Cutting
        // the fraction would give 1.
        row("MOD halves to even", "MOD", "7.5", "3", "2");
        row("MOD by zero", "MOD", "7", "0", "", RunError::DivisionByZero);
        // The quotient 2147483648 does not fit in 32 bits, and a plain C++ int remainder is
        // undefined here, so this pair needs its own handling.
        row("MOD by -1", "MOD", "-2147483648", "-1", "0");
        row("NOT 0", "NOT", "0", kUnset, "-1");
        row("NOT 5", "NOT", "5", kUnset, "-6");
        row("INV", "INV", "2", kUnset, "3");
        // Comparisons
        row("numbers >", ">", "10", "9", "1");
        row("numbers <", "<", "10", "9", "0");
        row("numbers ==", "==", "5", "5.0", "1");
        row("numbers <>", "<>", "5", "6", "1");
        row("numbers !", "!", "5", "5", "0");
        row("numbers unset B", ">", "1", kUnset, "1");
        // "10a" is not numeric, so character codes decide: 1 comes before 9, and the answer is 0.
        row("text by codes", ">", "10a", "9", "0");
        row("text case-sensitive", "==", "Abc", "abc", "0");
        row("text trimmed", "==", " abc ", "abc", "1");
        row("text ~", "~", "Abc", "aBC", "1");
        row("text @", "@", "hello", "ell", "1");
        row("text @ missing", "@", "hello", "xyz", "0");
        row("text @ empty B", "@", "hello", "", "1");
        row("dates <", "<", "10:00:00", "10:30:00", "1");
        row("dates >=", ">=", "10:30:00", "10:30", "1");
        row("dates B not a date", "<", "10:00:00", "x", "", RunError::WrongType);
        // The operators ~ and @ exist only for text comparison. With two numbers or a time in A
        // the call returns unmatched instead of throwing.
        row("~ with numbers", "~", "5", "5", "", kNoMatch);
        row("@ with a time", "@", "10:00:00", "10", "", kNoMatch);
        row("unknown", "FOO", "1", "2", "", kNoMatch);
        row("empty operator", "", "1", "2", "", kNoMatch);
    }
    void operators()
    {
        QFETCH(QString, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QFETCH(int, failure);
        MathArgs args;
        args.A = a;
        // B is assigned only for a real operand, so unset rows exercise the default state of
        // MathArgs.
        if (b != kUnset)
            args.B = b;
        args.target = 7;
        try {
            const MathOutcome out = mathOperate(op, args);
            // Reaching this line means nothing was thrown, so a row that names a RunError kind has
            // to fail here.
            QVERIFY2(failure == kOk || failure == kNoMatch, "expected a failure");
            QCOMPARE(out.matched, failure == kOk);
            if (out.matched)
                QCOMPARE(out.value, expected);
        } catch (const RunError& e) {
            // This also catches surprises: a RunError in a kOk or kNoMatch row fails because its
            // kind does not equal the marker.
            QCOMPARE(int(e.kind()), failure);
        }
    }

    void mid_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("failure");
        // Starts count from 1, so start 2 and length 3 of "abcdef" give "bcd". Numbers out of
        // range fail with InvalidArgument, while texts that are not numeric fail with WrongType.
        QTest::newRow("middle") << "2" << "3" << "bcd" << kOk;
        QTest::newRow("past the end") << "9" << "3" << "" << kOk;
        QTest::newRow("blanks around") << " 2 " << "2" << "bc" << kOk;
        QTest::newRow("start 0") << "0" << "3" << "" << int(RunError::InvalidArgument);
        QTest::newRow("negative length") << "1" << "-1" << "" << int(RunError::InvalidArgument);
        QTest::newRow("empty length") << "1" << "" << "" << int(RunError::WrongType);
        QTest::newRow("word start") << "x" << "1" << "" << int(RunError::WrongType);
        // 1e400 is not numeric text, so the failure is WrongType rather than Overflow.
        QTest::newRow("start beyond a double") << "1e400" << "1" << "" << int(RunError::WrongType);
    }
    void mid()
    {
        QFETCH(QString, start);
        QFETCH(QString, length);
        QFETCH(QString, expected);
        QFETCH(int, failure);
        MathArgs args;
        args.A = QStringLiteral("abcdef");
        // The operator takes start and length from their own fields; B stays unset.
        args.midStart = start;
        args.midLength = length;
        try {
            const MathOutcome out = mathOperate(QStringLiteral("mid"), args);
            QCOMPARE(failure, kOk);
            QCOMPARE(out.value, expected);
        } catch (const RunError& e) {
            QCOMPARE(int(e.kind()), failure);
        }
    }

    void putBacks_data()
    {
        QTest::addColumn<QString>("op");
        // The enum travels as an int, which needs no metatype registration and prints readably
        // when a comparison fails.
        QTest::addColumn<int>("how");
        QTest::newRow("LEN") << "LEN" << int(PutBack::P1);
        QTest::newRow("SIN") << "SIN" << int(PutBack::P2);
        QTest::newRow("COS") << "COS" << int(PutBack::P1);
        QTest::newRow("INT has none") << "INT" << int(PutBack::None);
        QTest::newRow("HEX2DEC") << "HEX2DEC" << int(PutBack::P1);
        QTest::newRow("DEC2HEX has none") << "DEC2HEX" << int(PutBack::None);
        QTest::newRow("two operands") << "+" << int(PutBack::None);
    }
    void putBacks()
    {
        QFETCH(QString, op);
        QFETCH(int, how);
        MathArgs args;
        // "1" is valid input for each operator in the table, and + reads the unset B as 0. There
        // is no try block here, so a new row must not make its operator throw.
        args.A = QStringLiteral("1");
        QCOMPARE(int(mathOperate(op, args).putBack), how);
    }

    void putBackTexts()
    {
        // P1 puts the value between the target assignment and the first operand, while P2 appends
        // it as the last field. In both cases the closing carriage return must stay at the end.
        QCOMPARE(applyPutBack(QStringLiteral("!MATH %m100=%m100,5\r"), PutBack::P1, QStringLiteral("+")),
                 QStringLiteral("!MATH %m100=%m100,+,5\r"));
        QCOMPARE(applyPutBack(QStringLiteral("!MATH %m100=%m100\r"), PutBack::P2, QStringLiteral("+")),
                 QStringLiteral("!MATH %m100=%m100,+\r"));
        // With another target neither finds anything.
        QCOMPARE(applyPutBack(QStringLiteral("!MATH %m1=%m1,5\r"), PutBack::P1, QStringLiteral("+")),
                 QStringLiteral("!MATH %m1=%m1,5\r"));
    }
};

// Generates the main function that runs the slots. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp file needs its meta-object code in the same translation unit.
QTEST_MAIN(TstMathOps)
#include "tst_mathops.moc"
