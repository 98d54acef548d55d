#pragma once
// The user at the screen, for tests whose step waits for a box (a box holds its step in its
// own event loop) or whose whole run waits for the user: a timer looks every 10 ms and acts as
// the user would. Each has its own deadline: past it the box or the run is ended, so that the
// test returns and fails with what it waited for, instead of waiting for ever.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace tw::test {

// Answers the box that a step opens, whenever it comes up: `answer` gets the first modal box
// seen, once. A box still up once the deadline has passed (left unanswered, left up by the
// answer, or another one) is closed as Cancel would close it, so that the step returns; gaveUp()
// then says so. The deadline counts from the making of the object; the looks end with it.
class NextBox : public QObject {
public:
    explicit NextBox(std::function<void(QWidget& box)> answer, int ms = 60000);
    bool answered() const { return m_answered; }
    bool gaveUp() const { return m_gaveUp; }
    // What the test says when it gave up: `waitedFor` (the box as the test knows it) was up
    // when the deadline passed.
    QByteArray failure(const QString& waitedFor) const;

private:
    std::function<void(QWidget&)> m_answer;
    QDeadlineTimer m_deadline;
    int m_ms;
    QTimer m_look;
    bool m_answered = false;
    bool m_gaveUp = false;
};

// The user during a whole run of the program (the run's own event loop): every 10 ms `look` does
// what the user does (answers the box that is up, closes the window) and keeps `waitingFor`
// saying what the test waits for next. Once the deadline has passed, every look tells every
// event loop to end instead (the box that is up ends with its loop, and one that comes later
// at once), so the run returns, and gaveUp() is true.
class RunUser : public QObject {
public:
    RunUser(int ms, std::function<void(RunUser&)> look);
    QString waitingFor;
    bool gaveUp() const { return m_gaveUp; }
    QByteArray failure() const;

private:
    QDeadlineTimer m_deadline;
    int m_ms;
    QTimer m_look;
    bool m_gaveUp = false;
};

}  // namespace tw::test
