#include "LineFixture.h"
#include "app/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordIndex.h"
#include "link/Link.h"
#include "plot/Plot.h"
#include "ui/options/OptionsDialog.h"

#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
struct Fixture : tw::test::LineFixture {
    QStringList ran() const { return unknownKeywordsRun(); }
};
}  // namespace

class TstQueueInstructions : public QObject {
    Q_OBJECT
private slots:
    void order_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("QADD runs before waiting lines") << "!QADD !ZZZA\r!ZZZB\r" << QStringList{"ZZZA", "ZZZB"};
        QTest::newRow("ADDQ runs after waiting lines") << "!ADDQ !ZZZA\r!ZZZB\r" << QStringList{"ZZZB", "ZZZA"};
        QTest::newRow("QUEU runs after waiting lines") << "!QUEU !ZZZA\r!ZZZB\r" << QStringList{"ZZZB", "ZZZA"};
        QTest::newRow("two QADDs") << "!QADD !ZZZA\r!QADD !ZZZB\r!ZZZC\r" << QStringList{"ZZZA", "ZZZB", "ZZZC"};
        QTest::newRow("lower case keyword") << "!qadd !ZZZA\r!ZZZB\r" << QStringList{"ZZZA", "ZZZB"};
    }
    void order()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, ran);
        Fixture t;
        t.queue(input);
        t.drain();
        QCOMPARE(t.ran(), ran);
    }

    // A line queued behind the waiting ones while the board's next line is still arriving runs
    // before it, and leaves it whole: the board's line ends at the board's CR.
    void queuedBeforeALineStillArriving_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("ADDQ") << "ADDQ";
        QTest::newRow("QUEU") << "QUEU";
    }
    void queuedBeforeALineStillArriving()
    {
        QFETCH(QString, keyword);
        Fixture t;
        Link& link = t->link();
        link.deliver(toBytes(u'!' + keyword + u" !ZZZA\r!ZZZB\r!ZZ"_qs), Link::Transport::Tcp);
        t.drain();
        link.deliver(QByteArray("ZC\r"), Link::Transport::Tcp);
        t.drain();
        QCOMPARE(t.ran(), (QStringList{u"ZZZB"_qs, u"ZZZA"_qs, u"ZZZC"_qs}));
    }

    // The refresh that mode 3 queues at the end of every redraw waits for the next pass, also
    // while the board's next line is still arriving in front of which it goes: a pass runs it
    // once, rather than again and again until the board's CR comes, and the board's line ends
    // whole at its own CR.
    void refreshOfModeThreeWhileALineArrives()
    {
        Fixture t;
        const QStringList& seen = t.record(u"ZZZB"_qs);
        KeywordTable& table = t.interp().keywordChain();
        const KeywordHandler refresh = *table.find(u"REFR"_qs);
        int refreshes = 0;
        table.add(u"REFR"_qs, [&](Instruction& i) {
            // A pass that does not end would run it without end: the test fails, not hangs.
            if (++refreshes > 50)
                t->plot().redrawMode = 0;
            refresh(i);
        });
        t.queue(u"!MODE 3\r"_qs);
        t.drain();
        Link& link = t->link();
        link.deliver(QByteArray("!ZZZA\r!REFR\r!ZZZB 1,2"), Link::Transport::Tcp);
        refreshes = 0;
        t.runPass();
        t.runPass();
        QVERIFY2(refreshes <= 2, qPrintable(QString::number(refreshes)));
        QCOMPARE(t->plot().redrawMode, 3.0);
        link.deliver(QByteArray(",3\r"), Link::Transport::Tcp);
        t.drain();
        QCOMPARE(seen, QStringList{u" 1,2,3"_qs});
        QCOMPARE(t.ran(), QStringList{u"ZZZA"_qs});
        // The board's own last complete line in front of its next one still arriving runs in
        // the pass that takes the lines before it.
        t->plot().redrawMode = 0;
        link.deliver(QByteArray("!ZZZC\r!ZZZD\r!ZZ"), Link::Transport::Tcp);
        t.runPass();
        QCOMPARE(t.ran(), (QStringList{u"ZZZA"_qs, u"ZZZC"_qs, u"ZZZD"_qs}));
    }

    // The separator stays at the front of the queued line and a single CR ends it.
    void queuedText()
    {
        Fixture t;
        t.queue(u"!ADDQ !BELL\r"_qs);
        t.runPass();
        QCOMPARE(t->rawdatain().text(), u" !BELL\r"_qs);
        t->rawdatain().clear();
        t.queue(u"!QADD,x\r"_qs);
        t.runPass();
        QCOMPARE(t->rawdatain().text(), u",x\r"_qs);
    }

    void clrq_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("left");
        QTest::newRow("complete lines and a partial one") << "1,2\r3,4\r5," << false << "\r5,";
        QTest::newRow("complete lines only") << "1,2\r3,4\r" << false << "\r";
        QTest::newRow("no CR") << "5," << false << "5,";
        QTest::newRow("binary input") << "1,2\r5," << true << "";
    }
    void clrq()
    {
        QFETCH(QString, waiting);
        QFETCH(bool, binary);
        QFETCH(QString, left);
        Fixture t;
        t.check(u"mnuUseBinary"_qs, binary);
        t.queue(u"!CLRQ\r"_qs + waiting);
        // Stop right after CLRQ: the pass would go on with what is left.
        t->interpreter().keywordChain().add(u"CLRQ"_qs, [&, clrq = *t->interpreter().keywordChain().find(u"CLRQ"_qs)](
                                                           Instruction& i) {
            clrq(i);
            i.after = AfterHandler::EndPass;
        });
        t.runPass();
        QCOMPARE(t->rawdatain().text(), left);
    }

    void qsiz_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("report");
        QTest::newRow("blanks trimmed") << "!QSIZ   8000 \r" << "8000" << "";
        QTest::newRow("leading number") << "!QSIZ 5000 chars\r" << "5000 chars" << "";
        QTest::newRow("not a number refused") << "!QSIZ abc\r" << "4096" << "QSIZ abc -- Invalid Queue Size";
        QTest::newRow("zero refused") << "!QSIZ 0\r" << "4096" << "QSIZ 0 -- Invalid Queue Size";
        QTest::newRow("empty refused") << "!QSIZ\r" << "4096" << "QSIZ  -- Invalid Queue Size";
    }
    void qsiz()
    {
        QFETCH(QString, input);
        QFETCH(QString, size);
        QFETCH(QString, report);
        Fixture t;
        t.queue(input);
        t.runPass();
        QCOMPARE(t->options().txtBuffer->text(), size);
        QCOMPARE(t.logLines(), report.isEmpty() ? QStringList{} : QStringList{report});
        if (!report.isEmpty())
            QCOMPARE(t.status(), u"10:00:00:"_qs + report);
    }

    void keywordIndex()
    {
        const QStringList all = allKeywords();
        QCOMPARE(all.size(), 196);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 196);
        for (const QString& k : all)
            QVERIFY2(k.size() == 4 && k == k.toUpper(), qPrintable(k));
        QCOMPARE(familyOfKeyword(u"QSIZ"_qs), u"Queue"_qs);
        QCOMPARE(familyOfKeyword(u"MATH"_qs), u"Macro control"_qs);
        QCOMPARE(familyOfKeyword(u"ABCD"_qs), QString());
        // Every handler in the chain belongs to a keyword of the index.
        Fixture t;
        for (const QString& k : t->interpreter().keywordChain().keywords())
            QVERIFY2(!familyOfKeyword(k).isEmpty(), qPrintable(k));
        for (const char* k : {"ADDQ", "QADD", "QUEU", "QSIZ", "CLRQ", "MATH"})
            QVERIFY(t->interpreter().keywordChain().contains(QLatin1String(k)));
    }
};

QTEST_MAIN(TstQueueInstructions)
#include "tst_queueinstructions.moc"
