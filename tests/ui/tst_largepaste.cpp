// A large paste into an immediate line while a board streams over a real loopback link: the
// paste returns at once (the line takes what a one-line box holds and says what it left out),
// and every line of the board is taken, in order, with the link up and the default queue.

#include "LinkFixture.h"
#include "TestApp.h"
#include "link/ReceivePump.h"
#include "maceditor/MacroEditor.h"
#include "plot/Plot.h"
#include "ui/ImmediateLine.h"
#include "ui/LogWindow.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// The board's line k: nine values, channel 0 counting the lines.
QByteArray boardLine(int k) { return QByteArray::number(k) + ",551,70,586,105,621,140,656,175\r"; }
constexpr int kChannels = 9;

// A board on the other end of a loopback link that sends `rate` lines a second by the clock:
// while the program is held nothing is read, and what fell due meanwhile comes at once after,
// as from a board in a program of its own.
class StreamingBoard : public QObject {
public:
    StreamingBoard(Gateway& gw, int rate, int total) : m_gw(gw), m_rate(rate), m_total(total)
    {
        m_clock.start();
        m_tick.setInterval(5);
        connect(&m_tick, &QTimer::timeout, this, [this] { sendDue(); });
        m_tick.start();
    }
    bool done() const { return m_sent == m_total; }

private:
    void sendDue()
    {
        const int due = int(std::min<qint64>(m_total, m_clock.elapsed() * m_rate / 1000));
        QByteArray bytes;
        while (m_sent < due)
            bytes += boardLine(++m_sent);
        if (!bytes.isEmpty() && m_gw.peer)
            m_gw.peer->write(bytes);
    }

    Gateway& m_gw;
    const int m_rate;
    const int m_total;
    int m_sent = 0;
    QElapsedTimer m_clock;
    QTimer m_tick;
};

struct Fixture : TestApp {
    // The start-up's deferred tick runs now: from its timer, in the middle of the stream, it
    // would put the start-up's macro line in place of the board's waiting lines.
    Fixture()
    {
        startAndTick();
        drain();
    }
    ImmediateLine* line(const QString& window)
    {
        return window == u"log"_qs ? app().logWindow().txtImmediate : app().macroEditor().txtImmediate;
    }
    // Channel 0's values as stored, line by line.
    QList<int> channelZero()
    {
        QList<int> out;
        const PlotDataBuffer& d = app().plot().data;
        for (int i = 0; i < d.DatPointer; i += kChannels) {
            std::optional<double> v = d.textNumber(size_t(i));
            if (const std::optional<PlotDataBuffer::SegmentPoint> s = d.segmentAt(size_t(i)))
                v = s->value;
            out << (v ? int(*v) : -1);
        }
        return out;
    }
};

QString tenMegabytes() { return QString(u"0123456789"_qs).repeated(1024 * 1024); }
QString shortLines()
{
    QString text;
    for (int k = 0; k < 100000; ++k)
        text += u"!MSG "_qs + QString::number(k % 1000) + u"\r\n"_qs;
    return text;
}

}  // namespace

class TstLargePaste : public QObject {
    Q_OBJECT
private slots:
    void pasteWhileABoardStreams_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("text");
        const QString big = tenMegabytes();
        const QString lines = shortLines();
        for (const char* window : {"log", "macro"}) {
            QTest::newRow(QByteArray(window).append(", 10 MB").constData()) << window << big;
            QTest::newRow(QByteArray(window).append(", 100,000 short lines").constData()) << window << lines;
        }
    }
    void pasteWhileABoardStreams()
    {
        QFETCH(QString, window);
        QFETCH(QString, text);
        Fixture t;
        t.run(u"!PNTS 100000\r!PLOT ON\r"_qs);
        Gateway gw(Gateway::Reply::Nothing);
        QVERIFY(useGateway(t, gw, true));
        QVERIFY(QTest::qWaitFor([&] { return gw.peer != nullptr; }));
        const int total = 500;  // 2.5 s at 200 lines a second
        StreamingBoard board(gw, 200, total);
        QTest::qWait(300);

        ImmediateLine* line = t.line(window);
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        // Three pastes: into the empty line, into the full line, over the whole line selected.
        qint64 slowest = 0;
        QStringList told;
        for (int paste = 0; paste < 3; ++paste) {
            if (paste == 2)
                line->selectAll();
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
            slowest = std::max(slowest, clock.elapsed());
            told << t.status().section(u':', 3);
        }
        QVERIFY2(slowest < 1000, qPrintable(u"a paste took %1 ms"_qs.arg(slowest)));
        // The line holds the front of the text with each break as "(CR)", as much as it takes: a
        // "(CR)" goes in whole or not at all.
        const QString held = line->toPlainText();
        QVERIFY2(held.size() <= kLineBoxLength && held.size() > kLineBoxLength - 4, qPrintable(QString::number(held.size())));
        QVERIFY(QString(text).replace(u"\r\n"_qs, u"(CR)"_qs).startsWith(held));
        QVERIFY(!held.endsWith(u'(') && !held.endsWith(u"(C"_qs) && !held.endsWith(u"(CR"_qs));
        const QString full = pasteCutText(held.size());
        QCOMPARE(told, (QStringList{full, pasteCutText(0), full}));
        QCOMPARE(t.logLines().filter(u"Pasted text cut to "_qs), (QStringList{full, pasteCutText(0), full}));
        // Clearing the full line is as quick.
        QElapsedTimer clock;
        clock.start();
        line->clear();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(u"clearing took %1 ms"_qs.arg(clock.elapsed())));

        QVERIFY(QTest::qWaitFor([&] { return board.done(); }, 20000));
        QVERIFY(t.pumpTakesLines());
        QVERIFY(QTest::qWaitFor([&] { return t.channelZero().size() >= total; }, 10000));
        QVERIFY2(connected(t), "the link was closed");
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), QStringList());
        QList<int> expected;
        for (int k = 1; k <= total; ++k)
            expected << k;
        QCOMPARE(t.channelZero(), expected);
        t->link().mnuConnect_Click();
    }
};

QTEST_MAIN(TstLargePaste)
#include "tst_largepaste.moc"
