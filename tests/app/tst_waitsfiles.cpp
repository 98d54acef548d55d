// What the files' and the link's waits come back to: a snapshot's question, a print's or a
// connect's failure box let the board's lines run, and a line among them may reset or resize the
// plot, print or connect anew. The code that waited acts on what is still its own, and what the
// lines made stands.

#include "BusyBoard.h"
#include "LinkFixture.h"
#include "PtyPair.h"
#include "TestApp.h"
#include "core/Dialogs.h"
#include "core/NestedWaits.h"
#include "files/Player.h"
#include "files/Printing.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"
#include "plot/PlotState.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QtTest>

using namespace tw;
using namespace tw::test;

class TstWaitsFiles : public QObject {
    Q_OBJECT

private slots:
    // A snapshot to a file outside the program's folders, with Security Request on: the
    // question is up while the board's lines go on, and one of them resets or resizes the plot.
    // The file written on Yes holds the picture shown when the snapshot was asked for.
    void theSnapshotsPictureUnderItsQuestion_data()
    {
        QTest::addColumn<QString>("under");
        QTest::newRow("!NEWP") << "!NEWP";
        QTest::newRow("a resize") << "!PPER 50,50";
    }
    void theSnapshotsPictureUnderItsQuestion()
    {
        QFETCH(QString, under);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t.check(QStringLiteral("mnuReqApp"));
        const QString shot = t.root() + QStringLiteral("/outside/shot");
        QVERIFY(QDir().mkpath(QFileInfo(shot).path()));
        PictureBox& page = *t->plot().PicData;
        BusyBoard board(t);
        QVERIFY(board.start());
        QImage asked;
        QPointer<QDialog> question;
        UserSteps user;
        user.pause(200, [&] {
                // The top half red: what no reset or redraw paints.
                const QImage c = page.image();
                page.filledBox(page.fromPixelX(0), page.fromPixelY(0), page.fromPixelX(c.width()),
                               page.fromPixelY(c.height() / 2), 0x0000FF);
                board.send("!SNAP " + shot.toLatin1());
            })
            .step(u"the question"_qs, [&] { return (question = visibleBox(QStringLiteral("being access for change"))) != nullptr; },
                  [&] {
                      asked = page.image();
                      board.send(under.toLatin1() + "\r!SEND taken");
                  })
            .step(u"the line under it"_qs, [&] { return board.received().contains("taken"); })
            .pause(200, [&] {
                const QImage now = page.image();
                user.check(now.size() != asked.size() || now.pixel(now.width() / 2, now.height() / 4) != asked.pixel(asked.width() / 2, asked.height() / 4),
                           u"the line under the question left the page as it was"_qs);
                pressYes(question);
            })
            .step(u"the question down"_qs, [&] { return !question || !question->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        const QStringList shots = QDir(QFileInfo(shot).path()).entryList({u"shot*.jpg"_qs});
        QCOMPARE(shots.size(), 1);
        const QImage written(QFileInfo(shot).path() + u'/' + shots.first());
        QVERIFY(!written.isNull());
        QCOMPARE(written.size(), asked.size());
        const QRgb top = written.pixel(written.width() / 2, written.height() / 4);
        QVERIFY2(qRed(top) > 200 && qGreen(top) < 60 && qBlue(top) < 60, qPrintable(QColor(top).name()));
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // "!SNAP" of the whole window lets the pending events run once the file is written: they are
    // no line's (a timer's box among them is its own, never refused as the line's).
    void theWholeWindowSnapshotsEventsAreNoLines()
    {
        TestApp t;
        t.startAndTick();
        t.check(QStringLiteral("mnuForm"));
        struct Watch : QObject {
            explicit Watch(NestedWaits& w) : waits(w) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Timer) {
                    ++seen;
                    asking += waits.lineAsking() ? 1 : 0;
                }
                return false;
            }
            NestedWaits& waits;
            int seen = 0;
            int asking = 0;
        } watch(t->dialogs().waits());
        QTimer ticking;
        ticking.installEventFilter(&watch);
        ticking.start(0);
        t.run(u"!SNAP shot\r"_qs);
        QVERIFY2(t.status().endsWith(u"Snapshot Taken"_qs), qPrintable(t.status()));
        QVERIFY(watch.seen > 0);
        QCOMPARE(watch.asking, 0);
    }

    // Several plots to a page: a print fails at the printer, and while its box is up the
    // printer is back and the board prints ("!PRNT"). That print's open page is the job now:
    // answering the box leaves it open, and Print now sends it.
    void aPrintBegunUnderTheFailureBox()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        Printing& printing = t->printing();
        QStringList ops;
        printing.setRecorder([&](const PrinterOp& op) { ops << op.op; });
        printing.printer().setOutputFileName(t.root() + QStringLiteral("/missing/folder/out.pdf"));
        const QString pdf = t.root() + QStringLiteral("/out.pdf");
        t.check(QStringLiteral("mnuMultiPrint"));
        BusyBoard board(t);
        QVERIFY(board.start());
        QPointer<QDialog> box;
        UserSteps user;
        // Small plots: a page holds several.
        user.pause(200, [&] { board.send("!PSIZ 40\r!PRNT"); })
            .step(u"the failure's box"_qs, [&] { return (box = visibleBox(QStringLiteral("An error occurred printing the plot"))) != nullptr; },
                  [&] {
                      printing.printer().setOutputFileName(pdf);
                      board.send("!PRNT\r!SEND taken");
                  })
            .step(u"the line under it"_qs, [&] { return board.received().contains("taken"); })
            .pause(200, [&] {
                user.check(printing.documentOpen(), u"the print under the box opened no page: "_qs + ops.join(u' '));
                box->accept();
            })
            .step(u"the box down"_qs, [&] { return !box || !box->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY2(printing.documentOpen(), qPrintable(ops.join(u' ')));
        QVERIFY(!ops.contains(u"KillDoc"_qs) || ops.lastIndexOf(u"KillDoc"_qs) < ops.indexOf(u"PaintPicture"_qs));
        QVERIFY(printing.PrintOffsetX > 0);  // the next plot goes beside it
        printing.printNow();
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // The serial port cannot be opened: the failure is told in a box. Lines run under it
    // ("!PORT" the device that is there, "!CONN ON") connect anew: that link stays up when the
    // box is answered, and it carries.
    void aLinkMadeAnewUnderTheConnectFailureBox()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        PtyPair pty;
        QVERIFY(pty.ok());
        serialOptions(t, QStringLiteral("/nonexistent/tracewell-port"));
        QPointer<QDialog> box;
        UserSteps user;
        user.pause(100, [&] { t->link().mnuConnect_Click(); })
            .step(u"the failure's box"_qs, [&] { return (box = visibleBox(t->state().ConnectErrorText)) != nullptr; },
                  [&] { t.queue(u"!PORT "_qs + pty.programEnd() + u"\r!CONN ON\r"_qs); })
            .step(u"the link made anew"_qs, [&] { return connected(t) && t->deviceComm().PortOpen(); })
            .pause(300, [&] { box->accept(); })
            .step(u"the box down"_qs, [&] { return !box || !box->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(connected(t));
        QVERIFY(t->deviceComm().PortOpen());
        pty.write("!SEND alive\r");
        QByteArray got;
        QVERIFY(QTest::qWaitFor([&] { return (got += pty.readAll(100)).contains("alive"); }, 10000));
    }

    // The stored points are replayed (the player's step) and the replay lets events run every
    // hundred points: a new plot among them empties the store. The replay ends there: the live
    // trace does not go on from a point of the plot that went, nor does the next play go on from
    // a place in it, and no point is read from the empty store.
    void aReplayUnderANewPlot()
    {
        TestApp t;
        t.startAndTick();
        t.settleLayout();
        t.check(QStringLiteral("mnuPlotData"));
        Plot& plot = t->plot();
        PlotDataBuffer& data = plot.data;
        for (int k = 0; k < 400; ++k) {
            const size_t i = size_t(data.DatPointer);
            data.ptText[i] = QStringLiteral("100");
            data.ptTime[i] = k;
            data.ptFlag[i] = QStringLiteral("A0");
            ++data.DatPointer;
        }
        const quint64 before = data.changes();
        // A line comes in at the replay's second look at events, after a hundred points.
        int looks = 0;
        QTimer lines;
        connect(&lines, &QTimer::timeout, [&] {
            if (++looks == 2) {
                lines.stop();
                t.run(u"!NEWP\r"_qs);
            }
        });
        lines.start(0);
        Player& player = t->player();
        player.PlayData(399, 0);
        QVERIFY(data.changes() != before);  // the new plot came under the replay
        QVERIFY(!plot.live.handoverPending);
        QVERIFY(!player.playback.lastPos.has_value());
        QCOMPARE(t.errorLogLines(u"frmmain.PlayData"_qs), 0);
    }
};

QTEST_MAIN(TstWaitsFiles)
#include "tst_waitsfiles.moc"
