// A board that, while it streams, sends at random lines that open boxes and lines that replace or
// delete what a box's caller acts on after it (the plot, the objects, the message box, the data
// log and its name), while a user answers and closes the boxes at random. For a bounded while,
// with a fixed seed (told at the start; TW_STRESS_SEED sets another, TW_STRESS_MS the length):
// the program does not fail, every board's line is taken once and in order, and the program
// still answers the board at the end.

#include "BusyBoard.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "interpreter/Interpreter.h"
#include "link/ReceivePump.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "ui/RequestDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : fallback;
}

// The lines the board picks from: those that open a box or wait with events running, and those
// that change or delete what the code waiting in a box acts on after it. `%1` is a number of
// the line's own, `%2` a folder outside the program's.
const char* const kLines[] = {
    // Boxes and waits.
    "!YNRQ Question %1?,!SEND yes%1,!SEND no%1",
    "!YNRQ Clear all %1?,!POBJ Clear,!UMSG 0,kept %1",
    "!MREQ 5,0,Gain %1?,7",
    "!MREQ 5,1,Quick %1?,8",
    "!UMSG 0,message %1",
    "!UMSG 0,message %1",
    "!UMSG 1,short message %1",
    "!REQD 3,0,Value %1?",
    "!REQD 3,1,Quick value %1?",
    "!DLAY 0.03",
    "!DOEV",
    // The watchdog's second coming round while a pass runs (a test keyword): the passes the
    // running one lets run from then on nest in it, also in the waits of its lines.
    "!ZZWD",
    "!ZZWD",
    // The file-access question: a data log outside the program's folders.
    "!NAMD %2/log%1.txt",
    "!NAMD log%1.txt",
    // What a box's caller may act on.
    "!NEWP",
    "!POBJ Clear",
    "!POBJ oMeter.M1=10,90",
    "!POBJ oButton.B1=40,90",
    "!POBJ B1.C=!UMSG 0,button %1",
    "!POBJ oText.T1=60,90",
    "!POBJ oBanner.N1=5,40",
    "!POBJ M1=%1",
    "!POBJ T1=text %1",
    "!POBJ M1.DELETE",
    "!POBJ B1.V=0",
    // An object timer whose code opens boxes, as the banner scrolls.
    "!POBJ oTimer1.C=!UMSG 0,timer %1(ER)!YNRQ Timer %1?,!SEND ty%1,!SEND tn%1",
    "!POBJ oTimer1=0.3",
    "!POBJ oTimer1=0",
    "!SAVD ON",
    "!SAVD OFF",
    "!LIMD 1",
    "!LOGD record %1",
    "!CLRC",
    "@LINE 0,0,50,50",
    "1,2,3",
    "%1,%1",
};

}  // namespace

class TstBoxStress : public QObject {
    Q_OBJECT

private slots:
    void linesAndBoxesAtRandom()
    {
        const quint32 seed = quint32(envNumber("TW_STRESS_SEED", 20240611));
        const int runMs = envNumber("TW_STRESS_MS", 8000);
        qInfo("seed %u, %d ms", seed, runMs);
        QRandomGenerator rng(seed);

        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->pump().Timer4->stop();
        t.check(QStringLiteral("mnuErrorStop"), false);
        t.check(QStringLiteral("mnuReqApp"));  // the file-access question comes up
        const QString outside = t.root() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        BusyBoard board(t);
        t->interpreter().keywordChain().add(QStringLiteral("ZZWD"), [&](Instruction&) {
            t->pump().Timer4_Timer();
            QElapsedTimer spin;
            spin.start();
            while (spin.nsecsElapsed() < 4'500'000) {
            }
        });
        // A machine made slow by the sanitizers must not have the queue's limit cut the board off.
        t->options().txtBuffer->setText(QStringLiteral("1000000"));
        QVERIFY(board.start());

        int n = 0;
        QTimer lines;
        connect(&lines, &QTimer::timeout, [&] {
            // One to four lines at a time: a line often comes while the one before still waits.
            for (int k = 1 + rng.bounded(4); k > 0; --k) {
                QString line = QLatin1String(kLines[rng.bounded(int(std::size(kLines)))]);
                line.replace(QLatin1String("%1"), QString::number(++n)).replace(QLatin1String("%2"), outside);
                board.send(line.toLatin1());
            }
            lines.setInterval(3 + rng.bounded(60));
        });

        bool over = false;
        // The user: now and then answers the box on top (or closes it, or a message box).
        int acts = 0;
        int mostUp = 0;
        QTimer user;
        connect(&user, &QTimer::timeout, [&] {
            // Now quick, now slow to answer: the boxes pile up at times.
            user.setInterval(10 + rng.bounded(rng.bounded(4) == 0 ? 1500 : 150));
            mostUp = std::max(mostUp, t->dialogs().waits().depth());
            QWidget* top = QApplication::activeModalWidget();
            const int choice = rng.bounded(8);
            if (choice == 0)
                if (QDialog* m = visibleBox(QStringLiteral("Micro Message")))
                    m->close();
            if (choice == 1)
                if (QDialog* r = visibleBox(QStringLiteral("Data Requested")))
                    qobject_cast<RequestDialog*>(r)->cmdSend->click();
            if (!top) {
                // The user's own: a click on the board's button, which queues its code, or a
                // question of the program's.
                if (choice == 2) {
                    const ObjectTable& table = t->objects().table();
                    for (int i = 1; i <= table.ObjCount; ++i)
                        if (auto* b = qobject_cast<QAbstractButton*>(table.record(i).widget()))
                            b->click();
                }
                if (choice == 3 && !over)
                    t->mainWindow().menuItem(QStringLiteral("mnuDelDat"))->trigger();
                return;
            }
            ++acts;
            if (auto* m = qobject_cast<QMessageBox*>(top)) {
                if (choice <= 1 && m->button(QMessageBox::Yes))
                    m->button(QMessageBox::Yes)->click();
                else if (choice <= 3 && m->button(QMessageBox::No))
                    m->button(QMessageBox::No)->click();
                else
                    m->reject();
                return;
            }
            if (auto* r = qobject_cast<RequestDialog*>(top)) {
                if (choice <= 2)
                    r->cmdSend->click();
                else
                    r->reject();
                return;
            }
            if (auto* d = qobject_cast<QDialog*>(top))
                d->reject();
            else
                top->close();
        });

        QTimer::singleShot(runMs, [&] {
            lines.stop();
            board.send("!POBJ oTimer1=0");
            over = true;
        });
        QTimer::singleShot(200, [&] {
            lines.start(20);
            user.start(50);
        });
        // The test's own code waits under the boxes the board's lines open: it goes on once the
        // run is over and every box is down.
        const bool ended = QTest::qWaitFor(
            [&] {
                return over && !QApplication::activeModalWidget() && !visibleBox(QStringLiteral("Input Request"));
            },
            runMs + 120000);
        user.stop();
        // What is left up is closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<RequestDialog*>(w); d && d->isVisible())
                d->close();
        QVERIFY2(ended, "the boxes did not come down");
        int refused = 0;
        for (const QString& l : t.logLines())
            refused += l.contains(QLatin1String("Out of stack space")) ? 1 : 0;
        qInfo("%d lines of the board's own, %d numbered lines, %d acts of the user, at most %d nested waits, "
              "%d refused beyond the bound",
              n, board.sent(), acts, mostUp, refused);

        const QByteArray kept = board.kept(60000);
        QVERIFY2(kept.isEmpty(), kept.constData());
        // The program still answers the board.
        board.send("!SEND pong");
        QVERIFY(QTest::qWaitFor([&] { return board.received().contains("pong"); }, 20000));
    }
};

QTEST_MAIN(TstBoxStress)
#include "tst_boxstress.moc"
