// Drawing lines that reach out of the drawing: a macro routine, an object instruction, a sound,
// the values window's min/max commands and the kept background image.

#include "ShapeFixture.h"
#include "app/MainWindow.h"
#include "link/DeviceComm.h"
#include "macro/MacroEngine.h"
#include "platform/Sound.h"
#include "ui/ValuesWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::ShapeFixture;

namespace {

struct Fixture : ShapeFixture {
    Fixture()
    {
        writeProgramFile(u"Macro/TEST.TWM"_qs, "INIT:\r\nENDMAC\r\nGO:\r\n!USRS went\r\nENDMAC\r\n");
        writeProgramFile(u"Macro/Gr\u00f6\u00dfe.twm"_qs, "INIT:\r\nENDMAC\r\nGO:\r\n!USRS went\r\nENDMAC\r\n");
        writeProgramFile(u"Macro/STARTUP.TWM"_qs, "INIT:\r\n!USRS started\r\nENDMAC\r\n");
        writeProgramFile(u"Media/ding.wav"_qs, "RIFF");
    }
    MacroEngine& macro() { return app().macro(); }
    QString macroFile() { return app().mainWindow().CommonDialog2.FileName; }
    QString macroFolder() { return programDir() + u"Macro\\"_qs; }
    QStringList sounds() { return app().sound().requests(); }
};

}  // namespace

class TstCallKeywords : public QObject {
    Q_OBJECT
private slots:
    // The routine is split and its file found as for the "!MACR" instruction; the line keeps
    // the text upper-cased, without ".TWM", with "*" and "%" back as brackets.
    void macro_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("callText");
        QTest::addColumn<QString>("queued");
        QTest::newRow("file, routine and values")
            << "^MACR test.go,1,2" << "^MACR TEST.GO,1,2" << "TEST.TWM" << ".GO,1,2" << "!USRS went\r";
        QTest::newRow("extension cut") << "@MACR Test.twm.go" << "@MACR TEST.GO" << "TEST.TWM" << ".GO," << "!USRS went\r";
        QTest::newRow("queued brackets") << "~MACR test.go,*1%" << "~MACR TEST.GO,(1)" << "TEST.TWM" << ".GO,(1)"
                                         << "!USRS went\r";
        // "ß" has no upper-case letter of its own: it stays, and the name still names its file.
        QTest::newRow("sharp s") << u"^MACR gr\u00f6\u00dfe.go,1"_qs << u"^MACR GR\u00d6\u00dfE.GO,1"_qs
                                 << u"GR\u00d6\u00dfE.TWM"_qs << u".GO,1"_qs << u"!USRS went\r"_qs;
        QTest::newRow("no argument: the default macro") << "~MACR" << "~MACR " << "STARTUP.TWM" << "" << "!USRS started\r";
    }
    void macro()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        QFETCH(QString, file);
        QFETCH(QString, callText);
        QFETCH(QString, queued);
        Fixture t;
        t->state().StartUpMac = u"startup"_qs;
        QCOMPARE(t.run(line), result);
        QCOMPARE(t.macroFile(), t.macroFolder() + file);
        QCOMPARE(t.macro().MacCallText, callText);
        QVERIFY2(t->rawdatain().text().startsWith(queued) || t->rawdatain().text() == u'\r' + queued,
                 qPrintable(t->rawdatain().text()));
    }

    // A call naming only its routine takes the last macro file.
    void macroLastFile()
    {
        Fixture t;
        t->state().StartUpMac = u"startup"_qs;
        t.run(u"^MACR test.go,1,2"_qs);
        t->rawdatain().setText(QString());
        QCOMPARE(t.run(u"@MACR .go"_qs), u"@MACR .GO"_qs);
        QCOMPARE(t.macroFile(), t.macroFolder() + u"TEST.TWM"_qs);
        QCOMPARE(t.macro().MacCallText, u".GO,"_qs);
        QCOMPARE(t->rawdatain().text(), u"!USRS went\r"_qs);
    }

    // Sounds: "PWAV" leaves a playing sound, "IWAV" interrupts it; none while "Play WAV Files"
    // is unchecked, none from outside the program's folders.
    void sound_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("soundsOn");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("request");
        QTest::newRow("play") << "~PWAV ding.wav" << true << "~PWAV ding.wav" << "Media/ding.wav";
        QTest::newRow("interrupt") << "^IWAV DING.WAV" << true << "^IWAV DING.WAV" << "Media/ding.wav|interrupt";
        QTest::newRow("sounds off") << "~PWAV ding.wav" << false << "" << "";
        QTest::newRow("outside the folders") << "~PWAV ..\\..\\ding.wav" << true << "~PWAV ..\\..\\ding.wav" << "";
        QTest::newRow("a drive path elsewhere") << "@IWAV C:\\ding.wav" << true << "@IWAV C:\\ding.wav" << "";
    }
    void sound()
    {
        QFETCH(QString, line);
        QFETCH(bool, soundsOn);
        QFETCH(QString, result);
        QFETCH(QString, request);
        Fixture t;
        t.check(u"mnuPlayWav"_qs, soundsOn);
        t->deviceComm().setRThreshold(0);
        const QStringList before = t.sounds();
        QCOMPARE(t.run(line), result);
        const QStringList after = t.sounds();
        if (request.isEmpty()) {
            QCOMPARE(after, before);
        } else {
            QCOMPARE(after.size(), before.size() + 1);
            QCOMPARE(after.last(), t.programDir() + request);
        }
        QCOMPARE(t->deviceComm().RThreshold(), soundsOn ? 1 : 0);
    }

    // The object instruction: the text the object interpreter leaves is kept, else the
    // argument; the program's object interpreter reports what it cannot do.
    void objectInstruction()
    {
        Fixture t;
        QCOMPARE(t.run(u"^POBJ Gauge1.ZZ=5"_qs), u"^POBJ Gauge1.ZZ=5"_qs);
        QVERIFY(t.logLines().last().endsWith(u" Plot Object type Gauge1 or function ZZ not defined"_qs));

        QStringList calls;
        QString leave;
        Drawing& d = t.d();
        d.objDrawText = u"stale"_qs;
        d.hooks.PlotObj = [&](const QString& data, const QString& prefix) {
            calls << prefix + u'|' + data;
            d.objDrawText = leave;
        };
        QCOMPARE(t.run(u"@POBJ Gauge1=5"_qs), u"@POBJ Gauge1=5"_qs);
        leave = u"Plot1.DRAW LINE 1,2"_qs;
        QCOMPARE(t.run(u"^POBJ Plot1.DRAW LINE 1,2,3"_qs), u"^POBJ Plot1.DRAW LINE 1,2"_qs);
        QCOMPARE(calls, (QStringList{u"@|Gauge1=5"_qs, u"^|Plot1.DRAW LINE 1,2,3"_qs}));
    }

    // The values window's "Clear Min/Max/Ave" and "Clear min/max on reset".
    void valuesWindow()
    {
        Fixture t;
        ValuesWindow& v = t->valuesWindow();
        v.txtMaxVal->setText(u"7"_qs);
        v.txtAverage->setText(u"3"_qs);
        QCOMPARE(t.run(u"~CLMM"_qs), u"~CLMM"_qs);
        QVERIFY(v.txtMaxVal->text().isEmpty());
        QVERIFY(v.txtAverage->text().isEmpty());

        const struct {
            const char* line;
            bool on;
        } rows[] = {{"^CMMR ON", true}, {"^CMMR 0", false}, {"@CMMR 1", true}, {"~CMMR off", false}};
        for (const auto& row : rows) {
            const QString line = QLatin1String(row.line);
            QCOMPARE(t.run(line), line);
            QCOMPARE(v.chkRstMMClear->isChecked(), row.on);
        }
    }

    // The background text is kept as written and draws nothing until the next grid.
    void background()
    {
        Fixture t;
        const QImage before = t.page().image();
        QCOMPARE(t.run(u"^BIMG 0,0,10,10, back.jpg"_qs), u"^BIMG 0,0,10,10, back.jpg"_qs);
        QCOMPARE(t.d().bimgText, u"0,0,10,10, back.jpg"_qs);
        QCOMPARE(t.page().image(), before);
        QCOMPARE(t.errorLogLines(u"frmmain.DrawBIMG"_qs), 0);
    }
};

QTEST_MAIN(TstCallKeywords)
#include "tst_callkeywords.moc"
