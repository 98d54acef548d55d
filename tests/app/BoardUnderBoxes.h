#pragma once
// A board under the program's boxes, for the tests of boxes and waits: a board that streams
// numbered lines on a TCP link, the user at the screen as a script, and the boxes as the user
// sees them.

#include "BusyBoard.h"
#include "LinkFixture.h"
#include "TestApp.h"
#include "core/Dialogs.h"
#include "interpreter/Interpreter.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <vector>

namespace tw::test {

// A board on a TCP link that sends a numbered line "!ZZNL n" every millisecond (those that fell
// due at once when its timer comes late, as a burst) and lines of its own among them. The program takes each numbered line through the test
// keyword "ZZNL". The board counts its turns (a turn is a millisecond of an event loop that
// runs, so that a machine too busy to run the test process for a while is not counted as the
// program's pause) and keeps the longest wait of a numbered line from its sending to its taking,
// and the turn at which each text it watches for came back from the program.
class StreamingBoard : public QObject {
public:
    explicit StreamingBoard(TestApp& t) : m_t(t)
    {
        // A queue that a loaded machine's pause does not overflow (a dialog built slowly holds
        // the board's timer too, whose lines then come as one burst): what these tests watch is
        // the boxes and the bound, not the queue's own rule, which would drop what the board sent.
        t->options().txtBuffer->setText(u"100000"_qs);
        t->interpreter().keywordChain().add(u"ZZNL"_qs, [this](Instruction& ins) {
            const int n = ins.param.trimmed().toInt();
            m_taken.push_back(n);
            if (n >= 1 && n <= int(m_sentAt.size()))
                m_longest = std::max(m_longest, m_turns - m_sentAt[size_t(n - 1)]);
        });
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] { turn(); });
    }
    // Linked and streaming.
    bool start()
    {
        if (!useGateway(m_t, m_gw, true) || !QTest::qWaitFor([&] { return m_gw.peer != nullptr; }))
            return false;
        m_clock.start();
        m_tick.start(1);
        return true;
    }
    void stop() { m_tick.stop(); }
    void send(const QByteArray& line)
    {
        m_gw.peer->write(line + '\r');
        m_gw.peer->flush();
    }
    void watchFor(const QByteArray& text) { m_watched.push_back({text, -1}); }
    // The turn at which the program sent `text` to the board; -1: not yet.
    qint64 cameAt(const QByteArray& text) const
    {
        for (const auto& [w, at] : m_watched)
            if (w == text)
                return at;
        return -1;
    }
    qint64 turns() const { return m_turns; }
    qint64 longestWaitTurns() const { return m_longest; }
    // The longest wait is kept from here on, of the lines taken from now.
    void restartLongest() { m_longest = 0; }
    int sent() const { return int(m_sentAt.size()); }
    const QByteArray& received() const { return m_gw.received; }
    Gateway& gateway() { return m_gw; }
    // Every numbered line sent has been taken, once each, in order.
    bool allTaken() const { return int(m_taken.size()) == sent(); }
    QByteArray takenInOrder() const
    {
        for (size_t i = 0; i < m_taken.size(); ++i)
            if (m_taken[i] != int(i) + 1)
                return QByteArray("line ") + QByteArray::number(qsizetype(i) + 1) + " taken as " +
                       QByteArray::number(m_taken[i]) + " of " + QByteArray::number(sent()) + " sent";
        if (!allTaken())
            return QByteArray::number(qsizetype(m_taken.size())) + " of " + QByteArray::number(sent()) + " taken";
        return {};
    }

private:
    void turn()
    {
        ++m_turns;
        for (auto& [w, at] : m_watched)
            if (at < 0 && m_gw.received.contains(w))
                at = m_turns;
        if (!m_gw.peer)
            return;
        QByteArray lines;
        while (qint64(m_sentAt.size()) < m_clock.elapsed()) {
            m_sentAt.push_back(m_turns);
            lines += "!ZZNL " + QByteArray::number(qsizetype(m_sentAt.size())) + '\r';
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

inline int boxesUp()
{
    int up = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        up += w->isVisible() && w->isModal() ? 1 : 0;
    return up;
}

// The streaming board's closing checks: still linked (no queue cut), every numbered line taken
// once and in order, none waiting longer than a tenth of a second of the board's turns. Empty
// when they hold, else what failed.
inline QByteArray streamKept(TestApp& t, StreamingBoard& board)
{
    board.stop();
    static_cast<void>(QTest::qWaitFor([&] { return board.allTaken() || !connected(t); }, 10000));
    if (!connected(t))
        return "the board was cut off: " + t.errorLogEntries(u"frmmain.ProcessData"_qs).join(u'|').toUtf8();
    if (const QByteArray order = board.takenInOrder(); !order.isEmpty())
        return order;
    if (board.sent() < 500)
        return "only " + QByteArray::number(board.sent()) + " lines sent";
    if (board.longestWaitTurns() >= 100)
        return "a line waited " + QByteArray::number(board.longestWaitTurns()) + " turns of the board";
    return {};
}

}  // namespace tw::test
