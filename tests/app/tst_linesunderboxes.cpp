// The board's lines under the program's boxes, dialogs and menus: whoever opens one, inside a
// pass or not, the lines that keep coming are taken at once, not when the watchdog's second
// comes round, and a box that one of those lines asks for opens over the box up at once, its
// answer acting when it is given.

#include "BoardUnderBoxes.h"
#include "LinkFixture.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "app/StopSignals.h"
#include "core/Dialogs.h"
#include "interpreter/Interpreter.h"
#include "link/Link.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "ui/options/ButtonEditor.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>

using namespace tw;
using namespace tw::test;

namespace {

// A board that sends a numbered line every millisecond (those that fell due at once when its
// timer comes late, as a burst) through the link's delivery. At each of its turns it sees which
// of its lines have been taken and keeps the longest wait of one in the buffer, in its turns: a
// turn is a millisecond of an event loop that runs, so that a machine too busy to run the test
// process for a while (no turn then, and no line taken either) is not counted as the program's
// pause.
class Board : public QObject {
public:
    explicit Board(TestApp& t) : m_t(t)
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
    // A line of its own among the numbered ones, with them in order.
    void send(const QByteArray& line) { deliver(line + '\r'); }
    qint64 longestWaitTurns() const { return m_longest; }
    qint64 longestWaitMs() const { return m_longestMs; }
    int sent() const { return m_sent; }

private:
    void deliver(const QByteArray& bytes)
    {
        m_t->link().deliver(bytes, Link::Transport::Tcp);
        m_waiting.push_back({m_turns, m_clock.elapsed()});
    }
    void turn()
    {
        ++m_turns;
        const qint64 now = m_clock.elapsed();
        // The buffer keeps the complete lines not yet taken, the newest last.
        const auto untaken = size_t(m_t->rawdatain().text().count(u'\r'));
        while (m_waiting.size() > untaken)
            m_waiting.pop_front();
        if (!m_waiting.empty()) {
            m_longest = std::max(m_longest, m_turns - m_waiting.front().first);
            m_longestMs = std::max(m_longestMs, now - m_waiting.front().second);
        }
        while (m_sent < now)
            deliver(QByteArray::number(++m_sent % 1000) + '\r');
    }

    TestApp& m_t;
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_turns = 0;
    std::deque<std::pair<qint64, qint64>> m_waiting;  // the turn and the time each line not yet seen taken came
    qint64 m_longest = 0;
    qint64 m_longestMs = 0;
    int m_sent = 0;
};

// The user: answers the box or menu that comes up once it has been up `ms` (Cancel, No, Escape).
class SlowUser : public QObject {
public:
    explicit SlowUser(int ms)
    {
        connect(&m_look, &QTimer::timeout, this, [this, ms] {
            QWidget* up = QApplication::activeModalWidget();
            if (!up)
                up = QApplication::activePopupWidget();
            if (!up || up == m_box)
                return;
            m_box = up;
            ++m_seen;
            m_upFor.start();
            QTimer::singleShot(ms, up, [up] {
                if (auto* dialog = qobject_cast<QDialog*>(up))
                    dialog->reject();
                else
                    up->close();
            });
        });
        m_look.start(10);
    }
    int seen() const { return m_seen; }
    // The box seen last is down.
    bool down() const { return !m_box || !m_box->isVisible(); }
    qint64 upMs() const { return m_upFor.elapsed(); }

private:
    QTimer m_look;
    QPointer<QWidget> m_box;
    QElapsedTimer m_upFor;
    int m_seen = 0;
};

// Runs `open` from the event loop inside a pass (`inPass`: a pass lets events run between its
// lines, and a menu's click or a timer delivered there opens its box inside the pass) or once
// none is running. Inside: the board's line "!ZZOP" posts `open` and takes long enough that the
// pass lets events run before its next line, whatever the machine's speed. False when the
// moment did not come within 30 s.
bool openWhen(TestApp& t, Board& board, bool inPass, const std::function<void()>& open)
{
    bool opened = false;
    auto run = [&] {
        opened = true;
        open();
    };
    if (inPass) {
        t->interpreter().keywordChain().add(u"ZZOP"_qs, [&](Instruction&) {
            QTimer::singleShot(0, [&] {
                if (!opened && t->interpreter().passRunning())
                    run();
            });
            QElapsedTimer spin;
            spin.start();
            while (spin.elapsed() < 10) {
            }
        });
        board.send("!ZZOP\r1\r2");
        static_cast<void>(QTest::qWaitFor([&] { return opened; }, 30000));
        return opened;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (opened || t->interpreter().passRunning())
            return;
        poll.stop();
        run();
    });
    poll.start(1);
    static_cast<void>(QTest::qWaitFor([&] { return opened; }, 30000));
    return opened;
}

}  // namespace

class TstLinesUnderBoxes : public QObject {
    Q_OBJECT
private slots:
    void linesGoOnUnderEveryBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("inPass");  // opened from an event a pass lets run
        for (bool inPass : {true, false}) {
            const char* where = inPass ? ", inside a pass" : ", outside a pass";
            QTest::addRow("New Plot's question from the menu%s", where) << "new plot" << inPass;
            QTest::addRow("a message box%s", where) << "message" << inPass;
            QTest::addRow("an input box%s", where) << "input" << inPass;
            QTest::addRow("an open-file dialog%s", where) << "file" << inPass;
            QTest::addRow("the Defined pop-up menu%s", where) << "popup" << inPass;
            QTest::addRow("a menu in its own event loop%s", where) << "menu loop" << inPass;
            QTest::addRow("the menu bar's File menu%s", where) << "menu bar" << inPass;
        }
        // Lines of the board that hold their own line until they end: the lines behind them
        // run in a pass of their own, before the answer.
        QTest::newRow("a request dialog of the board's !MREQ") << "!MREQ 7,30,Gain?,7" << true;
        QTest::newRow("a question of the board's !YNRQ") << "!YNRQ Go on?,!ZZYA,!ZZNA" << true;
        QTest::newRow("the board's !DLAY") << "!DLAY 1.5" << true;
    }
    // The board sends 1,000 lines a second; a box comes up and is answered 1.5 s later. No line
    // waits in the buffer longer than a tenth of a second (of an event loop that runs)
    // meanwhile. The watchdog is held: its second is not what keeps the lines going.
    void linesGoOnUnderEveryBox()
    {
        QFETCH(QString, box);
        QFETCH(bool, inPass);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        Board board(t);
        SlowUser user(1500);
        board.start();
        QTest::qWait(200);
        MainWindow& w = t->mainWindow();
        auto open = [&] {
            if (box == u"new plot")
                w.menuItem(u"mnuNew"_qs)->trigger();
            else if (box == u"message")
                t->dialogs().msgBox(u"A box"_qs);
            else if (box == u"input")
                t->dialogs().inputBox(u"A value?"_qs);
            else if (box == u"file")
                t->dialogs().openFile(t.programDir() + u"x.twm"_qs, u"Macros (*.twm)"_qs, u"twm"_qs);
            else if (box == u"popup")
                w.popupDefinedMenu();
            else if (box == u"menu loop")
                w.definedMenu()->exec(QPoint(10, 10));
            else if (box == u"menu bar")
                w.menuBar()->actions().constFirst()->menu()->popup(QPoint(10, 10));
            else
                board.send(box.toLatin1());
        };
        const bool boardLine = box.startsWith(u'!');
        if (boardLine)
            open();
        else
            QVERIFY(openWhen(t, board, inPass, open));
        if (box == u"!DLAY 1.5")
            QTest::qWait(1700);
        else
            QVERIFY(QTest::qWaitFor([&] { return user.seen() == 1 && user.down(); }, 10000));
        QTest::qWait(200);
        board.stop();
        QVERIFY(t.pumpTakesLines(5000));
        if (box != u"!DLAY 1.5")
            QVERIFY2(user.upMs() >= 1400, qPrintable(QString::number(user.upMs())));
        QVERIFY2(board.longestWaitTurns() < 100, qPrintable(u"a line waited %1 turns of the board (%2 ms)"_qs
                                                                .arg(board.longestWaitTurns())
                                                                .arg(board.longestWaitMs())));
        QVERIFY(board.sent() > 1500);
    }

    // A question that a line taken under a box asks for opens over it at once: the lines behind
    // it run under it, before its answer, and each answer acts when it is given.
    void aLineUnderABoxOpensItsBoxOverIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("second");  // the second box's text
        QTest::newRow("!YNRQ") << "!YNRQ Second?,!ZZYA,!ZZNA" << "Second?";
        QTest::newRow("!MREQ") << "!MREQ 7,30,Second?,7" << "Input Request";
    }
    void aLineUnderABoxOpensItsBoxOverIt()
    {
        QFETCH(QString, line);
        QFETCH(QString, second);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        int mostUp = 0;
        QStringList asked;
        bool behindTakenUnderFirst = false;
        QPointer<QWidget> first;
        QDeadlineTimer deadline(15000);
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            mostUp = std::max(mostUp, boxesUp());
            if (deadline.hasExpired())
                StopSignals::closeBoxes();  // a box that did not come: the test goes on to fail
            QWidget* box = QApplication::activeModalWidget();
            if (!box || (!asked.isEmpty() && box == first))
                return;
            const auto* m = qobject_cast<QMessageBox*>(box);
            QString text = m ? m->text() : box->windowTitle();
            if (asked.contains(text))
                return;
            asked << text;
            if (asked.size() == 1) {
                first = box;
                // The board's line that asks, and one behind it, come while the first box is up.
                t.queue(line + u"\r!ZZBH\r"_qs);
            } else {
                // The second box is answered first (it is the one on top), then the first.
                QTimer::singleShot(500, box, [&, box] {
                    behindTakenUnderFirst = t.unknownKeywordsRun().contains(u"ZZBH"_qs);
                    qobject_cast<QDialog*>(box)->reject();
                    QTimer::singleShot(100, first, [&] { qobject_cast<QDialog*>(first.data())->reject(); });
                });
            }
        });
        look.start(10);
        // The first box comes from a board's line, inside a pass.
        t.queue(u"!YNRQ First?,!ZZYF,!ZZNF\r"_qs);
        QVERIFY(QTest::qWaitFor([&] { return asked.size() == 2 && !QApplication::activeModalWidget(); }, 20000));
        QVERIFY(t.pumpTakesLines(5000));
        QCOMPARE(mostUp, 2);
        QVERIFY2(asked.constFirst().contains(u"First?"_qs), qPrintable(asked.constFirst()));
        QVERIFY2(asked.constLast().contains(second), qPrintable(asked.constLast()));
        QVERIFY(behindTakenUnderFirst);
        QStringList ran = t.unknownKeywordsRun();
        // The line behind the second question runs before its answer; the first's answer after it.
        QVERIFY2(ran.indexOf(u"ZZBH"_qs) >= 0, qPrintable(ran.join(u' ')));
        if (second == u"Second?")
            QVERIFY2(ran.indexOf(u"ZZNA"_qs) > ran.indexOf(u"ZZBH"_qs), qPrintable(ran.join(u' ')));
        QVERIFY2(ran.indexOf(u"ZZNF"_qs) > ran.indexOf(u"ZZBH"_qs), qPrintable(ran.join(u' ')));
    }

    // The board asks two questions 0.7 s apart while it streams 1,000 lines a second: the second
    // opens over the first at once, no line is lost or held, and each answer reaches the board
    // as it is given, whichever box is answered first.
    void twoBoxesFromTheBoard_data()
    {
        QTest::addColumn<bool>("topFirst");
        QTest::newRow("the box on top answered first") << true;
        QTest::newRow("the first box answered first") << false;
    }
    void twoBoxesFromTheBoard()
    {
        QFETCH(bool, topFirst);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        BusyBoard board(t);
        for (const char* answer : {"yesA", "yesB", "noA", "noB"})
            board.watchFor(answer);
        QVERIFY(board.start());
        const QByteArray firstAnswer = topFirst ? "yesB" : "yesA";
        const QByteArray secondAnswer = topFirst ? "yesA" : "yesB";
        QPointer<QDialog> a, b;
        qint64 askedB = 0, answered1 = 0, answered2 = 0;
        UserSteps user;
        user.pause(200, [&] { board.send("!YNRQ First box?,!SEND yesA,!SEND noA"); })
            .step(u"the first box"_qs, [&] { return (a = visibleBox(u"First box?"_qs)) != nullptr; })
            .pause(700, [&] {
                askedB = board.turns();
                board.send("!YNRQ Second box?,!SEND yesB,!SEND noB");
            })
            .step(u"the second box"_qs, [&] { return (b = visibleBox(u"Second box?"_qs)) != nullptr; }, [&] {
                user.check(board.turns() - askedB < 100, u"the second box came %1 turns after it was asked"_qs.arg(board.turns() - askedB));
                user.check(a && a->isVisible(), u"the first box is not up under the second"_qs);
            })
            .pause(1500, [&] {
                answered1 = board.turns();
                pressYes(topFirst ? b : a);
            })
            .step(u"the first answer"_qs, [&] { return board.cameAt(firstAnswer) >= 0; }, [&] {
                user.check(board.cameAt(firstAnswer) - answered1 < 100, u"the first answer came %1 turns after it was given"_qs.arg(board.cameAt(firstAnswer) - answered1));
            })
            .pause(1500, [&] {
                user.check(board.cameAt(secondAnswer) < 0, u"the second answer came before it was given"_qs);
                answered2 = board.turns();
                pressYes(topFirst ? a : b);
            })
            .step(u"the second answer"_qs, [&] { return board.cameAt(secondAnswer) >= 0; }, [&] {
                user.check(board.cameAt(secondAnswer) - answered2 < 100, u"the second answer came %1 turns after it was given"_qs.arg(board.cameAt(secondAnswer) - answered2));
            });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QTest::qWait(200);
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
        QCOMPARE(board.cameAt("noA"), -1);
        QCOMPARE(board.cameAt("noB"), -1);
    }

    // The user's own dialog (File > Open Plot's file dialog) is up when the board asks: the
    // board's box opens over it at once and is answered there, the file dialog still up, while
    // the board streams.
    void aBoardsBoxOverAUsersDialog_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("then");  // the board's line once the box is answered
        QTest::addColumn<QByteArray>("answer");  // what the program sends the board for it
        QTest::newRow("!MREQ") << QByteArray("!MREQ 5,0,Gain?,7") << "Input Request" << QByteArray("!SEND gain=(%m7)")
                               << QByteArray("gain=5");
        QTest::newRow("!YNRQ") << QByteArray("!YNRQ Go on?,!SEND yesC,!SEND noC") << "Go on?" << QByteArray()
                               << QByteArray("yesC");
    }
    void aBoardsBoxOverAUsersDialog()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, box);
        QFETCH(QByteArray, then);
        QFETCH(QByteArray, answer);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        BusyBoard board(t);
        board.watchFor(answer);
        QVERIFY(board.start());
        QPointer<QFileDialog> files;
        QPointer<QDialog> up;
        qint64 asked = 0, answered = 0;
        UserSteps user;
        user.pause(200, [&] { t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger(); })
            .step(u"the file dialog"_qs, [&] { return (files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; })
            .pause(300, [&] {
                asked = board.turns();
                board.send(line);
            })
            .step(u"the board's box"_qs, [&] { return (up = visibleBox(box)) != nullptr; }, [&] {
                user.check(board.turns() - asked < 100, u"the board's box came %1 turns after it was asked"_qs.arg(board.turns() - asked));
                user.check(QApplication::activeModalWidget() == up, u"the board's box is not on top"_qs);
                user.check(files && files->isVisible(), u"the file dialog is not up under the board's box"_qs);
            })
            .pause(1000, [&] {
                answered = board.turns();
                if (qobject_cast<QMessageBox*>(up.data()))
                    pressYes(up);
                else
                    up->findChild<QPushButton*>(u"cmdSend"_qs)->click();
            })
            .step(u"the board's box down"_qs, [&] { return !up || !up->isVisible(); }, [&] {
                if (!then.isEmpty())
                    board.send(then);
            })
            .step(u"the answer"_qs, [&] { return board.cameAt(answer) >= 0; }, [&] {
                user.check(board.cameAt(answer) - answered < 100, u"the answer came %1 turns after it was given"_qs.arg(board.cameAt(answer) - answered));
                user.check(files && files->isVisible(), u"the file dialog closed with the board's box"_qs);
            })
            .pause(500, [&] { files->reject(); });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // The button editor is up and the board asks a question: the editor's own refusal, for a
    // caption with a comma, comes up at once all the same, over the editor, which keeps the
    // caption typed; the board's answer reaches it as it is given. The board streams meanwhile.
    void aDialogsOwnBoxUnderABoardsBox()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        BusyBoard board(t);
        board.watchFor("yesD");
        QVERIFY(board.start());
        OptionsDialog& o = t->options();
        o.show();
        o.SSTab1->setCurrentIndex(7);
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QPointer<ButtonEditor> editor;
        QPointer<QDialog> question, refusal;
        qint64 clicked = 0, answered = 0;
        UserSteps user;
        user.pause(200, [&] { QTest::mouseClick(o.cmdMacButton[7], Qt::RightButton); })
            .step(u"the button editor"_qs, [&] { return (editor = qobject_cast<ButtonEditor*>(QApplication::activeModalWidget())) != nullptr; })
            .pause(300, [&] { board.send("!YNRQ Board's question?,!SEND yesD,!SEND noD"); })
            .step(u"the board's question"_qs, [&] { return (question = visibleBox(u"Board's question?"_qs)) != nullptr; })
            .pause(300, [&] {
                // The user's OK on a caption with a comma.
                editor->txtCaption->setText(u"a,b"_qs);
                clicked = board.turns();
                editor->cmdOK->click();
            })
            .step(u"the editor's refusal"_qs, [&] { return (refusal = visibleBox(u"A button caption cannot contain a comma."_qs)) != nullptr; }, [&] {
                user.check(board.turns() - clicked < 100, u"the refusal came %1 turns after the click"_qs.arg(board.turns() - clicked));
                user.check(editor && editor->isVisible(), u"the editor is not up under its refusal"_qs);
            })
            .pause(500, [&] { refusal->accept(); })
            .step(u"the refusal down"_qs, [&] { return !refusal || !refusal->isVisible(); }, [&] {
                user.check(editor && editor->isVisible() && editor->txtCaption->text() == u"a,b", u"the editor lost the caption typed"_qs);
                answered = board.turns();
                pressYes(question);
            })
            .step(u"the board's answer"_qs, [&] { return board.cameAt("yesD") >= 0; }, [&] {
                user.check(board.cameAt("yesD") - answered < 100, u"the answer came %1 turns after it was given"_qs.arg(board.cameAt("yesD") - answered));
                user.check(editor && editor->isVisible(), u"the editor closed with the board's question"_qs);
            })
            .pause(300, [&] { editor->reject(); });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        o.hide();
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // A board that asks faster than the user answers: its boxes open over each other up to a
    // bound; one more is the line's failure ("Out of stack space", in the log list), the lines
    // behind it go on, and every box up is still answered, each answer as it is given. While the
    // boxes open, the lines behind the asking ones wait their turn (one box a pump's tick); no
    // line taken once the boxes are up waits.
    void boxesALineOpensAreBounded_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("!YNRQ") << "YNRQ";
        QTest::newRow("!MREQ, waiting for the dialog up") << "MREQ";
    }
    void boxesALineOpensAreBounded()
    {
        QFETCH(QString, keyword);
        const bool question = keyword == u"YNRQ";
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        BusyBoard board(t);
        QVERIFY(board.start());
        constexpr int asked = 18;
        constexpr int most = 16;
        auto refused = [&] {
            int n = 0;
            for (const QString& l : t.logLines())
                n += l.contains(u"Out of stack space"_qs) ? 1 : 0;
            return n;
        };
        QStringList answered;
        UserSteps user;
        user.pause(200, [&] {
            for (int i = 1; i <= asked; ++i)
                board.send(question ? QStringLiteral("!YNRQ Q%1?,!SEND yes%1.,!SEND no%1.").arg(i).toLatin1()
                                    : QStringLiteral("!MREQ %1,0,Gain %1?,7").arg(i).toLatin1());
        });
        user.step(u"the lines beyond the bound refused"_qs, [&] { return refused() >= asked - most; })
            // The lines the boxes held up are taken a tick after the last box; from here on
            // every box is up.
            .pause(100, [&] { board.restartLongest(); })
            .pause(400, [&] {
                user.check(refused() == asked - most, u"%1 refused"_qs.arg(refused()));
                user.check(t->dialogs().waits().depth() == most, u"%1 boxes up"_qs.arg(t->dialogs().waits().depth()));
                user.check(boxesUp() == (question ? most : 1), u"%1 windows up"_qs.arg(boxesUp()));
            });
        // The user answers from the top, each answer reaching the board before the next; the
        // request dialog's one answer ends every wait for it.
        for (int i = question ? most : 1; i >= 1; --i) {
            const QByteArray want = QByteArray("yes") + QByteArray::number(i) + '.';
            user.pause(50, [&, i] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                user.check(box != nullptr, u"no box up for %1"_qs.arg(i));
                if (!box)
                    return;
                if (!question) {
                    box->findChild<QPushButton*>(u"cmdSend"_qs)->click();
                    return;
                }
                user.check(qobject_cast<QMessageBox*>(box)->text().contains(u"Q%1?"_qs.arg(i)), u"the box on top is not %1's"_qs.arg(i));
                pressYes(box);
            });
            if (question)
                user.step(u"answer "_qs + QString::number(i), [&, want] { return board.received().contains(want); });
        }
        user.step(u"every box down"_qs, [&] { return !QApplication::activeModalWidget() && t->dialogs().waits().depth() == 0; });
        user.run();
        QVERIFY(QTest::qWaitFor([&] { return user.finished() && !QApplication::activeModalWidget(); }, 60000));
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(!board.received().contains("yes17."));
        QVERIFY(!board.received().contains("yes18."));
        const QByteArray kept = streamKept(board);
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // A box's own box is no line's: the button editor's refusal, for a click on its OK that a
    // pass running under the editor delivers, comes up over the editor at once.
    void aBoxsOwnBoxIsNotHeld()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        Board board(t);
        board.start();
        OptionsDialog& o = t->options();
        o.show();
        o.SSTab1->setCurrentIndex(7);
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QPointer<ButtonEditor> editor;
        bool clickedInPass = false;
        bool refusedOverEditor = false;
        QTimer click;
        connect(&click, &QTimer::timeout, [&] {
            if (!editor || !t->interpreter().passRunning())
                return;
            click.stop();
            clickedInPass = true;
            editor->cmdOK->click();
        });
        QDeadlineTimer deadline(10000);
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (auto* e = qobject_cast<ButtonEditor*>(box); e && !editor) {
                editor = e;
                e->txtCaption->setText(u"a,b"_qs);  // a caption with a comma is refused
                click.start(1);
            } else if (auto* m = qobject_cast<QMessageBox*>(box)) {
                refusedOverEditor = editor && editor->isVisible();
                m->accept();
            } else if (editor && deadline.hasExpired()) {
                editor->reject();
            }
            if (refusedOverEditor && editor && editor == box)
                editor->reject();
        });
        look.start(10);
        QTest::mouseClick(o.cmdMacButton[7], Qt::RightButton);
        QVERIFY(QTest::qWaitFor([&] { return !editor; }, 15000));
        QVERIFY(clickedInPass);
        QVERIFY(refusedOverEditor);
    }
};

QTEST_MAIN(TstLinesUnderBoxes)
#include "tst_linesunderboxes.moc"
