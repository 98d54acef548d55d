// Lines the user composes or runs in the program's own windows pass the "ASCII Error Trap" as
// the program's own: the object editor's Config tab and apply, a button of the button bar and
// of the "&Defined" menu, the immediate lines of the log window and the macro editor, the macro
// editor's "Test Code"; and the code the program keeps, when its object acts. The same text
// sent by a board is refused, and so is whatever a line's expansion adds beyond what the user
// typed.

#include "BoxUser.h"
#include "../objeditor/EditorFixture.h"
#include "LinkFixture.h"
#include "core/LineState.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "link/Link.h"
#include "link/ReceivePump.h"
#include "macro/MacroEngine.h"
#include "maceditor/MacroEditor.h"
#include "ui/ImmediateLine.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "ui/options/ButtonEditor.h"

#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// The object editor's program, linked to a peer on 127.0.0.1 that records what is sent.
struct Fixture : EditorFixture {
    Gateway peer{Gateway::Reply::Nothing};
    bool linked()
    {
        OptionsDialog::setValue(app().options().chkMicroEcho, 0);
        return useGateway(*this, peer, true);
    }
    // What the peer has received, up to a marker line the board asks for last.
    QString sent()
    {
        queue(QStringLiteral("!SEND .\r"));
        drain();
        if (!QTest::qWaitFor([&] { return peer.received.endsWith(".\r"); }))
            return QStringLiteral("(no marker)");
        return fromBytes(peer.received.chopped(2));
    }
    // Types a line into an immediate line and presses Enter. A letter beyond ASCII comes as a
    // keyboard layout delivers it: a key event that carries the letter as its text.
    static void enter(ImmediateLine* line, const QString& text)
    {
        line->clear();
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(line, c.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(line, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(line, &release);
        }
        QCOMPARE(line->toPlainText(), text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // Sets button 7's code in the button editor (a right click on the bar, "OK"); true when the
    // editor opened.
    bool editButton(const QString& code)
    {
        OptionsDialog& o = app().options();
        o.show();
        o.SSTab1->setCurrentIndex(7);
        if (!QTest::qWaitForWindowExposed(&o))
            return false;
        bool opened = false;
        NextBox next([&](QWidget& box) {
            auto* e = qobject_cast<ButtonEditor*>(&box);
            if (!e)
                return;
            opened = true;
            e->txtCode->setText(code);
            e->cmdOK->click();
        });
        QTest::mouseClick(o.cmdMacButton[7], Qt::RightButton);
        return opened && !next.gaveUp();
    }
};

QString lastPart(const QString& path) { return path.mid(qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1); }

}  // namespace

class TstOwnLines : public QObject {
    Q_OBJECT
private slots:
    void roads_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("typed");    // what the user types (the board: what it sends)
        QTest::addColumn<QString>("m1");       // the value of %m1
        QTest::addColumn<QString>("effect");   // what the road's line made of it
        QTest::addColumn<int>("refused");      // "Bad Data in : " reports
        const QString send = u"!SEND Gr\u00f6\u00dfe"_qs;
        const QString sent = u"Gr\u00f6\u00dfe\r"_qs;
        // Each road with a line beyond ASCII: it runs.
        QTest::newRow("Config tab: back picture") << "picture" << u"gr\u00fcn pic.bmp"_qs << "" << u"gr\u00fcn pic.bmp"_qs << 0;
        QTest::newRow("Config tab: timer code") << "timer" << send << "" << send << 0;
        QTest::newRow("Config tab: plot percent") << "percent" << u"40\u00b0"_qs << "" << "40" << 0;
        QTest::newRow("object editor: apply") << "apply" << u"Gr\u00f6\u00dfe \u00b0C"_qs << "" << u"Gr\u00f6\u00dfe \u00b0C"_qs << 0;
        QTest::newRow("button editor, then the button") << "button" << send << "" << sent << 0;
        QTest::newRow("Defined menu") << "menu" << send << "" << sent << 0;
        QTest::newRow("log window's immediate line") << "log line" << send << "" << sent << 0;
        QTest::newRow("macro editor's immediate line") << "macro line" << send << "" << sent << 0;
        QTest::newRow("macro editor's Test Code") << "test code" << send << "" << sent << 0;
        // Brace mode ends (a connect clears it) while the braced line still waits: it is checked
        // then, and passes as the user's; its braces make it a message.
        QTest::newRow("immediate line's brace form") << "braces" << send << "" << u"{"_qs + send + u"}"_qs << 0;
        QTest::newRow("button: two instructions, (CR)") << "button" << u"!SEND a(CR)"_qs + send << ""
                                                        << u"a\r"_qs + sent << 0;
        QTest::newRow("immediate line: the second of two") << "log line" << u"!SEND a(CR)"_qs + send << ""
                                                           << u"a\r"_qs + sent << 0;
        QTest::newRow("expansion adds ASCII") << "menu" << send + u" %m1"_qs << "7" << u"Gr\u00f6\u00dfe 7\r"_qs << 0;

        // Nothing else passes.
        QTest::newRow("the board's line") << "board" << send << "" << "" << 1;
        QTest::newRow("button: expansion adds a letter") << "button" << send + u" %m1"_qs << u"\u00fc"_qs << "" << 1;
        QTest::newRow("immediate line: expansion adds a letter it holds")
            << "log line" << send + u" %m1"_qs << u"\u00f6"_qs << "" << 1;
        QTest::newRow("Test Code: expansion adds a letter") << "test code" << send + u"%m1"_qs << u"\u00e9"_qs << "" << 1;
        QTest::newRow("Config tab: picture named with an added letter")
            << "picture" << u"gr%m1 pic.bmp"_qs << u"\u00fcn"_qs << "" << 1;
        QTest::newRow("Config tab: percent with an added letter") << "percent" << u"%m1"_qs << u"40\u00b0"_qs << "100" << 1;
        // The first part used the line's one "ö": the second one, the expansion's, is refused.
        QTest::newRow("button: (CR), expansion adds to the second")
            << "button" << send + u"(CR)!SEND %m1"_qs << u"\u00f6"_qs << sent << 1;
    }
    void roads()
    {
        QFETCH(QString, road);
        QFETCH(QString, typed);
        QFETCH(QString, m1);
        QFETCH(QString, effect);
        QFETCH(int, refused);
        Fixture t;
        QVERIFY(t.linked());
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QDir().mkpath(t.programDir() + u"Media"_qs);
        QVERIFY(picture.save(t.programDir() + u"Media/gr\u00fcn pic.bmp"_qs, "BMP"));
        t->macro().vars().MacVars[1] = m1;
        ObjectEditor& e = t.ed();
        OptionsDialog& o = t->options();
        MacroEditor& mac = t->macroEditor();
        PlotObjRec* text = nullptr;
        if (road == u"apply") {
            text = &t.showNew(u"!POBJ oText.T1=10,50"_qs);
            e.txtObj[4]->setText(typed);
            QTest::keyClick(e.txtObj[0], Qt::Key_Return);
        } else if (road == u"picture") {
            e.txtBackColor->setText(typed);
            EditorFixture::leave(e.txtBackColor);
        } else if (road == u"timer") {
            e.txtTimer0->setPlainText(typed);
            e.txtTimer0T->setText(u"0"_qs);  // stored, not started
            QTest::mouseClick(e.cmdTimers, Qt::LeftButton);
        } else if (road == u"percent") {
            e.txtPPERX->setText(typed);
            e.txtPPERY->setText(u"50"_qs);
            QTest::mouseClick(e.cmdPPER, Qt::LeftButton);
        } else if (road == u"button") {
            QVERIFY(t.editButton(typed));
            QCOMPARE(o.MacButtonCode[7], typed);
            QTest::mouseClick(o.cmdMacButton[7], Qt::LeftButton);
        } else if (road == u"menu") {
            o.MacButtonCode[7] = typed;
            t->mainWindow().mnuMacButtonRun(7)->trigger();
        } else if (road == u"log line") {
            Fixture::enter(t->logWindow().txtImmediate, typed);
        } else if (road == u"macro line") {
            Fixture::enter(mac.txtImmediate, typed);
        } else if (road == u"test code") {
            MacroEditor::setBoxText(mac.txtInit, typed);
            mac.cmdTestInit->click();
        } else if (road == u"braces") {
            t->state().bracecheck = true;
            Fixture::enter(t->logWindow().txtImmediate, typed);
            t->state().bracecheck = false;
        } else {
            t.queue(typed + u'\r');
        }
        t.drain();

        QString observed;
        if (road == u"apply")
            observed = text->value.toString();
        else if (road == u"picture")
            observed = lastPart(t.objects().backImage);
        else if (road == u"timer")
            observed = t.objects().PTimer[0].tag;
        else if (road == u"percent")
            observed = QString::number(t->state().PlotPctWidth);
        else if (road == u"braces")
            observed = t->lineState().lastMessage;
        else
            observed = t.sent();
        QCOMPARE(observed, effect);
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs).size(), refused);
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs).size(), refused);
        if (road == u"percent")
            QCOMPARE(t->state().PlotPctHeight, refused ? 100.0 : 50.0);
        if (road == u"timer")
            QVERIFY(!t.objects().PTimer[0].timer.isActive());
        if (road == u"picture" && refused == 0)
            QVERIFY(!t.objects().host().picPic()->picture().isNull());
    }

    // An LF that a skipped line left in front of an own line says nothing. A gauge stands beyond
    // its alarm limit, and its alarm code is empty. While the program is busy, the board's
    // data line ending in CR LF waits, the user's line is put in front of it, and a resize
    // redraws the gauge, which puts its alarm code (a lone line end) in front of both. Its CR
    // is skipped as an empty line and its LF left in front of the user's line, which still
    // runs as the user's. The same text from the board is refused.
    void ownLineBehindTheLFOfASkippedLine_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("refused");  // "Bad Data in : " reports
        QTest::newRow("button") << "button" << 0;
        QTest::newRow("log window's immediate line") << "log line" << 0;
        QTest::newRow("macro editor's Test Code") << "test code" << 0;
        QTest::newRow("the board's line") << "board" << 1;
    }
    void ownLineBehindTheLFOfASkippedLine()
    {
        QFETCH(QString, road);
        QFETCH(int, refused);
        Fixture t;
        QVERIFY(t.linked());
        t.line(u"!POBJ oGauge.G=10,90,8,30,0,100,0,80"_qs);
        t.line(u"!POBJ G=90"_qs);
        const QString send = u"!SEND Gr\u00f6\u00dfe"_qs;
        const QString data = u"1,2\r\n"_qs;
        {
            const ReceivePump::PassHold busy(t->pump());
            t->link().deliver(toBytes(data), Link::Transport::Tcp);
            if (road == u"button") {
                QVERIFY(t.editButton(send));
                QTest::mouseClick(t->options().cmdMacButton[7], Qt::LeftButton);
            } else if (road == u"log line") {
                Fixture::enter(t->logWindow().txtImmediate, send);
            } else if (road == u"test code") {
                MacroEditor& mac = t->macroEditor();
                MacroEditor::setBoxText(mac.txtInit, send);
                mac.cmdTestInit->click();
            } else {
                t->link().deliver(toBytes(send + u"\r\n"_qs), Link::Transport::Tcp);
            }
            t->objectHost().formResize();
            const QString waiting = road == u"board" ? data + send + u"\r\n"_qs : send + u'\r' + data;
            QCOMPARE(t->rawdatain().text(), u"\r\n"_qs + waiting);
        }
        t.drain();
        QCOMPARE(t.sent(), refused ? QString() : u"Gr\u00f6\u00dfe\r"_qs);
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs).size(), refused);
        QCOMPARE(t.logLines().filter(u"Bad Data"_qs).size(), refused);
    }

    // Code the program keeps (put there by the user's windows, a plot file, a built macro, or a
    // board while the trap was off) runs as the program's own when its object acts, and so do
    // the lines the program composes from what it holds (an object plot's point, a
    // configuration set's values): what they hold passes, what their expansion adds is checked.
    void storedCodeRuns_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("m1");   // the value of %m1
        QTest::addColumn<int>("refused");  // "Bad Data in : " reports
        for (const char* road : {"object click", "RUN", "timer", "background click", "reset", "alarm", "object plot",
                                 "configuration set", "analog arrival", "message arrival", "DA_ object", "DM_ object",
                                 "add-in", "condition in a button's code", "question in a button's code"}) {
            QTest::newRow(road) << road << "" << 0;
            QTest::newRow((QByteArray(road) + ", expansion adds a letter").constData()) << road << u"\u00fc"_qs << 1;
        }
    }
    void storedCodeRuns()
    {
        QFETCH(QString, road);
        QFETCH(QString, m1);
        QFETCH(int, refused);
        Fixture t;
        QVERIFY(t.linked());
        t->macro().vars().MacVars[1] = m1;
        const QString code = u"!SEND Gr\u00f6\u00dfe%m1"_qs;
        Objects& objects = t.objects();
        if (road == u"object click" || road == u"RUN") {
            t.run(u"!POBJ oButton.B1=10,50,10,10,Go\r"_qs);
            PlotObjRec& rec = objects.table().record(objects.table().ObjCount);
            rec.code = code;
            if (road == u"RUN")
                t.queue(u"!POBJ B1.RUN\r"_qs);
            else
                QTest::mouseClick(rec.widget(), Qt::LeftButton);
        } else if (road == u"timer") {
            objects.PTimer[0].tag = code;
            objects.PTimer_Timer(0);
        } else if (road == u"background click") {
            objects.oBackCode = code;
            objects.PicBack_MouseUp(1, 0, 50, 50);
        } else if (road == u"reset") {
            objects.oResetCode = code;
            t.queue(u"!RSET\r"_qs);
        } else if (road == u"alarm") {
            // The alarm takes its values as it is queued: the expansion is done there.
            t.run(u"!POBJ oMeter.M1=10,90,20,20,0,100,,80\r"_qs);
            objects.table().record(objects.table().ObjCount).code = code;
            t.queue(u"!POBJ M1=85\r"_qs);
        } else if (road == u"object plot") {
            // A point given to an object plot named beyond ASCII is drawn by a line the program
            // composes with the plot's name.
            t.run(u"!ERRT OFF\r!POBJ oPlot.Gr\u00f6\u00dfe=50,100,50,50\r!ERRT ON\r"_qs);
            t.run(u"!POBJ oButton.B1=10,50,10,10,Go\r"_qs);
            PlotObjRec& rec = objects.table().record(objects.table().ObjCount);
            rec.code = u"!POBJ Gr\u00f6\u00dfe=5(ER)"_qs + code;
            QTest::mouseClick(rec.widget(), Qt::LeftButton);
        } else if (road == u"configuration set") {
            // The values and the code a set gives back are the program's own lines.
            t.run(u"!POBJ oText.T1=10,50\r!ERRT OFF\r!POBJ T1.SET=Gr\u00f6\u00dfe\r!ERRT ON\r"_qs);
            objects.table().record(objects.table().ObjCount).code = code;
            QString set = u"cs"_qs;
            t->mainWindow().saveConfig(set);
            t->mainWindow().getCOnfig(set);
        } else if (road == u"analog arrival" || road == u"DA_ object") {
            t.check(u"mnuPlotData"_qs);
            t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
            if (road == u"DA_ object")
                t.run(u"!POBJ oButton.DA_1=10,50,10,10,Go\r"_qs);
            (road == u"DA_ object" ? objects.table().record(objects.table().ObjCount).code : objects.oAnalogCode) = code;
            t.queue(u"1,2\r"_qs);
        } else if (road == u"message arrival" || road == u"DM_ object") {
            if (road == u"DM_ object")
                t.run(u"!POBJ oButton.DM_1=10,50,10,10,Go\r"_qs);
            (road == u"DM_ object" ? objects.table().record(objects.table().ObjCount).code : objects.oMessageCode) = code;
            t.queue(u"hello\r"_qs);
        } else if (road.startsWith(u"condition") || road.startsWith(u"question")) {
            // The instruction a condition or a question chooses is queued by the program: its
            // own for what the code held, checked for what expanding it added.
            t.run(u"!POBJ oButton.B1=10,50,10,10,Go\r"_qs);
            PlotObjRec& rec = objects.table().record(objects.table().ObjCount);
            rec.code = road.startsWith(u"condition") ? u"!IFTH 1,=,1,"_qs + code : u"!YNRQ Sure?,"_qs + code + u",!SEND no"_qs;
            QTest::mouseClick(rec.widget(), Qt::LeftButton);
        } else {
            t.run(u"!POBJ TestCtl_obj.T1=10,80\r"_qs);
            const int index = objects.table().ObjCount;
            objects.table().record(index).code = code;
            QVERIFY(objects.addinHooks.setcontrolprop(index, u"RunCode"_qs, QString::number(index)));
        }
        t.drain();
        QCOMPARE(t.sent(), refused ? QString() : u"Gr\u00f6\u00dfe"_qs + m1 + u'\r');
        QCOMPARE(t.logLines().filter(u"Bad Data in : "_qs).size(), refused);
    }
};

QTEST_MAIN(TstOwnLines)
#include "tst_ownlines.moc"
