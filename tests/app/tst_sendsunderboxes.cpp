// The board's sends and questions while boxes come and go: a question asked again on every answer
// stays one level deep however long the user answers, and the board's "!SEND" lines are answered
// at once under it; no box, once closed, runs a pass in its own loop, though a line's own pass
// runs whole there; a dialog the user opens holds no answer, nor does a box a timer opens or one
// that opens while the link connects; a send held behind a box does not open the link again after
// a disconnect under that box, nor leaves a link it opens half made.

#include "BoardUnderBoxes.h"
#include "LinkFixture.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/NestedWaits.h"
#include "files/LogReplay.h"
#include "interpreter/Interpreter.h"
#include "link/Link.h"
#include "link/ReceivePump.h"
#include "link/TcpLink.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <optional>
#include <utility>
#include <vector>

using namespace tw;
using namespace tw::test;

namespace {

// The program as a user runs it: real boxes, the pump's watchdog held (its second is not what
// keeps the lines going).
void realProgram(TestApp& t)
{
    t.startAndTick();
    realBoxes(t);
    t->pump().Timer4->stop();
}

// The program's answers to the board's "!SEND <token>." lines: the board's turn each was asked
// at and the one its answer came at. The answers come in the order asked.
class Answers : public QObject {
public:
    explicit Answers(BusyBoard& board) : m_board(board)
    {
        m_look.setTimerType(Qt::PreciseTimer);
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        m_look.start(1);
    }
    void ask(const QByteArray& token)
    {
        m_asked.push_back({token + '.', m_board.turns(), -1});
        m_board.send("!SEND " + token + '.');
    }
    bool allAnswered() const { return m_next == m_asked.size(); }
    // The longest wait of an answer, in the board's turns (of those still unanswered, so far).
    qint64 longestTurns() const
    {
        qint64 most = 0;
        for (const Asked& a : m_asked)
            most = std::max(most, (a.came >= 0 ? a.came : m_board.turns()) - a.at);
        return most;
    }
    QByteArray report() const
    {
        return QByteArray::number(qsizetype(m_next)) + " of " + QByteArray::number(qsizetype(m_asked.size())) +
               " answered, the longest after " + QByteArray::number(longestTurns()) + " turns of the board";
    }

private:
    struct Asked {
        QByteArray text;
        qint64 at;
        qint64 came;
    };
    void look()
    {
        const QByteArray& got = m_board.received();
        while (m_next < m_asked.size()) {
            const qsizetype at = got.indexOf(m_asked[m_next].text, m_from);
            if (at < 0)
                return;
            m_asked[m_next].came = m_board.turns();
            m_from = at + m_asked[m_next].text.size();
            ++m_next;
        }
    }

    BusyBoard& m_board;
    QTimer m_look;
    std::vector<Asked> m_asked;
    size_t m_next = 0;
    qsizetype m_from = 0;
};

// The question box on top, when it asks `text`.
QMessageBox* askingOnTop(const QString& text)
{
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return m && m->isVisible() && m->text().trimmed() == text && m->button(QMessageBox::Yes) ? m : nullptr;
}

QFileDialog* fileDialogUp() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

}  // namespace

class TstSendsUnderBoxes : public QObject {
    Q_OBJECT
private slots:
    // A board's macro asks a question whose Yes runs the macro again, which asks again; the board
    // streams and asks for an answer ("!SEND") every 50 ms. The user answers Yes 300 times, as
    // fast as the box comes, then No. The event loops on the stack (each box's, and any a pass
    // under it waits in) never go past two, nor do the waits the bound counts; every answer
    // reaches the board within half a second of the board's turns, and the board's last question
    // after the loop is answered.
    void aQuestionAskedAgainOnEveryYesStaysShallow()
    {
        TestApp t;
        realProgram(t);
        t.writeProgramFile(u"Macro/YQ.twm"_qs, "INIT:\r\n!YNRQ again,!MACR YQ,!SEND over.\r\nENDMAC\r\n");
        BusyBoard board(t);
        QVERIFY(board.start());
        const int base = QThread::currentThread()->loopLevel();
        int deepestLoops = 0;
        int deepestWaits = 0;
        QTimer sample;
        sample.setTimerType(Qt::PreciseTimer);
        connect(&sample, &QTimer::timeout, [&] {
            deepestLoops = std::max(deepestLoops, QThread::currentThread()->loopLevel() - base);
            deepestWaits = std::max(deepestWaits, t->dialogs().waits().depth());
        });
        sample.start(1);
        Answers answers(board);
        int pinged = 0;
        QTimer pings;
        connect(&pings, &QTimer::timeout, [&] { answers.ask("p" + QByteArray::number(++pinged)); });
        // The user's click comes in where a pass lets the window's events run, as it does under a
        // busy stream: that pass goes on after it.
        const QString again = u"again"_qs;
        std::optional<QMessageBox::StandardButton> click;
        const std::function<void()> showReadouts = t->interpreter().dataHooks.showReadouts;
        t->interpreter().dataHooks.showReadouts = [&] {
            if (showReadouts)
                showReadouts();
            if (QMessageBox* q = click ? askingOnTop(again) : nullptr)
                q->button(*std::exchange(click, std::nullopt))->click();
        };
        constexpr int yes = 300;
        UserSteps user;
        user.pause(200, [&] {
            pings.start(50);
            board.send("!MACR YQ");
        });
        for (int i = 1; i <= yes; ++i)
            user.step(u"question %1"_qs.arg(i), [&] { return askingOnTop(again) != nullptr; },
                      [&] { click = QMessageBox::Yes; })
                .step(u"answer %1"_qs.arg(i), [&] { return !click; })
                .pause(20);
        user.step(u"the last question"_qs, [&] { return askingOnTop(again) != nullptr; },
                  [&] { click = QMessageBox::No; })
            .step(u"the loop's end"_qs, [&] { return board.received().contains("over."); }, [&] {
                pings.stop();
                answers.ask("done");
            })
            .step(u"every answer"_qs, [&] { return answers.allAnswered(); });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        sample.stop();
        qInfo("%d pings, at most %d event loops and %d waits", pinged, deepestLoops, deepestWaits);
        QVERIFY2(deepestLoops <= 2, QByteArray::number(deepestLoops).constData());
        QVERIFY2(deepestWaits <= 2, QByteArray::number(deepestWaits).constData());
        QVERIFY2(answers.longestTurns() <= 500, answers.report().constData());
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // Every kind of box, once closed, runs no pass in its own event loop: a pass that runs there
    // right after the close (as one does that the user's click came in) leaves the lines waiting,
    // and they run once the box's wait has returned, at the level it was opened from.
    void aClosedBoxRunsNoPassInItsLoop_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"message box", "question", "input box", "open dialog", "save dialog", "font dialog",
                                 "request dialog", "button editor"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aClosedBoxRunsNoPassInItsLoop()
    {
        QFETCH(QString, kind);
        TestApp t;
        realProgram(t);
        const int base = QThread::currentThread()->loopLevel();
        std::optional<int> ranAt;
        t->interpreter().keywordChain().add(u"ZZAF"_qs, [&](Instruction&) {
            ranAt = QThread::currentThread()->loopLevel() - base;
        });
        Dialogs& d = t->dialogs();
        const QString start = t.root() + u"/x.plt"_qs;
        const auto open = [&] {
            if (kind == u"message box") {
                d.msgBox(u"x"_qs);
            } else if (kind == u"question") {
                d.yesNo(u"x"_qs);
            } else if (kind == u"input box") {
                d.inputBox(u"x"_qs);
            } else if (kind == u"open dialog") {
                d.getOpenFileName(start, u"All Files (*)"_qs, u"plt"_qs);
            } else if (kind == u"save dialog") {
                d.getSaveFileName(start, u"All Files (*)"_qs, u"plt"_qs);
            } else if (kind == u"font dialog") {
                QFont font;
                d.chooseFont(font);
            } else if (kind == u"request dialog") {
                t.queue(u"!MREQ 5,0,Gain?,7\r"_qs);
                t->pump().Timer3->start();
            } else {
                t->options().cmdMacButton_MouseUp(7, Qt::RightButton);
            }
        };
        UserSteps user;
        user.pause(100, open)
            .step(u"the box up"_qs, [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                      qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject();
                      t.queue(u"!ZZAF\r"_qs);
                      t.runPass();
                  })
            .step(u"the line queued at the close"_qs, [&] { return ranAt.has_value(); });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QCOMPARE(*ranAt, 0);
    }

    // A box answered while a line's own pass runs in its loop (a replay's, taken under the box):
    // that pass runs the replay's lines whole, as it would anywhere; only the passes of the box's
    // loop itself wait for it to end. The answer's line runs once it is queued.
    void aLinesOwnPassRunsWholeUnderAnAnsweredBox()
    {
        TestApp t;
        realProgram(t);
        t.check(u"mnuPlotData"_qs);
        constexpr int records = 50;
        QByteArray log;
        for (int i = 1; i <= records; ++i)
            log += QByteArray::number(i) + ".000, ,5,6\r\n";
        const QString path = t.root() + u"/replay.txt"_qs;
        t.writeProgramFile(u"../replay.txt"_qs, log);
        // The user answers the question as the replay's tenth record is taken.
        const QString asked = u"q?"_qs;
        int arrivals = 0;
        bool answeredInTheReplay = false;
        const std::function<void()> arrival = t->interpreter().dataHooks.analogArrival;
        t->interpreter().dataHooks.analogArrival = [&] {
            if (arrival)
                arrival();
            if (++arrivals != 10)
                return;
            if (QMessageBox* q = askingOnTop(asked)) {
                answeredInTheReplay = true;
                q->button(QMessageBox::Yes)->click();
            }
        };
        std::optional<int> takenByTheReplay;
        t->interpreter().keywordChain().add(u"ZZPL"_qs, [&](Instruction&) {
            logPlotRaw(t.app(), path);
            takenByTheReplay = arrivals;
        });
        UserSteps user;
        user.pause(100, [&] {
                t.queue(u"!YNRQ q?,!ZZYS,!ZZNO\r"_qs);
                t->pump().Timer3->start();
            })
            .step(u"the question"_qs, [&] { return askingOnTop(asked) != nullptr; },
                  [&] {
                      t.queue(u"!ZZPL\r"_qs);
                      t->pump().Timer3->start();
                  })
            .step(u"the replay and the answer"_qs,
                  [&] { return takenByTheReplay && t.unknownKeywordsRun().contains(u"ZZYS"_qs); });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(answeredInTheReplay);
        QCOMPARE(*takenByTheReplay, records);
        QCOMPARE(arrivals, records);
        QVERIFY(!askingOnTop(asked));
    }

    // The board streams with an answer asked after every line, the queue at 30,000; the user
    // opens File > Save Plot and leaves its dialog up for 3 s, ten times. No answer waits more
    // than half a second of the board's turns: the dialog opens where the user's events run,
    // never in a send's own round of events, and the sends under it go out at once.
    void aDialogTheUserOpensHoldsNoAnswer()
    {
        TestApp t;
        realProgram(t);
        BusyBoard board(t);
        t->options().txtBuffer->setText(u"30000"_qs);
        QVERIFY(board.start());
        Answers answers(board);
        int asked = 0;
        QTimer asks;
        asks.setTimerType(Qt::PreciseTimer);
        connect(&asks, &QTimer::timeout, [&] { answers.ask("a" + QByteArray::number(++asked)); });
        asks.start(1);
        // The user, from timers of the event loop as the user's keys come: the dialog opened,
        // and closed 3 s later, ten times with a pause between.
        constexpr int openings = 10;
        int opened = 0;
        bool up = false;
        QElapsedTimer sinceClosed;
        sinceClosed.start();
        QTimer user;
        connect(&user, &QTimer::timeout, [&] {
            if (up || opened == openings || sinceClosed.elapsed() < 300)
                return;
            up = true;
            ++opened;
            QTimer::singleShot(3000, [&] {
                if (QFileDialog* d = fileDialogUp())
                    d->reject();
            });
            t->mainWindow().menuItem(u"mnuFileSavePlot"_qs)->trigger();
            up = false;
            sinceClosed.restart();
        });
        user.start(20);
        QVERIFY(QTest::qWaitFor([&] { return opened == openings && !up; }, 120000));
        user.stop();
        asks.stop();
        QVERIFY2(QTest::qWaitFor([&] { return answers.allAnswered(); }, 20000), answers.report().constData());
        qInfo("%d answers asked", asked);
        QVERIFY2(answers.longestTurns() <= 500, answers.report().constData());
        QVERIFY(connected(t));
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // A question opens while the connect waits for the peer (asked by a line the connect's wait
    // runs, here as the socket begins to connect): the password goes the moment the socket
    // connects, and the board's "!SEND" lines taken under the question are answered at once after
    // it, in order, while the question is still up; its own answer follows.
    void theConnectsWaitHoldsNoSendBehindABox()
    {
        TestApp t;
        realProgram(t);
        Gateway gw(Gateway::Reply::Nothing);
        tcpOptions(t, gw.port(), u"pw"_qs);
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        // The pass as the connect's wait runs it, the socket on its way.
        bool asked = false;
        connect(t->link().tcp().sckclient, &QTcpSocket::stateChanged, [&](QAbstractSocket::SocketState s) {
            if (s != QAbstractSocket::ConnectingState || std::exchange(asked, true))
                return;
            QTimer::singleShot(0, &t->mainWindow(), [&] {
                t.queue(u"!YNRQ held?,!SEND yes.,!SEND no.\r"_qs);
                t.runPass();
            });
        });
        UserSteps user;
        const QString held = u"held?"_qs;
        user.pause(100, [&] { t->link().mnuConnect_Click(); })
            .step(u"the question in the connect's wait"_qs, [&] { return visibleBox(held) && gw.peer; },
                  [&] { gw.peer->write("!SEND a.\r!SEND b.\r"); })
            .step(u"the answers under the question"_qs, [&] { return gw.received == "pwa.\rb.\r"; }, [&] {
                user.check(visibleBox(held) != nullptr, u"the question is down"_qs);
                pressYes(visibleBox(held));
            })
            .step(u"the question's own answer"_qs, [&] { return gw.received == "pwa.\rb.\ryes.\r"; });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), (user.failure() + " / the board got: " + gw.received).constData());
        QVERIFY(connected(t));
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Green);
        QCOMPARE(t->options().lblStatus->text(), u"Passed... Connected"_qs);
    }

    // A timer that falls due as a send lets the pending events run waits for the next round of
    // events: the box it opens comes after the send's text has gone to the board.
    void aTimersBoxComesAfterTheSend()
    {
        TestApp t;
        realProgram(t);
        Gateway gw(Gateway::Reply::Nothing);
        QVERIFY(useGateway(t, gw, true));
        QTRY_VERIFY(gw.peer);
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        const QString timers = u"the timer's box"_qs;
        QTimer due;
        due.setSingleShot(true);
        connect(&due, &QTimer::timeout, [&] { t->dialogs().msgBox(timers); });
        t->interpreter().keywordChain().add(u"ZZTS"_qs, [&](Instruction& ins) {
            due.start(0);
            QString text = ins.param;
            t->link().sendata(text);
        });
        UserSteps user(5000);
        user.pause(100, [&] { gw.peer->write("!ZZTS sent.\r"); })
            .step(u"the text at the board, the timer's box up"_qs,
                  [&] { return gw.received.contains("sent.\r") && visibleBox(timers); },
                  [&] { visibleBox(timers)->accept(); });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), (user.failure() + " / the board got: " + gw.received).constData());
    }

    // A send whose round of pending events meets a box (one the program posted itself, as the
    // link's own events do): under the box the link is disconnected, by the queue's rule, the
    // user or the board. Once the box is down, the send opens no link: the board sees no new
    // connection and "Connected" stays unticked until the user connects, which opens exactly
    // one. After a link error "Connected" stays ticked, and the send connects again, the
    // program then linked in every respect.
    void aSendHeldBehindABoxAndADisconnect_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("told");  // the box the disconnect opens over the held send's
        QTest::addColumn<bool>("connectsAgain");
        QTest::newRow("the queue's rule")
            << "queue" << "The Queue had twice the specified data- Disconnected" << false;
        QTest::newRow("the user's F6") << "F6" << QString() << false;
        QTest::newRow("the board's close") << "close" << "TCP Connection Closed" << false;
        QTest::newRow("a link error") << "error" << "The TCP Connection closed on an errror." << true;
    }
    void aSendHeldBehindABoxAndADisconnect()
    {
        QFETCH(QString, under);
        QFETCH(QString, told);
        QFETCH(bool, connectsAgain);
        TestApp t;
        realProgram(t);
        Gateway gw(Gateway::Reply::Nothing);
        int connections = 0;
        connect(&gw.server, &QTcpServer::newConnection, [&] { ++connections; });
        QVERIFY(useGateway(t, gw, true));
        QTRY_COMPARE(connections, 1);
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        // A small queue, the board's lines plotted (not held back by flow control).
        t->options().txtBuffer->setText(u"100"_qs);
        t.check(u"mnuPlotData"_qs);
        const QString held = u"Held"_qs;
        // The send's round meets a box of the program's own, posted before it.
        bool boxUp = false;
        bool boxDone = false;
        std::optional<bool> sendWaitedForTheBox;
        t->interpreter().keywordChain().add(u"ZZSH"_qs, [&](Instruction& ins) {
            QTimer::singleShot(0, &t->mainWindow(), [&] {
                boxUp = true;
                t->dialogs().msgBox(held);
                boxUp = false;
                boxDone = true;
            });
            QString text = ins.param;
            t->link().sendata(text);
            sendWaitedForTheBox = boxDone;
        });
        UserSteps user;
        user.pause(100, [&] { gw.peer->write("!ZZSH held.\r"); })
            .step(u"the box in the send"_qs, [&] { return boxUp; }, [&] {
                if (under == u"queue") {
                    QByteArray burst;
                    for (int i = 0; i < 60; ++i)
                        burst += "1,2,3\r";
                    gw.peer->write(burst);
                } else if (under == u"F6") {
                    t->mainWindow().menuItem(u"mnuConnect"_qs)->trigger();
                } else if (under == u"close") {
                    gw.peer->disconnectFromHost();
                } else {
                    emit t->link().tcp().sckclient->errorOccurred(QAbstractSocket::NetworkError);
                }
            });
        if (!told.isEmpty())
            user.step(u"the disconnect's box"_qs, [&] { return visibleBox(told) == QApplication::activeModalWidget(); },
                      [&] { visibleBox(told)->accept(); });
        user.step(u"the held send's box on top"_qs, [&] { return visibleBox(held) == QApplication::activeModalWidget(); },
                  [&] { visibleBox(held)->accept(); })
            .step(u"the send done"_qs, [&] { return sendWaitedForTheBox.has_value(); })
            .pause(500);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY2(*sendWaitedForTheBox, "the box did not open in the send's round");
        if (connectsAgain) {
            QTRY_VERIFY(gw.received.contains("held.\r"));
            QCOMPARE(connections, 2);
            QVERIFY(connected(t));
            QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Green);
            QCOMPARE(connectButton(t), 1);
            return;
        }
        QCOMPARE(connections, 1);
        QVERIFY(!gw.received.contains("held."));
        QVERIFY(!connected(t));
        QCOMPARE(t->link().tcp().State(), 0);
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Red);
        QCOMPARE(connectButton(t), 0);
        // The user connects: one link, the program's.
        t->mainWindow().menuItem(u"mnuConnect"_qs)->trigger();
        QVERIFY(connected(t));
        QTRY_COMPARE(connections, 2);
        QTest::qWait(300);
        QCOMPARE(connections, 2);
        QVERIFY(!gw.received.contains("held."));
    }
};

QTEST_MAIN(TstSendsUnderBoxes)
#include "tst_sendsunderboxes.moc"
