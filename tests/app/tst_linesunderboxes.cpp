// The board's lines under the program's boxes, dialogs and menus: whoever opens one, inside a
// pass or not, the lines that keep coming are taken at once, not when the watchdog's second
// comes round, and a box that one of those lines asks for waits for the box up.

#include "TestApp.h"
#include "app/MainWindow.h"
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
using tw::test::TestApp;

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

// The program's boxes are real windows here: no answerer stands in.
void realBoxes(TestApp& t)
{
    Dialogs& d = t->dialogs();
    d.setRecorder({});
    d.setYesNoAnswerer({});
    d.setAnswerer({});
    d.setFileAnswerer({});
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

    // A question that a line taken under a box asks for is not shown over it: it waits for the
    // box up to be answered, and the lines behind it wait with it, in their order.
    void aLineUnderABoxWaitsForIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("second");  // the second box's text
        QTest::newRow("!YNRQ") << "!YNRQ Second?,!ZZYA,!ZZNA" << "Second?";
        QTest::newRow("!MREQ") << "!MREQ 7,30,Second?,7" << "Input Request";
    }
    void aLineUnderABoxWaitsForIt()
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
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            int up = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                up += w->isVisible() && w->isModal() ? 1 : 0;
            mostUp = std::max(mostUp, up);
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
                QTimer::singleShot(500, box, [&, box] {
                    behindTakenUnderFirst = t.unknownKeywordsRun().contains(u"ZZBH"_qs);
                    qobject_cast<QDialog*>(box)->reject();
                });
            } else {
                QTimer::singleShot(100, box, [box] { qobject_cast<QDialog*>(box)->reject(); });
            }
        });
        look.start(10);
        // The first box comes from a board's line, inside a pass.
        t.queue(u"!YNRQ First?,!ZZYF,!ZZNF\r"_qs);
        QVERIFY(QTest::qWaitFor([&] { return asked.size() == 2 && !QApplication::activeModalWidget(); }, 10000));
        QVERIFY(t.pumpTakesLines(5000));
        QCOMPARE(mostUp, 1);
        QVERIFY2(asked.constFirst().contains(u"First?"_qs), qPrintable(asked.constFirst()));
        QVERIFY2(asked.constLast().contains(second), qPrintable(asked.constLast()));
        QVERIFY(!behindTakenUnderFirst);
        QStringList ran = t.unknownKeywordsRun();
        // The line behind the second question runs after it; the first's answer after both.
        QVERIFY2(ran.indexOf(u"ZZBH"_qs) >= 0, qPrintable(ran.join(u' ')));
        QVERIFY2(ran.indexOf(u"ZZNF"_qs) > ran.indexOf(u"ZZBH"_qs), qPrintable(ran.join(u' ')));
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
