// What a wait comes back to: a box, a dialog or a pause lets the board's lines run, and they may
// replace or delete what the code that waits goes on to act on. That code finds out and leaves
// what is gone alone; the board streams meanwhile, every line taken once and in order.

#include "BusyBoard.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "files/Logs.h"
#include "files/PlotFiles.h"
#include "interpreter/Interpreter.h"
#include "link/Options.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/ObjectEditor.h"
#include "objects/Objects.h"
#include "link/ReceivePump.h"
#include "plot/Plot.h"
#include "ui/PlayerWindow.h"
#include "ui/RequestDialogs.h"
#include "ui/Toolbar.h"
#include "ui/options/ButtonEditor.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpSocket>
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
    // The board asks for a value with a time-out of a second; the user, on a machine busy for a
    // moment, clicks Send as the time runs out: the answer goes to the board, and the dialog,
    // closed by its time-out while the answer went out, is left alone.
    void anAnswerSentAsItsTimeRunsOut()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        BusyBoard board(t);
        QVERIFY(board.start());
        QPointer<QDialog> request;
        UserSteps user;
        user.pause(200, [&] { board.send("!REQD 42,1,Value?"); })
            .step(u"the request"_qs, [&] { return (request = visibleBox(QStringLiteral("Data Requested"))) != nullptr; })
            .pause(700, [&] {
                // Busy past the time-out, then the click.
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < 500) {
                }
                qobject_cast<RequestDialog*>(request.data())->cmdSend->click();
            })
            .step(u"the answer"_qs, [&] { return board.received().contains("42"); })
            .step(u"the request down"_qs, [&] { return !request; });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // The player's Open dialog is up when the board closes the player ("!CPLR"): the file the
    // user then chooses was for the player, which is gone; nothing is opened, and the program
    // goes on.
    void aPlayerClosedUnderItsOpenDialog()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        const QString file = t.programDir() + QStringLiteral("Data/saved.plt");
        t.check(QStringLiteral("mnuPlotData"));
        t->mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);  // plotting
        for (int k = 1; k <= 5; ++k)
            t.run(QString::number(k) + QStringLiteral("\r"));
        t->plotFiles().SavePlot(file);
        QCOMPARE(t->plot().data.DatPointer, 5);
        t.run(QStringLiteral("!NEWP\r"));
        QCOMPARE(t->plot().data.DatPointer, 0);
        BusyBoard board(t);
        QVERIFY(board.start());
        t->mainWindow().menuItem(QStringLiteral("mnuDatPlayer"))->trigger();
        QPointer<PlayerWindow> player = t->playerWindow().loaded();
        QVERIFY(player);
        QPointer<QFileDialog> files;
        UserSteps user;
        user.pause(200, [&] { player->cmdOpen->click(); })
            .step(u"the open dialog"_qs, [&] { return (files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                  [&] { board.send("!CPLR"); })
            .step(u"the player closed"_qs, [&] { return !player; })
            .pause(200, [&] {
                // The user types the file's name and presses Open.
                files->findChild<QLineEdit*>(u"fileNameEdit"_qs)->setText(file);
                static_cast<QDialog*>(files.data())->accept();
            })
            .step(u"the dialog down"_qs, [&] { return !files || !files->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(!t->playerWindow().loaded());
        QVERIFY2(t->plot().data.DatPointer < 5, "the plot file was opened");
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // File > Delete data file (message file): the log the box names when the user is asked is
    // the one deleted, also when the board names another while the question is up; that one
    // stays.
    void theLogAskedAboutIsTheOneDeleted_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("question");
        QTest::newRow("data log") << "mnuDelDat" << "NAMD" << "delete the date file";
        QTest::newRow("message log") << "mnuDelMsgs" << "NAMM" << "delete the message file";
    }
    void theLogAskedAboutIsTheOneDeleted()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, keyword);
        QFETCH(QString, question);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        Logs& logs = t->logs();
        const QString asked = logs.resolve(QStringLiteral("asked.txt"));
        const QString named = logs.resolve(QStringLiteral("named.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(asked).path()));
        for (const QString& path : {asked, named}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a record\r\n");
        }
        const bool data = keyword == u"NAMD";
        t.run(u"!"_qs + keyword + u" asked.txt\r"_qs);
        BusyBoard board(t);
        QVERIFY(board.start());
        QPointer<QDialog> box;
        UserSteps user;
        user.pause(200, [&] { t->mainWindow().menuItem(menuItem)->trigger(); })
            .step(u"the question"_qs, [&] { return (box = visibleBox(question)) != nullptr; },
                  [&] { board.send("!" + keyword.toLatin1() + " named.txt"); })
            .step(u"the log named anew"_qs, [&] { return (data ? logs.dataLogPath() : logs.messageLogPath()) == named; })
            .pause(200, [&] { pressYes(box); })
            .step(u"the question down"_qs, [&] { return !box || !box->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(!QFile::exists(asked));
        QVERIFY(QFile::exists(named));
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // The button editor's OK lets events run after it set the button; a board's line they let
    // run sets the same button ("!BUTC"): it was set last, and the button and its menu item both
    // keep its caption.
    void aButtonSetWhileTheEditorApplies()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        OptionsDialog& o = t->options();
        o.show();
        o.SSTab1->setCurrentIndex(7);
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QPointer<ButtonEditor> editor;
        UserSteps user;
        user.pause(100, [&] { QTest::mouseClick(o.cmdMacButton[7], Qt::RightButton); })
            .step(u"the button editor"_qs, [&] { return (editor = qobject_cast<ButtonEditor*>(QApplication::activeModalWidget())) != nullptr; })
            .pause(100, [&] {
                editor->txtCaption->setText(u"Mine"_qs);
                // The board's line waits, and the pump's tick falls due in the events the OK lets run.
                t.queue(u"!BUTC 7,Board's,!SEND b\r"_qs);
                QTimer::singleShot(0, [&] { t->pump().Timer3_Timer(); });
                editor->cmdOK->click();
            })
            .step(u"the editor down"_qs, [&] { return !editor || !editor->isVisible(); });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        o.hide();
        QCOMPARE(o.cmdMacButton[7]->text(), u"Board's"_qs);
        QCOMPARE(t->mainWindow().mnuMacButtonRun(7)->text(), u"Board's"_qs);
    }
    // The board closes the link: "TCP Connection Closed" is told in a box, and the close is done
    // once it is answered. A timer's code run under the box connects anew ("!CONN ON"): that
    // link is another one, and it stays up when the box is answered.
    void aLinkMadeAnewUnderItsCloseBox()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        Gateway gw(Gateway::Reply::Nothing);
        QVERIFY(useGateway(t, gw, true));
        QVERIFY(QTest::qWaitFor([&] { return gw.peer != nullptr; }));
        QPointer<QTcpSocket> first = gw.peer;
        // The object timer's code, set and not yet started.
        t.run(u"!POBJ oTimer1.C=!POBJ oTimer1=0(ER)!CONN ON\r"_qs);
        QPointer<QDialog> box;
        UserSteps user;
        user.pause(100, [&] { first->disconnectFromHost(); })
            .step(u"the close's box"_qs, [&] { return (box = visibleBox(QStringLiteral("TCP Connection Closed"))) != nullptr; },
                  [&] { t.queue(u"!POBJ oTimer1=0.1\r"_qs); })
            .step(u"the link made anew"_qs, [&] {
                return gw.peer && gw.peer != first && gw.peer->state() == QAbstractSocket::ConnectedState && connected(t)
                       && t->link().tcp().State() == 7;
            })
            .pause(300, [&] { box->accept(); })
            .step(u"the box down"_qs, [&] { return !box || !box->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(connected(t));
        QCOMPARE(t->link().tcp().State(), 7);
        QVERIFY(gw.peer->state() == QAbstractSocket::ConnectedState);
    }
    // A name outside the program's folders, with Security Request on: the file-access question
    // is up while the board's lines go on. A line among them that names the file anew, or a new
    // plot that puts the default name back, came later and stands when Yes is answered; other
    // lines leave the name to the answer.
    void aFileNamedAnewUnderItsQuestion_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("kept");  // empty: the name asked about
        const int data = int(Options::Text::DataFileName);
        QTest::newRow("!NAMD under !NAMD") << "NAMD" << data << "!NAMD later.txt" << "later.txt";
        QTest::newRow("!NAMD under !NEWP") << "NAMD" << data << "!NEWP" << "SDat.txt";
        QTest::newRow("!NAMD under !SAVD OFF") << "NAMD" << data << "!SAVD OFF" << "";
        QTest::newRow("!NAMD under !LIMD") << "NAMD" << data << "!LIMD 1" << "";
        QTest::newRow("!NAMM under !NAMM") << "NAMM" << int(Options::Text::MessageFileName) << "!NAMM later.txt"
                                           << "later.txt";
        QTest::newRow("!NAMS under !NAMS") << "NAMS" << int(Options::Text::AutoSnapName) << "!NAMS later" << "later";
    }
    void aFileNamedAnewUnderItsQuestion()
    {
        QFETCH(QString, keyword);
        QFETCH(int, box);
        QFETCH(QString, under);
        QFETCH(QString, kept);
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t.check(QStringLiteral("mnuReqApp"));
        const QString asked = t.root() + QStringLiteral("/outside/asked");
        QVERIFY(QDir().mkpath(QFileInfo(asked).path()));
        BusyBoard board(t);
        QVERIFY(board.start());
        const auto name = [&] { return t->optionValues().text(Options::Text(box)); };
        const QString before = name();
        QPointer<QDialog> question;
        UserSteps user;
        user.pause(200, [&] { board.send("!" + keyword.toLatin1() + " " + asked.toLatin1()); })
            .step(u"the question"_qs, [&] { return (question = visibleBox(QStringLiteral("being access for change"))) != nullptr; },
                  [&] { board.send(under.toLatin1() + "\r!SEND taken"); })
            .step(u"the line under it"_qs, [&] { return board.received().contains("taken"); })
            .pause(200, [&] {
                user.check(kept.isEmpty() ? name() == before : name() == kept, u"the name under the question: "_qs + name());
                pressYes(question);
            })
            .step(u"the question down"_qs, [&] { return !question || !question->isVisible(); })
            .pause(300);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QCOMPARE(name(), kept.isEmpty() ? asked : kept);
        const QByteArray taken = board.kept();
        QVERIFY2(taken.isEmpty(), taken.constData());
    }
    // The object editor shows an object and lets events run as it fills its list; a board's
    // line they let run removes an object. The list then stands for the objects as they are, so
    // that a choice in it names the object it shows.
    void theEditorsListAfterALineRemovedAnObject()
    {
        TestApp t;
        t.startAndTick();
        t.run(u"!POBJ oButton.A=5,90\r!POBJ oButton.B=5,70\r!POBJ oButton.C=5,50\r"_qs);
        ObjectEditor& e = t->objectEditor();
        // The board's lines wait, and the pump's tick falls due in the events the showing lets run.
        t.queue(u"!POBJ A.DELETE\r' the last line waits for the next pass\r"_qs);
        QTimer::singleShot(0, [&] { t->pump().Timer3_Timer(); });
        t->objects().table().ObjCurrent = 2;
        e.Load_object(0);
        QStringList listed;
        for (int i = 5; i < e.drpObjects->count(); ++i)
            listed << e.drpObjects->itemText(i);
        QCOMPARE(listed, (QStringList{u"B--OBUTTON"_qs, u"C--OBUTTON"_qs}));
        QCOMPARE(e.drpObjects->currentIndex(), t->objects().table().ObjCurrent + 4);
    }
    // The macro editor's Save As, and its "Start a new macro?", while the board's lines run
    // under their boxes: a new default macro ("!DEFS") and objects cleared and made anew. The
    // pages written are the editor's; the object page rebuilt after the save holds the objects as
    // they are when the user answers; the new macro starts from empty pages.
    void theMacroEditorUnderTheBoardsLines()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t.run(u"!POBJ oButton.FirstObj=40,90\r' next\r"_qs);
        BusyBoard board(t);
        QVERIFY(board.start());
        MacroEditor& e = t->macroEditor();
        e.showModeless();
        MacroEditor::setBoxText(e.txtUser, u"' the user's own routine"_qs);
        const QString saved = t.programDir() + QStringLiteral("Macro/saved.twm");
        QPointer<QFileDialog> files;
        QPointer<QDialog> question;
        UserSteps user;
        user.pause(200, [&] { e.Toolbar1_ButtonClick(u"SaveAs"_qs); })
            .step(u"the save dialog"_qs, [&] { return (files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                  [&] { board.send("!DEFS other.twm\r!POBJ Clear\r!POBJ oButton.UnderDialog=40,80\r!SEND t1"); })
            .step(u"the lines under the dialog"_qs, [&] { return board.received().contains("t1"); }, [&] {
                files->findChild<QLineEdit*>(u"fileNameEdit"_qs)->setText(saved);
                static_cast<QDialog*>(files.data())->accept();
            })
            .step(u"the rebuild question"_qs, [&] { return (question = visibleBox(QStringLiteral("rebuild the object macro"))) != nullptr; },
                  [&] { board.send("!POBJ Clear\r!POBJ oButton.UnderQuestion=40,70\r!SEND t2"); })
            .step(u"the lines under the question"_qs, [&] { return board.received().contains("t2"); }, [&] { pressYes(question); })
            .step(u"the question down"_qs, [&] { return !question || !question->isVisible(); })
            .pause(200, [&] {
                const QString file = QString::fromLatin1(TestApp::readFile(saved));
                user.check(file.contains(u"the user's own routine"_qs), u"the user's page is not in the file"_qs);
                user.check(file.contains(u"UnderQuestion"_qs) && !file.contains(u"FirstObj"_qs)
                               && !file.contains(u"UnderDialog"_qs),
                           u"the objects page: "_qs + MacroEditor::boxText(e.txtObjects));
                user.check(QDir::cleanPath(t->paths().toNative(e.cdlMacro.FileName)) == QDir::cleanPath(saved),
                           u"the editor's file: "_qs + e.cdlMacro.FileName);
                e.Toolbar1_ButtonClick(u"New"_qs);
            })
            .step(u"the new macro's question"_qs, [&] { return (question = visibleBox(QStringLiteral("Start a new macro?"))) != nullptr; },
                  [&] { board.send("!DEFS third.twm\r!POBJ Clear\r!POBJ oButton.UnderNew=40,60\r!SEND t3"); })
            .step(u"the lines under it"_qs, [&] { return board.received().contains("t3"); }, [&] { pressYes(question); })
            .step(u"its question down"_qs, [&] { return !question || !question->isVisible(); })
            .pause(200);
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QVERIFY(MacroEditor::boxText(e.txtUser).isEmpty());
        QVERIFY(MacroEditor::boxText(e.txtObjects).isEmpty());
        QVERIFY(e.cdlMacro.FileName.endsWith(u"Untitled.twm"_qs));
        // The default macro is the board's last.
        QVERIFY(t->state().StartUpMac == u"third.twm"_qs);
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }
};

QTEST_MAIN(TstAfterWaits)
#include "tst_afterwaits.moc"
