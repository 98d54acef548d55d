// What a wait comes back to: a box, a dialog or a pause lets the board's lines run, and they may
// replace or delete what the code that waits goes on to act on. That code finds out and leaves
// what is gone alone; the board streams meanwhile, every line taken once and in order.

#include "BusyBoard.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "interpreter/Interpreter.h"
#include "link/ReceivePump.h"
#include "ui/RequestDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

using namespace tw;
using namespace tw::test;

class TstAfterWaits : public QObject {
    Q_OBJECT

private slots:
    // A board that sends two messages every 50 ms while a question of its own is up: each
    // message replaces the one before, also one still loading (its load lets events run, and a
    // pass among them takes the next message). One message box is up at the end, the last
    // message's; the question is still answered.
    void aMessageReplacedWhileItLoads()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        BusyBoard board(t);
        // The watchdog's second comes round while a pass runs ("!ZZWD"): it starts the pump, so
        // that the passes the running one lets run nest in it. The line then takes a little less
        // than the pump's tick: the next pass falls due while the message after it loads.
        t->interpreter().keywordChain().add(u"ZZWD"_qs, [&](Instruction&) {
            t->pump().Timer4_Timer();
            QElapsedTimer spin;
            spin.start();
            while (spin.nsecsElapsed() < 4'500'000) {
            }
        });
        QVERIFY(board.start());
        int sent = 0;
        QTimer messages;
        connect(&messages, &QTimer::timeout, [&] {
            board.send("!ZZWD");
            for (int i = 0; i < 2; ++i)
                board.send("!UMSG 0,message " + QByteArray::number(++sent));
            if (sent >= 120)
                messages.stop();
        });
        const QString last = QStringLiteral("message 120");
        auto shownMessage = [&] {
            auto* d = qobject_cast<RequestDialog*>(visibleBox(QStringLiteral("Micro Message")));
            return d ? d->lblDeviceReqDat->toPlainText() : QString();
        };
        QPointer<QDialog> question;
        UserSteps user;
        user.pause(200, [&] { board.send("!YNRQ Keep going?,!SEND yesQ,!SEND noQ"); })
            .step(u"the question"_qs, [&] { return (question = visibleBox(QStringLiteral("Keep going?"))) != nullptr; },
                  [&] { messages.start(50); })
            .step(u"the last message"_qs, [&] { return shownMessage() == last; })
            .pause(300, [&] {
                user.check(visibleWindows(QStringLiteral("Micro Message")).size() == 1,
                           u"%1 message boxes up"_qs.arg(visibleWindows(QStringLiteral("Micro Message")).size()));
                user.check(shownMessage() == last, u"the box up shows "_qs + shownMessage());
                user.check(question && question->isVisible(), u"the question went"_qs);
                pressYes(question);
            })
            .step(u"the answer"_qs, [&] { return board.received().contains("yesQ"); }, [&] {
                if (auto* d = visibleBox(QStringLiteral("Micro Message")))
                    d->close();
            });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
        QVERIFY(!board.received().contains("noQ"));
    }
};

QTEST_MAIN(TstAfterWaits)
#include "tst_afterwaits.moc"
