#include "TestApp.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceiveQueue.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
// The whole-buffer rules as plain string operations: the reference the buffer must match.
QString joinRef(QString s) { return s.replace(QLatin1String("(;)\r"), QLatin1String("(ER)")); }
QString lfRef(QString s) { return s.remove(u'\n'); }
}  // namespace

class TstReceiveBuffer : public QObject {
    Q_OBJECT
private slots:
    // Random writes, takes and whole-buffer rules, checked step by step against plain strings.
    // The alphabet is made of the characters the rules look at, so that matches form across
    // every kind of seam (front writes, back writes, deleted LFs, taken lines).
    void incrementalRulesMatchWholeBuffer()
    {
        const QStringList pieces = {u"(;)"_qs, u"\r"_qs, u"\n"_qs, u"("_qs, u";"_qs, u")"_qs, u"ab"_qs,
                                    u"(;"_qs, u")\r"_qs, u"\n)\r"_qs, u"(;\n"_qs, u"x,1"_qs};
        // A fresh seed each run, or the one in TW_TEST_SEED to replay a failure; a failing run
        // prints its seed.
        bool fixed = false;
        const quint32 seed = qEnvironmentVariable("TW_TEST_SEED").toUInt(&fixed);
        const quint32 used = fixed ? seed : QRandomGenerator::global()->generate();
        struct SeedOnFailure {
            quint32 seed;
            ~SeedOnFailure()
            {
                if (QTest::currentTestFailed())
                    qWarning("receive buffer: replay with TW_TEST_SEED=%u", seed);
            }
        } report{used};
        QRandomGenerator generator(used);
        auto* rng = &generator;
        for (int round = 0; round < 300; ++round) {
            ReceiveBuffer buf;
            QString ref;
            auto randomText = [&] {
                QString t;
                const int n = int(rng->bounded(1, 8));
                for (int i = 0; i < n; ++i)
                    t += pieces[int(rng->bounded(pieces.size()))];
                if (rng->bounded(20) == 0)
                    t += QString(int(rng->bounded(200, 3000)), u'z');  // big writes force rebuilds
                return t;
            };
            for (int step = 0; step < 200; ++step) {
                const int op = int(rng->bounded(10));
                QString opName;
                switch (op) {
                case 0:
                case 1: {
                    const QString t = randomText();
                    buf.append(t);
                    ref += t;
                    opName = "append";
                    break;
                }
                case 2:
                case 3: {
                    const QString t = randomText();
                    buf.prepend(t);
                    ref.prepend(t);
                    opName = "prepend";
                    break;
                }
                case 4: {
                    const qsizetype n = ref.isEmpty() ? 0 : rng->bounded(ref.size() + 1);
                    QCOMPARE(buf.takeFront(n), ref.left(n));
                    ref.remove(0, n);
                    opName = "take";
                    break;
                }
                case 5: {
                    const qsizetype cr = buf.indexOf(u'\r');
                    QCOMPARE(cr, ref.indexOf(u'\r'));
                    if (cr >= 0) {
                        buf.dropFront(cr + 1);
                        ref.remove(0, cr + 1);
                    }
                    opName = "line";
                    break;
                }
                case 6:
                    buf.joinContinuations();
                    ref = joinRef(ref);
                    opName = "join";
                    break;
                case 7:
                    buf.deleteLineFeeds();
                    ref = lfRef(ref);
                    opName = "lf";
                    break;
                case 8:
                    if (rng->bounded(10) == 0) {
                        buf.clear();
                        ref.clear();
                    } else if (rng->bounded(10) == 0) {
                        const QString t = randomText();
                        buf.setText(t);
                        ref = t;
                    }
                    opName = "reset";
                    break;
                case 9: {
                    const QString t = randomText();
                    buf.appendLines(t);
                    qsizetype at = ref.lastIndexOf(u'\r') + 1;
                    while (at > 0 && at < ref.size() && ref.at(at) == u'\n')
                        ++at;
                    ref.insert(at, t);
                    opName = "appendLines";
                    break;
                }
                }
                if (buf.text() != ref)
                    QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3").arg(round).arg(step).arg(opName)));
                QCOMPARE(buf.length(), ref.size());
                QCOMPARE(buf.lastIndexOf(u'\r'), ref.lastIndexOf(u'\r'));
            }
        }
    }

    // A backlog large enough that consumed text is dropped from storage and front writes that
    // do not fit rebuild it: the content stays exact through both.
    void largeBacklogStaysExact()
    {
        ReceiveBuffer buf;
        QString ref;
        for (int i = 0; i < 15000; ++i) {
            const QString l = QStringLiteral("%1,%2%3\r\n").arg(i).arg(i % 7).arg(i % 5 == 0 ? "(;)" : "");
            buf.append(l);
            ref += l;
        }
        int taken = 0;
        for (int turn = 0; turn < 10000; ++turn) {
            buf.joinContinuations();
            const qsizetype cr = buf.indexOf(u'\r');
            QVERIFY(cr >= 0);
            const QString line = buf.takeFront(cr + 1);
            ++taken;
            if (turn % 97 == 0)
                buf.prepend(QStringLiteral("!QADD %1\r\n").arg(turn));
            if (turn % 1009 == 0)
                buf.prepend(QString(5000, u'p') + u"(;)"_qs);
            if (turn % 3 == 0)
                buf.append(u"\n9,9\r"_qs);
            buf.deleteLineFeeds();
            Q_UNUSED(line);
        }
        // Replay the same operations on plain strings.
        for (int turn = 0; turn < 10000; ++turn) {
            ref = joinRef(ref);
            const qsizetype cr = ref.indexOf(u'\r');
            ref.remove(0, cr + 1);
            if (turn % 97 == 0)
                ref.prepend(QStringLiteral("!QADD %1\r\n").arg(turn));
            if (turn % 1009 == 0)
                ref.prepend(QString(5000, u'p') + u"(;)"_qs);
            if (turn % 3 == 0)
                ref += u"\n9,9\r"_qs;
            ref = lfRef(ref);
        }
        QCOMPARE(taken, 10000);
        QCOMPARE(buf.length(), ref.size());
        QVERIFY(buf.text() == ref);
    }

    void joinAcrossWrites()
    {
        ReceiveBuffer buf;
        buf.append(u"A(;)\rB\r"_qs);
        buf.joinContinuations();
        QCOMPARE(buf.text(), u"A(ER)B\r"_qs);
        // "(;)" arriving first and its CR in the next chunk still joins.
        buf.append(u"C(;)"_qs);
        buf.joinContinuations();
        buf.append(u"\rD\r"_qs);
        buf.joinContinuations();
        QCOMPARE(buf.text(), u"A(ER)B\rC(ER)D\r"_qs);
        // Deleting an LF brings "(;)" and its CR together; the next join sees it.
        buf.setText(u"E(;)\n\rF\r"_qs);
        buf.joinContinuations();
        QCOMPARE(buf.text(), u"E(;)\n\rF\r"_qs);
        buf.deleteLineFeeds();
        buf.joinContinuations();
        QCOMPARE(buf.text(), u"E(ER)F\r"_qs);
    }

    void frontWritesReuseConsumedRoom()
    {
        ReceiveBuffer buf;
        QString lines;
        for (int i = 0; i < 1000; ++i)
            lines += QStringLiteral("%1,2\r").arg(i);
        buf.append(lines);
        QCOMPARE(buf.takeFront(buf.indexOf(u'\r') + 1), u"0,2\r"_qs);
        buf.prepend(u"!X\r"_qs);
        QCOMPARE(buf.takeFront(3), u"!X\r"_qs);
        QCOMPARE(buf.takeFront(4), u"1,2\r"_qs);
        QVERIFY(buf.text().startsWith(u"2,2\r"_qs));
        QVERIFY(!buf.isBlank());
        buf.setText(u"   "_qs);
        QVERIFY(buf.isBlank());
    }

    void writers_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("braces");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("after");
        QTest::newRow("addRaw on empty") << "" << false << "addRaw" << "X" << "X\r\n";
        QTest::newRow("addRaw deletes (ER)") << "" << false << "addRaw" << "a(ER)b" << "ab\r\n";
        QTest::newRow("addRaw in front of a partial line")
            << "10,2" << false << "addRaw" << "!RSET" << "!RSET\r\n10,2";
        QTest::newRow("addRaw empty text") << "1\r" << false << "addRaw" << "" << "\r\n1\r";
        QTest::newRow("addRaw in brace mode") << "" << true << "addRaw" << "a\rb(ER)c" << "{ab\rc}\r";
        QTest::newRow("Queue is addRaw") << "z\r" << false << "Queue" << "q(ER)" << "q\r\nz\r";
        QTest::newRow("QueueFront keeps (ER)") << "z\r" << false << "QueueFront" << "a(ER)b" << "a(ER)b\rz\r";
        QTest::newRow("QueueBack on empty") << "" << false << "QueueBack" << "t" << "\r\nt\r\n";
        QTest::newRow("QueueBack closes a partial line") << "5," << false << "QueueBack" << "t" << "5,\r\nt\r\n";
        QTest::newRow("appendLines on empty") << "" << false << "appendLines" << "t\r\n" << "t\r\n";
        QTest::newRow("appendLines after the last line") << "a\rb\r" << false << "appendLines" << "t\r\n" << "a\rb\rt\r\n";
        QTest::newRow("appendLines before a partial line")
            << "a\r10,2" << false << "appendLines" << "t\r\n" << "a\rt\r\n10,2";
        QTest::newRow("appendLines before a lone partial line") << "10," << false << "appendLines" << "t\r\n" << "t\r\n10,";
        QTest::newRow("appendLines after a line end with LFs")
            << "a\r\n\nb" << false << "appendLines" << "t\r\n" << "a\r\n\nt\r\nb";
        QTest::newRow("appendLines before a partial line starting with LF")
            << "\nb" << false << "appendLines" << "t\r\n" << "t\r\n\nb";
    }
    void writers()
    {
        QFETCH(QString, before);
        QFETCH(bool, braces);
        QFETCH(QString, op);
        QFETCH(QString, arg);
        QFETCH(QString, after);
        TestApp t;
        t->state().bracecheck = braces;
        t->rawdatain().setText(before);
        if (op == u"addRaw")
            addRaw(t.app(), arg);
        else if (op == u"Queue")
            Queue(t.app(), arg);
        else if (op == u"QueueFront")
            QueueFront(t.app(), arg);
        else if (op == u"appendLines")
            t->rawdatain().appendLines(arg);
        else
            QueueBack(t.app(), arg);
        QCOMPARE(t->rawdatain().text(), after);
    }

    void laterFrontWriteRunsFirst()
    {
        TestApp t;
        addRaw(t.app(), u"X"_qs);
        addRaw(t.app(), u"Y"_qs);
        QCOMPARE(t->rawdatain().text(), u"Y\r\nX\r\n"_qs);
    }
};

QTEST_MAIN(TstReceiveBuffer)
#include "tst_receivebuffer.moc"
