#include "TestApp.h"
#include "interpreter/Interpreter.h"
#include "link/LinkOptions.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceiveQueue.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
// The whole-buffer rules as plain string operations: the reference the buffer must match.
QString joinRef(QString s) { return s.replace(QLatin1String("(;)\r"), QLatin1String("(ER)")); }
QString lfRef(QString s) { return s.remove(u'\n'); }

// Where each character of the reference came from: 'd' the link, 'f' put in front (or the
// whole text set), 'b' put at the end or among the last lines; 'F' and 'B' the same as the
// program's own lines. Kept beside the reference text, one letter per character.
struct Origins {
    QString of;
    // The last character put in front, own or not (-1 when none).
    qsizetype lastFront() const { return std::max(of.lastIndexOf(u'f'), of.lastIndexOf(u'F')); }
    // Whether the first n characters of `text` are all own text, LFs aside (one at least not
    // an LF).
    bool own(const QString& text, qsizetype n) const
    {
        if (n <= 0 || n > of.size())
            return false;
        bool any = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (text.at(i) == u'\n')
                continue;
            if (of.at(i) != u'F' && of.at(i) != u'B')
                return false;
            any = true;
        }
        return any;
    }
    // Removes the letters of the LFs of `text` (the text before the LFs are deleted).
    void dropLineFeeds(const QString& text)
    {
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i) != u'\n')
                kept += of.at(i);
        of = kept;
    }
    // First and last character the link delivered, LFs aside (-1 when none).
    std::pair<qsizetype, qsizetype> delivered(const QString& text) const
    {
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (of.at(i) == u'd' && text.at(i) != u'\n') {
                if (first < 0)
                    first = i;
                last = i;
            }
        return {first, last};
    }
    // The link's part of the text: its characters, and the lines (the text cut after each CR,
    // the last piece unfinished) that hold one of its characters other than an LF.
    ReceiveBuffer::Delivered board(const QString& text) const
    {
        ReceiveBuffer::Delivered out;
        out.characters = of.count(u'd');
        for (qsizetype start = 0; start < text.size();) {
            const qsizetype cr = text.indexOf(u'\r', start);
            const qsizetype end = cr < 0 ? text.size() : cr + 1;
            for (qsizetype i = start; i < end; ++i)
                if (of.at(i) == u'd' && text.at(i) != u'\n') {
                    ++out.lines;
                    break;
                }
            start = end;
        }
        return out;
    }
};
// Writes into a buffer by steps: the first character says which write, the rest is its text
// ("D" the link's delivery, "F" put in front, "E" local lines for the end, "B" local text at the
// end, "S" the whole text set; "J" and "X" the two whole-buffer rules; "T" one line taken).
void applySteps(ReceiveBuffer& buf, const QStringList& steps)
{
    for (const QString& step : steps) {
        const QString arg = step.mid(1);
        switch (step.at(0).unicode()) {
        case 'D':
            buf.appendFromDevice(arg);
            break;
        case 'F':
            buf.prepend(arg);
            break;
        case 'E':
            buf.appendLines(arg);
            break;
        case 'B':
            buf.append(arg);
            break;
        case 'S':
            buf.setText(arg);
            break;
        case 'J':
            buf.joinContinuations();
            break;
        case 'X':
            buf.deleteLineFeeds();
            break;
        case 'T':
            buf.dropFront(buf.indexOf(u'\r') + 1);
            break;
        }
    }
}

}  // namespace

class TstReceiveBuffer : public QObject {
    Q_OBJECT
private slots:
    // Random writes, takes and whole-buffer rules, checked step by step against plain strings.
    // The alphabet is made of the characters the rules look at, so that matches form across
    // every kind of seam (front writes, back writes, deleted LFs, taken lines). Each character's
    // origin is followed too: whether the link's text waits, how much of it (the overflow's
    // count, and the queue limits' measure), what throwing it away leaves (everything put in
    // front, everything after the link's last character, none of its characters), and which
    // text is the program's own.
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
            Origins origin;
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
                const int op = int(rng->bounded(15));
                QString opName;
                switch (op) {
                case 0:
                case 1: {
                    const QString t = randomText();
                    const bool own = rng->bounded(2) == 0;
                    buf.append(t, own ? ReceiveBuffer::Local::Own : ReceiveBuffer::Local::Checked);
                    // The board's line still arriving (its last character after the last CR)
                    // stays at the end: the text goes where appendLines puts it.
                    qsizetype at = ref.size();
                    if (origin.delivered(ref).second > ref.lastIndexOf(u'\r')) {
                        at = ref.lastIndexOf(u'\r') + 1;
                        while (at > 0 && at < ref.size() && ref.at(at) == u'\n')
                            ++at;
                    }
                    ref.insert(at, t);
                    origin.of.insert(at, QString(t.size(), own ? u'B' : u'b'));
                    opName = "append";
                    break;
                }
                case 2:
                case 3: {
                    const QString t = randomText();
                    const bool own = rng->bounded(2) == 0;
                    buf.prepend(t, own ? ReceiveBuffer::Local::Own : ReceiveBuffer::Local::Checked);
                    ref.prepend(t);
                    origin.of.prepend(QString(t.size(), own ? u'F' : u'f'));
                    opName = "prepend";
                    break;
                }
                case 4: {
                    const qsizetype n = ref.isEmpty() ? 0 : rng->bounded(ref.size() + 1);
                    QCOMPARE(buf.takeFront(n), ref.left(n));
                    ref.remove(0, n);
                    origin.of.remove(0, n);
                    opName = "take";
                    break;
                }
                case 5: {
                    const qsizetype cr = buf.indexOf(u'\r');
                    QCOMPARE(cr, ref.indexOf(u'\r'));
                    if (cr >= 0) {
                        buf.dropFront(cr + 1);
                        ref.remove(0, cr + 1);
                        origin.of.remove(0, cr + 1);
                    }
                    opName = "line";
                    break;
                }
                case 6:
                    buf.joinContinuations();
                    ref = joinRef(ref);  // the same length: each character keeps its origin
                    opName = "join";
                    break;
                case 7:
                    buf.deleteLineFeeds();
                    origin.dropLineFeeds(ref);
                    ref = lfRef(ref);
                    opName = "lf";
                    break;
                case 8:
                    if (rng->bounded(10) == 0) {
                        buf.clear();
                        ref.clear();
                        origin.of.clear();
                    } else if (rng->bounded(10) == 0) {
                        const QString t = randomText();
                        const bool own = rng->bounded(2) == 0;
                        buf.setText(t, own ? ReceiveBuffer::Local::Own : ReceiveBuffer::Local::Checked);
                        ref = t;
                        origin.of = QString(t.size(), own ? u'F' : u'f');
                    }
                    opName = "reset";
                    break;
                case 9: {
                    const QString t = randomText();
                    // Local lines are the program's own unless they are put in as checked.
                    const int kind = int(rng->bounded(3));
                    if (kind == 0)
                        buf.appendLines(t);
                    else
                        buf.appendLines(t, kind == 1 ? ReceiveBuffer::Local::Own : ReceiveBuffer::Local::Checked);
                    qsizetype at = ref.lastIndexOf(u'\r') + 1;
                    while (at > 0 && at < ref.size() && ref.at(at) == u'\n')
                        ++at;
                    ref.insert(at, t);
                    origin.of.insert(at, QString(t.size(), kind == 2 ? u'b' : u'B'));
                    opName = "appendLines";
                    break;
                }
                case 10:
                case 11: {
                    const QString t = randomText();
                    buf.appendFromDevice(t);
                    ref += t;
                    origin.of += QString(t.size(), u'd');
                    opName = "appendFromDevice";
                    break;
                }
                case 12: {
                    if (rng->bounded(4) != 0)
                        break;
                    const auto [first, last] = origin.delivered(ref);
                    buf.dropDeviceText();
                    opName = "dropDeviceText";
                    if (first < 0) {
                        QCOMPARE(buf.text(), ref);
                        break;
                    }
                    const QString after = buf.text();
                    const QString tail = ref.mid(last + 1);
                    const qsizetype kept = after.size() - tail.size();
                    const qsizetype lastFront = origin.lastFront();
                    if (!after.endsWith(tail) || kept > first || kept <= lastFront || after.left(kept) != ref.left(kept))
                        QFAIL(qPrintable(QStringLiteral("round %1 step %2: dropping the delivered text left the wrong text")
                                             .arg(round).arg(step)));
                    origin.of = origin.of.left(kept) + origin.of.mid(last + 1);
                    ref = after;
                    QVERIFY(origin.delivered(ref).first < 0);
                    break;
                }
                case 14: {
                    // Local lines for the front of the board's text: somewhere in front of the
                    // first character the link delivered (where the delivered stretch begins is
                    // the buffer's to say), where appendLines puts them when none waits. Their
                    // first character, used nowhere else in the round, tells where they went.
                    const QString t = QChar(0xE000 + step) + randomText();
                    buf.putBeforeDevice(t);
                    const qsizetype first = origin.delivered(ref).first;
                    qsizetype at = buf.text().indexOf(t.front());
                    if (first < 0) {
                        at = ref.lastIndexOf(u'\r') + 1;
                        while (at > 0 && at < ref.size() && ref.at(at) == u'\n')
                            ++at;
                    } else if (at < 0 || at > first) {
                        QFAIL(qPrintable(QStringLiteral("round %1 step %2: put at %3, the board's text at %4")
                                             .arg(round).arg(step).arg(at).arg(first)));
                    }
                    ref.insert(at, t);
                    origin.of.insert(at, QString(t.size(), u'B'));
                    opName = "putBeforeDevice";
                    break;
                }
                case 13: {
                    // The device's unfinished last line: its delivered text after the last CR,
                    // when only LFs follow the last delivered character. Where it begins among
                    // local text put beside it is the stretch's to say: after the last CR and
                    // the last text put in front, at the first delivered character at the latest.
                    const auto [first, last] = origin.delivered(ref);
                    // Local text among the board's (put at the end, or among its last lines)
                    // shares the delivered stretch, which then may outlast the board's text:
                    // the line is taken from a copy, and the buffer goes on as it was.
                    const qsizetype lastFront = origin.lastFront();
                    const QString afterFront = origin.of.mid(lastFront + 1);
                    const bool shared = afterFront.contains(u'b') || afterFront.contains(u'B');
                    ReceiveBuffer copy = buf;
                    const QString taken = (shared ? copy : buf).takeUnfinishedLine();
                    opName = "unfinished";
                    const qsizetype lastCR = first < 0 ? -1 : ref.left(last + 1).lastIndexOf(u'\r');
                    const bool none = first < 0 || lastCR >= last ||
                                      ref.mid(last + 1).count(u'\n') != ref.size() - last - 1;
                    if (none) {
                        QCOMPARE(taken, QString());
                        break;
                    }
                    const qsizetype from = last + 1 - taken.size();
                    qsizetype lineStart = lastCR + 1;  // the LFs after a CR end its line
                    while (lineStart < last && ref.at(lineStart) == u'\n')
                        ++lineStart;
                    if (taken.isEmpty() || from > std::max(first, lineStart) || from <= std::max(lastCR, lastFront) ||
                        ref.mid(from, taken.size()) != taken)
                        QFAIL(qPrintable(QStringLiteral("round %1 step %2: the unfinished line taken was \"%3\"")
                                             .arg(round).arg(step).arg(taken)));
                    if (shared)
                        break;
                    ref.truncate(from);
                    origin.of.truncate(from);
                    break;
                }
                }
                if (buf.text() != ref)
                    QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3").arg(round).arg(step).arg(opName)));
                QCOMPARE(buf.length(), ref.size());
                QCOMPARE(buf.lastLineEnd(), ref.lastIndexOf(u'\r'));
                // The pass's test after a line: the line end at p is the last, the program put
                // it in, and the board's line still arriving follows it.
                const qsizetype lastCR = ref.lastIndexOf(u'\r');
                const bool arriving = origin.delivered(ref).second > lastCR;
                for (const qsizetype p : {ref.indexOf(u'\r'), lastCR}) {
                    const bool want = p >= 0 && p == lastCR && arriving && origin.of.at(p) != u'd';
                    if (buf.localLineBeforeArrivingLine(p) != want)
                        QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3: the line end at %4 %5")
                                             .arg(round).arg(step).arg(opName).arg(p)
                                             .arg(want ? "is the program's last before the arriving line, not seen"
                                                       : "seen as the program's last before the arriving line")));
                }
                const ReceiveBuffer::Delivered got = buf.delivered(), want = origin.board(ref);
                if (got.lines != want.lines || got.characters != want.characters)
                    QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3: the link's text counted %4 lines (%5 "
                                                    "characters), %6 (%7) wait")
                                         .arg(round).arg(step).arg(opName)
                                         .arg(got.lines).arg(got.characters).arg(want.lines).arg(want.characters)));
                // The queue's limits read the same count as kept along the way.
                if (buf.deliveredLength() != want.characters)
                    QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3: %4 of the link's characters kept, %5 wait")
                                         .arg(round).arg(step).arg(opName).arg(buf.deliveredLength()).arg(want.characters)));
                if (buf.deviceTextWaits() != (origin.delivered(ref).first >= 0))
                    QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3: delivered text %4")
                                         .arg(round).arg(step).arg(opName)
                                         .arg(buf.deviceTextWaits() ? "seen, none waits" : "waits unseen")));
                // The program's own text, up to the first line end and up to a random length.
                const qsizetype firstCR = ref.indexOf(u'\r');
                const qsizetype someLength = ref.isEmpty() ? 0 : rng->bounded(ref.size()) + 1;
                for (const qsizetype n : {firstCR + 1, someLength})
                    if (buf.ownText(n) != origin.own(ref, n))
                        QFAIL(qPrintable(QStringLiteral("round %1 step %2 after %3: the first %4 characters %5")
                                             .arg(round).arg(step).arg(opName).arg(n)
                                             .arg(origin.own(ref, n) ? "are own text, not seen" : "seen as own text")));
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
        QCOMPARE(buf.lastLineEnd(), ref.lastIndexOf(u'\r'));
    }

    // A board's line still arriving costs the pass nothing per line: 10,000 waiting lines (the
    // board's, or the program's own put at the end, which go in front of it) ahead of a line of
    // 1,000,000 characters take about as long as they take alone. A look back over it after
    // every line made it some 2e10 steps (seconds, where the lines alone take milliseconds).
    void arrivingLineCostsNothingPerLine_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("the board's lines") << false;
        QTest::newRow("the program's own lines") << true;
    }
    void arrivingLineCostsNothingPerLine()
    {
        QFETCH(bool, own);
        TestApp t;
        t->linkOptions().setQueueSizeText(u"100000000"_qs);
        t.check(u"mnuPlotData"_qs, false);  // the lines are only taken
        const QString lines = u"1\r"_qs.repeated(10000);
        const QString arriving(1000000, u'7');
        ReceiveBuffer& buf = t->rawdatain();
        // One drain in milliseconds, -1 when a complete line was left or the arriving line went
        // (a pass slow enough for the watchdog to run one more takes it as a line with no end).
        auto drainMs = [&](bool withLine) {
            buf.clear();
            if (own) {
                if (withLine)
                    buf.appendFromDevice(arriving);
                buf.append(lines);
            } else {
                buf.appendFromDevice(lines);
                if (withLine)
                    buf.appendFromDevice(arriving);
            }
            QElapsedTimer clock;
            clock.start();
            for (int pass = 0; pass < 10000 && buf.indexOf(u'\r') >= 0; ++pass)
                t->interpreter().ProcessData();
            const qint64 ms = clock.elapsed();
            return buf.indexOf(u'\r') < 0 && buf.length() == (withLine ? arriving.size() : 0) ? ms : qint64(-1);
        };
        qint64 alone = -1;
        for (int run = 0; run < 3; ++run) {
            const qint64 ms = drainMs(false);
            QVERIFY2(ms >= 0, "the lines alone were not taken");
            alone = alone < 0 ? ms : std::min(alone, ms);
        }
        // One drain of three within the bound will do: a machine busy elsewhere can slow one.
        qint64 ahead = -1;
        for (int run = 0; run < 3 && (ahead < 0 || ahead > 5 * alone + 200); ++run) {
            const qint64 ms = drainMs(true);
            QVERIFY2(ms >= 0, "the lines ahead of the arriving line were not taken, or it went");
            ahead = ahead < 0 ? ms : std::min(ahead, ms);
        }
        qInfo("lines alone %lld ms, ahead of the arriving line %lld ms", alone, ahead);
        QVERIFY2(ahead <= 5 * alone + 200, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(ahead).arg(alone)));
    }

    // What the flow-control rule throws away: the stretch from the first pending character the
    // link delivered to its last. Each step: "d" delivered, "f" put in front, "b" put at the
    // end, "L" lines put after the last complete line, "line" one line taken, "lf" LFs deleted.
    void deliveredStretch_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QString>("left");  // after the stretch is thrown away
        auto steps = [](std::initializer_list<const char*> l) {
            QStringList out;
            for (const char* s : l)
                out << QString::fromLatin1(s);
            return out;
        };
        QTest::newRow("delivered alone") << steps({"d1,2\r3,4\r"}) << true << "";
        QTest::newRow("put in front stays") << steps({"d1,2\r3,4\r", "f!A\r"}) << true << "!A\r";
        QTest::newRow("put at the end stays") << steps({"d1,2\r", "b!B\r"}) << true << "!B\r";
        QTest::newRow("lines before a line still arriving stay") << steps({"d3,", "L!C\r\n"}) << true << "!C\r\n";
        QTest::newRow("lines after the last delivered line stay") << steps({"d1\r", "L!C\r\n"}) << true << "!C\r\n";
        QTest::newRow("lines among delivered lines go") << steps({"d1\r3,", "L!C\r\n"}) << true << "";
        QTest::newRow("LFs alone are not delivered text") << steps({"f!A\r", "d\n\n"}) << false << "!A\r\n\n";
        QTest::newRow("edge LFs stay out") << steps({"f!A\r", "d\n1\r\n"}) << true << "!A\r\n\n";
        QTest::newRow("every delivered line taken") << steps({"d1\r", "f!A\r", "line", "line"}) << false << "";
        QTest::newRow("front written into taken room")
            << steps({"d1,2,3\r", "b!B\r", "line", "f!A\r"}) << false << "!A\r!B\r";
        QTest::newRow("ends moved by deleted LFs")
            << steps({"f!A\r\n", "d\n1\r\n2\r\n", "b!B\r\n", "lf"}) << true << "!A\r!B\r";
    }
    void deliveredStretch()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, waits);
        QFETCH(QString, left);
        ReceiveBuffer buf;
        for (const QString& step : steps) {
            const QString text = step.mid(1);
            if (step == u"line")
                buf.dropFront(buf.indexOf(u'\r') + 1);
            else if (step == u"lf")
                buf.deleteLineFeeds();
            else if (step.startsWith(u'd'))
                buf.appendFromDevice(text);
            else if (step.startsWith(u'f'))
                buf.prepend(text);
            else if (step.startsWith(u'b'))
                buf.append(text);
            else
                buf.appendLines(text);
        }
        QCOMPARE(buf.deviceTextWaits(), waits);
        buf.dropDeviceText();
        QCOMPARE(buf.text(), left);
        QVERIFY(!buf.deviceTextWaits());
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

    // The device's unfinished last line, as the link drops it when it closes: the device text
    // after the last CR; local text stays wherever it was put. Steps: "D" device text delivered,
    // "F" local text in front, "E" local lines at the end (appendLines), "B" local text at the
    // very end, "S" local text set, "J" continued lines joined, "X" LFs deleted. After the drop,
    // what is left of the board's input is counted as the queue's overflow then counts it: its
    // lines (a line the program ended counts when it holds the board's text) and characters.
    void unfinishedLine_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("characters");
        QTest::newRow("a line cut short") << QStringList{u"D100,7,7\r101,7"_qs} << "101,7" << "100,7,7\r" << 1 << 8;
        QTest::newRow("cut in two arrivals")
            << QStringList{u"D100,7,7\r10"_qs, u"D1,7"_qs} << "101,7" << "100,7,7\r" << 1 << 8;
        QTest::newRow("nothing after the last line") << QStringList{u"D1,2\r"_qs} << "" << "1,2\r" << 1 << 4;
        QTest::newRow("an LF finishes the last line") << QStringList{u"D1,2\r\n"_qs} << "" << "1,2\r\n" << 1 << 5;
        QTest::newRow("a line after the LF of the last one")
            << QStringList{u"D1,2\r\n3"_qs} << "3" << "1,2\r\n" << 1 << 5;
        QTest::newRow("a lone line cut short") << QStringList{u"D4,5"_qs} << "4,5" << "" << 0 << 0;
        QTest::newRow("a local line in front stays")
            << QStringList{u"D1\r2,3"_qs, u"F!AAAA\r"_qs} << "2,3" << "!AAAA\r1\r" << 1 << 2;
        QTest::newRow("local lines before the cut line stay")
            << QStringList{u"D1\r2,3"_qs, u"E!BBBB\r\n"_qs} << "2,3" << "1\r!BBBB\r\n" << 1 << 2;
        QTest::newRow("device text after local lines at the end")
            << QStringList{u"E!BBBB\r"_qs, u"D2,3"_qs} << "2,3" << "!BBBB\r" << 0 << 0;
        QTest::newRow("a local line put at the end before the board's, more board lines after")
            << QStringList{u"D1\r2,"_qs, u"B!Q\r"_qs, u"D3\r4"_qs} << "4" << "1\r!Q\r2,3\r" << 2 << 6;
        QTest::newRow("local text sharing the cut line stays")
            << QStringList{u"D2,3"_qs, u"F!CC"_qs} << "2,3" << "!CC" << 0 << 0;
        QTest::newRow("local text alone") << QStringList{u"S!DDDD"_qs} << "" << "!DDDD" << 0 << 0;
        QTest::newRow("a continued device line goes whole")
            << QStringList{u"D1\rA(;)\rB"_qs, u"J"_qs} << "A(ER)B" << "1\r" << 1 << 2;
        QTest::newRow("local lines between, their LFs deleted")
            << QStringList{u"D1\r\n2"_qs, u"E!EE\r\n"_qs, u"X"_qs} << "2" << "1\r!EE\r" << 1 << 2;
    }
    void unfinishedLine()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, dropped);
        QFETCH(QString, left);
        QFETCH(int, lines);
        QFETCH(int, characters);
        ReceiveBuffer buf;
        applySteps(buf, steps);
        QCOMPARE(buf.takeUnfinishedLine(), dropped);
        QCOMPARE(buf.text(), left);
        QCOMPARE(buf.delivered().lines, qsizetype(lines));
        QCOMPARE(buf.delivered().characters, qsizetype(characters));
        // Once dropped, nothing more is.
        QCOMPARE(buf.takeUnfinishedLine(), QString());
    }

    // Local lines put at the end go in front of the board's line still arriving (its text after
    // the last CR), which stays whole at the end; after a line the board has ended they go at the
    // very end. Steps as in unfinishedLine; "B" is the write looked at.
    void endWritesLeaveTheArrivingLineWhole_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("after the board's last line, before its line cut short")
            << QStringList{u"D1\r2,"_qs, u"B!Q\r"_qs} << "1\r!Q\r2,";
        QTest::newRow("before a lone line cut short") << QStringList{u"D2,"_qs, u"B!Q\r"_qs} << "!Q\r2,";
        QTest::newRow("after the LFs that end the last line")
            << QStringList{u"D1\r\n\n2,"_qs, u"B!Q\r"_qs} << "1\r\n\n!Q\r2,";
        QTest::newRow("a line cut short in two deliveries, LFs deleted between")
            << QStringList{u"D1\r\n2"_qs, u"X"_qs, u"D,5"_qs, u"B\r!Q\r"_qs, u"D,6\r"_qs} << "1\r\r!Q\r2,5,6\r";
        QTest::newRow("behind local lines put before the line cut short")
            << QStringList{u"D1\r2,"_qs, u"E!E\r"_qs, u"B!Q\r"_qs} << "1\r!E\r!Q\r2,";
        QTest::newRow("a line the board ended") << QStringList{u"D1\r"_qs, u"B!Q\r"_qs} << "1\r!Q\r";
        QTest::newRow("a line the board ended with an LF") << QStringList{u"D1\r\n"_qs, u"B!Q\r"_qs} << "1\r\n!Q\r";
        QTest::newRow("the program's own text cut short is joined")
            << QStringList{u"D1\r"_qs, u"E!A"_qs, u"B!Q\r"_qs} << "1\r!A!Q\r";
    }
    void endWritesLeaveTheArrivingLineWhole()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        ReceiveBuffer buf;
        applySteps(buf, steps);
        QCOMPARE(buf.text(), text);
    }

    // The text New Plot puts in place of the program's waiting lines goes in front of the board's
    // lines, which all stay, in order, still the board's: counted as its own, thrown away by the
    // flow-control rule alone, its line still arriving whole at the end and growing on. Steps as
    // in unfinishedLine, "T" a line taken.
    void setTextKeepingDelivered_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");      // after "!MACR(CR)" is set, the board's text kept
        QTest::addColumn<QString>("arriving");  // the board's line still arriving
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << QStringList{} << "!MACR\r" << "" << 0;
        QTest::newRow("local text alone goes") << QStringList{u"S!A\r!B\r"_qs} << "!MACR\r" << "" << 0;
        QTest::newRow("the board's lines stay, the local ones in front go")
            << QStringList{u"D1\r2\r"_qs, u"F!A\r"_qs} << "!MACR\r1\r2\r" << "" << 2;
        QTest::newRow("local lines at the end go")
            << QStringList{u"D1\r2\r"_qs, u"B!B\r"_qs, u"E!E\r"_qs} << "!MACR\r1\r2\r" << "" << 2;
        QTest::newRow("the line still arriving stays whole")
            << QStringList{u"D1\r2,"_qs, u"E!E\r"_qs, u"B!Q\r"_qs, u"D3"_qs} << "!MACR\r1\r2,3" << "2,3" << 2;
        QTest::newRow("a line taken does not come back")
            << QStringList{u"D1\r2\r3"_qs, u"T"_qs} << "!MACR\r2\r3" << "3" << 2;
        QTest::newRow("the whole-buffer rules' work stays")
            << QStringList{u"D1(;)\r\n2\r\n"_qs, u"J"_qs, u"X"_qs, u"F!A\r"_qs} << "!MACR\r1(ER)2\r" << "" << 1;
        QTest::newRow("LFs alone") << QStringList{u"F!A\r"_qs, u"D\n\n"_qs} << "!MACR\r\n\n" << "" << 0;
    }
    void setTextKeepingDelivered()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(QString, arriving);
        QFETCH(int, lines);
        ReceiveBuffer buf;
        applySteps(buf, steps);
        buf.setTextKeepingDelivered(u"!MACR\r"_qs);
        QCOMPARE(buf.text(), text);
        QVERIFY(buf.ownText(6));
        QCOMPARE(buf.delivered().lines, qsizetype(lines));
        QCOMPARE(buf.deliveredLength(), qsizetype(text.size() - 6));
        ReceiveBuffer thrown = buf;
        thrown.dropDeviceText();
        QCOMPARE(thrown.text().remove(u'\n'), u"!MACR\r"_qs);
        // A local line at the end still waits in front of the line arriving, which goes on.
        buf.append(u"!Z\r"_qs);
        buf.appendFromDevice(u"9"_qs);
        QCOMPARE(buf.text(), text.chopped(arriving.size()) + u"!Z\r"_qs + arriving + u'9');
        QCOMPARE(buf.takeUnfinishedLine(), arriving + u'9');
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
