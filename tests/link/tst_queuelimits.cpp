// The queue's limits against a board on a TCP link: the program's own lines put in front of the
// buffer (a button file, a configuration set) never count as the board's, however long, and
// the link stays up while they run; a board that sends more than twice the queue size is still
// cut off, with the program's lines waiting or without them.

#include "LinkFixture.h"
#include "OlderPlotFile.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "link/Link.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kQueueSize = QStringLiteral("3000");

// A program linked to a board on 127.0.0.1, with the queue size a new user has.
struct Fixture : TestApp {
    Gateway board{Gateway::Reply::Nothing};
    Fixture()
    {
        setClockSeconds(36000);
        app().options().txtBuffer->setText(kQueueSize);
    }
    bool link()
    {
        if (!useGateway(*this, board, true))
            return false;
        return QTest::qWaitFor([&] { return board.peer != nullptr; });
    }
    void send(const QByteArray& lines) { board.peer->write(lines); }
    // Waits until the marker line has run, or the link is gone.
    bool ranOrCut(const QString& marker)
    {
        return QTest::qWaitFor([&] { return unknownKeywordsRun().contains(marker) || !connected(*this); }, 10000);
    }
    QString caption(int i) { return app().options().cmdMacButton[size_t(i)]->text(); }
    QString code(int i) { return app().options().MacButtonCode[size_t(i)]; }
    QString objectValue(const QString& name)
    {
        ObjectTable& table = app().objects().table();
        for (int i = 1; i <= table.ObjCount; ++i)
            if (table.record(i).name == name)
                return table.record(i).value.toString();
        return QStringLiteral("(no object ") + name + u')';
    }
};

// The code of button i in the large file: about 500 characters.
QString bigCode(int i) { return QStringLiteral("!SEND %1 ").arg(i) + QString(505, QChar(u'a' + i)); }

// A button file of 13 "!BUTC" lines, a little over twice the queue size.
QByteArray bigButtonFile()
{
    QByteArray out;
    for (int i = 0; i <= 12; ++i)
        out += QStringLiteral("!BUTC %1,Button %1,%2\r\n").arg(i).arg(bigCode(i)).toLatin1();
    return out;
}

}  // namespace

class TstQueueLimits : public QObject {
    Q_OBJECT
private slots:
    // The button file is loaded while the board sends: by the board's "!BUTL", by the "Load"
    // command of the options' "Buttons" page, and by a bar button whose code loads it. Every
    // button is set, the board's lines before and after run, the link stays up.
    void buttonFileKeepsTheLink_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("!BUTL from the board") << u"BUTL"_qs;
        QTest::newRow("Load") << u"Load"_qs;
        QTest::newRow("a bar button") << u"button"_qs;
    }
    void buttonFileKeepsTheLink()
    {
        QFETCH(QString, road);
        Fixture t;
        const QByteArray file = bigButtonFile();
        QVERIFY(file.size() > 2 * 3000 && file.size() < 7000);
        t.writeProgramFile(u"Macro/buttons/big.btn"_qs, file);
        QVERIFY(t.link());
        t.send("!ZZDA\r\n");
        QVERIFY(t.ranOrCut(u"ZZDA"_qs));
        if (road == u"BUTL") {
            t.send("!BUTL buttons\\big\r\n!ZZDB\r\n");
        } else if (road == u"Load") {
            t.openFileAnswer = t.programDir() + u"Macro/buttons/big.btn"_qs;
            t->options().cmdStandard->click();
            t.send("!ZZDB\r\n");
        } else {
            t->options().MacButtonCode[9] = u"!BUTL buttons\\big"_qs;
            t->options().cmdMacButton[9]->click();
            t.send("!ZZDB\r\n");
        }
        QVERIFY(t.ranOrCut(u"ZZDB"_qs));
        QCOMPARE(t.messageBoxes, QStringList());
        QVERIFY(connected(t));
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"ZZDA", "ZZDB"}));
        for (int i = 0; i <= 12; ++i) {
            QCOMPARE(t.caption(i), u"Button "_qs + QString::number(i));
            QCOMPARE(t.code(i), bigCode(i));
        }
        QCOMPARE(TestApp::readFile(t->errors().errorLogPath()), QByteArray());
    }

    // A configuration set of 13 text boxes with values of 500 characters, restored by the
    // board's "!GSET": every value comes back, the link stays up.
    void configurationSetKeepsTheLink()
    {
        Fixture t;
        QString create, values, shortValues;
        auto value = [](int i) { return QString(500, QChar(u'a' + i)); };
        for (int i = 0; i <= 12; ++i) {
            create += QStringLiteral("!POBJ oText.T%1=5,%2\r").arg(i).arg(5 + 7 * i);
            values += QStringLiteral("!O T%1=%2\r").arg(i).arg(value(i));
            shortValues += QStringLiteral("!O T%1=x\r").arg(i);
        }
        t.run(create);
        t.run(values);
        t.run(u"!SSET long\r"_qs);
        t.run(shortValues);
        QCOMPARE(t.objectValue(u"T12"_qs), u"x"_qs);
        QVERIFY(t.link());
        t.send("!GSET long\r\n!ZZDB\r\n");
        QVERIFY(t.ranOrCut(u"ZZDB"_qs));
        QCOMPARE(t.messageBoxes, QStringList());
        QVERIFY(connected(t));
        for (int i = 0; i <= 12; ++i)
            QCOMPARE(t.objectValue(u"T"_qs + QString::number(i)), value(i));
        QCOMPARE(t.unknownKeywordsRun(), QStringList{"ZZDB"});
    }

    // The board's text beyond twice the queue size (here 100) cuts the link as ever, whether
    // the button file waits in front of it or not; at twice the size it does not. The count
    // told is the board's. The lines are read once all have arrived.
    void boardsExcessStillCutsTheLink_data()
    {
        QTest::addColumn<bool>("buttonFile");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("discarded");  // empty: the link stays up
        const QByteArray line = "1234,5678\r";   // 10 characters
        const QByteArray longer = "12345,5678\r";
        // Alone, the board's first line is taken before the check: 20 lines wait after it.
        QTest::newRow("alone, twice the size") << false << line.repeated(21) << QString();
        QTest::newRow("alone, one over") << false << line.repeated(20) + longer
                                         << u"20 lines (201 characters)"_qs;
        // Behind the button file, a line of the file is taken first.
        QTest::newRow("behind a button file, twice the size") << true << line.repeated(20) << QString();
        QTest::newRow("behind a button file, one over") << true << line.repeated(19) + longer
                                                        << u"20 lines (201 characters)"_qs;
    }
    void boardsExcessStillCutsTheLink()
    {
        QFETCH(bool, buttonFile);
        QFETCH(QByteArray, sent);
        QFETCH(QString, discarded);
        Fixture t;
        t->options().txtBuffer->setText(u"100"_qs);
        QVERIFY(t.link());
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        if (buttonFile) {
            t.writeProgramFile(u"Macro/buttons/big.btn"_qs, bigButtonFile());
            t.openFileAnswer = t.programDir() + u"Macro/buttons/big.btn"_qs;
            t->options().cmdStandard->click();
        }
        t.send(sent);
        QTRY_COMPARE(t->rawdatain().deliveredLength(), sent.size());
        t.drain();
        const QStringList errors = t.errorLogEntries(u"frmmain.ProcessData"_qs);
        if (discarded.isEmpty()) {
            QVERIFY(connected(t));
            QCOMPARE(t.messageBoxes, QStringList());
            QCOMPARE(errors, QStringList());
            QVERIFY(t->rawdatain().isEmpty());
            if (buttonFile)
                QCOMPARE(t.code(12), bigCode(12));
        } else {
            QVERIFY(!connected(t));
            QCOMPARE(t.messageBoxes, QStringList{u"The Queue had twice the specified data- Disconnected\r\n"
                                                 "Decrease the rate the data is sent"_qs});
            QCOMPARE(errors, QStringList{u"The Queue had twice the specified data: "_qs + discarded + u" discarded"_qs});
        }
    }

    // With Plot Data off and "DTR Enabled" ticked (as at first), the board's text waiting beyond
    // the queue size is all thrown away, and the loss is told: the error log and the log list
    // count the board's lines and characters, its unfinished line too. The program's own lines
    // waiting in front of it stay, run and are not counted; at the size nothing goes. The lines
    // are read once all have arrived; what ran shows in the answers the board gets.
    void flowControlDropIsTold_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("ownLine");  // a line of the program's waits in front
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("discarded");  // empty: every line is answered
        QByteArray numbered;  // "!SEND 1" to "!SEND 300", CR LF after each: 3,192 characters
        for (int k = 1; k <= 300; ++k)
            numbered += "!SEND " + QByteArray::number(k) + "\r\n";
        QByteArray ten;  // ten lines of 11 characters
        for (int k = 0; k < 10; ++k)
            ten += "!SEND 100" + QByteArray::number(k) + '\r';
        QTest::newRow("300 lines in one write") << kQueueSize << false << numbered << u"300 lines (3192 characters)"_qs;
        QTest::newRow("300 lines behind the program's own") << kQueueSize << true << numbered
                                                           << u"300 lines (3192 characters)"_qs;
        QTest::newRow("at the size") << u"110"_qs << false << ten << QString();
        QTest::newRow("one over the size") << u"110"_qs << false << ten.left(99) + "!SEND 10009\r"
                                           << u"10 lines (111 characters)"_qs;
        QTest::newRow("an unfinished line goes too") << u"110"_qs << false << ten + "!SEND 7"
                                                     << u"11 lines (117 characters)"_qs;
    }
    void flowControlDropIsTold()
    {
        QFETCH(QString, size);
        QFETCH(bool, ownLine);
        QFETCH(QByteArray, sent);
        QFETCH(QString, discarded);
        Fixture t;
        t->options().txtBuffer->setText(size);
        t->options().chkDTR->setChecked(true);
        t.check(u"mnuPlotData"_qs, false);
        QVERIFY(t.link());
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        if (ownLine)
            t->rawdatain().prepend(u"!SEND own\r"_qs);
        t.send(sent);
        QTRY_COMPARE(t->rawdatain().deliveredLength(), sent.size());
        t.drain();
        // The answers so far are in once the answer to a line run after them is.
        t->rawdatain().prepend(u"!SEND end\r"_qs);
        t.drain();
        QTRY_VERIFY(t.board.received.contains("end"));
        QStringList answers = QString::fromLatin1(t.board.received).remove(u"|Q|"_qs).split(u'\r', Qt::SkipEmptyParts);
        QCOMPARE(answers.takeLast(), u"end"_qs);
        if (ownLine)
            QCOMPARE(answers.takeFirst(), u"own"_qs);
        QStringList expected;
        if (discarded.isEmpty())
            for (const QByteArray& line : sent.split('\r'))
                if (!line.trimmed().isEmpty())
                    expected << QString::fromLatin1(line.trimmed().mid(6));
        QCOMPARE(answers, expected);
        QVERIFY(connected(t));
        QCOMPARE(t.messageBoxes, QStringList());
        const QString told = u"The Queue had more than the specified data while Plot Data was off and DTR Enabled: "_qs
                             + discarded + u" discarded"_qs;
        const QStringList errors = t.errorLogEntries(u"frmmain.ProcessData"_qs);
        if (discarded.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            QCOMPARE(errors, QStringList{told});
            QCOMPARE(t.logLines().count(told), 1);
        }
        QVERIFY(t->rawdatain().isEmpty());
    }

    // A road that restores the defaults while a board streams keeps the queue size the run set:
    // the board's text waiting meanwhile, far beyond twice the stored size (3000) but within the
    // run's, keeps the link, and every one of its lines is plotted. Here the board's lines wait
    // behind a "!NEWP" of its own, or behind File > Open Plot of an older layout's file.
    void restoringTheDefaultsKeepsTheRunsQueue_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("!NEWP") << u"!NEWP"_qs;
        QTest::newRow("File > Open Plot, older layout") << u"older layout"_qs;
    }
    void restoringTheDefaultsKeepsTheRunsQueue()
    {
        QFETCH(QString, road);
        Fixture t;
        t.startAndTick();
        t.check(u"mnuPlotData"_qs);
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        const QString path = t.programDir() + u"Data/older.plt"_qs;
        QDir().mkpath(t.programDir() + u"Data"_qs);
        t.writeProgramFile(u"Data/older.plt"_qs, olderLayout("2.20", {}));
        t->dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
        t.run(u"!QSIZ 20000\r"_qs);
        QVERIFY(t.link());
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        // Numbered lines of 9 channels, 38 characters each: 11,400 characters.
        const int count = 300;
        QByteArray sent = road == u"!NEWP" ? "!NEWP\r" : "";
        for (int k = 1001; k < 1001 + count; ++k)
            sent += QByteArray::number(k) + ",101,102,103,104,105,106,107,108\r";
        sent += "!ZZDB\r";
        QVERIFY(sent.size() > 2 * 3000 + 5000 && sent.size() < 20000);
        t.send(sent);
        QTRY_COMPARE(t->rawdatain().deliveredLength(), sent.size());
        if (road != u"!NEWP")
            t->mainWindow().menuItem(u"mnuOpenPlot"_qs)->trigger();
        t.drain();
        QVERIFY(connected(t));
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(t.errorLogEntries(u"frmmain.ProcessData"_qs), QStringList());
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZDB"_qs});
        QCOMPARE(t->options().txtBuffer->text(), u"20000"_qs);
        // Every line came to the plot: each channel counted each line since the restore.
        for (size_t channel = 0; channel <= 8; ++channel)
            QCOMPARE(t->plot().stats.ChanCount[channel], double(count));
        QCOMPARE(t->plot().stats.ChanAccum[0], double(count) * (1001 + 1000 + count) / 2);
    }
};

QTEST_MAIN(TstQueueLimits)
#include "tst_queuelimits.moc"
