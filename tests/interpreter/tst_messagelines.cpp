#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "files/Logs.h"
#include "interpreter/Interpreter.h"
#include "macro/MacroEngine.h"
#include "ui/MessagesWindow.h"
#include "ui/Toolbar.h"

#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {

struct MsgFixture : PlotFixture {
    MsgFixture()
    {
        SetupDocFolder(app().state(), app().paths());
        app().mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 0);
    }
    MessagesWindow& msgs() { return app().messages(); }
    QStringList listed()
    {
        QStringList out;
        for (int i = 0; i < msgs().count(); ++i)
            out << msgs().entry(i);
        return out;
    }
};

}  // namespace

class TstMessageLines : public QObject {
    Q_OBJECT
private slots:
    // Every stamp of the current date shows the day in the system's short date form: a
    // message's, a channel's minimum and maximum (and the value that reads it), a point's and
    // the line's.
    void stampsShowTheShortDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("day");  // 03/07/2024 in that form
        QTest::newRow("en_US") << "en_US" << "3/7/24";
        QTest::newRow("C") << "C" << "03/07/24";  // the system's with no locale set
        QTest::newRow("de_DE") << "de_DE" << "07.03.24";
    }
    void stampsShowTheShortDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, day);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        MsgFixture t;
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t.at(2);
        t.feed(u"5,6\r%01\rhi\r"_qs);
        const QString at = day + u" 10:00:02"_qs;
        QCOMPARE(t.listed().last(), at + u", 2,hi"_qs);
        QCOMPARE(t.plot().stats.ChanTimeMin[1], at);
        QString name = u"AINTIMEMAX0"_qs;
        QCOMPARE(t->macro().macValues(name), at);
        QCOMPARE(t.data().ptStamp.at(0), at + u".00"_qs);
        QCOMPARE(t.data().ptFlag.at(2), u"D"_qs);
        QCOMPARE(t.data().ptStamp.at(2), at + u".00"_qs);
        QCOMPARE(t.plot().time.lineStamp, at);
    }

    void whatIsListed_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("lastMessage");
        const QStringList none;
        QTest::newRow("plain") << "hello there" << QStringList{"hello there"} << none << "hello there";
        QTest::newRow("(ER) taken out") << "a(ER)b" << QStringList{"ab"} << none << "ab";
        // Trimmed before the CR goes: a blank before the CR stays.
        QTest::newRow("(ER) then blanks trimmed") << "(ER) x (ER)" << QStringList{"x "} << none << "x ";
        QTest::newRow("peer closed") << "TCPMsg:x" << none << QStringList{"TCP Connection closed"} << "";
        QTest::newRow("peer greeting") << "Welcome to QORMEL 2" << none << none << "";
        QTest::newRow("peer init") << "INIT:" << none << none << "";
        QTest::newRow("INIT: with more") << "INIT:x" << QStringList{"INIT:x"} << none << "INIT:x";
        QTest::newRow("only (ER)") << "(ER)(ER)" << none << none << "";
        QTest::newRow("a sign is never a message") << "-5 V" << none << none << "";
        QTest::newRow("a point is never a message") << ".5 V" << none << none << "";
        QTest::newRow("a digit is never a message") << "5 V" << none << none << "";
        QTest::newRow("a drawing line is none") << "~x" << none << none << "";
    }
    void whatIsListed()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, boxes);
        QFETCH(QString, lastMessage);
        MsgFixture t;
        t.check(QStringLiteral("mnuPlotData"), false);  // numbers are no data lines either
        if (line.contains(u"(ER)"_qs)) {
            // The message step itself: on the device road the line expansion reads "(ER)" as a
            // bracketed value before the line reaches it.
            QString l = line + u'\r';
            t.interpreter().messageLine(l);
        } else {
            t.feed(line + u'\r');
        }
        QCOMPARE(t.listed(), listed);
        QCOMPARE(t.messageBoxes, boxes);
        QCOMPARE(t.app().lineState().lastMessage, lastMessage);
        QCOMPARE(t.msgs().isVisible(), !listed.isEmpty());
    }

    void windowStaysDownWhileMessagesAreOff()
    {
        MsgFixture t;
        t.interpreter().messagesOff = true;
        t.feed(u"quiet\r"_qs);
        QCOMPARE(t.listed(), QStringList{u"quiet"_qs});
        QVERIFY(!t.msgs().isVisible());
    }

    void listKeepsTheNewest5000()
    {
        MsgFixture t;
        QString text;
        for (int i = 1; i <= 5001; ++i)
            text += u"m"_qs + QString::number(i) + u'\r';
        t.feed(text);
        QCOMPARE(t.msgs().count(), 5000);
        QCOMPARE(t.msgs().entry(0), u"m2"_qs);
        QCOMPARE(t.msgs().entry(4999), u"m5001"_qs);
        QCOMPARE(t.msgs().lstMsgs->currentRow(), 4999);
    }

    // Stamps: the date in the system's short form, the time, the line time (day offset
    // included) in the signed form; in history mode the plot's own time line, hundredths cut.
    void stamps()
    {
        MsgFixture t;
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t.plot().time.dayOffset = 86400;
        t.at(5.2);
        t.feed(u"hi\r"_qs);
        const QString date = shortDate(QDate(2024, 3, 7));
        QCOMPARE(t.listed().last(), date + u" 10:00:05, 86405.2,hi"_qs);

        t.plot().time.realTimeBase = QDateTime(QDate(2024, 12, 11), QTime(9, 0, 0));
        t.plot().time.historyMode = true;
        t.plot().time.lineTime = 61.999;
        t.feed(u"old\r"_qs);
        QCOMPARE(t.listed().last(), u"12/11/24 09:01:01.99,old"_qs);
    }

    // The line time of a stamp is written in the signed form: a blank in front when not
    // negative, a zero before the point, in the list and in the message log alike.
    void stampLineTimeForm_data()
    {
        QTest::addColumn<double>("lineTime");
        QTest::addColumn<QString>("written");
        QTest::newRow("0.51") << 0.51 << u" 0.51"_qs;
        QTest::newRow("12.5") << 12.5 << u" 12.5"_qs;
        QTest::newRow("0") << 0.0 << u" 0"_qs;
        QTest::newRow("-3") << -3.0 << u"-3"_qs;
        QTest::newRow("-0.25") << -0.25 << u"-0.25"_qs;
    }
    void stampLineTimeForm()
    {
        QFETCH(double, lineTime);
        QFETCH(QString, written);
        MsgFixture t;
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        t.check(u"mnuSaveMsgs"_qs);
        t.at(lineTime);
        t.feed(u"hi\r"_qs);
        const QString tail = u","_qs + written + u",hi"_qs;
        QVERIFY2(t.listed().last().endsWith(tail), qPrintable(t.listed().last()));
        const QByteArray log = t.readFile(t->state().DocPath + u"SMsg.txt"_qs);
        QVERIFY2(log.endsWith(tail.toLatin1() + "\r\n"), log.constData());
    }

    // With "Save Messages to File" every message is appended as listed, 8-bit text, CR LF.
    void messageLog()
    {
        MsgFixture t;
        t.check(u"mnuErrT"_qs, false);
        t.feed(u"one\r"_qs);
        t.check(u"mnuSaveMsgs"_qs);
        t.feed(u"two\rcaf\u00e9\r"_qs);
        QCOMPARE(t.readFile(t->state().DocPath + u"SMsg.txt"_qs), QByteArray("two\r\ncaf\xe9\r\n"));
        // A log that cannot be written goes to the error path; the message is listed already.
        // (A missing documents folder is made again: this one lies under a regular file.)
        QFile file(t.root() + u"/file"_qs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        t->state().DocPath = t.root() + u"/file/none/"_qs;
        t.feed(u"three\r"_qs);
        QCOMPARE(t.listed().last(), u"three"_qs);
        QCOMPARE(t.logLines().last(), u"Path/File access error"_qs);
    }

    // "Use messages for macro": the DEFAULT routine (with "Use '.Default' macro routine") and
    // the "DM_" objects get the message; it is not listed, logged nor given to oMessageCode.
    void messagesForTheMacro_data()
    {
        QTest::addColumn<bool>("useMsgs");
        QTest::addColumn<bool>("useDefault");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("listed");
        QTest::newRow("neither") << false << false << QStringList{"DM", "code"} << true;
        QTest::newRow("default alone") << false << true << QStringList{"DM", "code"} << true;
        QTest::newRow("messages alone") << true << false << QStringList{"DM"} << false;
        QTest::newRow("both") << true << true << QStringList{"DEFAULT a,b", "DM"} << false;
    }
    void messagesForTheMacro()
    {
        QFETCH(bool, useMsgs);
        QFETCH(bool, useDefault);
        QFETCH(QStringList, calls);
        QFETCH(bool, listed);
        MsgFixture t;
        t->state().StartUpMac = u"Start.twm"_qs;
        t.check(u"mnuUseMsgs"_qs, useMsgs);
        t.check(u"mnuUseDefault"_qs, useDefault);
        t.check(u"mnuSaveMsgs"_qs);
        QStringList seen;
        DataLineHooks& h = t.interpreter().dataHooks;
        h.runDefaultRoutine = [&](const QString& call) { seen << u"DEFAULT "_qs + call; };
        h.messageArrival = [&] { seen << u"DM"_qs; };
        h.messageCode = [&] { seen << u"code"_qs; };
        t.feed(u"a,b\r"_qs);
        QCOMPARE(seen, calls);
        QCOMPARE(t.msgs().count(), listed ? 1 : 0);
        QCOMPARE(QFile::exists(t->state().DocPath + u"SMsg.txt"_qs), listed);
        QCOMPARE(t.app().lineState().lastMessage, u"a,b"_qs);
        // The call carries the message's fields; the runner finds the default macro's file (its
        // own tests).
    }
};

QTEST_MAIN(TstMessageLines)
#include "tst_messagelines.moc"
