/*
 * Checks how received bytes become comma-separated record lines, first on a bare BinaryRecords and
 * then through a whole TestApp. There the bytes enter by a DeviceComm receive event or by
 * Link::deliver, and the finished lines are read back from rawdatain. Bytes short of a record wait
 * in oldData, which links one delivery to the next, so the order of deliveries, length changes and
 * closes inside a test matters. The close and queue-size tests look at what is dropped instead of
 * kept, and at the error-log entry that tells it. The last tests cover the menu items that set the
 * binary mode, the checksum and the record length.
 */
#include "HeapInUse.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "link/SerialLink.h"
#include "link/TcpLink.h"
#include "ui/options/OptionsDialog.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::heapInUse;
using tw::test::TestApp;

namespace {
// Bytes as a framed record shows them: "1,2,250".
QString numbersOf(const QByteArray& bytes)
{
    QString out;
    // The cast matters where char is signed: without it the byte 0xfa would come out as -6 instead
    // of 250.
    for (const char b : bytes)
        out += QString::number(static_cast<unsigned char>(b)) + u',';
    // Takes off the comma after the last number; with no bytes there is none, and the text stays
    // empty.
    out.chop(1);
    return out;
}
}  // namespace

// Qt Test runs a slot once for each row of its partner with the _data suffix, so the QFETCH names
// and types must match the columns added there. Tests on the application build their own TestApp,
// so no waiting bytes or menu ticks pass from row to row.
class TstBinaryRecords : public QObject {
    Q_OBJECT
private slots:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QStringList>("reports");
        const QStringList none;
        // The checksum is the low byte of the sum of the data bytes: 1 + 2 + 250 = 253 = 0xfd.
        QTest::newRow("one record, checksum") << QByteArray() << QByteArray("\x01\x02\xfa\xfd") << 3 << true
                                              << "1,2,250\r" << QByteArray() << none;
        QTest::newRow("a fifth byte waits") << QByteArray() << QByteArray("\x01\x02\xfa\xfd\x07") << 3 << true
                                            << "1,2,250\r" << QByteArray("\x07") << none;
        QTest::newRow("short of a record") << QByteArray() << QByteArray("\x01\x02\x03") << 3 << true << ""
                                           << QByteArray("\x01\x02\x03") << none;
        // The byte kept from before counts as the record's first: 1 + 2 + 3 = 6 matches the last
        // byte of the chunk.
        QTest::newRow("old data first") << QByteArray("\x01") << QByteArray("\x02\x03\x06") << 3 << true
                                        << "1,2,3\r" << QByteArray() << none;
        QTest::newRow("no checksum: three bytes a record")
            << QByteArray() << QByteArray("\x01\x02\x03\x04\x05\x06\x07") << 3 << false << "1,2,3\r4,5,6\r"
            << QByteArray("\x07") << none;
        // The length is given because a QByteArray made from a plain literal ends at the first
        // zero byte and would be empty here.
        QTest::newRow("zero bytes kept") << QByteArray() << QByteArray("\x00\x00", 2) << 1 << true << "0\r"
                                         << QByteArray() << none;
        // After a mismatch the framing moves on by one byte, not by a whole record. 1+2+3 is not
        // 99, 2+3+99 is not 4, 3+99+4 is not 5, 99+4+5 is not 6, and then 4+5+6 = 15 = 0x0f fits.
        // Each report pairs the data bytes with the checksum byte received, not with the sum
        // computed.
        QTest::newRow("bad record, then good")
            << QByteArray() << QByteArray("\x01\x02\x03\x63\x04\x05\x06\x0f") << 3 << true << "4,5,6\r" << QByteArray()
            << QStringList{"1,2,3,--99", "2,3,99,--4", "3,99,4,--5", "99,4,5,--6"};
        // Good records framed before a bad one are kept.
        QTest::newRow("good, then bad")
            << QByteArray() << QByteArray("\x01\x02\x03\x06\x01\x01\x01\x09") << 3 << true << "1,2,3\r"
            << QByteArray("\x01\x01\x09") << QStringList{"1,1,1,--9"};
        QTest::newRow("byte count below one counts one") << QByteArray() << QByteArray("\x05\x05") << 0 << true
                                                         << "5\r" << QByteArray() << none;
    }
    void framing()
    {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, chunk);
        QFETCH(int, bytes);
        QFETCH(bool, checksum);
        QFETCH(QString, lines);
        QFETCH(QByteArray, left);
        QFETCH(QStringList, reports);
        BinaryRecords r;
        r.oldData = old;
        QStringList seen;
        // The callback gets the record's numbers and the received checksum byte; joining them with
        // "--" lets one string list check both values and the order of the reports.
        const QString out = r.frame(chunk, bytes, checksum,
                                    [&](const QString& rec, int k) { seen << rec + QStringLiteral("--") + QString::number(k); });
        QCOMPARE(out, lines);
        QCOMPARE(r.oldData, left);
        QCOMPARE(seen, reports);
    }

    // Records arriving over the serial port: the reports in the log and the status panel.
    void serialReports()
    {
        TestApp t;
        // 36000 seconds are ten hours, which gives the fixed "10:00:00" in the status text below.
        t.setClockSeconds(36000);
        t.check(QStringLiteral("mnuUseBinary"));
        t.check(QStringLiteral("mnuUseChecksum"));
        t->link().records().lenBinary = 3;
        DeviceComm& comm = t->deviceComm();
        comm.setRThreshold(1);
        // Nine bytes: a bad group of four, the good record 4,5,6 found after four one-byte steps,
        // and a single byte that begins the next record.
        comm.received(QByteArray("\x01\x02\x03\x63\x04\x05\x06\x0f\x01", 9));
        comm.raiseEvent(DeviceComm::comEvReceive);
        QCOMPARE(t->rawdatain().text(), u"4,5,6\r"_qs);
        QCOMPARE(t.logLines().size(), 4);
        QCOMPARE(t.logLines().first(), u" Checksum error--1,2,3,--99"_qs);
        // The log keeps all four reports, while the status panel shows only the last one, with the
        // time in front.
        QCOMPARE(t.status(), u"10:00:00 Checksum error--99,4,5,--6"_qs);
        QCOMPARE(t->link().records().oldData, QByteArray("\x01"));
        // Nothing whole yet: nothing is appended, the bytes wait.
        comm.setRThreshold(1);
        // With the byte already waiting this makes two, and a record needs four here: three data
        // bytes and the checksum.
        comm.received("\x02");
        comm.raiseEvent(DeviceComm::comEvReceive);
        QCOMPARE(t->rawdatain().text(), u"4,5,6\r"_qs);
        QCOMPARE(t->link().records().oldData, QByteArray("\x01\x02"));
    }

    // The one road of received bytes: decoded once as single-byte characters, or framed as
    // records on the bytes (TCP records always carry the checksum byte), each transport
    // reporting a failed record in its own words.
    void deliver_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("appended");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("status");
        // 0xe9 becomes U+00E9 and 0x80 becomes the euro sign U+20AC, as in Windows-1252; a Latin-1
        // decoding would fail on the second.
        QTest::newRow("serial text") << false << false << QByteArray("1,\xe9\x80\r") << true << u"1,\u00e9\u20ac\r"_qs
                                     << "" << "";
        QTest::newRow("tcp text") << true << false << QByteArray("1,\xe9\x80\r") << true << u"1,\u00e9\u20ac\r"_qs << ""
                                  << "";
        // The explicit length keeps the closing zero byte, which is the second record's last data
        // byte.
        QTest::newRow("serial record, no checksum")
            << false << true << QByteArray("\x01\xff\x80\x00", 4) << true << "1,255\r128,0\r" << "" << "";
        // The sum wraps at 256: 1 + 255 = 256 leaves the checksum 0, and 128 + 0 leaves 128.
        QTest::newRow("tcp record carries its checksum")
            << true << true << QByteArray("\x01\xff\x00\x80\x00\x80", 6) << true << "1,255\r128,0\r" << "" << "";
        // 1 + 2 = 3 does not match 9. The TCP wording lists the data bytes with a comma after each
        // and leaves out the received checksum; its status text has no bytes at all.
        QTest::newRow("tcp bad record") << true << true << QByteArray("\x01\x02\x09") << false << ""
                                        << "Checksum error--1,2," << "10:00:00 Checksum error";
        QTest::newRow("serial short of a record") << false << true << QByteArray("\x01") << false << "" << "" << "";
    }
    void deliver()
    {
        QFETCH(bool, tcp);
        QFETCH(bool, binary);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, appended);
        QFETCH(QString, buffer);
        QFETCH(QString, log);
        QFETCH(QString, status);
        TestApp t;
        t.setClockSeconds(36000);
        // Only the binary mode is set; the checksum item stays as the application starts, and the
        // TCP rows expect a checksum byte all the same.
        t.check(QStringLiteral("mnuUseBinary"), binary);
        t->link().records().lenBinary = 2;
        QCOMPARE(t->link().deliver(bytes, tcp ? Link::Transport::Tcp : Link::Transport::Serial), appended);
        QCOMPARE(t->rawdatain().text(), buffer);
        QCOMPARE(t.logLines(), log.isEmpty() ? QStringList{} : QStringList{log});
        QCOMPARE(t.status(), status.isEmpty() ? u"Status"_qs : status);  // "Status" is the panel's start text
    }

    // The link closes with a record cut short: its bytes are dropped with an error-log line of
    // the transport's close, and the next connection's first byte starts a record.
    void cutRecordDroppedAtTheClose_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("dropped");
        // Were 4,5 still waiting, the next connection's first line would be 4,5,10 instead of
        // 10,11,12.
        QTest::newRow("serial, no checksum") << false << false << QByteArray("\x01\x02\x03\x04\x05")
                                             << QByteArray("\x0a\x0b\x0c\x14\x15\x16") << "4,5";
        // The checksums of the second delivery are 10+11+12 = 33 = 0x21 and 20+21+22 = 63 = 0x3f.
        QTest::newRow("serial, checksum") << false << true << QByteArray("\x01\x02\x03\x06\x04\x05")
                                          << QByteArray("\x0a\x0b\x0c\x21\x14\x15\x16\x3f") << "4,5";
        // All three data bytes are there, but without its checksum byte the record still counts as
        // cut and is dropped.
        QTest::newRow("serial, only the checksum missing") << false << true << QByteArray("\x01\x02\x03\x06\x04\x05\x06")
                                                           << QByteArray("\x0a\x0b\x0c\x21\x14\x15\x16\x3f") << "4,5,6";
        QTest::newRow("tcp") << true << true << QByteArray("\x01\x02\x03\x06\x04\x05")
                             << QByteArray("\x0a\x0b\x0c\x21\x14\x15\x16\x3f") << "4,5";
        // The bytes end on a record boundary, so the close must write no error-log line.
        QTest::newRow("serial, nothing cut") << false << false << QByteArray("\x01\x02\x03")
                                             << QByteArray("\x0a\x0b\x0c\x14\x15\x16") << "";
    }
    void cutRecordDroppedAtTheClose()
    {
        QFETCH(bool, tcp);
        QFETCH(bool, checksum);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, dropped);
        TestApp t;
        t.check(QStringLiteral("mnuUseBinary"));
        t.check(QStringLiteral("mnuUseChecksum"), checksum);
        t->link().records().lenBinary = 3;
        const Link::Transport from = tcp ? Link::Transport::Tcp : Link::Transport::Serial;
        t->link().deliver(before, from);
        QCOMPARE(t->rawdatain().text(), u"1,2,3\r"_qs);
        // Each transport is closed by its own route, because the procedure named in the error log
        // depends on it.
        if (tcp)
            t->link().tcp().tcpClosed();
        else
            t->link().serial().disconnectPort();
        const QString proc = tcp ? u"frmOptions sckClient_Close"_qs : u"frmmain.mnuConnect_Click"_qs;
        QCOMPARE(t.errorLogLines(proc), dropped.isEmpty() ? 0 : 1);
        if (!dropped.isEmpty())
            QVERIFY(t.readFile(t->errors().errorLogPath())
                        .contains(" >>> Incomplete record dropped: " + dropped.toLatin1() + "\r\n"));
        // The same Link goes on without a reset in between, so anything left over from before the
        // close would shift these records.
        t->link().deliver(after, from);
        QCOMPARE(t->rawdatain().text(), u"1,2,3\r10,11,12\r20,21,22\r"_qs);
        QVERIFY(t.logLines().isEmpty());  // no checksum error
    }

    // The line of a record of n bytes has at least 2n characters, and the queue takes no more
    // than twice its size: a record as long as the queue size is framed, a longer one refused.
    void recordLengthAgainstTheQueueSize_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<QString>("queueSize");
        QTest::addColumn<bool>("framed");
        // With the byte 7 each number takes two characters, itself and a comma or the closing
        // return: 50 bytes make 100 characters, just twice the queue size, and 51 would make 102.
        QTest::newRow("as long as the queue size") << 50.0 << "50" << true;
        QTest::newRow("one byte more") << 51.0 << "50" << false;
        QTest::newRow("rounded to the queue size") << 50.4 << "50" << true;
        // Even a record of one byte is refused when the queue box holds no number.
        QTest::newRow("no number in the queue box") << 1.0 << "abc" << false;
    }
    void recordLengthAgainstTheQueueSize()
    {
        QFETCH(double, length);
        QFETCH(QString, queueSize);
        QFETCH(bool, framed);
        TestApp t;
        t.check(QStringLiteral("mnuUseBinary"));
        t->options().txtBuffer->setText(queueSize);
        t->link().records().lenBinary = length;
        // One byte more than the longest record that fits, so the accepted rows must also leave a
        // byte waiting.
        QByteArray bytes(51, '\x07');
        QCOMPARE(t->link().deliver(bytes, Link::Transport::Serial), framed);
        const qsizetype n = qsizetype(std::round(length));
        QCOMPARE(t->rawdatain().text(), framed ? numbersOf(bytes.left(n)) + u'\r' : QString());
        // An accepted length of 50 leaves 51 - 50 = 1 byte; a refused one leaves nothing, as the
        // bytes are dropped and not kept for later.
        QCOMPARE(t->link().records().oldData.size(), framed ? 51 - n : 0);
        QCOMPARE(t.errorLogEntries(u"frmmain.DeviceComm_OnComm"_qs).size(), framed ? 0 : 1);
    }

    // A board with a record length far beyond the queue (1E+9) and a stream of bytes: nothing
    // is held, memory stays where it was, and the error log tells the refusal when it begins
    // and, in one short line with the count, what it dropped when it ends: at the close, or
    // when the length fits again, from which byte on records are framed at once.
    void recordLengthBeyondTheQueueRefused_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("chunks");  // of 64 KB
        QTest::addColumn<QString>("end");
        QTest::newRow("1E+9 over TCP, closed") << true << 1e9 << 64 << "close";
        QTest::newRow("1E+9 over the serial port, closed") << false << 1e9 << 64 << "close";
        QTest::newRow("one byte beyond the queue, then a length that fits") << true << 4097.0 << 2 << "fits";
    }
    void recordLengthBeyondTheQueueRefused()
    {
        QFETCH(bool, tcp);
        QFETCH(double, length);
        QFETCH(int, chunks);
        QFETCH(QString, end);
        TestApp t;
        Link& link = t->link();
        BinaryRecords& records = link.records();
        const Link::Transport from = tcp ? Link::Transport::Tcp : Link::Transport::Serial;
        // The two blanks at the end belong to the procedure name that is looked up in the log.
        const QString receiver = tcp ? u"frmOptions sckClient_DataArrival  "_qs : u"frmmain.DeviceComm_OnComm"_qs;
        const QString closer = tcp ? u"frmOptions sckClient_Close"_qs : u"frmmain.mnuConnect_Click"_qs;
        t.check(QStringLiteral("mnuUseBinary"));
        QCOMPARE(t->options().txtBuffer->text(), u"4096"_qs);
        // A record was begun under the old length: its byte is dropped with the rest.
        records.lenBinary = 3;
        // One byte of a three-byte record: nothing is framed yet, so deliver returns false and the
        // byte waits.
        QVERIFY(!link.deliver(QByteArray("\x07"), from));
        records.lenBinary = length;
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        // Repeats the values 0 to 255, so the quoted text checked at the end depends on the order
        // of the bytes.
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i % 256);
        // Read after the chunk is allocated, so that the test's own 64 KB do not count as growth.
        const qint64 heapBefore = heapInUse();
        for (int i = 0; i < chunks; ++i)
            QVERIFY(!link.deliver(chunk, from));
        const qint64 heapAfter = heapInUse();
        QVERIFY(t->rawdatain().isEmpty());
        QVERIFY(records.oldData.isEmpty());
        // The 1 is the byte begun under the old length: 64 chunks give 1 + 64 * 65536 = 4194305.
        const qint64 dropped = 1 + qint64(chunks) * chunk.size();
        QCOMPARE(records.refused.bytes(), dropped);
        // A negative reading switches the memory check off. Otherwise growth must stay below 1 MB,
        // while the 64-chunk rows deliver 4 MB, so holding the bytes would show.
        if (heapBefore >= 0)
            QVERIFY2(heapAfter - heapBefore < 1024 * 1024,
                     qPrintable(QString::number(heapAfter - heapBefore) + u" bytes more"_qs));
        // One entry for all the chunks: the refusal is logged when it begins, not at each
        // delivery.
        QCOMPARE(t.errorLogEntries(receiver),
                 QStringList{u"Record length "_qs + numText(length) + u" refused: more bytes than the queue size (4096)"_qs});

        QString told;
        if (end == u"close") {
            if (tcp)
                link.tcp().tcpClosed();
            else
                link.serial().disconnectPort();
            QCOMPARE(t.errorLogEntries(receiver).size(), 1);
            QCOMPARE(t.errorLogEntries(closer).size(), 1);
            told = t.errorLogEntries(closer).constFirst();
        } else {
            // No close here: the first delivery under a length that fits ends the refusal, so the
            // count goes to the receiver's entries as the second one. The new record must not be
            // mixed with dropped bytes.
            records.lenBinary = 3;
            QVERIFY(link.deliver(QByteArray("\x01\x02\x03\x06"), from));
            QCOMPARE(t->rawdatain().text(), u"1,2,3\r"_qs);
            QCOMPARE(t.errorLogEntries(receiver).size(), 2);
            told = t.errorLogEntries(receiver).constLast();
        }
        QVERIFY(records.refused.isEmpty());
        // The whole of what was dropped, quoted as every entry quotes board input.
        const QString all = numbersOf(QByteArray("\x07") + chunk.repeated(chunks));
        QCOMPARE(told, u"Refused record bytes dropped ("_qs + QString::number(dropped) + u"): "_qs + quotedInput(all));
        // The quote has to be shortened, since the full list of numbers runs to hundreds of
        // thousands of characters or more.
        QVERIFY(told.size() < 200);
    }

    void useBinaryMenu()
    {
        TestApp t;
        DeviceComm& comm = t->deviceComm();
        t->mainWindow().menuItem(QStringLiteral("mnuUseBinary"))->trigger();
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuUseBinary")));
        QVERIFY(t->options().optBinary->isChecked());
        QCOMPARE(comm.InputMode(), 1);
        // Zero is a valid data byte in a record, so binary input must not discard it.
        QVERIFY(!comm.NullDiscard());
        t->mainWindow().menuItem(QStringLiteral("mnuUseBinary"))->trigger();
        QVERIFY(!t->mainWindow().isChecked(QStringLiteral("mnuUseBinary")));
        QVERIFY(t->options().optACSII->isChecked());
        QCOMPARE(comm.InputMode(), 0);
        QVERIFY(comm.NullDiscard());
        // Text input drops zero bytes.
        comm.received(QByteArray("1\0,2", 4));
        QCOMPARE(comm.Input(), QByteArray("1,2"));
    }

    void useChecksumMenu()
    {
        TestApp t;
        t->mainWindow().menuItem(QStringLiteral("mnuUseChecksum"))->trigger();
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuUseChecksum")));
        // The dialog's check box has to follow the menu item in both directions.
        QCOMPARE(OptionsDialog::value(t->options().chkUseChecksum), 1);
        t->mainWindow().menuItem(QStringLiteral("mnuUseChecksum"))->trigger();
        QCOMPARE(OptionsDialog::value(t->options().chkUseChecksum), 0);
    }

    void setBytes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("caption");
        QTest::newRow("four") << "4" << 4.0 << "Number of Bytes (4)";
        // A refused answer leaves the caption with its starting words, "Number of Binary Bytes";
        // only an accepted one changes them to "Number of Bytes".
        QTest::newRow("empty answer changes nothing") << "" << 1.0 << "Number of Binary Bytes (1)";
        QTest::newRow("not whole changes nothing") << "2.5" << 1.0 << "Number of Binary Bytes (1)";
        QTest::newRow("zero changes nothing") << "0" << 1.0 << "Number of Binary Bytes (1)";
    }
    void setBytes()
    {
        QFETCH(QString, answer);
        QFETCH(double, bytes);
        QFETCH(QString, caption);
        TestApp t;
        QString prompt, def;
        // Answers the prompt in place of a user and records what was asked. It captures locals by
        // reference, so it must not be called after this test returns.
        t->dialogs().setAnswerer([&](const QString& p, const QString& d) {
            prompt = p;
            def = d;
            return answer;
        });
        t->mainWindow().menuItem(QStringLiteral("mnuSetBytes"))->trigger();
        QCOMPARE(prompt, u"Enter the number of bytes in the data (excluding checksum):"_qs);
        QCOMPARE(def, u"1"_qs);
        QCOMPARE(t->link().records().lenBinary, bytes);
        QCOMPARE(t->mainWindow().menuItem(QStringLiteral("mnuSetBytes"))->text(), caption);
        // The rows that change nothing keep the length 1, and for them the options box is not
        // compared.
        if (bytes != 1)
            QCOMPARE(t->options().txtBinNum->text(), answer);
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TstBinaryRecords)
#include "tst_binaryrecords.moc"
