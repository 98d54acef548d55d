#pragma once
// A board on a TCP link that streams while the user sits at the program's boxes: a numbered line
// "!ZZNL n" every millisecond (those that fell due at once when its timer comes late, as a burst),
// with lines of its own among them. The program takes each numbered line through the test keyword
// "ZZNL", so that a test can tell whether every line sent was taken, once, in order. The board
// keeps what the program sent it.
//
// With it, the user's helpers: the program's boxes as real windows, and the visible box that
// shows a text.

#include "LinkFixture.h"
#include "TestApp.h"
#include "core/Dialogs.h"
#include "interpreter/Interpreter.h"
#include "link/ReceivePump.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace tw::test {

class BusyBoard : public QObject {
public:
    explicit BusyBoard(TestApp& t) : m_t(t)
    {
        // A queue that a machine busy for a while (or slowed by the sanitizers) does not fill: a
        // dialog built slowly holds the board's timer too, whose lines then come as one burst.
        // What the tests watch is the boxes and the waits, not the queue's own rule, which would
        // drop what the board sent.
        t->options().txtBuffer->setText(QStringLiteral("1000000"));
        t->interpreter().keywordChain().add(QStringLiteral("ZZNL"), [this](Instruction& ins) {
            const int n = ins.param.trimmed().toInt();
            m_taken.push_back(n);
            if (n >= 1 && n <= sent())
                m_longest = std::max(m_longest, m_turns - m_sentAt[size_t(n - 1)]);
        });
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] { turn(); });
    }
    // Linked and streaming; false when the link did not come up.
    bool start()
    {
        if (!useGateway(m_t, m_gw, true) || !QTest::qWaitFor([&] { return m_gw.peer != nullptr; }))
            return false;
        m_clock.start();
        m_tick.start(1);
        return true;
    }
    void stop() { m_tick.stop(); }
    // A line of its own, after the numbered lines sent so far.
    void send(const QByteArray& line)
    {
        sendDue();
        m_gw.peer->write(line + '\r');
        m_gw.peer->flush();
    }
    // The board's turns: a turn is a millisecond of an event loop that runs, so that a machine
    // too busy to run the test process for a while is not counted as the program's pause.
    qint64 turns() const { return m_turns; }
    // The longest wait of a numbered line from its sending to its taking, in turns; counted
    // again from now on by `restartLongest`, of the lines taken from then.
    qint64 longestWaitTurns() const { return m_longest; }
    void restartLongest() { m_longest = 0; }
    // The turn at which the program sent `text` (watched for from now) to the board; -1: not yet.
    void watchFor(const QByteArray& text) { m_watched.push_back({text, -1}); }
    qint64 cameAt(const QByteArray& text) const
    {
        for (const auto& [w, at] : m_watched)
            if (w == text)
                return at;
        return -1;
    }
    const QByteArray& received() const { return m_gw.received; }
    Gateway& gateway() { return m_gw; }
    int sent() const { return int(m_sentAt.size()); }
    // Empty when every numbered line sent was taken once, in order; else what is wrong.
    QByteArray takenInOrder() const
    {
        for (size_t i = 0; i < m_taken.size(); ++i)
            if (m_taken[i] != int(i) + 1)
                return "line " + QByteArray::number(qsizetype(i) + 1) + " taken as " +
                       QByteArray::number(m_taken[i]) + " of " + QByteArray::number(sent()) + " sent";
        if (int(m_taken.size()) != sent())
            return QByteArray::number(qsizetype(m_taken.size())) + " of " + QByteArray::number(sent()) + " taken";
        return {};
    }
    // Stops streaming and waits for the program to take what was sent: empty when it did, still
    // linked, every line once and in order.
    QByteArray kept(int ms = 20000)
    {
        stop();
        static_cast<void>(QTest::qWaitFor([&] { return int(m_taken.size()) >= sent() || !connected(m_t); }, ms));
        if (!connected(m_t))
            return "the board was cut off: " + m_t.errorLogEntries(QStringLiteral("frmmain.ProcessData")).join(u'|').toUtf8();
        return takenInOrder();
    }

private:
    void turn()
    {
        ++m_turns;
        for (auto& [w, at] : m_watched)
            if (at < 0 && m_gw.received.contains(w))
                at = m_turns;
        sendDue();
    }
    // The numbered lines that fell due since the last were sent.
    void sendDue()
    {
        if (!m_gw.peer || !m_clock.isValid())
            return;
        QByteArray lines;
        while (sent() < m_clock.elapsed()) {
            m_sentAt.push_back(m_turns);
            lines += "!ZZNL " + QByteArray::number(sent()) + '\r';
        }
        if (!lines.isEmpty())
            m_gw.peer->write(lines);
    }

    TestApp& m_t;
    Gateway m_gw{Gateway::Reply::Nothing};
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_turns = 0;
    std::vector<qint64> m_sentAt;  // the turn each numbered line was sent at
    std::vector<int> m_taken;
    qint64 m_longest = 0;
    std::vector<std::pair<QByteArray, qint64>> m_watched;
};

// The program's boxes are real windows: no answerer stands in.
inline void realBoxes(TestApp& t)
{
    Dialogs& d = t->dialogs();
    d.setRecorder({});
    d.setYesNoAnswerer({});
    d.setAnswerer({});
    d.setFileAnswerer({});
}

// The visible box whose text (a message box's) or window title (a dialog's) holds `text`.
inline QDialog* visibleBox(const QString& text)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d || !d->isVisible())
            continue;
        const auto* m = qobject_cast<QMessageBox*>(d);
        if ((m && m->text().contains(text)) || d->windowTitle().contains(text))
            return d;
    }
    return nullptr;
}

// The visible windows whose title is `title`.
inline QList<QWidget*> visibleWindows(const QString& title)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            found << w;
    return found;
}

// Presses a question's Yes as the user does.
inline void pressYes(QDialog* box)
{
    if (auto* m = qobject_cast<QMessageBox*>(box))
        m->button(QMessageBox::Yes)->click();
}

// The user at the screen as a script: each step waits until its condition holds, then acts. A
// timer looks every millisecond, so that the steps run in whatever event loop waits (a box holds
// the test's own code in its loop until it is answered). A check that fails ends the script with
// what failed, as does a step that waited `stepMs`; every box up then, and every one that comes
// later, is closed, so that the test's code goes on and reports it.
class UserSteps : public QObject {
public:
    explicit UserSteps(int stepMs = 15000) : m_stepMs(stepMs)
    {
        m_look.setTimerType(Qt::PreciseTimer);
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
    }
    // Waits until `when` holds, then runs `act`.
    UserSteps& step(const QString& what, std::function<bool()> when, std::function<void()> act = {})
    {
        m_steps.push_back({what, std::move(when), std::move(act)});
        return *this;
    }
    // Waits `ms` from the end of the step before, then runs `act`.
    UserSteps& pause(int ms, std::function<void()> act = {})
    {
        return step(QStringLiteral("a pause"), [this, ms] { return m_sinceStep.elapsed() >= ms; }, std::move(act));
    }
    void check(bool ok, const QString& what)
    {
        if (!ok && m_failure.isEmpty())
            m_failure = what;
    }
    void run()
    {
        m_sinceStep.start();
        m_look.start(1);
    }
    bool finished() const { return m_next >= m_steps.size() || !m_failure.isEmpty(); }
    QByteArray failure() const { return m_failure.toUtf8(); }
    // Runs the steps; true once they are done and no box is up (within `ms`).
    bool runToEnd(int ms = 120000)
    {
        run();
        return QTest::qWaitFor([&] { return finished() && !QApplication::activeModalWidget(); }, ms);
    }

private:
    struct Step {
        QString what;
        std::function<bool()> when;
        std::function<void()> act;
    };
    void look()
    {
        if (finished()) {
            if (m_failure.isEmpty()) {
                m_look.stop();
                return;
            }
            // After a failure every box is closed as it comes, for as long as the script lasts.
            if (QWidget* box = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(box))
                    dialog->reject();
                else
                    box->close();
            }
            return;
        }
        if (m_acting)
            return;
        Step& s = m_steps[m_next];
        if (!s.when()) {
            if (m_sinceStep.elapsed() > m_stepMs)
                m_failure = QStringLiteral("waited %1 ms for ").arg(m_stepMs) + s.what;
            return;
        }
        ++m_next;
        m_sinceStep.start();
        if (!s.act)
            return;
        // Run from an event of its own: an act that opens a box waits in it, and the looks go
        // on meanwhile (a timer's slot is not run again while it runs).
        m_acting = true;
        QTimer::singleShot(0, this, [this, act = s.act] {
            m_acting = false;
            act();
        });
    }

    int m_stepMs;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QElapsedTimer m_sinceStep;
    QTimer m_look;
    QString m_failure;
    bool m_acting = false;
};

}  // namespace tw::test
