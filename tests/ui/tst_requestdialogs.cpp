// The request dialogs of REQD, MREQ and UMSG, driven headless through the instructions: what
// they show when they load, their countdown and time-out, their answers, and their end.

#include "LineFixture.h"
#include "LinkFixture.h"
#include "app/MainWindow.h"
#include "macro/MacroEngine.h"
#include "platform/Sound.h"
#include "ui/Dialogs.h"
#include "ui/RequestDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using Kind = RequestDialog::Kind;

namespace {
struct Fixture : tw::test::LineFixture {
    RequestDialog* dialog(Kind k) { return app().requests().dialog(k); }
    RequestRecord& record() { return app().dialogs().request; }
    QString var(int i) { return app().macro().vars().MacVars.at(size_t(i)); }
    // Answers every request dialog as it is shown: the entry typed over, then its button.
    void answerWith(const QString& text)
    {
        app().dialogs().setRequestScript([text](QDialog& d) {
            auto& r = static_cast<RequestDialog&>(d);
            if (r.txtReqVal)
                r.txtReqVal->setText(text);
            r.cmdSend->click();
        });
    }
};
}  // namespace

class TstRequestDialogs : public QObject {
    Q_OBJECT
private slots:
    // What "Data Requested" shows when it loads, and the record it leaves.
    void dataRequestLoad_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<bool>("timed");
        QTest::newRow("all three") << u"!REQD 5,10,Enter value\r"_qs << u" 5"_qs << u"Enter value"_qs << u"9"_qs
                                   << 10000.0 << true;
        QTest::newRow("default only") << u"!REQD 5\r"_qs << u" 5"_qs << u" 5"_qs << u"4"_qs << 5000.0 << true;
        QTest::newRow("capped at 60 s") << u"!REQD 1,90,p\r"_qs << u" 1"_qs << u"p"_qs << u"59"_qs << 60000.0 << true;
        QTest::newRow("no time-out") << u"!REQD 1,0,p\r"_qs << u" 1"_qs << u"p"_qs << u"-1"_qs << 0.0 << false;
        QTest::newRow("negative, fraction, commas") << u"!REQD -2.5,2.5,a,b\r"_qs << u"-2.5"_qs << u"a,b"_qs
                                                    << u"1.5"_qs << 2500.0 << true;
        QTest::newRow("below one") << u"!REQD .5,x,q\r"_qs << u" .5"_qs << u"q"_qs << u"-1"_qs << 0.0 << false;
        QTest::newRow("controls") << u"!REQD 0,1,a\\nb\\tc\r"_qs << u" 0"_qs << u"a\r\nb\tc"_qs << u"0"_qs
                                  << 1000.0 << true;
    }
    void dataRequestLoad()
    {
        QFETCH(QString, line);
        QFETCH(QString, entry);
        QFETCH(QString, prompt);
        QFETCH(double, timeout);
        QFETCH(bool, timed);
        Fixture t;
        t.run(line);
        RequestDialog* d = t.dialog(Kind::GetVal);
        QVERIFY(d);
        QCOMPARE(d->objectName(), u"frmGetVal"_qs);
        QCOMPARE(d->windowTitle(), u"Data Requested"_qs);
        QVERIFY(!d->isModal());
        QCOMPARE(d->txtReqVal->text(), entry);
        QCOMPARE(d->txtReqVal->selectedText(), entry);
        QCOMPARE(d->lblDeviceReqDat->toPlainText(), QString(prompt).replace(u"\r\n"_qs, u"\n"_qs));
        QTEST(d->lblSeconds->text(), "seconds");
        QCOMPARE(t.record().RequestPrompt, prompt);
        QCOMPARE(t.record().RequestTimeout, timeout);
        QCOMPARE(d->tmrReq->isActive(), timed);
        if (timed)
            QCOMPARE(d->tmrReq->interval(), int(timeout));
        QVERIFY(d->Timer1->isActive());
        QCOMPARE(t->sound().beeps(), 1);
        QCOMPARE(t.errorLogLines(u"frmGetVal"_qs), 0);
        QVERIFY(t.buf().isEmpty());  // the pass did not wait for the answer
    }

    // A negative time-out cannot be set: logged, and the dialog stays without one.
    void negativeTimeoutIsLogged()
    {
        Fixture t;
        t.run(u"!REQD 1,-3,p\r"_qs);
        RequestDialog* d = t.dialog(Kind::GetVal);
        QVERIFY(d);
        QCOMPARE(t.errorLogLines(u"frmGetVal Form Load  "_qs), 1);
        QVERIFY(!d->tmrReq->isActive());
        QCOMPARE(d->txtReqVal->text(), u" 1"_qs);
        QCOMPARE(d->lblDeviceReqDat->toPlainText(), u"p"_qs);
    }

    // The countdown reads the time-out timer's interval less the ticks so far, less one.
    void countdown_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("labels");  // at opening, after 1 s, after 2 s
        QTest::newRow("10 s") << u"!REQD 5,10,Enter value\r"_qs << QStringList{u"9"_qs, u"9"_qs, u"8"_qs};
        QTest::newRow("none") << u"!REQD 1,0,p\r"_qs << QStringList{u"-1"_qs, u"-1"_qs, u"-2"_qs};
        QTest::newRow("2.5 s") << u"!REQD 1,2.5,p\r"_qs << QStringList{u"1.5"_qs, u"1.5"_qs, u"0.5"_qs};
        QTest::newRow("message") << u"!UMSG 3,hello\r"_qs << QStringList{u"2"_qs, u"2"_qs, u"1"_qs};
    }
    void countdown()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, labels);
        Fixture t;
        t.run(line);
        RequestDialog* d = t.dialog(line.contains(u"UMSG"_qs) ? Kind::DeviceMsg : Kind::GetVal);
        QVERIFY(d);
        QCOMPARE(d->Timer1->interval(), 1000);
        QStringList seen{d->lblSeconds->text()};
        d->Timer1_Timer();
        seen << d->lblSeconds->text();
        d->Timer1_Timer();
        seen << d->lblSeconds->text();
        QCOMPARE(seen, labels);
    }

    // The time-out closes the dialog and destroys it; nothing is sent.
    void timeoutCloses()
    {
        tw::test::Gateway gw(tw::test::Gateway::Reply::Nothing);
        Fixture t;
        QVERIFY(tw::test::useGateway(t, gw, true));
        t.run(u"!REQD 5,1,x\r"_qs);
        QPointer<RequestDialog> d = t.dialog(Kind::GetVal);
        QVERIFY(d);
        QTRY_VERIFY_WITH_TIMEOUT(d.isNull(), 5000);
        QVERIFY(!t.dialog(Kind::GetVal));
        QCOMPARE(gw.received, QByteArray());
        t->link().mnuConnect_Click();
    }

    // A second REQD while the dialog is open only rewrites the record.
    void openDataRequestIsReused()
    {
        Fixture t;
        t.run(u"!REQD 1,10,first\r"_qs);
        RequestDialog* d = t.dialog(Kind::GetVal);
        QVERIFY(d);
        d->Timer1_Timer();
        t.run(u"!REQD 2,20,second\r"_qs);
        QCOMPARE(t.dialog(Kind::GetVal), d);
        QCOMPARE(d->lblDeviceReqDat->toPlainText(), u"first"_qs);
        QCOMPARE(d->txtReqVal->text(), u" 1"_qs);
        QCOMPARE(d->tmrReq->interval(), 10000);
        QCOMPARE(d->reqTicks, 1);
        QCOMPARE(t.record().RequestPrompt, u"second"_qs);
        QCOMPARE(t.record().RequestTimeout, 20000.0);
        QCOMPARE(t->sound().beeps(), 1);
    }

    // "Send" sends the entry as it stands (the untouched default with its blank) while the
    // link is connected, and closes either way.
    void sendAnswers_data()
    {
        QTest::addColumn<bool>("connect");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("connected") << true << QByteArray(" 5|Q|\r");
        QTest::newRow("not connected") << false << QByteArray();
    }
    void sendAnswers()
    {
        QFETCH(bool, connect);
        QFETCH(QByteArray, received);
        tw::test::Gateway gw(tw::test::Gateway::Reply::Nothing);
        Fixture t;
        QVERIFY(tw::test::useGateway(t, gw, connect));
        t.run(u"!REQD 5,10,Enter value\r"_qs);
        QPointer<RequestDialog> d = t.dialog(Kind::GetVal);
        QVERIFY(d);
        d->cmdSend->click();
        QVERIFY(!t.dialog(Kind::GetVal));
        QTRY_VERIFY(d.isNull());
        if (connect) {
            QTRY_COMPARE(gw.received, received);
            t->link().mnuConnect_Click();
        } else {
            QTest::qWait(50);  // a send would have arrived by now
            QCOMPARE(gw.received, received);
        }
        QCOMPARE(t.errorLogLines(u"frmGetVal"_qs), 0);
    }

    // What the user types goes to the entry and replaces the default, also after countdown
    // ticks: keys are sent to whatever widget has the keyboard focus, as a keyboard would.
    void typedAnswerIsSent_data()
    {
        QTest::addColumn<QStringList>("keys");  // "tick" runs the countdown between keys
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("7 and Return") << QStringList{u"7"_qs} << QByteArray("7|Q|\r");
        QTest::newRow("ticks between keys") << QStringList{u"tick"_qs, u"4"_qs, u"tick"_qs, u"2"_qs}
                                            << QByteArray("42|Q|\r");
    }
    void typedAnswerIsSent()
    {
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, received);
        tw::test::Gateway gw(tw::test::Gateway::Reply::Nothing);
        Fixture t;
        QVERIFY(tw::test::useGateway(t, gw, true));
        QTRY_VERIFY(gw.peer);
        gw.peer->write("!REQD 5,0,Value?\r");
        // The connected link's own receive tick may run the line before this loop looks.
        QTRY_VERIFY(t.dialog(Kind::GetVal) || t.buf().indexOf(u'\r') >= 0);
        t.drain();
        QPointer<RequestDialog> d = t.dialog(Kind::GetVal);
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        for (const QString& k : keys) {
            if (k == u"tick"_qs)
                d->Timer1_Timer();
            else
                QTest::keyClicks(QApplication::focusWidget(), k);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(gw.received, received);
        QTRY_VERIFY(d.isNull());
        t->link().mnuConnect_Click();
    }

    // The input request takes the typed answer the same way.
    void typedInputIsStored()
    {
        Fixture t;
        bool active = false;
        t->dialogs().setRequestScript([&](QDialog& d) {
            active = QTest::qWaitForWindowActive(&d);
            if (!active) {
                d.reject();  // the instruction waits until it closes
                return;
            }
            QTest::keyClicks(QApplication::focusWidget(), u"abc"_qs);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        t.run(u"!MREQ 9,0,Name?,4\r"_qs);
        QVERIFY(active);
        QCOMPARE(t.var(4), u"abc"_qs);
        QVERIFY(!t.dialog(Kind::MGetVal));
    }

    // A send the link refuses (binary mode takes no empty text) is logged; the dialog closes.
    void failedSendIsLogged()
    {
        tw::test::Gateway gw(tw::test::Gateway::Reply::Nothing);
        Fixture t;
        QVERIFY(tw::test::useGateway(t, gw, true));
        t.check(u"mnuUseBinary"_qs);
        t.answerWith(QString());
        t.run(u"!REQD 5,10,p\r"_qs);
        QVERIFY(!t.dialog(Kind::GetVal));
        QCOMPARE(t.errorLogLines(u"frmGetVal cmdSendClick  "_qs), 1);
        t.check(u"mnuUseBinary"_qs, false);
        t->link().mnuConnect_Click();
    }

    // A negative input-request time-out is logged under the dialog's load; the dialog still
    // answers.
    void inputRequestNegativeTimeout()
    {
        Fixture t;
        bool timed = true;
        t->dialogs().setRequestScript([&](QDialog& d) {
            auto& r = static_cast<RequestDialog&>(d);
            timed = r.tmrReq->isActive();
            r.cmdSend->click();
        });
        t.run(u"!MREQ abc,-1,p,3\r"_qs);
        QVERIFY(!timed);
        QCOMPARE(t.errorLogLines(u"frmMgetVal load  "_qs), 1);
        QCOMPARE(t.var(3), u" abc"_qs);
    }

    // The message box: its text with line breaks and tabs; a second UMSG replaces it with a
    // fresh countdown and beep.
    void messageBox()
    {
        Fixture t;
        t.run(u"!UMSG 0,a\\nb\\tc\r"_qs);
        QPointer<RequestDialog> first = t.dialog(Kind::DeviceMsg);
        QVERIFY(first);
        QCOMPARE(first->objectName(), u"frmDeviceMsg"_qs);
        QCOMPARE(first->windowTitle(), u"Micro Message"_qs);
        QCOMPARE(first->lblDeviceReqDat->objectName(), u"lblMsg"_qs);
        QCOMPARE(first->lblDeviceReqDat->toPlainText(), u"a\nb\tc"_qs);
        QCOMPARE(t.record().MessageText, u"a\r\nb\tc"_qs);
        QVERIFY(!first->txtReqVal);
        QCOMPARE(first->cmdSend->text(), u"OK"_qs);
        QVERIFY(!first->tmrReq->isActive());
        first->Timer1_Timer();
        first->Timer1_Timer();
        QCOMPARE(first->lblSeconds->text(), u"-2"_qs);

        t.run(u"!UMSG 3,new\r"_qs);
        QVERIFY(first.isNull());
        RequestDialog* second = t.dialog(Kind::DeviceMsg);
        QVERIFY(second);
        QCOMPARE(second->lblDeviceReqDat->toPlainText(), u"new"_qs);
        QCOMPARE(second->lblSeconds->text(), u"2"_qs);
        QCOMPARE(second->reqTicks, 0);
        QVERIFY(second->tmrReq->isActive());
        QCOMPARE(t->sound().beeps(), 2);
        QPointer<RequestDialog> gone = second;
        second->cmdSend->click();
        QTRY_VERIFY(gone.isNull());
    }

    // A negative message time-out counts as none.
    void negativeMessageTimeout()
    {
        Fixture t;
        t.run(u"!UMSG -2,x\r"_qs);
        RequestDialog* d = t.dialog(Kind::DeviceMsg);
        QVERIFY(d);
        QVERIFY(!d->tmrReq->isActive());
        QCOMPARE(d->lblSeconds->text(), u"-1"_qs);
        QCOMPARE(t.errorLogLines(u"frm"_qs), 0);
    }

    // MREQ holds the pass until the answer: the line behind it runs only afterwards; the
    // answer goes into the variable named by the fourth field.
    void inputRequest_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("stored");  // -1: nothing stored, one error-log line
        QTest::newRow("7") << u"7"_qs << 7;
        QTest::newRow("0") << u"0"_qs << 0;
        QTest::newRow("100") << u"100"_qs << 100;
        QTest::newRow("rounded half to even") << u"12.5"_qs << 12;
        QTest::newRow("101") << u"101"_qs << -1;
        QTest::newRow("-1") << u"-1"_qs << -1;
        QTest::newRow("letter") << u"x"_qs << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void inputRequest()
    {
        QFETCH(QString, index);
        QFETCH(int, stored);
        Fixture t;
        QStringList logWhileOpen;
        QString entryShown;
        bool modal = false;
        t->dialogs().setRequestScript([&](QDialog& d) {
            auto& r = static_cast<RequestDialog&>(d);
            logWhileOpen = t.logLines();
            entryShown = r.txtReqVal->text();
            modal = r.windowModality() == Qt::ApplicationModal;
            r.txtReqVal->setText(u"42"_qs);
            r.cmdSend->click();
        });
        t.run(u"!MREQ 0,0,Level?,"_qs + index + u"\r!DBUG after\r"_qs);
        QCOMPARE(entryShown, u" 0"_qs);
        QVERIFY(modal);
        QVERIFY(!logWhileOpen.contains(u" after"_qs));
        QVERIFY(t.logLines().contains(u" after"_qs));
        QVERIFY(!t.dialog(Kind::MGetVal));
        for (int i = 0; i <= 100; ++i)
            QCOMPARE(t.var(i), i == stored ? u"42"_qs : QString());
        QCOMPARE(t.errorLogLines(u"frmMgetVal cmdSend  "_qs), stored < 0 ? 1 : 0);
        QCOMPARE(t.record().RequestPrompt, u"Level?"_qs);
    }

    // MREQ expands its own text when the dialog opens; the prompt ends at the next comma.
    void inputRequestExpands()
    {
        Fixture t;
        t->macro().vars().MacVars[1] = u"Depth"_qs;
        t->macro().vars().MacVars[2] = u"3"_qs;
        QString prompt;
        t->dialogs().setRequestScript([&](QDialog& d) {
            auto& r = static_cast<RequestDialog&>(d);
            prompt = r.lblDeviceReqDat->toPlainText();
            r.cmdSend->click();
        });
        t.run(u"!MREQ 9,0,%m1?,%m2,more\r"_qs);
        QCOMPARE(prompt, u"Depth?"_qs);
        QCOMPARE(t.var(3), u" 9"_qs);  // the default keeps its separator
    }

    // The variable is the one asked for when the dialog loaded, whatever a later request
    // writes into the record while it is open.
    void inputRequestKeepsItsVariable()
    {
        Fixture t;
        t->dialogs().setRequestScript([&](QDialog& d) {
            auto& r = static_cast<RequestDialog&>(d);
            t.record().RequestVarIndex = u"9"_qs;
            r.txtReqVal->setText(u"answer"_qs);
            r.cmdSend->click();
        });
        t.run(u"!MREQ 0,0,p,7\r"_qs);
        QCOMPARE(t.var(7), u"answer"_qs);
        QCOMPARE(t.var(9), QString());
    }

    // MREQ's time-out ends the wait without storing anything.
    void inputRequestTimesOut()
    {
        Fixture t;
        t.run(u"!MREQ 5,1,p,4\r!DBUG after\r"_qs);
        QVERIFY(t.logLines().contains(u" after"_qs));
        QCOMPARE(t.var(4), QString());
        QVERIFY(!t.dialog(Kind::MGetVal));
    }

    // The program's end closes every request dialog, sending and storing nothing; an input
    // request still waiting is released.
    void programEndClosesThem()
    {
        Fixture t;
        t.run(u"!REQD 1,0,p\r!UMSG 0,m\r"_qs);
        QPointer<RequestDialog> get = t.dialog(Kind::GetVal);
        QPointer<RequestDialog> msg = t.dialog(Kind::DeviceMsg);
        QVERIFY(get && msg);
        // Last in this file: the program's end also ends the event loops of the process.
        t->dialogs().setRequestScript([&](QDialog&) {
            QTimer::singleShot(0, &t->mainWindow(), [&] { t->mainWindow().Form_Unload(); });
        });
        t.run(u"!MREQ 0,0,p,5\r!DBUG after\r"_qs);
        QVERIFY(!t.dialog(Kind::GetVal));
        QVERIFY(!t.dialog(Kind::DeviceMsg));
        QVERIFY(!t.dialog(Kind::MGetVal));
        QTRY_VERIFY(get.isNull() && msg.isNull());
        QCOMPARE(t.var(5), QString());
    }
};

QTEST_MAIN(TstRequestDialogs)
#include "tst_requestdialogs.moc"
