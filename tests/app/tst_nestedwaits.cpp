// The one bound on nested waits: boxes, "!DLAY" and every other wait a line asks for count
// alike, a line beyond the bound is refused ("Out of stack space") and the lines behind it go
// on; what is no line's (the link's close and error, a timer) is never refused, and what it
// changes happens whether or not its box can be shown.

#include "BoardUnderBoxes.h"
#include "LinkFixture.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/NestedWaits.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "interpreter/Interpreter.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "link/TcpLink.h"
#include "ui/EditionForms.h"
#include "ui/Splash.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kRefused = QStringLiteral("Out of stack space");

// The log list's reports of a refused line.
int refusalsListed(TestApp& t)
{
    int n = 0;
    for (const QString& l : t.logLines())
        n += l.contains(kRefused) ? 1 : 0;
    return n;
}

// The error log's.
int refusalsLogged(TestApp& t)
{
    return int(TestApp::readFile(t->errors().errorLogPath()).count(kRefused.toLatin1()));
}

ColorRef lamp(TestApp& t) { return t->shell().lampColor(Shell::Lamp::Connected); }

QByteArray question(int i)
{
    const QByteArray n = QByteArray::number(i);
    return "!YNRQ Q" + n + "?,!SEND yes" + n + ".,!SEND no" + n + ".";
}

// The question box on top, when it is question i's.
QMessageBox* questionOnTop(int i)
{
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return m && m->text().contains(u"Q%1?"_qs.arg(i)) ? m : nullptr;
}

// The program as a user runs it: real boxes, the pump's watchdog held (its second is not what
// keeps the lines going).
void realProgram(TestApp& t)
{
    t.startAndTick();
    realBoxes(t);
    t->pump().Timer4->stop();
}

}  // namespace

class TstNestedWaits : public QObject {
    Q_OBJECT
private slots:
    // A streaming board asks questions and delays in turn, faster than the user answers: each
    // wait opens over the one before, a question or a delay alike, up to the bound; the two
    // beyond it are refused and reported; every numbered line is taken, in order, none held;
    // each answer acts as it is given.
    void delaysAndBoxesMixedToTheBound()
    {
        TestApp t;
        realProgram(t);
        BusyBoard board(t);
        QVERIFY(board.start());
        NestedWaits& waits = t->dialogs().waits();
        int deepest = 0;
        QTimer sample;
        connect(&sample, &QTimer::timeout, [&] { deepest = std::max(deepest, waits.depth()); });
        sample.start(1);
        constexpr int pairs = NestedWaits::kMost / 2;
        UserSteps user;
        user.pause(200, [&] {
            QByteArray lines;
            for (int i = 1; i <= pairs + 1; ++i)
                lines += question(i) + "\r!DLAY 4\r";
            lines.chop(1);
            board.send(lines);
        });
        user.step(u"the waits beyond the bound refused"_qs, [&] { return refusalsListed(t) >= 2; })
            // The lines behind the asking ones wait their turn while the waits open (one a
            // pump's tick), and are taken a tick after the last: from here on no line waits.
            .pause(100, [&] { board.restartLongest(); })
            .pause(200, [&] {
                user.check(refusalsListed(t) == 2, u"%1 refused in the log list"_qs.arg(refusalsListed(t)));
                user.check(refusalsLogged(t) == 2, u"%1 refused in the error log"_qs.arg(refusalsLogged(t)));
                user.check(waits.depth() == NestedWaits::kMost, u"%1 waits"_qs.arg(waits.depth()));
                user.check(boxesUp() == pairs, u"%1 boxes up"_qs.arg(boxesUp()));
            });
        // The user answers each question once the delay over it has ended, from the top.
        for (int i = pairs; i >= 1; --i) {
            const QByteArray answer = "yes" + QByteArray::number(i) + '.';
            user.step(u"question %1 on top"_qs.arg(i), [&, i] { return questionOnTop(i) && waits.depth() == 2 * i - 1; },
                      [&, i] { pressYes(questionOnTop(i)); })
                .step(u"answer %1"_qs.arg(i), [&, answer] { return board.received().contains(answer); });
        }
        user.step(u"every wait ended"_qs, [&] { return waits.depth() == 0; });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 90000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QCOMPARE(deepest, NestedWaits::kMost);
        QVERIFY(!board.received().contains("yes9."));
        QVERIFY(!board.received().contains("no"));
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // 3,000 "!DLAY 2", each followed by a numbered line, from a board (that set its queue size
    // for them) or from a macro: the delays nest up to the bound, each one beyond it is refused
    // and reported, the program lives on, and every numbered line runs, in order. (Without the
    // bound each delay's wait ran the next line one level deeper, 3,000 deep: a delay longer
    // than the pump's few milliseconds was enough.)
    void aDeepChainOfDelaysEnds_data()
    {
        QTest::addColumn<bool>("fromBoard");
        QTest::newRow("from a board") << true;
        QTest::newRow("from a macro") << false;
    }
    void aDeepChainOfDelaysEnds()
    {
        QFETCH(bool, fromBoard);
        constexpr int delays = 3000;
        TestApp t;
        t.startAndTick();
        NestedWaits& waits = t->dialogs().waits();
        std::vector<int> taken;
        int deepest = 0;
        t->interpreter().keywordChain().add(u"ZZNL"_qs, [&](Instruction& ins) {
            taken.push_back(ins.param.trimmed().toInt());
            deepest = std::max(deepest, waits.depth());
        });
        QByteArray chain;
        for (int i = 1; i <= delays; ++i)
            chain += "!DLAY 2\r\n!ZZNL " + QByteArray::number(i) + "\r\n";
        Gateway gw(Gateway::Reply::Nothing);
        if (fromBoard) {
            QVERIFY(useGateway(t, gw, true));
            QTRY_VERIFY(gw.peer);
            gw.peer->write("!QSIZ 3000000\r");
            QTRY_COMPARE(t->linkOptions().queueSize(), 3000000.0);
            gw.peer->write(chain.replace('\n', ""));
        } else {
            t.writeProgramFile(u"Macro/deep.twm"_qs, "INIT:\r\n" + chain + "ENDMAC\r\n");
            t.queue(u"!MACR deep\r"_qs);
            t->pump().Timer3->start();
        }
        QVERIFY2(QTest::qWaitFor([&] { return int(taken.size()) == delays && waits.depth() == 0; }, 60000),
                 qPrintable(u"%1 numbered lines taken, %2 waits"_qs.arg(taken.size()).arg(waits.depth())));
        for (int i = 0; i < delays; ++i)
            QCOMPARE(taken[size_t(i)], i + 1);
        QCOMPARE(deepest, NestedWaits::kMost);
        const int refused = refusalsLogged(t);
        // All in the buffer at once, the delays nest until the bound and every one after is
        // refused; the board's text may come in pieces, a delay carried out between them.
        if (fromBoard)
            QVERIFY2(refused >= delays - 2 * NestedWaits::kMost && refused <= delays - NestedWaits::kMost,
                     QByteArray::number(refused).constData());
        else
            QCOMPARE(refused, delays - NestedWaits::kMost);
        if (fromBoard)
            QVERIFY(connected(t));
    }

    // The board asks its questions, stops and closes its side. The link is closed at once, the
    // lamp red and "Connected" unticked, whether or not its box can be shown over the questions:
    // within the bound it opens over them; at the bound it is told in the log list. The close is
    // never refused as a line's, and an answer that sends does not connect again.
    void theLinksCloseWithBoxesUp_data()
    {
        QTest::addColumn<int>("asked");
        QTest::newRow("two questions up: the box opens") << 2;
        QTest::newRow("sixteen questions up: the box is told") << int(NestedWaits::kMost);
    }
    void theLinksCloseWithBoxesUp()
    {
        QFETCH(int, asked);
        const bool atBound = asked == NestedWaits::kMost;
        TestApp t;
        realProgram(t);
        BusyBoard board(t);
        QVERIFY(board.start());
        int connections = 1;
        connect(&board.gateway().server, &QTcpServer::newConnection, [&] { ++connections; });
        NestedWaits& waits = t->dialogs().waits();
        const QString closed = u"TCP Connection Closed"_qs;
        UserSteps user;
        user.pause(200, [&] {
                for (int i = 1; i <= asked; ++i)
                    board.send(question(i));
            })
            .step(u"the questions up"_qs, [&] { return waits.depth() == asked && boxesUp() == asked; })
            .pause(300, [&] {
                board.stop();
                board.gateway().peer->disconnectFromHost();
            })
            .step(u"the link closed"_qs, [&] { return !connected(t); }, [&] {
                user.check(lamp(t) == Link::Red, u"the lamp is not red"_qs);
                user.check(t->link().tcp().State() == 0, u"the socket is not closed"_qs);
                user.check(t->options().lblStatus->text() == closed, t->options().lblStatus->text());
                user.check(t->mainWindow().tbToolBar->value(u"Connect"_qs) == 0, u"the Connect button is down"_qs);
            });
        if (atBound)
            user.step(u"the close told in the log list"_qs, [&] { return t.logLines().contains(closed); }, [&] {
                user.check(boxesUp() == asked, u"%1 boxes up"_qs.arg(boxesUp()));
            });
        else
            user.step(u"the close's box"_qs, [&] { return visibleBox(closed) != nullptr; }, [&] {
                user.check(!t.logLines().contains(closed), u"the box shown is also told"_qs);
                visibleBox(closed)->accept();
            });
        for (int i = asked; i >= 1; --i)
            user.step(u"question %1 on top"_qs.arg(i), [i] { return questionOnTop(i) != nullptr; }, [i] { pressYes(questionOnTop(i)); });
        user.step(u"every box down"_qs, [&] { return waits.depth() == 0; }).pause(500);
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(!connected(t));
        QCOMPARE(lamp(t), Link::Red);
        QCOMPARE(t->link().tcp().State(), 0);
        QCOMPARE(connections, 1);
        QVERIFY(!board.received().contains("yes"));
        QCOMPARE(refusalsLogged(t), 0);
        QCOMPARE(refusalsListed(t), 0);
    }

    // A link error while sixteen questions are up: the link closes, the lamp turns red and the
    // box's text is told in the log list; nothing is refused. "Connected" stays ticked, as after
    // any link error, so that the answers that send connect again and reach the board.
    void aLinkErrorWithTheBoundReached()
    {
        TestApp t;
        realProgram(t);
        BusyBoard board(t);
        QVERIFY(board.start());
        NestedWaits& waits = t->dialogs().waits();
        const QString told = u"The TCP Connection closed on an errror."_qs;
        UserSteps user;
        user.pause(200, [&] {
                for (int i = 1; i <= NestedWaits::kMost; ++i)
                    board.send(question(i));
            })
            .step(u"the questions up"_qs, [&] { return waits.depth() == NestedWaits::kMost; })
            .pause(300, [&] {
                board.stop();
                // The socket's error event, delivered in the top box's wait as the socket's own is.
                QTcpSocket* socket = t->link().tcp().sckclient;
                emit socket->errorOccurred(QAbstractSocket::NetworkError);
            })
            .step(u"the error told in the log list"_qs, [&] { return t.logLines().contains(told); }, [&] {
                user.check(lamp(t) == Link::Red, u"the lamp is not red"_qs);
                user.check(t->link().tcp().State() == 0, u"the socket is not closed"_qs);
                user.check(t->options().lblStatus->text() == u"Error- TCP Closed", t->options().lblStatus->text());
                user.check(connected(t), u"\"Connected\" unticked by an error"_qs);
                user.check(boxesUp() == NestedWaits::kMost, u"%1 boxes up"_qs.arg(boxesUp()));
            });
        for (int i = NestedWaits::kMost; i >= 1; --i) {
            const QByteArray answer = "yes" + QByteArray::number(i) + '.';
            user.step(u"question %1 on top"_qs.arg(i), [i] { return questionOnTop(i) != nullptr; }, [i] { pressYes(questionOnTop(i)); })
                .step(u"answer %1"_qs.arg(i), [&, answer] { return board.received().contains(answer); });
        }
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QCOMPARE(refusalsLogged(t), 0);
        QVERIFY(connected(t));
    }

    // A timer's box (the device edition's connect prompt, 30 s after its first run began) comes
    // while questions are up: within the bound it opens over them; at the bound it is told in the
    // log list. It is never refused, and the edition's start goes on after it either way.
    void aTimersBoxWithBoxesUp_data()
    {
        QTest::addColumn<int>("asked");
        QTest::newRow("two questions up: the box opens") << 2;
        QTest::newRow("sixteen questions up: the box is told") << int(NestedWaits::kMost);
    }
    void aTimersBoxWithBoxesUp()
    {
        QFETCH(int, asked);
        const bool atBound = asked == NestedWaits::kMost;
        const QString prompt = u"Please connect the R7T and click OK"_qs;
        TestApp t;
        realProgram(t);
        const QDateTime start(QDate(2026, 3, 7), QTime(12, 0));
        t.setClock(start);
        QStringList launched;
        t->splash().setInstallerLauncher([&](const QString& program) {
            launched << program;
            return true;
        });
        QVERIFY(t->splash().showEditionSplash(u"R7T"_qs));
        QPointer<R7TForm> form = qobject_cast<R7TForm*>(t->splash().editionSplash());
        QVERIFY(form);
        // Its first tick starts the installer and the wait for the prompt.
        QTRY_COMPARE(launched.size(), 1);
        QVERIFY(form->tmrWait->isActive());
        BusyBoard board(t);
        QVERIFY(board.start());
        NestedWaits& waits = t->dialogs().waits();
        UserSteps user;
        user.pause(200, [&] {
                for (int i = 1; i <= asked; ++i)
                    board.send(question(i));
            })
            .step(u"the questions up"_qs, [&] { return waits.depth() == asked; })
            // The lines held up while the questions opened are taken a tick after the last.
            .pause(100, [&] { board.restartLongest(); })
            .pause(100, [&] { t.setClock(start.addSecs(31)); });
        if (atBound)
            user.step(u"the prompt told in the log list"_qs, [&] { return t.logLines().contains(prompt); }, [&] {
                user.check(waits.depth() == asked, u"%1 waits"_qs.arg(waits.depth()));
                user.check(visibleBox(prompt) == nullptr, u"the prompt is shown beyond the bound"_qs);
            });
        else
            user.step(u"the prompt's box"_qs, [&] { return visibleBox(prompt) != nullptr; }, [&] {
                user.check(!t.logLines().contains(prompt), u"the box shown is also told"_qs);
                visibleBox(prompt)->accept();
            });
        user.pause(200, [&] { t.setClock(start.addSecs(42)); })
            .step(u"the edition's start done"_qs, [&] { return t->state().StartupFormDone; });
        for (int i = asked; i >= 1; --i)
            user.step(u"question %1 on top"_qs.arg(i), [i] { return questionOnTop(i) != nullptr; }, [i] { pressYes(questionOnTop(i)); });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QCOMPARE(t.errorLogLines(u"frmR7T.Timer1_Timer"_qs), 0);
        QCOMPARE(refusalsLogged(t), 0);
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // "Stop plot on errors": a line fails and its error box comes up; the questions behind it
    // open over it, the error box counted among the waits, so that the one that would go beyond
    // the bound is refused. That refusal stops the plot as any error does (the lines behind it
    // go), its own error box refused without ending anything.
    void theErrorBoxCountsAndItsRefusalStopsThePlot()
    {
        TestApp t;
        realProgram(t);
        t.check(u"mnuErrorStop"_qs);
        t->interpreter().keywordChain().add(u"ZZER"_qs, [](Instruction&) { throw RunError(RunError::Overflow); });
        NestedWaits& waits = t->dialogs().waits();
        const QString errorBox = u"An error occured.  Please review the logs"_qs;
        QString lines = u"!ZZER\r"_qs;
        for (int i = 1; i <= NestedWaits::kMost; ++i)
            lines += u"!YNRQ Q%1?,!ZZY%1,!ZZN%1\r"_qs.arg(i);
        lines += u"!ZZAF\r"_qs;
        UserSteps user;
        user.pause(100, [&] {
                t.queue(lines);
                t->pump().Timer3->start();
            })
            .step(u"the question beyond the bound refused"_qs, [&] { return refusalsListed(t) >= 1; })
            .pause(300, [&] {
                user.check(refusalsListed(t) == 1, u"%1 refused"_qs.arg(refusalsListed(t)));
                user.check(waits.depth() == NestedWaits::kMost, u"%1 waits"_qs.arg(waits.depth()));
                user.check(boxesUp() == NestedWaits::kMost, u"%1 boxes up"_qs.arg(boxesUp()));
                user.check(visibleBox(errorBox) != nullptr, u"the first error's box is not up"_qs);
                user.check(!t.unknownKeywordsRun().contains(u"ZZAF"_qs), u"the plot went on after the refusal"_qs);
                user.check(t->rawdatain().isEmpty(), u"the lines behind the refusal are still there"_qs);
                // The refusal, told once, with the line refused.
                const QStringList told = t.errorLogEntries(u"frmmain.ProcessData"_qs);
                user.check(told == QStringList{kRefused + u": !YNRQ Q16?,!ZZY16,!ZZN16"_qs}, told.join(u'|'));
            });
        for (int i = NestedWaits::kMost - 1; i >= 1; --i)
            user.step(u"question %1 on top"_qs.arg(i), [i] { return questionOnTop(i) != nullptr; },
                      [i] { questionOnTop(i)->reject(); });
        user.step(u"the error box on top"_qs, [&] { return QApplication::activeModalWidget() == visibleBox(errorBox); },
                  [&] { visibleBox(errorBox)->accept(); })
            .step(u"every box down"_qs, [&] { return waits.depth() == 0; });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(!t.unknownKeywordsRun().contains(u"ZZAF"_qs));
        QCOMPARE(refusalsLogged(t), 1);
    }
};

QTEST_MAIN(TstNestedWaits)
#include "tst_nestedwaits.moc"
