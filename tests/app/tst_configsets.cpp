#include "TestApp.h"
#include "app/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "ui/options/OptionsDialog.h"
#include "ObjectFixture.h"
#include "platform/AddinControl.h"
#include "plot/Plot.h"

#include <QLineEdit>
#include <QWidget>
#include <QtTest>
#include <memory>

using namespace tw;
using tw::test::TestApp;

namespace {

// An add-in control with a few properties; each says whether the sets keep it.
class FakeAddin : public QWidget, public AddinControl {
    Q_OBJECT
    Q_INTERFACES(tw::AddinControl)
public:
    struct Prop {
        QString name;
        QString value;
        bool keep;
    };
    QList<Prop> props;
    QStringList given;  // "name=value" of every setcontrolprop

    qint16 getcontrolpropnumber() override { return qint16(props.size() - 1); }
    QString GetControlPropname(qint16& i) override { return props.at(i).name; }
    QVariant GetControlPropByNum(qint16& i) override { return props.at(i).value; }
    bool GetControlSaveReg(qint16& i) override { return props.at(i).keep; }
    bool setcontrolprop(QString& name, QString& value) override
    {
        given << name + u'=' + value;
        return true;
    }
};

struct SetFixture : TestApp {
    explicit SetFixture(const QString& file = QStringLiteral("tracewell"))
        : TestApp([file](TestApp& t) { t.programFile = file; })
    {
        setClockSeconds(36000);
        Plot& p = app().plot();
        p.scale.AnalogMax = 100;
        p.scale.AnalogMin = -5;
        p.scale.TimeMin = 2;
        p.scale.TimeMax = 30;
        p.axis.XAxisLabel = QStringLiteral("Secs");
        app().state().Aunits = QStringLiteral("Volts");
        app().options().txtTimeMin->setText(QStringLiteral("0.5"));
        check(QStringLiteral("mnuRealTime"), false);
        check(QStringLiteral("mnuLogY"), false);
    }
    int add(const QString& name, const QString& kind, const QVariant& value, const QString& code = {},
            QWidget* control = nullptr)
    {
        return tw::test::addRecord(app(), name, kind, value, code, control);
    }
    // The three objects of the common example: A = 5, B empty, text object T = "hi".
    void example()
    {
        add(QStringLiteral("A"), QStringLiteral("POBJ:OBUTTON"), 5.0);
        add(QStringLiteral("B"), QStringLiteral("POBJ:OBUTTON"), QString());
        add(QStringLiteral("T"), QStringLiteral("POBJ:OTEXT"), QStringLiteral("hi"), QStringLiteral("!BELL(ER)!DBUG (me)"));
    }
    QString stored(const QString& set, const QString& key)
    {
        return app().settings().read(app().settings().fileApp(), set, key);
    }
    void save(const QString& name)
    {
        QString n = name;
        app().mainWindow().saveConfig(n);
    }
    void restore(const QString& name)
    {
        QString n = name;
        app().mainWindow().getCOnfig(n);
    }
    QString buffer() { return app().rawdatain().text(); }
};

const QString kPlotLines = QStringLiteral(
    "!AMAX 100\r\n!AMIN -5\r\n!TMAX 30\r\n!TMIN 0.5\r\n!RTIM 0\r\n!LOGY 0\r\n!XLBL Secs\r\n!YLBL Volts\r\n");

}  // namespace

class TstConfigSets : public QObject {
    Q_OBJECT
private slots:
    // SSET writes every object's value and the eight plot settings; TMIN is the box's text,
    // not the plot's time minimum.
    void saveWritesEveryKey()
    {
        SetFixture t;
        t.example();
        t.check(QStringLiteral("mnuRealTime"));
        t.queue(QStringLiteral("!SSET  bench \r"));
        t.runPass();
        const QList<std::pair<const char*, const char*>> expected = {
            {"A", "5"},       {"B", ""},        {"T", "hi"},        {"AMAX", "100"}, {"AMIN", "-5"},
            {"TMIN", "0.5"},  {"TMAX", "30"},   {"RTIM", "True"},   {"LOGY", "False"},
            {"XLBL", "Secs"}, {"YLBL", "Volts"}};
        for (const auto& [key, value] : expected)
            QCOMPARE(t.stored(QStringLiteral("bench"), QLatin1String(key)), QLatin1String(value));
        QVERIFY(t.app().settings().contains(QStringLiteral("tracewell"), QStringLiteral("bench"), QStringLiteral("B")));
        QVERIFY(!t.app().settings().contains(QStringLiteral("Tracewell"), QStringLiteral("bench"), QStringLiteral("A")));
        QVERIFY(t.logLines().isEmpty());
    }

    // The common example: the objects' lines in front in reverse order, the waiting text, the
    // text object's code, then the plot settings.
    void restoreOrder()
    {
        SetFixture t;
        t.example();
        t.save(QStringLiteral("s"));
        t.app().rawdatain().setText(QStringLiteral("X\r"));
        t.restore(QStringLiteral("S"));  // set names match in any case
        QCOMPARE(t.buffer(), QStringLiteral("!O T=hi\r\n!O A=5\r\nX\r\r\n!BELL\r!DBUG T\r\n") + kPlotLines);
        QCOMPARE(t.app().objects().table().ObjCurName.toString(), QStringLiteral("T"));
    }

    // Through the interpreter: GSET's lines run on the following lines of the pass, and a
    // device line still arriving stays whole at the end of the buffer.
    void restoreThroughThePass()
    {
        SetFixture t;
        t.example();
        QStringList ran;
        KeywordTable& chain = t.app().interpreter().keywordChain();
        for (const char* kw : {"POBJ", "MARK", "BELL", "DBUG", "AMAX", "AMIN", "TMAX", "TMIN", "RTIM", "LOGY", "XLBL", "YLBL"})
            chain.add(QLatin1String(kw), [&ran, kw](Instruction& i) { ran << QLatin1String(kw) + i.param; });
        t.queue(QStringLiteral("!SSET s\r!GSET s\r!MARK\r12,"));
        t.drain();
        QCOMPARE(ran, (QStringList{"POBJ T=hi", "POBJ A=5", "MARK", "BELL", "DBUG T", "AMAX 100", "AMIN -5",
                                   "TMAX 30", "TMIN 0.5", "RTIM 0", "LOGY 0", "XLBL Secs", "YLBL Volts"}));
        QCOMPARE(t.buffer(), QStringLiteral("12,"));
    }

    // A set never saved: nothing for ordinary objects and no plot lines, but every add-in
    // control still gets its object line with an empty value.
    void neverSaved()
    {
        SetFixture t;
        t.example();
        auto addin = std::make_unique<FakeAddin>();
        addin->props = {{QStringLiteral("Color"), QStringLiteral("3"), true}};
        t.add(QStringLiteral("ocx"), QStringLiteral("POCX:Gadget"), QString(), {}, addin.get());
        t.restore(QStringLiteral("nothing"));
        QCOMPARE(t.buffer(), QStringLiteral("!O ocx=\r\n"));
        QVERIFY(addin->given.isEmpty());
    }

    // A set name is a name, also where it holds the separators of a path.
    void nameWithSlashes()
    {
        SetFixture t;
        t.example();
        t.save(QStringLiteral("bench/2\\a"));
        t.restore(QStringLiteral("BENCH/2\\A"));
        QCOMPARE(t.buffer(), QStringLiteral("!O T=hi\r\n!O A=5\r\n\r\n!BELL\r!DBUG T\r\n") + kPlotLines);
        QVERIFY(t.app().settings().keys(t.app().settings().fileApp(), QStringLiteral("bench/2\\a")).contains(u"AMAX"_qs));
    }

    void switchWords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        QTest::newRow("True") << "True" << "!RTIM 1\r\n";
        QTest::newRow("other case") << "true" << "!RTIM 0\r\n";
        QTest::newRow("False") << "False" << "!RTIM 0\r\n";
        QTest::newRow("a number") << "1" << "!RTIM 0\r\n";
        QTest::newRow("empty") << "" << "";
    }
    void switchWords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, line);
        SetFixture t;
        SettingsStore& store = t.app().settings();
        store.write(store.fileApp(), QStringLiteral("w"), QStringLiteral("RTIM"), stored);
        store.write(store.fileApp(), QStringLiteral("w"), QStringLiteral("LOGY"), stored);
        t.restore(QStringLiteral("w"));
        QCOMPARE(t.buffer(), line + QString(line).replace(QLatin1String("RTIM"), QLatin1String("LOGY")));
    }

    // An object named like a plot key shares the key: the plot setting is written after it.
    void objectNamedLikeAKey()
    {
        SetFixture t;
        t.add(QStringLiteral("AMAX"), QStringLiteral("POBJ:OBUTTON"), 7.0);
        t.save(QStringLiteral("k"));
        QCOMPARE(t.stored(QStringLiteral("k"), QStringLiteral("AMAX")), QStringLiteral("100"));
        t.restore(QStringLiteral("k"));
        QVERIFY(t.buffer().startsWith(QStringLiteral("!O AMAX=100\r\n!AMAX 100\r\n")));
    }

    // An empty stored value keeps the object as it is; "(ER)" in a value is lost on the way.
    void valuesOnTheWayBack()
    {
        SetFixture t;
        t.add(QStringLiteral("A"), QStringLiteral("POBJ:OBUTTON"), QStringLiteral("a(ER)b"));
        t.add(QStringLiteral("B"), QStringLiteral("POBJ:OBUTTON"), QString());
        t.add(QStringLiteral("C"), QStringLiteral("POBJ:OCHECK"), true);
        t.save(QStringLiteral("v"));
        QCOMPARE(t.stored(QStringLiteral("v"), QStringLiteral("C")), QStringLiteral("True"));
        t.restore(QStringLiteral("v"));
        QCOMPARE(t.buffer(), QStringLiteral("!O C=True\r\n!O A=ab\r\n") + kPlotLines);
    }

    // Kept add-in properties are written under index & "_" & name and given back directly;
    // after the objects change places a property goes to the control now at that index.
    void addinProperties()
    {
        SetFixture t;
        auto first = std::make_unique<FakeAddin>();
        first->props = {{QStringLiteral("Color"), QStringLiteral("12"), true},
                        {QStringLiteral("Size"), QStringLiteral("4"), false},
                        {QString(), QStringLiteral("x"), true},
                        {QStringLiteral("Label"), QStringLiteral("go"), true}};
        t.add(QStringLiteral("A"), QStringLiteral("POBJ:OBUTTON"), 1.0);
        t.add(QStringLiteral("gad"), QStringLiteral("POCX:Gadget"), QStringLiteral("on"), {}, first.get());
        t.save(QStringLiteral("p"));
        const QStringList keys = t.app().settings().keys(t.app().settings().fileApp(), QStringLiteral("p"));
        QVERIFY(keys.contains(QStringLiteral("2_Color")));
        QVERIFY(keys.contains(QStringLiteral("2_Label")));
        QVERIFY(!keys.contains(QStringLiteral("2_Size")));
        QCOMPARE(keys.size(), 2 + 2 + 8);
        t.restore(QStringLiteral("p"));
        QCOMPARE(first->given, (QStringList{"Color=12", "Label=go"}));
        QVERIFY(t.buffer().startsWith(QStringLiteral("!O gad=on\r\n!O A=1\r\n")));

        // The add-in now at index 1 finds no kept property of its own.
        SetFixture u;
        auto moved = std::make_unique<FakeAddin>();
        moved->props = first->props;
        u.add(QStringLiteral("gad"), QStringLiteral("POCX:Gadget"), QString(), {}, moved.get());
        SettingsStore& store = u.app().settings();
        store.write(store.fileApp(), QStringLiteral("p"), QStringLiteral("2_Color"), QStringLiteral("12"));
        store.write(store.fileApp(), QStringLiteral("p"), QStringLiteral("1_Label"), QStringLiteral("go"));
        u.restore(QStringLiteral("p"));
        QCOMPARE(moved->given, QStringList{"Label=go"});
    }

    // A failure is not trapped: the pass reports it; what was written before stays.
    void addinWithoutContract()
    {
        SetFixture t;
        QWidget plain;
        t.add(QStringLiteral("A"), QStringLiteral("POBJ:OBUTTON"), 3.0);
        t.add(QStringLiteral("broken"), QStringLiteral("POCX:Gadget"), 1.0, {}, &plain);
        t.queue(QStringLiteral("!SSET f\r"));
        t.runPass();
        QCOMPARE(t.stored(QStringLiteral("f"), QStringLiteral("A")), QStringLiteral("3"));
        QCOMPARE(t.stored(QStringLiteral("f"), QStringLiteral("broken")), QStringLiteral("1"));
        QVERIFY(t.stored(QStringLiteral("f"), QStringLiteral("AMAX")).isEmpty());
        QCOMPARE(t.logLines().size(), 1);
        QVERIFY(t.logLines().constFirst().contains(QStringLiteral("Object variable not set")));

        // Restoring stops at the same object: the line queued before it stays, nothing after.
        KeywordTable& chain = t.app().interpreter().keywordChain();
        QStringList ran;
        for (const char* kw : {"POBJ", "AMAX"})
            chain.add(QLatin1String(kw), [&ran, kw](Instruction& i) { ran << QLatin1String(kw) + i.param; });
        t.queue(QStringLiteral("!GSET f\r"));
        t.drain();
        QCOMPARE(ran, QStringList{"POBJ A=3"});
        QCOMPARE(t.logLines().size(), 2);
    }

    // Sets live under the program file's name: the same program under another name does not
    // see them, and the program's title keeps none.
    void setsBelongToTheProgramFile()
    {
        SetFixture t(QStringLiteral("/opt/bin/tracewell.exe"));
        QCOMPARE(t.app().settings().fileApp(), QStringLiteral("tracewell"));
        t.example();
        t.save(QStringLiteral("s"));
        t.app().settings().sync();
        QVERIFY(QFileInfo::exists(t.settingsDir() + QStringLiteral("/tracewell.ini")));

        AppConfig cfg;
        cfg.paths.programDir = t.programDir();
        cfg.paths.documentsDir = t.documentsDir();
        cfg.paths.driveRoot = t.driveRoot();
        cfg.settingsFolder = t.settingsDir();
        cfg.splashPauseMs = 0;
        cfg.secrets = t.secrets;
        auto build = [&](const QString& file) {
            cfg.programFile = file;
            auto other = std::make_unique<App>(cfg);
            tw::test::addRecord(*other, QStringLiteral("A"), QStringLiteral("POBJ:OBUTTON"), 0.0);
            QString name = QStringLiteral("s");
            other->mainWindow().getCOnfig(name);
            return other->rawdatain().text();
        };
        QVERIFY(build(QStringLiteral("renamed")).isEmpty());
        QCOMPARE(build(QStringLiteral("tracewell")), QStringLiteral("!O A=5\r\n") + kPlotLines);
    }

    // The two switches come back through their own instructions.
    void switchesComeBack()
    {
        SetFixture t;
        t.check(QStringLiteral("mnuRealTime"), true);
        t.check(QStringLiteral("mnuLogY"), false);
        t.queue(QStringLiteral("!SSET sw\r!RTIM 0\r!LOGY 1\r"));
        t.drain();
        QVERIFY(!t.app().mainWindow().isChecked(QStringLiteral("mnuRealTime")));
        QVERIFY(t.app().mainWindow().isChecked(QStringLiteral("mnuLogY")));
        t.queue(QStringLiteral("!GSET sw\r"));
        t.drain();
        QVERIFY(t.app().mainWindow().isChecked(QStringLiteral("mnuRealTime")));
        QVERIFY(!t.app().mainWindow().isChecked(QStringLiteral("mnuLogY")));
    }

    // A stored value is data: a line break in it never starts a line of its own. Each key the
    // restore puts into a line, its value holding a CR, a CR LF or an LF: only the key's own line
    // runs, with the value without the break, and the error log says so. In brace mode the
    // line would take "(ER)" for a break: it is kept out too. Nor does a value join the next
    // line to its own: a "(;)" at its end would make the board's next line part of it.
    void lineBreaksInValuesStayData_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("braces");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<int>("errors");
        // A break, hidden in the forms the expansion would still turn into one, and what is left
        // of it in the line.
        struct Break {
            const char* brk;
            const char* kept;
        };
        const Break breaks[] = {{"\r", ""},         {"\r\n", ""},       {"\n", ""},
                                {"(CR)", ""},       {"(cr)", ""},       {"((CR)CR)", ""},
                                {"(C(CR)R)", ""},   {"((cr)cr)", ""},   {"(((CR)CR)CR)", ""},
                                {"(C\r(CR)R)", ""}, {"(C(R))", "CR"},   {"((C)R)", "CR"},
                                {"(C(ZZ)R)", "CZZR"}, {"(C", "C"}};
        for (const char* key : {"L1", "AMAX", "AMIN", "TMAX", "TMIN", "XLBL", "YLBL"})
            for (const auto& [brk, kept] : breaks) {
                const QString k = QLatin1String(key);
                const QString rest = u"hello"_qs + QLatin1String(kept) + u"!SAVP injected"_qs;
                const QString line = k == u"L1" ? u"POBJ L1="_qs + rest : k + u' ' + rest;
                QTest::addRow("%s, %s", key, QString::fromLatin1(brk).replace(u'\r', QLatin1String("CR")).replace(u'\n', QLatin1String("LF")).toLatin1().constData())
                    << k << u"hello"_qs + QLatin1String(brk) + u"!SAVP injected"_qs << false << QStringList{line} << 1;
            }
        // What would join the next line to the key's own, and what is left of it.
        const Break joins[] = {{"(;)", ""}, {"((;);)", ""}, {"(;(CR))", ""}, {"((;)", ""}, {"(;", ";"}};
        for (const char* key : {"L1", "AMAX", "TMIN", "XLBL", "YLBL"})
            for (const auto& [join, kept] : joins) {
                const QString k = QLatin1String(key);
                const QString rest = u"Secs"_qs + QLatin1String(kept);
                const QString line = k == u"L1" ? u"POBJ L1="_qs + rest : k + u' ' + rest;
                QTest::addRow("%s, ending in %s", key, join) << k << u"Secs"_qs + QLatin1String(join) << false
                                                             << QStringList{line} << 1;
            }
        QTest::newRow("(ER) in brace mode") << "L1" << "hello(ER)!SAVP injected" << true << QStringList{} << 1;
        QTest::newRow("((ER)ER) in brace mode") << "L1" << "hello((ER)ER)!SAVP injected" << true << QStringList{} << 1;
        QTest::newRow("XLBL, ((ER)ER) in brace mode")
            << "XLBL" << "hello((ER)ER)!SAVP injected" << true << QStringList{u"XLBL hello!SAVP injected"_qs} << 1;
        // Plain pairs of brackets are the label's own: the value keeps them, and the expansion
        // takes them as it takes any.
        QTest::newRow("XLBL, plain pairs") << "XLBL" << "Speed (m/s) (max)" << false
                                           << QStringList{u"XLBL Speed m/s max"_qs} << 0;
        QTest::newRow("XLBL, a ; in it") << "XLBL" << "Secs; total" << false << QStringList{u"XLBL Secs; total"_qs}
                                         << 0;
    }
    void lineBreaksInValuesStayData()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, braces);
        QFETCH(QStringList, ran);
        QFETCH(int, errors);
        SetFixture t;
        t.app().state().bracecheck = braces;
        t.check(QStringLiteral("mnuErrT"), false);  // brace mode's own check would catch the broken line
        t.add(QStringLiteral("L1"), QStringLiteral("POBJ:OBUTTON"), QStringLiteral("before"));
        SettingsStore& store = t.app().settings();
        store.write(store.fileApp(), QStringLiteral("inj"), key, value);
        QStringList seen;
        KeywordTable& chain = t.app().interpreter().keywordChain();
        for (const char* kw : {"POBJ", "SAVP", "APPE", "AMAX", "AMIN", "TMAX", "TMIN", "XLBL", "YLBL", "RTIM", "LOGY"})
            chain.add(QLatin1String(kw), [&seen, kw](Instruction& i) { seen << QLatin1String(kw) + i.param; });
        t.queue(QStringLiteral("!GSET inj\r"));
        t.drain();
        t.queue(QStringLiteral("!ZZAB next\r"));
        t.drain();
        QCOMPARE(seen, ran);
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"ZZAB"_qs});
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.getCOnfig")), errors);
    }

    void traced()
    {
        SetFixture t;
        t.app().state().TraceOn = true;
        t.save(QStringLiteral("t"));
        t.restore(QStringLiteral("t"));
        const QString trace = QString::fromLatin1(t.readFile(t.app().errors().traceLogPath()));
        const QStringList expected = {"** frmMain.saveConfig   ", "** Procedure Complete ",
                                      "** frmMain.getCOnfig   ", "** Procedure Complete "};
        qsizetype at = 0;
        for (const QString& e : expected) {
            at = trace.indexOf(e, at);
            QVERIFY2(at >= 0, qPrintable(e));
            at += e.size();
        }
    }
};

QTEST_MAIN(TstConfigSets)
#include "tst_configsets.moc"
