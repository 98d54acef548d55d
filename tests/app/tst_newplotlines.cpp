// The board's lines across a New Plot: every road of it ("!NEWP" from the board or a button,
// File > New Plot, the options' "Start New Plot") keeps the lines the board sent that still
// wait, its line still arriving whole, and puts them into the new plot in order, after the
// default macro's call when "Run default macro on New Plot" is ticked; the program's own waiting
// lines give way to that call. Once in one write, and while a board streams. The rest of a
// board's line that a "(CR)" split is the board's too. New Plot in a large window with objects on
// the plot, a board streaming on the default queue: the board's lines go on being taken. And a
// redraw that gives the interpreter its time, overtaken by a New Plot that makes the store smaller.

#include "LinkFixture.h"
#include "ObjectFixture.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "plot/Redraw.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <ctime>

using namespace tw;
using tw::test::TestApp;

namespace {

// The default macro: its INIT runs a marker and stores a value of its own.
constexpr char kMacro[] = "INIT:\r\n!XONE\r\n-1\r\nENDMAC\r\n";

struct Fixture : TestApp {
    // stored: the maximum of points kept as the default (by default room for every line of a
    // test: no clear at the maximum).
    explicit Fixture(const QString& stored = QStringLiteral("100000"))
        : TestApp([stored](TestApp& s) {
              s.writeProgramFile(QStringLiteral("Macro/np.twm"), kMacro);
              s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("DPNTS"), stored);
          })
    {
        app().start();
        setClock(QDateTime(QDate(2026, 12, 11), QTime(2, 15, 37)));
        check(QStringLiteral("mnuPlotData"));
        app().mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
    }
    // "Run default macro on New Plot" with the macro above, as a board sets it.
    void defaultMacroOn() { run(QStringLiteral("!DEFS np.twm\r!NPSU ON\r")); }
    // The board's bytes, through the link.
    void deliver(const QString& text) { app().link().deliver(toBytes(text), Link::Transport::Tcp); }
    static QString lines(int first, int last)
    {
        QString text;
        for (int k = first; k <= last; ++k)
            text += QString::number(k) + u'\r';
        return text;
    }
    // The texts of the stored points, in order.
    QStringList points()
    {
        const PlotDataBuffer& d = app().plot().data;
        QStringList out;
        for (int i = 0; i < d.DatPointer; ++i)
            out << QString(d.ptText[size_t(i)]);
        return out;
    }
    static QStringList numbers(int first, int last)
    {
        QStringList out;
        for (int k = first; k <= last; ++k)
            out << QString::number(k);
        return out;
    }
    // A road of New Plot taken by the user or the program (not the board's own "!NEWP");
    // File > New Plot's second question, "Delete control objects?", answered with `clearObjects`.
    void newPlotBy(const QString& road, bool clearObjects = true)
    {
        if (road == u"button") {
            // The default bar's "New Plot" button ("!NEWP").
            app().options().cmdMacButton_Click(0);
        } else if (road == u"File > New Plot") {
            yesNoAnswers = {true, clearObjects};
            app().mainWindow().menuItem(QStringLiteral("mnuNew"))->trigger();
        } else if (road == u"Start New Plot") {
            // The "Macro" tab is not offered to the user; the test opens it to press the button.
            app().options().SSTab1->setTabEnabled(4, true);
            app().options().cmdNewPlot->click();
        } else {
            QFAIL("unknown road");
        }
    }
};

// The processor time this thread has had: what the program's own work costs, whatever else the
// machine runs meanwhile.
qint64 threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// A board on the link's TCP gateway that writes a numbered data line every millisecond (those
// that fell due while the program's thread did not come round, as a burst, as the port holds
// them meanwhile). At each of its turns it sees which of its lines the plot has taken and keeps
// the longest time one waited until then: in the thread's processor time (the program's own
// work that held it: a machine busy with other things neither runs the program nor counts) and
// in its turns (a turn is a millisecond of an event loop that runs: a hold with nothing to do).
class StreamingBoard : public QObject {
public:
    StreamingBoard(TestApp& t, QTcpSocket& peer) : m_t(t), m_peer(peer)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] { turn(); });
    }
    void start()
    {
        m_clock.start();
        m_tick.start(1);
    }
    void stop() { m_tick.stop(); }
    // A line of its own after the numbered ones sent so far.
    void send(const QByteArray& line) { m_peer.write(line + '\r'); }
    int sent() const { return m_sent; }
    qint64 longestWaitMs() const { return m_longestMs; }
    qint64 longestWaitTurns() const { return m_longestTurns; }
    // The number of the last line the plot holds (-2 when none).
    int lastTaken() const
    {
        const PlotDataBuffer& d = m_t->plot().data;
        for (int i = d.DatPointer - 1; i >= 0; --i)
            if (d.tagNumber(size_t(i)) == 0)
                return int(d.textNumber(size_t(i)).value_or(-2));
        return -2;
    }

private:
    void turn()
    {
        ++m_turns;
        const qint64 now = threadMs();
        // Every line up to the last one plotted has been taken, by this turn at the latest.
        for (int last = lastTaken(); m_seen < last && m_seen < m_sent; ++m_seen) {
            const auto [turn, ms] = m_at[size_t(m_seen)];
            m_longestMs = std::max(m_longestMs, now - ms);
            m_longestTurns = std::max(m_longestTurns, m_turns - turn);
        }
        while (m_sent < m_clock.elapsed()) {
            ++m_sent;
            m_peer.write(QByteArray::number(m_sent) + ",551,70\r");
            m_at.push_back({m_turns, now});
        }
        m_peer.flush();
    }

    TestApp& m_t;
    QTcpSocket& m_peer;
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_turns = 0;
    std::vector<std::pair<qint64, qint64>> m_at;  // the turn and the thread's time each line was sent
    int m_sent = 0;
    int m_seen = 0;  // the lines seen taken
    qint64 m_longestMs = 0;
    qint64 m_longestTurns = 0;
};

}  // namespace

class TstNewPlotLines : public QObject {
    Q_OBJECT
private slots:
    // The case: "!NEWP" and 50 data lines in one write, a 51st still arriving, the
    // program's own line waiting among them; and the same lines waiting when New Plot comes by
    // another road.
    void linesWaitingAtNewPlot_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("macro");    // "Run default macro on New Plot"
        QTest::addColumn<int>("objects");   // File > New Plot clears them (its second question)
        QTest::addColumn<bool>("init");     // the default macro's INIT runs
        QTest::newRow("the board's !NEWP, default macro") << "board" << true << 0 << true;
        QTest::newRow("the board's !NEWP, no default macro") << "board" << false << 0 << false;
        QTest::newRow("a button's !NEWP, default macro") << "button" << true << 0 << true;
        QTest::newRow("File > New Plot, default macro") << "File > New Plot" << true << 0 << true;
        // The object clear takes the place of the program's lines, the macro's call too.
        QTest::newRow("File > New Plot, objects cleared") << "File > New Plot" << true << 2 << false;
        QTest::newRow("Start New Plot, default macro") << "Start New Plot" << true << 0 << true;
        QTest::newRow("Start New Plot, no default macro") << "Start New Plot" << false << 0 << false;
    }
    void linesWaitingAtNewPlot()
    {
        QFETCH(QString, road);
        QFETCH(bool, macro);
        QFETCH(int, objects);
        QFETCH(bool, init);
        Fixture t;
        if (macro)
            t.defaultMacroOn();
        for (int i = 0; i < objects; ++i)
            tw::test::addRecord(t.app(), QString(), QString());
        t.run(QStringLiteral("100\r"));
        // Every line waits for the road: no pass of the pump takes one before it.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        const QString board = lines(1, 50) + u'5';
        if (road == u"board") {
            t.deliver(QStringLiteral("!NEWP\r") + board);
            // The program's own line put at the end waits in front of the board's line arriving.
            t->rawdatain().append(QStringLiteral("!XTWO\r"));
            t.drain();
        } else {
            t.deliver(board);
            t->rawdatain().prepend(QStringLiteral("!XTWO\r"));
            t.newPlotBy(road);
            t.drain();
        }
        t.deliver(QStringLiteral("1\r"));
        t.drain();
        // What waited of the program's own was dropped for the macro's call (or the object clear);
        // without either it ran.
        const bool ownDropped = macro || objects > 0;
        QStringList wanted = init ? QStringList{QStringLiteral("-1")} : QStringList();
        wanted += Fixture::numbers(1, 51);
        QCOMPARE(t.points(), wanted);
        QStringList markers = init ? QStringList{QStringLiteral("XONE")} : QStringList();
        if (!ownDropped)
            markers << QStringLiteral("XTWO");
        QCOMPARE(t.unknownKeywordsRun(), markers);
        QVERIFY(t->rawdatain().isBlank());
    }

    // A board's line that "(CR)" splits: its rest is the board's text, which New Plot keeps,
    // after the default macro's call and in front of the board's lines behind it, whether the
    // line's first part is the board's own "!NEWP" or one that takes another road while the
    // rest waits (as a click let in between a pass's lines would).
    void restOfASplitLine_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"board", "button", "File > New Plot", "Start New Plot"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void restOfASplitLine()
    {
        QFETCH(QString, road);
        Fixture t;
        t.defaultMacroOn();
        t.run(QStringLiteral("100\r"));
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->interpreter().keywordChain().add(u"ZZNP"_qs, [&](Instruction&) { t.newPlotBy(road); });
        t.deliver((road == u"board" ? QStringLiteral("!NEWP") : QStringLiteral("!ZZNP")) + QStringLiteral("(CR)1(CR)2\r3\r"));
        t.drain();
        QCOMPARE(t.points(), (QStringList{QStringLiteral("-1")} + Fixture::numbers(1, 3)));
        QCOMPARE(t.unknownKeywordsRun(), QStringList{QStringLiteral("XONE")});
    }

    // A board streams numbered lines of 9 channels, about one a millisecond, written in pieces of
    // 1 to 60 bytes, and New Plot comes by each road halfway: the new plot holds the default
    // macro's value, then every line the old plot had not taken, in order, none missing, none
    // twice.
    void streamingThroughNewPlot_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"board", "button", "File > New Plot", "Start New Plot"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void streamingThroughNewPlot()
    {
        QFETCH(QString, road);
        constexpr int kHalf = 400, kTotal = 800;
        Fixture t;
        t.defaultMacroOn();
        t.run(QStringLiteral("!PNTS 100000\r"));
        t->pump().Timer3->start();
        QRandomGenerator pieces(133);
        QByteArray unsent;
        int sent = 0;
        int before = -1;  // the old plot's last line when New Plot came
        auto lastTaken = [&] {
            const PlotDataBuffer& d = t->plot().data;
            for (int i = d.DatPointer - 1; i >= 0; --i)
                if (d.tagNumber(size_t(i)) == 0)
                    return int(d.textNumber(size_t(i)).value_or(-2));
            return -2;
        };
        QElapsedTimer clock;
        clock.start();
        QTimer board;
        board.setInterval(1);
        QObject::connect(&board, &QTimer::timeout, [&] {
            const int due = std::min<int>(kTotal, int(clock.elapsed()) + 1);
            for (; sent < due; ++sent) {
                unsent += QByteArray::number(sent + 1) + ",551,70,586,105,621,140,656,175\r";
                if (sent + 1 == kHalf && road == u"board") {
                    unsent += "!NEWP\r";
                    before = kHalf;
                }
            }
            while (!unsent.isEmpty()) {
                const int n = std::min<int>(unsent.size(), int(pieces.bounded(1, 61)));
                t->link().deliver(unsent.left(n), Link::Transport::Tcp);
                unsent.remove(0, n);
            }
        });
        board.start();
        if (road != u"board")
            QTimer::singleShot(kHalf, [&] {
                before = lastTaken();
                t.newPlotBy(road);
            });
        QElapsedTimer waited;
        waited.start();
        while ((sent < kTotal || before < 0) && waited.elapsed() < 60000)
            QTest::qWait(5);
        board.stop();
        QVERIFY(sent == kTotal && before > 0 && before < kTotal);
        QVERIFY(t.pumpTakesLines());
        QStringList taken;
        const PlotDataBuffer& d = t->plot().data;
        for (int i = 0; i < d.DatPointer; ++i)
            if (d.tagNumber(size_t(i)) == 0)
                taken << numText(d.textNumber(size_t(i)).value_or(-2));
        QCOMPARE(taken, QStringList{QStringLiteral("-1")} + Fixture::numbers(before + 1, kTotal));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 0);
    }

    // The window: 2560 x 1600 (larger than the screen), two sliders, a meter and a
    // button on the plot, the bars hidden as the start leaves them; a board streams 1,000 lines a
    // second on the default queue through the link, and New Plot comes by each road, the
    // default macro queued. The restore lays the window out afresh (its bars shown), and a
    // canvas that a large window's layout makes anew is what held the board's lines for tenths
    // of a second: no line waits more than a tenth of a second of the program's time, none is
    // discarded or lost, and the new plot holds the macro's value, then every line the old plot
    // had not taken, in order.
    void largeWindowWithObjects_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"board", "button", "File > New Plot", "Start New Plot"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void largeWindowWithObjects()
    {
        QFETCH(QString, road);
        Fixture t;
        t.defaultMacroOn();
        MainWindow& w = t->mainWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(2560, 1600);
        t.run(QStringLiteral("!POBJ oHSlider.S1=10,20,40,10\r!POBJ oVSlider.S2=60,70,3,15\r"
                             "!POBJ oMeter.M1=40,60,20,20,0,100,0,100\r!POBJ oButton.B1=70,50,10,5\r"));
        t.settleLayout();
        QCOMPARE(w.size(), QSize(2560, 1600));
        QCOMPARE(t->objects().table().ObjCountCopy, 4);
        test::Gateway gw(test::Gateway::Reply::Nothing);
        QVERIFY(test::useGateway(t, gw, true));
        QVERIFY(QTest::qWaitFor([&] { return gw.peer != nullptr; }, 5000));
        t->pump().Timer3->start();
        // "The Queue had twice the specified data" once the board's waiting text is past 6,000
        // characters: half a second of its lines.
        QCOMPARE(t->linkOptions().queueSize(), 3000.0);
        StreamingBoard board(t, *gw.peer);
        int before = -1;  // the old plot's last line when New Plot came
        QTimer::singleShot(700, [&] {
            if (road == u"board") {
                before = board.sent();
                board.send("!NEWP");
                return;
            }
            before = board.lastTaken();
            // The user's objects stay ("Delete control objects?": No).
            t.newPlotBy(road, false);
        });
        board.start();
        QTest::qWait(1500);
        board.stop();
        QVERIFY(t.pumpTakesLines(10000));
        QVERIFY(before > 0 && before < board.sent());
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmmain.ProcessData")), QStringList());
        QVERIFY(tw::test::connected(t));
        QCOMPARE(t->objects().table().ObjCountCopy, 4);
        QVERIFY2(board.longestWaitMs() <= 100 && board.longestWaitTurns() < 100,
                 qPrintable(u"a line waited %1 ms of the program's time (%2 turns of the board)"_qs
                                .arg(board.longestWaitMs())
                                .arg(board.longestWaitTurns())));
        QStringList taken;
        const PlotDataBuffer& d = t->plot().data;
        for (int i = 0; i < d.DatPointer; ++i)
            if (d.tagNumber(size_t(i)) == 0)
                taken << numText(d.textNumber(size_t(i)).value_or(-2));
        QCOMPARE(taken, QStringList{QStringLiteral("-1")} + Fixture::numbers(before + 1, board.sent()));
    }

    // A redraw that gives the interpreter its time (refresh modes 2 and 3) is under way when a
    // New Plot makes the store smaller: the maximum set in the run ("!PNTS 2000") stays through
    // a first New Plot, which puts the stored default (500) into the options' box; the second
    // applies the box. The pass ends with the plot it was replaying, without "frmmain.Redraw >>>
    // Subscript out of range", and the board's lines go on into the new plot.
    void redrawAcrossNewPlot_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("road");
        for (int mode : {2, 3})
            for (const char* road : {"board", "File > New Plot"})
                QTest::addRow("mode %d, %s", mode, road) << mode << QString::fromLatin1(road);
    }
    void redrawAcrossNewPlot()
    {
        QFETCH(int, mode);
        QFETCH(QString, road);
        Fixture t(QStringLiteral("500"));
        Plot& p = t->plot();
        t.run(QStringLiteral("!PNTS 2000\r"));
        t.newPlotBy(QStringLiteral("Start New Plot"));
        QCOMPARE(p.axis.MaxDataPoints, 2000.0);
        // A line each half second from the plot's start on: points the redraw replays in its
        // time window.
        for (int k = 1; k <= 100; ++k) {
            t.setClockSeconds(8137 + k * 0.5);
            t.run(QString::number(k) + u",551,70,586,105,621,140,656,175\r"_qs);
        }
        QCOMPARE(p.data.DatPointer, 900);
        t.run(QStringLiteral("!MODE ") + QString::number(mode) + u'\r');
        // Only the redraw's interleave takes lines.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        double seconds = 8200;
        t.setClockSeconds(seconds);
        p.redraw();
        QVERIFY(p.redrawer().waiting());
        if (road == u"board") {
            t.deliver(QStringLiteral("!NEWP\r") + lines(101, 150));
        } else {
            t.deliver(lines(101, 150));
            t.newPlotBy(road);
        }
        for (int i = 0; i < 500 && (p.redrawer().waiting() || p.live.redrawDepth > 0); ++i) {
            seconds += 0.25;
            t.setClockSeconds(seconds);
            QTest::qWait(6);
        }
        QCOMPARE(p.live.redrawDepth, 0);
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmmain.Redraw")), QStringList());
        QCOMPARE(p.axis.MaxDataPoints, 500.0);
        p.redrawMode = 0;
        t.drain();
        QCOMPARE(t.points(), Fixture::numbers(101, 150));
    }

private:
    static QString lines(int first, int last) { return Fixture::lines(first, last); }
};

QTEST_MAIN(TstNewPlotLines)
#include "tst_newplotlines.moc"
